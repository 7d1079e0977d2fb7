// The catalogue's database manager: the registered databases opened through the engine, in the
// order of their registry keys, the user's write database and what is written there, the folder
// trees of all databases merged into six hidden master trees, and the engine's extension modules.
// One manager serves the process (TheDBManager); tests make their own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "com/Guid.h"
#include "com/Unknown.h"
#include "dao/ICatHierarchy.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/HvExplDB.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CWnd.h"

struct DBManagerConfig;
struct ICatDatabase;
struct ICatExtModule;
struct ICatObjectReader;
struct ICatRecordset;
struct ICatRoot;
struct IVQDBFilter;
class CListBox;
class CListCtrl;
class CMdbExplItem;
class CRegisteredDB;
class VisiblePreviewLoader;
enum class SqlForm;


// Results of PrepareNewObjectId: where an item is written.
enum NewObjectPlace : int {
    kPlaceNone = 0,  // cannot be written
    kPlaceNewItem = 1,  // a new item of the write database, shown in the selected folder
    kPlaceOwnItem = 2,  // an item of the write database itself, changed in place
    kPlaceFirstCopy = 3,  // the first copy of another database's item
    kPlaceCopy = 4,  // the copy made before, changed again
};

constexpr int kMasterTreeCount = 6;
// Item data of the top items of the master trees.
constexpr DWORD_PTR kGroupsTopData = 0x80000001;
constexpr DWORD_PTR kMyObjectsData = 0x80000002;
constexpr DWORD_PTR kMyTexturesData = 0x80000003;
// The tree filter's mode when no id restriction applies (several databases below the ticked item).
constexpr int kTreeFilterAll = 259;
// Extension modules count as databases from this id up.
constexpr LONG kFirstModuleNumber = 200;
// The furniture module, whose program mask the manager holds at 0 while databases open.
constexpr const char* kFurnitureModuleClass = "{9B96D93A-78C6-4050-BEBB-262F523535D6}";

class CDBManager {
public:
    CDBManager();
    ~CDBManager();
    CDBManager(const CDBManager&) = delete;
    CDBManager& operator=(const CDBManager&) = delete;

    // --- Registered databases ---
    // Language code (its first 4 characters), help path to the application, catalogue key, then
    // the engine root's configuration.
    void ConfigureEngine(const DBManagerConfig& config);
    // 0: first load (once; runs the set-up check), 1: reload. Answers the number of open databases.
    int ReadRegisteredDatabases(int reload);
    // Releases modules, filters, databases, the write database and the root. 0 also destroys the
    // user category windows (which belong to the explorer window).
    void CloseAll(int keepUserWindows);
    // Opens a database, or hands out the one open for the same path (one more reference, `kind`
    // then left as it was). Null when the type has no engine or the file does not open.
    ICatDatabase* OpenDatabase(const char* type, const char* path, const char* user, const char* password, LONG flags,
                               int* kind);
    void ReleaseDatabase(ICatDatabase* database);
    // The write database for its id; else the last registered database of that id. `path` and
    // `attribute` are filled for registered databases only.
    ICatDatabase* FindDatabase(LONG id, std::string* path = nullptr, LONG* attribute = nullptr);
    // Opens a registered database again without the read-only flag: 1, or 0 with the database
    // left open as before.
    int ReopenForWrite(LONG id);
    void SetDatabaseActive(int index, LONG active);
    ICatDatabase* DatabaseOfItem(const DBItemId& item) { return FindDatabase(item.databaseId); }
    // Item flag 0x10 marks an item of the write database.
    LONG DatabaseIdOfItem(DWORD itemFlags, int databaseIndex) const;
    int IsWebDatabase(int index) const;
    int GetSelectedFolder(LONG* databaseId, LONG* folderId);
    static int CategoryItemKind(int category);
    void ShowCategoryCommand();
    // 1, 0, or E_FAIL in the system-files category.
    HRESULT AllowDrop(POINT screenPoint) const;
    void ForEachDatabaseId(const std::function<void(LONG id, LPARAM value)>& call, LPARAM value) const;
    // Jet's wildcards "*" and "?" become "%" and "_" for databases of another dialect.
    void WildcardsForDialect(ICatDatabase* database, std::string& text) const;
    void NotifyAllDatabases();
    void HostItemCall(const DBItemId& item) const;
    HWND HostPreviewCall(int itemType, const DBItemId& item, HWND window, const RECT* rect) const;

