// Menus: menu bars and pop-up menus, their items, and tracking a pop-up menu.
#pragma once

#include "win/WinTypes.h"
#include "win/WinWindow.h"

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_END = 0x0080;  // last item of a level in a menu resource
constexpr UINT MF_SYSMENU = 0x2000;  // WM_MENUSELECT: the item is in the window menu
constexpr UINT MF_MOUSESELECT = 0x8000;  // WM_MENUSELECT: the item was selected with the pointer

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its submenus
BOOL IsMenu(HMENU menu);
// For MF_POPUP items the id is the submenu, which the menu then owns.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a submenu too
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // leaves a submenu to the caller
// Answer the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), -1 when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // -1 when there is no such item
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for an invalid menu
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a submenu or no item

// The menu bar of a top-level window; it stays the window's after DestroyMenu until another is set.
HMENU GetMenu(HWND window);
// Fails with ERROR_CHILD_WINDOW_MENU for a child window, whose menu slot is its id.
BOOL SetMenu(HWND window, HMENU menu);
BOOL DrawMenuBar(HWND window);
HMENU GetSystemMenu(HWND window, BOOL revert);

// Loads a menu resource (win/WinResource.h) of a module; null module: the program.
HMENU LoadMenuA(HINSTANCE module, LPCSTR name);

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
// Shows the menu at (x, y) for the owner and waits until a command is chosen or the menu is
// dismissed. The owner hears WM_ENTERMENULOOP, WM_INITMENUPOPUP (for each submenu too, as it
// opens), WM_MENUSELECT as the selection moves (0xFFFF and a null menu when it closes),
// WM_UNINITMENUPOPUP and WM_EXITMENULOOP; TPM_NONOTIFY keeps all of them and WM_COMMAND back.
// With TPM_RETURNCMD answers the chosen command (0 when none); otherwise posts WM_COMMAND to the
// owner and answers whether one was chosen.
// When a menu chooser is set (the test driver sets one), it picks the command and no menu is
// shown. Otherwise the menu opens in a window of its own ("#32768") placed by the alignment flags
// and kept on the screen, and runs a modal loop: the pointer selects (the left button, and the
// right one with TPM_RIGHTBUTTON), a press off the menu dismisses it; arrows, Enter, Escape (one
// level at a time) and the items' access keys work as on Windows. Greyed items are never chosen.
// Fails (ERROR_POPUP_ALREADY_ACTIVE) while another menu window is tracked.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID params);
// The screen rectangle of the item at `position` of a pop-up menu that is open in a menu window;
// a null window finds the menu's own. FALSE when the menu is not shown.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect);

namespace win {

// Who picks the command of a tracked pop-up menu when no person can: answers a command id of the
// menu (or of one of its submenus), or 0 to dismiss it.
using MenuChooser = UINT (*)(HMENU menu, HWND owner, POINT screenPoint, void* context);
void SetMenuChooser(MenuChooser chooser, void* context);

}  // namespace win
