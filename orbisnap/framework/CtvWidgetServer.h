// The registry that binds user interface elements to data ids and command ids.
#pragma once

#include "core/CtvDataServer.h"

// The user interface side of the exchange with the kernel's data server. The widgets themselves
// are bound here by the framework's widget code; until a widget is registered, refreshing an id
// has no element to update.
class CtvWidgetServer {
public:
    CtvWidgetServer() = default;
    CtvWidgetServer(const CtvWidgetServer&) = delete;
    CtvWidgetServer& operator=(const CtvWidgetServer&) = delete;
    virtual ~CtvWidgetServer() { SetDataServer(nullptr); }

    // Attaches the data server and makes this widget server its owner; null detaches. A data
    // server that was attached before is detached from this one.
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

    // Flag bit 2 refreshes the lists of the elements bound to the id, any other bit their data.
    virtual void Refresh(int /*id*/, int /*flags*/) {}
    // Has the data server begin the group (the kernel copies its live values into the group's
    // working copy), then refreshes the elements of the group with the flags.
    virtual void RefreshGroup(int groupId, int /*flags*/)
    {
        if (m_dataServer)
            m_dataServer->BeginGroup(groupId);
    }

private:
    CtvDataServer* m_dataServer = nullptr;  // not owned
};
