// A catalogue item: one entry of the explorer's list or of the object selection dialog. It knows
// where its data lies (a file path, or a database item's id text), makes its own pictures and
// texts, and decides on drags, renames and its context menu. Lists call only these operations, in
// the order of their calling protocol: GetBitmaps, the label, FillColumns, then FreeThumbnails
// once the pictures are in the list's image lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win/WinCommonControls.h"  // HIMAGELIST
#include "win/WinTypes.h"

class CDIB;
class CExplSheet;
class CListCtrl;
class CListView;
class CPropertySheet;
class CWnd;

// Item kinds (GetKind); 1000 and up are database entries.
enum ExplItemKind : uint16_t {
    kItemFileObject = 0,  // .3ds files, animations, groups
    kItemObject = 1,
    kItemTexture = 2,
    kItemMaterial = 3,
    kItemFolder = 4,
    kItemViewerFile = 5,
    kItemFirstDatabase = 1000,
};

constexpr int kLargePicture = 64;
constexpr int kSmallPicture = 24;
constexpr int kLongestLabel = 255;  // a label of 256 characters or more is refused
constexpr const char* kUnknownColumn = "Inconnu";

// Commands of the items' context menus. Commands an item does not handle go to the list.
constexpr int kItemCommandOpen = 40013;
constexpr int kItemCommandProperties = 40015;
constexpr int kItemCommandDelete = 40016;
constexpr int kItemCommandIgnored = 40018;
constexpr int kItemCommandHelp = 57670;
constexpr unsigned kFileItemMenu = 10278;
constexpr unsigned kDatabaseItemMenu = 10287;
// The help command of each kind; the help context is the command + 0x10000.
constexpr unsigned kHelpGroup = 10210, kHelpTexture = 10211, kHelpMaterial = 10212, kHelpObject = 10213,
                   kHelpAnimation = 10214, kHelpVariant = 10215;
constexpr unsigned kHelpCommandBase = 0x10000;

class CExplItem {
public:
    CExplItem(const std::string& path, int previewByObject);
    virtual ~CExplItem();
    CExplItem(const CExplItem&) = delete;
    CExplItem& operator=(const CExplItem&) = delete;

    // Nonzero when the item has pictures: the 64 x 64 and 24 x 24 ones, and whether they are
    // masked (white is transparent). The item keeps owning them until FreeThumbnails.
    virtual int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) = 0;
    virtual std::string GetDisplayName() = 0;
    // Nonzero refuses the drag of row `row` of `list`.
    virtual int BeginDrag(CListView* list, int row);
    virtual int CreatePreviewObject(void** object, float* values);
    // Sub-items 1 to count - 2 "Inconnu", sub-item count - 1 the path when there is one.
    virtual void FillColumns(CListCtrl& list, int row, int columns);
    virtual int PreparePreviewObject(void* scene);
    // `command` -1 shows the item's context menu; nonzero when handled.
    virtual int OnItemCommand(int command, CWnd* parent);
    virtual int HasColumnTexts();
    virtual int GetColumnText(int column, char* buffer, int size);
    virtual int SortsFirst();
    virtual void GetPath(std::string& path);
    virtual HBITMAP GetLargeBitmap();
    virtual HBITMAP GetSmallBitmap();
    virtual void Open();
    virtual void OpenAlternate();
    virtual int RefusesRename();
    virtual int Rename(const char* text);
    virtual int ShowProperties(int startPage, int flags);
    virtual uint16_t GetKind();

    const std::string& Path() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    // The item's preview is a rendering object it builds (CreatePreviewObject), not its file.
    bool PreviewsByObject() const { return m_previewByObject != 0; }
    bool ThumbnailsMade() const { return m_thumbnailsMade != 0; }

    // Loads the picture of `path` from `offset` on (a Windows bitmap there, or, at offset 0, any
    // picture the rendering library reads) and makes both thumbnails; nonzero when made.
    int MakeThumbnails(const char* path, uint32_t offset, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay);
    int MakeThumbnailsFromDIB(CDIB& bitmap, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay);
    void FreeThumbnails();
    // Adds the item's pictures to a list's image lists (with the black masks, or keyed on white
    // when the item says masked and masked pictures are on) and inserts its row at `at`: its label
    // or the text callback, the new image, the item as row data. The row's index, -1 when the item
    // has no pictures (`withoutPictures` false: no row) or the list refused the row.
    int InsertRow(CListCtrl& list, int at, HIMAGELIST large, HIMAGELIST small, HBITMAP largeMask, HBITMAP smallMask,
                  bool withoutPictures);

    // Adds the information page when the item has an information file beside it.
    void AddDescriptionPage(CExplSheet& sheet);

    // Tracks popup `popup` of menu `menuId` at the cursor for `owner` (which hears the chosen
    // command); `adjust` may change the popup first. False when the menu cannot be loaded.
    static bool TrackMenu(CWnd* owner, unsigned menuId, int popup, const std::function<void(HMENU)>& adjust = {});
    // The context menu of a file item: the first popup of menu 10278, "Propriétés" greyed when
    // asked, then a separator and "Aide" carrying the kind's help command.
    static bool TrackFileItemMenu(CWnd* owner, unsigned helpCommand, bool greyProperties);
    // The application's help for an item's help command.
    static void ShowCommandHelp(unsigned helpCommand);

    // The two square pictures of a bitmap, each overlay drawn at its lower left with white as
    // transparent colour; false (nothing made) when the large one cannot be made.
    static bool SquarePictures(CDIB& bitmap, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay, HBITMAP* large,
                               HBITMAP* small);
    // Draws `bitmap` at (x, y) of `dc`, leaving the pixels of `transparent` colour out.
    static void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);

