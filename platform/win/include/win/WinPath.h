// The boundary between Windows paths and the file system.
//
// The system's code computes on Windows path syntax (drive letters, '\', "..\"). Every path that
// reaches the file system or a person crosses this boundary once: drive Z: is the POSIX root, other
// drives are folders from a table that tests and settings can fill, and UNC paths have no mapping.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Maps a Windows path to the POSIX path of the same file. Absolute paths need a known drive
// ("Z:\tmp\a.jpg" is "/tmp/a.jpg"); a path rooted without a drive ("\tmp") is on the drive of the
// current folder; relative paths stay relative with '/' for '\'. Both '\' and '/' separate names.
// Fails, leaving posixPath empty and saying why in *error, for UNC paths and unknown drives.
bool ToPosixPath(std::string_view windowsPath, std::string& posixPath, std::string* error = nullptr);

// Maps a POSIX path to Windows syntax: under a mapped drive's folder it takes that drive's letter,
// anywhere else drive Z:. Relative paths stay relative with '\' for '/'. Never fails.
std::string ToWindowsPath(std::string_view posixPath);

// Maps a drive letter (A to Y; Z: is always "/") to an absolute POSIX folder. An empty folder
// removes the mapping. Returns false for a bad letter or a relative folder.
bool SetDriveRoot(char drive, std::string_view posixFolder);

// Removes every drive mapping but Z:.
void ClearDriveRoots();

}  // namespace win
