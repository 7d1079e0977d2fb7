// Combo boxes as Windows answers them: the width of the dropped list, clicks sent to that list,
// CB_GETCOMBOBOXINFO, and the colours the edit and the list ask of the combo box's parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/Surface.h"
#include "win/WinControlStyles.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

constexpr int kComboId = 5;

// A parent that records what its combo box tells and asks it.
struct Parent {
    // Shared with the window through CurrentLog, so this object has to outlive the window.
    testwindows::Log log;
    HWND window = nullptr;
    std::vector<int> notifications;  // CBN_ codes, in order
    std::vector<std::pair<UINT, HWND>> colourQuestions;  // WM_CTLCOLOR*, the asking window
    // A null brush means no answer of the parent's own to that colour question.
    HBRUSH editBrush = nullptr, listBrush = nullptr;

    Parent()
    {
        // Sorts what the combo box sends: notifications are kept and answered with 0, and colour
        // questions are kept with the window that asked. Returning nullopt leaves a message
        // without an answer from here, as do colour questions while no brush is set.
        log.handler = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_COMMAND && LOWORD(wParam) == kComboId) {
                notifications.push_back(HIWORD(wParam));
                return 0;
            }
            if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
                colourQuestions.emplace_back(message, reinterpret_cast<HWND>(lParam));
                HBRUSH brush = message == WM_CTLCOLOREDIT ? editBrush : listBrush;
                if (brush)
                    return reinterpret_cast<LRESULT>(brush);
            }
            return std::nullopt;
        };
        // Set before the window is made, so that the log is in place for messages of the creation
        // itself.
        testwindows::CurrentLog() = &log;
        window = testwindows::Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    }
    ~Parent()
    {
        // The window goes first, while the log its messages may reach is still set; only then is
        // the pointer to this dying object cleared.
        DestroyWindow(window);
        testwindows::CurrentLog() = nullptr;
    }
    // Makes a combo box of the given kind with three entries. Without CBS_SORT they keep this
    // order, so "gamma" is index 2. The height of 150 covers the dropped list as well as the
    // field.
    HWND Combo(DWORD kind, int width = 120)
    {
        HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, 10, 10, width, 150,
                                     window, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr,
                                     nullptr);
        for (const char* text : {"alpha", "beta", "gamma"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        return combo;
    }
};

COMBOBOXINFO InfoOf(HWND combo)
{
    // cbSize has to be set before the call; a wrong size is refused, as
    // TheMessageNamesThePartsOfEachKind checks.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    return info;
}

int WidthOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r.right - r.left;
}

