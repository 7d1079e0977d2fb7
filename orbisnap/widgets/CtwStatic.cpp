/*
 * Measures and paints a caption through the look and feel, and refills its text from bound data
 * whenever that changes.
 */
#include "CtwStatic.h"

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"

CtwStatic::CtwStatic() { SetFocusable(false); }

CtwStatic::~CtwStatic() = default;

void CtwStatic::FitToContent()
{
    CtvSize size;
    MeasureText(size);
    // Leaves 2 spare pixels in each direction around the measured text.
    Resize(size.width + 2, size.height + 2, true);
}

void CtwStatic::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    SelectFont(draw);
    painter->DrawLabel(draw, r, GetText(), static_cast<int>(GetStateFlags()), m_bitmap.get(), m_staticLayout,
                       ClfLookAndFeel::GetColour(kTextColour));
}

void CtwStatic::UpdateValue()
{
    // Emptied first, so undefined data shows as blank instead of the old text.
    GetText().Empty();
    if (!GetValueData().IsUndefined())
        TakeText();
    Redraw(nullptr);
}
