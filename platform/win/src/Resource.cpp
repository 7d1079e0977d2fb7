// Module resource tables and their strings.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WindowManager.h"
#include "win/ByteOrder.h"
#include "win/WinError.h"
#include "win/WinResource.h"
#include "win/WinText.h"

using win::ReadLittleEndian16;

namespace {

// Keeps a process-wide record of the resource tables modules register and answers the Win32
// resource calls from it. Tables are filed under the link map of the module that holds them, and a
// search walks that module's tables in turn. The handle given out is the address of the matching
// entry itself, and loading or sizing accepts it only while that entry is registered. One mutex
// guards both containers, but it is released before a search reads the tables, so a table has to
// outlive any search running on it.
struct Registry {
    std::mutex mutex;
    // By link map of the module: a module may carry several scripts (a library's and the
    // program's own), searched in the order they registered.
    std::map<const void*, std::vector<const win::ResourceTable*>> tables;
    // Every registered entry by address, so that a handle can be checked without reading through
    // it.
    std::set<const win::ResourceEntry*> entries;
};

Registry& Resources()
{
    // Never deleted, so modules that unregister while the process exits still find the mutex and
    // the maps alive.
    static Registry* registry = new Registry;  // modules register during static initialisation
    return *registry;
}

const void* ProgramLinkMap()
{
    // The handle for a null path is the main program's link map, the same kind of key that
    // registration gets from dladdr1.
    static const void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    return program;
}

std::vector<const win::ResourceTable*> TablesOf(HMODULE module)
{
    const void* key = module ? static_cast<const void*>(module) : ProgramLinkMap();
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    auto it = r.tables.find(key);
    // Returns a copy of the list, because the caller walks it after the lock is gone.
    return it == r.tables.end() ? std::vector<const win::ResourceTable*>() : it->second;
}

// A name as resources compare it: a number, or an upper-case string ("#12" is the number 12).
struct Name {
    bool numeric = false;
    WORD id = 0;
    std::string text;
};

Name ParseName(LPCSTR name)
{
    Name n;
    // Tested first, since a numeric name is a small integer in a pointer's place and must not be
    // read as text.
    if (IS_INTRESOURCE(name)) {
        n.numeric = true;
        n.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    } else if (name[0] == '#') {
        n.numeric = true;
        n.id = static_cast<WORD>(std::strtoul(name + 1, nullptr, 10));
    } else {
        n.text = win::FoldCase(name);
    }
    return n;
}

bool Matches(const Name& n, const char* entryName, WORD entryId)
{
    if (n.numeric)
        return !entryName && entryId == n.id;
    // Only the wanted name was folded, so tables must store their names in upper case already.
    return entryName && n.text == entryName;
}

const win::ResourceEntry* Lookup(HMODULE module, LPCSTR name, LPCSTR type)
{
    // Number 0 looks the same as a null pointer and is refused too.
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::vector<const win::ResourceTable*> tables = TablesOf(module);
    if (tables.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const Name n = ParseName(name);
    const Name t = ParseName(type);
    bool typeFound = false;
    for (const win::ResourceTable* table : tables) {
        for (size_t i = 0; i < table->count; ++i) {
            const win::ResourceEntry& e = table->entries[i];
            if (!Matches(t, e.typeName, e.typeId))
                continue;
            typeFound = true;
            // The first match wins: an earlier table hides an equal entry in a later one.
            if (Matches(n, e.name, e.id))
                return &e;
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

const win::ResourceEntry* EntryOf(HRSRC resource)
{
    auto* entry = reinterpret_cast<const win::ResourceEntry*>(resource);
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    return r.entries.count(entry) ? entry : nullptr;
}

}  // namespace

namespace win {

bool RegisterModuleResources(const ResourceTable* table, const void* addressInModule)
{
    Dl_info info;
    void* linkMap = nullptr;
    if (!table || !dladdr1(addressInModule, &info, &linkMap, RTLD_DL_LINKMAP) || !linkMap)
        return false;
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    std::vector<const win::ResourceTable*>& tables = r.tables[linkMap];
    // Registering a table twice lists it once; the set of entries ignores repeats by itself.
    if (std::find(tables.begin(), tables.end(), table) == tables.end())
        tables.push_back(table);
    for (size_t i = 0; i < table->count; ++i)
        r.entries.insert(&table->entries[i]);
    return true;
}

void UnregisterModuleResources(const ResourceTable* table)
{
    if (!table)
        return;
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    for (auto module = r.tables.begin(); module != r.tables.end();) {
        std::erase(module->second, table);
        // Erasing returns the next position, which keeps the loop valid while modules without
        // tables drop out.
        module = module->second.empty() ? r.tables.erase(module) : std::next(module);
    }
    // From here on, handles to these entries fail with ERROR_INVALID_HANDLE.
    for (size_t i = 0; i < table->count; ++i)
        r.entries.erase(&table->entries[i]);
}

}  // namespace win

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return reinterpret_cast<HRSRC>(const_cast<win::ResourceEntry*>(Lookup(module, name, type)));
}

// Takes type before name, the reverse of FindResourceA; the language is ignored.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD) { return FindResourceA(module, name, type); }

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    const win::ResourceEntry* entry = EntryOf(resource);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The stored bytes themselves, not a copy, so the caller must neither write to nor free them.
    return const_cast<unsigned char*>(entry->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const win::ResourceEntry* entry = EntryOf(resource);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }  // resources stay for the life of their module

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Done before the lookup, so each later failure leaves an empty string.
    buffer[0] = '\0';
    // Strings live in blocks of 16: block id/16 + 1 holds 16 length-prefixed UTF-16 strings.
    const win::ResourceEntry* block = Lookup(module, MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    if (!block)
        return 0;
    size_t offset = 0;
    // The block has no index: reaching a string means stepping over the lengths of those before
    // it.
    for (UINT i = 0; i < 16; ++i) {
        if (offset + 2 > block->size)
            return 0;
        const size_t length = ReadLittleEndian16(block->data + offset);
        offset += 2;
        if (offset + 2 * length > block->size)
            return 0;
        // Id 37 is string 37 & 15 = 5 of block (37 >> 4) + 1 = 3.
        if (i == (id & 15)) {
            // A zero length marks an unused id.
            if (length == 0) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return 0;
            }
            std::u16string text(length, u'\0');
            for (size_t c = 0; c < length; ++c)
                text[c] = static_cast<char16_t>(ReadLittleEndian16(block->data + offset + 2 * c));
            const std::string utf8 = win::Utf16ToUtf8(text);
            // One byte is kept for the terminating zero; the result counts UTF-8 bytes without it.
            const size_t n = win::Utf8CutLength(utf8, static_cast<size_t>(bufferMax - 1));
            std::memcpy(buffer, utf8.data(), n);
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
        offset += 2 * length;
    }
    return 0;
}

namespace win::detail {

bool ResourceExtentOf(const void* address, size_t& bytes)
{
    const auto* p = static_cast<const unsigned char*>(address);
    Registry& r = Resources();
    std::lock_guard lock(r.mutex);
    for (const win::ResourceEntry* entry : r.entries)
        if (p >= entry->data && p < entry->data + entry->size) {
            // Counts from the address to the end of the data: 30 bytes into an entry of 100 gives
            // 70.
            bytes = static_cast<size_t>(entry->data + entry->size - p);
            return true;
        }
    return false;
}

}  // namespace win::detail
