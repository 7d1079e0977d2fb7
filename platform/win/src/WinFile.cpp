/*
 * Carries out the Windows calls for files, paths, mappings and folder searches with POSIX ones.
 * Paths mostly enter through MapPath, which turns them into POSIX form or sets the last error.
 * Open files, mappings and searches are objects in the handle table; a call looks its object up by
 * type and holds a shared pointer to it while it works. Failures go through FailWith or
 * FailWithErrno, so that the caller finds the reason in GetLastError. Mapped views have no handle
 * and are kept by address in a map under a mutex.
 */
#include "win/WinFile.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win/HandleTable.h"
#include "win/WinError.h"
#include "win/WinPath.h"

namespace {

// FILETIME counts from 1601 and POSIX time from 1970: 134774 days of 86400 seconds lie between.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Owns its descriptor. The destructor runs when the last shared pointer goes, so a call still at
// work in another thread keeps the descriptor open past the closing of the handle.
struct FileObject : win::KernelObject {
    int fd = -1;
    std::string deleteOnClose;  // POSIX path removed when the last handle closes
    ~FileObject() override
    {
        if (fd >= 0)
            close(fd);
        if (!deleteOnClose.empty())
            unlink(deleteOnClose.c_str());
    }
};

// A read-only mapping of a whole file: its own descriptor, so that closing the file leaves it.
struct MappingObject : win::KernelObject {
    int fd = -1;
    // The file's length when the mapping was made; views take this length even if the file changes
    // later.
    size_t size = 0;
    ~MappingObject() override
    {
        if (fd >= 0)
            close(fd);
    }
};

// The length of every view mapped, by its address, for UnmapViewOfFile.
std::mutex g_viewsMutex;
std::map<const void*, size_t> g_views;

struct FoundEntry {
    std::string name;
    struct stat info;
};

// The matches of a search, gathered in full by FindFirstFileA; next is the index of the entry
// FindNextFileA hands out.
struct FindObject : win::KernelObject {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// Returns false so that a BOOL function can return the call itself; functions of other types put
// their own failure value after a comma.
bool FailWith(DWORD error)
{
    SetLastError(error);
    return false;
}

// Must directly follow the failed call, as another call in between may change errno.
bool FailWithErrno() { return FailWith(win::ErrorFromErrno(errno)); }

// Maps a caller's path, setting the last error when it cannot be.
bool MapPath(LPCSTR windowsPath, std::string& posixPath)
{
    if (!windowsPath || !*windowsPath)
        return FailWith(windowsPath ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    std::string_view path(windowsPath);
    if (!win::ToPosixPath(path, posixPath)) {
        // The refused path's first character picks the error: "\\server\x" reports a bad network
        // path, "Q:\x" an invalid drive.
        const bool network = path.size() >= 2 && (path[0] == '\\' || path[0] == '/');
        return FailWith(network ? ERROR_BAD_NETPATH : ERROR_INVALID_DRIVE);
    }
    return true;
}

// Copies text to a caller's buffer with the Windows convention: the length without the zero when
// it fits, else the size needed with the zero.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD bufferLength)
{
    // For the 4 characters of "C:\t", a buffer of 5 is filled and 4 comes back; a buffer of 4
    // stays untouched and 5 comes back.
    if (!buffer || text.size() + 1 > bufferLength)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Counts in steps of 100 nanoseconds, hence 10000000 to the second and tv_nsec / 100. POSIX time 0
// becomes 116444736000000000, split into a low and a high half.
FILETIME ToFileTime(const timespec& time)
{
    const uint64_t ticks = static_cast<uint64_t>(time.tv_sec + kSecondsFrom1601To1970) * 10000000u +
                           static_cast<uint64_t>(time.tv_nsec) / 100u;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(const std::string& name, const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts, not whether this process may write the file.
    if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // A leading dot hides an entry, as in ".profile"; the folder entries "." and ".." are left
    // out.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // ERANGE means that the buffer is too small, so it doubles and tries again; any other failure
    // gives the root.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool MatchesPattern(const char* pattern, const char* name)
{
    // Iterative wildcard match with one backtrack point, without regard to ASCII case.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // Lets the last star swallow one more character and tries again from there. With "*ab"
            // and "aab", the "b" fails on the second "a", the name restarts at "ab", and the rest
            // matches. Earlier stars need no second look.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing and may stay.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

void FillFindData(const FoundEntry& entry, LPWIN32_FIND_DATAA data)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(entry.name, entry.info);
    // The time of the last status change stands in for the creation time, which struct stat does
    // not hold.
    data->ftCreationTime = ToFileTime(entry.info.st_ctim);
    data->ftLastAccessTime = ToFileTime(entry.info.st_atim);
    data->ftLastWriteTime = ToFileTime(entry.info.st_mtim);
    const uint64_t size = S_ISDIR(entry.info.st_mode) ? 0 : static_cast<uint64_t>(entry.info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    // The memset above has zeroed the last byte, which strncpy would not do for a name that fills
    // its limit.
    std::strncpy(data->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

// Looks up an open file and sets ERROR_INVALID_HANDLE when the handle is unknown or of another
// kind.
std::shared_ptr<FileObject> FileOf(HANDLE file)
{
    auto object = win::LookupHandleAs<FileObject>(file);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

}  // namespace

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    // A variable counts when it names a folder below the root, given as a POSIX path or as a
    // Windows path of a mapped drive; an empty, relative or unmapped value is passed over, so the
    // root is never the answer.
    std::string path;
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        std::string posix;
        // A value starting with '/' is taken as it stands: the comma expression stores it and
        // yields false, so it is not skipped. Other values must pass ToPosixPath.
        if (!value || !*value || (*value == '/' ? (posix = value, false) : !win::ToPosixPath(value, posix)))
            continue;
        // "/tmp//" becomes "/tmp", while "/" keeps its one character and fails the next test.
        while (posix.size() > 1 && posix.back() == '/')
            posix.pop_back();
        if (posix.size() > 1 && posix.front() == '/') {
            path = win::ToWindowsPath(posix);
            break;
        }
    }
    if (path.empty())
        path = win::ToWindowsPath("/tmp");
    // The result ends in a backslash, so a caller can append a file name directly.
    if (path.back() != '\\')
        path += '\\';
    return CopyOut(path, buffer, bufferLength);
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    if (!pathName || !tempFileName)
        return FailWith(ERROR_INVALID_PARAMETER), 0;
    std::string stem(pathName);
    if (!stem.empty() && !IsSeparator(stem.back()))
        stem += '\\';
    // At most three characters of the prefix are used: "setup" with number 0x1A2B gives
    // "set1A2B.TMP".
    if (prefix)
        stem.append(prefix, strnlen(prefix, 3));

    auto nameFor = [&](UINT number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X.TMP", number);
        return stem + digits;
    };
    auto store = [&](const std::string& name) {
        // The caller passes no buffer size, so MAX_PATH with the zero is the limit.
        if (name.size() + 1 > MAX_PATH)
            return FailWith(ERROR_FILENAME_EXCED_RANGE);
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };

    // With a number given, the name is only built; no file is created or looked for. The low 16
    // bits count, so 0x12345 gives "2345.TMP" and returns 0x2345.
    if (unique != 0) {
        unique &= 0xFFFF;
        return store(nameFor(unique)) ? unique : 0;
    }

    // One counter for the process, so that threads asking at once start on different numbers;
    // the exclusive create settles any remaining race, with other processes too.
    static std::atomic<UINT> counter{static_cast<UINT>(getpid() ^ std::time(nullptr))};
    for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
        const UINT number = counter.fetch_add(1) & 0xFFFF;
        // Zero is the return value for failure, so it cannot serve as a number.
        if (number == 0)
            continue;
        const std::string name = nameFor(number);
        std::string posix;
        if (!MapPath(name.c_str(), posix))
            return 0;
        // The empty file stays behind and holds the name for the caller.
        const int fd = open(posix.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            // A name too long to hand back must not leave its file behind.
            if (!store(name)) {
                unlink(posix.c_str());
                return 0;
            }
            return number;
        }
        // Only a taken name is worth another number; a missing folder, say, would fail each time.
        if (errno != EEXIST)
            return FailWithErrno(), 0;
    }
    return FailWith(ERROR_FILE_EXISTS), 0;
}

// Works on the text alone, without looking whether the path exists. The name is split into a root
// and the names below it, "." and ".." are resolved, and the pieces are joined again. Relative
// names call the function once more with the current folder in front.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    if (!fileName || !*fileName)
        return FailWith(ERROR_INVALID_PARAMETER), 0;
    std::string_view name(fileName);
    const std::string current = win::ToWindowsPath(CurrentFolder());  // "X:\..." always

    // Split into a root ("C:\" or "\\server\share\") and the names below it.
    std::string root;
    std::string_view rest;
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        size_t end = 2;
        // Steps over the server and the share. In "\\srv\share\a" end goes 2, 6, 12, which leaves
        // "a" as the rest. Where no separator follows, end becomes size + 1 to mark that nothing
        // is left.
        for (int names = 0; names < 2 && end <= name.size(); ++names) {
            const size_t next = name.find_first_of("\\/", end);
            end = next == std::string_view::npos ? name.size() + 1 : next + 1;
        }
        root = "\\\\" + std::string(name.substr(2, std::min(end, name.size()) - 2));
        for (char& c : root)
            if (c == '/')
                c = '\\';
        if (root.back() != '\\')
            root += '\\';
        rest = end <= name.size() ? name.substr(end) : std::string_view();
    } else if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        root = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))), ':', '\\'};
        rest = name.substr(2);
        // With the current folder on C:, "C:x" is taken relative to it, while "D:x" falls through
        // and becomes "D:\x".
        if (rest.empty() || !IsSeparator(rest[0])) {
            // Relative to that drive's current folder: ours when it is the current drive.
            if (std::toupper(static_cast<unsigned char>(current[0])) == root[0])
                return GetFullPathNameA((current + "\\" + std::string(rest)).c_str(), bufferLength, buffer, filePart);
        }
    } else if (IsSeparator(name[0])) {
        // "\x" has no drive of its own and takes the current folder's.
        root = current.substr(0, 2) + "\\";
        rest = name;
    } else {
        return GetFullPathNameA((current + "\\" + std::string(name)).c_str(), bufferLength, buffer, filePart);
    }

    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        // A ".." at the root is dropped, so "C:\a\..\..\b" gives "C:\b".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            full += '\\';
        full += parts[i];
    }
    // A trailing separator is kept, as in "C:\a\". With no names left the root already ends in
    // one.
    const bool endsWithSeparator = !rest.empty() && IsSeparator(rest.back()) && !parts.empty();
    if (endsWithSeparator)
        full += '\\';

    const DWORD result = CopyOut(full, buffer, bufferLength);
    // Points at the last name inside the buffer: "C:\dir\f.txt" has 12 characters and its last
    // name 5, so the offset is 7. A path ending in a separator gives null, and a buffer that is
    // too small leaves filePart alone.
    if (filePart && result < bufferLength)
        *filePart = (endsWithSeparator || parts.empty()) ? nullptr : buffer + full.size() - parts.back().size();
    return result;
}

