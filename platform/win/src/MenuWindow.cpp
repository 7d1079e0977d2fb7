// Pop-up menus a person picks from: one "#32768" window per open level, drawn in the system's
// menu look, and a modal loop that takes the pointer and the keys while the menu is up.
#include "MenuWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "WindowManager.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinTimer.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace win::detail {

namespace {

constexpr int kMenuFrame = 3;  // the raised edge, two pixels, and one of menu ground inside it
constexpr int kMenuSeparatorHeight = 9;
constexpr int kMenuShortcutGap = 16;  // between the longest label and the shortcut column
constexpr UINT_PTR kSubmenuTimerId = 0xFFF1;  // on the top level's window
constexpr UINT kSubmenuDelay = 400;  // milliseconds the pointer rests on an item before its submenu opens

struct MenuEntry {
    UINT state = 0;  // as GetMenuState answers it
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string label;  // the text before the tab, with its '&' marks
    std::string shortcut;  // the text after the tab
    std::u16string mnemonic;  // the character after a single '&', empty for none
    RECT rect{};  // in the client area of the level's window

    bool IsSeparator() const { return (state & MF_SEPARATOR) != 0; }
    bool IsEnabled() const { return !(state & (MF_GRAYED | MF_DISABLED)); }
};

struct MenuLevel {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int parentItem = -1;  // the item of the level above that opened this one
    std::vector<MenuEntry> entries;
    int selected = -1;
    int shortcutLeft = 0;  // where the shortcut column starts
};

// Draws a menu glyph (DFC_MENU) in a colour, or embossed for a greyed item.
BOOL DrawMenuGlyphContent(HDC dc, LPARAM glyph, WPARAM, int cx, int cy)
{
    RECT r{0, 0, cx, cy};
    return DrawFrameControl(dc, &r, DFC_MENU, static_cast<UINT>(glyph));
}

void DrawMenuGlyph(HDC dc, const RECT& box, UINT glyph, int colour, bool embossed)
{
    DrawStateA(dc, GetSysColorBrush(colour), DrawMenuGlyphContent, glyph, 0, box.left, box.top,
               box.right - box.left, box.bottom - box.top, DST_COMPLEX | (embossed ? DSS_DISABLED : DSS_MONO));
}

class MenuTracker {
public:
    MenuTracker(UINT flags, HWND owner)
        : m_flags(flags), m_owner(owner), m_ownerTop(GetAncestor(owner, GA_ROOT)), m_notify(!(flags & TPM_NONOTIFY))
    {
    }

    // Windows go with the tracker, also when a test's failure unwinds through the loop.
    ~MenuTracker()
    {
        m_ending = true;
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            if (IsWindow(it->window))
                DestroyWindow(it->window);
    }

    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    UINT Run(HMENU menu, POINT at)
    {
        m_at = at;
        if (!OpenLevel(menu, -1))
            return 0;  // nothing to show
        const HWND root = m_levels[0].window;
        SetCapture(root);
        RunModalLoop(root, MSGF_MENU, [this](MSG& message) { return Take(message); });
        m_ending = true;
        if (IsWindow(root)) {
            KillTimer(root, kSubmenuTimerId);
            if (GetCapture() == root)
                ReleaseCapture();
        }
        CloseLevelsAfter(0);
        if (IsWindow(root))
            DestroyWindow(root);
        return m_result;
    }

    bool Owns(HWND window) const { return LevelOf(window) >= 0; }

    bool ItemRect(HWND window, HMENU menu, UINT position, RECT& rect) const
    {
        for (const MenuLevel& level : m_levels) {
            if (level.menu != menu || (window && window != level.window) || position >= level.entries.size())
                continue;
            RECT frame{};
            GetWindowRect(level.window, &frame);
            rect = Offset(level.entries[position].rect, frame.left, frame.top);
            return true;
        }
        return false;
    }

    void Paint(HWND window)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const int index = LevelOf(window);
        if (index >= 0)
            PaintLevel(dc, m_levels[static_cast<size_t>(index)]);
        EndPaint(window, &paint);
    }

