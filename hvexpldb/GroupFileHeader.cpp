/*
 * Loads the fixed-size head of a file into two byte arrays, from which the name and the picture
 * offset are decoded on request; both mean something only after a Read that succeeded.
 */
#include "hvexpldb/GroupFileHeader.h"

#include <cstring>
#include <fstream>

#include "win/ByteOrder.h"
#include "win/WinPath.h"

bool GroupFileHeader::Read(const std::string& windowsPath)
{
    std::string posix;
    if (windowsPath.empty() || !win::ToPosixPath(windowsPath, posix))
        return false;
    std::ifstream file(posix, std::ios::binary);
    return file.read(reinterpret_cast<char*>(header), kHeaderSize) &&
           file.read(reinterpret_cast<char*>(block), kBlockSize);
}

std::string GroupFileHeader::Name() const
{
    // Without a NUL the name takes all 536 bytes.
    const void* end = std::memchr(block, 0, kBlockSize);
    const size_t length = end ? static_cast<const uint8_t*>(end) - block : kBlockSize;
    return std::string(reinterpret_cast<const char*>(block), length);
}

uint32_t GroupFileHeader::PictureOffset() const { return win::ReadLittleEndian32(block + kPictureOffsetAt); }
