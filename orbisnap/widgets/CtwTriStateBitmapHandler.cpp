/*
 * Keeps private copies of a button's pictures in two sets of three and picks one from a state
 * word. SetBitmaps fills both sets through SetBitmapSet, which also chooses the blend colour and
 * repaints the owner; GetStateBitmap only reads.
 */
#include "CtwTriStateBitmapHandler.h"

#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwWidget.h"

namespace {

constexpr int kPlainBackgroundColour = 12;
constexpr int kCheckedBackgroundColour = 26;

}  // namespace

CtwTriStateBitmapHandler::CtwTriStateBitmapHandler() = default;

CtwTriStateBitmapHandler::~CtwTriStateBitmapHandler() = default;

void CtwTriStateBitmapHandler::SetBitmaps(const CtvBitmapInfo* normal, const CtvBitmapInfo* disabled,
                                          const CtvBitmapInfo* hot)
{
    SetBitmapSet(kUncheckedSet, normal, disabled, hot);
    SetBitmapSet(kCheckedSet, normal, disabled, hot);
}

// An index other than the two sets changes nothing and causes no repaint.
void CtwTriStateBitmapHandler::SetBitmapSet(int index, const CtvBitmapInfo* normal, const CtvBitmapInfo* disabled,
                                            const CtvBitmapInfo* hot)
{
    if (index != kUncheckedSet && index != kCheckedSet)
        return;
    // The normal picture decides for the whole set: in the checked set, a masked hot picture
    // beside an unmasked normal one still gets colour 12.
    const bool masked = normal && normal->GetMaskId() != -1;
    const int colour = index == kCheckedSet && masked ? kCheckedBackgroundColour : kPlainBackgroundColour;
    // The order must match the Slot enumeration, since the loop index serves both arrays.
    const CtvBitmapInfo* given[kSlots] = {normal, disabled, hot};
    for (int slot = 0; slot < kSlots; ++slot) {
        m_sets[index][slot].reset(given[slot] ? new CtvBitmapInfo(*given[slot]) : nullptr);
        if (m_sets[index][slot] && m_sets[index][slot]->GetMaskId() != -1)
            m_sets[index][slot]->SetColorIndex(colour);
    }
    if (m_owner)
        m_owner->InvalidateAll();
}

CtvBitmapInfo* CtwTriStateBitmapHandler::GetStateBitmap(unsigned state) const
{
    const int set = (state & ClfStateChecked) ? kCheckedSet : kUncheckedSet;
    if (!(state & ClfStateEnabled))
        return m_sets[set][kDisabled].get();
    if (state & ClfStateHot)
        return m_sets[set][kHot].get();
    return m_sets[set][kNormal].get();
}
