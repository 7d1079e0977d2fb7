/*
 * Checks how CSplitterDialog places two panes and the bar between them, and how it limits dragging
 * and resizing. The fixture gives the dialog a client area of fixed size and attaches the
 * template's tree and list as panes. Tests call SetPanes when they want the splitter active, then
 * send mouse or size messages and compare positions in client pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "hvexpldb/CSplitterDialog.h"
#include "hvexpldb/HvExplDBResources.h"
#include "win/WinCommonControls.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

// The object selection's template, its tree and list as the two panes.
class TwoPanes : public CSplitterDialog {
public:
    TwoPanes() : CSplitterDialog(IDD_SELECT_OBJECT, nullptr) {}
    // Empty until the fixture attaches the template's controls; they belong to the dialog window,
    // not to these wrappers.
    CWnd m_tree, m_list;
};

class SplitterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before the dialog is created, because a template holding common controls needs
        // their window classes registered.
        InitCommonControls();
        ASSERT_TRUE(dialog.Create(IDD_SELECT_OBJECT));
        // A client of 500 x 300 pixels.
        RECT window{}, client{};
        GetWindowRect(dialog.GetSafeHwnd(), &window);
        GetClientRect(dialog.GetSafeHwnd(), &client);
        // SetWindowPos takes the outer size, so the frame's share, window minus client, is added
        // to each side wanted for the client.
        SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, 500 + (window.right - window.left) - client.right,
                     300 + (window.bottom - window.top) - client.bottom, SWP_NOZORDER | SWP_NOMOVE);
        ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
        dialog.m_tree.Attach(GetDlgItem(dialog.GetSafeHwnd(), IDC_SELECT_TREE));
        dialog.m_list.Attach(GetDlgItem(dialog.GetSafeHwnd(), IDC_SELECT_LIST));
    }
    void TearDown() override
    {
        // The wrappers let go of their controls first, since DestroyWindow destroys the child
        // windows along with the dialog.
        dialog.m_tree.Detach();
        dialog.m_list.Detach();
        dialog.DestroyWindow();
    }
    void SetPanes()
    {
        // Both panes need at least 50 x 100 pixels and start 30 pixels from the top. The tree has
        // a left margin of 3, the list none at the right. The final 40 is the tree's share in
        // percent.
        dialog.SetPanes(std::make_unique<SplitterPane>(SplitterPane{&dialog.m_tree, 50, 100, 3, 30, 0}),
                        std::make_unique<SplitterPane>(SplitterPane{&dialog.m_list, 50, 100, 0, 30, 0}), 40);
    }
    RECT Placed(CWnd& pane)
    {
        RECT r{};
        GetWindowRect(pane.GetSafeHwnd(), &r);
        // A RECT is passed as two points, which turns both corners from screen into client
        // coordinates.
        MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    win::testing::Driver driver;
    TwoPanes dialog;
};

// 40 % of 500 puts the split at 200. The bar takes 2 pixels on either side, 198 to 202, which
// leaves the tree 198 - 3 = 195 and the list 500 - 202 = 298.
TEST_F(SplitterDialog, FortyPercentOfFiveHundredPixels)
{
    SetPanes();
    EXPECT_EQ(Placed(dialog.m_tree).left, 3);
    EXPECT_EQ(Placed(dialog.m_tree).right - Placed(dialog.m_tree).left, 195);
    EXPECT_EQ(Placed(dialog.m_tree).top, 30);
    EXPECT_EQ(Placed(dialog.m_tree).bottom, 300);
    EXPECT_EQ(dialog.Bar().left, 198);
    EXPECT_EQ(dialog.Bar().right, 202);
    EXPECT_EQ(Placed(dialog.m_list).left, 202);
    EXPECT_EQ(Placed(dialog.m_list).right - Placed(dialog.m_list).left, 298);
}

TEST_F(SplitterDialog, DraggingTheBarStopsAtEachPaneMinimum)
{
    SetPanes();
    struct Case {
        int to, split;
    };
    // The cases share one dialog, so each drag starts where the last one ended.
    const Case cases[] = {
        {300, 300},  // free
        {10, 53},  // the tree keeps its margin 3 and 50 pixels
        {495, 450},  // the list keeps 50 pixels at the right edge
    };
    for (const Case& c : cases) {
        // The bar is gripped at its middle, 2 pixels from its left edge, so the split should
        // follow the pointer exactly until a limit stops it.
        driver.Drag(dialog.GetSafeHwnd(), POINT{dialog.Bar().left + 2, 150}, POINT{c.to, 150});
        EXPECT_FALSE(dialog.Dragging());
        EXPECT_EQ(dialog.Bar().left + 2, c.split) << "dragged to " << c.to;
        EXPECT_EQ(Placed(dialog.m_tree).right, c.split - 2);
        EXPECT_EQ(Placed(dialog.m_list).left, c.split + 2);
        EXPECT_EQ(Placed(dialog.m_list).right, 500);
    }
    EXPECT_EQ(GetCapture(), nullptr) << "the capture ends with the drag";
}

TEST_F(SplitterDialog, ShrinkingKeepsTheSplitInPixels)
{
    SetPanes();
    // The message is sent without resizing the window, so the layout must take 400 x 250 from the
    // message. The split stays at 200 instead of becoming 40 % of 400, and the list shrinks to 400
    // - 202 = 198.
    SendMessageA(dialog.GetSafeHwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 250));
    EXPECT_EQ(dialog.Bar().left, 198);
    EXPECT_EQ(Placed(dialog.m_tree).right - Placed(dialog.m_tree).left, 195);
    EXPECT_EQ(Placed(dialog.m_list).right - Placed(dialog.m_list).left, 198);
    EXPECT_EQ(Placed(dialog.m_list).bottom - Placed(dialog.m_list).top, 220);
    EXPECT_EQ(dialog.Bar().bottom, 250);

    // The window is not sized so that the list would fall below its minimum, nor the panes.
    RECT proposed{100, 100, 300, 150};
    SendMessageA(dialog.GetSafeHwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.left, 100);
    EXPECT_EQ(proposed.top, 100);
    // The narrowest width keeps the tree and bar as they are, 202 pixels, plus the list's minimum
    // of 50. The height below is the top offset of 30 plus the minimum of 100.
    EXPECT_EQ(proposed.right, 100 + 50 + 202 + 0 + 8);
    EXPECT_EQ(proposed.bottom, 100 + 130 + 8);
}

TEST_F(SplitterDialog, NothingMovesBeforeThePanesAreSet)
{
    const RECT before = Placed(dialog.m_list);
    SendMessageA(dialog.GetSafeHwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 250));
    RECT proposed{0, 0, 20, 20};
    SendMessageA(dialog.GetSafeHwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    // Without panes there is no minimum, so even a 20 pixel window is let through.
    EXPECT_EQ(proposed.right, 20);
    const RECT after = Placed(dialog.m_list);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(dialog.Bar().right, 0);
}

}  // namespace
