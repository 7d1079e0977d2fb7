// The window a tracked pop-up menu opens in when a person picks from it. Private to the layer.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace win::detail {

// Whether a menu window is being tracked now.
bool MenuWindowTracking();

// Shows `menu` at the screen point `at` (placed by the TPM_ alignment flags) and runs its modal
// loop until a command is picked or the menu is dismissed. The owner has been told that the menu
// loop starts and that the top menu opens; its submenus' WM_INITMENUPOPUP and WM_UNINITMENUPOPUP
// and every WM_MENUSELECT come from here (none with TPM_NONOTIFY). Answers the command picked, 0
// when none was.
UINT TrackMenuWindow(HMENU menu, UINT flags, POINT at, HWND owner);

// The screen rectangle of an item of a menu that is open now (win/WinMenu.h GetMenuItemRect).
bool OpenMenuItemRect(HWND window, HMENU menu, UINT position, RECT& rect);

// The character an item's text marks with '&' ("&&" is a plain ampersand), empty for none.
std::u16string MenuMnemonic(const std::string& label);
// An item's text from `left`, centred in the height of `item`, in a system colour, or embossed for
// a greyed item; DT_NOPREFIX in `format` shows '&' as it is.
void DrawMenuItemText(HDC dc, const std::string& text, int left, const RECT& item, UINT format, int colour, bool embossed);

}  // namespace win::detail
