#include "hvexpldb/CMdbExplItem.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDBPropertyPage.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CSelectObject.h"
#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExTreeView.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/CRtfPage.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/TextureCompression.h"
#include "mfc/CWnd.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinMemory.h"
#include "win/WinMenu.h"
#include "win/WinPaint.h"

namespace {

// The database's pages of an item, in its order; a page that does not read is left out.
void AddEnginePages(CExplSheet& sheet, ICatDatabase* database)
{
    // The loop stops at S_FALSE; another failure skips just that index, so one unreadable page
    // does not hide those after it.
    constexpr LONG kMostPages = 64;  // a bound for an engine that never says it has no more
    for (LONG index = 0; index < kMostPages; ++index) {
        CatPropertyPageRecord record{};
        record.index = index;
        const HRESULT got = database->GetPropertyPage(&record);
        if (got == S_FALSE)
            break;
        if (got != S_OK)
            continue;
        // The engine fills a fixed array, so the last byte is forced to zero before the title is
        // used as a C string.
        record.title[sizeof record.title - 1] = '\0';
        sheet.AddOwnedPage(new CDBPropertyPage(record));
    }
}

}  // namespace

// Only the odd item kinds from 3 to 13 have an object type. Subfolders (even kinds) and a database
// file (1) give -1, which callers test as "no object". The order differs from that of the kinds:
// groups, kind 11, are type 1, while textures, kind 5, are type 2.
int ObjectTypeOfListKind(int listKind)
{
    switch (listKind) {
    case 3: return 0;
    case 5: return 2;
    case 7: return 3;
    case 9: return 4;
    case 11: return 1;
    case 13: return 5;
    default: return -1;
    }
}

const char* WordOfListKind(int listKind)
{
    switch (listKind) {
    case 3: return "HVO";
    case 5: return "BMP";
    case 7: return "MAT";
    case 9: return "ANI";
    case 11: return "GRP";
    case 13: return "VAR";
    default: return nullptr;
    }
}

CMdbExplItem::CMdbExplItem(ICatDatabase* database, int32_t databaseId, int32_t listContext, int32_t objectId,
                           int listKind, uint32_t flags)
    : CExplItem(std::string(), 0), m_database(database), m_databaseId(databaseId), m_listContext(listContext), m_objectId(objectId),
      m_listKind(listKind), m_flags(flags)
{
    StandIns().Acquire();
}

// Releases the same set that the constructor acquired, because m_listKind does not change during
// the entry's life. Code that changes the kind would unbalance the two counts.
CMdbExplItem::~CMdbExplItem() { StandIns().Release(); }

SharedItemPictures& CMdbExplItem::StandIns() const
{
    // A database file shows the database picture (its small one the folder's) until its own is read.
    static SharedItemPictures databases(IDB_DATABASE_LARGE, IDB_FOLDER_SMALL);
    if (IsDatabaseFile())
        return databases;
    return IsFolder() ? CDirExplItem::Pictures() : FallbackItemPictures();
}

unsigned CMdbExplItem::HelpCommand() const
{
    switch (m_listKind) {
    case 3: return kHelpObject;
    case 5: return kHelpTexture;
    case 7: return kHelpMaterial;
    case 9: return kHelpAnimation;
    case 11: return kHelpGroup;
    case 13: return kHelpVariant;
    default: return 0;
    }
}

// Items show their property sheet. Folders and database files lead to navigation instead, and
// while a selection dialog is open they never move the main tree: the dialog follows a folder and
// ignores a database file.
void CMdbExplItem::Open()
{
    if (!IsFolder() && !IsDatabaseFile()) {
        ShowDatabaseProperties(0);
        return;
    }
    if (CSelectObject* dialog = CSelectObject::Current()) {
        if (!IsDatabaseFile())
            dialog->SelectMatchingFolder(m_objectId);
        return;
    }
    // A database file opens in the file-system tree; a folder is entered in the tree that lists it.
    const CMainFrame* frame = ExploreApp().LiveFrame();
    CExTreeView* tree = frame ? frame->ShownTree() : nullptr;
    if (IsDatabaseFile()) {
        // The low 16 bits of the context are the database's index; a negative context has no such
        // index, so nothing is opened.
        if (tree && m_listContext >= 0)
            tree->OpenDatabaseFile(static_cast<size_t>(m_listContext & 0xFFFF), m_name);
        return;
    }
    // The manager's own selection is the fallback, used when no tree is shown or the tree cannot
    // select the folder.
    if (!tree || !tree->SelectDatabaseFolder(m_objectId, m_listKind))
        TheDBManager().SelectVisibleSubfolder(m_objectId);
}

