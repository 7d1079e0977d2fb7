// What HvExplDB and its host exchange: the identity of a catalogue item, the host's record and
// callback tables, the file-open request, and the signature of every export the host calls.
//
// The records never leave memory and hold pointers, so they are structs of named fields. Where
// the host or the library addresses a table by the byte offsets of the 32-bit layout (4 bytes a
// slot), HostCallbackSlot and TreeAndListEventSlot translate them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "com/Guid.h"
#include "dao/DBManagerConfig.h"
#include "win/WinCommonDialogs.h"
#include "win/WinTypes.h"

struct MSG;
struct NMHDR;
struct lmtextyp;  // a texture of the rendering library (HvRender/HvRender.h)

// The identity of a catalogue item: its database, its id in that database, its object type (0
// object, 1 group, 2 texture, 3 material, 4 animation, 5 variant) and a fourth word whose use the
// export gives (a mark, a match code, a filter category).
struct DBItemId {
    int32_t databaseId;
    int32_t objectId;
    int32_t objectType;
    int32_t extra;
};

// The host's own record, kept alive by the host while the library is loaded.
struct CatalogHostRecord {
    // A drag of a database entry starts.
    void (*dragStarted)(const DBItemId* item);
    // Shows the host's preview of a database object or group in `rect` (client coordinates of
    // `window`); the last argument is 0. Answers the preview's window.
    HWND (*showPreview)(const DBItemId* item, HWND window, const RECT* rect, int32_t reserved);
    // The first word of the context handed to variant modules.
    int32_t variantContext;
};

// X(offset, name, result, arguments): the host's callback slots in the order of their 32-bit
// offsets. `view` is the host's view record, `object` a rendering object of the host's renderer,
// `values` its ten-value record; a point is a screen point.
#define HVEXPLDB_HOST_CALLBACKS(X)                                                                            \
    X(0x00, listDragStart, int32_t, (const char* path))                                                       \
    X(0x04, listDragMove, void, (const POINT* point))                                                         \
    X(0x08, listDragRightButton, void, (const POINT* point, int32_t down))                                    \
    X(0x0C, listDragDrop, void, (const POINT* point, int32_t left))                                           \
    X(0x10, windowClosed, void, (int32_t closed))                                                             \
    X(0x14, windowMoved, void, (int32_t x, int32_t y))                                                        \
    X(0x18, windowSized, void, (int32_t sizeType, int32_t width, int32_t height))                             \
    X(0x1C, showFilePreview, HWND,                                                                            \
      (const char* path, HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t mode, \
       void* view))                                                                                           \
    X(0x20, removePreview, void, ())                                                                          \
    X(0x24, materialDragStart, int32_t, (const void* material))                                               \
    X(0x28, moveSizeLoop, void, (int32_t entering))                                                           \
    X(0x2C, showObjectPreview, void,                                                                          \
      (void* object, const float* values, HWND window, const RECT* rect, int32_t mode, void* view))           \
    X(0x30, replacePreviewObject, void, (void* object, const float* values))                                  \
    X(0x34, redrawPreview, void, ())                                                                          \
    X(0x38, previewScene, void*, ())                                                                          \
    X(0x3C, savePreviewPicture, int32_t, (const char* path, void* view))                                      \
    X(0x40, sheetCancelling, int32_t, ())                                                                     \
    X(0x44, statusText, void, (const char* text))                                                             \
    X(0x48, progressStart, void, (const char* text))                                                          \
    X(0x4C, progressText, void, (const char* text))                                                           \
    X(0x50, progressPosition, void, (int32_t percent))                                                        \
    X(0x54, progressEnd, void, ())                                                                            \
    X(0x58, acceptViewerFile, int32_t, (const char* path))                                                    \
    X(0x5C, describeViewerFile, int32_t, (const char* path, char* name, HBITMAP* picture, void* further))    \
    X(0x60, dragWheel, LRESULT, (UINT keys, int32_t delta, const POINT* point))                               \
    X(0x64, selectionChanged, void,                                                                           \
      (int32_t treeNotRoot, int32_t treeNotRootAgain, int32_t listSelected, const char* path,                 \
       const DBItemId* item))                                                                                 \
    X(0x68, contextHelp, void, (int32_t where))                                                               \
    X(0x6C, categoryShown, int32_t, (int32_t category))                                                       \
    X(0x70, categoryButtonRightClick, void, (int32_t category))                                               \
    X(0x74, animationRenamed, void, (const char* oldPath, const char* newName))

