// The host's 3D objects of the tiled areas of the current plan image: four references per area
// (3D object, surface, outline polyline and style), one reference of each held by the engine
// until the area's plan is rebuilt, another building is loaded or the host project closes.
//
// They are kept beside the image, keyed by (element id, element key, area layer id), and never
// written into it: the image's run-time slot for them stays 0, so an image copied, saved or
// loaded cannot carry an address.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

struct IUnknown;

namespace fliesen {

class SurfaceObjects {
public:
    using Group = std::array<IUnknown*, 4>;
    // Who hears of the groups being let go: the host removes the objects from its building.
    using RemovalCallback = void (*)(void** object1, void** object2, void** object3, void** object4);

    struct Key {
        uint32_t elementId;
        uint32_t elementKey;  // all 32 bits, as the image stores it
        uint32_t layerId;
        bool operator<(const Key& other) const
        {
            return std::tie(elementId, elementKey, layerId) <
                   std::tie(other.elementId, other.elementKey, other.layerId);
        }
    };

    SurfaceObjects() = default;
    // Lets go of every held reference, telling nobody.
    ~SurfaceObjects();
    SurfaceObjects(const SurfaceObjects&) = delete;
    SurfaceObjects& operator=(const SurfaceObjects&) = delete;

    // Takes one reference to each object of the group (null ones stay null) and appends it to the
    // area's groups.
    void Add(const Key& key, const Group& group);
    // The area's groups, null when it has none.
    const std::vector<Group>* Find(const Key& key) const;

    // Lets go of the groups of one element (`onlyElement`) or of all, calling `removal` once per
    // group first when it is given, with the addresses of the four held references.
    void Release(RemovalCallback removal, const Key* onlyElement);
    // Forgets every group without letting go of anything (the references belong elsewhere).
    void Forget() { m_areas.clear(); }
    bool Empty() const { return m_areas.empty(); }

private:
    std::map<Key, std::vector<Group>> m_areas;
};

enum class SurfaceRelease {
    kCurrentElement = 1,  // the element being edited, telling the host
    kAll = 2,             // every element, telling the host
    kAllSilently = 4,     // every element, telling nobody
};
// Lets go of the engine's host objects; the host hears of each group through its surface-removal
// callback before the references go.
void ReleaseSurfaceObjects(SurfaceRelease mode);

}  // namespace fliesen
