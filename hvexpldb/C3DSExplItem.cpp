#include "hvexpldb/C3DSExplItem.h"

C3DSExplItem::C3DSExplItem(const std::string& path) : CExplItem(path, 0)
{
    Pictures().Acquire();
}

C3DSExplItem::~C3DSExplItem() { Pictures().Release(); }

int C3DSExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = TRUE;
    return Pictures().Hand(large, small) ? 1 : 0;
}

std::string C3DSExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
int C3DSExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t C3DSExplItem::GetKind() { return kItemFileObject; }

SharedItemPictures& C3DSExplItem::Pictures()
{
    static SharedItemPictures pictures(IDB_3DS_LARGE, IDB_3DS_SMALL);
    return pictures;
}