    // The pointer rested on an item: levels below it close, and its own submenu opens.
    void SubmenuTimer()
    {
        KillTimer(m_levels[0].window, kSubmenuTimerId);
        const size_t level = m_hoverLevel;
        if (level >= m_levels.size())
            return;
        CloseLevelsAfter(level);
        const int item = m_levels[level].selected;
        if (item >= 0)
            OpenSubmenu(level, item, false);
    }

    // Another window took the pointer: the menu goes, as on Windows.
    void CaptureChanged(HWND newCapture)
    {
        if (!m_ending && !Owns(newCapture))
            Finish(0);
    }

private:
    int LevelOf(HWND window) const
    {
        for (size_t i = 0; i < m_levels.size(); ++i)
            if (m_levels[i].window == window)
                return static_cast<int>(i);
        return -1;
    }

    // The owner's handlers may destroy the owner or the menu; the loop then ends with nothing.
    bool Alive()
    {
        if (m_ending)
            return false;
        if (!m_levels.empty() && IsWindow(m_owner) && IsMenu(m_levels[0].menu))
            return true;
        Finish(0);
        return false;
    }

    void Finish(UINT command)
    {
        if (m_ending)
            return;
        m_ending = true;
        m_result = command;
        if (!m_levels.empty())
            EndModalLoop(m_levels[0].window, 0);
    }

    void ReadEntries(MenuLevel& level) const
    {
        const int count = std::max(GetMenuItemCount(level.menu), 0);
        for (int i = 0; i < count; ++i) {
            const UINT position = static_cast<UINT>(i);
            MenuEntry entry;
            entry.state = GetMenuState(level.menu, position, MF_BYPOSITION);
            entry.submenu = GetSubMenu(level.menu, i);
            entry.id = entry.submenu ? 0 : GetMenuItemID(level.menu, i);
            const int length = GetMenuStringA(level.menu, position, nullptr, 0, MF_BYPOSITION);
            std::string text(static_cast<size_t>(length) + 1, '\0');
            text.resize(static_cast<size_t>(GetMenuStringA(level.menu, position, text.data(), length + 1, MF_BYPOSITION)));
            const size_t tab = text.find('\t');
            entry.label = text.substr(0, tab);
            if (tab != std::string::npos)
                entry.shortcut = text.substr(tab + 1);
            entry.mnemonic = MenuMnemonic(entry.label);
            level.entries.push_back(std::move(entry));
        }
    }

