// "Static": labels, pictures, rectangles, frames and etched lines.
#include "ControlSupport.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"

namespace win::detail {

namespace {

// Handles the messages of a control that paints itself, choosing what to draw from the type bits
// of its window style. StaticProcedure finds the window, offers the message to the font handler
// first, and routes painting through PaintControl to PaintStatic. The per-window state holds one
// image handle and its type: WM_CREATE and SetImage write it, PaintStatic and the STM_GET messages
// read it. Changes of image, text or enabled state don't draw directly but ask for a repaint
// through InvalidateClient.
struct StaticState : ClassState {
    HANDLE image = nullptr;
    // Says how to read the untyped handle. WM_CREATE relies on the icon default, as it stores an
    // icon without setting the type.
    UINT imageType = IMAGE_ICON;
};

void PaintStatic(Window& w, HDC dc)
{
    StaticState& state = ControlState<StaticState>(w);
    const RECT client = ClientArea(w);
    const DWORD kind = w.style & SS_TYPEMASK;
    // The parent paints everything here, so this comes before any colour query or background fill.
    // Without a parent nothing is drawn.
    if (kind == SS_OWNERDRAW) {
        if (w.parent) {
            DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(w.id), 0, ODA_DRAWENTIRE,
                                IsEnabled(w) ? 0u : ODS_DISABLED, w.handle, dc, client, 0};
            Send(*w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
        }
        return;
    }
    // This must run before the text is drawn, since the handler of the colour message may also set
    // colours on this DC.
    HBRUSH background = ControlColors(w, WM_CTLCOLORSTATIC, dc);
    RECT r = client;
    // These kinds are finished after one call and return before the background fill, so the frames
    // and etched lines leave their interior unpainted.
    switch (kind) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    default: break;
    }
    FillRect(dc, &r, background);
    // BF_ADJUST shrinks r by the border, so the image or text below is laid out inside the sunken
    // edge.
    if (w.style & SS_SUNKEN)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (kind == SS_ICON || kind == SS_BITMAP) {
        int width = 0, height = 0;
        // The stored image type, not the style, decides how the picture is measured and drawn, so
        // an SS_ICON control given a bitmap still shows it. If GetObjectA fails, the size stays 0
        // by 0 and the blit copies nothing.
        if (state.image && state.imageType == IMAGE_BITMAP) {
            BITMAP info{};
            if (GetObjectA(state.image, sizeof info, &info)) {
                width = info.bmWidth;
                height = info.bmHeight;
            }
        } else if (state.image) {
            // DrawIcon draws at the system icon size, so centring has to use the same metrics.
            width = GetSystemMetrics(SM_CXICON);
            height = GetSystemMetrics(SM_CYICON);
        }
        int x = r.left, y = r.top;
        // In a control 100 wide, a 32 wide image starts at (0 + 100 - 32) / 2 = 34. One 120 wide
        // starts at -10, so it is cropped equally on both sides.
        if (w.style & SS_CENTERIMAGE) {
            x = (r.left + r.right - width) / 2;
            y = (r.top + r.bottom - height) / 2;
        }
        if (state.image && state.imageType == IMAGE_BITMAP) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, state.image);
            BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
            // The bitmap has to leave the memory DC before that DC is deleted; a bitmap can be
            // selected into only one DC at a time, and the state keeps using this one.
            SelectObject(memory, old);
            DeleteDC(memory);
        } else if (state.image) {
            DrawIcon(dc, x, y, static_cast<HICON>(state.image));
        }
        return;
    }
    // Kinds without a case of their own end up here as left-aligned text.
    UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // These two kinds stay on one line; the others wrap at word breaks and expand tabs.
    if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK | DT_EXPANDTABS;
    // Without this flag DrawTextA takes an ampersand as a prefix that underlines the next
    // character.
    if (w.style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (w.style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    if (w.style & SS_PATHELLIPSIS)
        format |= DT_PATH_ELLIPSIS;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    // Comes after ControlColors so that grey replaces whatever text colour was set there.
    if (!IsEnabled(w))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &r, format);
    SelectObject(dc, oldFont);
}

// Swaps in the new handle and returns the previous one without destroying it, so the sender of the
// message gets it back and decides its fate. A null image clears the picture.
HANDLE SetImage(Window& w, UINT type, HANDLE image)
{
    StaticState& state = ControlState<StaticState>(w);
    const HANDLE old = state.image;
    state.image = image;
    state.imageType = type;
    InvalidateClient(w, nullptr, true, true);
    return old;
}

}  // namespace

LRESULT StaticProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    // Font messages end here when handled and never reach the switch.
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    StaticState& state = ControlState<StaticState>(*w);
    switch (message) {
    case WM_CREATE: {
        // An icon static names its icon by its text.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The text serves as the icon's resource name, looked up in the creating instance, or
        // among the system icons when the instance is null. If loading fails the image stays null
        // and just the background is painted.
        if ((w->style & SS_TYPEMASK) == SS_ICON && !w->text.empty())
            state.image = LoadIconA(create ? create->hInstance : nullptr, w->text.c_str());
        return 0;
    }
    case WM_SETTEXT: {
        // The default procedure runs before the repaint is requested, and its result goes back to
        // the sender.
        const LRESULT stored = DefWindowProcA(handle, message, wParam, lParam);
        InvalidateClient(*w, nullptr, true, true);
        return stored;
    }
    case WM_ENABLE: InvalidateClient(*w, nullptr, true, true); return 0;
    case WM_ERASEBKGND: return 1;  // painted with the colours of WM_CTLCOLORSTATIC
    case WM_PAINT:
    // Both messages share one painter; WM_PRINTCLIENT brings its target DC in wParam, which is why
    // wParam is passed on.
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintStatic(*w, dc); });
    // Without SS_NOTIFY the control is transparent to the mouse, so clicks go to the window
    // beneath it, such as the dialog.
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? DefWindowProcA(handle, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        // Checked again because a button message can be sent directly, without a hit test.
        if (w->style & SS_NOTIFY)
            NotifyParent(*w, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY)
            NotifyParent(*w, STN_DBLCLK);
        return 0;
    // STM_SETICON carries the icon in wParam, while STM_SETIMAGE carries the type there and the
    // handle in lParam.
    case STM_SETICON: return reinterpret_cast<LRESULT>(SetImage(*w, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON: return state.imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(state.image) : 0;
    case STM_SETIMAGE: return reinterpret_cast<LRESULT>(SetImage(*w, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));
    // Asking for a type other than the stored one gives 0, so a bitmap is not handed out as an
    // icon.
    case STM_GETIMAGE: return state.imageType == wParam ? reinterpret_cast<LRESULT>(state.image) : 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
