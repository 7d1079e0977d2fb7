// What the data server asks of the widget server that owns it.
#pragma once

class CtvDataServer;

// The core links no framework library, so the data server reaches its owner only through these
// operations. Having no body here, none of them can be inlined into the core by a compiler that
// guesses the owner's type, which would make the core call framework code directly.
class CtvDataServerOwner {
public:
    // Refresh the elements bound to the id (flag 2 their lists, any other bit their data).
    virtual void Refresh(int id, int flags) = 0;
    // Begin the group and refresh the elements bound to it.
    virtual void RefreshGroup(int groupId, int flags) = 0;
    // The data server is being destroyed: forget it if it is the one attached.
    virtual void DataServerGone(CtvDataServer* server) = 0;

protected:
    ~CtvDataServerOwner() = default;
};
