/*
 * Chooses the button's pictures and size for an orientation, and on a click hides the button
 * before its target folds the choices back.
 */
#include "CtwMCBCollapseButton.h"

#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwMultiChoiceButtonData.h"

CtvSize CtwMCBCollapseButton::SetOrientation(int orientation)
{
    int strip = 0, mask = 0;
    CtvSize size;
    if (orientation == 0) {
        size = CtvSize(m_length, m_thickness);
        strip = kHorizontalStrip;
        mask = kHorizontalMask;
    } else if (orientation == 1) {
        size = CtvSize(m_thickness, m_length);
        strip = kVerticalStrip;
        mask = kVerticalMask;
    } else {
        return GetClientSize();
    }
    // Cell 0 is given twice, so the checked state looks like the normal one.
    const CtvBitmapInfo normal(strip, kCellWidth, 0, mask);
    SetBitmaps(normal, CtvBitmapInfo(strip, kCellWidth, 1, mask), CtvBitmapInfo(strip, kCellWidth, 2, mask), normal);
    return size;
}

bool CtwMCBCollapseButton::IsCollapseButton(int orientation, CtvSize& size)
{
    size = SetOrientation(orientation);
    return true;
}

void CtwMCBCollapseButton::OnCreate()
{
    CtwBitmapButton::OnCreate();
    SetOrientation(0);
}

void CtwMCBCollapseButton::OnClick()
{
    CtwBitmapButton::OnClick();
    // Collapse lays the bar out again, so the button must leave the layout first or it would still
    // take up room.
    SetShown(false);
    SetInLayout(false);
    if (m_target)
        m_target->Collapse();
}
