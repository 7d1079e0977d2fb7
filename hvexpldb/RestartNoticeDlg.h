// The notice after databases were added or removed: the changes count from the next start, and
// door and window models that came or went with them need a restart before they are offered.
#pragma once

#include "mfc/CDialog.h"

class CSpecialFolderDBChangedDlg : public CDialog {
public:
    CSpecialFolderDBChangedDlg(CWnd* parent, bool removedSpecial, bool addedSpecial);

    // The notice's text, lines joined by CR LF.
    static CString NoticeText(bool removedSpecial, bool addedSpecial);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // "Aide", the help command and F1: the notice's help.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    bool m_removedSpecial, m_addedSpecial;
};
