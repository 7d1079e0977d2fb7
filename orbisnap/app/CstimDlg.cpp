#include "CstimDlg.h"

#include "CstimApp.h"
#include "CstimModalWidget.h"
#include "core/CtvMessageServer.h"
#include "core/Paths.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtkMouseTracker.h"
#include "framework/CtqMessagePrompter.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvPromptOverwriteFileNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mfc/CWinApp.h"
#include "win/WinResource.h"

namespace {

constexpr int kWizardGroup = 20000000;  // the edit group of every widget bound in the wizard

}  // namespace

IMPLEMENT_DYNAMIC(CstimDlg, CtkDialog)

BEGIN_MESSAGE_MAP(CstimDlg, CtkDialog)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CtvString GetCustomIconPath()
{
    const CtvString path = GetProgramDirectory() + "custom.ico";
    // A file that is there but holds no icon counts as missing: the program's own icon is shown.
    HICON icon = static_cast<HICON>(
        ::LoadImageA(nullptr, path.ToStdString().c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    if (!icon)
        return CtvString();
    ::DestroyIcon(icon);
    return path;
}

HICON LoadStimIcon(int size)
{
    const CtvString file = GetCustomIconPath();
    if (!file.IsEmpty())
        return static_cast<HICON>(
            ::LoadImageA(nullptr, file.ToStdString().c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
    return static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(CstimDlg::kIconResource),
                                           IMAGE_ICON, size, size, 0));
}

CstimDlg::CstimDlg(CWnd* parent)
    : CtkDialog(kWizardGroup, new CstimModalWidget, CtvRect(0, 0, 600, 480), kStyle, parent)
{
    Subscribe(kMessagePromptNotifierFamily);
    Subscribe(kPromptOverwriteFileNotifierFamily);
    const CtvString iconFile = GetCustomIconPath();
    if (iconFile.IsEmpty())
        SetIconId(kIconResource);
    else
        SetIconFile(iconFile);
    CreateFromTemplate(CtvMessageServer::GetInstance()->GetMessage(CstimApp::kTitleMessage));
}

CstimDlg::~CstimDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

CstimModalWidget* CstimDlg::GetModalWidget() const { return dynamic_cast<CstimModalWidget*>(GetRootWidget()); }

BOOL CstimDlg::OnInitDialog()
{
    CtkDialog::OnInitDialog();
    // A task-bar button of its own: the wizard is the program's only visible window.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    return TRUE;
}

void CstimDlg::NotePageShown()
{
    m_pageShown = true;
    m_pageShownTime = ::GetTickCount();
}

bool CstimDlg::IsMadeBeforePage(const MSG& message) const
{
    const UINT m = message.message;
    const bool input = (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) || (m >= WM_KEYFIRST && m <= WM_KEYLAST);
    // Both clocks are milliseconds that wrap at 32 bits.
    return input && m_pageShown && static_cast<int32_t>(message.time - m_pageShownTime) < 0;
}

BOOL CstimDlg::PreTranslateMessage(MSG* message)
{
    if (message && IsMadeBeforePage(*message))
        return TRUE;
    return CtkDialog::PreTranslateMessage(message);
}

void CstimDlg::OnSysColorChange()
{
    CtkDialog::OnSysColorChange();
    if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
        painter->OnSysColorChange();
}

void CstimDlg::TrackHoverView() { CtkMouseTracker::Track(); }

void CstimDlg::Notify(const CtvNotifier& notifier)
{
    if (notifier.GetFamily() == kPromptOverwriteFileNotifierFamily) {
        // The wizard never asks: every output file it writes was chosen by the person already.
        if (const auto* request = dynamic_cast<const CtvPromptOverwriteFileNotifier*>(&notifier))
            request->SetAnswer(true);
    } else if (notifier.GetFamily() == kMessagePromptNotifierFamily) {
        if (const auto* prompt = dynamic_cast<const CtvMessagePromptNotifier*>(&notifier))
            prompt->SetAnswer(
                CtqMessagePrompter().Prompt(prompt->GetText(), prompt->GetIcon(), prompt->GetButtons(), 1, 0));
    }
}