// The host's callback table, owned by the host until the library is unloaded.
struct CatalogHostCallbacks {
#define HVEXPLDB_CALLBACK_FIELD(offset, name, result, arguments) result(*name) arguments;
    HVEXPLDB_HOST_CALLBACKS(HVEXPLDB_CALLBACK_FIELD)
#undef HVEXPLDB_CALLBACK_FIELD
};

// X(offset, name, result, arguments): a user category's handlers. Each but the two drag
// handlers gets the tree's or the list's window first; a notification is the control's record.
#define HVEXPLDB_TREE_AND_LIST_EVENTS(X)                                           \
    X(0x00, treeExpanding, LRESULT, (HWND tree, NMHDR* notification))              \
    X(0x04, treeExpanded, LRESULT, (HWND tree, NMHDR* notification))               \
    X(0x08, treeSelectionChanged, LRESULT, (HWND tree, NMHDR* notification))       \
    X(0x0C, treeDoubleClick, LRESULT, (HWND tree, NMHDR* notification))            \
    X(0x10, treeRightButtonDown, void, (HWND tree, UINT keys, const POINT* point)) \
    X(0x14, treeClick, LRESULT, (HWND tree, NMHDR* notification))                  \
    X(0x18, listDoubleClick, LRESULT, (HWND list, NMHDR* notification))            \
    X(0x1C, listRightDoubleClick, LRESULT, (HWND list, NMHDR* notification))       \
    X(0x20, listRightButtonDown, void, (HWND list, UINT keys, const POINT* point)) \
    X(0x24, listBeginDrag, LRESULT, (HWND list, NMHDR* notification))             \
    X(0x28, listColumnClick, LRESULT, (HWND list, NMHDR* notification))            \
    X(0x2C, listDisplayText, LRESULT, (HWND list, NMHDR* notification))            \
    X(0x30, unused, void, ())                                                      \
    X(0x34, listCustomDraw, LRESULT, (HWND list, NMHDR* notification))             \
    X(0x38, listBeginLabelEdit, LRESULT, (HWND list, NMHDR* notification))         \
    X(0x3C, listEndLabelEdit, LRESULT, (HWND list, NMHDR* notification))           \
    X(0x40, listItemChanging, LRESULT, (HWND list, NMHDR* notification))           \
    X(0x44, listItemChanged, LRESULT, (HWND list, NMHDR* notification))            \
    X(0x48, listClick, LRESULT, (HWND list, NMHDR* notification))                  \
    X(0x4C, listDragMove, void, (const POINT* point))                              \
    X(0x50, listDragDrop, void, (const POINT* point, int32_t left))                \
    X(0x54, listLeftButtonDown, void, (HWND list, UINT keys, const POINT* point))

struct TreeAndListEvents {
#define HVEXPLDB_EVENT_FIELD(offset, name, result, arguments) result(*name) arguments;
    HVEXPLDB_TREE_AND_LIST_EVENTS(HVEXPLDB_EVENT_FIELD)
#undef HVEXPLDB_EVENT_FIELD
};

// Any slot of the two tables, to be cast back to its own type before a call.
using CatalogSlot = void (*)();

// The slot at a 32-bit byte offset (a multiple of 4 below 0x78 or 0x58), or null for any other
// offset; `name` (when not null) receives the slot's name.
inline CatalogSlot HostCallbackSlot(const CatalogHostCallbacks& table, uint32_t offset, const char** name = nullptr)
{
#define HVEXPLDB_CALLBACK_AT(slotOffset, slotName, result, arguments) \
    if (offset == (slotOffset)) {                                     \
        if (name)                                                     \
            *name = #slotName;                                        \
        return reinterpret_cast<CatalogSlot>(table.slotName);         \
    }
    HVEXPLDB_HOST_CALLBACKS(HVEXPLDB_CALLBACK_AT)
#undef HVEXPLDB_CALLBACK_AT
    return nullptr;
}

inline CatalogSlot TreeAndListEventSlot(const TreeAndListEvents& table, uint32_t offset, const char** name = nullptr)
{
#define HVEXPLDB_EVENT_AT(slotOffset, slotName, result, arguments) \
    if (offset == (slotOffset)) {                                  \
        if (name)                                                  \
            *name = #slotName;                                     \
        return reinterpret_cast<CatalogSlot>(table.slotName);      \
    }
    HVEXPLDB_TREE_AND_LIST_EVENTS(HVEXPLDB_EVENT_AT)
#undef HVEXPLDB_EVENT_AT
    return nullptr;
}

// The record of a dropped group, written into tblGRP: lengths, checksums and data of the group's
// two blocks and its picture, then its extent and flags.
struct GroupBlobRecord {
    int32_t blob0Length;
    int32_t blob0Sum;
    const void* blob0;
    int32_t blob1Length;
    int32_t blob1Sum;
    const void* blob1;
    int32_t bmpLength;
    int32_t bmpSum;
    const void* bmp;
    float dx, dy, dz;
    float defaultZ;
    int32_t flags;
};

