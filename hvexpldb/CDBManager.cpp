/*
 * Opens the databases registered in the catalogue key, hands them out by id, path or index, and
 * holds the filters and user categories that go with them. ConfigureEngine sets the key, which
 * ReadRegisteredDatabases then reads, so it has to come first. Registered databases go through a
 * path cache that holds no references, while the write database is opened directly and kept apart
 * from the list. Most lookups walk the list backwards, so the last record wins. CloseAll takes
 * everything down and clears the loaded flag, after which a first load can run again.
 */
#include "hvexpldb/CDBManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "com/CComPtr.h"
#include "dao/CatEngine.h"
#include "dao/DBManagerConfig.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "dao/ICatRoot.h"
#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBDefaultFilter.h"
#include "hvexpldb/CDBInitDlg.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/DBEngine.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinFile.h"
#include "win/WinMessage.h"
#include "win/WinText.h"
#include "win/WinWindowGeometry.h"

namespace {

constexpr const char* kUserPrefix = "hkey_current_user\\";
constexpr size_t kPathKeyLength = 259;
// Size of the zero-filled buffer that receives the subkey names as consecutive zero-terminated
// strings. The load and SetDatabaseActive walk it the same way, stopping at the first empty name.
constexpr DWORD kSubkeyListBytes = 2048;
constexpr const char* kDBEditKey = "Software\\Ternwick\\DBEdit";

// Folds both sides, so registry text, type names and paths compare equal whatever their case, such
// as "jet" and "JET".
bool SameText(const std::string& a, const std::string& b) { return win::FoldCase(a) == win::FoldCase(b); }

std::string UpperAscii(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 127 become where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The cache's key of a path: cut to 259 characters, upper-cased for Jet, whose file names ignore
// case.
std::string PathKey(const std::string& type, const char* path)
{
    // A null path gives an empty key. For type "JET", "c:\data\a.mdb" and "C:\Data\A.mdb" give one
    // key and thus share one open database; for another type they stay two.
    std::string key(path ? path : "");
    if (key.size() > kPathKeyLength)
        key.resize(kPathKeyLength);
    return SameText(type, "JET") ? UpperAscii(key) : key;
}

}  // namespace

CDBManager::CDBManager() = default;

CDBManager::~CDBManager()
{
    // The argument 1 leaves the user category windows alone; they belong to the explorer window.
    CloseAll(1);
    for (ICatObjectReader*& reader : m_cachedReaders)
        reader = nullptr;
    if (m_masterParent.GetSafeHwnd())
        m_masterParent.DestroyWindow();
}

CDBManager& TheDBManager()
{
    // Made on the first call, so it does not depend on the order in which global objects are
    // constructed.
    static CDBManager manager;
    return manager;
}

ICatRoot* CDBManager::Root()
{
    // The root is made on first need and kept. A failed creation leaves m_root null, so the next
    // call tries again, and callers have to test the result. The manager owns the reference and
    // gives it back in CloseAll.
    if (!m_root) {
        void* root = nullptr;
        if (SUCCEEDED(CreateDBEngineObject(1, ICatRoot::kIid, &root)))
            m_root = static_cast<ICatRoot*>(root);
    }
    return m_root;
}

void CDBManager::ConfigureEngine(const DBManagerConfig& config)
{
    if (config.languageCode)
        m_language = std::string(config.languageCode).substr(0, 4);
    ExploreApp().SetHelpFilePath(config.helpFilePath);
    std::string key(config.catalogueKey ? config.catalogueKey : "");
    // The registry calls pass HKEY_CURRENT_USER themselves, so the key must not name the root
    // again: "HKEY_CURRENT_USER\Software\X" becomes "Software\X", and m_catalogueKey becomes
    // "Software\X\DB". The length is tested first so that a shorter key is left as it is.
    if (key.size() >= std::strlen(kUserPrefix) && SameText(key.substr(0, std::strlen(kUserPrefix)), kUserPrefix))
        key.erase(0, std::strlen(kUserPrefix));
    m_catalogueKey = key + "\\DB";
    if (ICatRoot* root = Root()) {
        DBManagerConfig copy = config;
        // The engine gets the key without the prefix and without "\DB". The pointer is into the
        // local string, so it is good only until this method returns.
        copy.catalogueKey = key.c_str();
        root->Configure(&copy);
    }
}

std::string CDBManager::ReadKeyText(const std::string& subkey, const char* name, DWORD maxBytes)
{
    // One byte more than ReadValue may fill: the last byte stays zero, so a stored text without
    // its terminator still ends inside the buffer.
    std::vector<char> buffer(maxBytes + 1, 0);
    DWORD type = REG_NONE;
    const std::string path = m_catalogueKey + subkey;
    if (m_registry.ReadValue(HKEY_CURRENT_USER, path.c_str(), name, buffer.data(), maxBytes, &type) < 0)
        return {};
    // A value of another type, such as a number, counts as missing, because its bytes are not
    // text.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return {};
    return buffer.data();
}

bool CDBManager::ReadKeyDword(const std::string& subkey, const char* name, DWORD& value)
{
    DWORD type = REG_NONE;
    DWORD read = 0;
    const std::string path = m_catalogueKey + subkey;
    // Both the size and the type must fit. On failure `value` is not touched, so a caller can put
    // its default there beforehand, as the load does with "Active".
    if (m_registry.ReadValue(HKEY_CURRENT_USER, path.c_str(), name, &read, sizeof read, &type) != sizeof read || type != REG_DWORD)
        return false;
    value = read;
    return true;
}

int CDBManager::ReadRegisteredDatabases(int reload)
{
    if (ICatRoot* root = Root())
        root->GetVersion(&m_rootVersion);
    // A first load that already ran answers the present count. A set-up check that fails returns
    // before m_loaded is set, so the next call runs the check again.
    if (reload == 0) {
        if (m_loaded)
            return static_cast<int>(m_databases.size());
        const int ready = m_setupCheck ? m_setupCheck() : CDBInitDlg::CheckSetup(m_catalogueKey, 1);
        if (!ready)
            return 0;
    }
    // Set before anything is opened: a catalogue without subkeys, or one whose databases all fail
    // to open, still counts as loaded.
    m_loaded = true;

    std::vector<char> names(kSubkeyListBytes, 0);
    const std::string explorer = m_catalogueKey + "\\Explorer";
    const int subkeys = m_registry.EnumSubKeys(HKEY_CURRENT_USER, explorer.c_str(), names.data(), kSubkeyListBytes);
    if (subkeys > 0) {
        // The furniture module must not act while the databases open; its mask is put back after.
        const bool holdMask = (ExploreApp().RuntimeFlags() & kRuntimeHoldProgMask) != 0;
        const LONG savedMask = holdMask ? SetExtensionProgMask(0) : -1;

        for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
            const std::string subkey = std::string("\\Explorer\\") + name;
            const std::string dir = ReadKeyText(subkey, "Dir", 512);
            const std::string type = ReadKeyText(subkey, "Type", 20);
            // An entry needs both a path and a type; without either it is passed over and the rest
            // still load.
            if (dir.empty() || type.empty())
                continue;
            const std::string password = ReadKeyText(subkey, "Password", 80);
            const std::string user = ReadKeyText(subkey, "User", 80);
            // An entry without an "Active" value counts as active.
            DWORD active = 1;
            ReadKeyDword(subkey, "Active", active);

            // Stands when OpenDatabase answers from its cache, which does not write the kind.
            // Otherwise it receives the kind of engine created, which becomes the record's
            // dialect.
            int kind = 1;
            ICatDatabase* database = OpenDatabase(type.c_str(), dir.c_str(), user.c_str(), password.c_str(), 15, &kind);
            if (!database)
                continue;
            char label[260] = "";
            LONG id = 0;
            database->GetInfo(label, sizeof label, &id);
            // Ids have to be unique in the list, since items refer to their database by id. The
            // entry read first keeps the id; a later one is released again and not added.
            const auto same = std::find_if(m_databases.begin(), m_databases.end(), [&](const auto& record) { return record->id == id; });
            if (same != m_databases.end()) {
                if (SameText((*same)->dir, dir)) {
                    CString message;
                    message.Format(static_cast<UINT>(IDS_DUPLICATE_DATABASE_ID), static_cast<int>(id), (*same)->dir.c_str(), dir.c_str());
                    AfxMessageBox(message, MB_OK);
                }
                ReleaseDatabase(database);
                continue;
            }
            auto record = std::make_unique<CRegisteredDB>(*this);
            // The reference from OpenDatabase passes to the record here, so this path must not
            // release it.
            record->database = database;
            record->dir = dir;
            record->user = user;
            record->password = password;
            record->type = type;
            record->id = id;
            record->active = static_cast<LONG>(active);
            record->dialect = static_cast<short>(kind);
            CComPtr<ICatRecordset> misc;
            LONG column = 0;
            // A database counts as a web database when its tblMisc can be read and has a column
            // "URL"; the column's content is not looked at.
            if (SUCCEEDED(database->Execute("tblMisc", &misc, 1)) && misc && SUCCEEDED(misc->ColumnIndex("URL", &column)))
                record->web = 1;
            ReadSpecialRoots(*record, database);
            // The attribute is asked for only from root version 3 up, which is why the version is
            // fetched at the start of the load.
            if (m_rootVersion >= 3)
                database->GetAttribute(&record->attribute);
            m_databases.push_back(std::move(record));
        }

        if (holdMask) {
            // Only a mask saved above is put back; one that was missing stays missing.
            SetExtensionProgMask(savedMask);
        }
    }

