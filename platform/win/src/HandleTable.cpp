#include "win/HandleTable.h"

#include <mutex>
#include <unordered_map>

#include "win/WinError.h"

namespace win {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x100;  // like Windows: multiples of 4, never 0 or -1
};

Table& Handles()
{
    // Never destroyed: objects still registered at exit (shared icons, stock objects) release
    // other handles as they go, which a table being destroyed could not take.
    static Table* table = new Table;
    return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    Table& table = Handles();
    std::lock_guard lock(table.mutex);
    const uintptr_t value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    Table& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> released;  // destroyed outside the lock
    Table& table = Handles();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end())
        return false;
    released = std::move(it->second);
    table.objects.erase(it);
    return true;
}

}  // namespace win

BOOL CloseHandle(HANDLE handle)
{
    const auto object = win::LookupHandle(handle);
    if (!object || !object->ClosesWithCloseHandle() || !win::ReleaseHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