// Command -1 asks for the context menu, and the other values are commands to carry out. The result
// is 1 when the command was handled and 0 when the caller may deal with it.
int CMdbExplItem::OnItemCommand(int command, CWnd* parent)
{
    switch (command) {
    case -1: {
        CDBManager& manager = TheDBManager();
        // Either sign is enough: the flag set by the listing, or the entry's database being the
        // one the manager currently writes to.
        const bool ofWriteDatabase =
            (m_flags & kEntryOfWriteDatabase) || (m_database && m_database == manager.WriteDatabase());
        // Materials are edited only where the host allows it.
        const bool withoutProperties = m_listKind == 7 && !(ExploreApp().RuntimeFlags() & kRuntimeEditMaterials);
        return TrackMenu(parent, kDatabaseItemMenu, ofWriteDatabase ? 1 : 0,
                         [&](HMENU items) {
                             // The entry at position 0 is taken out before the menu is shown, so a
                             // material that may not be edited does not offer its properties.
                             if (withoutProperties)
                                 RemoveMenu(items, 0, MF_BYPOSITION);
                         })
                   ? 1
                   : 0;
    }
    case kItemCommandProperties:
        Open();
        return 1;
    case kItemCommandHelp:
        if (!HelpCommand())
            return 0;
        ShowCommandHelp(HelpCommand());
        return 1;
    default:
        return 0;
    }
}

// Reads the material's block through a reader that already stands on the entry, then edits it as a
// CMatExplItem. The item is a member, so it outlives the sheet and is replaced the next time the
// sheet is shown.
bool CMdbExplItem::ShowMaterialSheet(ICatObjectReader* reader)
{
    CatItemInfo info{};
    LONG size = 0;
    // ReadInfo supplies the name and SelectBlock opens the block that is read below. If either
    // fails, no block is open and EndBlock is not needed.
    if (FAILED(reader->ReadInfo(&info, nullptr, nullptr, -1, nullptr)) || reader->SelectBlock(1, -1, &size) != S_OK)
        return false;
    CBlobStream stream;
    stream.FillFromReader(reader);
    // The block is closed before the record is checked, so a refused record does not leave it
    // open.
    reader->EndBlock();
    // A record of any other length is refused.
    MaterialRecord record;
    if (!record.Read(stream.Data(), stream.Size()))
        return false;
    info.name[sizeof info.name - 1] = '\0';
    std::string idText;
    // The material carries the entry's own id text, even when the reader stands on its changed
    // copy.
    GetPath(idText);
    m_sheetMaterial = std::make_unique<CMatExplItem>(idText);
    m_sheetMaterial->SetDatabaseMaterial(info.name, record);
    return m_sheetMaterial->ShowProperties(0, 0) != 0;
}

// Folders and database files have no object type and give 0. Variants go to the manager's editor,
// and materials need the host's permission. The other entries get a sheet of pages, for which a
// failed reader is no obstacle: the preview page is still shown, without the pages that read from
// the database.
int CMdbExplItem::ShowDatabaseProperties(int startPage)
{
    CDBManager& manager = TheDBManager();
    const DBItemId item = ItemId();
    if (item.objectType < 0)
        return 0;
    if (item.objectType == kObjectVariant)
        return manager.EditVariant(item);
    if (item.objectType == kObjectMaterial && !(ExploreApp().RuntimeFlags() & kRuntimeEditMaterials))
        return 0;
    // A changed entry is shown as its copy in the write database has it.
    ICatDatabase* database = m_database;
    LONG objectId = m_objectId;
    // Both conditions are needed: the copy's id has a meaning only inside the write database, so
    // the database and the id must be switched together.
    if (const LONG copy = manager.FindRedirect(item.databaseId, item.objectId, item.objectType);
        copy && manager.WriteDatabase()) {
        database = manager.WriteDatabase();
        objectId = copy;
    }
    if (!database)
        return 0;
    CComPtr<ICatObjectReader> reader;
    if (FAILED(database->GetObjectReader(item.objectType, &reader)) || !reader || FAILED(reader->Select(objectId)))
        reader.Release();
    // While the sheet is open, the host reads the entry through the reader already positioned.
    if (reader)
        manager.SetCachedReader(item, item.objectType, reader);

    int result = 0;
    if (item.objectType == kObjectMaterial) {
        result = reader && ShowMaterialSheet(reader) ? 1 : 0;
    } else {
        CExplSheet sheet(m_name.c_str(), nullptr, static_cast<UINT>(startPage));
        sheet.AddOwnedPage(new COpenPage(this, 1, HelpCommand()));
        if (reader && (item.objectType == kObjectHVO || item.objectType == kObjectTexture)) {
            // An object's description is read from kText1 and a texture's from kText2. The page is
            // added only if DatabaseTextFormat finds a text there and reports its format.
            const LONG text = item.objectType == kObjectHVO ? ICatObjectReader::kText1 : ICatObjectReader::kText2;
            int format = 0;
            if (CRtfPage::DatabaseTextFormat(reader, text, format))
                sheet.AddOwnedPage(new CRtfPage(reader, text, format));
            AddEnginePages(sheet, database);
        }
        result = sheet.DoModal() == IDOK ? 1 : 0;
    }

    // Variants returned earlier, so clearing types 0 to 4 covers the types that can get here. The
    // sheet is already destroyed; the manager's reference goes first, then the local one, and only
    // then is access to the database ended.
    for (int objectType = 0; objectType < 5; ++objectType)
        manager.SetCachedReader(item, objectType, nullptr);
    reader.Release();
    database->EndAccess();
    return result;
}

