// The kernel side of the exchange between user interface elements and data.
#pragma once

#include <map>

class CtvDataControl;
class CtvDataServerOwner;
class CtvDataServerPart;

// The one object the widget server talks to: it routes each request, by its data id, to the part
// that registered the id, and passes the parts' change notices to the widget server, its owner.
// Registering an id again replaces the earlier entry. The tables do not own the parts.
class CtvDataServer {
public:
    // Kinds of registered ids.
    enum Kind { kValue = 0, kCommand = 1, kGroup = 2 };

    CtvDataServer() = default;
    CtvDataServer(const CtvDataServer&) = delete;
    CtvDataServer& operator=(const CtvDataServer&) = delete;
    // Detaches itself from its owner first.
    virtual ~CtvDataServer();

    // Change notices, passed to the owner; nothing without one. Refresh and RefreshData ask it to
    // refresh the elements bound to the id (flag 2 their command state, any other bit their data);
    // CommandUpdate has it begin the group and refresh the elements bound to it.
    virtual void Refresh(int id, int flags);
    virtual void CommandUpdate(int id, int flags);
    virtual void RefreshData(int id, int flags);

    virtual int RegisterValue(int id, CtvDataServerPart* part);  // answers kValue
    virtual int RegisterCommand(int id, CtvDataServerPart* part);  // answers kCommand
    // A value sent by an element: to its part's SetValue, or for a command id its Execute. An id
    // that no part registered is ignored.
    virtual void Submit(CtvDataControl* control);
    // A request for a value or a command state. An unregistered id marks the record undefined. A
    // command starts disabled and defined, so it stays disabled unless its part enables it.
    virtual void Update(CtvDataControl* control, int unused);
    virtual int RegisterGroup(int id, CtvDataServerPart* part);  // answers kGroup
    virtual bool CanApplyGroup(int id);  // true for an unregistered group
    virtual void ApplyGroup(int id);
    virtual void BeginGroup(int id);

    // Called by the widget server when this server is attached to it (null to detach).
    void SetOwner(CtvDataServerOwner* owner) { m_owner = owner; }
    CtvDataServerOwner* GetOwner() const { return m_owner; }
    // Attaches the part to this server and has it register its ids.
    void AttachPart(CtvDataServerPart* part);
    // The three build a record for (id, argument): the first submits it, the others ask for it.
    void RequestValue(int id, int argument);
    bool IsCommandEnabled(int id, int argument);  // true for an unregistered id
    CtvDataControl& Query(CtvDataControl& out, int id, int argument);

private:
    struct Entry {
        CtvDataServerPart* part;
        Kind kind;
    };

    // Null for an id registered without a part, as for one never registered.
    const Entry* FindId(int id) const;
    CtvDataServerPart* FindGroupPart(int id) const;

    CtvDataServerOwner* m_owner = nullptr;  // not owned
    std::map<int, Entry> m_ids;  // value and command ids
    std::map<int, CtvDataServerPart*> m_groups;
};
