/*
 * Binds the controls of a dialog to the widget server, taking the edit group of each from the top
 * of a stack, so PushGroup has to come before the BindControl calls it is meant for.
 */
#include "CtvWidgetContainer.h"

#include "CtvWidgetServer.h"

namespace {

constexpr int kRefreshEverything = 0xFFFF;  // what dialogs refresh their groups with

}  // namespace

CtvWidgetContainer::CtvWidgetContainer() : m_groupStack{{-1, false}} {}

void CtvWidgetContainer::PushGroup(int groupId, bool mark)
{
    m_groupStack.push_back({groupId, mark});
    m_groupIds.insert(groupId);
}

void CtvWidgetContainer::PopGroup()
{
    if (m_groupStack.size() > 1)
        m_groupStack.pop_back();
}

void CtvWidgetContainer::Initialise()
{
    BindControls();
    AfterBind();
}

void CtvWidgetContainer::Show(bool refresh)
{
    if (refresh)
        RefreshGroups(kRefreshEverything);
    OnShow(refresh);
}

void CtvWidgetContainer::BindControl(int controlId, int dataId, int secondId, int value)
{
    CtvWidget* widget = GetWidget(controlId);
    CtvWidgetServer* server = GetWidgetServer();
    if (!widget || !server)
        return;
    const GroupEntry& top = m_groupStack.back();
    server->RegisterWidget(widget, controlId, dataId, top.groupId, secondId, value);
    // This has to follow RegisterWidget, which marks any group the widget joins: for a group
    // pushed with mark false, the reverse order would leave it marked.
    server->SetGroupMark(top.groupId, top.mark);
}
