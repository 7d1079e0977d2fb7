/*
 * Keeps a fixed table of compressor components and a set of the instances opened on them.
 * FindNextComponent walks the table by description, OpenComponent allocates an instance and
 * registers it, and CloseComponent frees an instance after taking it out of the set. That set
 * alone decides which instances count as open, and IsOpenInstance is how other code asks it.
 */
#include "quicktime/Components.h"

#include <new>
#include <set>

#include "Codecs.h"
#include "ComponentRecords.h"

namespace quicktime_layer {
namespace {

// A static inside the function is built on first use, so the set exists even for a call made while
// other files' statics are still being set up.
std::set<ComponentInstance>& OpenInstances()
{
    static std::set<ComponentInstance> instances;
    return instances;
}

}  // namespace

const ComponentRecord* const* InstalledComponents(int& count)
{
    // One compressor component per installed codec, in the codec list's order.
    static const ComponentRecord records[] = {
        {{compressorComponentType, kJpegCodec.type, 0, 0, 0}, &kJpegCodec},
        {{compressorComponentType, kRawCodec.type, 0, 0, 0}, &kRawCodec},
        {{compressorComponentType, kSmcCodec.type, 0, 0, 0}, &kSmcCodec},
    };
    // Callers compare components by these addresses, so the records must stay static. A new record
    // needs its pointer here and a higher count below.
    static const ComponentRecord* const pointers[] = {&records[0], &records[1], &records[2]};
    count = 3;
    return pointers;
}

// Looks the pointer up by value and never reads through it, so an unknown or closed instance just
// gives false.
bool IsOpenInstance(ComponentInstance instance) { return instance && OpenInstances().count(instance) != 0; }

}  // namespace quicktime_layer

using namespace quicktime_layer;

// A zero type, subtype or manufacturer in the description matches anything; the flags are not
// compared. Passing each result back as previous continues the search: with just the compressor
// type set it yields the JPEG, raw and SMC components, then null.
Component FindNextComponent(Component previous, const ComponentDescription* looking)
{
    if (!looking)
        return nullptr;
    int count = 0;
    const ComponentRecord* const* components = InstalledComponents(count);
    int start = 0;
    if (previous) {
        while (start < count && components[start] != previous)
            ++start;
        ++start;  // past the previous one; past all when it is not installed
    }
    auto matches = [](OSType wanted, OSType have) { return wanted == 0 || wanted == have; };
    for (int i = start; i < count; ++i) {
        const ComponentDescription& d = components[i]->description;
        if (matches(looking->componentType, d.componentType) &&
            matches(looking->componentSubType, d.componentSubType) &&
            matches(looking->componentManufacturer, d.componentManufacturer))
            return const_cast<Component>(components[i]);
    }
    return nullptr;
}

ComponentInstance OpenComponent(Component component)
{
    if (!component)
        return nullptr;
    auto* instance = new (std::nothrow) ComponentInstanceRecord{component};
    if (instance)
        OpenInstances().insert(instance);
    return instance;
}

OSErr CloseComponent(ComponentInstance instance)
{
    // A second close of the same instance ends here, since the first one took it out of the set.
    if (!IsOpenInstance(instance))
        return static_cast<OSErr>(badComponentInstance);
    OpenInstances().erase(instance);
    delete instance;
    return noErr;
}
