#include "hvexpldb/CGroupExplItem.h"

CGroupExplItem::CGroupExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
    auto header = std::make_unique<GroupFileHeader>();
    if (!path.empty() && header->Read(path))
        m_header = std::move(header);
}

CGroupExplItem::~CGroupExplItem() { FallbackItemPictures().Release(); }

int CGroupExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (!m_header)
        return 0;
    if (!m_thumbnailsMade)
        MakeThumbnails(m_path.c_str(), m_header->PictureOffset(), nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // Listed all the same, with the plain document pictures.
    FallbackItemPictures().Hand(large, small);
    return 1;
}

std::string CGroupExplItem::GetDisplayName() { return m_header ? m_header->Name() : FileNameOf(m_path, true); }
int CGroupExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t CGroupExplItem::GetKind() { return kItemFileObject; }
