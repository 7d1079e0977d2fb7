// "ToolbarWindow32": a row of image buttons, check buttons, groups and separators.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindowGeometry.h"

namespace win::detail {

namespace {

// Shows a strip of image buttons, follows the mouse while one is held down and sends the button's
// command to the parent on release. ToolbarProcedure receives the messages and works on the
// ToolbarState kept with the window. Button positions are not stored: ButtonRect walks the list
// each time, and painting, hit testing, autosizing and the tooltip areas all rely on it. The
// tooltip does keep copies of those rectangles, so SyncTools has to follow changes that move
// buttons. Buttons are addressed by index inside the code, while the state messages name them by
// command and go through IndexOf.
constexpr int kSeparatorWidth = 8;
constexpr int kDropArrowWidth = 12;
constexpr COLORREF kButtonFaceKey = RGB(192, 192, 192);  // the face grey of tool-bar bitmaps shows through

// The buttons in display order, together with their images, sizes and tooltip. An image list may
// belong to the tool bar or to the caller, and ownImages tells which.
struct ToolbarState : ClassState {
    std::vector<TBBUTTON> buttons;
    std::vector<std::string> strings;
    HIMAGELIST images = nullptr;
    // Set when AddBitmap creates the list. It decides whether the list is destroyed on WM_DESTROY
    // and on TB_SETIMAGELIST.
    bool ownImages = false;
    // The size of one image: used to create the list in AddBitmap and to centre images when
    // painting.
    SIZE bitmap{16, 15};
    SIZE button{23, 22};
    DWORD extended = 0;
    HWND tooltip = nullptr;
    // An index into buttons, set on mouse down and put back to -1 on mouse up.
    int pressed = -1;  // the button held down
};

bool Hidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }

// For a separator iBitmap is a width, not an image index, and zero or less selects the default. A
// drop-down button gets its arrow's width on top if arrows are drawn apart: 23 + 12 = 35.
int WidthOf(const ToolbarState& s, const TBBUTTON& b)
{
    if (b.fsStyle & BTNS_SEP)
        return b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth;
    int width = s.button.cx;
    if ((b.fsStyle & BTNS_DROPDOWN) && (s.extended & TBSTYLE_EX_DRAWDDARROWS))
        width += kDropArrowWidth;
    return width;
}

// Finds a button's place by laying out the ones before it, so its cost grows with the index.
// Hidden buttons take no space and, like an index past the end, yield an empty rectangle.
RECT ButtonRect(const Window& w, const ToolbarState& s, size_t index)
{
    const RECT client = ClientArea(w);
    int x = 0, y = 0;
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (Hidden(b)) {
            if (i == index)
                return RECT{0, 0, 0, 0};
            continue;
        }
        const int width = WidthOf(s, b);
        // With 23 by 22 buttons in a client 60 wide, the third would end at 69 and so moves to x
        // 0, y 22. Requiring x > 0 keeps a button wider than the client from leaving an empty row
        // above it.
        if ((w.style & TBSTYLE_WRAPABLE) && x > 0 && x + width > client.right) {
            x = 0;
            y += s.button.cy;
        }
        if (i == index)
            return RECT{x, y, x + width, y + s.button.cy};
        x += width;
        // This flag ends the row after the button that carries it, whether or not the tool bar has
        // the wrapable style.
        if (b.fsState & TBSTATE_WRAP) {
            x = 0;
            y += s.button.cy;
        }
    }
    return RECT{0, 0, 0, 0};
}

// Separators count as hits too, so callers that want a real button must test the style themselves.
int ButtonAt(const Window& w, const ToolbarState& s, POINT p)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (!Hidden(s.buttons[i]) && Contains(ButtonRect(w, s, i), p))
            return static_cast<int>(i);
    return -1;
}

// Separators are skipped, so one whose idCommand equals the command cannot be taken for its
// button. If two buttons share a command, the first is found.
int IndexOf(const ToolbarState& s, WPARAM command)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (!(s.buttons[i].fsStyle & BTNS_SEP) && s.buttons[i].idCommand == static_cast<int>(command))
            return static_cast<int>(i);
    return -1;
}

