#include "hvexpldb/CDirExplItem.h"

CDirExplItem::CDirExplItem(const std::string& path, int previewByObject) : CExplItem(path, previewByObject)
{
    Pictures().Acquire();
}

CDirExplItem::~CDirExplItem() { Pictures().Release(); }

int CDirExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    return Pictures().Hand(large, small) ? 1 : 0;
}

std::string CDirExplItem::GetDisplayName()
{
    std::string path = m_path;
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return FileNameOf(path, false);
}

SharedItemPictures& CDirExplItem::Pictures()
{
    static SharedItemPictures pictures(IDB_FOLDER_LARGE, IDB_FOLDER_SMALL);
    return pictures;
}
