/*
 * Keeps the indexes from ids and groups to widgets and runs the exchanges with the data server. A
 * refresh pushes a control, fills it with an id and value, has the data server answer it, lets the
 * matching widgets read it and pops it. Widgets may register, unregister or start another exchange
 * while they react, so the loops walk copies and look a widget up in the index again before
 * touching it. One modified flag serves all groups: a commit sets it, and beginning or applying a
 * group clears it.
 */
#include "CtvWidgetServer.h"

#include "CtvWidget.h"

void CtvWidgetServer::UnbindAll()
{
    // A widget may be listed under several ids; gathering them in a set first gives each a single
    // ClearBinding, and so a single OnUnbound.
    std::set<CtvWidget*> bound;
    for (const auto& [id, widgets] : m_widgetsById)
        bound.insert(widgets.begin(), widgets.end());
    for (CtvWidget* widget : bound)
        widget->ClearBinding();
}

void CtvWidgetServer::RegisterWidget(CtvWidget* widget, int owner, int dataId, int groupId, int secondId, int value)
{
    if (!widget)
        return;
    // Leaving the previous server, which may be this one, drops the old index entries while the
    // widget still holds the ids they are found by. Ids added with RegisterWidgetId go as well and
    // have to be added again.
    if (CtvWidgetServer* previous = widget->GetServer())
        previous->UnregisterWidget(widget);
    m_widgetsById[dataId].insert(widget);
    if (groupId != -1) {
        Group& group = m_groups[groupId];
        group.widgets.insert(widget);
        group.mark = true;
    }
    if (secondId != -1)
        m_widgetsById[secondId].insert(widget);
    // The indexes are complete before this call, so an OnBound that asks for a refresh already
    // finds the widget in them.
    widget->SetBinding(this, owner, dataId, groupId, secondId, value);
}

void CtvWidgetServer::RegisterWidgetId(CtvWidget* widget, int id)
{
    if (!widget || widget->GetServer() != this)
        return;
    // An id that already lists the widget, such as its own data id, is not recorded as extra.
    if (m_widgetsById[id].insert(widget).second)
        m_extraIds[widget].push_back(id);
}

bool CtvWidgetServer::RemoveFromIndex(int id, CtvWidget* widget)
{
    auto found = m_widgetsById.find(id);
    return found != m_widgetsById.end() && found->second.erase(widget) > 0;  // empty sets stay
}

void CtvWidgetServer::UnregisterWidget(CtvWidget* widget)
{
    if (!widget)
        return;
    bool found = RemoveFromIndex(widget->GetDataId(), widget);
    // The removal stands left of the || so that it runs even when found is already true. With 12
    // as both data id and second id, the first call erases the entry, the second answers false,
    // and found stays true.
    if (widget->GetSecondId() != -1)
        found = RemoveFromIndex(widget->GetSecondId(), widget) || found;
    if (widget->HasGroup()) {
        auto group = m_groups.find(widget->GetGroupId());
        if (group != m_groups.end())
            found = group->second.widgets.erase(widget) > 0 || found;
    }
    // The ids added one by one go too, so that no index keeps a widget that may be destroyed.
    auto extra = m_extraIds.find(widget);
    if (extra != m_extraIds.end()) {
        for (int id : extra->second)
            found = RemoveFromIndex(id, widget) || found;
        m_extraIds.erase(extra);
    }
    if (found)
        widget->ClearBinding();
}

void CtvWidgetServer::ResetWidget(CtvWidget* widget)
{
    // The widget stays bound to this server, listed under id -1, which RefreshId skips; its
    // destructor therefore still unregisters it.
    RegisterWidget(widget, -1, -1, -1, -1, -1);
}

bool CtvWidgetServer::IsIndexed(int id, CtvWidget* widget) const
{
    // The pointer is compared and not followed, so this may be asked about a widget that has been
    // destroyed since the caller copied it.
    auto found = m_widgetsById.find(id);
    return found != m_widgetsById.end() && found->second.count(widget) > 0;
}

