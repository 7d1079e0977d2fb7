// The selected area's joint (colour, width) and texture (angle, origin).
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class Bereichsoptionen : public CDialog {
public:
    explicit Bereichsoptionen(CWnd* owner = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnColour();
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_colour = 0;  // the joint's, shown in the swatch
};

}  // namespace tegulon
