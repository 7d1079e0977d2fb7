// Parents and owners: who GetParent, GetWindow, the parent slot and GetAncestor name for each kind
// of window, changing owners and parents, and the refusals that leave the tree as it was.
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Make;

// The test framework builds a new fixture object for each test, so each one starts with a newly
// constructed driver and makes its own windows.
class WindowOwnerTest : public ::testing::Test {
protected:
    win::testing::Driver driver;
};

// Reads the parent slot back as a handle. Per the table below it gives the parent for a child, the
// owner for an owned top-level window, and null when there is neither.
HWND Slot(HWND w) { return reinterpret_cast<HWND>(GetWindowLongPtrA(w, GWLP_HWNDPARENT)); }

// Builds one tree holding each kind of window, then puts the same six questions to each of them.
// The creation call takes one "parent" argument for both relations; the style decides whether it
// becomes the parent (WS_CHILD) or the owner.
TEST_F(WindowOwnerTest, ParentsAndOwnersByWindowKind)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND child = Make("child", WS_CHILD, 0, 0, 50, 50, main, 1);
    HWND grandchild = Make("grandchild", WS_CHILD, 0, 0, 10, 10, child, 2);
    HWND popup = Make("popup", WS_POPUP, 0, 0, 50, 50, main);
    HWND popupOfChild = Make("popupOfChild", WS_POPUP, 0, 0, 50, 50, child);  // owned by the child's top window
    HWND ownedOverlapped = Make("ownedOverlapped", WS_OVERLAPPED, 0, 0, 150, 50, main);
    HWND unowned = Make("unowned", WS_POPUP, 0, 0, 50, 50);
    // A second link in the ownership chain: GA_ROOTOWNER has to climb from here through `popup` to
    // `main`, while GetParent and GW_OWNER stop at `popup`.
    HWND popupOfPopup = Make("popupOfPopup", WS_POPUP, 0, 0, 50, 50, popup);
    const HWND desktop = GetDesktopWindow();

    // One row per window. After the window itself come the expected answers, in the order in which
    // the loop below asks for them.
    struct Case {
        const char* what;
        HWND window, parent, owner, slot, gaParent, gaRoot, gaRootOwner;
    };
    const Case cases[] = {
        {"overlapped", main, nullptr, nullptr, nullptr, desktop, main, main},
        {"child", child, main, nullptr, main, main, main, main},
        {"grandchild", grandchild, child, nullptr, child, child, main, main},
        {"owned pop-up", popup, main, main, main, desktop, popup, main},
        {"pop-up made under a child", popupOfChild, main, main, main, desktop, popupOfChild, main},
        // GetParent names owners of pop-ups only, so the chain of GA_ROOTOWNER stops here.
        {"owned overlapped", ownedOverlapped, nullptr, main, main, desktop, ownedOverlapped, ownedOverlapped},
        {"unowned pop-up", unowned, nullptr, nullptr, nullptr, desktop, unowned, unowned},
        {"pop-up of a pop-up", popupOfPopup, popup, popup, popup, desktop, popupOfPopup, main},
    };
    // The row's label is added to each failure message, since the line number alone would not tell
    // which window gave the wrong answer.
    for (const Case& c : cases) {
        EXPECT_EQ(GetParent(c.window), c.parent) << c.what;
        EXPECT_EQ(GetWindow(c.window, GW_OWNER), c.owner) << c.what;
        EXPECT_EQ(Slot(c.window), c.slot) << c.what;
        EXPECT_EQ(GetAncestor(c.window, GA_PARENT), c.gaParent) << c.what;
        EXPECT_EQ(GetAncestor(c.window, GA_ROOT), c.gaRoot) << c.what;
        EXPECT_EQ(GetAncestor(c.window, GA_ROOTOWNER), c.gaRootOwner) << c.what;
    }
    // The desktop is the top of the tree, so it has no ancestor of any of the three kinds.
    for (UINT flags : {GA_PARENT, GA_ROOT, GA_ROOTOWNER})
        EXPECT_EQ(GetAncestor(desktop, flags), nullptr);
    // 99 is none of the three GA_ values used above, and an unknown flag answers null even for a
    // valid window.
    EXPECT_EQ(GetAncestor(main, 99), nullptr);
}

