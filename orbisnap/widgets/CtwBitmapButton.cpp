/*
 * Keeps copies of the disabled, hot and checked bitmaps here and the normal one in the base
 * button. While painting, CtwButton passes its state flags to GetStateBitmap and draws the bitmap
 * it gets back.
 */
#include "CtwBitmapButton.h"

#include "framework/ClfLookAndFeel.h"

namespace {

void CopyOut(const CtvBitmapInfo* from, CtvBitmapInfo* to)
{
    if (to && from)
        *to = *from;
}

}  // namespace

CtwBitmapButton::CtwBitmapButton()
{
    SetFlat(true);
    SetFocusable(false);
}

CtwBitmapButton::~CtwBitmapButton() = default;

CtvBitmapInfo* CtwBitmapButton::GetStateBitmap(unsigned state)
{
    // There is no fallback to the normal bitmap: a slot not yet set answers null.
    if (!(state & ClfStateEnabled))
        return m_disabled.get();
    if (state & ClfStateChecked)
        return m_checked.get();
    if (state & (ClfStateDown | ClfStateHot))
        return m_hot.get();
    return GetBitmap();
}

void CtwBitmapButton::SetBitmaps(const CtvBitmapInfo& normal, const CtvBitmapInfo& disabled,
                                 const CtvBitmapInfo& hot, const CtvBitmapInfo& checked)
{
    SetBitmap(normal);
    m_disabled = KeepBitmap(disabled, kBitmapColour);
    m_hot = KeepBitmap(hot, kBitmapColour);
    // DrawsFace is read only now, so a later change of it recolours the checked bitmap only after
    // another SetBitmaps.
    m_checked = KeepBitmap(checked, DrawsFace() ? kCheckedBitmapColour : kBitmapColour);
    InvalidateAll();
}

void CtwBitmapButton::GetBitmaps(CtvBitmapInfo* normal, CtvBitmapInfo* disabled, CtvBitmapInfo* hot,
                                 CtvBitmapInfo* checked) const
{
    CopyOut(GetBitmap(), normal);
    CopyOut(m_disabled.get(), disabled);
    CopyOut(m_hot.get(), hot);
    CopyOut(m_checked.get(), checked);
}
