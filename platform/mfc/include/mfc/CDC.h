// Device contexts: the drawing calls of GDI on an object. A CDC made with CreateCompatibleDC
// deletes its context when it goes; CPaintDC, CClientDC and CWindowDC end theirs.
#pragma once

#include "mfc/CGdiObject.h"
#include "mfc/CPoint.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinPaint.h"

// Puts GDI's drawing calls on an object holding two context handles: output and most state go
// through m_hDC, while GetDeviceCaps and GetTextMetrics ask m_hAttribDC. Overloads taking a POINT,
// a rectangle or a CString unpack it and pass it to the overload with plain coordinates or a
// counted text, so a change there reaches both forms. The derived classes get their context from a
// window and keep its handle for the destructor. A context has to be present before drawing, since
// the inline calls hand m_hDC to GDI unchecked.
class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;

    // The wrapper of a context: the object that owns it, or a temporary one (mfc/AfxTempMaps.h).
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    // Reads a member, so it needs a real object behind the pointer; an object that holds no
    // context answers null.
    HDC GetSafeHdc() const { return m_hDC; }
    // Lets a CDC object, though not a CDC pointer, stand where GDI wants an HDC. Ownership does
    // not move with the handle.
    operator HDC() const { return m_hDC; }
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive level is a value SaveDC returned; a negative one counts back, so -1 undoes the
    // latest save. States saved after the restored one are dropped too.
    BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

    // Selecting answers the object that was selected before (a temporary wrapper when the program
    // has none for it).
    CGdiObject* SelectStockObject(int index);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // A region becomes the clip area, in device units, instead of a selected object, so the answer
    // is the kind of region that results and not the previous object. A null pointer removes the
    // clip region. GDI works on a copy, which leaves the caller owning the region.
    int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    CFont* GetCurrentFont() const;

    // Like the other attribute setters here, it answers the previous value, which the caller can
    // keep to put back afterwards.
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }

    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    BOOL LPtoDP(LPPOINT points, int count = 1) const { return ::LPtoDP(m_hDC, points, count); }
    // A RECT is four LONGs in the order left, top, right, bottom, the layout of two POINTs, so
    // both corners convert in place with a count of 2. With one unit per pixel and the viewport
    // origin at (10, 20), the rectangle (0, 0, 50, 30) becomes (10, 20, 60, 50).
    BOOL LPtoDP(LPRECT rect) const { return ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    BOOL DPtoLP(LPPOINT points, int count = 1) const { return ::DPtoLP(m_hDC, points, count); }
    BOOL DPtoLP(LPRECT rect) const { return ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    // The pointer is dereferenced here, before GDI sees it, so it must not be null.
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Drawn by XOR: a second call with the same rectangle erases the first, so calls must come in
    // pairs.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    // The rectangle is not const because BF_ADJUST among the flags shrinks it to the area inside
    // the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(LPRECT rect, UINT kind, UINT state) { return ::DrawFrameControl(m_hDC, rect, kind, state); }
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon) { return DrawIcon(point.x, point.y, icon); }
    BOOL FillRgn(CRgn* region, CBrush* brush);

    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const INT* spacing);
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // Describes the font selected in m_hAttribDC. If the two handles ever differ, a font selected
    // only in m_hDC does not show up here.
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hAttribDC, metrics); }

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    int IntersectClipRect(int left, int top, int right, int bottom);
    // Clipping this way can only shrink the area. To widen it again, restore a saved state or
    // select another clip region. The right and bottom edges lie outside the area.
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    // Having a single overload, this accepts a literal nullptr, which would be ambiguous among the
    // pointer overloads of SelectObject.
    int SelectClipRgn(CRgn* region) { return SelectObject(region); }
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

    HDC m_hDC = nullptr;
    // The context that is asked for measurements. It is a separate field, so code that changes
    // m_hDC has to keep this one in step.
    HDC m_hAttribDC = nullptr;

protected:
    bool m_owned = false;  // made by CreateCompatibleDC: deleted with the object
};

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    // BeginPaint fills such a record and EndPaint needs it back, so it lives as long as the
    // object. Its rcPaint gives the area to repaint.
    PAINTSTRUCT m_ps{};

protected:
    // Has no default value, unlike the context handles, so the constructor must set it.
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* window);
    // Runs before the base destructor, while the window handle and the context are both still at
    // hand; ReleaseDC needs the two together.
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
