/*
 * Serves the Windows registry calls from four trees of keys, each stored as text in a file in the
 * configuration folder. A call that works on a key turns its handle into a hive index and a path
 * of names, takes the one mutex, re-reads the hive if its file changed, and walks the path.
 * Changes then lock the hive's file, refresh again, look the key up anew and write the whole hive
 * back if something changed. Handles hold names because a refresh can clear the tree, and with it
 * the pointers into it. A registry kept in memory skips the files.
 */
#include "win/WinRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "FileWriteLock.h"
#include "RegistryHive.h"
#include "UserFolders.h"
#include "win/AtomicFile.h"
#include "win/HandleTable.h"
#include "win/WinError.h"
#include "win/WinText.h"

namespace {

using win::RegistryKey;
using win::RegistryValue;

constexpr int kHiveCount = 4;
// The order follows the predefined handle values, so the index is the handle minus
// kFirstPredefinedKey: 0x80000002 gives 2, HKEY_LOCAL_MACHINE.hive. Each hive stands alone: a key
// written below HKEY_LOCAL_MACHINE does not show up below HKEY_CLASSES_ROOT.
constexpr const char* kHiveFileNames[kHiveCount] = {"HKEY_CLASSES_ROOT.hive", "HKEY_CURRENT_USER.hive",
                                                    "HKEY_LOCAL_MACHINE.hive", "HKEY_USERS.hive"};
constexpr uintptr_t kFirstPredefinedKey = 0x80000000u;
constexpr unsigned kHiveFileMode = 0600;  // settings may hold passwords
constexpr size_t kMaxKeyNameLength = 255;  // UTF-16 units, as Windows counts them
constexpr size_t kMaxValueNameLength = 16383;
// Generic rights lie outside KEY_ALL_ACCESS, so EffectiveAccess has to expand them before rights
// can be compared.
constexpr REGSAM kGenericRead = 0x80000000u;
constexpr REGSAM kGenericWrite = 0x40000000u;
constexpr REGSAM kGenericAll = 0x10000000u;

// What a file looked like when we read it; a different look means another process replaced it.
struct FileIdentity {
    // False, with the other members zero, stands for a missing file; two looks at a missing file
    // therefore compare equal.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity Of(const struct stat& info)
    {
        return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }
    // The time alone would not do: a file renamed into place has another inode even when size and
    // time are the same.
    bool operator==(const FileIdentity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

class Hive {
public:
    // The identity goes together with the tree. Were it kept and the new path led to the same
    // file, Refresh would see no change and leave the tree empty.
    void Reset(std::string path)
    {
        m_path = std::move(path);
        m_root.Clear();
        m_loaded.reset();
    }
    const std::string& Path() const { return m_path; }
    RegistryKey& Root() { return m_root; }
    // Tells what the last Refresh or MarkWritten saw, not what is there now, so call Refresh
    // first.
    bool FileExists() const { return m_loaded && m_loaded->exists; }

    // From now on the hive is what memory holds: the file is neither read again nor written.
    void KeepInMemory()
    {
        // Must come before the flag is set, since Refresh does nothing afterwards and the tree
        // could stay empty or stale.
        Refresh();
        m_inMemory = true;
    }
    bool InMemory() const { return m_inMemory; }

    // Reads the file again when it changed since we last read or wrote it.
    void Refresh()
    {
        if (m_inMemory)
            return;
        struct stat info;
        // A path that stat cannot examine counts as a missing file.
        const FileIdentity now = stat(m_path.c_str(), &info) == 0 ? FileIdentity::Of(info) : FileIdentity{};
        if (m_loaded && *m_loaded == now)
            return;
        // Emptied before the file is opened, so a file that has vanished leaves an empty hive.
        // This ends the life of the keys reached through Root() earlier.
        m_root.Clear();
        m_loaded = FileIdentity{};
        const int descriptor = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        std::string text;
        char buffer[65536];
        ssize_t count;
        // Interrupted reads are repeated. The loop ends with count 0 at the end of the file or
        // below 0 on an error; in the latter case no identity is recorded, and the next Refresh
        // tries again.
        while ((count = read(descriptor, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
            if (count > 0)
                text.append(buffer, static_cast<size_t>(count));
        // The identity of what we read, not of what the path names by now.
        if (fstat(descriptor, &info) == 0 && count == 0)
            m_loaded = FileIdentity::Of(info);
        close(descriptor);
        win::ParseHive(text, m_root);
    }

    // After our own write: what is on disk is what we hold.
    void MarkWritten()
    {
        // Call this while the file lock is still held. Later, the path could already name another
        // process's file, whose identity would then be taken for that of our content.
        struct stat info;
        if (stat(m_path.c_str(), &info) == 0)
            m_loaded = FileIdentity::Of(info);
        else
            m_loaded.reset();
    }

    void Forget() { m_loaded.reset(); }

private:
    std::string m_path;
    RegistryKey m_root;
    // Empty means nothing is known and Refresh must look; exists == false means there was no file;
    // otherwise it describes the file that m_root was read from or written to.
    std::optional<FileIdentity> m_loaded;
    bool m_inMemory = false;
};

// The state that the registry calls share. Hold mutex while using the folder, the flag, the hives
// or a key inside them.
struct RegistryStore {
    std::mutex mutex;
    std::string folder;
    Hive hives[kHiveCount];
    bool inMemory = false;

    // Follows the configuration folder, which tests move between cases.
    void UseCurrentFolder()
    {
        // Reset would throw away the only copy of a registry kept in memory.
        if (inMemory)
            return;
        std::string current = win::SuiteConfigFolder();
        if (current == folder)
            return;
        folder = std::move(current);
        // Open handles survive the move, as they hold an index and names; their next use looks in
        // the new folder's hives.
        for (int i = 0; i < kHiveCount; ++i)
            hives[i].Reset(folder + "/" + kHiveFileNames[i]);
    }
};

// Created at first use, so it is ready even for calls made while other static objects are being
// initialised.
RegistryStore& TheRegistry()
{
    static RegistryStore registry;
    return registry;
}

// An open key: a hive and a path of names, looked up again at every call, since the hive may
// have been re-read or the key deleted meanwhile.
struct KeyReference {
    int hive = 0;
    // Names from the hive's root downwards, empty for the root itself. If a deleted key is made
    // again under the same names, an old handle to it works again.
    std::vector<std::string> path;
    REGSAM access = 0;
};

struct KeyObject : win::KernelObject {
    KeyReference key;
};

// Returns a copy, so the caller can go on when another thread closes the handle meanwhile. The
// predefined handles are recognised by value, without the handle table, and carry full rights.
std::optional<KeyReference> Reference(HKEY key)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstPredefinedKey && value < kFirstPredefinedKey + kHiveCount)
        return KeyReference{static_cast<int>(value - kFirstPredefinedKey), {}, KEY_ALL_ACCESS};
    std::shared_ptr<KeyObject> object = win::LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key));
    if (!object)
        return std::nullopt;
    return object->key;
}

// Example: kGenericRead alone becomes KEY_READ, which contains the KEY_QUERY_VALUE and
// KEY_ENUMERATE_SUB_KEYS that the reading calls ask for. Other bits outside KEY_ALL_ACCESS are
// dropped.
REGSAM EffectiveAccess(REGSAM desired)
{
    REGSAM access = desired & KEY_ALL_ACCESS;
    if (desired & kGenericRead)
        access |= KEY_READ;
    if (desired & kGenericWrite)
        access |= KEY_WRITE;
    if (desired & (kGenericAll | MAXIMUM_ALLOWED))
        access |= KEY_ALL_ACCESS;
    return access;
}

bool HasControlCharacter(std::string_view name)
{
    // The cast matters where char is signed: bytes of UTF-8 characters from 0x80 up would be
    // negative and count as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

// Splits a relative key path; one trailing '\' is allowed, a leading one or an empty name is not.
LONG SplitKeyPath(LPCSTR subKey, std::vector<std::string>& names)
{
    names.clear();
    std::string_view path = subKey ? subKey : "";
    if (path.empty())
        return ERROR_SUCCESS;
    if (path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    // A lone '\' was refused above, so something is left after this.
    if (path.back() == '\\')
        path.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        // Converted only to be measured: 255 letters é take 510 bytes in UTF-8 but 255 UTF-16
        // units, and pass.
        if (win::Utf8ToUtf16(name).size() > kMaxKeyNameLength || HasControlCharacter(name))
            return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Walks count names down from root and returns null at the first one missing. count must not
// exceed path.size(); 0 gives the root, and path.size() - 1 the parent of the last name.
RegistryKey* Resolve(RegistryKey& root, const std::vector<std::string>& path, size_t count)
{
    RegistryKey* key = &root;
    for (size_t i = 0; i < count && key; ++i)
        key = key->FindSubkey(path[i]);
    return key;
}

RegistryKey* Resolve(RegistryKey& root, const std::vector<std::string>& path) { return Resolve(root, path, path.size()); }

// Runs change on the latest content of a hive while holding its write lock, and writes the hive
// back when change reports a change. The caller holds the registry's mutex.
LONG WriteThrough(RegistryStore& registry, int hiveIndex, const std::function<LONG(RegistryKey& root, bool& changed)>& change)
{
    // The refresh below may rebuild the tree, so change must find its key from root and not use
    // one obtained earlier. It must also fail before altering anything: a failed result returns
    // without writing or forgetting, and a half-made change would stay in memory.
    Hive& hive = registry.hives[hiveIndex];
    if (hive.InMemory()) {
        bool changed = false;
        return change(hive.Root(), changed);
    }
    if (!win::MakeFolders(registry.folder))
        return static_cast<LONG>(win::ErrorFromErrno(errno));
    // Held until return, so that reading, changing and writing form one step for other processes
    // that take the same lock.
    win::FileWriteLock lock;
    if (!lock.Acquire(hive.Path(), kHiveFileMode))
        return static_cast<LONG>(win::ErrorFromErrno(errno));
    // Another process may have written since the refresh in WithOpenKey; without this second look,
    // our write would undo its change.
    hive.Refresh();
    bool changed = false;
    const LONG result = change(hive.Root(), changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    if (!win::WriteFileAtomically(hive.Path(), win::SerializeHive(hive.Root()))) {
        // Copied before later calls can alter errno. A failure that left errno at 0 still returns
        // an error, ERROR_WRITE_FAULT.
        const int error = errno;
        hive.Forget();  // memory holds a change the disk refused: read the file again next time
        return static_cast<LONG>(error ? win::ErrorFromErrno(error) : ERROR_WRITE_FAULT);
    }
    hive.MarkWritten();
    return ERROR_SUCCESS;
}

// Like WriteThrough for changes that only remove: without a hive file there is nothing to remove,
// and no file is made.
LONG RemoveThrough(RegistryStore& registry, int hiveIndex, const std::function<LONG(RegistryKey& root, bool& changed)>& change)
{
    Hive& hive = registry.hives[hiveIndex];
    // FileExists is only as fresh as the last look at the file.
    hive.Refresh();
    if (!hive.FileExists() || hive.InMemory()) {
        // Without a file the tree is empty and change merely picks the fitting error; in memory it
        // does the real removal.
        bool changed = false;
        return change(hive.Root(), changed);
    }
    return WriteThrough(registry, hiveIndex, change);
}

HKEY NewHandle(int hive, std::vector<std::string> path, REGSAM access)
{
    auto object = std::make_shared<KeyObject>();
    object->key = {hive, std::move(path), access};
    return reinterpret_cast<HKEY>(win::RegisterHandle(std::move(object)));
}

// Copies a name into a caller's buffer of *length bytes; *length receives the name's length.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD length)
{
    // On entry *length counts the terminating zero, on return it does not: the name Fonts needs at
    // least 6 and sets 5. If the buffer is too small, both it and *length stay as they were.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Classes and last-write times are not kept: an empty class and a zero time.
void ClearClassAndTime(LPSTR keyClass, LPDWORD classLength, FILETIME* lastWriteTime)
{
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
}

// Without a data buffer this reports the size and succeeds, so a caller can ask first and
// allocate. With 10 bytes stored and room for 4, nothing is copied, *dataSize becomes 10 and the
// result is ERROR_MORE_DATA; the type is filled in all the same.
LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = value.type;
    if (!dataSize)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data && needed > *dataSize) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, value.data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// Runs work on the key an open handle names, with the registry's mutex held and the hive up to
// date; fails without running it for a bad handle, missing access or a deleted key.
template <class Work>
LONG WithOpenKey(HKEY handle, REGSAM needed, Work&& work)
{
    // work runs under a mutex that is not recursive, so it must not call another function that
    // takes it. The key it gets is good only until the hive is refreshed again, which WriteThrough
    // may do.
    std::optional<KeyReference> reference = Reference(handle);
    if (!reference)
        return ERROR_INVALID_HANDLE;
    if ((reference->access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    RegistryStore& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.UseCurrentFolder();
    Hive& hive = registry.hives[reference->hive];
    hive.Refresh();
    RegistryKey* key = Resolve(hive.Root(), reference->path);
    return key ? work(registry, *key, *reference) : ERROR_KEY_DELETED;
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM desired, SECURITY_ATTRIBUTES*,
                     PHKEY result, LPDWORD disposition)
{
    if (!result || !subKey || (options & REG_OPTION_VOLATILE))
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> names;
    if (const LONG split = SplitKeyPath(subKey, names); split != ERROR_SUCCESS)
        return split;
    // No right is asked for up front: a key that exists can be opened through any valid handle,
    // and KEY_CREATE_SUB_KEY counts only when something must be made.
    return WithOpenKey(key, 0, [&](RegistryStore& registry, RegistryKey& parent, const KeyReference& reference) -> LONG {
        DWORD outcome = REG_OPENED_EXISTING_KEY;
        if (!Resolve(parent, names)) {
            if (!(reference.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            const LONG status = WriteThrough(registry, reference.hive, [&](RegistryKey& root, bool& changed) -> LONG {
                RegistryKey* current = Resolve(root, reference.path);
                if (!current)
                    return ERROR_KEY_DELETED;
                // Makes all missing levels in one write: for A\B\C with only A present, B and C
                // are added. If another process made them since the first look, changed stays
                // false and the key counts as opened.
                for (const std::string& name : names) {
                    RegistryKey* next = current->FindSubkey(name);
                    if (!next) {
                        next = &current->AddSubkey(name);
                        changed = true;
                    }
                    current = next;
                }
                outcome = changed ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
                return ERROR_SUCCESS;
            });
            if (status != ERROR_SUCCESS)
                return status;
        }
        // The handle stores the full path from the root: a handle on Software with subKey App
        // yields Software, App.
        std::vector<std::string> path = reference.path;
        path.insert(path.end(), names.begin(), names.end());
        *result = NewHandle(reference.hive, std::move(path), EffectiveAccess(desired));
        if (disposition)
            *disposition = outcome;
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::string> names;
    if (const LONG split = SplitKeyPath(subKey, names); split != ERROR_SUCCESS)
        return split;
    // A null or empty subKey leaves names empty, so the caller gets another handle to the same
    // key, with the rights asked for here.
    return WithOpenKey(key, 0, [&](RegistryStore&, RegistryKey& parent, const KeyReference& reference) -> LONG {
        if (!Resolve(parent, names))
            return ERROR_FILE_NOT_FOUND;
        std::vector<std::string> path = reference.path;
        path.insert(path.end(), names.begin(), names.end());
        *result = NewHandle(reference.hive, std::move(path), EffectiveAccess(desired));
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstPredefinedKey && value < kFirstPredefinedKey + kHiveCount)
        return ERROR_SUCCESS;
    // A handle that does not name a KeyObject is refused rather than released.
    if (!win::LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key)))
        return ERROR_INVALID_HANDLE;
    win::ReleaseHandle(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // With data but no dataSize, CopyData would report success without filling the buffer.
    if (reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return WithOpenKey(key, KEY_QUERY_VALUE, [&](RegistryStore&, RegistryKey& found, const KeyReference&) -> LONG {
        // A null name means the same as an empty one: the key's default value.
        const RegistryValue* value = found.FindValue(valueName ? valueName : "");
        return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    const std::string name = valueName ? valueName : "";
    if (win::Utf8ToUtf16(name).size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    // The key from WithOpenKey is left unnamed because WriteThrough can refresh the hive and
    // destroy it.
    return WithOpenKey(key, KEY_SET_VALUE, [&](RegistryStore& registry, RegistryKey&, const KeyReference& reference) {
        return WriteThrough(registry, reference.hive, [&](RegistryKey& root, bool& changed) -> LONG {
            RegistryKey* target = Resolve(root, reference.path);
            if (!target)
                return ERROR_KEY_DELETED;
            std::vector<uint8_t> bytes(data, data + dataSize);
            const RegistryValue* existing = target->FindValue(name);
            // Setting a value to the type and bytes it already has counts as no change and spares
            // rewriting the hive.
            changed = !existing || existing->type != type || existing->data != bytes;
            if (changed)
                target->SetValue(name, type, std::move(bytes));
            return ERROR_SUCCESS;
        });
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    const std::string name = valueName ? valueName : "";
    return WithOpenKey(key, KEY_SET_VALUE, [&](RegistryStore& registry, RegistryKey&, const KeyReference& reference) {
        return RemoveThrough(registry, reference.hive, [&](RegistryKey& root, bool& changed) -> LONG {
            RegistryKey* target = Resolve(root, reference.path);
            if (!target)
                return ERROR_KEY_DELETED;
            // A value that was not there yields an error and leaves changed false, so nothing is
            // written.
            changed = target->RemoveValue(name);
            return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> names;
    if (const LONG split = SplitKeyPath(subKey, names); split != ERROR_SUCCESS)
        return split;
    return WithOpenKey(key, 0, [&](RegistryStore& registry, RegistryKey&, const KeyReference& reference) -> LONG {
        // An empty subKey aims at the handle's own key. With a handle on A and subKey B\C the path
        // is A, B, C, and the parent is found from the first two names.
        std::vector<std::string> path = reference.path;
        path.insert(path.end(), names.begin(), names.end());
        if (path.empty())
            return ERROR_ACCESS_DENIED;  // a hive's root cannot go
        return RemoveThrough(registry, reference.hive, [&](RegistryKey& root, bool& changed) -> LONG {
            // Tells a handle whose own key is gone from a subkey that was never there.
            if (!Resolve(root, reference.path))
                return ERROR_KEY_DELETED;
            RegistryKey* parent = Resolve(root, path, path.size() - 1);
            RegistryKey* target = parent ? parent->FindSubkey(path.back()) : nullptr;
            if (!target)
                return ERROR_FILE_NOT_FOUND;
            // Branches are not deleted as a whole; callers must remove the lowest keys first.
            if (!target->Subkeys().empty())
                return ERROR_ACCESS_DENIED;
            changed = parent->RemoveSubkey(path.back());
            return ERROR_SUCCESS;
        });
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime)
{
    if (!name || !nameLength || reserved)
        return ERROR_INVALID_PARAMETER;
    return WithOpenKey(key, KEY_ENUMERATE_SUB_KEYS, [&](RegistryStore&, RegistryKey& found, const KeyReference&) -> LONG {
        // An index is a position among the present subkeys. Deleting the one at 0 moves the next
        // to 0, so a loop that deletes while counting up skips keys.
        if (index >= found.Subkeys().size())
            return ERROR_NO_MORE_ITEMS;
        auto entry = found.Subkeys().begin();
        std::advance(entry, index);
        // *nameLength now holds the name's length, so callers must set it back to the buffer's
        // size before the next call.
        if (const LONG status = CopyName(entry->second->Name(), name, nameLength); status != ERROR_SUCCESS)
            return status;
        ClearClassAndTime(keyClass, classLength, lastWriteTime);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize)
{
    if (!valueName || !valueNameLength || reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return WithOpenKey(key, KEY_QUERY_VALUE, [&](RegistryStore&, RegistryKey& found, const KeyReference&) -> LONG {
        if (index >= found.Values().size())
            return ERROR_NO_MORE_ITEMS;
        const RegistryValue& value = found.Values()[index];
        // When the name fits but the data does not, *valueNameLength has already been overwritten
        // and must be set again before the call is repeated.
        if (const LONG status = CopyName(value.name, valueName, valueNameLength); status != ERROR_SUCCESS)
            return status;
        return CopyData(value, type, data, dataSize);
    });
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime)
{
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    return WithOpenKey(key, KEY_QUERY_VALUE, [&](RegistryStore&, RegistryKey& found, const KeyReference&) -> LONG {
        // Lengths are in bytes without the terminating zero, so a longest name of 12 needs a
        // buffer of 13. Without subkeys or values the maxima are 0.
        size_t longestKey = 0;
        for (const auto& [folded, subkey] : found.Subkeys())
            longestKey = std::max(longestKey, subkey->Name().size());
        size_t longestName = 0;
        size_t longestData = 0;
        for (const RegistryValue& value : found.Values()) {
            longestName = std::max(longestName, value.name.size());
            longestData = std::max(longestData, value.data.size());
        }
        const auto store = [](LPDWORD out, size_t number) {
            if (out)
                *out = static_cast<DWORD>(number);
        };
        store(subKeys, found.Subkeys().size());
        store(maxSubKeyLength, longestKey);
        store(maxClassLength, 0);
        store(values, found.Values().size());
        store(maxValueNameLength, longestName);
        store(maxValueLength, longestData);
        store(securityDescriptorSize, 0);
        ClearClassAndTime(keyClass, classLength, lastWriteTime);
        return ERROR_SUCCESS;
    });
}

namespace win {

std::string RegistryFolder() { return SuiteConfigFolder(); }

void KeepRegistryInMemory()
{
    RegistryStore& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    // Needed before the flag is set, because UseCurrentFolder does nothing afterwards and the
    // hives would have no paths to load from.
    registry.UseCurrentFolder();
    registry.inMemory = true;
    for (Hive& hive : registry.hives)
        hive.KeepInMemory();
}

RegistryTreeLock::RegistryTreeLock()
{
    // No other process sees a registry kept in memory.
    {
        // The mutex is released before the wait below; held across flock, it would stall this
        // process's registry calls for as long as another process has the lock.
        RegistryStore& registry = TheRegistry();
        std::lock_guard<std::mutex> guard(registry.mutex);
        m_inMemory = registry.inMemory;
    }
    if (m_inMemory)
        return;
    // The lock is taken on the hives' folder itself: it is never replaced, and no file is left
    // behind in the user's configuration.
    const std::string folder = win::SuiteConfigFolder();
    if (!win::MakeFolders(folder))
        return;
    // flock belongs to the open descriptor, so a second RegistryTreeLock in this process waits
    // too, and nesting two in one thread would wait forever. The lock is advisory and holds back
    // only those who also take it.
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    int locked;
    while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        close(descriptor);
        return;
    }
    // Stored only once the lock is held; the failing paths above leave the member alone.
    m_descriptor = descriptor;
}

RegistryTreeLock::~RegistryTreeLock()
{
    if (m_descriptor >= 0)
        close(m_descriptor);  // closing releases the lock
}

}  // namespace win
