#include "hvexpldb/CGroupExplItem.h"

CGroupExplItem::CGroupExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
}

CGroupExplItem::~CGroupExplItem() { FallbackItemPictures().Release(); }

int CGroupExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CGroupExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
int CGroupExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t CGroupExplItem::GetKind() { return kItemFileObject; }
