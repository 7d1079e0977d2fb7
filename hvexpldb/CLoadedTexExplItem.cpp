/*
 * Stands for a loaded texture or for the eraser entry, and m_eraser, set at construction, picks
 * the branch. A texture shows thumbnails made on demand, or the shared fallback pictures, and
 * passes commands and properties to a temporary CTextureExplItem on the same path. The eraser has
 * its own shared pictures and answers 0 to both.
 */
#include "hvexpldb/CLoadedTexExplItem.h"

#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CTextureExplItem.h"

CLoadedTexExplItem::CLoadedTexExplItem(const std::string& path, bool eraser) : CExplItem(path, 1), m_eraser(eraser)
{
    (m_eraser ? EraserPictures() : FallbackItemPictures()).Acquire();
}

CLoadedTexExplItem::~CLoadedTexExplItem() { (m_eraser ? EraserPictures() : FallbackItemPictures()).Release(); }

int CLoadedTexExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (m_eraser)
        return EraserPictures().Hand(large, small) ? 1 : 0;
    if (!m_thumbnailsMade)
        MakeThumbnails(m_path.c_str(), 0, nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CLoadedTexExplItem::GetDisplayName() { return m_eraser ? m_path : FileNameOf(m_path, true); }

int CLoadedTexExplItem::BeginDrag(CListView*, int)
{
    if (m_path.empty())
        return 1;
    const CatalogHostCallbacks* slots = HostSlots();
    if (!slots || !slots->listDragStart)
        return 1;
    // The host's answer is turned round: nonzero from it gives 0 here, while an empty path or a
    // missing callback has already given 1.
    return slots->listDragStart(m_eraser ? nullptr : m_path.c_str()) ? 0 : 1;
}

int CLoadedTexExplItem::OnItemCommand(int command, CWnd* parent)
{
    return m_eraser ? 0 : CTextureExplItem(m_path).OnItemCommand(command, parent);
}

int CLoadedTexExplItem::ShowProperties(int page, int flags)
{
    return m_eraser ? 0 : CTextureExplItem(m_path).ShowProperties(page, flags);
}

SharedItemPictures& CLoadedTexExplItem::EraserPictures()
{
    static SharedItemPictures pictures(IDB_ERASER_LARGE, IDB_ERASER_SMALL);
    return pictures;
}
