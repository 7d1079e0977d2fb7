/*
 * Ties GDI handles to C++ objects through t_objects, a map kept per thread. The create and load
 * methods pass a new handle to Attach, which enters the object as its owner; Detach and
 * DeleteObject undo this. FromHandle returns the attached object or else a temporary wrapper,
 * which lasts until AfxDeleteTemporaryGdiObjects runs, so its pointer must not be kept.
 */
#include "mfc/CGdiObject.h"

#include <cstdio>
#include <cstdlib>

#include "HandleMap.h"
#include "TempMaps.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "win/WinDC.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"
#include "win/WinSystem.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

thread_local HandleMap<CGdiObject, HGDIOBJ> t_objects;

// A temporary wrapper of the class that fits the object.
std::unique_ptr<CGdiObject> GdiObjectMakeTemporary(HGDIOBJ handle)
{
    std::unique_ptr<CGdiObject> object;
    switch (GetObjectType(handle)) {
    case OBJ_PEN: object = std::make_unique<CPen>(); break;
    case OBJ_BRUSH: object = std::make_unique<CBrush>(); break;
    case OBJ_FONT: object = std::make_unique<CFont>(); break;
    case OBJ_BITMAP: object = std::make_unique<CBitmap>(); break;
    case OBJ_REGION: object = std::make_unique<CRgn>(); break;
    case OBJ_PAL: object = std::make_unique<CPalette>(); break;
    default: object = std::make_unique<CGdiObject>(); break;
    }
    object->m_hObject = handle;  // not attached: the permanent map is for the program's objects
    return object;
}

template <class T>
T* Typed(HGDIOBJ handle)
{
    CGdiObject* object = t_objects.Find(handle, GdiObjectMakeTemporary);
    // The class is checked because the handle may be of another kind: asking CPen for a brush
    // handle gives null, not a wrongly cast object.
    return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}

}  // namespace

void AfxDeleteTemporaryGdiObjects()
{
    // A temporary wrapper does not own its handle, so the handle is cleared before the wrapper
    // goes and the GDI object lives on.
    t_objects.DeleteTemporaries([](CGdiObject& object) { object.m_hObject = nullptr; });
}

size_t AfxTemporaryGdiObjectCount() { return t_objects.TemporaryCount(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return t_objects.Find(handle, GdiObjectMakeTemporary); }
CPen* CPen::FromHandle(HPEN pen) { return Typed<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return Typed<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return Typed<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return Typed<CBitmap>(bitmap); }
CRgn* CRgn::FromHandle(HRGN region) { return Typed<CRgn>(region); }
CPalette* CPalette::FromHandle(HPALETTE palette) { return Typed<CPalette>(palette); }

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    // A failed creation arrives here as null, so the caller gets FALSE and the object keeps what
    // it held before.
    if (!handle)
        return FALSE;
    // The object owns one handle at a time, so the earlier one is deleted before the new one takes
    // its place.
    DeleteObject();
    m_hObject = handle;
    t_objects.Attach(handle, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    // The map entry goes together with the member, and from here the caller has to delete the
    // handle.
    HGDIOBJ handle = m_hObject;
    if (handle)
        t_objects.Detach(handle, this);
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    // The handle leaves the map before it is deleted, since Windows may give the same value to a
    // later object.
    HGDIOBJ handle = Detach();
    return handle ? ::DeleteObject(handle) : FALSE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // A brush of the colour the system has now, which the object owns like any other.
    return Attach(::CreateSolidBrush(GetSysColor(index)));
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCSTR faceName, CDC* dc)
{
    LOGFONTA font{};
    font.lfCharSet = DEFAULT_CHARSET;
    // The height is still in tenths of a point here; CreatePointFontIndirect turns it into pixels.
    font.lfHeight = tenthsOfPoint;
    if (faceName)
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", faceName);
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc)
{
    if (!font)
        return FALSE;
    // The caller's structure stays unchanged, as the height is converted in a copy.
    LOGFONTA copy = *font;
    // lfHeight holds tenths of a point: the character height in pixels of the context (or 96 dpi).
    const int dpi = dc && dc->m_hAttribDC ? GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSY) : 96;
    // An inch has 72 points, so 720 tenths: 12 points, passed as 120, at 96 dpi give 120 * 96 /
    // 720 = 16, stored as -16. A negative height asks for the character height without internal
    // leading, and abs makes the sign of the input irrelevant.
    copy.lfHeight = -std::abs(MulDiv(font->lfHeight, dpi, 720));
    return CreateFontIndirect(&copy);
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))); }

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }

BOOL CBitmap::LoadMappedBitmap(UINT id, UINT flags, LPCOLORMAP colorMap, int mapCount)
{
    return Attach(::CreateMappedBitmap(AfxGetResourceHandle(), id, flags, colorMap, mapCount));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) { return Attach(::CreateHalftonePalette(dc ? dc->m_hDC : nullptr)); }
