// The registry: keys and typed values in four hives, kept in text files of the user's
// configuration folder.
//
// The hives live in $XDG_CONFIG_HOME/halvo-suite/ (~/.config/halvo-suite/ by default) as
// HKEY_CURRENT_USER.hive, HKEY_LOCAL_MACHINE.hive, HKEY_CLASSES_ROOT.hive and HKEY_USERS.hive.
// The environment variable HALVO_CONFIG_DIR, when it holds an absolute path, replaces that folder;
// tests point it at a temporary folder so that they never touch the user's settings.
//
// A hive is read once and kept in memory; every change is written through at once, atomically and
// under a lock on the hive file, so that programs of the suite running side by side keep each
// other's changes. A hive changed by another process is read again at the next call.
//
// Names of keys and values compare without regard to case and keep the case they were created
// with. Key paths separate names with '\'; a key name holds at most 255 characters and no control
// characters, a value name at most 16383. Subkeys enumerate in the order of their upper-case names,
// values in the order they were first set. Class strings, security and last-write times are not
// kept: classes read as empty, times as zero. Results are the Windows error codes of win/WinError.h.
#pragma once

#include <string>

#include "win/WinTypes.h"

struct SECURITY_ATTRIBUTES;

using REGSAM = DWORD;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// RegCreateKeyExA options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;  // refused: every key here outlives the session
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens subKey, creating it and its missing parents. An empty subKey gives a new handle to key.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                     SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
// Opens an existing key; null or empty subKey gives a new handle to key. ERROR_FILE_NOT_FOUND when missing.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCloseKey(HKEY key);

// Reads a value (null or "" name: the default value). With data null, *dataSize receives the size;
// when the buffer is too small, ERROR_MORE_DATA with the size needed in *dataSize and the buffer
// untouched.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Stores dataSize bytes as they are; texts should include their terminating zero.
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some); "" deletes key itself.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);

// The index-th subkey's name; *nameLength holds the buffer's size in bytes and receives the
// name's length without the zero. ERROR_NO_MORE_ITEMS past the end, ERROR_MORE_DATA when the name
// does not fit.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime);
// The index-th value: name as RegEnumKeyExA, type and data as RegQueryValueExA.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
// Counts and longest lengths (names in bytes without the zero, data in bytes); every output may be null.
LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);

namespace win {

// The folder the hive files live in for this process now, for messages that tell a person where a
// registration went.
std::string RegistryFolder();

// From now on this process's registry lives in memory: it starts as the hive files hold it now, and
// neither the process's own changes reach the files nor later changes of the files the process.
// For a program that registers a server for its own run only: it leaves nothing behind, however
// its run ends.
void KeepRegistryInMemory();

// Holds other processes' registrations back while one program writes a tree of keys that belongs
// together (a server's class keys, say): every single call is atomic on its own, but a tree written
// by two programs at once could be half removed by the one while the other fills it. Only writers
// of such trees take it; a plain registry call never waits for it. Not re-entrant within a thread.
class RegistryTreeLock {
public:
    RegistryTreeLock();
    ~RegistryTreeLock();
    RegistryTreeLock(const RegistryTreeLock&) = delete;
    RegistryTreeLock& operator=(const RegistryTreeLock&) = delete;

    // False when the configuration folder cannot be made or opened; the writes that follow then
    // fail for the same reason.
    bool Held() const { return m_descriptor >= 0 || m_inMemory; }

private:
    int m_descriptor = -1;
    bool m_inMemory = false;  // the registry is kept in memory: nobody else writes it
};

}  // namespace win