    // Filters: slot 3 the default filter, 100 to 102 the special filters.
    void SetFilterSlot(IVQDBFilter* filter, int slot);
    IVQDBFilter* FilterSlot(int slot) const;
    void EnableFilter(bool enabled) { m_filterEnabled = enabled; }
    bool FilterEnabled() const { return m_filterEnabled; }
    int DefaultFilterHandles(int kind) const;
    // Whether listings of a list-item kind ask the filter: it is on, set and serves the kind.
    // A kind it does not serve lists all its items.
    bool FilterTakesPart(int kind) const { return m_filterEnabled && m_defaultFilter && DefaultFilterHandles(kind); }
    int PassesActiveFilter(LONG databaseId, LONG objectId, int kind) const;
    // The filters every database offers, last database first, each with one reference for the
    // caller, with its database and index.
    struct CollectedFilter {
        IVQDBFilter* filter;
        ICatDatabase* database;
        LONG index;
    };
    std::vector<CollectedFilter> CollectFilters();
    void ScanFilterCategories();
    int HasFilteredKind(int kind) const;

    // --- Schema ---
    // The SQL text n of a registered database's dialect, or of the write database (opened as JET);
    // empty for other databases.
    std::string SelectSqlText(ICatDatabase* database, int n) const;
    const std::string& LanguageCode() const { return m_language; }
    // The catalogue key: the host's key text without "hkey_current_user\", followed by "\DB".
    const std::string& CatalogueKey() const { return m_catalogueKey; }

    // --- Object records and the write database ---
    ICatObjectReader* GetObjectReader(const DBItemId& item, LONG* attribute = nullptr);
    HRESULT GetExtensionReader(const DBItemId& item, ICatObjectReader** reader);
    void SetCachedReader(const DBItemId& item, int objectType, ICatObjectReader* reader);
    LONG FindRedirect(LONG databaseId, LONG objectId, LONG objectType) const;
    int PrepareNewObjectId(const char* idText, const char* word, int objectType, LONG* id, LONG* folderId,
                           LONG* databaseId, LONG* foreignId);
    int AddNewObjectRow(int place, LONG id, LONG folderId, LONG databaseId, LONG foreignId, int objectType);
    int DropGroup(const char* name, const GroupBlobRecord* record, DBItemId* item, GUID* guid);
    int WriteAnimation(DBItemId& item, const char* name, const void* data, LONG length, const void* picture,
                       LONG pictureLength);
    // `idText` is replaced by the new item's id text when a new material was made (at least 64 bytes).
    int WriteMaterial(const void* data64, char* idText, const char* name, const char* pictureFile, const char* testTexture);
    int EditVariant(const DBItemId& item);
    // A variant module's Modify of `data` (in/out, with its size), with the context of the host's
    // record and callbacks and the host's window (GetParentWndForExtModules) as parent.
    HRESULT ModifyVariantData(ICatExtModule* module, void** data, LONG* size) const;
    int WriteVariant(const DBItemId& item, ICatExtModule* module, const void* data, LONG length);
    LONG WriteNameRow(const char* name, LONG id, const char* table);
    // Gives an entry of the write database a new name in the language column of the name table
    // of its type ("HVO", "BMP", "MAT", ...); apostrophes in the name are kept.
    int RenameEntry(const char* word, LONG id, const char* name);
    int DeleteWriteObject(const DBItemId& item, int checkOnly);
    int FindObjectByGuid(DBItemId& item, const char* guidText);
    // A 32-bit value of a recordset column; false for Null and failures.
    static bool ReadLongValue(ICatRecordset* recordset, LONG column, LONG position, LONG& value);
    // A text value of a recordset column; false for Null and failures.
    static bool ReadTextValue(ICatRecordset* recordset, LONG column, LONG position, std::string& text);
    // The first column of the first row of a query (a snapshot); 0 when anything fails.
    static LONG QueryFirstLong(const char* sql, ICatDatabase* database);
    // A new GUID and its registry text (at least 40 bytes); 0 with an empty text on failure.
    static int NewGuidText(GUID* guid, char* text, size_t size);
    // The BLOB of a recordset column read in steps of 4096 bytes into a process-heap block, shrunk to
    // its bytes; null when nothing could be read. `size` receives the block's size.
    static void* ReadBlobToHeap(ICatRecordset* recordset, LONG column, LONG position, LONG* size);
    ICatDatabase* WriteDatabase() const { return m_writeDatabase; }
    LONG WriteDatabaseId() const { return m_writeDatabaseId; }