TEST(ComboBoxDroppedWidth, IsTheWiderOfTheAskedWidthAndTheControls)
{
    win::testing::Driver driver;
    Parent parent;
    HWND combo = parent.Combo(CBS_DROPDOWNLIST, 120);
    struct Case {
        const char* what;
        UINT message;
        WPARAM width;
        LRESULT answer;
    };
    // The rows run in order on one combo box, so each builds on the width left by the one before.
    // The answer is the larger of the asked width and the control's 120: 200 gives 200, while 50
    // and -1 give 120.
    const Case cases[] = {
        {"nothing asked yet", CB_GETDROPPEDWIDTH, 0, 120},
        {"wider", CB_SETDROPPEDWIDTH, 200, 200},
        {"read back", CB_GETDROPPEDWIDTH, 0, 200},
        {"narrower than the control", CB_SETDROPPEDWIDTH, 50, 120},
        {"read back", CB_GETDROPPEDWIDTH, 0, 120},
        {"-1", CB_SETDROPPEDWIDTH, static_cast<WPARAM>(-1), 120},
        {"read back", CB_GETDROPPEDWIDTH, 0, 120},
        {"wider again", CB_SETDROPPEDWIDTH, 180, 180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(combo, c.message, c.width, 0), c.answer) << c.what;
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(WidthOf(InfoOf(combo).hwndList), 180) << "the dropped list takes the wider width";
    // The list is closed before the width changes, then opened again so that it takes its size
    // anew: 10 is less than the control's 120, so 120 wins.
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageA(combo, CB_SETDROPPEDWIDTH, 10, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(WidthOf(InfoOf(combo).hwndList), 120);

    HWND simple = parent.Combo(CBS_SIMPLE);
    EXPECT_EQ(SendMessageA(simple, CB_SETDROPPEDWIDTH, 200, 0), CB_ERR) << "no list drops down";
    EXPECT_EQ(SendMessageA(simple, CB_GETDROPPEDWIDTH, 0, 0), CB_ERR);
}

TEST(ComboBoxDroppedList, ButtonMessagesSentToItChooseAsAClickDoes)
{
    win::testing::Driver driver;
    Parent parent;
    HWND combo = parent.Combo(CBS_DROPDOWNLIST);
    // Starting from entry 0 makes the later choice of entry 2 a real change.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    HWND list = InfoOf(combo).hwndList;
    ASSERT_NE(list, nullptr);

    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT third{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    // Mouse messages carry client coordinates of the window they go to, here the list, which are
    // also the coordinates LB_GETITEMRECT answers in.
    const LPARAM at = MAKELPARAM(third.left + 5, third.top + 2);
    // Opening the list has notifications of its own; clearing here leaves only those of the click
    // to be counted.
    parent.notifications.clear();
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the choice closes the list";
    EXPECT_FALSE(IsWindowVisible(list));
    auto heard = [&](int code) {
        return std::count(parent.notifications.begin(), parent.notifications.end(), code);
    };
    EXPECT_EQ(heard(CBN_SELCHANGE), 1);
    EXPECT_EQ(heard(CBN_SELENDOK), 1);
    EXPECT_EQ(heard(CBN_CLOSEUP), 1);
    EXPECT_EQ(heard(CBN_SELENDCANCEL), 0);

    // A press outside the open list closes it and keeps the choice.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    parent.notifications.clear();
    // Both coordinates are negative, so the point lies above and left of the list's client area.
    // The 16-bit halves of the parameter keep their sign when read as signed values.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(heard(CBN_SELENDCANCEL), 1);
    EXPECT_EQ(heard(CBN_SELCHANGE), 0);
}

TEST(ComboBoxInfo, TheMessageNamesThePartsOfEachKind)
{
    win::testing::Driver driver;
    Parent parent;
    struct Case {
        DWORD kind;
        bool edit;
        bool button;
    };
    // A simple combo box has an edit and no button, a drop-down has both, and a drop-down list has
    // a button and no edit.
    const Case cases[] = {{CBS_SIMPLE, true, false}, {CBS_DROPDOWN, true, true}, {CBS_DROPDOWNLIST, false, true}};
    for (const Case& c : cases) {
        HWND combo = parent.Combo(c.kind);
        const COMBOBOXINFO info = InfoOf(combo);
        EXPECT_EQ(info.hwndCombo, combo) << c.kind;
        char listClass[32] = "";
        GetClassNameA(info.hwndList, listClass, sizeof listClass);
        EXPECT_STREQ(listClass, "ComboLBox") << c.kind;
        if (c.edit) {
            char editClass[32] = "";
            GetClassNameA(info.hwndItem, editClass, sizeof editClass);
            EXPECT_STREQ(editClass, "Edit") << c.kind;
            EXPECT_EQ(GetParent(info.hwndItem), combo) << c.kind;
        }
        RECT client{};
        GetClientRect(combo, &client);
        EXPECT_TRUE(info.rcItem.left >= 0 && info.rcItem.right <= client.right && info.rcItem.right > info.rcItem.left)
            << c.kind;
        // Compares two truths, so it checks both ways: the button is marked invisible exactly for
        // the kind that has none.
        EXPECT_EQ(info.stateButton == STATE_SYSTEM_INVISIBLE, !c.button) << c.kind;
        if (c.button) {
            EXPECT_GE(info.rcButton.left, info.rcItem.right) << c.kind << ": the button is right of the field";
            EXPECT_LE(info.rcButton.right, client.right) << c.kind;
        }
        COMBOBOXINFO viaFunction{};
        viaFunction.cbSize = sizeof viaFunction;
        EXPECT_TRUE(GetComboBoxInfo(combo, &viaFunction));
        // A byte comparison also covers padding, which works because both structures were zeroed
        // before they were filled.
        EXPECT_EQ(std::memcmp(&viaFunction, &info, sizeof info), 0) << c.kind;
    }

    // A structure of another size is not filled: nothing is written past what the caller has.
    HWND combo = parent.Combo(CBS_DROPDOWN);
    COMBOBOXINFO shorter;
    // The pattern makes a write visible: after the refused call hwndList must still read as eight
    // 0xAB bytes. The constant assumes 64-bit handles.
    std::memset(&shorter, 0xAB, sizeof shorter);
    shorter.cbSize = sizeof shorter - 1;
    EXPECT_FALSE(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&shorter)));
    EXPECT_EQ(shorter.hwndList, reinterpret_cast<HWND>(static_cast<uintptr_t>(0xABABABABABABABABull)));
    EXPECT_FALSE(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, 0));
    COMBOBOXINFO ofAList{};
    ofAList.cbSize = sizeof ofAList;
    EXPECT_FALSE(GetComboBoxInfo(parent.window, &ofAList)) << "not a combo box";
}