protected:
    // A sheet captioned by string `caption`, starting at `startPage`: the preview page with help
    // id `previewHelp` (none for 0), then the description page when asked; 1 when OK closed it.
    int ShowPreviewSheet(unsigned caption, int startPage, unsigned previewHelp, bool description);

    std::string m_path;
    int m_previewByObject;
    int m_thumbnailsMade = 0;
    HBITMAP m_large = nullptr;
    HBITMAP m_small = nullptr;
};

// The file name of a Windows path without its folder (and, with `withoutExtension`, its extension).
std::string FileNameOf(const std::string& path, bool withoutExtension);
// The upper-cased extension with its point (".HVO"), or empty.
std::string UpperExtensionOf(const std::string& path);

// The drag of a file item: refused (nonzero) for an empty path or when the host does not take
// the file (host slot +0x00).
int HostFileDrag(const std::string& path);

// Pictures shared by every item of one kind: loaded from the module's resources with the first
// item and deleted with the last. A failed load is retried by the next item.
class SharedItemPictures {
public:
    SharedItemPictures(unsigned largeId, unsigned smallId) : m_largeId(largeId), m_smallId(smallId) {}
    void Acquire();
    void Release();
    HBITMAP Large() const { return m_large; }
    HBITMAP Small() const { return m_small; }
    int Users() const { return m_users; }

    // The pictures into the outs; false when they are not loaded.
    bool Hand(HBITMAP* large, HBITMAP* small) const;

private:
    unsigned m_largeId, m_smallId;
    HBITMAP m_large = nullptr, m_small = nullptr;
    int m_users = 0;
};

// Resource pictures of the items.
constexpr unsigned IDB_FOLDER_LARGE = 10254, IDB_FOLDER_SMALL = 10255;
constexpr unsigned IDB_ITEM_LARGE = 10296, IDB_ITEM_SMALL = 5004;
constexpr unsigned IDB_3DS_LARGE = 10275, IDB_3DS_SMALL = 10276;
constexpr unsigned IDB_ERASER_LARGE = 10263, IDB_ERASER_SMALL = 10264;
constexpr unsigned IDB_FOLDER_MARK_LARGE = 10293, IDB_FOLDER_MARK_SMALL = 10295;
constexpr unsigned IDB_WEB_MARK_LARGE = 10300, IDB_WEB_MARK_SMALL = 10299;
constexpr unsigned IDB_DATABASE_LARGE = 15005;
constexpr unsigned IDB_VIEWER_LARGE = 3006, IDB_VIEWER_SMALL = 3007;

// The plain document pictures of file items whose own picture cannot be read.
SharedItemPictures& FallbackItemPictures();
