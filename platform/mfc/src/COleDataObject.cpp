/*
 * Wraps an IDataObject so callers can ask for data by clipboard format alone. Format builds the
 * request, from the caller's FORMATETC if there is one, and the query and fetch methods pass it
 * on. m_bAutoRelease decides whether Release gives up a reference or merely forgets a borrowed
 * pointer.
 */
#include "mfc/COleDataObject.h"

#include <cstring>

#include "win/WinMemory.h"

namespace {

constexpr DWORD kAnyMedium = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT |
                             TYMED_ENHMF;

}  // namespace

void COleDataObject::Attach(LPDATAOBJECT data, BOOL autoRelease)
{
    Release();
    m_lpDataObject = data;
    m_bAutoRelease = autoRelease;
}

// No reference is released here: if the object held one, it passes to the caller.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT data = m_lpDataObject;
    m_lpDataObject = nullptr;
    return data;
}

void COleDataObject::Release()
{
    if (m_lpDataObject && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL addRef)
{
    if (m_lpDataObject && addRef)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

FORMATETC COleDataObject::Format(CLIPFORMAT format, LPFORMATETC formatEtc, DWORD media) const
{
    // A given description keeps its own medium, so the media argument counts only without one.
    if (formatEtc) {
        FORMATETC given = *formatEtc;
        given.cfFormat = format;
        return given;
    }
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, media};
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC asked = Format(format, formatEtc, kAnyMedium);
    // S_FALSE is also a success code, so testing with SUCCEEDED would take a refusal for a yes.
    return m_lpDataObject->QueryGetData(&asked) == S_OK ? TRUE : FALSE;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject || !medium)
        return FALSE;
    FORMATETC asked = Format(format, formatEtc, kAnyMedium);
    return SUCCEEDED(m_lpDataObject->GetData(&asked, medium)) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject)
        return nullptr;
    FORMATETC asked = Format(format, formatEtc, TYMED_HGLOBAL);
    // Overrides whatever medium the caller's description named, since only a global block can be
    // returned.
    asked.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium{};
    if (FAILED(m_lpDataObject->GetData(&asked, &medium)))
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    if (!medium.pUnkForRelease)
        return medium.hGlobal;  // already the caller's
    // The giver keeps its block: hand out a copy.
    const SIZE_T size = GlobalSize(medium.hGlobal);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy) {
        std::memcpy(GlobalLock(copy), GlobalLock(medium.hGlobal), size);
        GlobalUnlock(medium.hGlobal);
        GlobalUnlock(copy);
    }
    // Runs even if the allocation failed, so the giver's medium is let go and the caller gets
    // null.
    ReleaseStgMedium(&medium);
    return copy;
}
