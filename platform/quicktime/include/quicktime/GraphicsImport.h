// Graphics importers: the toolbox's readers of still-image files.
//
// The layer imports no file format itself (the program's own codecs read images), so no file ever
// gets an importer and the calls on an importer answer that it does not exist.
#pragma once

#include "quicktime/GWorld.h"

using ComponentResult = int32_t;

constexpr OSErr cantFindHandler = -2003;  // no importer reads the file
constexpr ComponentResult badComponentInstance = static_cast<ComponentResult>(0x80008001);

// A length byte, then that many characters.
using Str255 = unsigned char[256];

// A file named by a volume, a folder and a name; volume 0 and folder 0 make the name a full path.
struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str255 name;
};

struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;
using GraphicsImportComponent = ComponentInstance;

struct ImageDescription {
    int32_t idSize;  // bytes of the record
    OSType cType;  // the compression format of the image data
    int16_t width;
    int16_t height;
    int16_t depth;  // bits per pixel
};
using ImageDescriptionPtr = ImageDescription*;
using ImageDescriptionHandle = ImageDescription**;

// noErr and an importer in *importer when one reads the file; cantFindHandler otherwise (paramErr
// for a missing argument), with *importer null.
OSErr GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* importer);
OSErr CloseComponent(ComponentInstance instance);
// The size and depth of the importer's image, in a handle the caller disposes of.
ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent importer, ImageDescriptionHandle* description);
// Where Draw puts the image: a world, and a device (none for an offscreen world).
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent importer, CGrafPtr port, GDHandle device);
ComponentResult GraphicsImportDraw(GraphicsImportComponent importer);