    // --- Special roots and folder trees ---
    void ReadSpecialRoots(CRegisteredDB& record, ICatDatabase* database);
    int HasSpecialRoots(ICatDatabase* database);
    static int TableExists(ICatDatabase* database, const char* table);
    void BuildMasterTrees(int rebuild);
    int CopyMasterTree(CTreeCtrl& view, const char* word, int image, int treeIndex);
    CTreeCtrl* MasterTree(int index) { return index >= 0 && index < kMasterTreeCount ? &m_masterTrees[index] : nullptr; }
    // The database index value (index | position << 16) of a master item, or -1.
    LONG DatabaseOfMasterItem(int tree, HTREEITEM item) const;
    HTREEITEM FindMasterItem(int tree, LONG databaseId, int position, LONG folderId) const;
    int LocateMasterItem(int tree, HTREEITEM item, LONG* databaseId, int* position, LONG* folderId) const;
    // Pairs (database index value, item) of a view item, as a flat array; answers its length.
    int FolderPath(CTreeCtrl& view, HTREEITEM viewItem, std::vector<DWORD_PTR>& values, int masterItems) const;
    // The database index value (-1 when none), folder id and folder kind of a view item; a null
    // item gives (0, 0, kind).
    struct ViewFolder {
        LONG database;
        LONG folderId;
        int folderKind;
    };
    ViewFolder FolderOfViewItem(CTreeCtrl& view, HTREEITEM viewItem, int folderKind) const;
    // Whether a child of the explorer view's selected item stands for the folder.
    int IsVisibleSubfolder(LONG folderId) const;
    // Selects that child in the explorer's view (the folder is entered); 0 when there is none.
    int SelectVisibleSubfolder(LONG folderId);
    static int IsTicked(CTreeCtrl& view, HTREEITEM item);
    static int ToggleTick(CTreeCtrl& view, HTREEITEM item);
    void RefineByTreeFilter(CTreeCtrl& view, HTREEITEM item);
    bool TreeFilterOn() const { return m_treeFilterOn; }
    int TreeFilterMode() const { return m_treeFilterMode; }
    const std::set<LONG>& TreeFilterIds() const { return m_allowedIds; }

