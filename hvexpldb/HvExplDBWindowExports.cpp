// The exports of libHvExplDB.so that make, show, steer and query the explorer window, the database
// queries the host makes for its own trees, and the drops from the host. Each is a C function
// under its plain name, enters the library's module state (SetAlternativePaths excepted) and lets
// no exception out. An export that acts on the window tests that the window exists and answers 0
// (or does nothing) when it does not: before InitCatalog or after the window's destruction.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDlgDBActiveComponents.h"
#include "hvexpldb/CSelectObject.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/CExListView.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExplItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/ExportGuard.h"
#include "hvexpldb/HvExplDB.h"
#include "hvexpldb/TextureCompression.h"
#include "mfc/AfxModuleState.h"
#include "win/WinMemory.h"
#include "win/WinMenu.h"
#include "win/WinResource.h"

// The export list calls this macro with a name, a result type and a parenthesised parameter list
// for each entry. The definitions below carry no extern "C" of their own and take their linkage
// from these declarations. A definition whose parameters differ from its entry would become a
// separate C++ overload, leaving the C name without a body.
#define HVEXPLDB_DECLARE_EXPORT(name, result, arguments) \
    extern "C" __attribute__((visibility("default"))) result name arguments;
HVEXPLDB_WINDOW_EXPORTS(HVEXPLDB_DECLARE_EXPORT)
#undef HVEXPLDB_DECLARE_EXPORT

extern "C" int32_t UninitializeDBManager();

