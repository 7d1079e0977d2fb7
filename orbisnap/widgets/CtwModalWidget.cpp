#include "CtwModalWidget.h"

#include "core/CtvMessageServer.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtkDialog.h"
#include "framework/CtvLabel.h"
#include "framework/CtvWidgetServer.h"
#include "widgets/CtwButton.h"
#include "mfc/CDialog.h"
#include "win/WinInput.h"
#include "win/WinResource.h"
#include "win/WinWindowTree.h"

bool CtwModalWidget::CreateModal(unsigned style, CWnd* parent, const CtvRect* rect, int id)
{
    DWORD windowStyle = 0;
    if (style & kStyleChild)
        windowStyle |= WS_CHILD;
    if (style & kStyleVisible)
        windowStyle |= WS_VISIBLE;
    if (style & kStyleDisabled)
        windowStyle |= WS_DISABLED;
    const RECT placed = rect ? RECT{rect->left, rect->top, rect->right, rect->bottom} : RECT{0, 0, 0, 0};
    SetId(id);
    LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::Create(windowClass, "", windowStyle, placed, parent, static_cast<UINT>(id)) != FALSE;
}

void CtwModalWidget::Ok()
{
    if (!CanOk())
        return;
    // Taking the focus away makes the widget being edited commit its value first.
    ::SetFocus(nullptr);
    CtvWidgetServer* server = GetWidgetServer();
    if (server && !server->CanApplyGroup(m_groupId))
        return;
    if (server)
        server->ApplyGroup(m_groupId);
    EndDialog(true);
}

void CtwModalWidget::CloseIfAllowed()
{
    if (CanCancel())
        EndDialog(false);
}

void CtwModalWidget::Apply()
{
    if (!CanApply())
        return;
    ::SetFocus(nullptr);
    CtvWidgetServer* server = GetWidgetServer();
    if (server && server->CanApplyGroup(m_groupId))
        server->ApplyGroup(m_groupId);
}

int CtwModalWidget::OnChildNotify(int id, int code, int /*x*/, int /*y*/, void* /*extra*/)
{
    if (code != kNotifyClick)
        return id;
    switch (id) {
    case kOkId: Ok(); break;
    case kCancelId: CloseIfAllowed(); break;
    case kApplyId: Apply(); break;
    default: break;
    }
    return id;
}

void CtwModalWidget::OnCreate()
{
    // The entry stays: every widget bound inside the dialog, now or later, joins its group.
    PushGroup(m_groupId, false);
    CtwWidget::OnCreate();
}

CtkDialog* CtwModalWidget::GetDialog()
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return dynamic_cast<CtkDialog*>(CWnd::FromHandlePermanent(parent));
}

void CtwModalWidget::EndDialog(bool ok)
{
    if (CtkDialog* dialog = GetDialog()) {
        dialog->EndModal(ok);
        return;
    }
    // A root placed in a dialog of the class library's own ends it the same way.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(parent)))
        dialog->EndDialog(ok ? IDOK : IDCANCEL);
}

bool CtwModalWidget::AddStandardButton(int id)
{
    const int width = ClfLookAndFeel::GetMetric(kButtonWidthMetric);
    const int height = ClfLookAndFeel::GetMetric(kButtonHeightMetric);
    // From the bottom right of the client rectangle, in the coordinates of children (which start
    // inside the frame). Each step is taken in floating point and truncated, as the gaps are
    // half a button high.
    CtvRect inner;
    GetClientRect(inner);
    const int frame = GetFrameWidth();
    const double step = height / 2.0 + width;
    int x = static_cast<int>(inner.right - frame - height / 2.0 - width);
    if (FindMappedItem(kApplyId))
        x = static_cast<int>(x - step);
    if (id == kOkId)
        x = static_cast<int>(x - step);
    const int y = static_cast<int>(inner.bottom - frame - 1.5 * height);

    int messageId = -1;
    switch (id) {
    case kOkId: messageId = kOkMessage; break;
    case kCancelId: messageId = kCancelMessage; break;
    case kApplyId: messageId = kApplyMessage; break;
    default: break;
    }
    CtvString text = messageId == -1 ? CtvString() : CtvMessageServer::GetInstance()->GetMessage(messageId);
    CtvStripAmpersands(text);
    auto* button = new CtwButton;
    const bool created = button->Create(this, text.GetMultiByte(), CtvRect(x, y, x + width, y + height), id);
    // A button whose id is taken already is not this widget's child: it is not kept.
    if (FindMappedItem(id) != button) {
        delete button;
        return false;
    }
    return created;
}
