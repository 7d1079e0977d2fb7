// Data shared between owners by an intrusive count.
#pragma once

#include <cstdint>

// A new object has no owner: its creator calls AddRef once, and the Release that brings the count
// to 0 destroys it. Owners never delete it directly. The count is a plain integer: a shared object
// belongs to one thread.
class CtvSharedObject {
public:
    CtvSharedObject() = default;
    // The count belongs to the object, never to its value: a copy starts without owners and an
    // assignment keeps the target's owners.
    CtvSharedObject(const CtvSharedObject&) {}
    CtvSharedObject& operator=(const CtvSharedObject&) { return *this; }
    virtual ~CtvSharedObject() = 0;  // every derived class supplies its own

    void AddRef() { ++refCount; }
    // The count after the release; at 0 (or below) the object is deleted and 0 is returned.
    int Release();
    int GetRefCount() const { return refCount; }
    // Destroys and frees the object; shared data that lives elsewhere can override it.
    virtual void Delete();

protected:
    int32_t refCount = 0;
};