namespace {

constexpr int kLayoutSideBySide = 0;
// Fills the unnamed int32_t parameter of InitCatalog, which reads nothing from it.
constexpr int32_t kOlderFormIgnored = 3;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kComponentsItemText = 15006;

// The table parts of the host's kinds 0 to 4.
const char* KindWord(int32_t kind)
{
    static const char* const kWords[] = {"HVO", "HVG", "BMP", "MAT", "ANI"};
    // The word is pasted into table names, so kind 3 leads to tblHierMAT and tblLogNamesMAT. A
    // kind outside 0 to 4 gives null, which the callers must test before they build a query.
    return kind >= 0 && kind <= 4 ? kWords[kind] : nullptr;
}

// The open database of an id (the write database for its own id), or null.
ICatDatabase* OpenDatabaseOfId(int32_t databaseId)
{
    // The pointer handed back is borrowed: no reference is added, so callers must not release it
    // or keep it beyond the call.
    CDBManager& manager = TheDBManager();
    if (manager.WriteDatabase() && manager.WriteDatabaseId() == databaseId)
        return manager.WriteDatabase();
    for (size_t index = 0; index < manager.DatabaseCount(); ++index) {
        CRegisteredDB* record = manager.Database(index);
        // A registered database that is not open has a null pointer here; it is passed over and
        // the search goes on.
        if (record->id == databaseId && record->database)
            return record->database;
    }
    return nullptr;
}

// Asked anew on each call instead of being cached, since the window can be destroyed between two
// exports.
CMainFrame* Frame() { return ExploreApp().LiveFrame(); }

// "&Éléments chargés..." follows run-time flag 0x08.
void AdjustComponentsItem(CMainFrame& frame)
{
    HMENU menu = ::GetMenu(frame.GetSafeHwnd());
    // Position 1 is the second popup of the menu bar, so this depends on the order of the popups
    // in the menu resource.
    HMENU view = menu ? GetSubMenu(menu, 1) : nullptr;
    if (!view)
        return;
    const int count = GetMenuItemCount(view);
    int at = -1, details = -1;
    for (int position = 0; position < count; ++position) {
        // Separators report 0 and submenus report -1 here, so neither is taken for one of the two
        // commands.
        if (GetMenuItemID(view, position) == kCmdComponents)
            at = position;
        if (GetMenuItemID(view, position) == kCmdDetails)
            details = position;
    }
    if (ExploreApp().HasRuntimeFlag(kRuntimeComponentsItem)) {
        // Inserts only when the item is absent, so a menu that already has it is left alone.
        // Without the details item there is no place to anchor it and nothing is added.
        if (at < 0 && details >= 0) {
            // The separator goes in first and the item one position further. With details at
            // position 4, the separator lands at 5 and the item at 6.
            InsertMenuA(view, static_cast<UINT>(details + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            InsertMenuA(view, static_cast<UINT>(details + 2), MF_BYPOSITION | MF_STRING, kCmdComponents,
                        ResourceText(kComponentsItemText).c_str());
        }
        return;
    }
    if (at >= 0) {
        // Deleting by position moves the later items up by one, so the same position then names
        // the item that followed. The count is read again because at may now be past the end.
        DeleteMenu(view, static_cast<UINT>(at), MF_BYPOSITION);
        if (at < GetMenuItemCount(view))
            DeleteMenu(view, static_cast<UINT>(at), MF_BYPOSITION);  // the item behind it
    }
}

// The pictures of a stored folder or item picture, with the folder marks on folders.
bool PicturesOfBytes(const void* bytes, LONG size, bool folder, HBITMAP* small, HBITMAP* large)
{
    // The bytes are tried as a bitmap first, then as a compressed texture that BuildTexture
    // unpacks into a global memory block. On false the caller's handles are untouched, which lets
    // FallbackPictures fill them afterwards.
    CDIB bitmap;
    BOOL read = bitmap.ReadBitmap(static_cast<const uint8_t*>(bytes), static_cast<size_t>(size));
    if (!read)
        if (HGLOBAL decoded = BuildTexture(bytes, static_cast<uint32_t>(size))) {
            // On success the block belongs to the CDIB; only a refused block is freed here.
            // Freeing it in both cases would pull the memory from under the bitmap.
            read = bitmap.AttachPacked(decoded);
            if (!read)
                GlobalFree(decoded);
        }
    if (!read)
        return false;
    HINSTANCE module = AfxGetResourceHandle();
    // Items pass null marks to SquarePictures, so only folders get one drawn.
    HBITMAP largeMark = folder ? LoadBitmapA(module, MAKEINTRESOURCEA(IDB_FOLDER_MARK_LARGE)) : nullptr;
    HBITMAP smallMark = folder ? LoadBitmapA(module, MAKEINTRESOURCEA(IDB_FOLDER_MARK_SMALL)) : nullptr;
    HBITMAP madeLarge = nullptr, madeSmall = nullptr;
    const bool made = CExplItem::SquarePictures(bitmap, nullptr, largeMark, smallMark, &madeLarge, &madeSmall);
    // The marks are needed only while the pictures are made and are deleted before the result is
    // tested, so the failing path does not leak them.
    if (largeMark)
        DeleteObject(largeMark);
    if (smallMark)
        DeleteObject(smallMark);
    if (!made)
        return false;
    // Each finished picture either passes to the caller, who then owns the bitmap, or is deleted
    // here because nobody asked for it. The small one can be null even on success.
    if (large)
        *large = madeLarge;
    else
        DeleteObject(madeLarge);
    if (small)
        *small = madeSmall;
    else if (madeSmall)
        DeleteObject(madeSmall);
    return true;
}

// Fills only the slots that are still null, so the caller must have nulled them beforehand. A
// stored picture that yielded only a large bitmap keeps it and gets the stock small one beside it.
void FallbackPictures(bool folder, HBITMAP* small, HBITMAP* large)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (small && !*small)
        *small = LoadBitmapA(module, MAKEINTRESOURCEA(folder ? IDB_FOLDER_SMALL : IDB_ITEM_SMALL));
    if (large && !*large)
        *large = LoadBitmapA(module, MAKEINTRESOURCEA(folder ? IDB_FOLDER_LARGE : IDB_ITEM_LARGE));
}

}  // namespace

// ---- the window ----

HWND InitCatalog(HWND host, const char* objects, const char* myObjects, const char* textures, const char* myTextures,
                 const char* materials, const char* ini, const char* help, const char* animations,
                 CatalogHostCallbacks* callbacks, CatalogHostRecord* record, uint32_t flags, int32_t, int32_t layout,
                 COLORREF background)
{
    return GuardedExport<HWND>(nullptr, [&]() -> HWND {
        CExploreApp& app = ExploreApp();
        // While a window lives, a further call returns its handle and drops all of its arguments,
        // including new flags, callbacks and folders.
        if (CMainFrame* existing = app.LiveFrame())
            return existing->GetSafeHwnd();
        // Record, callbacks, flags, host window and folders are all stored before the frame is
        // created, so that they are in place for whatever its creation sets off.
        TheDBManager().SetHostRecord(record);
        TheDBManager().SetHostCallbacks(callbacks);
        app.SetHostCallbacks(callbacks);
        app.SetBackground(background);
        app.SetRuntimeFlags(flags);
        app.SetHostWindow(host);
        CatalogFolders folders;
        folders.objects = objects;
        folders.myObjects = myObjects;
        folders.textures = textures;
        folders.myTextures = myTextures;
        folders.materials = materials;
        folders.ini = ini;
        folders.help = help;
        folders.animations = animations;
        app.StoreFolders(folders);
        // The window's end ends the database manager.
        CMainFrame::SetDestroyedHook([] { UninitializeDBManager(); });
        auto* frame = new CMainFrame(layout);
        // The host becomes the parent only if its wrapper holds a window handle; otherwise the
        // frame is created without one.
        if (!frame->CreateExplorer(app.m_hostWrapper.GetSafeHwnd() ? &app.m_hostWrapper : nullptr)) {
            // A frame whose window was never made is not deleted by its window.
            if (!frame->GetSafeHwnd())
                delete frame;
            return app.LiveFrame() ? app.LiveFrame()->GetSafeHwnd() : nullptr;
        }
        frame->ShowWindow(app.m_nCmdShow);
        frame->UpdateWindow();
        // Reads the run-time flags stored above and the menu of the finished window, so it can run
        // neither before SetRuntimeFlags nor before CreateExplorer.
        AdjustComponentsItem(*frame);
        // The tree pane's first view: the current category's command.
        TheDBManager().SetFrame(frame->GetSafeHwnd());
        return frame->GetSafeHwnd();
    });
}

HWND ObjektUndTexturfensterInitialisieren(HWND host, const char* objects, const char* textures, const char* materials,
                                          const char* ini, const char* help, CatalogHostCallbacks* callbacks,
                                          CatalogHostRecord* record, uint32_t flags, const char* animations)
{
    // The older form takes the animations folder last, while InitCatalog wants it before the
    // callbacks. The two null arguments are the user's own object and texture folders, which this
    // form cannot name.
    return InitCatalog(host, objects, nullptr, textures, nullptr, materials, ini, help, animations, callbacks, record,
                       flags, kOlderFormIgnored, kLayoutSideBySide, kWhite);
}

void SichereFensterHandle(HWND host)
{
    GuardedExport<int>(0, [&] {
        // The wrapper must hold the new handle before the frame takes it as owner; in the other
        // order the frame would be tied to the former host window.
        ExploreApp().SetHostWindow(host);
        if (CMainFrame* frame = Frame())
            frame->SetOwner(&ExploreApp().m_hostWrapper);
        return 0;
    });
}

void SetRuntimeFlags(uint32_t flags)
{
    GuardedExport<int>(0, [&] {
        // The menu item that depends on flag 0x08 is not adjusted here; AdjustComponentsItem runs
        // in InitCatalog, with the flags passed there.
        ExploreApp().SetRuntimeFlags(flags);
        return 0;
    });
}

int32_t FensterAnzeigen(int32_t show)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        // Posted, not sent: the 1 returned means that a window existed, and the change happens
        // once the host's message loop delivers the message. Any nonzero show arrives as 1.
        frame->PostMessage(kMsgShowExplorer, static_cast<WPARAM>(show != 0), 0);
        return 1;
    });
}