// Walks one pop-up through a change of owner, no owner, and an owner again. Destroying the owners
// in between shows which link is really in force.
TEST_F(WindowOwnerTest, TheParentSlotOfAPopupIsItsOwner)
{
    HWND first = Make("first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HWND popup = Make("popup", WS_POPUP, 0, 0, 50, 50, first);
    // Being created last puts this window over the pop-up. The GW_HWNDNEXT check below can
    // therefore pass only if the change of owner also lifted the pop-up in the Z order.
    HWND second = Make("second", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);  // above the pop-up
    HWND child = Make("child", WS_CHILD, 0, 0, 20, 20, second, 1);

    // A marker value: if the call below touched the last error, even to set it to 0, the marker
    // would be gone.
    SetLastError(12345);
    EXPECT_EQ(SetWindowLongPtrA(popup, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(child)),
              reinterpret_cast<LONG_PTR>(first));
    EXPECT_EQ(GetLastError(), 12345u);  // success leaves the last error alone
    EXPECT_EQ(GetWindow(popup, GW_OWNER), second);  // a child hands the ownership to its top window
    EXPECT_EQ(GetParent(popup), second);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), second);  // owned windows go above their owner

    // Destroying an owner takes its owned windows along, so the pop-up would vanish here if the
    // old link were still recorded anywhere.
    DestroyWindow(first);
    EXPECT_TRUE(IsWindow(popup));  // no longer its owner
    // Writing 0 clears the owner and returns the one before it, `second`.
    EXPECT_EQ(SetWindowLongPtrA(popup, GWLP_HWNDPARENT, 0), reinterpret_cast<LONG_PTR>(second));
    EXPECT_EQ(GetParent(popup), nullptr);
    // The old value is 0 because the pop-up had no owner. The destruction of `second` below then
    // proves that the new link was made.
    EXPECT_EQ(SetWindowLongPtrA(popup, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(second)), 0);
    DestroyWindow(second);
    EXPECT_FALSE(IsWindow(popup));  // owned windows go with their owner
}

