/*
 * Answers Windows questions about drives by joining two sources: the folder a letter maps to
 * through ToPosixPath, and an optional description stored by SetDriveVolume. A drive exists when
 * either source knows it. The descriptions live in one table behind a mutex and are handed out as
 * copies, so no lock is held while the file system is queried. Failures are reported through
 * SetLastError, as Windows callers expect.
 */
#include "win/WinVolume.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "win/WinError.h"
#include "win/WinPath.h"

namespace {

constexpr int kDriveCount = 26;

struct VolumeTable {
    std::mutex mutex;
    std::array<std::optional<win::DriveVolume>, kDriveCount> drives;  // empty: not described
};

// Built on first use, so it is ready even for a call made during static initialisation.
VolumeTable& Volumes()
{
    static VolumeTable table;
    return table;
}

std::atomic<UINT> g_errorMode{0};

// Accepts either case and gives 0 to 25; -1 marks a character that is no drive letter, and callers
// must test for it before indexing the table.
int DriveIndex(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return (upper >= 'A' && upper <= 'Z') ? upper - 'A' : -1;
}

// The drive of "X:", "X:\" or "X:/" (a root and nothing more); -1 for anything else.
int RootDriveIndex(std::string_view root)
{
    if (root.size() < 2 || root.size() > 3 || root[1] != ':')
        return -1;
    if (root.size() == 3 && root[2] != '\\' && root[2] != '/')
        return -1;
    return DriveIndex(root[0]);
}

int CurrentDriveIndex()
{
    std::vector<char> buffer(4096);
    // When the working directory cannot be read, or its path does not fit the buffer, drive Z is
    // assumed.
    if (!getcwd(buffer.data(), buffer.size()))
        return 'Z' - 'A';
    const std::string windows = win::ToWindowsPath(buffer.data());
    return DriveIndex(windows[0]);
}

std::string RootOf(int index) { return std::string{static_cast<char>('A' + index), ':', '\\'}; }

// The folder a drive letter is mapped to, if any.
std::optional<std::string> MappedFolder(int index)
{
    std::string posix;
    if (!win::ToPosixPath(RootOf(index), posix))
        return std::nullopt;
    return posix;
}

// Returns a copy made under the lock, so callers can go on using it while another thread replaces
// or clears the entry.
std::optional<win::DriveVolume> DescriptionOf(int index)
{
    VolumeTable& table = Volumes();
    std::lock_guard lock(table.mutex);
    return table.drives[index];
}

bool DriveExists(int index) { return MappedFolder(index) || DescriptionOf(index); }

// A drive that is mapped but not described gets the defaults of DriveVolume.
win::DriveVolume VolumeOf(int index) { return DescriptionOf(index).value_or(win::DriveVolume{}); }

bool WinVolumeFail(DWORD error)
{
    SetLastError(error);
    return false;
}

const char* FileSystemName(const std::string& folder, UINT driveType)
{
    // The described type decides here, so a drive presented as a CD-ROM reports CDFS whatever file
    // system backs its folder.
    if (driveType == DRIVE_CDROM)
        return "CDFS";
    struct statfs info;
    if (statfs(folder.c_str(), &info) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x794C7630: return "overlay";
    case 0x6969: return "nfs";
    default: return "unknown";
    }
}

bool WinVolumeCopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    // A null buffer means that the caller does not want this text, which counts as success.
    if (!buffer)
        return true;
    // The size includes the terminator: a label of four characters needs five bytes.
    if (text.size() + 1 > size)
        return WinVolumeFail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

UINT GetDriveTypeA(LPCSTR rootPathName)
{
    // A null root asks about the drive of the current directory.
    const int index = rootPathName ? RootDriveIndex(rootPathName) : CurrentDriveIndex();
    if (index < 0 || !DriveExists(index))
        return DRIVE_NO_ROOT_DIR;
    return VolumeOf(index).type;
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
                           LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize)
{
    const int index = rootPathName ? RootDriveIndex(rootPathName) : CurrentDriveIndex();
    if (index < 0)
        return WinVolumeFail(ERROR_INVALID_NAME);
    const std::optional<std::string> folder = MappedFolder(index);
    struct statvfs info;
    // A drive that is described but has no reachable folder reports "not ready", like a drive
    // without a disc; one without a description is simply not found.
    if (!folder || statvfs(folder->c_str(), &info) != 0)
        return WinVolumeFail(DescriptionOf(index) ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);

    const win::DriveVolume volume = VolumeOf(index);
    // The label is copied first, so it may already be in the caller's buffer when the file system
    // name turns out not to fit.
    if (!WinVolumeCopyText(volume.label, volumeNameBuffer, volumeNameSize) ||
        !WinVolumeCopyText(FileSystemName(*folder, volume.type), fileSystemNameBuffer, fileSystemNameSize))
        return FALSE;
    if (volumeSerialNumber)
        *volumeSerialNumber = static_cast<DWORD>(info.f_fsid);
    if (maximumComponentLength)
        *maximumComponentLength = static_cast<DWORD>(info.f_namemax);
    if (fileSystemFlags) {
        *fileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
        if (info.f_flag & ST_RDONLY)
            *fileSystemFlags |= FILE_READ_ONLY_VOLUME;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The mode is stored and handed back by the next call; the exchange makes reading the old value
// and setting the new one a single step.
UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer)
{
    std::string list;
    // Each root carries its own terminator, and one more ends the list. For drives C and Z the
    // list holds 8 characters: a buffer of 9 is needed and 9 is returned when it is too small, but
    // success returns 8.
    for (int index = 0; index < kDriveCount; ++index)
        if (DriveExists(index))
            list += RootOf(index) + '\0';
    if (!buffer || list.size() + 1 > bufferLength)
        return static_cast<DWORD>(list.size() + 1);
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    return static_cast<DWORD>(list.size());
}

DWORD WNetGetUniversalNameA(LPCSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize)
{
    // This call returns its error code directly and also records it as the last error.
    auto result = [](DWORD error) {
        SetLastError(error);
        return error;
    };
    if (!localPath || !bufferSize)
        return result(ERROR_INVALID_PARAMETER);
    if (infoLevel != UNIVERSAL_NAME_INFO_LEVEL)
        return result(ERROR_INVALID_LEVEL);
    const std::string_view path(localPath);
    const int index = path.size() >= 2 && path[1] == ':' ? DriveIndex(path[0]) : -1;
    if (index < 0)
        return result(ERROR_NOT_CONNECTED);
    const win::DriveVolume volume = VolumeOf(index);
    if (volume.type != DRIVE_REMOTE || volume.universalName.empty())
        return result(ERROR_NOT_CONNECTED);

    // The separator after the colon is dropped because one is added below: with \\host\share as
    // the universal name, "Z:\docs/a.txt" becomes \\host\share\docs\a.txt.
    std::string_view rest = path.substr(2);
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
        rest.remove_prefix(1);
    std::string name = volume.universalName + "\\" + std::string(rest);
    for (char& c : name)
        if (c == '/')
            c = '\\';

    // Record and text share the caller's buffer. When it is missing or too small, the size needed
    // is stored in *bufferSize so that the caller can try again.
    const size_t needed = sizeof(UNIVERSAL_NAME_INFOA) + name.size() + 1;
    if (!buffer || *bufferSize < needed) {
        *bufferSize = static_cast<DWORD>(needed);
        return result(ERROR_MORE_DATA);
    }
    char* bytes = static_cast<char*>(buffer);
    // The text follows the record directly, and the record's pointer refers into this same buffer,
    // so the result holds only while the buffer stays where it is.
    char* text = bytes + sizeof(UNIVERSAL_NAME_INFOA);
    std::memcpy(text, name.c_str(), name.size() + 1);
    // The caller's buffer need not be aligned for a pointer, so the record is written bytewise.
    std::memcpy(bytes + offsetof(UNIVERSAL_NAME_INFOA, lpUniversalName), &text, sizeof text);
    return result(NO_ERROR);
}

namespace win {

bool SetDriveVolume(char drive, const DriveVolume& volume)
{
    const int index = DriveIndex(drive);
    if (index < 0)
        return false;
    VolumeTable& table = Volumes();
    std::lock_guard lock(table.mutex);
    table.drives[index] = volume;
    return true;
}

void ClearDriveVolumes()
{
    VolumeTable& table = Volumes();
    std::lock_guard lock(table.mutex);
    for (auto& drive : table.drives)
        drive.reset();
}

}  // namespace win
