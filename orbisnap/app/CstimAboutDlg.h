// The about box: the product title and the program's version.
#pragma once

#include "framework/CtqDialog.h"
#include "mfc/CString.h"

class CstimAboutDlg : public CtqDialog {
public:
    explicit CstimAboutDlg(CWnd* parent = nullptr);

    int GetGroupId() override { return kGroupId; }
    void BindControls() override {}  // plain controls, exchanged with the members

    CString m_versionText;  // "Version 1.0.0 (Build 1)"
    CString m_titleText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    static constexpr int kGroupId = 100;  // the dialog's own, with no bound controls
};
