// The exports of libHvExplDB.so that a host needs before any window exists: the database
// manager's life cycle, its databases, files to catalogue objects, loaded textures, the exchange
// component, the special filters, and the texture conversions. Each is a C function under its
// plain name, enters the library's module state and lets no exception out.
#include <cstring>
#include <memory>
#include <vector>

#include "com/CComPtr.h"
#include "com/Malloc.h"
#include "dao/ICatDatabase.h"
#include "dao/IDBExchange.h"
#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBFileDlg.h"
#include "hvexpldb/CDBFileLookup.h"
#include "hvexpldb/CDBFilterDlg.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/CRegisterDBDlg.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/ExportGuard.h"
#include "hvexpldb/HvExplDB.h"
#include "hvexpldb/ObjectReads.h"
#include "hvexpldb/TextureCompression.h"

// Wraps the database manager, the explorer window and the engine's components in flat C calls that
// answer through return codes and out parameters. The manager and the application are process-wide
// objects; only the file lookups and the last exchange list are kept here, in Lists(). Finding a
// file takes several calls: PrepareGetDBHandleForFile with kind -1 makes the lookups, calls with
// another kind load them, GetDBHandleForFile searches them, and DoneGetDBHandleForFile(-1) drops
// them. Lookups are paired with databases by index, so the manager's list must keep its order in
// between.
#define HVEXPLDB_DECLARE_EXPORT(name, result, arguments) \
    extern "C" __attribute__((visibility("default"))) result name arguments;
// The list macros apply the declaring macro to each export. The definitions below take C linkage
// and visibility from these declarations, and one whose signature differs does not compile.
HVEXPLDB_MANAGER_EXPORTS(HVEXPLDB_DECLARE_EXPORT)
HVEXPLDB_TEXTURE_EXPORTS(HVEXPLDB_DECLARE_EXPORT)
#undef HVEXPLDB_DECLARE_EXPORT

namespace {

// No size comes with the host's path and name pointers, so each must point to at least this many
// bytes.
constexpr size_t kPathBufferSize = 260;
constexpr size_t kNameBufferSize = 260;
// Both bounds are included: slots 100, 101 and 102 are accepted, 99 and 103 refused.
constexpr int kFirstSpecialCategory = 100;
constexpr int kLastSpecialCategory = 102;

// The exports' process-wide lists.
struct ExportLists {
    std::vector<std::unique_ptr<CDBFileLookup>> lookups;  // one per registered database, in its order
    // Kept for comparison only. The host owns the list and gives it back through
    // FreeDBExchangeList.
    char* exchangeList = nullptr;  // the last list handed out
};

ExportLists& Lists()
{
    // Built on first use, so it does not depend on the order in which the library's static objects
    // are constructed.
    static ExportLists lists;
    return lists;
}

// Cuts the text to size - 1 bytes and ends it with a zero: with size 260, a text of 300 bytes
// leaves 259 bytes and a zero at index 259. The size must be at least 1, since size - 1 would wrap
// on zero.
void CopyText(char* buffer, size_t size, const std::string& text)
{
    const size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
}

// The exchange component of the engine's modules, asked from the last listed to the first; a
// module that also takes the help path gets the application's.
CComPtr<IDBExchange> FindExchange()
{
    CComPtr<IDBExchange> found;
    // Each module comes with a reference, which the last loop gives back once the search is over.
    std::vector<IUnknown*> modules = TheDBManager().EnumEngineModules();
    for (auto module = modules.rbegin(); module != modules.rend() && !found; ++module) {
        IDBExchange* exchange = nullptr;
        if (FAILED((*module)->QueryInterface(IDBExchange::kIid, reinterpret_cast<void**>(&exchange))) || !exchange)
            continue;
        // Attach takes over the reference QueryInterface gave, without adding another. The pointer
        // being set also ends the loop.
        found.Attach(exchange);
        IExtHelpPath* help = nullptr;
        if (SUCCEEDED((*module)->QueryInterface(IExtHelpPath::kIid, reinterpret_cast<void**>(&help))) && help) {
            help->SetHelpPath(ExploreApp().m_pszHelpFilePath ? ExploreApp().m_pszHelpFilePath : "");
            help->Release();
        }
    }
    for (IUnknown* module : modules)
        module->Release();
    return found;
}

// The open registered database at an index of the manager's list, or null.
CRegisteredDB* OpenDatabaseAt(int32_t index)
{
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    CRegisteredDB* record = index >= 0 ? TheDBManager().Database(static_cast<size_t>(index)) : nullptr;
    return record && record->database ? record : nullptr;
}

// The databases are read again and the explorer's trees refilled.
void ReloadAfterRegistration()
{
    // A live explorer window does its own reload; the steps below are for a host that has none
    // open.
    if (CMainFrame* frame = ExploreApp().LiveFrame()) {
        frame->ReloadDatabases();
        return;
    }
    CDBManager& manager = TheDBManager();
    manager.SetCategory(0);
    // The old databases are closed before the registrations are read again, and the trees are
    // built last because they depend on what was read.
    manager.CloseAll(1);
    manager.ReadRegisteredDatabases(1);
    manager.BuildMasterTrees(1);
    manager.ShowCategoryCommand();
}

}  // namespace

