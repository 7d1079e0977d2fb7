// A part of the kernel side that answers for a set of data ids.
#pragma once

class CtvDataControl;
class CtvDataServer;

// Each sub-kernel is a part: it registers its group, value and command ids with the data server
// and answers the requests the server routes to it. Parts live as long as the server that holds
// them; destroying a part does nothing to the server.
class CtvDataServerPart {
public:
    CtvDataServerPart() = default;
    CtvDataServerPart(const CtvDataServerPart&) = delete;
    CtvDataServerPart& operator=(const CtvDataServerPart&) = delete;
    virtual ~CtvDataServerPart() = default;

    virtual void DeclareIds() = 0;  // registers the part's ids with its server

    // Change notices for the user interface, through the server; nothing while unattached.
    virtual void RefreshData(int id, int flags);
    virtual void Refresh(int id, int flags);
    virtual void CommandUpdate(int id, int flags);

    virtual void SetValue(CtvDataControl* control);  // takes a value sent by an element
    virtual void GetValue(CtvDataControl* control);  // fills in the value of an id
    virtual void Execute(CtvDataControl* control);  // runs a command id
    virtual void UpdateCommand(CtvDataControl* control);  // fills in the state of a command id
    virtual void ApplyGroup(int groupId);
    virtual void BeginGroup(int groupId);
    virtual bool CanApplyGroup(int groupId);  // true unless overridden

    void SetServer(CtvDataServer* server) { m_server = server; }
    bool HasServer() const { return m_server != nullptr; }
    CtvDataServer* GetServer() const { return m_server; }

    // Register the id with this part at its server; nothing while unattached.
    void RegisterValue(int id);
    void RegisterCommand(int id);
    void RegisterGroup(int id);

private:
    CtvDataServer* m_server = nullptr;  // not owned
};
