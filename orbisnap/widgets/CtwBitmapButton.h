// A flat button that shows one of four bitmaps: normal, disabled, hot (pointer over it or pressed)
// and checked.
#pragma once

#include <memory>

#include "widgets/CtwButton.h"

class CtwBitmapButton : public CtwButton {
public:
    CtwBitmapButton();
    ~CtwBitmapButton() override;

    // Disabled wins over checked, checked over hot.
    CtvBitmapInfo* GetStateBitmap(unsigned state) override;
    int GetButtonKind() override { return 0; }
    void FitToContent() override {}  // a bitmap button keeps its size

    void SetBitmaps(const CtvBitmapInfo& normal, const CtvBitmapInfo& disabled, const CtvBitmapInfo& hot,
                    const CtvBitmapInfo& checked);
    // Each given pointer receives its description; a slot without one leaves it as it is.
    void GetBitmaps(CtvBitmapInfo* normal, CtvBitmapInfo* disabled, CtvBitmapInfo* hot, CtvBitmapInfo* checked) const;

private:
    std::unique_ptr<CtvBitmapInfo> m_disabled;
    std::unique_ptr<CtvBitmapInfo> m_hot;
    std::unique_ptr<CtvBitmapInfo> m_checked;
};
