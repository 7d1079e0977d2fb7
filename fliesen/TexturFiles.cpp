/*
 * Turns texture names into paths that can be opened, and reads the headers of bitmap files.
 * ResolveTexturPath looks for the name as given and then for its last part in the texture folder,
 * using ExistingFile for both. A name found in neither place comes back unchanged, so the failure
 * shows when the file is opened.
 */
#include "fliesen/TexturFiles.h"

#include <cstring>

#include "win/ByteOrder.h"
#include "win/HandleTable.h"
#include "win/WinFile.h"

namespace fliesen {

namespace {

// The file's path as it is spelled on disk: texture names in tile records come from Windows, where
// names ignore case. Empty when there is no such file (or only a folder of that name).
std::string ExistingFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? std::string() : path;
    // FindFirstFileA would take these characters as wildcards and could answer with some other
    // file.
    if (path.find_first_of("*?") != std::string::npos)
        return {};
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);  // its matching ignores case
    if (find == INVALID_HANDLE_VALUE)
        return {};
    FindClose(find);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {};
    const size_t slash = path.find_last_of('\\');
    // Only the last part takes the spelling on disk: "C:\tex\ROT.BMP" stored as "rot.bmp" gives
    // "C:\tex\rot.bmp".
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + found.cFileName;
}

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint16_t kBitmapMagic = 19778;  // "BM"

}  // namespace

std::string ResolveTexturPath(const std::string& fileName, const std::string& texturDir)
{
    if (texturDir.empty())
        return fileName;
    if (std::string existing = ExistingFile(fileName); !existing.empty())
        return existing;
    const size_t slash = fileName.find_last_of('\\');
    if (slash == std::string::npos)
        return fileName;
    std::string candidate = texturDir;
    // The setting may or may not end in a backslash; the name's part brings its own.
    if (!candidate.empty() && candidate.back() == '\\')
        candidate.pop_back();
    // The part taken from the name starts with its backslash: "C:\tex\" and "D:\alt\rot.bmp" give
    // "C:\tex\rot.bmp".
    candidate += fileName.substr(slash);
    const std::string existing = ExistingFile(candidate);
    return existing.empty() ? fileName : existing;
}

bool ReadBmpHeader(const std::string& path, BITMAPINFOHEADER& header)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint8_t bytes[kFileHeaderSize + kInfoHeaderSize];
    DWORD read = 0;
    // Each step runs only while ok holds, so a short or foreign file falls through to the one
    // CloseHandle below.
    bool ok = ReadFile(file, bytes, kFileHeaderSize, &read, nullptr) && read == kFileHeaderSize;
    const DWORD size = ok ? GetFileSize(file, nullptr) : 0;
    // Comparing the stored size with the real one refuses a file that was cut short.
    ok = ok && win::ReadLittleEndian16(bytes) == kBitmapMagic && win::ReadLittleEndian32(bytes + 2) == size;
    ok = ok && ReadFile(file, bytes + kFileHeaderSize, kInfoHeaderSize, &read, nullptr) && read == kInfoHeaderSize;
    CloseHandle(file);
    if (!ok)
        return false;
    const uint8_t* info = bytes + kFileHeaderSize;
    header.biSize = win::ReadLittleEndian32(info);
    // The fields are decoded at fixed offsets, independent of the machine's byte order. The cast
    // to LONG brings back the sign, which a top-down bitmap uses in its height.
    header.biWidth = static_cast<LONG>(win::ReadLittleEndian32(info + 4));
    header.biHeight = static_cast<LONG>(win::ReadLittleEndian32(info + 8));
    header.biPlanes = win::ReadLittleEndian16(info + 12);
    header.biBitCount = win::ReadLittleEndian16(info + 14);
    header.biCompression = win::ReadLittleEndian32(info + 16);
    header.biSizeImage = win::ReadLittleEndian32(info + 20);
    header.biXPelsPerMeter = static_cast<LONG>(win::ReadLittleEndian32(info + 24));
    header.biYPelsPerMeter = static_cast<LONG>(win::ReadLittleEndian32(info + 28));
    header.biClrUsed = win::ReadLittleEndian32(info + 32);
    header.biClrImportant = win::ReadLittleEndian32(info + 36);
    return true;
}

}  // namespace fliesen