namespace {

// A static inside a function is built on first use, so the override can be set even while other
// static objects are being built.
std::optional<std::string>& ProgramPathOverride()
{
    static std::optional<std::string> path;
    return path;
}

}  // namespace

void win::SetProgramPathOverride(std::optional<std::string> posixPath) { ProgramPathOverride() = std::move(posixPath); }

// Takes the path from the loader for a module handle, from the override for null, and from
// /proc/self/exe when neither gives one.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::string posix;
    if (module) {
        link_map* map = nullptr;
        if (dlinfo(reinterpret_cast<void*>(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
            return FailWith(ERROR_INVALID_HANDLE), 0;
        posix = map->l_name;  // empty for the program itself (GetModuleHandleA(NULL))
    }
    // The override answers for a null module only; a handle to the program itself, with its empty
    // loader name, goes on to /proc/self/exe.
    if (posix.empty() && !module && ProgramPathOverride())
        posix = *ProgramPathOverride();
    if (posix.empty()) {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length < 0)
            return FailWithErrno(), 0;
        posix.assign(path, static_cast<size_t>(length));
    }
    const std::string path = win::ToWindowsPath(posix);
    if (!fileName || size == 0)
        return FailWith(ERROR_INSUFFICIENT_BUFFER), 0;
    // Unlike CopyOut, this fills a short buffer: 10 characters into a size of 5 give 4 and a zero,
    // and 5 comes back. A result equal to the size thus means a cut path.
    if (path.size() + 1 > size) {
        std::memcpy(fileName, path.c_str(), size - 1);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// Hands back the path unchanged once GetFileAttributesA has found it; that call sets the last
// error when it fails.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength)
{
    if (!longPath) {
        FailWith(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (GetFileAttributesA(longPath) == INVALID_FILE_ATTRIBUTES)
        return 0;
    const size_t length = std::strlen(longPath);
    if (!shortPath || length >= bufferLength)
        return static_cast<DWORD>(length + 1);
    // memmove, because a caller may pass the same buffer for both paths.
    std::memmove(shortPath, longPath, length + 1);
    return static_cast<DWORD>(length);
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    auto object = win::LookupHandleAs<FileObject>(file);
    if (!object)
        return FailWith(ERROR_INVALID_HANDLE), nullptr;
    // Supported is one form: the whole file, read-only and without a name.
    if (protect != PAGE_READONLY || maximumSizeHigh || maximumSizeLow || name)
        return FailWith(ERROR_INVALID_PARAMETER), nullptr;
    struct stat info;
    if (fstat(object->fd, &info) != 0)
        return FailWithErrno(), nullptr;
    // mmap refuses a length of zero, so an empty file is turned away here.
    if (info.st_size <= 0)
        return FailWith(ERROR_FILE_INVALID), nullptr;
    auto mapping = std::make_shared<MappingObject>();
    mapping->fd = fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (mapping->fd < 0)
        return FailWithErrno(), nullptr;
    mapping->size = static_cast<size_t>(info.st_size);
    return win::RegisterHandle(std::move(mapping));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto object = win::LookupHandleAs<MappingObject>(mapping);
    if (!object)
        return FailWith(ERROR_INVALID_HANDLE), nullptr;
    // A byte count of 0 means the whole file; otherwise it must be exactly the mapping's size.
    if (desiredAccess != FILE_MAP_READ || offsetHigh || offsetLow || (bytes && bytes != object->size))
        return FailWith(ERROR_INVALID_PARAMETER), nullptr;
    void* view = mmap(nullptr, object->size, PROT_READ, MAP_PRIVATE, object->fd, 0);
    if (view == MAP_FAILED)
        return FailWithErrno(), nullptr;
    std::lock_guard<std::mutex> guard(g_viewsMutex);
    // munmap needs the length, and UnmapViewOfFile gets only the address. The view itself no
    // longer needs the mapping's descriptor.
    g_views[view] = object->size;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    size_t length = 0;
    {
        std::lock_guard<std::mutex> guard(g_viewsMutex);
        const auto found = g_views.find(view);
        if (found == g_views.end())
            return FailWith(ERROR_INVALID_PARAMETER);
        length = found->second;
        // The entry must go before munmap: once the address is free, another thread's
        // MapViewOfFile may get it, and a later erase would remove that thread's entry.
        g_views.erase(found);
    }
    munmap(const_cast<void*>(view), length);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    std::string posix;
    if (!MapPath(fileName, posix))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (stat(posix.c_str(), &info) != 0)
        return FailWithErrno(), INVALID_FILE_ATTRIBUTES;
    // Without the trailing slashes the last name can be cut out: "/home/.x/" must yield ".x" for
    // the hidden attribute, not an empty name.
    while (posix.size() > 1 && posix.back() == '/')
        posix.pop_back();
    const size_t slash = posix.find_last_of('/');
    return AttributesOf(slash == std::string::npos ? posix : posix.substr(slash + 1), info);
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES)
{
    std::string posix;
    if (!MapPath(pathName, posix))
        return FALSE;
    // Creates one level; a missing parent is an error.
    return mkdir(posix.c_str(), 0777) == 0 ? TRUE : FailWithErrno();
}

BOOL RemoveDirectoryA(LPCSTR pathName)
{
    std::string posix;
    if (!MapPath(pathName, posix))
        return FALSE;
    return rmdir(posix.c_str()) == 0 ? TRUE : FailWithErrno();
}

BOOL DeleteFileA(LPCSTR fileName)
{
    std::string posix;
    if (!MapPath(fileName, posix))
        return FALSE;
    struct stat info;
    // lstat sees a link to a folder as a link, so the link is removed; a real folder is refused
    // with one fixed error.
    if (lstat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    return unlink(posix.c_str()) == 0 ? TRUE : FailWithErrno();
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    std::string from, to;
    if (!MapPath(existingFileName, from) || !MapPath(newFileName, to))
        return FALSE;
    struct stat info;
    // rename would replace an existing target, so it is refused first. lstat also finds a link
    // whose target is missing.
    if (lstat(to.c_str(), &info) == 0)
        return FailWith(ERROR_ALREADY_EXISTS);
    return rename(from.c_str(), to.c_str()) == 0 ? TRUE : FailWithErrno();
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    std::string posix;
    if (!MapPath(fileName, posix))
        return INVALID_HANDLE_VALUE;

    int flags = O_CLOEXEC;
    const bool read = desiredAccess & GENERIC_READ;
    const bool write = desiredAccess & GENERIC_WRITE;
    // With neither right asked for, the file is opened for reading.
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    // Without O_CREAT, a missing file makes this disposition fail, as it does OPEN_EXISTING.
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: return FailWith(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    }

    struct stat info;
    // Asked before open, which may itself create the file.
    const bool existed = stat(posix.c_str(), &info) == 0;
    // POSIX would open a folder for reading, so it has to be refused here.
    if (existed && S_ISDIR(info.st_mode))
        return FailWith(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    const int fd = open(posix.c_str(), flags, 0666);
    if (fd < 0) {
        // EEXIST gets its own code here, where ErrorFromErrno would give ERROR_ALREADY_EXISTS.
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : win::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto object = std::make_shared<FileObject>();
    object->fd = fd;
    if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE)
        object->deleteOnClose = posix;
    // Windows reports an existing file that these dispositions opened anyway.
    const bool reportExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return win::RegisterHandle(std::move(object));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID)
{
    if (bytesRead)
        *bytesRead = 0;
    auto object = FileOf(file);
    if (!object)
        return FALSE;
    DWORD total = 0;
    // read may deliver less than asked, so it repeats until the buffer is full or the file ends.
    // At the end of the file the call succeeds with 0 bytes read.
    while (total < bytesToRead) {
        const ssize_t count = read(object->fd, static_cast<char*>(buffer) + total, bytesToRead - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return FailWithErrno();
        if (count == 0)
            break;
        total += static_cast<DWORD>(count);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID)
{
    if (bytesWritten)
        *bytesWritten = 0;
    auto object = FileOf(file);
    if (!object)
        return FALSE;
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t count = write(object->fd, static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (count < 0 && errno == EINTR)
            continue;
        // Reports how much got out before the failure. A count of 0 sets no errno, so it has a
        // code of its own.
        if (count <= 0) {
            if (bytesWritten)
                *bytesWritten = total;
            return FailWith(count == 0 ? ERROR_WRITE_FAULT : win::ErrorFromErrno(errno));
        }
        total += static_cast<DWORD>(count);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    auto object = FileOf(file);
    struct stat info;
    if (!object || fstat(object->fd, &info) != 0)
        return INVALID_FILE_SIZE;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error tells the caller
    // that it is a size. 5 GiB gives a high half of 1 and a low half of 1073741824.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod)
{
    auto object = FileOf(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    int64_t offset = distance;
    // The low half goes through uint32_t so that its sign does not spill into the high half: high
    // -1 with low -10 gives -10. Without distanceHigh the distance is a signed 32-bit number.
    if (distanceHigh)
        offset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                      static_cast<uint32_t>(distance));
    // Any other move method counts from the end of the file.
    const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t position = lseek(object->fd, offset, whence);
    if (position < 0)
        return FailWithErrno(), INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto object = FileOf(file);
    if (!object)
        return FALSE;
    return fsync(object->fd) == 0 ? TRUE : FailWithErrno();
}

BOOL SetEndOfFile(HANDLE file)
{
    auto object = FileOf(file);
    if (!object)
        return FALSE;
    // The current position becomes the file's end: it cuts the file there or extends it with zero
    // bytes, and the position stays.
    const off_t position = lseek(object->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd, position) != 0)
        return FailWithErrno();
    return TRUE;
}

// Reads the whole folder at once and keeps the matches, so that later changes in the folder do not
// disturb FindNextFileA.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (!fileName || !findData)
        return FailWith(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    const std::string_view full(fileName);
    // "C:\dir\*.txt" splits into the folder "C:\dir\" and the pattern "*.txt".
    const size_t split = full.find_last_of("\\/");
    std::string folder = split == std::string_view::npos ? "." : std::string(full.substr(0, split + 1));
    if (split == 1 && full[1] == ':')  // "C:name": that drive's root
        folder = std::string(full.substr(0, 2)) + "\\";
    std::string pattern(split == std::string_view::npos ? full : full.substr(split + 1));
    // On Windows "*.*" also finds names without a dot, which the matcher would not.
    if (pattern == "*.*")
        pattern = "*";
    if (pattern.empty())
        return FailWith(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;

    std::string posixFolder;
    if (!MapPath(folder.c_str(), posixFolder))
        return INVALID_HANDLE_VALUE;
    DIR* dir = opendir(posixFolder.c_str());
    // A missing folder is reported as a missing path, to differ from a pattern that matches
    // nothing.
    if (!dir)
        return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : win::ErrorFromErrno(errno)), INVALID_HANDLE_VALUE;
    auto object = std::make_shared<FindObject>();
    if (!posixFolder.empty() && posixFolder.back() != '/')
        posixFolder += '/';
    while (dirent* entry = readdir(dir)) {
        if (!MatchesPattern(pattern.c_str(), entry->d_name))
            continue;
        FoundEntry found{entry->d_name, {}};
        // stat describes a link's target; lstat steps in when the target is missing. If both fail,
        // the entry is left out.
        if (stat((posixFolder + found.name).c_str(), &found.info) != 0 &&
            lstat((posixFolder + found.name).c_str(), &found.info) != 0)
            continue;
        object->entries.push_back(std::move(found));
    }
    closedir(dir);
    if (object->entries.empty())
        return FailWith(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    // readdir promises no order. Bytes are compared, so "B" comes before "a".
    std::sort(object->entries.begin(), object->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    FillFindData(object->entries[0], findData);
    // Entry 0 goes out with the handle, so FindNextFileA starts at 1.
    object->next = 1;
    return win::RegisterHandle(std::move(object));
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData)
{
    auto object = win::LookupHandleAs<FindObject>(find);
    if (!object || !findData)
        return FailWith(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    if (object->next >= object->entries.size())
        return FailWith(ERROR_NO_MORE_FILES);
    FillFindData(object->entries[object->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    // The lookup by type keeps a file's handle from being released through this call.
    if (!win::LookupHandleAs<FindObject>(find))
        return FailWith(ERROR_INVALID_HANDLE);
    win::ReleaseHandle(find);
    return TRUE;
}

namespace win {

// The descriptor still belongs to the handle's object: the caller must not close it, and it ends
// with the handle.
int FileDescriptor(HANDLE file)
{
    auto object = LookupHandleAs<FileObject>(file);
    return object ? object->fd : -1;
}

// Only the start address of a view is known; an address inside one gives 0.
size_t MappedViewSize(LPCVOID view)
{
    std::lock_guard<std::mutex> guard(g_viewsMutex);
    const auto found = g_views.find(view);
    return found == g_views.end() ? 0 : found->second;
}

// The caller owns the stream and closes it with fclose; it has no entry in the handle table.
FILE* OpenStdioFile(const char* windowsPath, const char* mode)
{
    std::string posix;
    if (!mode || !MapPath(windowsPath, posix))
        return nullptr;
    FILE* file = std::fopen(posix.c_str(), mode);
    if (!file)
        FailWithErrno();
    return file;
}

}  // namespace win