// One chunk of an object, as the chunk list hands it to the host.
struct ChunkInfo {
    int32_t chunkId;
    int32_t reserved;  // 0
    int32_t length;  // bytes of the chunk
    int32_t checksum;  // the host's
};

// The caller's record of LaunchDBFileOpenDlg, field by field in the host's order. The embedded
// open-file record ends with the three fields (12 bytes on 32-bit builds) that the dialog does
// not use.
struct DBFileOpenRequest {
    OPENFILENAMEA file;       // taken over when its lpstrFile is not null; Flags, hook and template are not
    const char* kinds;        // three-letter kinds the database part offers ("HVOBMP"), any case
    uint8_t unused1[8];
    int32_t preselectedKind;  // index of the code in `kinds` (3 characters each)
    char* itemId;             // receives the chosen database item's id text, or null
    int32_t itemIdSize;
    uint8_t unused2[36];
    char* position;           // in/out, at least 256 characters, or null
};

// X(name, result, arguments): the exports the host calls, each under its plain name, in three
// groups: the database manager's, the texture conversions', the objects' reads and writes, and
// the explorer window's.
#define HVEXPLDB_MANAGER_EXPORTS(X)                                                                                  \
    X(InitializeDBManager, int32_t, (DBManagerConfig*))                                                             \
    X(UninitializeDBManager, int32_t, ())                                                                           \
    X(ReopenDBforRW, int32_t, (int32_t))                                                                            \
    X(GetDBInfo, int32_t, (int32_t, int32_t*, int32_t*, char*, char*))                                              \
    X(GetDBInfoForDBID, int32_t, (int32_t, int32_t*, int32_t*, char*, char*))                                       \
    X(GetTrashDB, void*, ())                                                                                        \
    X(RegisterMissingDB, int32_t, (int32_t*, const char*, const char*, int32_t, int32_t))                           \
    X(GetParentWndForExtModules, HWND, ())                                                                          \
    X(PrepareGetDBHandleForFile, int32_t, (const char*, int32_t))                                                   \
    X(GetDBHandleForFile, int32_t, (const char*, char*, DBItemId*))                                                 \
    X(DoneGetDBHandleForFile, int32_t, (int32_t))                                                                   \
    X(AddDBTexture, int32_t, (const DBItemId*))                                                                     \
    X(RemoveDBTexture, int32_t, (const DBItemId*))                                                                  \
    X(GetDBExchangeList, int32_t, (char**))                                                                         \
    X(FreeDBExchangeList, int32_t, (char**))                                                                        \
    X(ApplyExchangeList, int32_t, (int32_t, int32_t, int32_t, int32_t, int32_t))                                    \
    X(LaunchDBExchangeDefDlg, int32_t, (int32_t, int32_t, int32_t))                                                 \
    X(LaunchSpecDBFilterDlg, int32_t, (int32_t))                                                                    \
    X(BuildLastSpecDBFilter, int32_t, (int32_t))                                                                    \
    X(IsGoodSpecDBFilterItem, int32_t, (const DBItemId*))                                                           \
    X(LaunchDBFileOpenDlg, int32_t, (DBFileOpenRequest*))

#define HVEXPLDB_TEXTURE_EXPORTS(X)                                     \
    X(lmCompressTex, int32_t, (const lmtextyp*, void**, int32_t*))      \
    X(lmCompressFree, void, (void**))                                   \
    X(lmUncompressTex, int32_t, (const void*, int32_t, int32_t, lmtextyp**))

