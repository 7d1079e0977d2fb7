#include "hvexpldb/CANIExplItem.h"

CANIExplItem::CANIExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
}

CANIExplItem::~CANIExplItem() { FallbackItemPictures().Release(); }

int CANIExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CANIExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
int CANIExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t CANIExplItem::GetKind() { return kItemFileObject; }
