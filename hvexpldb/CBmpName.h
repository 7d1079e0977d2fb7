// The one-line naming dialog ("Désignation du bitmap"): the folder items rename a folder with it.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

constexpr UINT IDD_BMP_NAME = 10268;
constexpr int IDC_BMP_NAME = 2005;

class CBmpName : public CDialog {
public:
    // A non-empty caption replaces the dialog's title.
    CBmpName(CWnd* parent, LPCSTR caption, LPCSTR name);

    CString m_name;
    CString m_caption;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // F1 asks the application's help for the dialog.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};
