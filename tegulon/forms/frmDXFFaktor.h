// The scale of an imported drawing: a free placement by the sheet's corners, or the sheet kept as
// it is, reduced by a factor when it is larger than the element.
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class frmDXFFaktor : public CDialog {
public:
    explicit frmDXFFaktor(CWnd* owner = nullptr);
    // −1 when cancelled, 0 for a free placement, else the reduction factor (1 for a sheet that fits).
    float scale = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnFree();
    void OnKeep();
    void OnScaleChange();
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void ShowReducedSheet(double factor);
    void SetHeight(int height);

    // Centimetres.
    double m_elementWidth = 0, m_elementHeight = 0, m_sheetWidth = 0, m_sheetHeight = 0;
    bool m_tooLarge = false;
    int m_designedHeight = 0;  // the window's, showing the upper part only
};

}  // namespace tegulon