    // Has no effect when the write database is already open, so a reload keeps the one in use.
    OpenWriteDatabase();
    char modulePath[MAX_PATH] = "";
    if (GetModuleFileNameA(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, modulePath, sizeof modulePath) > 0) {
        std::string folder(modulePath);
        // Cuts the file name off: "C:\App\x.dll" is stored as "C:\App", without a closing
        // backslash. A path with no backslash is stored as empty text.
        const size_t slash = folder.rfind('\\');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
        m_registry.WriteString(HKEY_CURRENT_USER, kDBEditKey, "Path", folder.c_str());
    }
    LoadExtensionModules(0);
    // Has to follow the opening of the databases, because the filters it asks come from them.
    ScanFilterCategories();
    if (reload == 0)
        ShowCategoryCommand();
    return static_cast<int>(m_databases.size());
}

void CDBManager::OpenWriteDatabase()
{
    if (m_writeDatabase)
        return;
    const std::string dir = ReadKeyText("\\WriteDB", "Dir", 512);
    if (dir.empty())
        return;
    void* object = nullptr;
    if (FAILED(CreateDBEngineObject(1, ICatDatabase::kIid, &object)))
        return;
    // Opened without the path cache, so the manager holds this reference itself and CloseAll
    // releases it directly instead of through ReleaseDatabase.
    auto* database = static_cast<ICatDatabase*>(object);
    if (FAILED(database->Open("JET", dir.c_str(), "", "", 1))) {
        database->Release();
        return;
    }
    // Set only after Open has succeeded, so a non-null m_writeDatabase means an open one. An id
    // that cannot be read is kept as 0.
    m_writeDatabase = database;
    LONG id = 0;
    m_writeDatabaseId = SUCCEEDED(database->GetId(&id)) ? id : 0;
    LoadRedirects();
}

