// File FSSpec records of the toolbox.
#pragma once

#include "quicktime/QTTypes.h"

// A length byte, then that many characters.
using Str255 = unsigned char[256];
using Str31 = unsigned char[32];

// A file named by a volume, a folder and a name; volume 0 and folder 0 make the name a full path.
// Here the name is always the full path (UTF-8), as the program writes it (Windows syntax); it
// reaches the file system through the layer's path boundary.
struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str255 name;
};

// Fills the FSSpec record with the path. noErr when the file exists, fnfErr when it does not yet
// (the FSSpec record is still made), dirNFErr when its folder does not exist; bdNamErr, with the
// FSSpec record unchanged, for a path longer than 255 bytes, which is never cut, or one the file
// system cannot name.
OSErr NativePathNameToFSSpec(const char* path, FSSpec* fileSpec, int32_t flags);
