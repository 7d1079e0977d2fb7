/*
 * Checks what an X11 window manager is told about a window, given its Win32 styles and class name.
 * The first test derives a role from these, then a window type from the role; the second turns a
 * style and a role into Motif hints. Checks are non-fatal and print the row's name, so one wrong
 * row does not hide the others. The second table states its roles by hand, so a change to RoleOf's
 * rules must be carried into it.
 */
#include "DesktopRole.h"

#include <gtest/gtest.h>

#include "win/WinCommonControls.h"
#include "win/WinWindow.h"

namespace {

using win::x11::DesktopRole;

TEST(DesktopRole, OnlyMenusListsAndTooltipsBypassTheWindowManager)
{
    struct Case {
        const char* what;
        DWORD style, exStyle;
        const char* className;
        DesktopRole role;
        const char* type;  // owned by another window
    };
    // The second and fourth rows differ in WS_SYSMENU alone, which decides between Framed and
    // Bare. WS_BORDER is one of the two bits of WS_CAPTION, so a caption test must compare both,
    // or the combo box's list would seem to have one.
    const Case cases[] = {
        {"overlapped frame", WS_OVERLAPPEDWINDOW, 0, "Frame", DesktopRole::Framed, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"dialog with caption", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "#32770", DesktopRole::Framed,
         "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"dialog without caption", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME, "#32770",
         DesktopRole::Bare, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"dialog whose caption has no system menu", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, "#32770",
         DesktopRole::Bare, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"sizable pop-up without caption", WS_POPUP | WS_THICKFRAME, 0, "View", DesktopRole::Framed,
         "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"floating tool bar", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, "Bar", DesktopRole::Framed,
         "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"menu", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", DesktopRole::PopUp,
         "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {"combo box's list", WS_POPUP | WS_BORDER | WS_VSCROLL, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox",
         DesktopRole::PopUp, "_NET_WM_WINDOW_TYPE_COMBO"},
        {"tooltip", WS_POPUP | TTS_ALWAYSTIP, WS_EX_TOPMOST, "Tooltips_Class32", DesktopRole::PopUp,
         "_NET_WM_WINDOW_TYPE_TOOLTIP"},
        {"list popped up beside a button", WS_POPUP, WS_EX_TOOLWINDOW, "Afx:Popup", DesktopRole::PopUp,
         "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::x11::RoleOf(c.style, c.exStyle, c.className), c.role) << c.what;
        // Uses the table's role, not RoleOf's answer, so a wrong role fails above without
        // upsetting this check.
        EXPECT_STREQ(win::x11::WindowTypeOf(c.role, true, c.className), c.type) << c.what;
    }
    // Without an owner these roles give a normal window, even for the dialog class.
    EXPECT_STREQ(win::x11::WindowTypeOf(DesktopRole::Framed, false, "Frame"), "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_STREQ(win::x11::WindowTypeOf(DesktopRole::Bare, false, "#32770"), "_NET_WM_WINDOW_TYPE_NORMAL");
}

TEST(DesktopRole, DecorationsAndFunctionsFollowTheStyles)
{
    // _MOTIF_WM_HINTS bits: functions resize 2, move 4, minimize 8, maximize 16, close 32;
    // decorations border 2, resize handles 4, title 8, menu 16, minimize 32, maximize 64.
    struct Case {
        const char* what;
        DWORD style;
        DesktopRole role;
        unsigned long functions, decorations;
    };
    // Bare clears the decorations but keeps the functions: a caption still allows move (4), a
    // system menu close (32). The modal dialog, Framed, gets both, 4 | 32 = 36.
    const Case cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, DesktopRole::Framed, 2 | 4 | 8 | 16 | 32, 2 | 4 | 8 | 16 | 32 | 64},
        {"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, DesktopRole::Framed, 4 | 32, 2 | 8 | 16},
        {"caption without system menu, drawn by the window", WS_POPUP | WS_CAPTION, DesktopRole::Bare, 4, 0},
        {"boxes without system menu show none", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         DesktopRole::Bare, 4, 0},
        {"sizable without caption", WS_POPUP | WS_THICKFRAME, DesktopRole::Framed, 2, 2 | 4},
        {"without caption, its own frame", WS_POPUP | WS_SYSMENU | DS_MODALFRAME, DesktopRole::Bare, 32, 0},
        {"without caption or system menu", WS_POPUP | WS_BORDER, DesktopRole::Bare, 0, 0},
    };
    for (const Case& c : cases) {
        const win::x11::MotifHints hints = win::x11::MotifHintsOf(c.style, c.role);
        // Bit 2 marks the decorations as given; without it a Bare window's 0 would be ignored.
        EXPECT_EQ(hints.flags, 3u) << c.what;  // functions and decorations given
        EXPECT_EQ(hints.functions, c.functions) << c.what;
        EXPECT_EQ(hints.decorations, c.decorations) << c.what;
    }
}

}  // namespace
