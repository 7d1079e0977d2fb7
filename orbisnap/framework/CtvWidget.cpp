/*
 * Carries one value between a user interface element and the control on top of its server's stack.
 * On a refresh the server fills that control, has it answered and calls UpdateFromData. An edit
 * goes the other way: CommitValue pushes a control, lets StoreValue write into it and submits it.
 * A focus change drives the commit and then the apply of the edit group.
 */
#include "CtvWidget.h"

#include <utility>

#include "CtvWidgetContainer.h"
#include "CtvWidgetServer.h"
#include "core/CtvDataControl.h"

CtvWidget::~CtvWidget()
{
    // The derived part is already gone here, so the OnUnbound reached through UnregisterWidget and
    // ClearBinding is the empty one of this class.
    if (m_server)
        m_server->UnregisterWidget(this);
}

bool CtvWidget::IsShown()
{
    CtvWidgetContainer* container = GetContainer();
    return !container || container->IsShown();
}

void CtvWidget::Refresh(int flags)
{
    if (m_server)
        m_server->RefreshWidget(this, flags);
}

void CtvWidget::UpdateFromData(int flags)
{
    if (!m_server)
        return;
    CtvDataControl& control = GetStateData();
    if (control.IsUndefined()) {
        ShowUndefined();
        SetEnabled(false);
        if (control.HasEnabled())
            SetShown(control.IsShown());
        return;
    }
    if (flags & kRefreshEnabled)
        SetEnabled(control.IsEnabled());  // a control the kernel left alone says enabled
    if ((flags & kRefreshShown) && control.HasChecked())
        SetShown(control.IsShown());
    if ((flags & kRefreshValue) && m_server->HasDataServer())
        UpdateValue();
}

void CtvWidget::OnFocusFrom(CtvWidget* previous)
{
    if (!previous)
        return;
    // The commit comes first because it sets the server's modified flag, which ApplyGroupOnLeave
    // tests.
    if (previous->CommitsOnFocusLoss())
        previous->CommitValue();
    previous->ApplyGroupOnLeave(this);
}

void CtvWidget::SetBinding(CtvWidgetServer* server, int owner, int dataId, int groupId, int secondId, int value)
{
    m_server = server;
    m_owner = owner;
    m_dataId = dataId;
    m_groupId = groupId;
    m_secondId = secondId;
    m_value = value;
    OnBound(server, groupId);
}

void CtvWidget::ClearBinding()
{
    m_server = nullptr;
    m_owner = -1;
    m_dataId = -1;
    m_value = -1;
    OnUnbound();
}

void CtvWidget::FillControl()
{
    if (m_server)
        m_server->GetCurrentControl().SetData(m_dataId, m_owner, m_value, GetKind());
}

bool CtvWidget::FillListControl()
{
    if (m_secondId == -1 || !m_server)
        return false;
    m_server->GetCurrentControl().SetData(m_secondId, m_owner, m_value, GetKind());
    return true;
}

void CtvWidget::FillListOnce()
{
    // SetBinding does not reset m_listNeverFilled, so a fixed list filled once is not filled again
    // after a rebind.
    if (m_listFixed && !m_listNeverFilled)
        return;
    UpdateList();
    m_listNeverFilled = false;
}

void CtvWidget::CommitValue()
{
    if (m_dataId < 0 || !m_server)
        return;
    // The commit may reach widgets that rebind this one: keep the server it started on.
    CtvWidgetServer* server = m_server;
    server->PushControl();
    FillControl();
    if (StoreValue()) {
        server->CommitCurrentControl();
        if (CtvWidgetContainer* container = GetContainer())
            container->SetModified(true);
    }
    server->PopControl();
}

void CtvWidget::ApplyGroupOnLeave(CtvWidget* next)
{
    if (!m_server || !HasGroup() || !m_server->GetGroupMark(m_groupId))
        return;
    // Moving within group 4 applies nothing; moving from group 4 to group 7, to a widget without a
    // group or to no widget goes on.
    if (next && next->GetGroupId() == m_groupId)
        return;
    if (m_server->IsModified() && m_server->CanApplyGroup(m_groupId))
        m_server->ApplyGroup(m_groupId);
}

CtvDataControl& CtvWidget::GetStateData()
{
    return m_server->GetCurrentControl();
}

void CtvWidget::SwapBinding(int& dataId, int& value)
{
    // A second call with the same arguments restores the binding. The server's index is not told
    // and still lists the widget under the earlier id.
    std::swap(m_dataId, dataId);
    std::swap(m_value, value);
}