void CtvWidgetServer::AskDataServer(CtvDataControl& control)
{
    if (m_dataServer)
        m_dataServer->Update(&control, 0);
    else
        control.SetUndefined(true);
}

void CtvWidgetServer::RefreshId(int id, int flags)
{
    if (id < 0)
        return;  // the id of unbound widgets
    // Flags 2 refresh the lists alone, 4 the data alone and 31 both, lists first, so that the
    // choices are there before a value is selected among them.
    if (flags & CtvWidget::kRefreshList)
        RefreshLists(id);
    if (flags & ~CtvWidget::kRefreshList)
        RefreshData(id, flags);
}

void CtvWidgetServer::RefreshData(int id, int flags)
{
    auto indexed = m_widgetsById.find(id);
    if (indexed == m_widgetsById.end())
        return;
    std::set<CtvWidget*> pending = indexed->second;
    // One pass per distinct value among the widgets of the id: the first widget of a pass asks
    // with its value, and every widget that stands for that value takes the answer.
    while (!pending.empty()) {
        PushControl();
        CtvDataControl& control = GetCurrentControl();
        CtvWidget* asker = nullptr;
        for (auto it = pending.begin(); it != pending.end() && !pending.empty();) {
            CtvWidget* widget = *it;
            if (!IsIndexed(id, widget) || widget->GetSecondId() == id) {
                it = pending.erase(it);  // gone meanwhile, or refreshed through its list
                continue;
            }
            if (!asker) {
                asker = widget;
                // With two widgets of value 3 and one of value 5, a pass asked with 3 and answered
                // 3 updates the first two; the third stays pending and asks with 5 in the next
                // pass.
                control.SetData(id, -1, widget->GetValue(id), widget->GetKind());
                control.SetStateFlags(flags);
                AskDataServer(control);
            }
            const int value = control.GetDataBuffer();
            if (widget->MatchesValue(id, value) || widget->AcceptsAnyValue()) {
                widget->UpdateFromData(flags);
                // The index is checked first because UpdateFromData may have removed the widget,
                // and IsUpdateDone must not be called on it then.
                if (!IsIndexed(id, widget) || widget->IsUpdateDone(id, value)) {
                    it = pending.erase(it);
                    continue;
                }
            }
            ++it;
        }
        // The asker leaves after its pass even when it waits for more, so that every pass makes
        // progress.
        if (asker)
            pending.erase(asker);
        PopControl();
    }
}

void CtvWidgetServer::RefreshLists(int id)
{
    auto indexed = m_widgetsById.find(id);
    if (indexed == m_widgetsById.end())
        return;
    std::set<CtvWidget*> pending = indexed->second;
    while (!pending.empty()) {
        // Widgets without a second id have no list to ask for; dropping them here also means that
        // the FillListControl below has an id to write.
        for (auto it = pending.begin(); it != pending.end();)
            it = (!IsIndexed(id, *it) || (*it)->GetSecondId() == -1) ? pending.erase(it) : std::next(it);
        if (pending.empty())
            break;
        PushControl();
        CtvDataControl& control = GetCurrentControl();
        CtvWidget* first = *pending.begin();
        first->FillListControl();
        AskDataServer(control);
        // Read before the widgets react; the answer decides which of them this list belongs to, by
        // second id and value.
        const int listId = control.GetData();
        const int value = control.GetDataBuffer();
        // Copied, as the refreshes below may register or remove widgets.
        const std::set<CtvWidget*> pass = pending;
        for (CtvWidget* widget : pass) {
            if (!pending.count(widget) || !IsIndexed(id, widget))
                continue;
            if (widget->GetSecondId() == listId && widget->GetValue(id) == value) {
                widget->FillListOnce();
                // Without the list flag, so the list just filled is not asked for again. The
                // nested exchange has its own control, and this pass's answer stays in place for
                // the next widget.
                RefreshWidget(widget, CtvWidget::kRefreshValue);
                pending.erase(widget);
            }
        }
        // The asker leaves even when the answer did not match it, which keeps the loop finite.
        pending.erase(first);
        PopControl();
    }
}

