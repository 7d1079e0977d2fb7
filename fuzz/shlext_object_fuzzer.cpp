// The shell extension's .hvo and .lmo reader with every item asked for, and the BMP conversion on
// the bytes themselves.
#include <cstring>

#include "FuzzInput.h"
#include "ShellExtensionChecks.h"
#include "hvshlext/HvShlExtReaders.h"

// Reads the same bytes under both file names, each time into a freshly zeroed structure that is
// checked and then freed, and afterwards converts them directly from memory to a bitmap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"input.hvo", "input.lmo"}) {
        const fuzz::InputFile file = fuzz::WriteInput(data, size, name);
        HvObjectInfo info;
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.flags = kHvObjectCounts | kHvObjectThumbnail | kHvObjectName | kHvObjectExtents;
        const int read = HvShlExtReadObjectInfo(file.windows.c_str(), &info);
        // The condition works one way: a longer file may still be refused, but a non-zero answer
        // needs at least 256 bytes.
        fuzz::Require(read == 0 || size >= 256, "a header shorter than 256 bytes was read");
        fuzz::RequireTextInField(info.name, sizeof info.name, "the name runs out of its field");
        fuzz::RequirePictureWithin(info.thumbnail, size, false);
        HvShlExtFreeObjectInfo(&info);
        // Freeing has to clear the handle as well, so that the structure keeps no reference to a
        // deleted picture.
        fuzz::Require(info.thumbnail == nullptr, "the thumbnail survived its release");
    }
    HBITMAP picture = HvShlExtDibToBitmap(data, size);
    fuzz::RequirePictureWithin(picture, size, false);
    DeleteObject(picture);
    return 0;
}