void CDBManager::CloseAll(int keepUserWindows)
{
    // Destroying a category empties its entry but does not shorten the list, so the index stays
    // good through the loop.
    if (!keepUserWindows)
        for (size_t i = 0; i < m_userTrees.size(); ++i)
            DestroyUserCategory(kFirstUserCategory + static_cast<int>(i));
    ReleaseModules();
    // Slots 3 and 100 to 102 are the ones SetFilterSlot knows; setting null releases the filter
    // held there. This is done while the databases, which can offer filters, are still in the
    // list.
    SetFilterSlot(nullptr, 3);
    for (int slot = 100; slot <= 102; ++slot)
        SetFilterSlot(nullptr, slot);
    m_databases.clear();
    m_cache.clear();
    m_loaded = false;
    // The trees' maps name databases by their place in the list: they are built again on next use.
    m_treesBuilt = false;
    if (m_writeDatabase) {
        m_writeDatabase->Release();
        m_writeDatabase = nullptr;
    }
    m_writeDatabaseId = 0;
    if (m_root) {
        m_root->Release();
        m_root = nullptr;
    }
}

ICatDatabase* CDBManager::OpenDatabase(const char* type, const char* path, const char* user, const char* password, LONG flags,
                                       int* kind)
{
    const std::string typeText(type ? type : "");
    const std::string key = PathKey(typeText, path);
    // The cache is asked before the type is checked. A hit adds a reference for the caller, so
    // each successful call needs its own ReleaseDatabase; the flags and the user of the later call
    // play no part.
    if (const auto cached = m_cache.find(key); cached != m_cache.end()) {
        cached->second->AddRef();
        return cached->second;
    }
    const int wanted = dao::CatEngineKindOfType(typeText);
    if (wanted < 0)
        return nullptr;
    void* object = nullptr;
    int created = -1;
    if (FAILED(CreateDBEngineObject(wanted, ICatDatabase::kIid, &object, &created)))
        return nullptr;
    auto* database = static_cast<ICatDatabase*>(object);
    // Null texts are passed on as empty ones. When Open fails, the new object is released and
    // neither the cache nor `kind` is changed.
    if (FAILED(database->Open(type ? type : "", path ? path : "", user ? user : "", password ? password : "", flags))) {
        database->Release();
        return nullptr;
    }
    // The map takes no reference of its own; the one from the creation goes to the caller. The
    // entry is therefore good only as long as some opener still holds the database.
    m_cache[key] = database;
    if (kind)
        *kind = created;
    return database;
}