    // Lays the items out in one column and answers the size of the level's window.
    SIZE Measure(MenuLevel& level) const
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        auto extent = [dc](const std::string& text, UINT format) {
            RECT r{0, 0, 0, 0};
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | format);
            return SIZE{r.right - r.left, r.bottom - r.top};
        };
        const int lineHeight = extent("Ag", 0).cy;
        int labelWidth = 0, shortcutWidth = 0;
        for (const MenuEntry& e : level.entries) {
            if (e.IsSeparator())
                continue;
            labelWidth = std::max<int>(labelWidth, extent(e.label, 0).cx);
            if (!e.shortcut.empty())
                shortcutWidth = std::max<int>(shortcutWidth, extent(e.shortcut, DT_NOPREFIX).cx);
        }
        SelectObject(dc, oldFont);
        ReleaseDC(nullptr, dc);

        const int itemHeight = std::max(lineHeight + 5, GetSystemMetrics(SM_CYMENUCHECK) + 4);
        const int column = GlyphColumn();
        const int width = 2 * kMenuFrame + column + labelWidth + (shortcutWidth ? kMenuShortcutGap + shortcutWidth : 0) +
                          column;
        level.shortcutLeft = kMenuFrame + column + labelWidth + kMenuShortcutGap;
        int y = kMenuFrame;
        for (MenuEntry& e : level.entries) {
            const int height = e.IsSeparator() ? kMenuSeparatorHeight : itemHeight;
            e.rect = RECT{kMenuFrame, y, width - kMenuFrame, y + height};
            y += height;
        }
        return SIZE{width, y + kMenuFrame};
    }

    static int GlyphColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 6; }

    // Where the top level goes: by the alignment flags at the point, on the other side of the
    // point when it would leave the screen there, and in any case within the screen.
    POINT PlaceTop(SIZE size) const
    {
        const SIZE screen = ScreenSize();
        int x = m_at.x, y = m_at.y;
        if (m_flags & TPM_RIGHTALIGN)
            x -= size.cx;
        else if (m_flags & TPM_CENTERALIGN)
            x -= size.cx / 2;
        if (m_flags & TPM_BOTTOMALIGN)
            y -= size.cy;
        else if (m_flags & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        if (x + size.cx > screen.cx && !(m_flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN)))
            x = m_at.x - size.cx;
        else if (x < 0 && (m_flags & TPM_RIGHTALIGN))
            x = m_at.x;
        if (y + size.cy > screen.cy && !(m_flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)))
            y = m_at.y - size.cy;
        else if (y < 0 && (m_flags & TPM_BOTTOMALIGN))
            y = m_at.y;
        return POINT{std::clamp<int>(x, 0, std::max<int>(0, screen.cx - size.cx)),
                     std::clamp<int>(y, 0, std::max<int>(0, screen.cy - size.cy))};
    }

    // A submenu opens to the right of its item, or to the left of its parent when the screen ends.
    POINT PlaceSubmenu(size_t parent, int item, SIZE size) const
    {
        const SIZE screen = ScreenSize();
        RECT frame{};
        GetWindowRect(m_levels[parent].window, &frame);
        const RECT& itemRect = m_levels[parent].entries[static_cast<size_t>(item)].rect;
        int x = frame.right - kMenuFrame;
        if (x + size.cx > screen.cx)
            x = frame.left - size.cx + kMenuFrame;
        const int y = frame.top + itemRect.top - kMenuFrame;
        return POINT{std::clamp<int>(x, 0, std::max<int>(0, screen.cx - size.cx)),
                     std::clamp<int>(y, 0, std::max<int>(0, screen.cy - size.cy))};
    }

    // Opens a level for `menu` (the top one when parentItem is -1); false when it has no items.
    bool OpenLevel(HMENU menu, int parentItem)
    {
        MenuLevel level;
        level.menu = menu;
        level.parentItem = parentItem;
        ReadEntries(level);
        if (level.entries.empty())
            return false;
        const SIZE size = Measure(level);
        const POINT at = parentItem < 0 ? PlaceTop(size) : PlaceSubmenu(m_levels.size() - 1, parentItem, size);
        // A caption-less pop-up: a display shows it exactly where it is placed.
        level.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, at.x, at.y, size.cx,
                                       size.cy, m_ownerTop, nullptr, nullptr, nullptr);
        if (!level.window)
            return false;
        const HWND window = level.window;
        m_levels.push_back(std::move(level));
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return true;
    }

    void CloseLevelsAfter(size_t keep)
    {
        while (m_levels.size() > keep + 1) {
            const MenuLevel level = m_levels.back();
            m_levels.pop_back();
            if (IsWindow(level.window))
                DestroyWindow(level.window);
            if (m_notify && IsWindow(m_owner))
                SendMessageA(m_owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(level.menu), 0);
        }
    }

    void OpenSubmenu(size_t level, int item, bool selectFirst)
    {
        CloseLevelsAfter(level);
        const MenuEntry entry = m_levels[level].entries[static_cast<size_t>(item)];
        if (!entry.submenu || !entry.IsEnabled() || !IsMenu(entry.submenu))
            return;
        if (m_notify) {
            // The owner may fill the submenu now, so it is read after.
            SendMessageA(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(entry.submenu), MAKELPARAM(item, FALSE));
            if (!Alive() || m_levels.size() != level + 1 || !IsMenu(entry.submenu))
                return;
        }
        if (OpenLevel(entry.submenu, item) && selectFirst)
            Select(level + 1, Step(m_levels[level + 1], -1, 1), false);
    }

    void InvalidateEntry(const MenuLevel& level, int item) const
    {
        if (item >= 0 && static_cast<size_t>(item) < level.entries.size())
            InvalidateRect(level.window, &level.entries[static_cast<size_t>(item)].rect, FALSE);
    }

    void Select(size_t level, int item, bool byPointer)
    {
        MenuLevel& l = m_levels[level];
        if (l.selected == item)
            return;
        InvalidateEntry(l, l.selected);
        l.selected = item;
        InvalidateEntry(l, item);
        if (!m_notify || item < 0)
            return;
        const MenuEntry& e = l.entries[static_cast<size_t>(item)];
        // A submenu is named by its position, a command by its id.
        // (A submenu's state holds its item count above the low byte.)
        const UINT state = e.submenu ? e.state & 0xFF : e.state;
        const UINT flags = (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW)) | MF_HILITE |
                           (e.submenu ? MF_POPUP : 0) | (byPointer ? MF_MOUSESELECT : 0);
        const UINT which = e.submenu ? static_cast<UINT>(item) : e.id;
        SendMessageA(m_owner, WM_MENUSELECT, MAKEWPARAM(which, flags), reinterpret_cast<LPARAM>(l.menu));
        Alive();
    }

    // The next item from `from` in `direction` that is not a separator, wrapping; -1 for none.
    static int Step(const MenuLevel& level, int from, int direction)
    {
        const int count = static_cast<int>(level.entries.size());
        int at = from < 0 ? (direction > 0 ? -1 : count) : from;
        for (int n = 0; n < count; ++n) {
            at = (at + direction + count) % count;
            if (!level.entries[static_cast<size_t>(at)].IsSeparator())
                return at;
        }
        return -1;
    }

    // Enter on an item, or its access key: a command is chosen, a submenu opens.
    void Activate(size_t level, int item)
    {
        if (item < 0)
            return;
        const MenuEntry& e = m_levels[level].entries[static_cast<size_t>(item)];
        if (e.IsSeparator() || !e.IsEnabled())
            return;
        if (e.submenu)
            OpenSubmenu(level, item, true);
        else
            Finish(e.id);
    }

    bool ButtonPicks(int button) const { return button == 0 || (button == 1 && (m_flags & TPM_RIGHTBUTTON)); }

    // The level and item under a screen point, the innermost level first; the item is -1 on the
    // frame, and the level -1 off every menu.
    void HitTest(POINT screen, int& level, int& item) const
    {
        level = item = -1;
        for (size_t i = m_levels.size(); i-- > 0;) {
            RECT frame{};
            GetWindowRect(m_levels[i].window, &frame);
            if (!Contains(frame, screen))
                continue;
            level = static_cast<int>(i);
            const POINT p{screen.x - frame.left, screen.y - frame.top};
            const auto& entries = m_levels[i].entries;
            for (size_t j = 0; j < entries.size(); ++j)
                if (Contains(entries[j].rect, p) && !entries[j].IsSeparator())
                    item = static_cast<int>(j);
            return;
        }
    }

    // The pointer on a level: the items that lead to it stay selected.
    void SelectPathTo(size_t level)
    {
        for (size_t i = 0; i < level && Alive() && level < m_levels.size(); ++i)
            Select(i, m_levels[i + 1].parentItem, true);
    }

    void PointerMoved(POINT screen)
    {
        int level = -1, item = -1;
        HitTest(screen, level, item);
        const size_t last = m_levels.size() - 1;
        if (level < 0) {
            // Off the menus only a selection that holds a submenu open stays.
            if (m_levels[last].selected >= 0)
                Select(last, -1, true);
            return;
        }
        const size_t l = static_cast<size_t>(level);
        SelectPathTo(l);
        if (!Alive())
            return;
        if (m_hoverLevel < l)
            KillTimer(m_levels[0].window, kSubmenuTimerId);
        if (item < 0) {
            if (l == last && m_levels[l].selected >= 0)
                Select(l, -1, true);
            return;
        }
        if (l < last && m_levels[l].selected == item) {
            // Back on the item whose submenu is open: deeper levels go, the submenu stays.
            KillTimer(m_levels[0].window, kSubmenuTimerId);
            CloseLevelsAfter(l + 1);
            if (Alive() && m_levels.size() > l + 1)
                Select(l + 1, -1, true);
            return;
        }
        if (m_levels[l].selected == item)
            return;
        Select(l, item, true);
        if (!Alive())
            return;
        m_hoverLevel = l;
        const MenuEntry& e = m_levels[l].entries[static_cast<size_t>(item)];
        if (l < m_levels.size() - 1 || (e.submenu && e.IsEnabled()))
            SetTimer(m_levels[0].window, kSubmenuTimerId, kSubmenuDelay, nullptr);
    }

    void ButtonDown(POINT screen, int button)
    {
        int level = -1, item = -1;
        HitTest(screen, level, item);
        if (level < 0) {
            Finish(0);  // a press off the menus dismisses them
            return;
        }
        if (!ButtonPicks(button) || item < 0)
            return;
        const size_t l = static_cast<size_t>(level);
        KillTimer(m_levels[0].window, kSubmenuTimerId);
        SelectPathTo(l);
        if (!Alive())
            return;
        Select(l, item, true);
        if (!Alive())
            return;
        const MenuEntry& e = m_levels[l].entries[static_cast<size_t>(item)];
        const bool open = l + 1 < m_levels.size() && m_levels[l + 1].parentItem == item;
        if (e.submenu && !open)
            OpenSubmenu(l, item, false);
        else if (!e.submenu)
            CloseLevelsAfter(l);
    }

    void ButtonUp(POINT screen, int button)
    {
        int level = -1, item = -1;
        HitTest(screen, level, item);
        if (level < 0 || item < 0 || !ButtonPicks(button))
            return;
        // Only an item the pointer selected is chosen: the release of the press that opened the
        // menu picks nothing.
        const MenuLevel& l = m_levels[static_cast<size_t>(level)];
        const MenuEntry& e = l.entries[static_cast<size_t>(item)];
        if (l.selected == item && !e.submenu && e.IsEnabled())
            Finish(e.id);
    }

    void KeyDown(MSG& message)
    {
        const size_t last = m_levels.size() - 1;
        MenuLevel& level = m_levels[last];
        const int key = static_cast<int>(message.wParam);
        switch (key) {
        case VK_ESCAPE:
            if (last == 0)
                Finish(0);
            else
                CloseLevelsAfter(last - 1);
            return;
        case VK_UP:
        case VK_DOWN: Select(last, Step(level, level.selected, key == VK_DOWN ? 1 : -1), false); return;
        case VK_RIGHT:
            if (level.selected >= 0 && level.entries[static_cast<size_t>(level.selected)].submenu)
                Activate(last, level.selected);
            return;
        case VK_LEFT:
            if (last > 0)
                CloseLevelsAfter(last - 1);
            return;
        case VK_RETURN: Activate(last, level.selected); return;
        default:
            TranslateMessage(&message);  // an access key arrives as its character
            return;
        }
    }

    // An access key: the one item it marks is activated; several take the selection in turn.
    void Character(UINT code)
    {
        if (code < 0x20)
            return;
        const std::string typed = FoldCase(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code))));
        const size_t last = m_levels.size() - 1;
        const MenuLevel& level = m_levels[last];
        std::vector<int> matches;
        for (size_t i = 0; i < level.entries.size(); ++i)
            if (!level.entries[i].mnemonic.empty() && FoldCase(Utf16ToUtf8(level.entries[i].mnemonic)) == typed)
                matches.push_back(static_cast<int>(i));
        if (matches.empty()) {
            MessageBeep(MB_OK);
            return;
        }
        if (matches.size() == 1) {
            Select(last, matches[0], false);
            if (Alive())
                Activate(last, matches[0]);
            return;
        }
        const auto next = std::upper_bound(matches.begin(), matches.end(), level.selected);
        Select(last, next == matches.end() ? matches.front() : *next, false);
    }

    // Every input message while the menu is up is the menu's.
    bool Take(MSG& message)
    {
        const UINT m = message.message;
        const bool client = m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK;
        const bool frame = m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK;
        if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
            PointerMoved(message.pt);
            return true;
        }
        if (client || frame) {
            const UINT offset = m - (client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN);
            const int button = static_cast<int>(offset / 3);
            if (offset % 3 == 1)
                ButtonUp(message.pt, button);
            else
                ButtonDown(message.pt, button);  // a double click is a press too
            return true;
        }
        switch (m) {
        case WM_MOUSEWHEEL: return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: KeyDown(message); return true;
        case WM_CHAR:
        case WM_SYSCHAR: Character(static_cast<UINT>(message.wParam)); return true;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR: return true;
        default: return false;
        }
    }

    void PaintLevel(HDC dc, const MenuLevel& level) const
    {
        RECT client{};
        GetClientRect(level.window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        RECT edge = client;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const int column = GlyphColumn();
        const int glyph = GetSystemMetrics(SM_CXMENUCHECK);
        for (size_t i = 0; i < level.entries.size(); ++i) {
            const MenuEntry& e = level.entries[i];
            const RECT& r = e.rect;
            if (e.IsSeparator()) {
                RECT line{r.left, (r.top + r.bottom) / 2 - 1, r.right, (r.top + r.bottom) / 2 + 1};
                DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
                continue;
            }
            const bool selected = level.selected == static_cast<int>(i);
            const bool greyed = !e.IsEnabled();
            if (selected)
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            // A greyed item is embossed, or grey on the highlight.
            const bool embossed = greyed && !selected;
            const int colour = greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
            const int glyphTop = (r.top + r.bottom - glyph) / 2;
            if (e.state & MF_CHECKED) {
                const int left = r.left + (column - glyph) / 2;
                DrawMenuGlyph(dc, RECT{left, glyphTop, left + glyph, glyphTop + glyph}, DFCS_MENUCHECK, colour, embossed);
            }
            if (e.submenu) {
                const int left = r.right - column + (column - glyph) / 2;
                DrawMenuGlyph(dc, RECT{left, glyphTop, left + glyph, glyphTop + glyph}, DFCS_MENUARROW, colour, embossed);
            }
            DrawMenuItemText(dc, e.label, r.left + column, r, 0, colour, embossed);
            if (!e.shortcut.empty())
                DrawMenuItemText(dc, e.shortcut, level.shortcutLeft, r, DT_NOPREFIX, colour, embossed);
        }
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
    }

    UINT m_flags;
    HWND m_owner;
    HWND m_ownerTop;
    bool m_notify;
    POINT m_at{};
    std::vector<MenuLevel> m_levels;
    size_t m_hoverLevel = 0;  // the level whose item the submenu timer waits on
    bool m_ending = false;
    UINT m_result = 0;
};

