// The maker's customer service: who to call about the catalogue stairs.
#pragma once

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDialog.h"

class HVDLG_API CTrStufWerkInfoDlg : public CDialog {
public:
    explicit CTrStufWerkInfoDlg(CWnd* parent = nullptr);
};
