// Drives and volumes: drive types, volume labels, the list of logical drives and the network
// names of mapped shares.
//
// A drive letter names a folder through the drive table of win/WinPath.h (Z: is "/"). What the
// drive holds (its type, the label of its volume, the share it is connected to) is described per
// letter here; tests describe CD-ROMs and network drives this way. By default every mapped drive
// is a fixed drive whose volume has no label and no share.
#pragma once

#include <string>

#include "win/WinTypes.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// SetErrorMode flags.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// GetVolumeInformationA file-system flags.
constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x0001;
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x0002;
constexpr DWORD FILE_UNICODE_ON_DISK = 0x0004;
constexpr DWORD FILE_READ_ONLY_VOLUME = 0x00080000;

// WNetGetUniversalNameA information levels.
constexpr DWORD UNIVERSAL_NAME_INFO_LEVEL = 1;
constexpr DWORD REMOTE_NAME_INFO_LEVEL = 2;

struct UNIVERSAL_NAME_INFOA {
    LPSTR lpUniversalName;  // points into the caller's buffer, after this record
};

// rootPathName: "X:\" (null: the drive of the current folder). DRIVE_NO_ROOT_DIR for a drive
// that does not exist or a path that is not a drive root.
UINT GetDriveTypeA(LPCSTR rootPathName);

// The volume in the drive "X:\". Fails with ERROR_NOT_READY when the drive holds no volume (a
// described drive with no folder, like an empty CD-ROM drive). Every out-argument may be null.
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
                           LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);

// Sets the process's error mode and returns the previous one. No drive error here ever raises a
// dialog, so the mode is only kept for callers that save and restore it.
UINT SetErrorMode(UINT mode);

// "A:\", "C:\"... each zero-terminated, then one more zero, for every drive that exists (mapped or
// described). Returns the length without the final zero, or the size needed when the buffer is
// too small.
DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer);

// The universal name ("\\server\share\dir\file") of a path on a network drive, at the universal
// level only: the buffer receives a UNIVERSAL_NAME_INFOA followed by the text. Returns NO_ERROR,
// ERROR_MORE_DATA (with *bufferSize set to the size needed), ERROR_NOT_CONNECTED for a path that
// is not on a network drive, ERROR_INVALID_PARAMETER for a null argument or ERROR_INVALID_LEVEL.
DWORD WNetGetUniversalNameA(LPCSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize);

namespace win {

// What a drive letter holds. Its folder comes from SetDriveRoot; a described drive without a
// folder exists but holds no volume.
struct DriveVolume {
    UINT type = DRIVE_FIXED;
    std::string label;  // the volume label; empty: none
    std::string universalName;  // "\\server\share" of a network drive; empty: not connected
};

// Describes the drive (A to Z). Returns false for a bad letter.
bool SetDriveVolume(char drive, const DriveVolume& volume);

// Forgets every description: mapped drives are fixed drives without label or share again.
void ClearDriveVolumes();

}  // namespace win
