#include "hvexpldb/CTextureExplItem.h"

CTextureExplItem::CTextureExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
}

CTextureExplItem::~CTextureExplItem() { FallbackItemPictures().Release(); }

int CTextureExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (!m_thumbnailsMade)
        MakeThumbnails(m_path.c_str(), 0, nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // A picture that cannot be read gives the plain document pictures.
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CTextureExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
int CTextureExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t CTextureExplItem::GetKind() { return kItemTexture; }
