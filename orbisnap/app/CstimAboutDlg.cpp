/*
 * Fills the about box in two stages: the constructor composes the version and title texts, and
 * DoDataExchange ties them to their controls while OnInitDialog builds the caption from the same
 * title.
 */
#include "CstimAboutDlg.h"

#include "CstimApp.h"
#include "core/CtvMessageServer.h"
#include "framework/CtvApplication.h"
#include "mfc/CDataExchange.h"
#include "resource.h"

namespace {

constexpr int kCaptionMessage = 20005000;  // "About %s"

CString MessageText(int id) { return CtvMessageServer::GetInstance()->GetMessage(id).ToStdString().c_str(); }

}  // namespace

CstimAboutDlg::CstimAboutDlg(CWnd* parent) : CtqDialog(IDD_ABOUTBOX, parent)
{
    int major = 0, minor = 0, release = 0, build = 0;
    CtvString version;
    // Without an application object the version stays empty and the box shows just "Version ".
    if (CtvApplication* app = CtvApplication::Instance()) {
        app->GetFileVersion(major, minor, release, build);
        CtvString::Format(version, app->GetVersionFormat().GetMultiByte(), major, minor, release, build);
    }
    m_versionText = ("Version " + version.ToStdString()).c_str();
    m_titleText = MessageText(CstimApp::kTitleMessage);
}

BOOL CstimAboutDlg::OnInitDialog()
{
    CtqDialog::OnInitDialog();
    CtvString caption;
    // The message is itself the format: its "%s" takes the title, which the cast passes as a plain
    // character pointer.
    CtvString::Format(caption, CtvMessageServer::GetInstance()->GetMessage(kCaptionMessage).GetMultiByte(),
                      static_cast<const char*>(m_titleText));
    SetWindowText(caption.ToStdString().c_str());
    return TRUE;
}

void CstimAboutDlg::DoDataExchange(CDataExchange* exchange)
{
    CtqDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_VERSION, m_versionText);
    DDX_Text(exchange, IDC_PRODUCT_TITLE, m_titleText);
}
