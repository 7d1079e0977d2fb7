#include "CtwModalWidget.h"

#include "framework/CtvWidgetServer.h"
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

void CtwModalWidget::EndDialog(bool ok)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(parent)))
        dialog->EndDialog(ok ? IDOK : IDCANCEL);
}
