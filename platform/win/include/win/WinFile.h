// Files and folders, named by Windows paths (mapped to the file system by win/WinPath.h).
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "win/WinTypes.h"

// Attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// CreateFileA access, sharing, disposition and flags.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

// SetFilePointer origins.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;  // ignored: the file system's own permissions apply
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Folder for temporary files in Windows form, ending with '\': the first of $TMP, $TEMP and
// $TMPDIR that names a folder other than the root (a POSIX path, or a Windows path of a mapped
// drive), else /tmp. Returns the
// length copied, or the size needed (with the terminating zero) when the buffer is too small.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

// Names a file "<path>\<prefix, 3 chars at most><hex number>.TMP" in tempFileName (MAX_PATH
// chars). With unique 0 it picks a free number and creates the empty file exclusively, retrying
// while names are taken; otherwise it only forms the name. Returns the number, 0 on failure.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// Makes a path absolute against the current folder and resolves "." and "..", without touching
// the file system. Returns the length, or the size needed when the buffer is too small, 0 on error.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);

// Path of the program (module null) or of a library loaded by this layer. 0 on failure; a
// truncated result is zero-terminated and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Linux has no 8.3 names: the short form of an existing file or folder is its path as given.
// Returns the length copied, or the size needed (with the terminating zero) when the buffer is too
// small; 0 with the last error set for a missing file.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);

DWORD GetFileAttributesA(LPCSTR fileName);
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryA(LPCSTR pathName);
BOOL DeleteFileA(LPCSTR fileName);
// Renames a file or folder; an existing target is an error (ERROR_ALREADY_EXISTS).
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL FlushFileBuffers(HANDLE file);
// Cuts or extends the file at its current position.
BOOL SetEndOfFile(HANDLE file);

// Read-only mappings of a whole file: CreateFileMappingA with PAGE_READONLY and a maximum size of
// 0 (the file's size) over a file opened for reading, then MapViewOfFile with FILE_MAP_READ, offset 0
// and 0 bytes (the whole mapping). Other protections, sizes and offsets are refused
// (ERROR_INVALID_PARAMETER), as is an empty file (ERROR_FILE_INVALID). The mapping is closed with
// CloseHandle; a view stays valid until UnmapViewOfFile, whether or not the handles are closed.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// Lists a folder: the pattern's last name may hold '*' and '?' (matched without regard to case;
// "*.*" matches every name). Entries come sorted by name, "." and ".." included as on Windows.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE find);

namespace win {

// The POSIX descriptor behind a file handle, for libraries that read and write descriptors
// (the handle keeps ownership). -1 when the handle names no open file.
int FileDescriptor(HANDLE file);

// fopen for a Windows path. Null with the last error set when the path cannot be mapped or opened.
FILE* OpenStdioFile(const char* windowsPath, const char* mode);

struct StdioFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
// A stream closed on every way out of its scope: win::UniqueFile file(win::OpenStdioFile(path, "rb")).
// Made for reading; a writer checks what fclose answers (win/AtomicFile.h does).
using UniqueFile = std::unique_ptr<FILE, StdioFileCloser>;

// The length of a view MapViewOfFile gave (the file's size when its mapping was made); 0 for an
// address that is no view's.
size_t MappedViewSize(LPCVOID view);

// Makes GetModuleFileNameA(NULL) report this POSIX path as the program's, so that tests can give
// a program folder of their own (catalogues, defaults); nullopt restores the real one. Libraries
// are still searched beside the real program.
void SetProgramPathOverride(std::optional<std::string> posixPath);

}  // namespace win
