// Graphics importers: the toolbox's readers of still-image files.
//
// The layer imports no file format itself (the program's own codecs read images), so no file ever
// gets an importer and the calls on an importer answer that it does not exist.
#pragma once

#include "quicktime/Components.h"
#include "quicktime/Files.h"
#include "quicktime/GWorld.h"
#include "quicktime/ImageCompression.h"

using GraphicsImportComponent = ComponentInstance;

// noErr and an importer in *importer when one reads the file; cantFindHandler otherwise (paramErr
// for a missing argument), with *importer null.
OSErr GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* importer);
// The size and depth of the importer's image, in a handle the caller disposes of.
ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent importer, ImageDescriptionHandle* description);
// Where Draw puts the image: a world, and a device (none for an offscreen world).
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent importer, CGrafPtr port, GDHandle device);
ComponentResult GraphicsImportDraw(GraphicsImportComponent importer);
