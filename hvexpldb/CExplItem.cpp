/*
 * Supplies the common behaviour of an item in the explorer's list, along with path helpers, popup
 * menus and a reference-counted pair of shared pictures. An item starts from its path, may have
 * two square thumbnails made from an image, and is then put in the list by InsertRow, which hands
 * the pictures to the image lists and stores the item's own address in the row. Thumbnail handles
 * belong to the item and are freed before new ones are made and on destruction. Many methods are
 * plain defaults that answer "nothing to offer" with 0, null or an empty body.
 */
#include "hvexpldb/CExplItem.h"

#include <algorithm>
#include <cctype>

#include "hvexpldb/CDIB.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/CRtfPage.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CListCtrl.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinResource.h"

namespace {
// Where the overlays go: the lower-left corner of each picture.
constexpr int kLargeOverlayTop = 51;
constexpr int kSmallOverlayTop = 17;
// Overlay pixels of this colour are skipped, so the thumbnail shows through there.
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

// Splits on either slash, so a path ending in one gives an empty name. Without its extension,
// "C:\a\b.tar.gz" gives "b.tar".
std::string FileNameOf(const std::string& path, bool withoutExtension)
{
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (withoutExtension) {
        const size_t point = name.find_last_of('.');
        // A point at position 0 is kept: ".ini" stays ".ini" instead of becoming an empty name.
        if (point != std::string::npos && point > 0)
            name.erase(point);
    }
    return name;
}

// The point is part of the result: "a.tar.gz" gives ".GZ", and a name without a point gives an
// empty text. Unlike FileNameOf, a leading point counts here, so ".ini" gives ".INI".
std::string UpperExtensionOf(const std::string& path)
{
    const std::string name = FileNameOf(path, false);
    const size_t point = name.find_last_of('.');
    if (point == std::string::npos)
        return {};
    std::string extension = name.substr(point);
    // The lambda takes unsigned char because toupper is undefined for negative values, which
    // accented letters would give as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

// The result is inverted from the callback's: 0 when the host took the drag, 1 when it declined,
// has no callback or the path is empty.
int HostFileDrag(const std::string& path)
{
    const CatalogHostCallbacks* slots = HostSlots();
    if (path.empty() || !slots || !slots->listDragStart)
        return 1;
    return slots->listDragStart(path.c_str()) ? 0 : 1;
}

// One pair for the whole process, constructed at the first call.
SharedItemPictures& FallbackItemPictures()
{
    static SharedItemPictures pictures(IDB_ITEM_LARGE, IDB_ITEM_SMALL);
    return pictures;
}

// All or nothing: neither output is written unless both pictures are loaded. The handles stay
// owned by this object and die with the last Release, so callers must not delete them.
bool SharedItemPictures::Hand(HBITMAP* large, HBITMAP* small) const
{
    if (!m_large || !m_small)
        return false;
    if (large)
        *large = m_large;
    if (small)
        *small = m_small;
    return true;
}

// Only the first user loads the bitmaps; later ones just raise the count. A failed load adds no
// user.
void SharedItemPictures::Acquire()
{
    if (m_users == 0) {
        HINSTANCE module = AfxGetResourceHandle();
        m_large = LoadBitmapA(module, MAKEINTRESOURCEA(m_largeId));
        m_small = LoadBitmapA(module, MAKEINTRESOURCEA(m_smallId));
        if (!m_large || !m_small) {
            // Left unloaded; the next item tries again.
            Release();
            return;
        }
    }
    ++m_users;
}

// Also called by Acquire with a count of 0, to drop a half-loaded pair; the count then stays at 0
// instead of going negative.
void SharedItemPictures::Release()
{
    if (m_users > 0)
        --m_users;
    if (m_users == 0) {
        if (m_large)
            DeleteObject(m_large);
        if (m_small)
            DeleteObject(m_small);
        m_large = m_small = nullptr;
    }
}

CExplItem::CExplItem(const std::string& path, int previewByObject) : m_path(path), m_previewByObject(previewByObject)
{
}

CExplItem::~CExplItem() { FreeThumbnails(); }

int CExplItem::BeginDrag(CListView*, int) { return 0; }
int CExplItem::CreatePreviewObject(void**, float*) { return 0; }

// Column 0 is left to InsertRow. With 5 columns, 1 to 3 get the unknown text and 4 the path; with
// 2, only column 1 is written, with the path.
void CExplItem::FillColumns(CListCtrl& list, int row, int columns)
{
    for (int column = 1; column <= columns - 2; ++column)
        list.SetItemText(row, column, kUnknownColumn);
    if (columns >= 2 && !m_path.empty())
        list.SetItemText(row, columns - 1, m_path.c_str());
}

int CExplItem::PreparePreviewObject(void*) { return 0; }
int CExplItem::OnItemCommand(int, CWnd*) { return 0; }
int CExplItem::HasColumnTexts() { return 0; }
int CExplItem::GetColumnText(int, char*, int) { return 0; }
int CExplItem::SortsFirst() { return 0; }
void CExplItem::GetPath(std::string& path) { path = m_path; }
// Null until thumbnails have been made. The handle remains the item's and is invalid once they are
// freed or remade.
HBITMAP CExplItem::GetLargeBitmap() { return m_thumbnailsMade ? m_large : nullptr; }
HBITMAP CExplItem::GetSmallBitmap() { return m_thumbnailsMade ? m_small : nullptr; }
void CExplItem::Open() {}
void CExplItem::OpenAlternate() {}
int CExplItem::RefusesRename() { return 1; }
int CExplItem::Rename(const char*) { return 0; }
int CExplItem::ShowProperties(int, int) { return 0; }
uint16_t CExplItem::GetKind() { return kItemFileObject; }

// Runs modally, and the preview page holds this item's address, so the item must outlive the
// sheet. A zero previewHelp leaves the preview page out.
int CExplItem::ShowPreviewSheet(unsigned caption, int startPage, unsigned previewHelp, bool description)
{
    CExplSheet sheet(ResourceText(caption).c_str(), nullptr, static_cast<UINT>(startPage));
    if (previewHelp)
        sheet.AddOwnedPage(new COpenPage(this, 1, previewHelp));
    if (description)
        AddDescriptionPage(sheet);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

void CExplItem::AddDescriptionPage(CExplSheet& sheet)
{
    std::string infoPath;
    int format = 0;
    // Only the existence of an info file matters here; the path and format found are dropped, and
    // the page is given the item's own path.
    if (CRtfPage::FindInfoFile(m_path, infoPath, format))
        sheet.AddOwnedPage(new CRtfPage(m_path));
}

// True means the menu was shown, not that something was chosen: a choice reaches the owner as
// WM_COMMAND. `adjust` works on a freshly loaded copy, so its changes last for this one showing.
bool CExplItem::TrackMenu(CWnd* owner, unsigned menuId, int popup, const std::function<void(HMENU)>& adjust)
{
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    HMENU items = menu ? GetSubMenu(menu, popup) : nullptr;
    if (!items) {
        if (menu)
            DestroyMenu(menu);
        return false;
    }
    if (adjust)
        adjust(items);
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    TrackPopupMenu(items, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner ? owner->GetSafeHwnd() : nullptr,
                   nullptr);
    // Destroying the loaded menu destroys its submenu `items` too.
    DestroyMenu(menu);
    return true;
}

bool CExplItem::TrackFileItemMenu(CWnd* owner, unsigned helpCommand, bool greyProperties)
{
    constexpr unsigned kHelpText = 61239;
    return TrackMenu(owner, kFileItemMenu, 0, [&](HMENU items) {
        if (greyProperties)
            EnableMenuItem(items, kItemCommandProperties, MF_BYCOMMAND | MF_GRAYED);
        AppendMenuA(items, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(items, MF_STRING, helpCommand, ResourceText(kHelpText).c_str());
    });
}

void CExplItem::ShowCommandHelp(unsigned helpCommand)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpCommandBase + helpCommand, HELP_CONTEXT);
}

// The old thumbnails go first, so a file that fails to load leaves the item with none.
int CExplItem::MakeThumbnails(const char* path, uint32_t offset, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay)
{
    FreeThumbnails();
    CDIB bitmap;
    BOOL asBitmap = FALSE;
    if (!bitmap.Load(path, offset, &asBitmap))
        return 0;
    return MakeThumbnailsFromDIB(bitmap, dc, largeOverlay, smallOverlay);
}

int CExplItem::MakeThumbnailsFromDIB(CDIB& bitmap, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay)
{
    FreeThumbnails();
    if (!SquarePictures(bitmap, dc, largeOverlay, smallOverlay, &m_large, &m_small))
        return 0;
    m_thumbnailsMade = 1;
    return 1;
}

void CExplItem::FreeThumbnails()
{
    if (m_large)
        DeleteObject(m_large);
    if (m_small)
        DeleteObject(m_small);
    m_large = m_small = nullptr;
    m_thumbnailsMade = 0;
}

// Makes both pictures from one image, in the format of `dc` or, when it is null, of the screen.
// The caller owns the bitmaps; on failure the outputs are untouched.
bool CExplItem::SquarePictures(CDIB& bitmap, HDC dc, HBITMAP largeOverlay, HBITMAP smallOverlay, HBITMAP* large,
                               HBITMAP* small)
{
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC reference = dc ? dc : screen;
    auto make = [&](int edge, HBITMAP overlay, int overlayTop) -> HBITMAP {
        // Made from the reference DC, since a bitmap compatible with a new memory DC would be
        // monochrome.
        HBITMAP square = reference ? CreateCompatibleBitmap(reference, edge, edge) : nullptr;
        HDC memory = square ? CreateCompatibleDC(reference) : nullptr;
        if (!memory) {
            if (square)
                DeleteObject(square);
            return nullptr;
        }
        HGDIOBJ old = SelectObject(memory, square);
        if (overlay) {
            bitmap.DrawFastRect(memory, 0, 0, edge, edge);
            DrawTransparent(memory, overlay, 0, overlayTop, kWhite);
        } else {
            bitmap.DrawFast(memory, edge, edge);
        }
        // The bitmap must leave the memory DC before that is deleted and before others can select
        // it.
        SelectObject(memory, old);
        DeleteDC(memory);
        return square;
    };
    HBITMAP madeLarge = make(kLargePicture, largeOverlay, kLargeOverlayTop);
    HBITMAP madeSmall = madeLarge ? make(kSmallPicture, smallOverlay, kSmallOverlayTop) : nullptr;
    // Only a DC obtained here is released; the caller's is left alone.
    if (screen)
        ReleaseDC(nullptr, screen);
    if (!madeLarge)
        return false;
    *large = madeLarge;
    *small = madeSmall;
    return true;
}

// Returns the new row's index, or -1 when the item has no pictures and `withoutPictures` is false.
int CExplItem::InsertRow(CListCtrl& list, int at, HIMAGELIST large, HIMAGELIST small, HBITMAP largeMask,
                         HBITMAP smallMask, bool withoutPictures)
{
    HBITMAP largePicture = nullptr, smallPicture = nullptr;
    BOOL masked = FALSE;
    // Without pictures this stays -1, which the list control takes as I_IMAGECALLBACK.
    int image = -1;
    if (GetBitmaps(&largePicture, &smallPicture, &masked)) {
        if (masked && ExploreApp().HasRuntimeFlag(kRuntimeMaskedPictures)) {
            // The index comes from the large list alone but serves both views, so the two lists
            // must always grow in step.
            image = ImageList_AddMasked(large, largePicture, 0xFFFFFF);
            ImageList_AddMasked(small, smallPicture, 0xFFFFFF);
        } else {
            image = ImageList_Add(large, largePicture, largeMask);
            ImageList_Add(small, smallPicture, smallMask);
        }
    } else if (!withoutPictures) {
        return -1;
    }
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = at;
    const std::string label = GetDisplayName();
    // Items with column texts have the control ask for the label when it is needed; for others it
    // copies the label during the insertion, so the local string suffices.
    row.pszText = HasColumnTexts() ? LPSTR_TEXTCALLBACKA : const_cast<char*>(label.c_str());
    row.iImage = image;
    // The row keeps a bare pointer, so the item must live as long as its row.
    row.lParam = reinterpret_cast<LPARAM>(this);
    return list.InsertItem(&row);
}

// Draws at the bitmap's own size, unscaled; a null or unreadable bitmap draws nothing.
void CExplItem::DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent)
{
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = SelectObject(source, bitmap);
    TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, transparent);
    SelectObject(source, old);
    DeleteDC(source);
}