// Tries three readings in turn: a plain bitmap file, a bitmap encoded by the texture codec, and a
// texture from which a small picture is made. The first that succeeds supplies the thumbnails.
bool CMdbExplItem::SetPictureBytes(const void* bytes, int32_t size)
{
    // Set before any attempt, so that bytes which cannot be read are not fetched again:
    // WaitsForPicture stays false until DropPictures clears the flag.
    m_flags |= kEntryPictureFetched;
    FreeThumbnails();
    if (!bytes || size <= 0)
        return false;
    CDIB bitmap;
    BOOL read = bitmap.ReadBitmap(static_cast<const uint8_t*>(bytes), static_cast<size_t>(size));
    if (!read) {
        // Pictures may be stored encoded by the texture codec.
        if (HGLOBAL decoded = BuildTexture(bytes, static_cast<uint32_t>(size))) {
            // On success the bitmap takes over the memory block; only a refused block is freed
            // here.
            read = bitmap.AttachPacked(decoded);
            if (!read)
                GlobalFree(decoded);
        }
    }
    if (!read) {
        // A texture's own stored bytes: its small picture is made of the texture itself.
        lmtextyp* texture = nullptr;
        if (UncompressTexture(bytes, size, 0, &texture) && texture) {
            std::vector<uint8_t> small(kLmMiniDibSize, 0);
            // The texture is deleted whether or not the small picture could be made, since the
            // bitmap is read from the separate buffer.
            read = lmTexToMiniDib(texture, small.data()) && bitmap.ReadBitmap(small.data(), small.size());
            lmDelTex(&texture);
        }
    }
    if (!read)
        return false;
    if (!IsFolder() || IsDatabaseFile())
        return MakeThumbnailsFromDIB(bitmap, nullptr, nullptr, nullptr) != 0;
    // A folder's picture carries the folder mark, another one in a web database.
    const bool web = m_listContext >= 0 && TheDBManager().IsWebDatabase(m_listContext & 0xFFFF);
    static SharedItemPictures folderMarks(IDB_FOLDER_MARK_LARGE, IDB_FOLDER_MARK_SMALL);
    static SharedItemPictures webMarks(IDB_WEB_MARK_LARGE, IDB_WEB_MARK_SMALL);
    SharedItemPictures& marks = web ? webMarks : folderMarks;
    // The marks are held only while the thumbnails are drawn.
    marks.Acquire();
    const int made = MakeThumbnailsFromDIB(bitmap, nullptr, marks.Large(), marks.Small());
    marks.Release();
    return made != 0;
}

bool CMdbExplItem::SetTexturePicture(COLORREF colour, const void* bytes, int32_t size, int32_t byteCount)
{
    if (bytes && size > 0)
        return SetPictureBytes(bytes, size);
    m_flags |= kEntryPictureFetched;
    FreeThumbnails();
    if (byteCount == -1)
        return false;
    // A texture without pixels is its colour: a bitmap file of one 24-bit pixel of it.
    std::vector<uint8_t> file(CDIB::kFileHeaderSize + CDIB::kInfoHeaderSize + 4, 0);
    // Stores a value lowest byte first, as the bitmap format requires; 58 becomes 3A 00 00 00.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, CDIB::kFileHeaderSize + CDIB::kInfoHeaderSize);
    put32(14, CDIB::kInfoHeaderSize);
    put32(18, 1);  // width
    put32(22, 1);  // height
    file[26] = 1;   // planes
    file[28] = 24;  // bits per pixel
    const size_t pixel = CDIB::kFileHeaderSize + CDIB::kInfoHeaderSize;
    // Bitmap pixels are stored blue, green, red, the reverse of COLORREF's byte order.
    file[pixel] = GetBValue(colour);
    file[pixel + 1] = GetGValue(colour);
    file[pixel + 2] = GetRValue(colour);
    CDIB bitmap;
    return bitmap.ReadBitmap(file.data(), file.size()) && MakeThumbnailsFromDIB(bitmap, nullptr, nullptr, nullptr) != 0;
}

int CMdbExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    return StandIns().Hand(large, small) ? 1 : 0;
}

namespace {

// A mask in which the pixels of the picture's top-left colour are transparent (bit set).
HBITMAP MaskOfCornerColour(HBITMAP picture)
{
    BITMAP info{};
    if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return nullptr;
    const int width = info.bmWidth, height = std::abs(info.bmHeight);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down, so pixels[0] is the top-left pixel.
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, picture, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height)
        return nullptr;
    // The fourth byte of a 32-bit pixel is no part of the colour and is masked off here and in the
    // comparison below.
    const uint32_t corner = pixels[0] & 0xFFFFFF;
    // A width of 16 gives 31 / 16 * 2 = 2 bytes, and a width of 17 gives 32 / 16 * 2 = 4.
    const int stride = (width + 15) / 16 * 2;  // rows of a monochrome bitmap end on a word
    std::vector<BYTE> bits(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == corner)
                bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

}  // namespace

void CMdbExplItem::PutInRowImage(HIMAGELIST large, HIMAGELIST small, HBITMAP largeMask, HBITMAP smallMask)
{
    HBITMAP largePicture = nullptr, smallPicture = nullptr;
    BOOL masked = FALSE;
    if (!GetBitmaps(&largePicture, &smallPicture, &masked))
        return;
    if (HasPictures() || !ExploreApp().HasRuntimeFlag(kRuntimeMaskedPictures)) {
        ImageList_Replace(large, 0, largePicture, largeMask);
        ImageList_Replace(small, 0, smallPicture, smallMask);
        return;
    }
    // Replaced, not added: every database row shows image 0, so an added picture would never show
    // and the lists would grow with every row drawn.
    for (auto [list, picture] : {std::pair{large, largePicture}, std::pair{small, smallPicture}}) {
        HBITMAP mask = MaskOfCornerColour(picture);
        ImageList_Replace(list, 0, picture, mask);
        // The image list keeps its own copy of the bits, so the mask can be deleted at once.
        if (mask)
            DeleteObject(mask);
    }
}

HBITMAP CMdbExplItem::GetLargeBitmap()
{
    HBITMAP large = nullptr;
    GetBitmaps(&large, nullptr, nullptr);
    return large;
}

HBITMAP CMdbExplItem::GetSmallBitmap()
{
    HBITMAP small = nullptr;
    GetBitmaps(nullptr, &small, nullptr);
    return small;
}

int CMdbExplItem::BeginDrag(CListView*, int)
{
    // Database entries never refuse; the host hears of item drags through its record.
    if (!IsFolder())
        TheDBManager().HostItemCall(ItemId());
    return 0;
}

// Returns 0, meaning a rename is allowed, only for an item of the write database whose kind has a
// type word; that word tells RenameEntry what is being renamed.
int CMdbExplItem::RefusesRename()
{
    return (m_flags & kEntryOfWriteDatabase) && !IsFolder() && WordOfListKind(m_listKind) ? 0 : 1;
}

int CMdbExplItem::Rename(const char* text)
{
    // The database is changed first, and the shown name follows only if that succeeded, so the two
    // stay the same after a failure.
    if (!text || RefusesRename() || !TheDBManager().RenameEntry(WordOfListKind(m_listKind), m_objectId, text))
        return 0;
    m_name = text;
    return 1;
}

uint16_t CMdbExplItem::GetKind()
{
    switch (ObjectTypeOfListKind(m_listKind)) {
    case 0: return 1000;
    case 2: return 1001;
    case 3: return 1002;
    case 1: return 1003;
    case 4: return 1004;
    case 5: return 1005;
    default: return 1006;
    }
}

// Only column 0 has text; the others come back empty. A long name is cut to leave room for the
// terminator: with a size of 8, "Armchair" becomes "Armchai".
int CMdbExplItem::GetColumnText(int column, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 1;
    buffer[0] = '\0';
    if (column == 0 && !m_name.empty()) {
        const size_t length = std::min(m_name.size(), static_cast<size_t>(size - 1));
        m_name.copy(buffer, length);
        buffer[length] = '\0';
    }
    return 1;
}

// Gives the identity as text in place of a file path, since the base path is empty.
void CMdbExplItem::GetPath(std::string& path)
{
    const DBItemId item = ItemId();
    path = ItemIdText(item.databaseId, item.objectId, item.objectType);
}

DBItemId CMdbExplItem::ItemId() const { return {m_databaseId, m_objectId, ObjectTypeOfListKind(m_listKind), 0}; }