int32_t FilterDllMsg(MSG* message)
{
    // Meant for the host's message loop, before TranslateMessage and DispatchMessage. Nonzero says
    // that the message has been used up and must not be dispatched; a null message gives 0.
    return GuardedExport<int32_t>(0, [&] { return message ? ExploreApp().PreTranslateMessage(message) : 0; });
}

void ProcessDllIdle()
{
    GuardedExport<int>(0, [] {
        // OnIdle returns nonzero while it wants another turn, so the body is empty and the call
        // comes back only when the idle work is done. The count rises from 0 because idle handlers
        // spread their work over it.
        for (LONG count = 0; ExploreApp().OnIdle(count); ++count) {
        }
        return 0;
    });
}

void RefreshTree()
{
    GuardedExport<int>(0, [] {
        // Works on the file system tree even if another category is showing, unlike
        // NavigateToRoot, which takes the tree on display.
        if (CMainFrame* frame = Frame())
            frame->FileSystemTree()->ApplySelection();
        return 0;
    });
}

void NavigateDirUp()
{
    GuardedExport<int>(0, [] {
        // Sent as a menu command, so it runs the frame's own handler for that command and is
        // finished when this export returns.
        if (CMainFrame* frame = Frame())
            frame->SendMessage(WM_COMMAND, kCmdParentFolder);
        return 0;
    });
}