    // --- Folder listing ---
    // Fills `list` (emptied by the caller) with the entries of the folder a view item stands for:
    // its subfolders and items in every database it covers, the write database's additions, and
    // the changed copies in place of their sources. Rows hold their CMdbExplItem as item data
    // (the list deletes them); the first 100 rows get their pictures at once, the loader the rest.
    void FillFolderList(CTreeCtrl& view, HTREEITEM viewItem, CListCtrl& list, VisiblePreviewLoader& loader);
    // The items of a master tree's folder as lines "name\tdatabase id,object id", without
    // pictures; "GRP" gives every group of the write database. Answers the number of lines.
    int FillFolderEntryList(CListBox& box, int tree, HTREEITEM masterItem, const char* word);
    // Fills `list` (emptied by the caller) with one folder of the database at `databaseIndex`, as
    // the file-system tree shows a database file opened in it: hierarchy `position`, `folderId`
    // and `folderKind` (1: the top folders of every category, 2, 4, 6, 8: a folder of objects,
    // textures, materials, animations).
    void FillDatabaseFolderList(size_t databaseIndex, int position, LONG folderId, int folderKind, CListCtrl& list,
                                VisiblePreviewLoader& loader);
    // Copies the folders of the database at `databaseIndex` under `parent` of `view`: per category
    // its trees, each folder with the picture of its category (objects 14, textures 15, materials
    // 16, animations 18) and the data `folderData` gives for (hierarchy position, folder id,
    // folder kind). Answers how many top folders were copied.
    int CopyDatabaseFolders(size_t databaseIndex, CTreeCtrl& view, HTREEITEM parent,
                            const std::function<DWORD_PTR(int, LONG, int)>& folderData);
    // The entry of a database texture of the loaded-texture list ("*database id,object id"), with
    // its name and picture; null when the key does not read or the texture is not found. The
    // entry names its own database: the registered one of that id, or the write database.
    CMdbExplItem* MakeTextureEntry(const char* key);

    // --- Extension modules ---
    std::vector<IUnknown*> EnumEngineModules();  // one reference each for the caller
    void LoadExtensionModules(int release);
    ICatExtModule* FindExtensionModule(const CLSID& clsid);  // one reference for the caller
    int IsExtensionModuleEnabled(ICatDatabase* database, LONG index);
    void SetExtensionEnabled(const char* classIdText, int enabled);
    LONG SetExtensionProgMask(LONG value);
    size_t ModuleCount() const { return m_modules.size(); }
    ICatExtModule* Module(size_t index) const { return index < m_modules.size() ? m_modules[index] : nullptr; }
    // The module's display name under VQ_Explorer_Ext, or "<Non nommé>".
    std::string ModuleDisplayName(const CLSID& clsid);

    // --- What the explorer hands over ---
    void SetHostRecord(const CatalogHostRecord* record) { m_hostRecord = record; }
    const CatalogHostRecord* HostRecord() const { return m_hostRecord; }
    const CatalogHostCallbacks* HostCallbacks() const { return m_hostCallbacks; }
    void SetHostCallbacks(const CatalogHostCallbacks* callbacks) { m_hostCallbacks = callbacks; }
    void SetFrame(HWND frame) { m_frame = frame; }
    HWND Frame() const { return m_frame; }
    void SetExplorerViews(CTreeCtrl* tree, HWND list)
    {
        m_treeView = tree;
        m_listView = list;
    }
    void SetCategory(int category) { m_category = category; }
    int Category() const { return m_category; }
    // --- User categories ---
    // Records a tree window object and its handlers; answers the category's number (16 and up,
    // never given out twice).
    int AddUserCategory(CWnd* tree, TreeAndListEvents* events);
    // Destroys the category's tree window (its object goes with it) and forgets both entries;
    // false for a number that names no live category.
    bool DestroyUserCategory(int number);
    // The tree of a live category (and, when asked, its handlers), or null.
    CWnd* UserCategory(int number, TreeAndListEvents** events = nullptr) const;
    static constexpr int kFirstUserCategory = 16;

    // The set-up check of the first load; replaced by tests that must not show the dialog.
    void SetSetupCheck(std::function<int()> check) { m_setupCheck = std::move(check); }

    // Read-only views for callers and tests.
    size_t DatabaseCount() const { return m_databases.size(); }
    CRegisteredDB* Database(size_t index) const { return index < m_databases.size() ? m_databases[index].get() : nullptr; }
    bool Loaded() const { return m_loaded; }
    size_t CachedPathCount() const { return m_cache.size(); }

private:
    friend class CRegisteredDB;