// ---- life cycle and databases ----

int32_t InitializeDBManager(DBManagerConfig* config)
{
    return GuardedExport<int32_t>(1, [&] {
        // The codec is made before the configuration is looked at, so a call with null still sets
        // it up and answers 1.
        CreateTexCodec();
        if (!config)
            return 1;
        CDBManager& manager = TheDBManager();
        manager.ConfigureEngine(*config);
        manager.ReadRegisteredDatabases(0);
        return 1;
    });
}

int32_t UninitializeDBManager()
{
    return GuardedExport<int32_t>(1, [] {
        // The lookups were loaded from the databases, and the object reads keep readers and
        // recordsets of them, so both must go before CloseAll.
        Lists().lookups.clear();
        ReleaseObjectReads();
        TheDBManager().CloseAll(0);
        SetTexCodec(nullptr);
        return 1;
    });
}

int32_t ReopenDBforRW(int32_t id)
{
    return GuardedExport<int32_t>(0, [&] { return TheDBManager().ReopenForWrite(id); });
}

// Each out pointer may be null and is then skipped. If the index names no open database the answer
// is 0 and nothing is written.
int32_t GetDBInfo(int32_t index, int32_t* active, int32_t* id, char* path, char* name)
{
    return GuardedExport<int32_t>(0, [&] {
        CRegisteredDB* record = OpenDatabaseAt(index);
        if (!record)
            return 0;
        if (active)
            *active = record->active;
        if (id)
            *id = record->id;
        if (path)
            CopyText(path, kPathBufferSize, record->dir);
        if (name) {
            char label[kNameBufferSize] = {};
            LONG ignored = 0;
            // A database that cannot tell its name yields an empty one; the call still succeeds,
            // since the other values come from the record.
            if (FAILED(record->database->GetInfo(label, sizeof label, &ignored)))
                label[0] = 0;
            CopyText(name, kNameBufferSize, label);
        }
        return 1;
    });
}

// Turns the id into an index and leaves the rest to GetDBInfo. The first record with the id
// decides, so the answer is 0 if that database is not open.
int32_t GetDBInfoForDBID(int32_t databaseId, int32_t* active, int32_t* id, char* path, char* name)
{
    return GuardedExport<int32_t>(0, [&] {
        CDBManager& manager = TheDBManager();
        for (size_t index = 0; index < manager.DatabaseCount(); ++index)
            if (manager.Database(index)->id == databaseId)
                return GetDBInfo(static_cast<int32_t>(index), active, id, path, name);
        return 0;
    });
}

void* GetTrashDB()
{
    return GuardedExport<void*>(nullptr, [] { return static_cast<void*>(TheDBManager().WriteDatabase()); });
}

int32_t RegisterMissingDB(int32_t* ids, const char* names, const char* paths, int32_t count, int32_t silent)
{
    return GuardedExport<int32_t>(0, [&] {
        CRegisterDBDlg dialog(ids, names, paths, count, CWnd::FromHandle(ExploreApp().HostWindow()));
        if (silent) {
            // A result of 0 means there is nothing new to show, so the reload is spared.
            if (dialog.RegisterMissingSilently() == 0)
                return 0;
            ReloadAfterRegistration();
            return 1;
        }
        // The dialog's way answers 0 also after OK.
        if (dialog.DoModal() == IDOK)
            ReloadAfterRegistration();
        return 0;
    });
}

HWND GetParentWndForExtModules()
{
    // The host's window is handed over when the explorer window is made; before that there is none.
    return GuardedExport<HWND>(nullptr, [] { return ExploreApp().HostWindow(); });
}

// ---- files to catalogue objects ----