void NavigateToRoot()
{
    GuardedExport<int>(0, [] {
        if (CMainFrame* frame = Frame())
            frame->ShownTree()->SelectRoot(frame->ListView()->ListMode());
        return 0;
    });
}

int32_t SwitchToCategory(int32_t category)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame && frame->SwitchToCategory(category) ? 1 : 0;
    });
}

int32_t SetViewOptions(int32_t options)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        frame->SetViewOptions(options);
        return 1;
    });
}

int32_t ChangeVisibleViews(int32_t views)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        frame->ChangeVisibleViews(views);
        return 1;
    });
}

HWND GetListControlHandle()
{
    return GuardedExport<HWND>(nullptr, [] {
        CMainFrame* frame = Frame();
        return frame ? frame->ListView()->GetSafeHwnd() : nullptr;
    });
}

void ShowDoubleClickDlg()
{
    GuardedExport<int>(0, [] {
        CMainFrame* frame = Frame();
        if (!frame)
            return 0;
        CExListView* list = frame->ListView();
        // A category made by the host brings its own events, and these replace the list's own
        // double-click handling: if the host set no listDoubleClick, nothing happens at all.
        if (TreeAndListEvents* events = list->UserEvents()) {
            if (events->listDoubleClick)
                events->listDoubleClick(list->GetSafeHwnd(), nullptr);
            return 0;
        }
        // Imitates the notification a real double-click produces, in the reflected form in which
        // MFC hands it back to the control. SendMessage returns only after handling, so the header
        // may live on the stack.
        NMHDR header{list->GetSafeHwnd(), static_cast<UINT_PTR>(list->GetDlgCtrlID()), NM_DBLCLK};
        frame->ListView()->SendMessage(WM_REFLECT_BASE + WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        return 0;
    });
}

void SetContextHelpMode(int32_t on)
{
    GuardedExport<int>(0, [&] {
        ExploreApp().SetContextHelpMode(on);
        return 0;
    });
}

void SetAlternativePaths(const char* objects, const char* textures, const char* materials)
{
    GuardedCall<int>(0, [&] {
        ExploreApp().SetAlternativePaths(objects, textures, materials);
        return 0;
    });
}

int32_t CreateUserCategory(HWND* tree, TreeAndListEvents* events)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame ? frame->CreateUserCategory(tree, events) : 0;
    });
}

int32_t DestroyUserCategory(int32_t category)
{
    // Goes straight to the manager and so, unlike CreateUserCategory, does not depend on a live
    // frame.
    return GuardedExport<int32_t>(0, [&] { return TheDBManager().DestroyUserCategory(category) ? 1 : 0; });
}

int32_t AddCategoryButton(int32_t category, const char* text, HBITMAP bitmap, int32_t helpContext)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame ? frame->AddCategoryButton(category, text, bitmap, helpContext) : 0;
    });
}

// ---- database queries ----

int32_t GetFolderEntries(int32_t databaseId, int32_t folderId, int32_t kind, int32_t** out, int32_t subfolders)
{
    return GuardedExport<int32_t>(0, [&] {
        ICatDatabase* database = OpenDatabaseOfId(databaseId);
        const char* word = KindWord(kind);
        // This early return leaves *out as it was, while the later failures leave it null. A
        // caller should go by the count before looking at the pointer.
        if (!database || !out || !word)
            return 0;
        *out = nullptr;
        char sql[160];
        // The Def table holds the folders, found by their parent; the table without the suffix
        // lists a folder's items by HierID. Kind 2 with folder 17 gives "SELECT ID FROM
        // tblHierBMPDef WHERE ParentID = 17;" for subfolders and tblHierBMP with HierID for items.
        if (subfolders)
            std::snprintf(sql, sizeof sql, "SELECT ID FROM tblHier%sDef WHERE ParentID = %d;", word, folderId);
        else
            std::snprintf(sql, sizeof sql, "SELECT ID FROM tblHier%s WHERE HierID = %d;", word, folderId);
        CComPtr<ICatRecordset> rows;
        if (FAILED(database->Execute(sql, &rows, 3)) || !rows)
            return 0;
        std::vector<int32_t> ids;
        LONG position = -1;
        for (HRESULT moved = rows->MoveFirst(&position); moved == S_OK && position >= 0; moved = rows->MoveNext(&position)) {
            LONG id = 0;
            // Columns count from 1. A row whose ID cannot be read is skipped, so the result counts
            // the entries handed out and not the rows found.
            if (CDBManager::ReadLongValue(rows, 1, position, id))
                ids.push_back(id);
        }
        if (ids.empty())
            return 0;
        // The array comes from this library's new[], so the host must return it through
        // FreeFolderEntries and not release it by its own means. Empty folders return before this
        // and have nothing to free.
        auto* array = new (std::nothrow) int32_t[ids.size()];
        if (!array)
            return 0;
        std::memcpy(array, ids.data(), ids.size() * sizeof(int32_t));
        *out = array;
        return static_cast<int32_t>(ids.size());
    });
}

