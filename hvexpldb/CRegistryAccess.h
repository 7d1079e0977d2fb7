// The catalogue's one way into the registry. Each call opens the key it needs, does one thing and
// closes the key again, so no handle stays open between calls. Key paths are relative to the
// root given (HKEY_CURRENT_USER or HKEY_CLASSES_ROOT).
#pragma once

#include "win/WinRegistry.h"
#include "win/WinTypes.h"

class CRegistryAccess {
public:
    // An open key (the caller closes it), created when missing; null on failure.
    HKEY CreateKey(HKEY root, const char* path);
    // An open key with full access, or null.
    HKEY OpenKey(HKEY root, const char* path);

    // 1 on success, else 0; each creates the key when it is missing.
    int WriteString(HKEY root, const char* path, const char* name, const char* text);
    int WriteDword(HKEY root, const char* path, const char* name, DWORD value);
    int WriteBinary(HKEY root, const char* path, const char* name, const void* bytes, DWORD count);

    // The value's size in bytes (also kept as LastSize), or -1 when the key does not open or the
    // value cannot be read into the buffer. `type`, when given, receives the value's type once the
    // key opened.
    LONG ReadValue(HKEY root, const char* path, const char* name, void* buffer, DWORD size, DWORD* type = nullptr);
    // 1 when the value was deleted or the key does not open, else 0.
    int DeleteValue(HKEY root, const char* path, const char* name);
    // Leaves the key's unnamed value in the buffer and answers its first character (0: none).
    char ReadDefaultValue(HKEY root, const char* path, char* buffer, DWORD size);
    // The names of the key's subkeys, one after the other each with its zero, ended by an empty
    // name; answers how many were written. A buffer of fewer than 2 characters gets none.
    int EnumSubKeys(HKEY root, const char* path, char* buffer, DWORD size);
    // Deletes the key with its subkeys and values; 1 when the key itself was deleted.
    int DeleteKeyTree(HKEY root, const char* path);

    DWORD LastSize() const { return m_lastSize; }

private:
    DWORD m_lastSize = 0;
};
