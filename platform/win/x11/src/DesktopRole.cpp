#include "DesktopRole.h"

#include <strings.h>

#include "win/WinCommonControls.h"
#include "win/WinWindow.h"

namespace win::x11 {

namespace {

// The bits of _MOTIF_WM_HINTS.
constexpr unsigned long kHintFunctions = 1, kHintDecorations = 2;
constexpr unsigned long kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimize = 8, kFunctionMaximize = 16,
                        kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                        kDecorMaximize = 64;

bool SameClass(const std::string& className, const char* name) { return strcasecmp(className.c_str(), name) == 0; }

}  // namespace

DesktopRole RoleOf(uint32_t style, uint32_t exStyle, const std::string& className)
{
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    // A pop-up's caption without a system menu is drawn by the window itself: a manager's title
    // bar would carry buttons to minimize and close it that the window does not have.
    if ((style & WS_POPUP) && caption && !(style & WS_SYSMENU) && !(style & WS_THICKFRAME))
        return DesktopRole::Bare;
    if (!(style & WS_POPUP) || caption || (style & WS_THICKFRAME))
        return DesktopRole::Framed;  // an overlapped window always has its caption
    if ((exStyle & WS_EX_TOOLWINDOW) || SameClass(className, TOOLTIPS_CLASSA))
        return DesktopRole::PopUp;
    return DesktopRole::Bare;
}

MotifHints MotifHintsOf(uint32_t style, DesktopRole role)
{
    MotifHints hints;
    hints.flags = kHintFunctions | kHintDecorations;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP);
    const bool systemMenu = caption && (style & WS_SYSMENU);
    if (role == DesktopRole::Bare) {
        // Its frame is its own; the manager draws nothing, offers to close it when it has a system
        // menu and moves it by its own caption.
        hints.functions = (style & WS_SYSMENU) ? kFunctionClose : 0;
        if (caption)
            hints.functions |= kFunctionMove;
        return hints;
    }
    if (caption) {
        hints.decorations |= kDecorTitle | kDecorBorder;
        hints.functions |= kFunctionMove;
    }
    if (systemMenu) {
        hints.decorations |= kDecorMenu;
        hints.functions |= kFunctionClose;
        // The boxes show only beside a system menu.
        if (style & WS_MINIMIZEBOX) {
            hints.decorations |= kDecorMinimize;
            hints.functions |= kFunctionMinimize;
        }
        if (style & WS_MAXIMIZEBOX) {
            hints.decorations |= kDecorMaximize;
            hints.functions |= kFunctionMaximize;
        }
    }
    if (style & WS_THICKFRAME) {
        hints.decorations |= kDecorBorder | kDecorResize;
        hints.functions |= kFunctionResize;
    }
    return hints;
}

const char* WindowTypeOf(DesktopRole role, bool owned, const std::string& className)
{
    if (role != DesktopRole::PopUp)
        return owned ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL";
    if (SameClass(className, TOOLTIPS_CLASSA))
        return "_NET_WM_WINDOW_TYPE_TOOLTIP";
    if (SameClass(className, "#32768"))
        return "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    if (SameClass(className, "ComboLBox"))
        return "_NET_WM_WINDOW_TYPE_COMBO";
    return "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
}

}  // namespace win::x11
