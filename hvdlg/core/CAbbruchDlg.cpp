/*
 * Runs the cancel box of a long computation through one shared pointer, g_box. ZeigeAbbruch only
 * creates the object and so starts its clock; AbbruchAbgefragt handles a waiting message, creates
 * the window once it is due and reports a cancel; BeendeAbbruch removes window and object.
 */
#include "hvdlg/core/CAbbruchDlg.h"

#include <new>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CoreResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CException.h"
#include "win/WinMessage.h"

namespace {

constexpr int64_t kAnzeigeVerzoegerung = 2;  // seconds of work before the box shows

CAbbruchDlg* g_box = nullptr;

}  // namespace

CAbbruchDlg::CAbbruchDlg(const char* text) : CHvDialog(IDD_ABBRUCH, nullptr), m_startZeit(CTime::GetCurrentTime())
{
    if (text)
        m_text = CString(text);
}

BOOL CAbbruchDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CenterWindow();
    if (m_text)
        SetDlgItemTextA(m_hWnd, IDC_ABBRUCH_TEXT, *m_text);
    m_fensterErzeugt = 1;
    return TRUE;
}

// The base method is not called, so the window stays open and the mark holds until the object is
// deleted.
void CAbbruchDlg::OnCancel() { m_abgebrochen = 1; }

namespace hvdlg {

int32_t ZeigeAbbruch(const char* text)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (g_box)
        return 0;
    g_box = new (std::nothrow) CAbbruchDlg(text);
    return g_box ? 1 : 0;
}

int32_t AbbruchAbgefragt()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!g_box)
        return 0;
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!(g_box->m_hWnd && IsDialogMessageA(g_box->m_hWnd, &message))) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // The message may have ended the box.
    if (!g_box)
        return 0;
    // With a start at second 10, a poll at 11 creates nothing and one at 12 does; once m_hWnd is
    // set, this is skipped.
    if (!g_box->m_hWnd && (CTime::GetCurrentTime() - g_box->m_startZeit).GetTotalSeconds() >= kAnzeigeVerzoegerung) {
        bool created = false;
        try {
            created = g_box->Create(IDD_ABBRUCH, nullptr);
        } catch (CException* e) {
            e->Delete();
        }
        // An exception and a false result both end here. g_box is then null, so this 1 is given
        // only once and later polls return 0.
        if (!created) {
            delete g_box;
            g_box = nullptr;
            HvCommon_Message("Internal Error: Abbruch-Dialog", 0, 0, "AbbruchDlg", __LINE__);
            return 1;
        }
    }
    return g_box->m_abgebrochen == 1 ? 1 : 0;
}

int32_t BeendeAbbruch()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!g_box)
        return 0;
    // Short work may end before a window was ever made.
    if (g_box->m_hWnd)
        g_box->DestroyWindow();
    delete g_box;
    g_box = nullptr;
    return 1;
}

}  // namespace hvdlg
