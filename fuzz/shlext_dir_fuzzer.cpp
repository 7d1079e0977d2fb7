// The shell extension's folder-description (.dir) reader with every item asked for.
#include <cstring>

#include "FuzzInput.h"
#include "ShellExtensionChecks.h"
#include "hvshlext/HvShlExtReaders.h"

// Has the input read as a .dir file with picture and text requested, checks the filled structure
// against the input's size, then frees it. The field checks also run when the read returns 0, so
// they rely on the structure being zeroed first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.dir");
    HvFolderInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.flags = kHvFolderPicture | kHvFolderText;
    const int read = HvShlExtReadDir(file.windows.c_str(), &info);
    // 14 bytes is the length of a BMP file header.
    fuzz::Require(read == 0 || (size >= 14 && data[0] == 'B' && data[1] == 'M'), "a file without BM was read");
    fuzz::RequireTextInField(info.text, sizeof info.text, "the text runs out of its field");
    fuzz::RequireTextInField(info.folder, sizeof info.folder, "the folder runs out of its field");
    fuzz::RequirePictureWithin(info.picture, size, false);
    HvShlExtFreeFolderInfo(&info);
    return 0;
}
