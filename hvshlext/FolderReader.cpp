// The reader of folder-description files (.dir): a BMP file image whose file header gives its
// size, then the folder's description text to the end of the file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "detail/ByteCursor.h"
#include "detail/ReaderSupport.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"

namespace {

constexpr size_t kBmpFileHeaderBytes = 14;

}  // namespace

int HvShlExtReadDir(const char* path, HvFolderInfo* info)
{
    if (!path || !info || info->size != sizeof(HvFolderInfo))
        return 0;
    info->text[0] = '\0';
    info->picture = nullptr;
    // The folder holding the file: its path up to the last separator, which is kept. One that
    // does not fit the field is refused rather than cut.
    const std::string_view whole(path);
    const size_t separator = whole.find_last_of("\\/");
    const size_t folderBytes = separator == std::string_view::npos ? 0 : separator + 1;
    if (folderBytes >= sizeof info->folder)
        return 0;
    std::memcpy(info->folder, path, folderBytes);
    info->folder[folderBytes] = '\0';
    if (!hvshlext::HasExtension(path, ".dir"))
        return 0;

    const win::UniqueFile file(hvshlext::OpenRegularFile(path));
    if (!file)
        return 0;
    unsigned char header[kBmpFileHeaderBytes];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header || header[0] != 'B' || header[1] != 'M')
        return 0;
    uint32_t pictureBytes = 0;
    hvshlext::ByteView(header, sizeof header).Read32(2, pictureBytes);
    const uint64_t fileLength = hvshlext::FileLength(file.get()).value_or(0);

    // A picture size beyond the file is not allocated: it cannot be read whole anyway.
    if ((info->flags & kHvFolderPicture) && pictureBytes >= kBmpFileHeaderBytes && pictureBytes <= fileLength) {
        std::unique_ptr<unsigned char[]> picture(new (std::nothrow) unsigned char[pictureBytes]);
        if (picture && std::fseek(file.get(), 0, SEEK_SET) == 0 &&
            std::fread(picture.get(), 1, pictureBytes, file.get()) == pictureBytes)
            info->picture = HvShlExtDibToBitmap(picture.get(), pictureBytes);
    }
    if ((info->flags & kHvFolderText) && fileLength > pictureBytes) {
        char text[kHvTextCharacters];
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(fileLength - pictureBytes, kHvTextCharacters));
        size_t read = 0;
        if (std::fseek(file.get(), static_cast<long>(pictureBytes), SEEK_SET) == 0)
            read = std::fread(text, 1, wanted, file.get());
        // A '#' ends the description, but not in the first place.
        std::string_view description(text, read);
        const size_t mark = description.find('#', 1);
        if (mark != std::string_view::npos)
            description = description.substr(0, mark);
        hvshlext::CopyWindowsText(description, info->text, sizeof info->text);
    }
    return 1;
}

void HvShlExtFreeFolderInfo(HvFolderInfo* info)
{
    if (!info || info->size != sizeof(HvFolderInfo))
        return;
    if (info->picture)
        DeleteObject(info->picture);
    info->picture = nullptr;
}
