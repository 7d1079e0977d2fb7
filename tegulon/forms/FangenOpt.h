// Snapping: whether the pointer snaps, onto what, and from how far.
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class FangenOpt : public CDialog {
public:
    explicit FangenOpt(CWnd* owner = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnActive();
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void EnableTargets();
};

}  // namespace tegulon