MenuTracker*& ActiveMenuTracker()
{
    static MenuTracker* tracker = nullptr;
    return tracker;
}

}  // namespace

std::u16string MenuMnemonic(const std::string& label)
{
    const std::u16string text = Utf8ToUtf16(label);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        const bool pair = text[i + 1] >= 0xD800 && text[i + 1] < 0xDC00 && i + 2 < text.size();
        return text.substr(i + 1, pair ? 2 : 1);
    }
    return std::u16string();
}

void DrawMenuItemText(HDC dc, const std::string& text, int left, const RECT& item, UINT format, int colour, bool embossed)
{
    RECT measure{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE | format);
    const int top = (item.top + item.bottom - (measure.bottom - measure.top)) / 2;
    if (embossed) {
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()), text.size(), left, top, 0, 0,
                   ((format & DT_NOPREFIX) ? DST_TEXT : DST_PREFIXTEXT) | DSS_DISABLED);
        return;
    }
    const COLORREF old = SetTextColor(dc, GetSysColor(colour));
    RECT r{left, top, item.right, top + (measure.bottom - measure.top)};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_LEFT | format);
    SetTextColor(dc, old);
}

bool MenuWindowTracking() { return ActiveMenuTracker() != nullptr; }

UINT TrackMenuWindow(HMENU menu, UINT flags, POINT at, HWND owner)
{
    MenuTracker tracker(flags, owner);
    ActiveMenuTracker() = &tracker;
    struct Clear {
        ~Clear() { ActiveMenuTracker() = nullptr; }
    } clear;
    return tracker.Run(menu, at);
}

bool OpenMenuItemRect(HWND window, HMENU menu, UINT position, RECT& rect)
{
    const MenuTracker* tracker = ActiveMenuTracker();
    return tracker && tracker->ItemRect(window, menu, position, rect);
}

LRESULT MenuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MenuTracker* tracker = ActiveMenuTracker();
    if (tracker && tracker->Owns(window)) {
        switch (message) {
        case WM_PAINT: tracker->Paint(window); return 0;
        case WM_ERASEBKGND: return 1;  // the painting covers every pixel
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_CAPTURECHANGED: tracker->CaptureChanged(reinterpret_cast<HWND>(lParam)); return 0;
        case WM_TIMER:
            if (wParam == kSubmenuTimerId) {
                tracker->SubmenuTimer();
                return 0;
            }
            break;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace win::detail
