#include "hvexpldb/CMdbExplItem.h"

#include <vector>

#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/TextureCompression.h"
#include "win/WinMemory.h"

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
    (IsFolder() ? CDirExplItem::Pictures() : FallbackItemPictures()).Acquire();
}

CMdbExplItem::~CMdbExplItem() { (IsFolder() ? CDirExplItem::Pictures() : FallbackItemPictures()).Release(); }

bool CMdbExplItem::SetPictureBytes(const void* bytes, int32_t size)
{
    m_flags |= kEntryPictureFetched;
    FreeThumbnails();
    if (!bytes || size <= 0)
        return false;
    CDIB bitmap;
    BOOL read = bitmap.ReadBitmap(static_cast<const uint8_t*>(bytes), static_cast<size_t>(size));
    if (!read) {
        // Pictures may be stored encoded by the texture codec.
        if (HGLOBAL decoded = BuildTexture(bytes, static_cast<uint32_t>(size))) {
            read = bitmap.AttachPacked(decoded);
            if (!read)
                GlobalFree(decoded);
        }
    }
    return read && MakeThumbnailsFromDIB(bitmap, nullptr, nullptr, nullptr);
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
    return (IsFolder() ? CDirExplItem::Pictures() : FallbackItemPictures()).Hand(large, small) ? 1 : 0;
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

int CMdbExplItem::RefusesRename()
{
    return (m_flags & kEntryOfWriteDatabase) && !IsFolder() && WordOfListKind(m_listKind) ? 0 : 1;
}

int CMdbExplItem::Rename(const char* text)
{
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

DBItemId CMdbExplItem::ItemId() const { return {m_databaseId, m_objectId, ObjectTypeOfListKind(m_listKind), 0}; }