// Ownership must stay a chain with an end, because GA_ROOTOWNER and the destruction of owned
// windows both follow it. A refused change returns 0, sets an error and keeps the old owner.
TEST_F(WindowOwnerTest, OwnerCyclesAndBadOwnersAreRefusedAndChangeNothing)
{
    HWND root = Make("root", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HWND owned = Make("owned", WS_POPUP, 0, 0, 50, 50, root);
    HWND ownedOfOwned = Make("ownedOfOwned", WS_POPUP, 0, 0, 50, 50, owned);
    HWND gone = Make("gone", WS_POPUP, 0, 0, 50, 50);
    // Leaves `gone` holding a handle that was once valid, for the last row of the table.
    DestroyWindow(gone);
    struct Case {
        const char* what;
        HWND window, newOwner;
        DWORD error;
    };
    // The first three rows would close a loop of one, two and three windows. In the third, for
    // instance, `ownedOfOwned` leads to `owned`, which leads to `root`, the window being changed.
    const Case cases[] = {
        {"itself", root, root, ERROR_INVALID_PARAMETER},
        {"its owned window", root, owned, ERROR_INVALID_PARAMETER},
        {"a window its owned window owns", root, ownedOfOwned, ERROR_INVALID_PARAMETER},
        {"a destroyed window", owned, gone, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        // Read anew for each row: null for `root`, and `root` for `owned`.
        const HWND before = GetWindow(c.window, GW_OWNER);
        // A return of 0 is ambiguous, since `root` has no owner and a successful change would
        // return 0 as well. Only the last error, cleared here first, tells the two apart.
        SetLastError(0);
        EXPECT_EQ(SetWindowLongPtrA(c.window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(c.newOwner)), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(GetWindow(c.window, GW_OWNER), before) << c.what;
    }
    // The whole chain is still intact after the four refusals, from `ownedOfOwned` over `owned` to
    // `root`.
    EXPECT_EQ(GetAncestor(ownedOfOwned, GA_ROOTOWNER), root);
}

// SetParent puts a pop-up into another window's child list and drops its owner, though its style
// still says pop-up. Each of the two former links is then tested by destroying the window at its
// other end.
TEST_F(WindowOwnerTest, APopupGivenAnotherParentOutlivesItsFormerOwner)
{
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HWND host = Make("host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HWND popup = Make("popup", WS_POPUP, 5, 6, 50, 50, owner);
    // The answer is the former parent, which for a top-level window is the desktop, not its owner.
    EXPECT_EQ(SetParent(popup, host), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(popup, GA_PARENT), host);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);
    EXPECT_EQ(GetTopWindow(host), popup);
    EXPECT_EQ(GetWindowLongA(popup, GWL_STYLE) & (WS_POPUP | WS_CHILD), static_cast<LONG>(WS_POPUP));  // styles stay
    RECT r{};
    GetWindowRect(popup, &r);
    // The client origin of `host` in screen coordinates. The pop-up was made at x = 5, so its left
    // edge must now lie 5 to the right of this point.
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    EXPECT_EQ(r.left, origin.x + 5);  // the same numbers, now in the new parent's client area

    DestroyWindow(owner);
    EXPECT_TRUE(IsWindow(popup));
    // A null parent means the desktop, so the pop-up is top-level again and the call returns
    // `host`, the parent it leaves.
    EXPECT_EQ(SetParent(popup, nullptr), host);
    EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
    // A parent's destruction takes its children along; the pop-up survives because it is no longer
    // one of them.
    DestroyWindow(host);
    EXPECT_TRUE(IsWindow(popup));
}

// A window placed under itself or a descendant would cut a ring loose from the desktop. Those
// requests, and ones with bad handles, must fail before any list is changed.
TEST_F(WindowOwnerTest, RefusedReparentingLeavesTheTreeAsItWas)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HWND child = Make("child", WS_CHILD, 0, 0, 50, 50, main, 1);
    HWND grandchild = Make("grandchild", WS_CHILD, 0, 0, 10, 10, child, 2);
    HWND gone = Make("gone", WS_POPUP, 0, 0, 50, 50);
    DestroyWindow(gone);
    // A number that no creation call in this test returned, as opposed to `gone`, which was a real
    // window once.
    const HWND forged = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xBAD0));
    struct Case {
        const char* what;
        HWND window, newParent;
        DWORD error;
    };
    const Case cases[] = {
        {"under itself", child, child, ERROR_INVALID_PARAMETER},
        {"under its own child", child, grandchild, ERROR_INVALID_PARAMETER},
        {"a top window under its descendant", main, grandchild, ERROR_INVALID_PARAMETER},
        {"under a destroyed window", child, gone, ERROR_INVALID_WINDOW_HANDLE},
        {"under a forged handle", child, forged, ERROR_INVALID_WINDOW_HANDLE},
        {"a destroyed window", gone, main, ERROR_INVALID_WINDOW_HANDLE},
        {"the desktop", GetDesktopWindow(), main, ERROR_ACCESS_DENIED},
    };
    // Every row checks the same `main`, `child`, `grandchild` line, whichever window it tried to
    // move, so damage done by one row shows up under that row's label.
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(SetParent(c.window, c.newParent), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(GetParent(child), main) << c.what;
        EXPECT_EQ(GetParent(grandchild), child) << c.what;
        EXPECT_EQ(GetTopWindow(main), child) << c.what;
        // `child` is still the sole child of `main`: a half-done move could have linked it twice
        // or left a neighbour behind.
        EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), nullptr) << c.what;
    }
}

// Activates windows of one ownership chain in turn and asks the top owner which of them was active
// last.
TEST_F(WindowOwnerTest, TheLastActivePopupIsTheOwnedWindowActivatedLast)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main, 1);
    HWND first = Make("first", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main);
    // Owned by `first`, so `main` owns it only indirectly. The answer must still reach it through
    // the chain.
    HWND second = Make("second", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, first);
    SetActiveWindow(main);
    EXPECT_EQ(GetLastActivePopup(main), main);
    SetActiveWindow(second);
    EXPECT_EQ(GetLastActivePopup(main), second);
    SetActiveWindow(first);
    EXPECT_EQ(GetLastActivePopup(main), first);
    // Owned windows and children answer themselves.
    EXPECT_EQ(GetLastActivePopup(first), first);
    EXPECT_EQ(GetLastActivePopup(child), child);
    // The remembered window is destroyed here, and `main` must then name itself rather than a dead
    // handle.
    DestroyWindow(first);  // takes `second` with it
    EXPECT_EQ(GetLastActivePopup(main), main);
    EXPECT_EQ(GetLastActivePopup(nullptr), nullptr);
}

}  // namespace
