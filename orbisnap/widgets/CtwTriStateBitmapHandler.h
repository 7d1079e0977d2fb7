// The pictures of a button drawn as a bitmap: one set of three (normal, disabled, hot) for the
// unchecked look and one for the checked look.
#pragma once

#include <memory>

#include "framework/CtvBitmapInfo.h"

class CtwWidget;

class CtwTriStateBitmapHandler {
public:
    static constexpr int kUncheckedSet = 0;
    static constexpr int kCheckedSet = 1;

    CtwTriStateBitmapHandler();
    virtual ~CtwTriStateBitmapHandler();
    CtwTriStateBitmapHandler(const CtwTriStateBitmapHandler&) = delete;
    CtwTriStateBitmapHandler& operator=(const CtwTriStateBitmapHandler&) = delete;

    // The widget repainted after a change.
    void SetOwner(CtwWidget* owner) { m_owner = owner; }
    // The same three pictures for both looks; a null pointer empties its slot.
    void SetBitmaps(const CtvBitmapInfo* normal, const CtvBitmapInfo* disabled, const CtvBitmapInfo* hot);
    // Copies for one look. A masked copy is blended with the look and feel's colour 26 in the
    // checked set (when the normal picture has a mask), else with colour 12, so that the two
    // looks of one picture differ by their background.
    void SetBitmapSet(int index, const CtvBitmapInfo* normal, const CtvBitmapInfo* disabled, const CtvBitmapInfo* hot);
    // The picture for a look-and-feel state word: the checked set when it is checked; disabled,
    // else hot, else normal. Null when that slot is empty.
    CtvBitmapInfo* GetStateBitmap(unsigned state) const;

private:
    enum Slot { kNormal, kDisabled, kHot, kSlots };
    CtwWidget* m_owner = nullptr;  // not owned
    std::unique_ptr<CtvBitmapInfo> m_sets[2][kSlots];
};
