// The component manager: finding a component by what it does, and opening instances of it.
#pragma once

#include "quicktime/QTTypes.h"

struct ComponentRecord;
using Component = ComponentRecord*;
struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;

constexpr ComponentResult badComponentInstance = static_cast<ComponentResult>(0x80008001);

// What a component does: a type ('imco' for an image compressor), a subtype (the compressor's
// codec type) and a maker; a zero field matches any.
struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

constexpr OSType compressorComponentType = FourCharCode("imco");

// The next component after `previous` (null: the first) that matches; null when there is none.
// The installed components are the image compressors of ImageCompression.h.
Component FindNextComponent(Component previous, const ComponentDescription* looking);
// A new instance of the component; null for a null component or when memory runs out.
ComponentInstance OpenComponent(Component component);
// Closes any instance, a compressor's or an importer's; badComponentInstance for one that is not open.
OSErr CloseComponent(ComponentInstance instance);