    ICatRoot* Root();
    void OpenWriteDatabase();
    void LoadRedirects();
    void ReleaseModules();
    // A text value of the catalogue key's subkey; empty when missing, too long or not a text.
    std::string ReadKeyText(const std::string& subkey, const char* name, DWORD maxBytes);
    bool ReadKeyDword(const std::string& subkey, const char* name, DWORD& value);
    CRegisteredDB* RecordOf(ICatDatabase* database) const;
    LONG NextId(const char* word);
    int RunCommand(const std::string& sql) const;
    void PostFrameCommand(UINT command) const;
    int FolderTreeOfCategory(int category) const;
    HTREEITEM VisibleSubfolder(LONG folderId) const;
    ICatHierarchy* HierarchyOf(size_t databaseIndex, int position);
    void InsertFolders(int tree, ICatHierarchy* hierarchy, HTREEITEM parent, LONG folderId);
    HTREEITEM InsertCopy(int tree, CTreeCtrl& view, HTREEITEM masterItem, HTREEITEM parent, int image, int selectedImage,
                         DWORD_PTR data);
    struct FilteredCopy;
    bool CopySubtree(int tree, CTreeCtrl& view, HTREEITEM masterItem, HTREEITEM parent, int image, FilteredCopy* filter);
    void EnsureMasterParent();
    struct Listing;
    int ListDatabaseFolder(Listing& listing, size_t databaseIndex, LONG indexValue, LONG folderId, int folderKind);
    int ListFolderContents(Listing& listing, ICatDatabase* database, ICatHierarchy* hierarchy, const char* word,
                           LONG indexValue, LONG folderId, int folderKind, int parts, const std::vector<LONG>* ids);
    void ListRedirectedItems(Listing& listing, const char* word);
    int ListNewObjectItems(Listing& listing, LONG databaseId, LONG folderId, int objectType);
    void ListTableItems(Listing& listing, int listKind, const char* word);
    // Every item of a kind in one database, as the tree filter allows (the flat listing).
    void ListAllOfKind(Listing& listing, size_t databaseIndex, int listKind);

    CRegistryAccess m_registry;
    std::vector<std::unique_ptr<CRegisteredDB>> m_databases;
    std::map<std::string, ICatDatabase*> m_cache;  // path key to the database; the openers hold the references
    ICatRoot* m_root = nullptr;
    LONG m_rootVersion = 0;
    ICatDatabase* m_writeDatabase = nullptr;
    LONG m_writeDatabaseId = 0;
    std::string m_language = "DE";
    std::string m_catalogueKey = "\\DB";
    bool m_loaded = false;
    int m_category = 0;
    IVQDBFilter* m_defaultFilter = nullptr;
    IVQDBFilter* m_specialFilters[3] = {};
    bool m_filterEnabled = false;
    std::vector<int> m_filteredKinds;
    std::function<int()> m_setupCheck;

    std::vector<ICatExtModule*> m_modules;

    std::map<std::tuple<LONG, LONG, LONG>, LONG> m_redirects;
    DBItemId m_cachedItem{};
    ICatObjectReader* m_cachedReaders[5] = {};

    CWnd m_masterParent;
    CTreeCtrl m_masterTrees[kMasterTreeCount];
    std::map<HTREEITEM, DWORD> m_treeMaps[kMasterTreeCount];
    bool m_treesBuilt = false;
    std::vector<CatFolderEntry> m_folderBuffer;  // the folders of one tree as the hierarchy gives them

    std::set<LONG> m_allowedIds;
    HTREEITEM m_allowedMarker = nullptr;
    bool m_treeFilterOn = false;
    int m_treeFilterMode = 0;

    std::vector<CWnd*> m_userTrees;  // entry i is category 16 + i; null once destroyed
    std::vector<TreeAndListEvents*> m_userEvents;

    const CatalogHostRecord* m_hostRecord = nullptr;
    const CatalogHostCallbacks* m_hostCallbacks = nullptr;
    HWND m_frame = nullptr;
    CTreeCtrl* m_treeView = nullptr;
    HWND m_listView = nullptr;
};

// The process's manager.
CDBManager& TheDBManager();
