// The window classes a program finds registered, with the class styles and extra bytes Windows
// gives them, and classes named by integer atoms.
#include <gtest/gtest.h>

#include "win/WinError.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

TEST(SystemClasses, RegisteredClassesCarryWindowsStylesAndNoGlobalClassBit)
{
    win::testing::Driver driver;
    struct Case {
        const char* name;
        UINT style;
        int extraBytes;  // -1: not compared
        bool required;  // the layer has this class's windows; the others are checked once registered
    };
    const Case cases[] = {
        {"Button", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, -1, true},
        {"Static", CS_DBLCLKS | CS_PARENTDC, -1, true},
        {"#32770", CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, true},  // dialogs
        {"#32769", CS_DBLCLKS, -1, true},  // the desktop
        {"Edit", CS_DBLCLKS | CS_PARENTDC, -1, false},
        {"ListBox", CS_DBLCLKS | CS_PARENTDC, -1, false},
        {"ComboBox", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, -1, false},
        {"ComboLBox", CS_DBLCLKS | CS_SAVEBITS, -1, false},
        {"ScrollBar", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, -1, false},
        {"MDIClient", 0, -1, true},
        {"#32768", CS_DBLCLKS | CS_SAVEBITS, -1, true},  // menus
    };
    for (const Case& c : cases) {
        WNDCLASSA info{};
        const bool registered = GetClassInfoA(nullptr, c.name, &info) != FALSE;
        if (c.required) {
            EXPECT_TRUE(registered) << c.name;
        }
        if (!registered)
            continue;
        EXPECT_EQ(info.style, c.style) << c.name;
        EXPECT_NE(info.lpfnWndProc, nullptr) << c.name;
        if (c.extraBytes >= 0) {
            EXPECT_EQ(info.cbWndExtra, c.extraBytes) << c.name;
        }
        EXPECT_FALSE(UnregisterClassA(c.name, nullptr)) << c.name;  // the system's own stay
    }
}

TEST(SystemClasses, TheDialogClassIsReachedByItsIntegerAtom)
{
    win::testing::Driver driver;
    HWND dialog = CreateWindowExA(0, MAKEINTATOM(32770), "dialog", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(dialog, nullptr);
    char name[16] = {};
    EXPECT_EQ(GetClassNameA(dialog, name, sizeof name), 6);
    EXPECT_STREQ(name, "#32770");
    EXPECT_EQ(GetClassLongA(dialog, GCW_ATOM), 32770u);
    EXPECT_EQ(GetClassLongA(dialog, GCL_CBWNDEXTRA), static_cast<DWORD>(DLGWINDOWEXTRA));
    // The message result, the dialog procedure and the user value fit in the extra bytes.
    constexpr int kUserValueOffset = 2 * static_cast<int>(sizeof(LONG_PTR));
    EXPECT_EQ(SetWindowLongPtrA(dialog, kUserValueOffset, 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(dialog, kUserValueOffset), 77);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(dialog, DLGWINDOWEXTRA - 4), 0);  // past the end
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(FindWindowA("#32770", "dialog"), dialog);

    // A program's class named "#n" is the integer atom n.
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "#300";
    EXPECT_EQ(RegisterClassA(&c), 300);
    HWND w = CreateWindowExA(0, MAKEINTATOM(300), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(300), nullptr));
    EXPECT_EQ(CreateWindowExA(0, MAKEINTATOM(301), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

}  // namespace
