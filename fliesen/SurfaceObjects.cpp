/*
 * Holds host COM objects in groups of four, filed under an element and layer key that may own
 * several groups. Add takes the references, and Release and the destructor give them back. Release
 * first copies the matching keys, since its callback may change the map while it runs.
 */
#include "fliesen/SurfaceObjects.h"

#include "com/Unknown.h"

namespace fliesen {

namespace {

void ReleaseGroup(SurfaceObjects::Group& group)
{
    // The loop works on the caller's own slots, so a second pass over the same group finds nulls
    // and releases nothing.
    for (IUnknown*& object : group) {
        if (object)
            object->Release();
        object = nullptr;
    }
}

}  // namespace

SurfaceObjects::~SurfaceObjects() { Release(nullptr, nullptr); }

void SurfaceObjects::Add(const Key& key, const Group& group)
{
    for (IUnknown* object : group)
        if (object)
            object->AddRef();
    m_areas[key].push_back(group);
}

const std::vector<SurfaceObjects::Group>* SurfaceObjects::Find(const Key& key) const
{
    const auto at = m_areas.find(key);
    return at == m_areas.end() ? nullptr : &at->second;
}

void SurfaceObjects::Release(RemovalCallback removal, const Key* onlyElement)
{
    std::vector<Key> keys;
    for (const auto& [key, groups] : m_areas)
        if (!onlyElement || (key.elementId == onlyElement->elementId && key.elementKey == onlyElement->elementKey))
            keys.push_back(key);
    for (const Key& key : keys) {
        // Taken out of the table first: the host may call back into the engine from the callback.
        const auto at = m_areas.find(key);
        // A callback for an earlier key may already have removed this one.
        if (at == m_areas.end())
            continue;
        std::vector<Group> groups = std::move(at->second);
        m_areas.erase(at);
        for (Group& group : groups) {
            // The callback gets the addresses of the slots, so a pointer it sets to null is not
            // released again below.
            if (removal)
                removal(reinterpret_cast<void**>(&group[0]), reinterpret_cast<void**>(&group[1]),
                        reinterpret_cast<void**>(&group[2]), reinterpret_cast<void**>(&group[3]));
            ReleaseGroup(group);
        }
    }
}

}  // namespace fliesen