// The buttons of index's check group: its neighbours of the group style.
std::pair<size_t, size_t> ToolbarGroupOf(const ToolbarState& s, size_t index)
{
    size_t first = index, last = index;
    // BTNS_CHECKGROUP combines the group and check bits, so both must be present, not just one.
    // For a separator, three group buttons and a plain button, index 2 gives the range 1 to 3.
    while (first > 0 && (s.buttons[first - 1].fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
        --first;
    while (last + 1 < s.buttons.size() && (s.buttons[last + 1].fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
        ++last;
    return {first, last};
}

// Checking a group button releases the rest of its group; unchecking touches just the button
// itself. The index must be valid.
void Check(ToolbarState& s, size_t index, bool checked)
{
    TBBUTTON& b = s.buttons[index];
    if (checked && (b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
        const auto [first, last] = ToolbarGroupOf(s, index);
        // The loop clears the chosen button as well, so its own flag has to be set after it.
        for (size_t i = first; i <= last; ++i)
            s.buttons[i].fsState &= ~TBSTATE_CHECKED;
    }
    b.fsState = checked ? (b.fsState | TBSTATE_CHECKED) : (b.fsState & ~TBSTATE_CHECKED);
}

// Hands the tooltip one area per command button. The tooltip keeps the rectangle it is given, so
// this is called again when buttons are added, removed, hidden or resized.
void SyncTools(Window& w, ToolbarState& s)
{
    if (!s.tooltip)
        return;
    // One tool per command, over its button, its text asked of the tool bar's parent.
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (b.fsStyle & BTNS_SEP)
            continue;
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        // Window and command together identify the tool; TB_DELETEBUTTON fills in the same pair to
        // remove it.
        tool.hwnd = w.handle;
        tool.uId = static_cast<UINT_PTR>(b.idCommand);
        // A hidden button gives an empty rectangle, so its tool covers no point.
        tool.rect = ButtonRect(w, s, i);
        // Makes the tooltip ask for the text by WM_NOTIFY when it is needed. The question comes to
        // the tool bar, which passes it to its parent.
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(s.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Adds the images of a bitmap and returns the index of the first, or -1 on failure. The count
// serves to reject empty requests and to size a new list; how many images are added follows from
// the bitmap's width, so 64 pixels at 16 each make 4.
int AddBitmap(HWND handle, ToolbarState& s, int count, const TBADDBITMAP* add)
{
    if (!add || count <= 0)
        return -1;
    HBITMAP bitmap = nullptr;
    bool owned = false;
    // Without an instance nID is a bitmap handle that stays the caller's; with one it is a
    // resource number, and the bitmap loaded from it must be deleted here.
    if (!add->hInst) {
        bitmap = reinterpret_cast<HBITMAP>(add->nID);
    } else {
        bitmap = static_cast<HBITMAP>(
            LoadImageA(add->hInst, MAKEINTRESOURCEA(static_cast<UINT>(add->nID)), IMAGE_BITMAP, 0, 0, 0));
        owned = true;
    }
    if (!bitmap)
        return -1;
    // The list takes its image size from s.bitmap at this moment, so TB_SETBITMAPSIZE has to come
    // before the first bitmap is added.
    if (!s.images) {
        s.images = ImageList_Create(s.bitmap.cx, s.bitmap.cy, ILC_COLOR32 | ILC_MASK, count, 4);
        s.ownImages = true;
    }
    const int first = ImageList_AddMasked(s.images, bitmap, kButtonFaceKey);
    // The image list holds its own copy of the pixels, so the loaded bitmap is no longer needed,
    // even if adding it failed.
    if (owned)
        DeleteObject(bitmap);
    InvalidateRect(handle, nullptr, TRUE);
    return first;
}

void PaintToolbar(Window& w, HDC dc)
{
    ToolbarState& s = ControlState<ToolbarState>(w);
    RECT client = ClientArea(w);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (Hidden(b))
            continue;
        RECT r = ButtonRect(w, s, i);
        if (b.fsStyle & BTNS_SEP) {
            // A strip 2 pixels wide around the middle, of which the left edge is drawn: a
            // separator from 23 to 31 has its middle at 27 and the strip from 26 to 28.
            RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        // A checked button looks the same as one being held down.
        const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        // Flat buttons get an edge just while they are down; others always have one, raised or
        // sunken.
        if (down || !(w.style & TBSTYLE_FLAT))
            DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
        const int offset = down ? 1 : 0;
        if (s.images && b.iBitmap >= 0) {
            // Centred in the plain button width, not in r, so a drop-down arrow does not push the
            // image aside. A 16 wide image in a 23 wide button starts at (23 - 16) / 2 = 3, or at
            // 4 while the button is down.
            const int x = r.left + (s.button.cx - s.bitmap.cx) / 2 + offset;
            const int y = r.top + (s.button.cy - s.bitmap.cy) / 2 + offset;
            ImageList_Draw(s.images, b.iBitmap, dc, x, y, (b.fsState & TBSTATE_ENABLED) ? ILD_TRANSPARENT : ILD_BLEND50);
        }
        if ((b.fsStyle & BTNS_DROPDOWN) && (s.extended & TBSTYLE_EX_DRAWDDARROWS)) {
            RECT arrow{r.right - kDropArrowWidth, r.top, r.right, r.bottom};
            DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
        }
    }
    SelectObject(dc, oldFont);
}

// Finishes a click: first the check state, then WM_COMMAND, so that a parent which queries the
// button in its handler sees the new state. The index must be valid.
void ToolbarClick(HWND handle, size_t index)
{
    auto w = Find(handle);
    if (!w)
        return;
    ToolbarState& s = ControlState<ToolbarState>(*w);
    TBBUTTON& b = s.buttons[index];
    if (b.fsStyle & BTNS_CHECK) {
        const bool group = (b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
        // A group keeps one button checked: a click on the checked one leaves it so.
        Check(s, index, group ? true : !(b.fsState & TBSTATE_CHECKED));
        InvalidateClient(*w, nullptr, true, true);
    }
    const int command = b.idCommand;
    // This is the last step because the parent's handler may change the buttons or destroy the
    // tool bar; nothing is read from either afterwards.
    if (w->parent)
        Send(*w->parent, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(handle));
}

}  // namespace

LRESULT ToolbarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    ToolbarState& s = ControlState<ToolbarState>(*w);
    switch (message) {
    case WM_CREATE:
        // The tooltip must exist before buttons arrive, since SyncTools does nothing without one.
        if (w->style & TBSTYLE_TOOLTIPS)
            s.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, handle, nullptr,
                                        nullptr, nullptr);
        return 0;
    case WM_DESTROY:
        // This applies to the current tooltip, whether it was created above or given by
        // TB_SETTOOLTIPS.
        if (s.tooltip)
            DestroyWindow(s.tooltip);
        s.tooltip = nullptr;
        // A list set by the caller is just forgotten, not destroyed.
        if (s.ownImages && s.images)
            ImageList_Destroy(s.images);
        s.images = nullptr;
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintToolbar(*w, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_NOTIFY: {
        // The tooltip's questions go to the tool bar's parent, which knows the commands.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Notifications from other windows are answered with 0. The parent's answer is returned to
        // the tooltip unchanged.
        if (header && header->hwndFrom == s.tooltip && w->parent)
            return Send(*w->parent, WM_NOTIFY, wParam, lParam);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The tools are registered without flags, so the tooltip does not watch the mouse by
        // itself and learns of its movements from these relayed messages.
        if (s.tooltip) {
            MSG relayed{handle, message, wParam, lParam, 0, {0, 0}};
            SendMessageA(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        // Capture brings in moves from outside the window too, so a held button pops up when the
        // mouse leaves it and goes down again when it returns.
        if (s.pressed >= 0 && GetCapture() == handle) {
            const bool inside = ButtonAt(*w, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == s.pressed;
            TBBUTTON& b = s.buttons[static_cast<size_t>(s.pressed)];
            const BYTE state = inside ? (b.fsState | TBSTATE_PRESSED) : (b.fsState & ~TBSTATE_PRESSED);
            // Repaints when the pointer crosses the button's border, not on each move.
            if (state != b.fsState) {
                b.fsState = state;
                InvalidateClient(*w, nullptr, true, true);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second click is a click too
        if (s.tooltip) {
            MSG relayed{handle, message, wParam, lParam, 0, {0, 0}};
            SendMessageA(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int at = ButtonAt(*w, s, p);
        if (at < 0)
            return 0;
        TBBUTTON& b = s.buttons[static_cast<size_t>(at)];
        // A press on a separator or a disabled button starts nothing: no capture, and so no click
        // on release.
        if ((b.fsStyle & BTNS_SEP) || !(b.fsState & TBSTATE_ENABLED))
            return 0;
        const RECT r = ButtonRect(*w, s, static_cast<size_t>(at));
        // The arrow is the last 12 pixels: on a button from 0 to 35 it begins at x 23.
        const bool onArrow = (s.extended & TBSTYLE_EX_DRAWDDARROWS) && p.x >= r.right - kDropArrowWidth;
        // With separate arrows just the arrow part opens the menu and the rest is an ordinary
        // button; without them the whole button opens it. The parent is notified at once, and
        // neither the pressed state nor the capture is set.
        if ((b.fsStyle & BTNS_DROPDOWN) && (onArrow || !(s.extended & TBSTYLE_EX_DRAWDDARROWS))) {
            NMTOOLBARA notice{};
            notice.iItem = b.idCommand;
            notice.tbButton = b;
            notice.rcButton = r;
            SendNotify(*w, notice.hdr, TBN_DROPDOWN);
            return 0;
        }
        s.pressed = at;
        b.fsState |= TBSTATE_PRESSED;
        InvalidateClient(*w, nullptr, true, true);
        // With the capture the release arrives here even if the mouse has left the tool bar, so
        // the pressed state can be cleared.
        SetCapture(handle);
        return 0;
    }
    case WM_LBUTTONUP: {
        const int pressed = s.pressed;
        // Cleared before the capture is released, so that messages caused by the release find no
        // button held.
        s.pressed = -1;
        if (GetCapture() == handle)
            ReleaseCapture();
        // Covers a release without a press and a list that has become shorter while the button was
        // held.
        if (pressed < 0 || static_cast<size_t>(pressed) >= s.buttons.size())
            return 0;
        TBBUTTON& b = s.buttons[static_cast<size_t>(pressed)];
        const bool inside = ButtonAt(*w, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == pressed;
        b.fsState &= ~TBSTATE_PRESSED;
        InvalidateClient(*w, nullptr, true, true);
        // Releasing outside the button cancels the click. The call comes last, as the command's
        // handler may change the button that b refers to.
        if (inside)
            ToolbarClick(handle, static_cast<size_t>(pressed));
        return 0;
    }
    // The size is not needed: buttons are read as the TBBUTTON this code is built with.
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBITMAP: return AddBitmap(handle, s, static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
        const auto* given = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!given)
            return FALSE;
        // For TB_ADDBUTTONSA wParam is the number of buttons, at most 4096 of which are taken, and
        // they go to the end. For TB_INSERTBUTTONA it is the position of a single button, and one
        // past the end appends.
        const size_t count = message == TB_ADDBUTTONSA ? std::min<size_t>(wParam, 4096) : 1;
        const size_t at = message == TB_ADDBUTTONSA ? s.buttons.size() : std::min<size_t>(wParam, s.buttons.size());
        s.buttons.insert(s.buttons.begin() + static_cast<long>(at), given, given + count);
        SyncTools(*w, s);
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wParam >= s.buttons.size())
            return FALSE;
        // The tool is removed before the button is erased, because its command is read from the
        // button. SyncTools then gives the buttons that moved up their new areas.
        if (s.tooltip) {
            TTTOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = handle;
            tool.uId = static_cast<UINT_PTR>(s.buttons[wParam].idCommand);
            SendMessageA(s.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
        s.buttons.erase(s.buttons.begin() + static_cast<long>(wParam));
        SyncTools(*w, s);
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    case TB_GETBUTTON:
        if (wParam >= s.buttons.size() || !lParam)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = s.buttons[wParam];
        return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(s.buttons.size());
    case TB_COMMANDTOINDEX: return IndexOf(s, wParam);
    case TB_ADDSTRINGA: {
        if (wParam || !lParam)
            return -1;  // strings from resources are not kept here
        const int first = static_cast<int>(s.strings.size());
        // The strings follow one another and an empty one ends the list: from "Open" the step is 4
        // + 1 characters to the next. The result is the index of the first one added, so 2 if two
        // were stored before.
        for (const char* text = reinterpret_cast<const char*>(lParam); *text; text += std::strlen(text) + 1)
            s.strings.emplace_back(text);
        return first;
    }
    case TB_GETITEMRECT:
        // A hidden button is a valid index: the call succeeds with an empty rectangle.
        if (wParam >= s.buttons.size() || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ButtonRect(*w, s, wParam);
        return TRUE;
    case TB_HITTEST: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        if (!p)
            return -1;
        const int at = ButtonAt(*w, s, *p);
        return at >= 0 ? at : -1;
    }
    case TB_SETBUTTONSIZE:
        // At least 1 in each direction, so a zero from the caller cannot produce buttons without
        // extent.
        s.button = SIZE{std::max<int>(1, LOWORD(static_cast<DWORD_PTR>(lParam))), std::max<int>(1, HIWORD(static_cast<DWORD_PTR>(lParam)))};
        SyncTools(*w, s);
        return TRUE;
    case TB_GETBUTTONSIZE: return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.button.cx), static_cast<WORD>(s.button.cy)));
    case TB_SETBITMAPSIZE:
        // Changes how images are centred and the size of a list created later; a list that already
        // exists keeps its own image size.
        s.bitmap = SIZE{std::max<int>(1, LOWORD(static_cast<DWORD_PTR>(lParam))), std::max<int>(1, HIWORD(static_cast<DWORD_PTR>(lParam)))};
        return TRUE;
    case TB_AUTOSIZE:
        if (w->parent) {
            RECT parent{};
            GetClientRect(w->parent->handle, &parent);
            int rows = 1;
            for (size_t i = 0; i < s.buttons.size(); ++i)
                rows = std::max<int>(rows, ButtonRect(*w, s, i).bottom / std::max<int>(1, s.button.cy));
            SetWindowPos(handle, nullptr, 0, 0, parent.right, rows * s.button.cy + 4, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The new width can wrap the buttons differently, so the tooltip areas are set after the
        // resize.
        SyncTools(*w, s);
        return 0;
    case TB_SETIMAGELIST: {
        HIMAGELIST old = s.images;
        // The caller gets null in this case, since the handle of a destroyed list would be of no
        // use; a list that was set from outside is handed back intact.
        if (s.ownImages && s.images) {
            ImageList_Destroy(s.images);  // the list made from added bitmaps is the tool bar's own
            old = nullptr;
        }
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        s.ownImages = false;
        int cx = 0, cy = 0;
        // Takes over the new list's image size so that painting centres its images correctly.
        if (s.images && ImageList_GetIconSize(s.images, &cx, &cy))
            s.bitmap = SIZE{cx, cy};
        InvalidateClient(*w, nullptr, true, true);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    case TB_SETTOOLTIPS:
        s.tooltip = reinterpret_cast<HWND>(wParam);
        SyncTools(*w, s);
        return 0;
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s.tooltip);
    case TB_SETEXTENDEDSTYLE: {
        const DWORD old = s.extended;
        s.extended = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case TB_GETEXTENDEDSTYLE: return static_cast<LRESULT>(s.extended);
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_SETSTATE: {
        // wParam is a command here, not an index; an unknown one fails without changing anything.
        const int at = IndexOf(s, wParam);
        if (at < 0)
            return FALSE;
        TBBUTTON& b = s.buttons[static_cast<size_t>(at)];
        std::vector<BYTE> before;  // a check may release the group's other button
        for (const TBBUTTON& each : s.buttons)
            before.push_back(each.fsState);
        const bool on = LOWORD(static_cast<DWORD_PTR>(lParam)) != 0;
        // For the five single-flag messages the low word of lParam switches the flag on or off and
        // leaves the other flags alone; TB_SETSTATE below replaces the whole state with that word.
        auto set = [&](BYTE flag) { b.fsState = on ? (b.fsState | flag) : (b.fsState & ~flag); };
        switch (message) {
        case TB_ENABLEBUTTON: set(TBSTATE_ENABLED); break;
        case TB_CHECKBUTTON: Check(s, static_cast<size_t>(at), on); break;
        case TB_PRESSBUTTON: set(TBSTATE_PRESSED); break;
        case TB_HIDEBUTTON: set(TBSTATE_HIDDEN); break;
        case TB_INDETERMINATE: set(TBSTATE_INDETERMINATE); break;
        default: b.fsState = static_cast<BYTE>(LOWORD(static_cast<DWORD_PTR>(lParam))); break;
        }
        // Hiding or showing a button shifts the ones after it, so their tooltip areas move too.
        if (message == TB_HIDEBUTTON)
            SyncTools(*w, s);
        // Only a change is drawn: the idle updates set every button's state again and again.
        bool changed = false;
        // Compares the whole list, since a check in a group can also clear a neighbour.
        for (size_t i = 0; i < s.buttons.size(); ++i)
            changed = changed || s.buttons[i].fsState != before[i];
        if (changed)
            InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int at = IndexOf(s, wParam);
        // The result is the full set of state flags, with -1 for an unknown command so that it
        // differs from a state of 0.
        return at < 0 ? -1 : s.buttons[static_cast<size_t>(at)].fsState;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        const int at = IndexOf(s, wParam);
        // An unknown command gives the same 0 as a flag that is not set.
        if (at < 0)
            return 0;
        const BYTE flag = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                          : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                          : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                          : TBSTATE_HIDDEN;
        return (s.buttons[static_cast<size_t>(at)].fsState & flag) ? TRUE : FALSE;
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
