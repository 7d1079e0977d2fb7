// The about box of the explorer window: a picture and an OK button.
#pragma once

#include "mfc/CDialog.h"

constexpr UINT IDD_ABOUT = 10265;

class CInfoDlg : public CDialog {
public:
    explicit CInfoDlg(CWnd* parent = nullptr) : CDialog(IDD_ABOUT, parent) {}
};