#define HVEXPLDB_OBJECT_EXPORTS(X)                                                                                  \
    X(PrepareReadObjInfo, int32_t, (DBItemId*, int32_t, int32_t))                                                   \
    X(ReadObjInfoFromDB, int32_t, (const DBItemId*, void*, void*, void*, void*))                                    \
    X(ReadObjGeoPixLinFromDB, int32_t,                                                                              \
      (const DBItemId*, void*, int32_t*, void*, int32_t*, void*, int32_t*, DBItemId*, int32_t*))                    \
    X(DoneReadObjInfo, int32_t, ())                                                                                 \
    X(WriteAnimationInfo, int32_t, (DBItemId*, const char*, const void*, int32_t, const void*, int32_t))           \
    X(DropHVGIntoDB, int32_t, (int32_t, int32_t, int32_t, const char*, const GroupBlobRecord*, DBItemId*, GUID*)) \
    X(FindDBHandleForGUID, int32_t, (DBItemId*, const GUID*))                                                       \
    X(ConvertVariantBlob, int32_t, (const void*, int32_t, void**, int32_t*, const CLSID*))                        \
    X(LaunchVariantenDlg, int32_t, (const DBItemId*))                                                               \
    X(ModifyVariant_ID, int32_t, (const DBItemId*))                                                                 \
    X(ModifyVariant_Blob, int32_t, (const void*, int32_t, void**, int32_t*, const CLSID*))                         \
    X(GetChunksInfoFromDB, int32_t, (const DBItemId*, int32_t*, ChunkInfo**))                                       \
    X(GetChunkFromDB, int32_t, (const DBItemId*, int32_t, void*))                                                   \
    X(FreeGotChunkListFromDB, int32_t, (ChunkInfo**))                                                               \
    X(GetObjectsWithChunk, int32_t, (const int32_t*, int32_t, DBItemId**, int32_t*))                               \
    X(FreeObjectChunkList, int32_t, (DBItemId**))                                                                   \
    X(WriteChunk, int32_t, (const DBItemId*, int32_t, int32_t, int32_t, const void*))

#define HVEXPLDB_WINDOW_EXPORTS(X)                                                                                  \
    X(InitCatalog, HWND,                                                                                            \
      (HWND, const char*, const char*, const char*, const char*, const char*, const char*, const char*, const char*, \
       CatalogHostCallbacks*, CatalogHostRecord*, uint32_t, int32_t, int32_t, COLORREF))                            \
    X(ObjektUndTexturfensterInitialisieren, HWND,                                                                   \
      (HWND, const char*, const char*, const char*, const char*, const char*, CatalogHostCallbacks*,                \
       CatalogHostRecord*, uint32_t, const char*))                                                                  \
    X(SichereFensterHandle, void, (HWND))                                                                           \
    X(SetRuntimeFlags, void, (uint32_t))                                                                            \
    X(FensterAnzeigen, int32_t, (int32_t))                                                                          \
    X(FilterDllMsg, int32_t, (MSG*))                                                                                \
    X(ProcessDllIdle, void, ())                                                                                     \
    X(RefreshTree, void, ())                                                                                        \
    X(NavigateDirUp, void, ())                                                                                      \
    X(NavigateToRoot, void, ())                                                                                     \
    X(SwitchToCategory, int32_t, (int32_t))                                                                         \
    X(SetViewOptions, int32_t, (int32_t))                                                                           \
    X(ChangeVisibleViews, int32_t, (int32_t))                                                                       \
    X(GetListControlHandle, HWND, ())                                                                               \
    X(ShowDoubleClickDlg, void, ())                                                                                 \
    X(SetContextHelpMode, void, (int32_t))                                                                          \
    X(SetAlternativePaths, void, (const char*, const char*, const char*))                                           \
    X(CreateUserCategory, int32_t, (HWND*, TreeAndListEvents*))                                                     \
    X(DestroyUserCategory, int32_t, (int32_t))                                                                      \
    X(AddCategoryButton, int32_t, (int32_t, const char*, HBITMAP, int32_t))                                         \
    X(GetFolderEntries, int32_t, (int32_t, int32_t, int32_t, int32_t**, int32_t))                                   \
    X(FreeFolderEntries, void, (int32_t**))                                                                         \
    X(GetDBTreeItemInfo, int32_t, (int32_t, int32_t, int32_t, int32_t, char*, HBITMAP*, HBITMAP*, int32_t*))        \
    X(GetSpecialRootFolder, int32_t, (int32_t, int32_t))                                                            \
    X(LaunchFilterEditDlg, int32_t, (HWND))                                                                         \
    X(ApplyFilter, int32_t, (int32_t))                                                                              \
    X(LaunchLoadedComponentesDlg, int32_t, (HWND))                                                                  \
    X(ShowSelectObjectDialog, int32_t, (char**))                                                                    \
    X(AddTexture, int32_t, (const char*))                                                                           \
    X(RemoveTexture, int32_t, (const char*))                                                                        \
    X(DropStart, int32_t, ())                                                                                       \
    X(DropOk, int32_t, (int32_t, int32_t, int32_t))                                                                 \
    X(DropIt, int32_t, (int32_t, int32_t, char*, int32_t*))                                                         \
    X(DropEnd, int32_t, ())

#define HVEXPLDB_EXPORTS(X)      \
    HVEXPLDB_MANAGER_EXPORTS(X) \
    HVEXPLDB_TEXTURE_EXPORTS(X) \
    HVEXPLDB_OBJECT_EXPORTS(X)  \
    HVEXPLDB_WINDOW_EXPORTS(X)
