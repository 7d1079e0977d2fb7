// How the desktop's window manager is to treat a top-level window of the program, from its styles
// and class. Private to the presenter.
#pragma once

#include <cstdint>
#include <string>

namespace win::x11 {

enum class DesktopRole {
    Framed,  // managed, in a frame of the window manager's: the window shows its client area
    Bare,  // managed without decorations (a dialog without caption, or whose caption has no system
           // menu): the window shows all of itself, its caption included
    PopUp,  // override-redirect, at its exact place: menus, dropped and popped-up lists, tooltips
};

// Menus, the lists of combo boxes and the pop-ups that show a list are tool windows without caption
// or sizing frame; tooltips are known by their class. Every other window is the manager's, so that
// it can be given the keyboard.
DesktopRole RoleOf(uint32_t style, uint32_t exStyle, const std::string& className);

// The _MOTIF_WM_HINTS of a managed window: its decorations and what the manager lets a person do
// with it, as the window's styles give them on Windows (a caption to move it by, a system menu to
// close it, boxes to minimize and maximize it, a sizing frame).
struct MotifHints {
    unsigned long flags = 0;
    unsigned long functions = 0;
    unsigned long decorations = 0;
    long inputMode = 0;
    unsigned long status = 0;
};
MotifHints MotifHintsOf(uint32_t style, DesktopRole role);

// The _NET_WM_WINDOW_TYPE_... name of a window: a dialog for an owned managed window, a normal window
// for others, the kind of pop-up for override-redirect ones.
const char* WindowTypeOf(DesktopRole role, bool owned, const std::string& className);

}  // namespace win::x11
