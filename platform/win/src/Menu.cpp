// Menus: items, submenus, menu resources and tracking a pop-up menu (the menu window itself is in
// MenuWindow.cpp).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "MenuWindow.h"
#include "WindowManager.h"
#include "win/ByteOrder.h"
#include "win/WinError.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace {

// Keeps a process-wide table from menu handles to item lists, and builds, queries, edits and
// tracks menus through it. Submenus are held by handle, not pointer, so each step into one goes
// back through the table. Most item calls resolve their target with Locate, which takes either a
// position or a command, then work on the menu that directly holds the item. LoadMenuA feeds
// resource bytes through the same append path as callers use, and TrackPopupMenuEx brackets the
// choice of a command with the owner's menu messages.
struct Menu;

struct Item {
    // Lookup and operation bits such as MF_BYPOSITION are stripped by MakeItem before the flags
    // are stored here.
    UINT flags = 0;  // MF_ state and kind bits
    // For a submenu item this holds the submenu's handle value, not a command.
    UINT_PTR id = 0;
    HMENU submenu = nullptr;
    std::string text;
};

struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

// Entries are shared pointers so that a caller in the middle of an operation keeps its menu's
// items alive even when the entry is erased meanwhile.
std::map<uintptr_t, std::shared_ptr<Menu>>& Menus()
{
    static std::map<uintptr_t, std::shared_ptr<Menu>> menus;
    return menus;
}

// An unknown or destroyed handle, null included, sets ERROR_INVALID_MENU_HANDLE, so callers can
// simply return failure. IsMenu looks in the table directly and leaves the last error alone.
std::shared_ptr<Menu> FindMenu(HMENU menu)
{
    auto it = Menus().find(reinterpret_cast<uintptr_t>(menu));
    if (it == Menus().end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return it->second;
}

HMENU NewMenu(bool popup)
{
    auto menu = std::make_shared<Menu>();
    menu->popup = popup;
    const uintptr_t value = win::detail::NewHandleValue();
    Menus()[value] = menu;
    return reinterpret_cast<HMENU>(value);
}

// Finds an item by position or (searching submenus) by command; answers its menu and index.
bool Locate(HMENU menu, UINT item, UINT flags, std::shared_ptr<Menu>& owner, size_t& index)
{
    auto m = FindMenu(menu);
    if (!m)
        return false;
    // Positions count only this menu's own items and never reach into submenus. The outputs are
    // left untouched on failure.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return false;
        owner = m;
        index = item;
        return true;
    }
    // Goes depth first in item order, so with duplicate commands the first one met wins, even when
    // it sits in a submenu placed before a direct item with the same id.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        // Separators are skipped because they usually carry id 0 and would otherwise answer a
        // search for command 0.
        if (!it.submenu && it.id == item && !(it.flags & MF_SEPARATOR)) {
            owner = m;
            index = i;
            return true;
        }
        if (it.submenu && Locate(it.submenu, item, flags, owner, index))
            return true;
    }
    // A submenu may also be named by its handle as command.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].submenu && reinterpret_cast<UINT_PTR>(m->items[i].submenu) == item) {
            owner = m;
            index = i;
            return true;
        }
    return false;
}

// Builds an item without attaching it to a menu. Callers therefore run it before they change
// anything, and a false result leaves the menu as it was.
bool MakeItem(UINT flags, UINT_PTR idOrSubmenu, LPCSTR text, Item& item)
{
    item.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idOrSubmenu);
        // A popup item must name a live menu; FindMenu has already set the error when it doesn't.
        if (!FindMenu(sub))
            return false;
        item.submenu = sub;
        item.id = idOrSubmenu;
    } else {
        item.id = idOrSubmenu;
    }
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        item.text = text;
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && !text && !(flags & MF_POPUP))
        item.flags |= MF_SEPARATOR;  // a string item without text is a separator
    return true;
}