void CDBManager::ReleaseDatabase(ICatDatabase* database)
{
    if (!database)
        return;
    // Release answers the references left. At 0 the object is gone and its cache entry must go
    // too, or the next open of that path would hand out a dead pointer. From here on the pointer
    // is compared but not used.
    if (database->Release() == 0) {
        for (auto entry = m_cache.begin(); entry != m_cache.end(); ++entry)
            if (entry->second == database) {
                m_cache.erase(entry);
                break;
            }
    }
}

ICatDatabase* CDBManager::FindDatabase(LONG id, std::string* path, LONG* attribute)
{
    // The pointer is tested as well as the id, because m_writeDatabaseId is also 0 when no write
    // database is open. The caller gets no reference of its own.
    if (m_writeDatabase && id == m_writeDatabaseId)
        return m_writeDatabase;
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record)
        if ((*record)->id == id) {
            if (path)
                *path = (*record)->dir;
            if (attribute)
                *attribute = (*record)->attribute;
            return (*record)->database;
        }
    return nullptr;
}

int CDBManager::ReopenForWrite(LONG id)
{
    CRegisteredDB* record = nullptr;
    for (auto it = m_databases.rbegin(); it != m_databases.rend() && !record; ++it)
        if ((*it)->id == id)
            record = it->get();
    if (!record)
        return 0;
    // Checked before the database is released: a missing or read-only file ends the attempt while
    // the open database is still untouched.
    const DWORD attributes = GetFileAttributesA(record->dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return 0;
    // The old reference has to go first. While it is held, the path stays in the cache and
    // OpenDatabase would hand back the same object instead of opening the file again.
    ReleaseDatabase(record->database);
    record->database = nullptr;
    int kind = record->dialect;
    record->database = OpenDatabase(record->type.c_str(), record->dir.c_str(), record->user.c_str(), record->password.c_str(),
                                    record->openFlags & ~dao::kCatOpenReadOnly, &kind);
    if (record->database)
        return 1;
    // Falls back to the record's flags unchanged, so that the record has a database again where
    // possible. The answer is still 0, and record->database is null if this open fails too.
    record->database = OpenDatabase(record->type.c_str(), record->dir.c_str(), record->user.c_str(), record->password.c_str(),
                                    record->openFlags, &kind);
    return 0;
}

void CDBManager::SetDatabaseActive(int index, LONG active)
{
    // A negative index turns into a huge size_t, which Database answers with null, so the lookup
    // is harmless before the sign is tested.
    CRegisteredDB* record = Database(static_cast<size_t>(index));
    if (index < 0 || !record || record->active == active)
        return;
    record->active = active;
    std::vector<char> names(kSubkeyListBytes, 0);
    const std::string explorer = m_catalogueKey + "\\Explorer";
    m_registry.EnumSubKeys(HKEY_CURRENT_USER, explorer.c_str(), names.data(), kSubkeyListBytes);
    // The record does not keep the name of its registry key, so the key is found again by
    // comparing "Dir" without case. Several keys with the same path all get the new value.
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        const std::string subkey = std::string("\\Explorer\\") + name;
        if (SameText(ReadKeyText(subkey, "Dir", 512), record->dir))
            m_registry.WriteDword(HKEY_CURRENT_USER, (m_catalogueKey + subkey).c_str(), "Active", static_cast<DWORD>(active));
    }
}

