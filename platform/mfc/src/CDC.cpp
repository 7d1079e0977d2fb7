/*
 * Wraps Windows device contexts in objects and passes drawing calls on to GDI. The map t_contexts
 * links handles to objects: Attach and Detach keep it current, and FromHandle looks there and can
 * make a temporary object for a handle it does not know. The flag m_owned decides whether the
 * destructor deletes the context or merely lets go of it. The paint, client and window variants
 * fetch a context in the constructor and hand it back in the destructor with the matching Windows
 * call.
 */
#include "mfc/CDC.h"

#include "HandleMap.h"
#include "TempMaps.h"
#include "mfc/CWnd.h"
#include "win/WinBitmap.h"
#include "win/WinIcon.h"
#include "win/WinShapes.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Each thread has its own map, so an object attached on one thread is not found from another, and
// the cleanup touches the calling thread's temporaries alone.
thread_local HandleMap<CDC, HDC> t_contexts;

std::unique_ptr<CDC> MakeTemporary(HDC dc)
{
    auto object = std::make_unique<CDC>();
    object->m_hDC = object->m_hAttribDC = dc;
    return object;
}

template <class T>
T* Previous(HGDIOBJ handle)
{
    // The handle may be null or of another kind, so the type is checked before the cast and a
    // mismatch gives null.
    CGdiObject* object = CGdiObject::FromHandle(handle);
    return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}

}  // namespace

void AfxDeleteTemporaryDCs()
{
    // With the handles cleared, the destructor's Detach sees null and touches neither the map nor
    // a context that belongs to someone else.
    t_contexts.DeleteTemporaries([](CDC& dc) { dc.m_hDC = dc.m_hAttribDC = nullptr; });
}

size_t AfxTemporaryDCCount() { return t_contexts.TemporaryCount(); }

CDC::~CDC()
{
    if (m_owned)
        DeleteDC();
    else
        Detach();
}

CDC* CDC::FromHandle(HDC dc) { return t_contexts.Find(dc, MakeTemporary); }

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    t_contexts.Attach(dc, this);
    return TRUE;
}

HDC CDC::Detach()
{
    // The caller receives the handle and the duty to release it, since m_owned is cleared as well.
    HDC dc = m_hDC;
    if (dc)
        t_contexts.Detach(dc, this);
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // A null source gives a memory context compatible with the screen.
    HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!made || !Attach(made))
        return FALSE;
    m_owned = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // Has to be read before Detach, which clears it. A context that is not owned is only let go,
    // and the result is FALSE.
    const bool owned = m_owned;
    HDC dc = Detach();
    return dc && owned ? ::DeleteDC(dc) : FALSE;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

// Callers keep the returned pen to select it back, because a pen should not be deleted while still
// selected.
CPen* CDC::SelectObject(CPen* pen) { return Previous<CPen>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush)
{
    return Previous<CBrush>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) { return Previous<CFont>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return Previous<CBitmap>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(palette->m_hObject) : nullptr, forceBackground));
}

CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT))); }

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Zeroed first, so a failed call returns (0, 0) rather than stray values.
    POINT previous{};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}

CPoint CDC::GetViewportOrg() const
{
    POINT origin{};
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous{};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin{};
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
}
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2); }
BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // As the class library does it: an opaque text output of nothing, in the background colour.
    const COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The light sides stop one pixel short, leaving the top right and bottom left corners to the
    // dark sides.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 reaches back from the far edge. With x 10 and cx 3 the rectangle runs from 13
    // to 12, which covers column 12, the last one inside.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return region && brush && ::FillRgn(m_hDC, static_cast<HRGN>(region->m_hObject), static_cast<HBRUSH>(brush->m_hObject));
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const INT* spacing)
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, spacing);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextA(m_hDC, text, count, rect, format); }

CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    // Measured on the attribute context, which Attach sets to the same handle as the output
    // context.
    SIZE size{};
    ::GetTextExtentPoint32A(m_hAttribDC, text, count, &size);
    return size;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
{
    // A null source suits raster operations that read no source pixels.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
                        sourceHeight, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    HDC dc = ::BeginPaint(m_hWnd, &m_ps);
    if (dc)
        Attach(dc);
}

CPaintDC::~CPaintDC()
{
    // The object lets go first, because EndPaint releases the context and the map must not keep a
    // dead handle.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    // With a null window this is the context of the whole screen.
    if (HDC dc = ::GetDC(m_hWnd))
        Attach(dc);
}

CClientDC::~CClientDC()
{
    // Detach leaves the base destructor nothing to do, so the handle is given back once, by
    // ReleaseDC.
    HDC dc = Detach();
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    // Unlike GetDC, this covers the whole window with its borders and caption, and its origin is
    // the window's corner.
    if (HDC dc = ::GetWindowDC(m_hWnd))
        Attach(dc);
}

CWindowDC::~CWindowDC()
{
    // A window context is returned with ReleaseDC too, to the same window it came from.
    HDC dc = Detach();
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
}