// The entry is erased before the recursion, while the local shared pointer keeps the item list
// valid for the loop. A menu reached a second time is no longer found, so the recursion ends
// there.
void Destroy(HMENU menu)
{
    auto m = FindMenu(menu);
    if (!m)
        return;
    Menus().erase(reinterpret_cast<uintptr_t>(menu));
    for (const Item& item : m->items)
        if (item.submenu)
            Destroy(item.submenu);
}

// A null function means that pop-up menus are tracked in the real menu window.
struct Chooser {
    win::MenuChooser chooser = nullptr;
    void* context = nullptr;
};

Chooser& TheChooser()
{
    static Chooser chooser;
    return chooser;
}

// Reads one level of a menu resource; answers false on malformed data.
bool ReadMenuLevel(const unsigned char* data, size_t size, size_t& offset, HMENU menu)
{
    // Each item is a flags word, an id word for non-popups only, then UTF-16 text ending in a zero
    // word. A popup's children follow its text directly. The offset is shared by reference, so
    // after the nested call it stands at the next item of this level.
    for (;;) {
        if (offset + 2 > size)
            return false;
        const WORD flags = win::ReadLittleEndian16(data + offset);
        offset += 2;
        WORD id = 0;
        if (!(flags & MF_POPUP)) {
            if (offset + 2 > size)
                return false;
            id = win::ReadLittleEndian16(data + offset);
            offset += 2;
        }
        std::u16string text;
        for (;;) {
            if (offset + 2 > size)
                return false;
            const char16_t c = static_cast<char16_t>(win::ReadLittleEndian16(data + offset));
            offset += 2;
            if (!c)
                break;
            text.push_back(c);
        }
        const std::string utf8 = win::Utf16ToUtf8(text);
        // MF_END only marks the last item of a level in the resource, and MF_POPUP is added back
        // below where it applies, so neither is passed on from here.
        const UINT itemFlags = flags & ~(MF_END | MF_POPUP);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!ReadMenuLevel(data, size, offset, sub)) {
                // The submenu isn't attached to its parent yet, so destroying the parent would not
                // reach it. Levels attached earlier go with the top menu in LoadMenuA.
                DestroyMenu(sub);
                return false;
            }
            AppendMenuA(menu, itemFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), utf8.c_str());
        } else if (id == 0 && text.empty() && !(flags & ~MF_END)) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, itemFlags | MF_STRING, id, utf8.c_str());
        }
        // Tested after the item is added, since the flag sits on the last item itself. A popup
        // with flags 0x0090 (MF_POPUP and MF_END) first reads all its children, then ends this
        // level too.
        if (flags & MF_END)
            return true;
    }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu)
{
    if (!FindMenu(menu))
        return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return Menus().count(reinterpret_cast<uintptr_t>(menu)) ? TRUE : FALSE; }

// A submenu attached here is destroyed along with this menu, unless RemoveMenu detaches it first.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    auto m = FindMenu(menu);
    Item item;
    if (!m || !MakeItem(flags, idOrSubmenu, text, item))
        return FALSE;
    m->items.push_back(item);
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    Item item;
    if (!MakeItem(flags, idOrSubmenu, text, item))
        return FALSE;
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    // By command, the new item goes in front of the match, in whichever submenu holds it. By
    // position, it must name an existing item.
    if (Locate(menu, position, flags, owner, index)) {
        owner->items.insert(owner->items.begin() + static_cast<ptrdiff_t>(index), item);
        return TRUE;
    }
    // A position past the end (-1 included) appends.
    auto m = FindMenu(menu);
    // -1 arrives as the largest UINT, fails the range test in Locate and ends up here. A command
    // that wasn't found has no place to insert at, so it fails.
    if (!m || !(flags & MF_BYPOSITION))
        return FALSE;
    m->items.push_back(item);
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    Item item;
    // Both checks come before any change, so a bad position or submenu handle leaves the old item
    // and its submenu intact.
    if (!Locate(menu, position, flags, owner, index) || !MakeItem(flags, idOrSubmenu, text, item))
        return FALSE;
    Item& old = owner->items[index];
    // Passing the same submenu again, for example to change only the text, keeps it alive.
    if (old.submenu && old.submenu != item.submenu)
        Destroy(old.submenu);  // the replaced submenu goes with its item
    // The whole item is replaced, so a check mark or grayed state is lost unless the new flags
    // carry it.
    old = item;
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, position, flags, owner, index))
        return FALSE;
    // Copied first, because the erase moves later items into this slot.
    const HMENU sub = owner->items[index].submenu;
    owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
    if (sub)
        Destroy(sub);
    return TRUE;
}

