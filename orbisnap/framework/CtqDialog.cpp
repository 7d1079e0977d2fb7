/*
 * Runs a resource dialog whose widgets edit through the widget server as one group. OnInitDialog
 * pushes the group, lets the dialog set itself up, captions the buttons and starts the idle timer,
 * whose ticks reach the child panes. OK applies the group through the server before the dialog
 * closes. The server is the application object itself, looked up at each use, and both
 * RefreshGroups and OnOK allow for its absence.
 */
#include "CtqDialog.h"

#include "CtkDialog.h"
#include "CtvLabel.h"
#include "CtvPane.h"
#include "CtvWidget.h"
#include "CtvWidgetServer.h"
#include "core/CtvMessageServer.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CtqDialog, CDialog)

BEGIN_MESSAGE_MAP(CtqDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

constexpr UINT kIdleUpdatePeriod = 500;  // milliseconds

}  // namespace

CtqDialog::CtqDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CtqDialog::SetOkCaptionId(int id, bool applyNow)
{
    m_okCaptionId = id;
    if (applyNow && m_hWnd)
        SetButtonCaption(IDOK, id);
}

void CtqDialog::SetCancelCaptionId(int id, bool applyNow)
{
    m_cancelCaptionId = id;
    if (applyNow && m_hWnd)
        SetButtonCaption(IDCANCEL, id);
}

void CtqDialog::SetButtonCaption(int buttonId, int messageId)
{
    CtvString text;
    // An unknown message leaves the button with the caption it has from the template or an earlier
    // call.
    if (!CtvMessageServer::GetInstance()->Lookup(messageId, text))
        return;
    if (HWND button = ::GetDlgItem(m_hWnd, buttonId))
        ::SetWindowTextA(button, text.ToStdString().c_str());
}

void CtqDialog::SetShown(bool shown)
{
    if (shown) {
        Show(true);
        ShowWindow(SW_SHOW);
    } else {
        ShowWindow(SW_HIDE);
    }
}

void CtqDialog::RefreshGroups(int flags)
{
    CtvWidgetServer* server = GetWidgetServer();
    if (!server)
        return;
    for (int groupId : GetGroupIds())
        server->RefreshGroup(groupId, flags);
}

bool CtqDialog::IsShown() { return m_hWnd && IsWindowVisible(); }

// A cross cast: null when there is no application object or it is no widget server.
CtvWidgetServer* CtqDialog::GetWidgetServer() { return dynamic_cast<CtvWidgetServer*>(AfxGetApp()); }

CtvWidget* CtqDialog::GetWidget(int controlId)
{
    HWND control = m_hWnd ? ::GetDlgItem(m_hWnd, controlId) : nullptr;
    // The permanent lookup finds just the CWnd objects already attached, so a plain control
    // without one answers null.
    return control ? dynamic_cast<CtvWidget*>(CWnd::FromHandlePermanent(control)) : nullptr;
}

void CtqDialog::SetLabel(const CtvString& text)
{
    CtvString label = text;
    // The marks are stripped in place, hence the copy.
    CtvStripAmpersands(label);
    if (m_hWnd)
        SetWindowText(label.ToStdString().c_str());
}

int CtqDialog::GetDefaultLabelId()
{
    const int id = m_hWnd ? GetDlgCtrlID() : 0;
    return id > 0 ? id : static_cast<int>(m_nIDHelp);
}

void CtqDialog::ExchangeControl(CDataExchange* exchange, int controlId, CWnd& control)
{
    // DDX_Control comes first because it attaches the control to its window; before that a label
    // would have no window to go to.
    DDX_Control(exchange, controlId, control);
    if (auto* labelled = dynamic_cast<CtvLabeledWidget*>(&control))
        labelled->UpdateLabel();
}

BOOL CtqDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    PushGroup(GetGroupId(), false);
    Initialise();
    // Captions chosen earlier without applyNow take effect here, now that the buttons exist.
    SetButtonCaption(IDCANCEL, m_cancelCaptionId);
    SetButtonCaption(IDOK, m_okCaptionId);
    SetTimer(kIdleTimer, kIdleUpdatePeriod, nullptr);
    return result;
}

void CtqDialog::OnOK()
{
    // Taking the focus away lets an editing widget commit what it holds.
    ::SetFocus(nullptr);
    CtvWidgetServer* server = GetWidgetServer();
    const int groupId = GetGroupId();
    if (server) {
        // A group that cannot be applied keeps the dialog open; without a server the dialog simply
        // closes.
        if (!server->CanApplyGroup(groupId))
            return;
        server->ApplyGroup(groupId);
    }
    EndDialog(IDOK);
}

int CtqDialog::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    CtvWidgetContainer::OnCreate();
    UpdateLabel();
    return 0;
}

void CtqDialog::OnTimer(UINT_PTR id)
{
    if (id != kIdleTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Walks the direct children only; those without an attached CtvPane are passed over.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* pane = dynamic_cast<CtvPane*>(CWnd::FromHandlePermanent(child)))
            pane->OnIdleUpdate();
}

void CtqDialog::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (show)
        Show(true);
}

void CtqDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    CtvWidgetContainer::OnSize(cx, cy);
}

BOOL CtqDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // TRUE ends the cursor handling, so the class library does not put its own cursor back.
    if (CtkDialog::SetCursorForHitTest(hitTest))
        return TRUE;
    return CDialog::OnSetCursor(window, hitTest, message);
}
