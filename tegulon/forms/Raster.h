// The grid's spacing and whether it is shown.
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class Raster : public CDialog {
public:
    explicit Raster(CWnd* owner = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOption(UINT id);
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The working copies, taken by the editor on OK.
    bool m_shown = false;
    float m_distance = 0.25f;  // metres
};

}  // namespace tegulon
