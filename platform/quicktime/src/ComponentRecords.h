// What a component and an open instance of it are.
#pragma once

#include "quicktime/Components.h"

namespace quicktime_layer {
struct Codec;
}

struct ComponentRecord {
    ComponentDescription description;
    const quicktime_layer::Codec* codec;  // the compressor it stands for
};

struct ComponentInstanceRecord {
    Component component;
};

namespace quicktime_layer {

// The installed components, compressors only.
const ComponentRecord* const* InstalledComponents(int& count);
// True for an instance that OpenComponent made and CloseComponent has not closed.
bool IsOpenInstance(ComponentInstance instance);

}  // namespace quicktime_layer
