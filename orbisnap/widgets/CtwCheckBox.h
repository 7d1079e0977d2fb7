// A check box: a button that toggles its check value on a click or the space bar and exchanges it
// with the kernel as a selection index and a byte.
#pragma once

#include "widgets/CtwButton.h"

class CtwCheckBox : public CtwButton {
public:
    static constexpr int kCheckBoxKind = 4;  // the painter's kind for a check box

    CtwCheckBox();

    int GetButtonKind() override { return IsPushLike() ? kPushButtonKind : kCheckBoxKind; }
    // Toggles between 0 and 1, tells the parent widget (notification 9 with the new value in x)
    // and commits.
    void OnClick() override;
    // Only the space bar toggles; Enter does nothing on a check box.
    void OnKeyDown(CtvToolEvent& event) override;
    bool UsesReturn() override { return false; }
    void FitToContent() override;
    void UpdateValue() override;
    bool StoreValue() override;
};
