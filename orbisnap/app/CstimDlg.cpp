#include "CstimDlg.h"

#include <cstdlib>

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
#include "win/WinInput.h"
#include "win/WinMetrics.h"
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
    m_leadingPress = m_lastPress;
    m_leadingReturn = m_lastReturn;
}

namespace {

bool IsLeftPress(const MSG& message) { return message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK; }

// A first press of Return: a key held down repeats with bit 30 set.
bool IsReturnPress(const MSG& message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_RETURN && !(message.lParam & (1 << 30));
}

}  // namespace

bool CstimDlg::IsMadeBeforePage(const MSG& message) const
{
    const UINT m = message.message;
    const bool input = (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) || (m >= WM_KEYFIRST && m <= WM_KEYLAST);
    // Both clocks are milliseconds that wrap at 32 bits.
    return input && m_pageShown && static_cast<int32_t>(message.time - m_pageShownTime) < 0;
}

bool CstimDlg::RepeatsLeadingInput(const MSG& message) const
{
    const bool press = IsLeftPress(message);
    if (!press && !(message.message == WM_KEYDOWN && message.wParam == VK_RETURN))
        return false;
    const InputMoment& leading = press ? m_leadingPress : m_leadingReturn;
    if (!leading.made)
        return false;
    const auto since = static_cast<int32_t>(message.time - leading.time);
    if (since < 0 || static_cast<UINT>(since) > ::GetDoubleClickTime())
        return false;
    return !press || (std::abs(message.pt.x - leading.point.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(message.pt.y - leading.point.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2);
}

bool CstimDlg::DropsInput(const MSG& message)
{
    // The wizard's own windows: a question or a file dialog over it takes its input as it comes.
    const HWND wizard = GetSafeHwnd();
    if (!wizard || !message.hwnd || (message.hwnd != wizard && !::IsChild(wizard, message.hwnd)))
        return false;
    if (IsMadeBeforePage(message) || RepeatsLeadingInput(message))
        return true;
    const bool press = IsLeftPress(message);
    const bool key = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (press)
        m_lastPress = InputMoment{true, message.time, message.pt};
    else if (IsReturnPress(message))
        m_lastReturn = InputMoment{true, message.time, message.pt};
    // A press or a key taken on the new page ends both the double click and the Return that
    // brought it: "Add", then "Process >" where "Next >" stood, is no double click, and Tab, then
    // Return, is no Return pressed twice.
    if (press || key) {
        m_leadingPress.made = false;
        m_leadingReturn.made = false;
    }
    return false;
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