LONG CDBManager::DatabaseIdOfItem(DWORD itemFlags, int databaseIndex) const
{
    // For an item of the write database the index is not used, since that database has no place in
    // the list. An index outside the list gives 0.
    if (itemFlags & 0x10)
        return m_writeDatabaseId;
    const CRegisteredDB* record = Database(static_cast<size_t>(databaseIndex));
    return databaseIndex >= 0 && record ? record->id : 0;
}

int CDBManager::IsWebDatabase(int index) const
{
    const CRegisteredDB* record = Database(static_cast<size_t>(index));
    return index >= 0 && record ? record->web : 0;
}

int CDBManager::CategoryItemKind(int category)
{
    // The kinds are the list-item numbers that the filters are asked about: category 3 gives 7,
    // for example. Categories without a kind of their own give 0.
    switch (category) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 7;
    case 4: return 9;
    default: return 0;
    }
}

void CDBManager::PostFrameCommand(UINT command) const
{
    // Posted and not sent, so the frame handles the command after the caller has returned. Without
    // a frame nothing happens.
    if (m_frame)
        PostMessageA(m_frame, WM_COMMAND, command, 0);
}

void CDBManager::ShowCategoryCommand()
{
    // Categories not named here, among them 1, 5 and the user categories from 16 up, share the
    // default command.
    switch (m_category) {
    case 2: PostFrameCommand(40020); break;
    case 3: PostFrameCommand(40021); break;
    case 4: PostFrameCommand(40036); break;
    case 6: PostFrameCommand(40025); break;
    case 7: PostFrameCommand(40024); break;
    default: PostFrameCommand(40019); break;
    }
}

HRESULT CDBManager::AllowDrop(POINT screenPoint) const
{
    // Category 6 refuses before the write database is looked at. Otherwise the answer is 0 only
    // when a write database is open and the point lies on the explorer's own tree or list window;
    // everything else gives 1.
    if (m_category == 6)
        return E_FAIL;
    if (!m_writeDatabase)
        return 1;
    const HWND under = WindowFromPoint(screenPoint);
    if (under && ((m_treeView && under == m_treeView->GetSafeHwnd()) || under == m_listView))
        return 0;
    return 1;
}

