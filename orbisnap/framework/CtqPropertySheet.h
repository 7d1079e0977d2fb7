// A tool window of framework pages with a pin button in its top right corner: the pin tells
// whether the sheet hides by itself (auto-hide) or stays.
#pragma once

#include "CtkIconButton.h"
#include "CtqTabCtrl.h"

class CtqPropertySheet : public CtqTabCtrl {
    DECLARE_DYNAMIC(CtqPropertySheet)
public:
    static constexpr UINT kPinButtonId = 10019;
    static constexpr UINT kPinIcon = 10007;  // auto-hide on
    static constexpr UINT kPinDownIcon = 10008;  // the sheet stays

    bool IsAutoHide() const { return m_autoHide; }
    CtkIconButton& GetPinButton() { return m_pin; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Hides the sheet; it hides by itself again from then on.
    void OnCloseCommand() override;

private:
    void SetAutoHide(bool autoHide);

    bool m_autoHide = true;
    CtkIconButton m_pin;
};
