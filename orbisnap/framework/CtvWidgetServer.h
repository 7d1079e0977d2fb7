// The registry that binds user interface elements to data ids and edit groups, and carries values
// between them and the kernel.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerOwner.h"

class CtvWidget;

// Widgets are indexed by their data id (also -1) and their second id, and by edit group; each
// exchange with the data server pushes a fresh control, fills it, hands it to the data server and
// the widgets, and pops it. Exchanges nest (a widget reacting to an update may start another), so
// the current control is always the top of the stack. Refreshes work on copies of the widget sets:
// widgets registered or removed meanwhile do not disturb them, and a removed widget is not touched
// again.
class CtvWidgetServer : public CtvDataServerOwner {
public:
    CtvWidgetServer() = default;
    CtvWidgetServer(const CtvWidgetServer&) = delete;
    CtvWidgetServer& operator=(const CtvWidgetServer&) = delete;
    // Detaches the data server and unbinds every widget.
    virtual ~CtvWidgetServer()
    {
        SetDataServer(nullptr);
        UnbindAll();
    }

    // Makes this server the data server's owner; null detaches. A data server attached before is
    // detached from this one.
    void SetDataServer(CtvDataServer* server)
    {
        if (m_dataServer && m_dataServer != server && m_dataServer->GetOwner() == this)
            m_dataServer->SetOwner(nullptr);
        m_dataServer = server;
        if (server)
            server->SetOwner(this);
    }
    CtvDataServer* GetDataServer() const { return m_dataServer; }
    bool HasDataServer() const { return m_dataServer != nullptr; }

    // Moves the widget here (unbinding it from any server first) and indexes it; joining a group
    // marks the group.
    void RegisterWidget(CtvWidget* widget, int owner, int dataId, int groupId, int secondId, int value);
    // Indexes a registered widget under one more data id, leaving its binding alone.
    void RegisterWidgetId(CtvWidget* widget, int id);
    void UnregisterWidget(CtvWidget* widget);
    // Unbinds the widget from its server and binds it here with every id -1.
    void ResetWidget(CtvWidget* widget);

    // The notices of the core's data server.
    // The widgets of an id: flag 2 refreshes their lists, any other flag their data. Nothing for a
    // negative id, which unbound widgets share.
    void Refresh(int id, int flags) override { RefreshId(id, flags); }
    void RefreshWidget(CtvWidget* widget, int flags);
    // Clears modified, has the kernel begin the group unless its begin lock holds, then refreshes
    // every widget of the group.
    void RefreshGroup(int groupId, int flags) override { RefreshGroupWidgets(groupId, flags); }
    void DataServerGone(CtvDataServer* server) override
    {
        if (m_dataServer == server)
            SetDataServer(nullptr);
    }

    // Sets modified, then hands the current control to the data server's set-value operation.
    void CommitCurrentControl();
    bool CanApplyGroup(int groupId);  // true without a data server
    // Clears modified; false without a data server; true without asking the kernel while the
    // group's apply lock holds.
    bool ApplyGroup(int groupId);
    void SetGroupMark(int groupId, bool mark);
    bool GetGroupMark(int groupId) const;  // false for a group without an entry
    bool IsModified() const { return m_modified; }

    void LockGroupBegin(int groupId) { ++m_locks[groupId].begin; }
    void UnlockGroupBegin(int groupId) { --m_locks[groupId].begin; }
    void LockGroupApply(int groupId) { ++m_locks[groupId].apply; }
    void UnlockGroupApply(int groupId) { --m_locks[groupId].apply; }

    // Both answer the new depth; popping an empty stack leaves it empty.
    int PushControl();
    int PopControl();
    // The top of the stack; outside any exchange a spare control that nothing reads.
    CtvDataControl& GetCurrentControl() { return m_controls.empty() ? m_spare : m_controls.back(); }

    // One control with that id and value to the data server's set-value operation.
    void SendValue(int id, int value);
    bool IsCommandEnabled(int id, int value);  // false without a data server
    // The control the data server answers; undefined without a data server.
    CtvDataControl QueryControl(int id, int value);

private:
    struct Group {
        std::set<CtvWidget*> widgets;
        bool mark = false;  // applied when the keyboard focus leaves the group
    };
    struct Locks {
        int apply = 0;
        int begin = 0;
    };

    void UnbindAll();
    void RefreshId(int id, int flags);
    void RefreshGroupWidgets(int groupId, int flags);
    void RefreshData(int id, int flags);
    void RefreshLists(int id);
    // The data server's value for the current control, or undefined without one.
    void AskDataServer(CtvDataControl& control);
    bool IsIndexed(int id, CtvWidget* widget) const;
    bool RemoveFromIndex(int id, CtvWidget* widget);

    CtvDataServer* m_dataServer = nullptr;  // not owned
    // A deque, so that a reference to a control stays valid while nested exchanges push others.
    std::deque<CtvDataControl> m_controls;
    CtvDataControl m_spare;
    std::map<int, std::set<CtvWidget*>> m_widgetsById;
    std::map<CtvWidget*, std::vector<int>> m_extraIds;  // ids added by RegisterWidgetId
    std::map<int, Group> m_groups;
    std::map<int, Locks> m_locks;
    bool m_modified = false;  // a value was sent since the group began or was applied
};
