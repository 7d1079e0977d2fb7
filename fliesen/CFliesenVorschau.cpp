/*
 * Turns an existing window into a tile preview by subclassing it. A record handed to SetData is
 * drawn once into an off-screen surface of the shared preview canvas, and painting only copies
 * that surface; without a usable record a three-word notice is painted instead. The flag m_shown
 * decides between the two. The engine owns the control object, and Procedure finds it there.
 */
#include "fliesen/CFliesenVorschau.h"

#include <memory>
#include <vector>

#include "fliesen/CFliese.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/EngineState.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr int kSurfaceSlot = 2;
constexpr int kMargin = 5;  // pixels between the shape and the control's edge
constexpr COLORREF kPreviewWhite = 0xFFFFFF;
constexpr int kNoticeHeight = 30;
constexpr const char* kNoticeLines[] = {"Keine", "Geometriedaten", "enthalten"};

// The client area with width and height rounded down to even numbers, as the surface is made.
RECT SurfaceRect(HWND window)
{
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    // Clearing the lowest bit rounds down: a client area of 151 x 100 gives a surface of 150 x
    // 100.
    return RECT{0, 0, (client.right - client.left) & ~1, (client.bottom - client.top) & ~1};
}

}  // namespace

// Made on first use and then kept by the engine, so the surface lasts between SetData and the
// following paints.
CTexturCanvas& PreviewCanvas()
{
    EngineState& engine = Engine();
    if (!engine.previewCanvas)
        engine.previewCanvas = std::make_unique<CTexturCanvas>(engine.render, engine.textures, engine.settings);
    return *engine.previewCanvas;
}

CFliesenVorschau::CFliesenVorschau(HWND window) : m_window(window)
{
    // Until the engine's previewControl holds this object, Procedure answers messages with
    // DefWindowProc, since it finds no control for the window.
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFliesenVorschau::Procedure)));
    SizeSurface();
    InvalidateRect(window, nullptr, TRUE);
}

CFliesenVorschau::~CFliesenVorschau()
{
    // The window may already be gone when the object is deleted; the old procedure is put back
    // only into a living one.
    if (m_previous && IsWindow(m_window))
        SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
}

void CFliesenVorschau::SizeSurface()
{
    const RECT surface = SurfaceRect(m_window);
    PreviewCanvas().CreateSurface(surface.right, surface.bottom, kSurfaceSlot);
}

void CFliesenVorschau::SetData(const void* data, size_t size)
{
    // Reset first, so that a refused record brings back the notice instead of leaving the previous
    // tile on show.
    m_shown = false;
    // Anything not a whole record of this version (short, mistagged, stating another size, later)
    // shows the notice: only the 376 bytes of a readable record are ever copied.
    TileRecord record;
    if (data && size > 9 && ReadTileRecord(data, size, record))
        Show(record);
    InvalidateRect(m_window, nullptr, TRUE);
}

void CFliesenVorschau::Show(const TileRecord& record)
{
    CTexturCanvas& canvas = PreviewCanvas();
    // Leaving here keeps m_shown false: without its texture or without points the record counts as
    // not shown, and the notice appears.
    if (!canvas.SetTextur(record.TexturFile()) || record.pointCount == 0)
        return;
    m_record = record;
    // Set before the fitting, so an outline that cannot be fitted gives a white field and not the
    // notice.
    m_shown = true;
    // Cleared first, so that a shape that cannot be fitted leaves the control white rather than
    // showing the previous tile.
    const EngineState& engine = Engine();
    if (lm2DContext* surface = canvas.Surface(kSurfaceSlot); surface && engine.render.lm2DClear)
        engine.render.lm2DClear(surface, SwapRedBlue(kPreviewWhite));
    RECT client{0, 0, 0, 0};
    GetClientRect(m_window, &client);
    std::vector<lm2DVertex> vertices;
    if (!BuildTilePreview(vertices, client, kMargin, record))
        return;
    canvas.FillTextured(vertices.data(), static_cast<int>(vertices.size()), kSurfaceSlot);
}

void CFliesenVorschau::Paint(HDC dc) const
{
    RECT client{0, 0, 0, 0};
    GetClientRect(m_window, &client);
    HBRUSH white = CreateSolidBrush(kPreviewWhite);
    // The whole client area is whitened because the surface can be one pixel smaller: at a width
    // of 151 the blit covers columns 0 to 149 and column 150 stays white.
    FillRect(dc, &client, white);
    DeleteObject(white);
    if (m_shown) {
        PreviewCanvas().Blit(dc, SurfaceRect(m_window), kSurfaceSlot);
        return;
    }
    HFONT font = CreateFontA(kNoticeHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const LONG height = client.bottom - client.top;
    // One word per band: 1/5 to 2/5, 2/5 to 3/5 and 3/5 to 4/5 of the height.
    for (int line = 0; line < 3; ++line) {
        // At a height of 100 the words stand in 20 to 40, 40 to 60 and 60 to 80. Multiplying
        // before dividing keeps the integer rounding below one pixel.
        RECT band{client.left, client.top + height * (line + 1) / 5, client.right, client.top + height * (line + 2) / 5};
        DrawTextA(dc, kNoticeLines[line], -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetBkMode(dc, oldMode);
    // The font has to leave the DC before it is deleted, as GDI objects must not be deleted while
    // selected.
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

LRESULT CFliesenVorschau::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EngineState& engine = Engine();
    CFliesenVorschau* control = engine.previewControl.get();
    // Also covers messages that arrive when the engine holds no control or one for another window;
    // the object is not touched then.
    if (!control || control->m_window != window)
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = control->m_previous;
    switch (message) {
    case WM_DESTROY:
        // The reset deletes the object that `control` points to, so nothing may use it afterwards
        // and the case returns at once.
        engine.previewControl.reset();  // puts the previous procedure back
        return 0;
    case WM_SIZE:
        control->SizeSurface();
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc)
            control->Paint(dc);
        // Called even without a DC, since BeginPaint and EndPaint belong together. The message is
        // not passed on, or the old procedure would paint as well.
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace fliesen
