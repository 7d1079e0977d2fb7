// An entry of a catalogue database as the list shows it: a subfolder or an item of a database
// folder, or an item of the write database. It carries its database, its list context (the
// database index value: the database's index in the manager's list in the low 16 bits, -1 for
// the write database), its object id, its list-item kind and its flags; its name and picture are
// given by the listing, the picture possibly later by the list's preview loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hvexpldb/CExplItem.h"
#include "hvexpldb/HvExplDB.h"

class CExplSheet;
class CMatExplItem;
struct ICatDatabase;
struct ICatObjectReader;

// Item flags of database entries.
constexpr uint32_t kEntryHasPicture = 0x02;  // an item (not a subfolder): it has a picture to read
constexpr uint32_t kEntryOfWriteDatabase = 0x10;
constexpr uint32_t kEntryLoadedTexture = 0x40;  // held by the loaded-texture list, not by its row
constexpr uint32_t kEntryRedirected = 0x08;  // name and picture come from the changed copy
constexpr uint32_t kEntryPictureFetched = 0x20;  // the picture was fetched, or could not be

// List-item kinds: subfolders 2, 4, 6, 8 (objects, textures, materials, animations) and the
// items of a folder kind + 1; groups 11, variants 13; 1 a database file listed on disk.
constexpr int kListKindDatabaseFile = 1;
int ObjectTypeOfListKind(int listKind);
// "HVO", "BMP", "MAT", "ANI", "GRP", "VAR" of an item's list-item kind; null for others.
const char* WordOfListKind(int listKind);

class CMdbExplItem : public CExplItem {
public:
    // `databaseId` is the id of `database` (the write database's for its entries).
    CMdbExplItem(ICatDatabase* database, int32_t databaseId, int32_t listContext, int32_t objectId, int listKind,
                 uint32_t flags);
    ~CMdbExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override { return m_name; }
    // A database entry has no article texts: its columns stay empty, the first holds its name.
    void FillColumns(CListCtrl&, int, int) override {}
    int GetColumnText(int column, char* buffer, int size) override;
    // The entry's item id text.
    void GetPath(std::string& path) override;
    int BeginDrag(CListView* list, int row) override;
    int SortsFirst() override { return IsFolder() ? 1 : 0; }
    // Only entries of the write database take a new name, in the name table of their type.
    int RefusesRename() override;
    int Rename(const char* text) override;
    // A folder is entered in the explorer's tree; an item shows its pages.
    void Open() override;
    void OpenAlternate() override { ShowDatabaseProperties(0); }
    // The menu of the entry's database (the write database's allows renaming and deleting, which
    // are the list's); properties and help here.
    int OnItemCommand(int command, CWnd* parent) override;
    // The pages of the entry: preview, description and the database's own pages by its kind;
    // a material shows the material's sheet, a variant the module's editing. 1 when OK closed it.
    int ShowDatabaseProperties(int startPage);
    HBITMAP GetLargeBitmap() override;
    HBITMAP GetSmallBitmap() override;
    uint16_t GetKind() override;

    void SetName(const std::string& name) { m_name = name; }
    // Makes the pictures of stored picture bytes (a bitmap file image, possibly encoded by the
    // texture codec); the entry counts as fetched either way. False when they cannot be made.
    bool SetPictureBytes(const void* bytes, int32_t size);
    // A texture row's picture: its stored bytes when it has some; without them the texture's own
    // colour, unless the row's byte count is -1 (no picture at all).
    bool SetTexturePicture(COLORREF colour, const void* bytes, int32_t size, int32_t byteCount);
    bool HasPictures() const { return m_thumbnailsMade != 0; }
    // A picture to read that has not been read, nor tried: the list's preview loader fetches it.
    bool WaitsForPicture() const
    {
        return (m_flags & kEntryHasPicture) && !HasPictures() && !(m_flags & kEntryPictureFetched);
    }
    // Database rows share image 0 of their list; before a row is drawn its pictures take that
    // place: its own with the lists' masks, the kind's stand-ins with the same masks or, with
    // masked pictures on, keyed on the colour of their top-left pixel.
    void PutInRowImage(HIMAGELIST large, HIMAGELIST small, HBITMAP largeMask, HBITMAP smallMask);
    void DropPictures() { FreeThumbnails(); m_flags &= ~kEntryPictureFetched; }

    ICatDatabase* Database() const { return m_database; }
    int32_t DatabaseId() const { return m_databaseId; }
    int32_t ListContext() const { return m_listContext; }
    int32_t ObjectId() const { return m_objectId; }
    int ListKind() const { return m_listKind; }
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool IsFolder() const { return (m_listKind & 1) == 0; }
    // The database file itself, as a folder listing of the disk shows it.
    bool IsDatabaseFile() const { return m_listKind == kListKindDatabaseFile; }
    // The entry's identity: its database's id, its object id and object type.
    DBItemId ItemId() const;

private:
    ICatDatabase* m_database;
    int32_t m_databaseId;
    int32_t m_listContext;
    int32_t m_objectId;
    int m_listKind;
    // The help command of the entry's kind; 0 for kinds without help.
    unsigned HelpCommand() const;
    // The kind's pictures shown while the entry has none of its own.
    SharedItemPictures& StandIns() const;
    bool ShowMaterialSheet(ICatObjectReader* reader);

    uint32_t m_flags;
    std::string m_name;
    // The material a database material's sheet edits, kept while the entry lives.
    std::unique_ptr<CMatExplItem> m_sheetMaterial;
};
