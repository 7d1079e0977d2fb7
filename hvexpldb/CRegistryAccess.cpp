/*
 * Reads, writes, lists and deletes registry values and keys through short-lived handles: a method
 * opens its key, makes its calls and closes the key before returning, except CreateKey and
 * OpenKey, which pass the open handle to the caller. The three writers share WriteValue and so
 * create a missing key, while the readers and deleters do not. The size from the last value query
 * is the one state kept between calls.
 */
#include "hvexpldb/CRegistryAccess.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/WinError.h"

HKEY CRegistryAccess::CreateKey(HKEY root, const char* path)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    char emptyClass[] = "";
    if (RegCreateKeyExA(root, path, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    if (disposition != REG_CREATED_NEW_KEY && disposition != REG_OPENED_EXISTING_KEY) {
        RegCloseKey(key);
        return nullptr;
    }
    return key;
}

HKEY CRegistryAccess::OpenKey(HKEY root, const char* path)
{
    HKEY key = nullptr;
    return RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS ? key : nullptr;
}

namespace {

int WriteValue(CRegistryAccess& registry, HKEY root, const char* path, const char* name, DWORD type, const void* data,
               DWORD size)
{
    HKEY key = registry.CreateKey(root, path);
    if (!key)
        return 0;
    const LONG error = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

int CRegistryAccess::WriteString(HKEY root, const char* path, const char* name, const char* text)
{
    if (!text)
        return 0;
    // The terminating zero is part of the stored data: "abc" is written as 4 bytes.
    return WriteValue(*this, root, path, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

int CRegistryAccess::WriteDword(HKEY root, const char* path, const char* name, DWORD value)
{
    return WriteValue(*this, root, path, name, REG_DWORD, &value, sizeof value);
}

int CRegistryAccess::WriteBinary(HKEY root, const char* path, const char* name, const void* bytes, DWORD count)
{
    return WriteValue(*this, root, path, name, REG_BINARY, bytes, count);
}

LONG CRegistryAccess::ReadValue(HKEY root, const char* path, const char* name, void* buffer, DWORD size, DWORD* type)
{
    HKEY key = OpenKey(root, path);
    if (!key)
        return -1;
    DWORD valueType = REG_NONE;
    DWORD read = size;
    const LONG error = RegQueryValueExA(key, name, nullptr, &valueType, static_cast<BYTE*>(buffer), &read);
    RegCloseKey(key);
    if (type)
        *type = valueType;
    // Kept before the error check: when the buffer is too small, the query still reports the size
    // needed, so LastSize tells it after a -1. A key that does not open leaves the earlier size
    // standing.
    m_lastSize = read;
    if (error != ERROR_SUCCESS)
        return -1;
    return static_cast<LONG>(read);
}

int CRegistryAccess::DeleteValue(HKEY root, const char* path, const char* name)
{
    HKEY key = OpenKey(root, path);
    if (!key)
        return 1;
    const LONG error = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? 1 : 0;
}

char CRegistryAccess::ReadDefaultValue(HKEY root, const char* path, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    // The unnamed value is recognised by its empty name, so values are read in turn until it comes
    // up. Each read reuses the buffer, and a named value's data is wiped before the next one, so
    // running out of values leaves the buffer empty.
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        DWORD dataSize = size;
        const LONG error = RegEnumValueA(key, index, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &dataSize);
        if (error != ERROR_SUCCESS) {
            if (error != ERROR_NO_MORE_ITEMS)
                buffer[0] = 0;
            break;
        }
        if (nameLength == 0) {
            buffer[size - 1] = 0;  // a value that filled the buffer still reads as one text
            break;
        }
        buffer[0] = 0;
    }
    RegCloseKey(key);
    return buffer[0];
}

int CRegistryAccess::EnumSubKeys(HKEY root, const char* path, char* buffer, DWORD size)
{
    if (!buffer || size < 2)
        return 0;
    buffer[0] = buffer[1] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    int count = 0;
    DWORD used = 0;
    // With subkeys "A" and "BC" and a buffer of 10, used goes 0, 2, 5 and the closing zero lands
    // at index 5. A name that no longer fits ends the list early.
    for (DWORD index = 0;; ++index) {
        // One character stays free for the zero that ends the list.
        DWORD free = size - used - 1;
        if (free == 0)
            break;
        DWORD nameLength = free;
        if (RegEnumKeyExA(key, index, buffer + used, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        used += nameLength + 1;
        ++count;
    }
    buffer[used] = 0;
    RegCloseKey(key);
    return count;
}

int CRegistryAccess::DeleteKeyTree(HKEY root, const char* path)
{
    HKEY key = OpenKey(root, path);
    if (!key)
        return 0;
    // Index 0 is asked for each time, because a deletion moves the next subkey down to it; the
    // values below work the same way. A failed deletion must leave the loop, or the same name
    // would come back for ever.
    for (;;) {
        char name[128];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::string subkey = std::string(path) + "\\" + name;
        if (!DeleteKeyTree(root, subkey.c_str()))
            break;
    }
    for (;;) {
        char name[512];
        DWORD nameLength = sizeof name;
        if (RegEnumValueA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (RegDeleteValueA(key, name) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
    // RegDeleteKeyA refuses a key that still has subkeys, so a subkey left behind gives 0 here and
    // in the calls above.
    return RegDeleteKeyA(root, path) == ERROR_SUCCESS ? 1 : 0;
}
