// "Button": push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
//
// A click is a press and a release inside the button; the press takes the focus. An auto check
// box toggles, an auto three-state box steps through its three states and an auto radio button
// checks itself and unchecks the other radio buttons of its group (up to the next WS_GROUP) before
// the parent hears BN_CLICKED.
#include <algorithm>
#include <vector>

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
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace win::detail {

namespace {

constexpr int kCheckSize = 13;  // the box of a check box or radio button, in pixels

struct ButtonState : ClassState {
    UINT check = BST_UNCHECKED;
    bool pressed = false;  // drawn pushed in
    bool held = false;  // a press (mouse or space bar) that a release may turn into a click
    bool focused = false;
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
};

DWORD TypeOf(const Window& w) { return w.style & BS_TYPEMASK; }

bool IsCheck(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void Redraw(Window& w) { InvalidateClient(w, nullptr, true, true); }

// The siblings that form the radio group of `w`.
std::vector<HWND> GroupOf(Window& w)
{
    std::vector<HWND> group;
    if (!w.parent)
        return group;
    // Siblings in their order; a group starts at a WS_GROUP sibling and runs to the next one.
    const std::vector<Window*> siblings(w.parent->children.begin(), w.parent->children.end());
    size_t index = 0;
    while (index < siblings.size() && siblings[index] != &w)
        ++index;
    size_t first = index;
    while (first > 0 && !(siblings[first]->style & WS_GROUP))
        --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        if (i > first && (siblings[i]->style & WS_GROUP))
            break;
        group.push_back(siblings[i]->handle);
    }
    return group;
}

void SetCheck(Window& w, UINT check)
{
    ButtonState& state = ControlState<ButtonState>(w);
    // The checked radio button of a group is its tab stop.
    if (IsRadio(TypeOf(w)))
        w.style = check ? (w.style | WS_TABSTOP) : (w.style & ~WS_TABSTOP);
    if (state.check == check)
        return;
    state.check = check;
    Redraw(w);
}

// What a completed click does before the parent hears of it.
void Click(Window& w)
{
    const HWND handle = w.handle;
    ButtonState& state = ControlState<ButtonState>(w);
    switch (TypeOf(w)) {
    case BS_AUTOCHECKBOX: SetCheck(w, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(w, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        for (HWND other : GroupOf(w))
            if (other != handle)
                if (auto o = Find(other); o && o->windowClass == w.windowClass && TypeOf(*o) == BS_AUTORADIOBUTTON)
                    SetCheck(*o, BST_UNCHECKED);
        SetCheck(w, BST_CHECKED);
        break;
    case BS_GROUPBOX: return;
    default: break;
    }
    if (Find(handle))
        NotifyParent(w, BN_CLICKED);
}

void DrawLabel(Window& w, HDC dc, RECT r, UINT format)
{
    ButtonState& state = ControlState<ButtonState>(w);
    if (state.image && (w.style & (BS_BITMAP | BS_ICON))) {
        int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
        if (state.imageType == IMAGE_BITMAP) {
            BITMAP info{};
            GetObjectA(state.image, sizeof info, &info);
            width = info.bmWidth;
            height = info.bmHeight;
        }
        const int x = (r.left + r.right - width) / 2, y = (r.top + r.bottom - height) / 2;
        const UINT kind = state.imageType == IMAGE_BITMAP ? DST_BITMAP : DST_ICON;
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(state.image), 0, x, y, width, height,
                   kind | (IsEnabled(w) ? DSS_NORMAL : DSS_DISABLED));
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    if (IsEnabled(w)) {
        DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &r, format);
    } else {
        // Disabled text is embossed: highlight one pixel down and right, shadow on top.
        RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &r, format);
    }
    SelectObject(dc, oldFont);
}

UINT HorizontalAlignment(const Window& w, UINT fallback)
{
    switch (w.style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
    }
}

void PaintPush(Window& w, HDC dc, ButtonState& state)
{
    RECT r = ClientArea(w);
    HBRUSH background = ControlColors(w, WM_CTLCOLORBTN, dc);
    FillRect(dc, &r, background);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (TypeOf(w) == BS_DEFPUSHBUTTON) {  // the default button wears a dark frame
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pressed || state.check ? DFCS_PUSHED : 0));
    RECT label{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (state.pressed)
        label = RECT{label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
    DrawLabel(w, dc, label,
              HorizontalAlignment(w, DT_CENTER) | DT_VCENTER | ((w.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE));
    if (state.focused) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

// Where the text of a check box or radio button lies in `area`: measured (wrapped at the width of
// `area` when multi-line), then placed as the style aligns it, vertically centred by default.
RECT PlaceCheckText(Window& w, HDC dc, const RECT& area, UINT format)
{
    RECT text = area;
    if (!w.text.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
        DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text, format | DT_CALCRECT);
        SelectObject(dc, oldFont);
    } else {
        text.right = text.left;
        text.bottom = text.top;
    }
    const int width = text.right - text.left, height = text.bottom - text.top;
    int left = area.left;
    if (format & DT_CENTER)
        left = (area.left + area.right - width) / 2;
    else if (format & DT_RIGHT)
        left = area.right - width;
    int top = (area.top + area.bottom - height) / 2;
    if ((w.style & BS_VCENTER) == BS_TOP)
        top = area.top;
    else if ((w.style & BS_VCENTER) == BS_BOTTOM)
        top = area.bottom - height;
    return RECT{left, top, left + width, top + height};
}

void PaintCheck(Window& w, HDC dc, ButtonState& state)
{
    const RECT client = ClientArea(w);
    RECT r = client;
    FillRect(dc, &r, ControlColors(w, WM_CTLCOLORSTATIC, dc));
    const bool boxOnRight = (w.style & BS_LEFTTEXT) != 0;
    const RECT area = boxOnRight ? RECT{client.left, client.top, client.right - kCheckSize - 4, client.bottom}
                                 : RECT{client.left + kCheckSize + 4, client.top, client.right, client.bottom};
    // Drawing text does not centre lines that wrap: the text is placed here, and the box centred
    // on its lines, however many there are.
    const UINT format = HorizontalAlignment(w, DT_LEFT) | ((w.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    const RECT text = PlaceCheckText(w, dc, area, format);
    const int top = (text.top + text.bottom - kCheckSize) / 2;
    RECT box{boxOnRight ? client.right - kCheckSize : client.left, top, 0, top + kCheckSize};
    box.right = box.left + kCheckSize;
    const DWORD type = TypeOf(w);
    UINT kind = IsRadio(type) ? DFCS_BUTTONRADIO : (type == BS_3STATE || type == BS_AUTO3STATE) && state.check == BST_INDETERMINATE
                                                       ? DFCS_BUTTON3STATE
                                                       : DFCS_BUTTONCHECK;
    if (state.check)
        kind |= DFCS_CHECKED;
    if (state.pressed)
        kind |= DFCS_PUSHED;
    if (!IsEnabled(w))
        kind |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, kind);
    // Laid out again over the whole width, so that the lines wrap where they were measured.
    DrawLabel(w, dc, RECT{area.left, text.top, area.right, text.bottom}, format);
    if (state.focused && !w.text.empty()) {
        // Round the text, one pixel out, within the button.
        const RECT focus{std::max(text.left - 1, client.left), std::max(text.top - 1, client.top),
                         std::min(text.right + 1, client.right), std::min(text.bottom + 1, client.bottom)};
        DrawFocusRect(dc, &focus);
    }
}

void PaintGroup(Window& w, HDC dc)
{
    const RECT client = ClientArea(w);
    RECT r = client;
    HBRUSH background = ControlColors(w, WM_CTLCOLORSTATIC, dc);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT frame{r.left, r.top + metrics.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!w.text.empty()) {
        RECT label{r.left + 8, r.top, r.right - 8, r.top + metrics.tmHeight};
        DrawTextA(dc, w.text.c_str(), static_cast<int>(w.text.size()), &label, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
        RECT behind{label.left - 2, label.top, label.right + 2, label.bottom};
        FillRect(dc, &behind, background);
        SelectObject(dc, oldFont);
        DrawLabel(w, dc, label, DT_SINGLELINE | DT_LEFT);
        return;
    }
    SelectObject(dc, oldFont);
}

// A group box paints its frame and caption over whatever lies below it: a new caption, shorter
// than the old one, would leave the old one's end standing over a gap in the frame. The parent
// paints the caption's band again, and what lies there (the box included) paints over it.
void MendCaptionBand(Window& w)
{
    if (!w.parent) {
        Redraw(w);
        return;
    }
    RECT band{0, 0, w.rect.right - w.rect.left, ControlFontHeight(w)};
    MapWindowPoints(w.handle, w.parent->handle, reinterpret_cast<POINT*>(&band), 2);
    RedrawWindow(w.parent->handle, &band, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PaintOwnerDrawn(Window& w, HDC dc, ButtonState& state)
{
    if (!w.parent)
        return;
    UINT itemState = 0;
    if (state.pressed)
        itemState |= ODS_SELECTED;
    if (state.focused)
        itemState |= ODS_FOCUS;
    if (!IsEnabled(w))
        itemState |= ODS_DISABLED;
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(w.id), 0, ODA_DRAWENTIRE, itemState, w.handle, dc, ClientArea(w), 0};
    Send(*w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
}

void Paint(Window& w, HDC dc)
{
    ButtonState& state = ControlState<ButtonState>(w);
    const DWORD type = TypeOf(w);
    if (type == BS_OWNERDRAW)
        PaintOwnerDrawn(w, dc, state);
    else if (type == BS_GROUPBOX)
        PaintGroup(w, dc);
    else if (IsCheck(type) || IsRadio(type))
        (w.style & BS_PUSHLIKE) ? PaintPush(w, dc, state) : PaintCheck(w, dc, state);
    else
        PaintPush(w, dc, state);
}

void SetPressed(Window& w, bool pressed)
{
    ButtonState& state = ControlState<ButtonState>(w);
    if (state.pressed == pressed)
        return;
    state.pressed = pressed;
    Redraw(w);
}

}  // namespace

LRESULT ButtonProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    ButtonState& state = ControlState<ButtonState>(*w);
    const DWORD type = TypeOf(*w);
    switch (message) {
    case WM_SETTEXT: {
        const LRESULT stored = DefWindowProcA(handle, message, wParam, lParam);
        if (type == BS_GROUPBOX)
            MendCaptionBand(*w);
        else
            Redraw(*w);
        return stored;
    }
    case WM_ENABLE: Redraw(*w); return 0;
    case WM_ERASEBKGND: return 1;  // painted with the colours of WM_CTLCOLORBTN/STATIC
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { Paint(*w, dc); });
    case WM_NCHITTEST: return type == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProcA(handle, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (type == BS_OWNERDRAW || IsRadio(type) || (w->style & BS_NOTIFY)) {
            NotifyParent(*w, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX)
            return 0;
        SetCapture(handle);
        if (!Find(handle))
            return 0;
        SetFocus(handle);
        if (!Find(handle))
            return 0;
        state.held = true;
        SetPressed(*w, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.held && GetCapture() == handle) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetPressed(*w, Contains(ClientArea(*w), p));
        }
        return 0;
    case WM_LBUTTONUP: {
        const bool click = state.held && state.pressed &&
                           Contains(ClientArea(*w), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        state.held = false;
        SetPressed(*w, false);
        if (GetCapture() == handle)
            ReleaseCapture();
        if (click && Find(handle))
            Click(*w);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != handle && state.held) {
            state.held = false;
            SetPressed(*w, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            state.held = true;
            SetPressed(*w, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state.held) {
            state.held = false;
            SetPressed(*w, false);
            Click(*w);
        }
        return 0;
    case WM_CHAR: return 0;  // a button takes no text
    case WM_SETFOCUS:
        state.focused = true;
        Redraw(*w);
        if (w->style & BS_NOTIFY)
            NotifyParent(*w, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        // A button held down with the mouse lets go of it when the focus leaves.
        if (GetCapture() == handle)
            ReleaseCapture();
        if (state.held) {
            state.held = false;
            SetPressed(*w, false);
        }
        Redraw(*w);
        if ((w->style & BS_NOTIFY) && Find(handle))
            NotifyParent(*w, BN_KILLFOCUS);
        return 0;
    case BM_CLICK:
        // A click as a person makes it: press (the focus comes along), release inside.
        if (!IsEnabledInTree(*w) || type == BS_GROUPBOX)
            return 0;
        SetFocus(handle);
        if (Find(handle))
            Click(*w);
        return 0;
    case BM_GETCHECK: return (IsCheck(type) || IsRadio(type)) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheck(type) || IsRadio(type)) {
            const UINT check = static_cast<UINT>(wParam);
            SetCheck(*w, (type == BS_3STATE || type == BS_AUTO3STATE) ? (check > 2 ? BST_CHECKED : check)
                                                                      : (check ? BST_CHECKED : BST_UNCHECKED));
        }
        return 0;
    case BM_GETSTATE:
        return (state.check & 3) | (state.pressed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPressed(*w, wParam != 0); return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (lParam)
            Redraw(*w);
        return 0;
    case BM_SETIMAGE: {
        const HANDLE old = state.image;
        state.image = reinterpret_cast<HANDLE>(lParam);
        state.imageType = static_cast<UINT>(wParam);
        Redraw(*w);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return state.imageType == wParam ? reinterpret_cast<LRESULT>(state.image) : 0;
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
