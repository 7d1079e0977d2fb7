#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;

std::string MenuItemText(HMENU menu, UINT item, UINT flags)
{
    char text[64];
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

TEST(Menu, ItemsAreAddedChangedAndFoundBySubmenuCommand)
{
    win::testing::Driver driver;
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, "&Open...\tCtrl+O"));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 101, "&Save"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Fichier"));
    ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 99, "&New"));

    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a submenu
    EXPECT_EQ(GetMenuItemID(file, 0), 99u);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // the separator
    EXPECT_EQ(MenuItemText(bar, 100, MF_BYCOMMAND), "&Open...\tCtrl+O");  // found in the submenu
    EXPECT_EQ(MenuItemText(bar, 0, MF_BYPOSITION), "&Fichier");

    EXPECT_EQ(EnableMenuItem(bar, 101, MF_BYCOMMAND | MF_ENABLED), static_cast<DWORD>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(file, 100, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(file, 100, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(file, 555, MF_GRAYED), static_cast<DWORD>(-1));
    EXPECT_TRUE(ModifyMenuA(file, 100, MF_BYCOMMAND | MF_STRING, 100, "&Ouvrir...\tCtrl+O"));
    EXPECT_EQ(MenuItemText(file, 100, MF_BYCOMMAND), "&Ouvrir...\tCtrl+O");
    EXPECT_TRUE(DeleteMenu(file, 99, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(file), 3);

    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file));  // submenus go with their menu
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(AppendMenuA(file, MF_STRING, 1, "x"));
}

TEST(Menu, TrackPopupMenuReturnsOrPostsTheScriptedCommand)
{
    win::testing::Driver driver;
    Log log;
    testwindows::CurrentLog() = &log;
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 815, "&Full Screen");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 802, "Full screen toolbar");
    driver.RunUntilIdle();

    driver.ChooseMenuItem(815);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 20, 0, owner, nullptr), 815);
    ASSERT_EQ(driver.PopupMenus().size(), 1u);
    EXPECT_EQ(driver.PopupMenus()[0].items, (std::vector<std::string>{"&Full Screen", "Full screen toolbar"}));
    EXPECT_EQ(driver.PopupMenus()[0].at.y, 20);

    log.Clear();
    driver.ChooseMenuItem(815);
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 10, 20, 0, owner, nullptr));
    driver.RunUntilIdle();
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.entries.front(), "owner:WM_ENTERMENULOOP");
    EXPECT_EQ(log.entries[1], "owner:WM_INITMENUPOPUP");
    EXPECT_EQ(log.messages.back().message, WM_COMMAND);
    EXPECT_EQ(LOWORD(log.messages.back().wParam), 815);

    // Without a choice the menu is dismissed; a greyed item cannot be chosen.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    driver.ChooseMenuItem(802);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0),
                            "no enabled command 802");
    DestroyMenu(menu);
    testwindows::CurrentLog() = nullptr;
}

TEST(Menu, MenuBarsBelongToTopLevelWindowsAndOutliveDestroyMenu)
{
    win::testing::Driver driver;
    HWND popup = Make("popup", WS_POPUP, 0, 0, 200, 100);
    HWND child = Make("child", WS_CHILD, 0, 0, 50, 50, popup, 7);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");

    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_EQ(GetLastError(), ERROR_CHILD_WINDOW_MENU);
    EXPECT_EQ(GetDlgCtrlID(child), 7);  // its slot still holds the id
    EXPECT_FALSE(SetMenu(popup, reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xBAD0))));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);

    EXPECT_TRUE(SetMenu(popup, bar));
    EXPECT_EQ(GetMenu(popup), bar);
    RECT client{};
    GetClientRect(popup, &client);
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYMENU));  // the bar takes the top of the window

    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(GetMenu(popup), bar);  // the window is not told
    SetLastError(0);
    EXPECT_TRUE(DestroyWindow(popup));
    EXPECT_EQ(GetLastError(), 0u);
}

}  // namespace