void CDBManager::ForEachDatabaseId(const std::function<void(LONG id, LPARAM value)>& call, LPARAM value) const
{
    // The callback must not add or remove databases, as that would invalidate the iterator.
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record)
        call((*record)->id, value);
}

CRegisteredDB* CDBManager::RecordOf(ICatDatabase* database) const
{
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record)
        if ((*record)->database == database)
            return record->get();
    return nullptr;
}

void CDBManager::WildcardsForDialect(ICatDatabase* database, std::string& text) const
{
    // Text stays as it is for dialect 1 and for a database that is not in the list, which includes
    // the write database. For others "cha*r?" becomes "cha%r_".
    const CRegisteredDB* record = RecordOf(database);
    if (!record || record->dialect == 1)
        return;
    std::replace(text.begin(), text.end(), '*', '%');
    std::replace(text.begin(), text.end(), '?', '_');
}

void CDBManager::NotifyAllDatabases()
{
    // A record can be without a database after a failed ReopenForWrite, hence the test.
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record)
        if ((*record)->database)
            (*record)->database->Notify(0);
}

void CDBManager::HostItemCall(const DBItemId& item) const
{
    if (m_hostRecord && m_hostRecord->dragStarted)
        m_hostRecord->dragStarted(&item);
}

HWND CDBManager::HostPreviewCall(int itemType, const DBItemId& item, HWND window, const RECT* rect) const
{
    // Item types other than these three, or a host that gave no preview callback, get null and no
    // window.
    if ((itemType == 1000 || itemType == 1003 || itemType == 1004) && m_hostRecord && m_hostRecord->showPreview)
        return m_hostRecord->showPreview(&item, window, rect, 0);
    return nullptr;
}

std::string CDBManager::SelectSqlText(ICatDatabase* database, int n) const
{
    SqlForm form;
    // Has to be tested before RecordOf, which searches the registered databases and would not find
    // the write database.
    if (database && database == m_writeDatabase) {
        form = SqlForm::InnerJoin;  // the write database is always opened as Jet
    } else {
        const CRegisteredDB* record = RecordOf(database);
        // Dialects 0 and 1 use the inner-join form and 2 the comma form. An unknown database or
        // dialect gives empty text, so callers have to check before running it.
        if (!record || record->dialect < 0 || record->dialect > 2)
            return {};
        form = record->dialect == 2 ? SqlForm::CommaJoin : SqlForm::InnerJoin;
    }
    // The text may be null for a number the form does not have, and a std::string must not be made
    // from null.
    const char* text = SqlTextOfForm(form, n);
    return text ? text : "";
}

// --- Filters ---

void CDBManager::SetFilterSlot(IVQDBFilter* filter, int slot)
{
    IVQDBFilter** place = nullptr;
    if (slot == 3)
        place = &m_defaultFilter;
    else if (slot >= 100 && slot <= 102)
        place = &m_specialFilters[slot - 100];
    // An unknown slot is ignored, and no reference is taken on the filter.
    if (!place)
        return;
    // The new filter gets its reference before the old one is released. Setting the same filter
    // again could otherwise destroy it in between.
    if (filter)
        filter->AddRef();
    if (*place)
        (*place)->Release();
    *place = filter;
}

IVQDBFilter* CDBManager::FilterSlot(int slot) const
{
    // The filter is handed out without a further reference; it stays good until the slot is set
    // again or CloseAll runs.
    if (slot == 3)
        return m_defaultFilter;
    return slot >= 100 && slot <= 102 ? m_specialFilters[slot - 100] : nullptr;
}

int CDBManager::DefaultFilterHandles(int kind) const
{
    LONG handles = 0;
    // A missing filter and a failed call both count as not handling the kind.
    return m_defaultFilter && SUCCEEDED(m_defaultFilter->HandlesCategory(kind, &handles)) && handles ? 1 : 0;
}