void FreeFolderEntries(int32_t** entries)
{
    GuardedExport<int>(0, [&] {
        if (entries) {
            // Takes the address of the host's pointer so that it can null it; a second call then
            // deletes null, which does nothing.
            delete[] *entries;
            *entries = nullptr;
        }
        return 0;
    });
}

int32_t GetDBTreeItemInfo(int32_t databaseId, int32_t id, int32_t isFolder, int32_t kind, char* name, HBITMAP* small,
                          HBITMAP* large, int32_t* parent)
{
    return GuardedExport<int32_t>(0, [&] {
        ICatDatabase* database = OpenDatabaseOfId(databaseId);
        const char* word = KindWord(kind);
        if (!database || !word)
            return 0;
        CDBManager& manager = TheDBManager();
        // The language code serves as a column name: the name tables and the folder tables have
        // one column for each language.
        const std::string column = manager.LanguageCode();
        const bool folder = isFolder != 0;
        const bool wantsPicture = small || large;
        char sql[400];
        // Column numbers count from 1, and 0 says that the chosen query has no such column. The
        // reading steps below test this, so each query must set the numbers to match its own
        // SELECT list.
        int nameColumn = 1, parentColumn = 0, pictureColumn = 0;
        if (folder) {
            std::snprintf(sql, sizeof sql, "SELECT ParentID, %s, BMP FROM tblHier%sDef WHERE ID=%d;", column.c_str(), word, id);
            parentColumn = 1;
            nameColumn = 2;
            pictureColumn = 3;
        } else if (kind != 0 || !wantsPicture) {
            // Kinds other than 0 have no stored item picture read, so a requested picture ends up
            // as the stock one. Objects come here only when no picture is wanted, which spares
            // reading Pix.
            std::snprintf(sql, sizeof sql, "SELECT tblLogNames%s.%s FROM tblLogNames%s WHERE tblLogNames%s.id = %d;", word,
                          column.c_str(), word, word, id);
        } else {
            // Both tables are held to the same id, so the join gives the one name beside the one
            // picture.
            std::snprintf(sql, sizeof sql,
                          "SELECT tblLogNamesHvo.%s, tblHvo.Pix FROM tblHvo, tblLogNamesHvo WHERE tblHvo.id = %d and "
                          "tblLogNamesHvo.id = %d;",
                          column.c_str(), id, id);
            pictureColumn = 2;
        }
        // Must come before any return that calls FallbackPictures, which would take leftover
        // values in the host's variables for finished pictures.
        if (small)
            *small = nullptr;
        if (large)
            *large = nullptr;
        CComPtr<ICatRecordset> rows;
        LONG position = -1;
        if (FAILED(database->Execute(sql, &rows, 3)) || !rows || rows->MoveFirst(&position) != S_OK || position < 0) {
            // A query that fails fills nothing read from it, but the pictures asked for still come.
            FallbackPictures(folder, small, large);
            return 0;
        }
        int32_t result = 1;
        if (name) {
            std::string text;
            if (CDBManager::ReadTextValue(rows, nameColumn, position, text)) {
                // The host's buffer must hold 260 characters, even for a short name: strncpy pads
                // with zeros up to 259 and the last byte is set as well. Longer names are cut to
                // 259 characters.
                std::strncpy(name, text.c_str(), 259);
                name[259] = 0;
            } else {
                result = 0;
            }
        }
        // Only folder queries read a parent. For an item *parent stays untouched and the result is
        // still 1.
        if (parent && parentColumn) {
            LONG value = 0;
            if (CDBManager::ReadLongValue(rows, parentColumn, position, value))
                *parent = value;
            else
                result = 0;
        }
        if (wantsPicture && pictureColumn) {
            LONG size = 0;
            // The bytes come from the process heap and are freed here once the pictures are made.
            // An unreadable picture does not lower the result; the slots stay null and the stock
            // pictures below fill them.
            if (void* bytes = CDBManager::ReadBlobToHeap(rows, pictureColumn, position, &size)) {
                PicturesOfBytes(bytes, size, folder, small, large);
                HeapFree(GetProcessHeap(), 0, bytes);
            }
        }
        FallbackPictures(folder, small, large);
        return result;
    });
}