int32_t PrepareGetDBHandleForFile(const char* searchFolders, int32_t kind)
{
    return GuardedExport<int32_t>(1, [&] {
        CDBManager& manager = TheDBManager();
        auto& lookups = Lists().lookups;
        // Kind -1 is the opening call. Repeating it keeps the lookups and all that was loaded into
        // them; only DoneGetDBHandleForFile(-1) or the shutdown makes room for fresh ones.
        if (kind == -1) {
            if (!lookups.empty())
                return 1;
            for (size_t index = 0; index < manager.DatabaseCount(); ++index) {
                auto lookup = std::make_unique<CDBFileLookup>();
                lookup->LoadFolders(manager.Database(index)->database);
                // Lookups are added in the manager's order without gaps, because later calls pair
                // lookups[index] with Database(index).
                lookups.push_back(std::move(lookup));
            }
            return 1;
        }
        // Without the opening call there are no lookups, so nothing is loaded and the answer is
        // still 1.
        for (size_t index = 0; index < lookups.size(); ++index) {
            CRegisteredDB* record = manager.Database(index);
            lookups[index]->LoadKind(record ? record->database : nullptr, kind, searchFolders);
        }
        return 1;
    });
}

int32_t GetDBHandleForFile(const char* file, char* path, DBItemId* item)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item)
            return 0;
        // With a null or empty file name the item keeps its extra word unless a lookup finds
        // something.
        if (file && *file)
            item->extra = kMatchNone;
        CDBManager& manager = TheDBManager();
        const auto& lookups = Lists().lookups;
        for (size_t index = 0; index < lookups.size(); ++index) {
            // The first database with a match wins, so a file known to two of them resolves to the
            // one listed first.
            const CDBFileLookup::Found found = lookups[index]->Find(file, item->objectType);
            const CRegisteredDB* record = manager.Database(index);
            if (found.match == kMatchNone || !record)
                continue;
            item->databaseId = record->id;
            item->objectId = found.objectId;
            item->extra = found.match;
            if (path)
                CopyText(path, kPathBufferSize, LowerCaseText(found.path));
            return 1;
        }
        return 0;
    });
}

int32_t DoneGetDBHandleForFile(int32_t kind)
{
    return GuardedExport<int32_t>(1, [&] {
        // Any other kind leaves the lookups and their entries in place.
        if (kind == -1)
            Lists().lookups.clear();
        return 1;
    });
}

// ---- loaded textures of the explorer window ----

// The list of loaded textures is the explorer window's; without the window there is none.
int32_t AddDBTexture(const DBItemId* item)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = ExploreApp().LiveFrame();
        return frame && item && frame->AddTexture(TextureKey(item->databaseId, item->objectId)) ? 1 : 0;
    });
}

int32_t RemoveDBTexture(const DBItemId* item)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = ExploreApp().LiveFrame();
        return frame && item && frame->RemoveTexture(TextureKey(item->databaseId, item->objectId)) ? 1 : 0;
    });
}

// ---- the exchange component ----

int32_t GetDBExchangeList(char** out)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!out)
            return 0;
        CComPtr<IDBExchange> exchange = FindExchange();
        char* list = nullptr;
        if (!exchange || FAILED(exchange->GetList(&list)) || !list)
            return 0;
        // An empty list counts as none. It is freed here because the host never gets to see it.
        if (!list[0]) {
            CoTaskMemFree(list);
            return 0;
        }
        Lists().exchangeList = list;
        *out = list;
        return 1;
    });
}

// Null is accepted at both levels and answers 1. The host's pointer is cleared, so a second call
// with it frees nothing.
int32_t FreeDBExchangeList(char** list)
{
    return GuardedExport<int32_t>(1, [&] {
        if (!list)
            return 1;
        if (*list) {
            // Forgotten only on a match: the host may free an older list while the latest is still
            // out.
            if (*list == Lists().exchangeList)
                Lists().exchangeList = nullptr;
            CoTaskMemFree(*list);
        }
        *list = nullptr;
        return 1;
    });
}

int32_t ApplyExchangeList(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    return GuardedExport<int32_t>(0, [&] {
        CComPtr<IDBExchange> exchange = FindExchange();
        if (!exchange)
            return 0;
        // The component takes the arguments in another order: 1, 2, 3, 4, 5 from the host arrive
        // as 1, 4, 2, 3, 5.
        const HRESULT applied = exchange->Apply(a, d, b, c, e);
        if (FAILED(applied))
            return 0;
        // Zero is left for a failure or a missing component, 1 stands for S_FALSE and 2 for any
        // other success.
        return applied == S_FALSE ? 1 : 2;
    });
}

int32_t LaunchDBExchangeDefDlg(int32_t a, int32_t b, int32_t c)
{
    return GuardedExport<int32_t>(0, [&] {
        CComPtr<IDBExchange> exchange = FindExchange();
        // The dialog takes a pointer, so it works on a copy, and a value it writes there does not
        // reach the host.
        LONG copy = c;
        return exchange && SUCCEEDED(exchange->ShowDefinitionDialog(a, b, &copy)) ? 1 : 0;
    });
}

// ---- special filters ----