void CtvWidgetServer::RefreshWidget(CtvWidget* widget, int flags)
{
    if (!widget || widget->GetDataId() < 0)
        return;
    PushControl();
    CtvDataControl& control = GetCurrentControl();
    // The list and the value share one control in turn: the list has to be read out before
    // FillControl writes the data id over it. Without a data server the list is not filled, so a
    // fixed list can still be filled later.
    if ((flags & CtvWidget::kRefreshList) && widget->FillListControl()) {
        if (m_dataServer) {
            m_dataServer->Update(&control, 0);
            widget->FillListOnce();
        } else {
            control.SetUndefined(true);
        }
    }
    widget->FillControl();
    control.SetStateFlags(flags);
    AskDataServer(control);
    widget->UpdateFromData(flags);
    PopControl();
}

void CtvWidgetServer::RefreshGroupWidgets(int groupId, int flags)
{
    m_modified = false;
    auto locks = m_locks.find(groupId);
    // The locks are counts: after two LockGroupBegin calls and one UnlockGroupBegin the count is 1
    // and BeginGroup is still skipped. The widgets are refreshed either way.
    if (m_dataServer && (locks == m_locks.end() || locks->second.begin <= 0))
        m_dataServer->BeginGroup(groupId);
    auto group = m_groups.find(groupId);
    if (group == m_groups.end())
        return;
    const std::set<CtvWidget*> widgets = group->second.widgets;
    for (CtvWidget* widget : widgets) {
        group = m_groups.find(groupId);
        if (group != m_groups.end() && group->second.widgets.count(widget))
            RefreshWidget(widget, flags);
    }
}

void CtvWidgetServer::CommitCurrentControl()
{
    // Set before the submit, so that if taking the value leads to a group refresh or apply, the
    // flag cleared there stays cleared.
    m_modified = true;
    if (m_dataServer)
        m_dataServer->Submit(&GetCurrentControl());
}

bool CtvWidgetServer::CanApplyGroup(int groupId)
{
    return !m_dataServer || m_dataServer->CanApplyGroup(groupId);
}

bool CtvWidgetServer::ApplyGroup(int groupId)
{
    m_modified = false;
    if (!m_dataServer)
        return false;
    auto locks = m_locks.find(groupId);
    if (locks != m_locks.end() && locks->second.apply > 0)
        return true;
    m_dataServer->ApplyGroup(groupId);
    return true;
}

void CtvWidgetServer::SetGroupMark(int groupId, bool mark)
{
    m_groups[groupId].mark = mark;
}

bool CtvWidgetServer::GetGroupMark(int groupId) const
{
    auto group = m_groups.find(groupId);
    return group != m_groups.end() && group->second.mark;
}

int CtvWidgetServer::PushControl()
{
    m_controls.emplace_back();
    return static_cast<int>(m_controls.size());
}

int CtvWidgetServer::PopControl()
{
    if (!m_controls.empty())
        m_controls.pop_back();
    return static_cast<int>(m_controls.size());
}

void CtvWidgetServer::SendValue(int id, int value)
{
    // Unlike CommitCurrentControl, this leaves the modified flag alone, so a value sent this way
    // does not by itself cause a group to be applied on leaving.
    if (m_dataServer)
        m_dataServer->RequestValue(id, value);
}

bool CtvWidgetServer::IsCommandEnabled(int id, int value)
{
    return m_dataServer && m_dataServer->IsCommandEnabled(id, value);
}

CtvDataControl CtvWidgetServer::QueryControl(int id, int value)
{
    // A control of its own rather than one on the stack, so a query in the middle of an exchange
    // does not disturb the current control.
    CtvDataControl control;
    if (m_dataServer)
        m_dataServer->Query(control, id, value);
    else
        control.SetData(id, -1, value, -1);  // a default control: undefined
    return control;
}
