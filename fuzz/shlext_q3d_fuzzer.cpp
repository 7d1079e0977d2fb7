// The shell extension's .q3d reader (outer header, stored or zlib payload, JPEG thumbnail,
// information block), and the JPEG conversion on the bytes themselves.
#include <cstring>

#include "FuzzInput.h"
#include "ShellExtensionChecks.h"
#include "hvshlext/HvShlExtReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.q3d");
    HvObjectInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.flags = kHvObjectCounts | kHvObjectThumbnail | kHvObjectName | kHvObjectExtents;
    const int read = HvShlExtReadObjectInfo(file.windows.c_str(), &info);
    fuzz::Require(read == 0 || (size >= 20 && std::memcmp(data, "q3d!", 4) == 0), "a file without the magic was read");
    fuzz::RequireTextInField(info.name, sizeof info.name, "the name runs out of its field");
    fuzz::RequirePictureWithin(info.thumbnail, size, true);
    HvShlExtFreeObjectInfo(&info);

    HBITMAP picture = HvShlExtJpegToBitmap(data, size);
    fuzz::RequirePictureWithin(picture, size, true);
    DeleteObject(picture);
    return 0;
}