// Unlike DeleteMenu, this leaves a submenu alive. Its handle stays valid, and the caller must
// destroy it or attach it elsewhere.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, position, flags, owner, index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
    return TRUE;
}

// The one argument carries both the lookup mode and the new state. MF_ENABLED is zero, so passing
// it clears both the grayed and disabled bits. The previous bits are returned, or -1 when no item
// matches.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, item, enable, owner, index))
        return static_cast<DWORD>(-1);
    UINT& flags = owner->items[index].flags;
    const DWORD previous = flags & (MF_GRAYED | MF_DISABLED);
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, item, check, owner, index))
        return static_cast<DWORD>(-1);
    UINT& flags = owner->items[index].flags;
    const DWORD previous = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// Works on this menu's own items only. With first 10, last 12 and check 11, items 10 and 12 are
// cleared and 11 is set. A check value outside the range clears the whole range and returns FALSE.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    auto m = FindMenu(menu);
    if (!m)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& item = m->items[i];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : static_cast<UINT>(item.id);
        if (item.submenu || key < first || key > last)
            continue;
        if (key == check) {
            item.flags |= MF_CHECKED;
            found = true;
        } else {
            item.flags &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(menu, item, flags, owner, index))
        return static_cast<UINT>(-1);
    const Item& it = owner->items[index];
    UINT state = it.flags & ~MF_POPUP;
    if (it.submenu) {
        auto sub = FindMenu(it.submenu);
        // A submenu item reports its item count in the bits above the low byte: a plain one with
        // three items gives 0x0310, which is 3 << 8 plus MF_POPUP. Higher state bits are masked
        // off to make room for the count.
        state = (state & 0xFF) | MF_POPUP | (sub ? static_cast<UINT>(sub->items.size()) << 8 : 0);
    }
    return state;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    auto m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<size_t>(position)].submenu;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags)
{
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (text && maxCount > 0)
        text[0] = '\0';
    if (!Locate(menu, item, flags, owner, index))
        return 0;
    const std::string& s = owner->items[index].text;
    // Without a usable buffer, the answer is the full text length, so callers can size one.
    if (!text || maxCount <= 0)
        return static_cast<int>(s.size());
    // Leaves room for the terminator: "Open" with maxCount 3 gives "Op" and returns 2.
    const int n = std::min(static_cast<int>(s.size()), maxCount - 1);
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    return n;
}

int GetMenuItemCount(HMENU menu)
{
    auto m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A submenu item answers -1, as does a bad position, because its id field holds a handle.
UINT GetMenuItemID(HMENU menu, int position)
{
    auto m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size() ||
        m->items[static_cast<size_t>(position)].submenu)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(m->items[static_cast<size_t>(position)].id);
}