TEST(ComboBoxColours, TheEditAndTheListAskTheComboBoxesParent)
{
    win::testing::Driver driver;
    Parent parent;
    // Two different colours, so that swapped answers would show in the pixels below.
    parent.editBrush = CreateSolidBrush(RGB(0, 200, 0));
    parent.listBrush = CreateSolidBrush(RGB(200, 0, 0));
    HWND combo = parent.Combo(CBS_DROPDOWN);
    const COMBOBOXINFO info = InfoOf(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The captures are taken while the list is open, and the questions are counted after them.
    const win::Surface edit = driver.Capture(info.hwndItem);
    const win::Surface list = driver.Capture(info.hwndList);

    auto asked = [&](UINT message, HWND from) {
        return std::count(parent.colourQuestions.begin(), parent.colourQuestions.end(), std::make_pair(message, from));
    };
    EXPECT_GT(asked(WM_CTLCOLOREDIT, info.hwndItem), 0) << "the edit asks as itself";
    EXPECT_GT(asked(WM_CTLCOLORLISTBOX, info.hwndList), 0) << "the dropped list asks as itself";
    // The answers paint them: a corner of the edit past its text, the list below its items.
    RECT editClient{};
    GetClientRect(info.hwndItem, &editClient);
    // The mask drops the top byte. The surface holds 0xRRGGBB, so RGB(0, 200, 0) reads as
    // 0x00C800, as 200 is 0xC8.
    EXPECT_EQ(edit.Row(editClient.bottom - 1)[editClient.right - 2] & 0xFFFFFF, 0x00C800u) << "the edit's brush";
    RECT listWindow{}, listClient{};
    GetWindowRect(info.hwndList, &listWindow);
    GetClientRect(info.hwndList, &listClient);
    // The capture is indexed from the window's corner, borders included, while this point is in
    // client coordinates. It goes through screen coordinates and then has the window's origin
    // taken off.
    POINT inside{listClient.right - 3, listClient.bottom - 2};
    ClientToScreen(info.hwndList, &inside);
    EXPECT_EQ(list.Row(inside.y - listWindow.top)[inside.x - listWindow.left] & 0xFFFFFF, 0xC80000u)
        << "the list's brush";
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // The combo box goes before the brushes it was painted with are deleted.
    DestroyWindow(combo);
    DeleteObject(parent.editBrush);
    DeleteObject(parent.listBrush);
}

}  // namespace
