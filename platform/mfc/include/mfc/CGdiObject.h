// Wrappers of GDI objects: the object owns its handle and deletes it when it goes, unless the
// handle was taken back with Detach.
#pragma once

#include "mfc/CObject.h"
#include "win/WinBitmap.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinPalette.h"
#include "win/WinRegion.h"
#include "win/WinResource.h"  // LoadBitmap

// Gives each kind of GDI handle a C++ class around one shared field, m_hObject. The inline Create
// functions work in two steps: the system call makes the handle, and Attach takes it and supplies
// the BOOL that is returned. The derived classes add no data, only typed creation, queries and a
// conversion to their own handle type, so the base destructor cleans up for all of them. An object
// starts without a handle, and the query functions need a successful creation or Attach before
// them.
class CDC;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }

    // The wrapper of a handle: the object that owns it, or a temporary one (mfc/AfxTempMaps.h).
    static CGdiObject* FromHandle(HGDIOBJ handle);
    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    // The size is in bytes, and the result is the number of bytes written, or 0 on failure. The
    // structure expected in the buffer depends on the kind of object behind the handle, which is
    // not checked here.
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
    // A stock object is shared and belongs to the system. GDI takes no harm when one is passed to
    // its delete call, so these handles need no special treatment on the way out.
    BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // Null means that no object is held. The field is public, but writing to it directly bypasses
    // Attach and Detach: the handle it held before is lost without being deleted, and the new one
    // is deleted by the destructor.
    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of CreatePen is dropped here, since a constructor cannot return it. Code that
    // must notice a failure tests GetSafeHandle afterwards, or default-constructs the pen and
    // calls CreatePen itself.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // Hides the base function of the same name so that the caller gets a CPen pointer without a
    // cast. The other derived classes do the same with their own handle types.
    static CPen* FromHandle(HPEN pen);
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    // The cast does not check the kind of object. Attach takes any HGDIOBJ, so a brush handle
    // attached to a CPen would still compile and come out here as an HPEN.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit because COLORREF is a plain integer type: without it, a number passed where a
    // CBrush is expected would silently create a brush.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    static CBrush* FromHandle(HBRUSH brush);
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* FromHandle(HFONT font);
    BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
    // A negative height asks for a character height, a positive one for a cell height that
    // includes the internal leading, so the same number with the other sign gives a different size
    // of text.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName)
    {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // A font of `tenthsOfPoint` / 10 points for the screen (96 dots per inch) when no context is
    // given, else for the context's resolution.
    BOOL CreatePointFont(int tenthsOfPoint, LPCSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONTA* font, CDC* dc = nullptr);
    // A successful call returns a byte count, 60 for LOGFONTA, and not 1. Test the result against
    // zero; a comparison with TRUE would fail.
    int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP bitmap);
    // From the current resource module.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    BOOL LoadMappedBitmap(UINT id, UINT flags = 0, LPCOLORMAP colorMap = nullptr, int mapCount = 0);
    // Rows in `bits` are padded to 16 bits: at 1 bit per pixel, a width of 10 takes 2 bytes a row
    // and a width of 17 takes 4. Null bits leave the pixels undefined.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    static CRgn* FromHandle(HRGN region);
    // The right and bottom edges lie outside the region: (0, 0, 10, 10) contains the point (9, 9)
    // but not (10, 10).
    BOOL CreateRectRgn(int left, int top, int right, int bottom) { return Attach(::CreateRectRgn(left, top, right, bottom)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom)
    {
        return Attach(::CreateEllipticRgn(left, top, right, bottom));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode)
    {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    // The result replaces the region of this object, which must already hold one, since GDI does
    // not create the destination. `a` is dereferenced and must not be null; `b` may be null, as
    // for RGN_COPY. The function is const because the handle stays the same while the region
    // behind it changes. The answer is the kind of region, with 0 (ERROR) for failure.
    int CombineRgn(CRgn* a, CRgn* b, int mode) const
    {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a->m_hObject),
                            b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
    }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    // Returns the kind of region, not a success flag: an empty region answers NULLREGION, which is
    // 1, so a nonzero result does not prove that the box has an area.
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
    static CPalette* FromHandle(HPALETTE palette);
    BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    BOOL CreateHalftonePalette(CDC* dc);
    // With null `entries` the system copies nothing and answers how many entries the palette has,
    // which is the way to size the buffer first.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
    {
        return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};