// A destroyed menu stays the window's menu until another is set, as on Windows.
HMENU GetMenu(HWND window)
{
    auto w = win::detail::FindOrFail(window);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    auto w = win::detail::FindOrFail(window);
    if (!w)
        return FALSE;
    if (w->style & WS_CHILD) {
        SetLastError(ERROR_CHILD_WINDOW_MENU);  // a child window's menu slot holds its id
        return FALSE;
    }
    if (menu && !FindMenu(menu))
        return FALSE;
    const bool hadMenu = w->menu != nullptr;
    w->menu = menu;
    // The frame is recalculated only when a menu bar appears or disappears. Swapping one menu for
    // another doesn't trigger it, and the previous menu isn't destroyed.
    if (hadMenu != (menu != nullptr))
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Editing items does not repaint a window, so callers use this after changing a menu that is shown
// in its bar.
BOOL DrawMenuBar(HWND window)
{
    auto w = win::detail::FindOrFail(window);
    if (!w)
        return FALSE;
    win::detail::InvalidateFrame(*w);
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL)
{
    // The window menu is the system's own; programs here only ask whether there is one.
    auto w = win::detail::FindOrFail(window);
    if (!w || !(w->style & WS_SYSMENU))
        return nullptr;
    static std::map<HWND, HMENU> menus;
    HMENU& m = menus[window];
    // Covers both the first request, when the new map entry is null, and a menu that a program has
    // destroyed since; either way it is built afresh.
    if (!IsMenu(m)) {
        m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
        AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
        AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return m;
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name)
{
    HRSRC resource = FindResourceA(module, name, RT_MENU);
    if (!resource)
        return nullptr;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    const size_t size = SizeofResource(module, resource);
    // MENUITEMTEMPLATEHEADER: version 0, then the offset of the items after the header.
    if (!data || size < 4 || data[0] | data[1]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The header is 4 bytes, and its second word gives extra bytes to skip: with 0 the items start
    // at offset 4. When nothing follows the header, the result is an empty menu rather than an
    // error.
    size_t offset = 4 + static_cast<size_t>(win::ReadLittleEndian16(data + 2));
    HMENU menu = CreateMenu();
    if (offset < size && !ReadMenuLevel(data, size, offset, menu)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID)
{
    if (!FindMenu(menu) || !win::detail::FindOrFail(owner))
        return FALSE;
    Chooser& c = TheChooser();
    // Only the real menu window is limited to one menu at a time; an installed chooser skips this
    // test.
    if (!c.chooser && win::detail::MenuWindowTracking()) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        // Sent before the menu is shown, so the owner can still enable, check or add items.
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    UINT chosen = 0;
    if (c.chooser) {
        // The owner's handlers may have destroyed the menu or the window during the messages
        // above, so both are looked up again from here on.
        if (IsMenu(menu))
            chosen = c.chooser(menu, owner, POINT{x, y}, c.context);
    } else if (IsMenu(menu) && IsWindow(owner)) {
        chosen = win::detail::TrackMenuWindow(menu, flags, POINT{x, y}, owner);
    }
    // Only an enabled command of this menu can be chosen.
    std::shared_ptr<Menu> at;
    size_t index = 0;
    // 0 stands for no choice, so an item with id 0 can't be reported. Any other answer is checked
    // against the menu as it is now, since handlers may have changed it while it was open.
    if (chosen && (!IsMenu(menu) || !Locate(menu, chosen, MF_BYCOMMAND, at, index) || at->items[index].submenu ||
                   (at->items[index].flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))))
        chosen = 0;
    if (notify && IsWindow(owner)) {
        SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the menu has closed
        SendMessageA(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        // Checked again because the handler of the message just sent may destroy the window.
        if (IsWindow(owner))
            SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    // The caller gets the command id itself, and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the command runs after this call has returned and the menu loop
    // messages are done. TPM_NONOTIFY suppresses it as well.
    if (chosen && notify && IsWindow(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect)
{
    if (!rect || !FindMenu(menu))
        return FALSE;
    // The window's menu bar is tried first, then an open pop-up; FALSE means that neither shows
    // this item.
    return win::detail::MenuBarItemRect(window, menu, position, *rect) ||
                   win::detail::OpenMenuItemRect(window, menu, position, *rect)
               ? TRUE
               : FALSE;
}

namespace win {

// Replaces the tracking window for later TrackPopupMenuEx calls; a null chooser brings it back.
// The context is stored as given and handed to the chooser on each call.
void SetMenuChooser(MenuChooser chooser, void* context)
{
    TheChooser().chooser = chooser;
    TheChooser().context = context;
}

}  // namespace win
