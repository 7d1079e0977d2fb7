/*
 * Puts a restart notice together from string resources according to two flags and shows it in a
 * dialog. The text is built by a static function, so it can be had without a window. Help requests
 * of either kind end in the same handler.
 */
#include "hvexpldb/RestartNoticeDlg.h"

#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"

namespace {

constexpr DWORD kNoticeHelpContext = 0x23A9C;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

CSpecialFolderDBChangedDlg::CSpecialFolderDBChangedDlg(CWnd* parent, bool removedSpecial, bool addedSpecial)
    : CDialog(IDD_RESTART_NOTICE, parent), m_removedSpecial(removedSpecial), m_addedSpecial(addedSpecial)
{
}

CString CSpecialFolderDBChangedDlg::NoticeText(bool removedSpecial, bool addedSpecial)
{
    CString text = Text(IDS_RESTART_ALWAYS);
    if (addedSpecial)
        text += "\r\n" + Text(IDS_RESTART_ADDED_SPECIAL);
    // Exactly one of these two branches is taken, so the notice has two lines at least; with both
    // flags set it has four.
    if (removedSpecial)
        text += "\r\n" + Text(IDS_RESTART_REMOVED_SPECIAL) + "\r\n" + Text(IDS_RESTART_UPDATE_MODELS);
    else
        text += "\r\n" + Text(IDS_RESTART_PLAIN);
    return text;
}

BOOL CSpecialFolderDBChangedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_RESTART_TEXT, NoticeText(m_removedSpecial, m_addedSpecial));
    return TRUE;
}

BEGIN_MESSAGE_MAP(CSpecialFolderDBChangedDlg, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CSpecialFolderDBChangedDlg::OnHelpInfo(HELPINFO*)
{
    AfxGetApp()->WinHelp(kNoticeHelpContext, HELP_CONTEXT);
    return TRUE;
}

BOOL CSpecialFolderDBChangedDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The help command comes as a command message without a HELPINFO; null will do because
    // OnHelpInfo does not look at its argument.
    if (LOWORD(wParam) == ID_HELP)
        return OnHelpInfo(nullptr);
    return CDialog::OnCommand(wParam, lParam);
}
