/*
 * Runs and refreshes kernel commands by lending the widget a command's data id and value for one
 * call. OnCommand and OnUpdateCommand ask a hook first, then swap the binding in, commit or
 * refresh, and swap it back.
 */
#include "CtvCommandWidget.h"

#include "CtvWidgetServer.h"
#include "core/CtvDataControl.h"

void CtvCommandWidget::ExecuteMapped(int dataId, int value, bool waitCursor)
{
    if (waitCursor)
        BeginCommand();
    SwapBinding(dataId, value);
    CommitValue();
    // The same call again restores the widget's own binding; an early return between the two would
    // leave the command's in place.
    SwapBinding(dataId, value);
    if (waitCursor)
        EndCommand();
}

void CtvCommandWidget::UpdateMapped(int dataId, int value)
{
    SwapBinding(dataId, value);
    if (CtvWidgetServer* server = GetServer())
        server->RefreshWidget(this, kRefreshAll);
    SwapBinding(dataId, value);
}

void CtvCommandWidget::UpdateFromData(int /*flags*/)
{
    CtvWidgetServer* server = GetServer();
    if (!server)
        return;
    // Tested first, so a mapped id reaches the command's interface even without a data server.
    if (HasCommand(GetStateData().GetData()))
        ApplyToCommandUI();
    else if (server->HasDataServer())
        UpdateValue();
}

void CtvCommandWidget::MapCommand(int commandId, int dataId, bool waitCursor, int value)
{
    m_commands[commandId] = CommandEntry{dataId, value, waitCursor};
}

bool CtvCommandWidget::HasCommand(int dataId) const
{
    for (const auto& [command, entry] : m_commands)
        if (entry.dataId == dataId)
            return true;
    return false;
}

void CtvCommandWidget::OnCommand(int dataId, int value, bool waitCursor)
{
    if (!PreCommand(dataId, value))
        ExecuteMapped(dataId, value, waitCursor);
}

void CtvCommandWidget::OnUpdateCommand(int dataId, int value)
{
    if (!PreUpdateCommand(dataId, value))
        UpdateMapped(dataId, value);
}
