/*
 * Ties image list handles to C++ objects through t_lists, a map kept per thread. Both ways of
 * creating a list end in Attach, which makes the object its owner until Detach or DeleteImageList.
 * FromHandle gives the attached object or a temporary wrapper, valid only until
 * AfxDeleteTemporaryImageLists runs.
 */
#include "mfc/CImageList.h"

#include "HandleMap.h"
#include "TempMaps.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

thread_local HandleMap<CImageList, HIMAGELIST> t_lists;

// A null bitmap becomes a null handle, which lets callers of Add and Replace leave out the mask.
HBITMAP HandleOf(CBitmap* bitmap) { return bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr; }

}  // namespace

void AfxDeleteTemporaryImageLists()
{
    // The wrappers give up their handles first, so the image lists they only borrowed are not
    // destroyed with them.
    t_lists.DeleteTemporaries([](CImageList& list) { list.m_hImageList = nullptr; });
}

size_t AfxTemporaryImageListCount() { return t_lists.TemporaryCount(); }

CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    return t_lists.Find(list, [](HIMAGELIST handle) {
        auto wrapper = std::make_unique<CImageList>();
        // The handle is set directly, not through Attach, which would enter the wrapper as a
        // permanent owner.
        wrapper->m_hImageList = handle;
        return wrapper;
    });
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    return Create(MAKEINTRESOURCEA(bitmapId), cx, grow, mask);
}

BOOL CImageList::Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask)
{
    return Attach(ImageList_LoadBitmap(AfxGetResourceHandle(), bitmapName, cx, grow, mask));
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    // A list already held is not replaced: it must be detached or deleted before the object can
    // take another.
    if (!list || m_hImageList)
        return FALSE;
    m_hImageList = list;
    t_lists.Attach(list, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    if (list)
        t_lists.Detach(list, this);
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach takes the handle out of the map and clears the member before the list is destroyed,
    // so neither refers to a dead list.
    return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* image, CBitmap* mask) { return ImageList_Add(m_hImageList, HandleOf(image), HandleOf(mask)); }

int CImageList::Add(CBitmap* image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, HandleOf(image), mask); }

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask)
{
    return ImageList_Replace(m_hImageList, index, HandleOf(image), HandleOf(mask));
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style)
{
    return dc ? ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), at.x, at.y, style) : FALSE;
}
