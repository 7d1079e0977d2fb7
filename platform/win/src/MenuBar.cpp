// The menu bar of a top-level window: the band below its caption with the bar menu's items from
// left to right, drawn in the classic look, and opened by a press on an item, by Alt and an
// item's access key or by F10, each item's pop-up menu hanging below it.
#include <algorithm>
#include <string>
#include <vector>

#include "MenuWindow.h"
#include "WindowManager.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

constexpr int kItemPadding = 6;  // pixels left and right of an item's text

// Text longer than 255 bytes is cut to fit the buffer with its terminator. The buffer starts
// zeroed, so a position without text gives an empty string.
std::string BarItemText(HMENU menu, int position)
{
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

}  // namespace

// The band is measured from the window's upper left corner, not from the client area. When the
// answer is false, `band` is left as the caller passed it.
bool MenuBarBand(const Window& w, RECT& band)
{
    if (!w.menu || (w.style & WS_CHILD) || w.minimized)
        return false;
    const RECT insets = FrameInsets(w.style, w.exStyle, false);
    const int width = w.rect.right - w.rect.left;
    // The right edge never falls left of the left one: a window 5 wide with insets of 4 gives
    // max(4, 1) = 4, an empty band.
    band = RECT{insets.left, insets.top, std::max<LONG>(insets.left, width - insets.right),
                insets.top + GetSystemMetrics(SM_CYMENU)};
    return true;
}

// Answers one rectangle per menu position, so an index here serves as a position in the menu
// calls. The layout is measured afresh on each call, with the font PaintMenuBar draws in, so a
// changed menu needs no update step.
std::vector<RECT> MenuBarItems(const Window& w)
{
    std::vector<RECT> items;
    RECT band{};
    if (!MenuBarBand(w, band))
        return items;
    const int count = GetMenuItemCount(w.menu);
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int left = band.left;
    for (int i = 0; i < count; ++i) {
        const std::string text = BarItemText(w.menu, i);
        RECT measure{0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
        // The '&' marks take no width here, as the measuring leaves prefix handling on. Text 40
        // wide makes an item of 52.
        const int width = (measure.right - measure.left) + 2 * kItemPadding;
        // Items that do not fit the band stay out of reach (one row only).
        const int right = std::min<int>(left + width, band.right);
        // If the band ends at 100, an item 52 wide starting at 80 becomes 80..100, and those after
        // it are empty at 100 but keep their index.
        items.push_back(RECT{left, band.top, std::max(left, right), band.bottom});
        left = right;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    return items;
}

void PaintMenuBar(Window& w, HDC windowDC)
{
    RECT band{};
    if (!MenuBarBand(w, band))
        return;
    FillRect(windowDC, &band, GetSysColorBrush(COLOR_MENU));
    const std::vector<RECT> items = MenuBarItems(w);
    HGDIOBJ oldFont = SelectObject(windowDC, GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(windowDC, TRANSPARENT);
    for (size_t i = 0; i < items.size(); ++i) {
        RECT r = items[i];
        // Below 12 pixels not even the padding fits, so a cut item this narrow shows nothing.
        if (r.right - r.left < 2 * kItemPadding)
            continue;
        const UINT state = GetMenuState(w.menu, static_cast<UINT>(i), MF_BYPOSITION);
        // The failure value has all bits set and would pass for greyed, so it is ruled out first.
        const bool greyed = state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED));
        // The item whose menu is open looks pressed in.
        const bool open = w.menuBarOpenItem == static_cast<int>(i);
        if (open)
            DrawEdge(windowDC, &r, BDR_SUNKENOUTER, BF_RECT);
        const int shift = open ? 1 : 0;
        // An open item's text moves one pixel right and down: with its left edge at 20, the text
        // starts at 27.
        const RECT text{r.left, r.top + shift, r.right, r.bottom + shift};
        DrawMenuItemText(windowDC, BarItemText(w.menu, static_cast<int>(i)), r.left + kItemPadding + shift, text, 0,
                         greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT, greyed);
    }
    SetBkMode(windowDC, oldMode);
    SelectObject(windowDC, oldFont);
}

int MenuBarItemAt(const Window& w, POINT windowPoint)
{
    const std::vector<RECT> items = MenuBarItems(w);
    for (size_t i = 0; i < items.size(); ++i)
        if (Contains(items[i], windowPoint))
            return static_cast<int>(i);
    return -1;
}

// Both sides are case-folded, so 'f' and 'F' find the same item. The first match wins when items
// share a key. A greyed item is found too; TrackMenuBar is what refuses it.
int MenuBarItemOfKey(const Window& w, UINT character)
{
    if (!w.menu || character < 0x20)
        return -1;
    const std::string typed = FoldCase(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(character))));
    for (int i = 0, n = GetMenuItemCount(w.menu); i < n; ++i) {
        const std::u16string mnemonic = MenuMnemonic(BarItemText(w.menu, i));
        if (!mnemonic.empty() && FoldCase(Utf16ToUtf8(mnemonic)) == typed)
            return i;
    }
    return -1;
}

void TrackMenuBar(Window& w, int item)
{
    // Handlers run below may destroy the window, so the handle and menu are copied and `w` is not
    // touched after the first message.
    const HWND window = w.handle;
    HMENU bar = w.menu;
    const std::vector<RECT> items = MenuBarItems(w);
    if (!bar || item < 0 || static_cast<size_t>(item) >= items.size())
        return;
    const UINT state = GetMenuState(bar, static_cast<UINT>(item), MF_BYPOSITION);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)))
        return;
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // The WM_INITMENU handler may have closed the window or given it another menu, and `items`
    // describes the old bar.
    auto still = Find(window);
    if (!still || still->menu != bar)
        return;
    if (HMENU submenu = GetSubMenu(bar, item)) {
        // PaintMenuBar reads this to draw the item pressed, so it is set before the frame is
        // invalidated.
        still->menuBarOpenItem = item;
        InvalidateFrame(*still);
        const RECT onScreen = WindowRectOnScreen(*still);
        // The menu hangs from the item's lower left corner; its command is posted to the window.
        TrackPopupMenu(submenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, onScreen.left + items[item].left,
                       onScreen.top + items[item].bottom, 0, window, nullptr);
        // The window is looked up again because it may have gone while the pop-up was tracked.
        if (auto after = Find(window)) {
            after->menuBarOpenItem = -1;
            InvalidateFrame(*after);
        }
        return;
    }
    // An item without a menu is a command of its own.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(GetMenuItemID(bar, item), 0), 0);
}

// Answers in screen coordinates, and only for the window's own bar; `rect` is written on success
// alone. An item beyond the band's end still succeeds, with an empty rectangle.
bool MenuBarItemRect(HWND window, HMENU menu, UINT position, RECT& rect)
{
    auto w = Find(window);
    if (!w || !menu || w->menu != menu)
        return false;
    const std::vector<RECT> items = MenuBarItems(*w);
    if (position >= items.size())
        return false;
    const RECT onScreen = WindowRectOnScreen(*w);
    rect = Offset(items[position], onScreen.left, onScreen.top);
    return true;
}

RECT FramedPart(const Window& w)
{
    RECT band{};
    if (!MenuBarBand(w, band))
        return w.client;
    // The client area is extended upward over the bar: a band top of 23 and a client top of 41
    // give 23.
    return RECT{w.client.left, std::min(band.top, w.client.top), w.client.right, w.client.bottom};
}

}  // namespace win::detail