int CDBManager::PassesActiveFilter(LONG databaseId, LONG objectId, int kind) const
{
    // With the filter off or not set, or in categories from 6 up, the filter is not asked and the
    // answer is 1. A filter that fails gives the same answer, so an error does not hide items.
    if (!m_filterEnabled || !m_defaultFilter || m_category >= 6)
        return 1;
    LONG verdict = 0;
    if (FAILED(m_defaultFilter->IsGoodItem(databaseId, objectId, kind, &verdict)))
        return 1;
    return verdict != 0 ? 0 : 1;
}

std::vector<CDBManager::CollectedFilter> CDBManager::CollectFilters()
{
    std::vector<CollectedFilter> filters;
    // A new default filter leads the list as the one no database offers.
    filters.push_back({com::NewObject<CDBDefaultFilter>(*this), nullptr, 0});
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record) {
        ICatDatabase* database = (*record)->database;
        LONG count = 0;
        // A database that is missing or cannot tell its filter count is passed over; the others
        // still contribute.
        if (!database || FAILED(database->GetFilterCount(&count)))
            continue;
        for (LONG index = 0; index < count; ++index) {
            IVQDBFilter* filter = nullptr;
            if (SUCCEEDED(database->GetFilter(index, &filter)) && filter)
                filters.push_back({filter, database, index});
        }
    }
    return filters;
}

void CDBManager::ScanFilterCategories()
{
    // Built anew on each scan, so kinds served by databases no longer open do not linger. The
    // result is what HasFilteredKind answers from until the next scan.
    m_filteredKinds.clear();
    std::vector<CollectedFilter> filters = CollectFilters();
    for (int kind : {3, 5, 7, 9, 13, 100, 101, 102}) {
        for (const CollectedFilter& entry : filters) {
            LONG handles = 0;
            if (SUCCEEDED(entry.filter->HandlesCategory(kind, &handles)) && handles) {
                m_filteredKinds.push_back(kind);
                // One filter that serves the kind is enough; stopping here also keeps each kind in
                // the list once.
                break;
            }
        }
    }
    // CollectFilters gave one reference for each entry, and the scan keeps none of the filters.
    for (CollectedFilter& entry : filters)
        entry.filter->Release();
}

int CDBManager::HasFilteredKind(int kind) const
{
    return std::find(m_filteredKinds.begin(), m_filteredKinds.end(), kind) != m_filteredKinds.end() ? 1 : 0;
}

int CDBManager::AddUserCategory(CWnd* tree, TreeAndListEvents* events)
{
    // The two lists grow together, so one index serves both. The third category added gets 16 + 2
    // = 18.
    m_userTrees.push_back(tree);
    m_userEvents.push_back(events);
    return kFirstUserCategory + static_cast<int>(m_userTrees.size() - 1);
}

bool CDBManager::DestroyUserCategory(int number)
{
    CWnd* tree = UserCategory(number);
    if (!tree)
        return false;
    const size_t index = static_cast<size_t>(number - kFirstUserCategory);
    // Emptied before the window is destroyed, so the number already names no live category while
    // the window's handlers run. The entries stay in the lists as null, which keeps the later
    // numbers valid and this one from being given out again.
    m_userTrees[index] = nullptr;
    m_userEvents[index] = nullptr;
    // A view deletes itself when its window goes; an object whose window was never made is ours.
    if (::IsWindow(tree->GetSafeHwnd()))
        tree->DestroyWindow();
    else
        delete tree;
    return true;
}

CWnd* CDBManager::UserCategory(int number, TreeAndListEvents** events) const
{
    // Computed as a signed value so that a number below 16 gives a negative index: 15 gives -1 and
    // null. When null is returned, `events` is left as it was.
    const long index = static_cast<long>(number) - kFirstUserCategory;
    if (index < 0 || static_cast<size_t>(index) >= m_userTrees.size() || !m_userTrees[index])
        return nullptr;
    if (events)
        *events = m_userEvents[index];
    return m_userTrees[index];
}
