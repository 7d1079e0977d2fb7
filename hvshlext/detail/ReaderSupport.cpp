/*
 * Opens and maps the files the readers take, and turns their texts and names into what a record or
 * a caller needs. MappedFile::Open passes the path through OpenRegularFile first, then opens the
 * name again for the mapping; the view it gives is valid only while the MappedFile lives. Failure
 * is told by a null, a false or an empty optional, and HvShlExtWhyNoFile looks at the path afresh
 * to put a reason into words.
 */
#include "detail/ReaderSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "hvshlext/HvShlExtInfo.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/HandleTable.h"
#include "win/WinPath.h"
#include "win/WinText.h"

namespace hvshlext {

win::UniqueFile OpenRegularFile(const char* path)
{
    std::string posix;
    if (!path || !win::ToPosixPath(path, posix))
        return nullptr;
    const int descriptor = open(posix.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    const int flags = fcntl(descriptor, F_GETFL);
    // Reads of a regular file wait for the disk again, as the readers expect.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return nullptr;
    }
    // On success the stream owns the descriptor and closes it with itself; when fdopen fails the
    // descriptor is still open and has to be closed here.
    win::UniqueFile file(fdopen(descriptor, "rb"));
    if (!file)
        close(descriptor);
    return file;
}

MappedFile::~MappedFile()
{
    // Open can stop after any of its steps, so each member is tested by itself. The view goes
    // before the mapping and the file it came from.
    if (m_address)
        UnmapViewOfFile(m_address);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file)
        CloseHandle(m_file);
}

bool MappedFile::Open(const char* path)
{
    // Checked on a file of its own first: opening a pipe for the mapping would wait for a writer.
    // Only a name replaced by a pipe between the two opens could still hold the reader.
    if (!OpenRegularFile(path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_file = file;
    m_mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!m_mapping)
        return false;
    m_address = MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0);
    if (!m_address)
        return false;
    m_view = ByteView(static_cast<const unsigned char*>(m_address), win::MappedViewSize(m_address));
    return true;
}

void CopyWindowsText(std::string_view text, char* field, size_t fieldBytes)
{
    const size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    // One byte is one character here, so the cut to kHvTextCharacters comes before the conversion.
    // In UTF-8 an accented letter takes two bytes, so the result can still outgrow the field and
    // is cut again, leaving a byte for the NUL; fieldBytes must be at least 1.
    text = text.substr(0, kHvTextCharacters);
    const std::string utf8 = win::Windows1252ToUtf8(text);
    const size_t length = win::Utf8CutLength(utf8, fieldBytes - 1);
    std::memcpy(field, utf8.data(), length);
    field[length] = '\0';
}

bool HasExtension(const char* path, std::string_view extension)
{
    const std::string_view name(path);
    const size_t separator = name.find_last_of("\\/");
    const size_t dot = name.find_last_of('.');
    // In C:\a.b\file the last dot, at 4, stands before the last separator, at 6, and belongs to a
    // folder.
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return false;
    const std::string_view own = name.substr(dot);
    if (own.size() != extension.size())
        return false;
    for (size_t i = 0; i < own.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(own[i])) != std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

std::optional<uint64_t> FileLength(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(end);
}

}  // namespace hvshlext

std::string HvShlExtWhyNoFile(const char* path)
{
    std::string posix;
    struct stat info;
    // ENOTDIR, a file standing where the path needs a folder, counts as a missing file too; a null
    // path is settled before errno is read.
    if (!path || !win::ToPosixPath(path, posix) || stat(posix.c_str(), &info) != 0)
        return !path || posix.empty() || errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe, not a file";
    if (S_ISSOCK(info.st_mode))
        return "a socket, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device, not a file";
    return "not a file";
}