int32_t LaunchSpecDBFilterDlg(int32_t category)
{
    return GuardedExport<int32_t>(0, [&] {
        // Only the low 16 bits count, read as signed: 0x00010064 gives slot 100, while 0xFFFF
        // gives -1 and is refused.
        const int16_t slot = static_cast<int16_t>(category & 0xFFFF);
        if (slot < kFirstSpecialCategory || slot > kLastSpecialCategory)
            return 0;
        CMainFrame* frame = ExploreApp().LiveFrame();
        CDBFilterDlg dialog(slot, frame);
        dialog.DoModal();
        CDBManager& manager = TheDBManager();
        // The slot is read after the dialog has closed, and the choice is stored only if it was
        // applied and the slot holds a filter.
        IVQDBFilter* chosen = manager.FilterSlot(slot);
        if (!dialog.Applied() || !chosen)
            return 0;
        // The choice is kept for the next session, where BuildLastSpecDBFilter finds it again.
        GUID classId{};
        // The class id is what can be stored; the filter's pointer means nothing in another
        // session.
        if (FAILED(chosen->GetClassId(&classId)))
            return 0;
        const std::string key = manager.CatalogueKey() + "\\Filter";
        const std::string value = "FltObj" + std::to_string(slot);
        return CRegistryAccess().WriteBinary(HKEY_CURRENT_USER, key.c_str(), value.c_str(), &classId, sizeof classId);
    });
}

int32_t BuildLastSpecDBFilter(int32_t category)
{
    return GuardedExport<int32_t>(0, [&] {
        const int slot = static_cast<int16_t>(category & 0xFFFF);
        if (slot < kFirstSpecialCategory || slot > kLastSpecialCategory)
            return 0;
        CDBManager& manager = TheDBManager();
        if (manager.FilterSlot(slot))
            return 1;
        GUID stored{};
        CRegistryAccess registry;
        const std::string key = manager.CatalogueKey() + "\\Filter";
        const std::string value = "FltObj" + std::to_string(slot);
        // Fewer bytes than a whole GUID means there is no usable choice to restore.
        if (registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), value.c_str(), &stored, sizeof stored) <
            static_cast<LONG>(sizeof stored))
            return 0;
        std::vector<CDBManager::CollectedFilter> filters = manager.CollectFilters();
        for (const CDBManager::CollectedFilter& collected : filters) {
            GUID clsid{};
            if (SUCCEEDED(collected.filter->GetClassId(&clsid)) && clsid == stored) {
                manager.SetFilterSlot(collected.filter, slot);
                break;
            }
        }
        // Every collected filter gives its reference back, the chosen one too, so from here on the
        // slot has to keep that one alive itself.
        for (const CDBManager::CollectedFilter& collected : filters)
            collected.filter->Release();
        IVQDBFilter* filter = manager.FilterSlot(slot);
        // A filter that cannot be built is taken out again, so an answer of 0 leaves the slot
        // empty and a later call starts afresh.
        if (filter && FAILED(filter->Build(slot)))
            manager.SetFilterSlot(nullptr, slot);
        return manager.FilterSlot(slot) ? 1 : 0;
    });
}

int32_t IsGoodSpecDBFilterItem(const DBItemId* item)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item)
            return 0;
        const int slot = static_cast<int16_t>(item->extra & 0xFFFF);
        if (slot < kFirstSpecialCategory || slot > kLastSpecialCategory)
            return 0;
        IVQDBFilter* filter = TheDBManager().FilterSlot(slot);
        LONG verdict = 0;
        // The filter's verdict is turned round: 0 from it gives 1 here, any other value gives 0.
        // With no filter in the slot, or one that fails to answer, the item counts as good.
        if (!filter || FAILED(filter->IsGoodItem(item->databaseId, item->objectId, slot, &verdict)) || verdict == 0)
            return 1;
        return 0;
    });
}

// ---- the file-open dialog ----

int32_t LaunchDBFileOpenDlg(DBFileOpenRequest* request)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!request)
            return 0;
        CDBFileDlg dialog(request);
        const INT_PTR result = dialog.DoModal();
        return CDBFileDlg::HandOut(*request, result, dialog.ItemIdText());
    });
}

// ---- textures ----

int32_t lmCompressTex(const lmtextyp* texture, void** data, int32_t* length)
{
    return GuardedCall<int32_t>(0, [&] { return CompressTexture(texture, data, length); });
}

void lmCompressFree(void** data) { FreeCompressedTexture(data); }

int32_t lmUncompressTex(const void* data, int32_t length, int32_t mode, lmtextyp** texture)
{
    return GuardedCall<int32_t>(0, [&] { return UncompressTexture(data, length, mode, texture); });
}
