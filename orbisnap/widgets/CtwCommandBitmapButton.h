// A choice shown as a bitmap button: normal, disabled, hot and checked pictures.
#pragma once

#include <memory>

#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwCommandBaseButton.h"

// Hands the command number and message id to the base button and keeps its own heap copies of the
// four pictures, made in the constructor, so the caller's CtvBitmapInfo objects may go away once
// it returns. The getters give references into those copies, which end with the button.
class CtwCommandBitmapButton : public CtwCommandBaseButton {
public:
    CtwCommandBitmapButton(int command, const CtvBitmapInfo& normal, const CtvBitmapInfo& disabled,
                           const CtvBitmapInfo& hot, const CtvBitmapInfo& checked, int messageId)
        : CtwCommandBaseButton(command, messageId), m_normal(std::make_unique<CtvBitmapInfo>(normal)),
          m_disabled(std::make_unique<CtvBitmapInfo>(disabled)), m_hot(std::make_unique<CtvBitmapInfo>(hot)),
          m_checked(std::make_unique<CtvBitmapInfo>(checked))
    {
    }

    const CtvBitmapInfo& GetNormal() const { return *m_normal; }
    const CtvBitmapInfo& GetDisabled() const { return *m_disabled; }
    const CtvBitmapInfo& GetHot() const { return *m_hot; }
    const CtvBitmapInfo& GetChecked() const { return *m_checked; }

private:
    std::unique_ptr<CtvBitmapInfo> m_normal;
    std::unique_ptr<CtvBitmapInfo> m_disabled;
    std::unique_ptr<CtvBitmapInfo> m_hot;
    std::unique_ptr<CtvBitmapInfo> m_checked;
};