int32_t GetSpecialRootFolder(int32_t databaseId, int32_t index)
{
    return GuardedExport<int32_t>(0, [&] {
        CDBManager& manager = TheDBManager();
        // Searches the registered records itself instead of calling OpenDatabaseOfId, because
        // SpecialRoot belongs to the record and not to the database pointer. An unknown or closed
        // database gives 0.
        for (size_t i = 0; i < manager.DatabaseCount(); ++i) {
            CRegisteredDB* record = manager.Database(i);
            if (record->id == databaseId && record->database)
                return static_cast<int32_t>(record->SpecialRoot(index));
        }
        return 0;
    });
}

// ---- dialogs and lists ----

int32_t LaunchFilterEditDlg(HWND parent)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame && frame->DefineFilter(CWnd::FromHandle(parent)) ? 1 : 0;
    });
}

int32_t ApplyFilter(int32_t on)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame && frame->ApplyFilter(on != 0) ? 1 : 0;
    });
}

int32_t LaunchLoadedComponentesDlg(HWND parent)
{
    return GuardedExport<int32_t>(0, [&] {
        CDlgDBActiveComponents dialog(CWnd::FromHandle(parent));
        if (dialog.DoModal() != IDOK)
            return 0;
        // The dialog also works without the explorer; the trees are refilled only after OK and
        // only if a window exists. The wait cursor is counted, so the +1 needs its -1.
        if (CMainFrame* frame = Frame()) {
            AfxGetApp()->DoWaitCursor(1);
            frame->RefillCategoryTrees(false);
            AfxGetApp()->DoWaitCursor(-1);
        }
        return 1;
    });
}

int32_t ShowSelectObjectDialog(char** out)
{
    // Nulled ahead of the guarded part, so that a cancelled dialog, an empty choice or an
    // exception leaves the host with null.
    if (out)
        *out = nullptr;
    CSelectObject::HandOut(std::string());
    return GuardedExport<int32_t>(0, [&] {
        // The dialog has no parent; the explorer frame, when there is one, gets its category
        // back when the dialog closes. The databases are all the dialog needs.
        if (!out)
            return 0;
        CSelectObject dialog(nullptr, Frame());
        // OK with nothing chosen counts as a cancel. The text goes out through HandOut because the
        // dialog and its strings end with this scope.
        if (dialog.DoModal() != IDOK || dialog.Result().empty())
            return 0;
        *out = const_cast<char*>(CSelectObject::HandOut(dialog.Result()));
        return 1;
    });
}

int32_t AddTexture(const char* path)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame && path && frame->AddTexture(path) ? 1 : 0;
    });
}

int32_t RemoveTexture(const char* path)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        // Without a window a removal counts as done and gives 1, whereas AddTexture gives 0. A
        // null path gives 0 only when there is a window.
        if (!frame)
            return 1;
        return path && frame->RemoveTexture(path) ? 1 : 0;
    });
}

// ---- drops from the host ----

int32_t DropStart() { return 1; }

int32_t DropOk(int32_t x, int32_t y, int32_t)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        return frame ? frame->DropOk(POINT{x, y}) : 0;
    });
}

int32_t DropIt(int32_t x, int32_t y, char* folder, int32_t* toDatabase)
{
    return GuardedExport<int32_t>(0, [&] {
        CMainFrame* frame = Frame();
        if (!frame) {
            // Without a window the host still gets a defined *toDatabase, while the folder buffer
            // is left unwritten.
            if (toDatabase)
                *toDatabase = 0;
            return 0;
        }
        return frame->DropIt(POINT{x, y}, folder, toDatabase);
    });
}

int32_t DropEnd()
{
    // The guard's fallback is 1 too, so the host gets 1 with or without a window and even after an
    // exception.
    return GuardedExport<int32_t>(1, [] {
        if (CMainFrame* frame = Frame())
            frame->DropEnd();
        return 1;
    });
}
