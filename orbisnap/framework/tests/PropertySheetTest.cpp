// Property sheets of framework pages: the page container, the tool window that closing hides, the
// pin button and its hot tracking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CtvMessageServer.h"
#include "framework/CtkIconButton.h"
#include "framework/CtqApplication.h"
#include "framework/CtqPage.h"
#include "framework/CtqPropertySheet.h"
#include "framework/CtqWnd.h"
#include "framework/tests/resources/resource.h"
#include "win/WinSysColor.h"
#include "win/testing/Driver.h"

namespace property_sheet_test {
namespace {

// A framework window that records the refreshes the widget server is asked for.
class RefreshProbe : public CtqWnd {
public:
    std::vector<int> refreshes;
    CtvTool* GetTool() override { return nullptr; }
    // Overriding one Refresh hides the base class's other overloads, and the using declaration
    // after it makes them visible again.
    void Refresh(int flags) override { refreshes.push_back(flags); }
    using CtqWnd::Refresh;
};

// A page of another kind than the framework's.
class PlainPage : public CPropertyPage {
public:
    PlainPage() : CPropertyPage(IDD_WIDGET_DIALOG) {}
};

class PropertySheets : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the sheet's window goes while the pages,
    // the application and the driver still exist. The message server outlives the fixture and has
    // to be emptied here.
    ~PropertySheets() override
    {
        if (sheet.m_hWnd)
            sheet.DestroyWindow();
        CtvMessageServer::GetInstance()->Clear();
    }
    HWND Pin() { return sheet.GetPinButton().m_hWnd; }

    // Declaration order matters: the driver is built before the application and the windows, and
    // destroyed after them.
    win::testing::Driver driver;
    CtqApplication app{"Sheets"};
    CtqPage first{IDD_WIDGET_DIALOG};
    CtqPage second{IDD_WIDGET_DIALOG};
    CtqPropertySheet sheet;
};

TEST_F(PropertySheets, APageContainerOfFrameworkPages)
{
    // The page finds its label under its dialog id and reads it while being added, so the message
    // must be stored first.
    CtvMessageServer::GetInstance()->Add(IDD_WIDGET_DIALOG, "&Options");
    PlainPage plain;
    sheet.AddPage(static_cast<CtvPage*>(&first));
    // The plain page is not a CtvPage, so it can only go in through the base class's AddPage.
    sheet.CPropertySheet::AddPage(&plain);
    second.SetLabelId(-1, false);
    sheet.AddPage(static_cast<CtvPage*>(&second));
    sheet.SetLabel("&Tools");
    ASSERT_TRUE(sheet.Create(nullptr));

    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(std::string(first.m_psp.pszTitle), "&Options") << "the page took its label when it was added";
    EXPECT_EQ(sheet.GetPage(0), static_cast<CtvPage*>(&first));
    // Null does not mark the end of the pages: index 1 holds the plain page and is counted, while
    // index 3 lies past the end.
    EXPECT_EQ(sheet.GetPage(1), nullptr) << "not a framework page";
    EXPECT_EQ(sheet.GetPage(3), nullptr);
    EXPECT_EQ(sheet.GetActivePage(), static_cast<CtvPage*>(&first));
    EXPECT_TRUE(sheet.SetActivePage(static_cast<CtvPage*>(&second)));
    EXPECT_EQ(sheet.GetActivePage(), static_cast<CtvPage*>(&second));
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    sheet.RemovePage(static_cast<CtvPage*>(&second));
    EXPECT_EQ(sheet.GetPageCount(), 2);

    char title[64] = "";
    sheet.GetWindowText(title, sizeof title);
    EXPECT_EQ(std::string(title), "Tools") << "without its access-key mark";
}

TEST_F(PropertySheets, ClosingHidesTheToolWindowAndShowingRefreshesItsPage)
{
    sheet.AddPage(static_cast<CtvPage*>(&first));
    ASSERT_TRUE(sheet.Create(nullptr));
    // Comparing the masked style with the mask itself requires all of these bits, not just one of
    // them, and allows others.
    EXPECT_EQ(sheet.GetStyle() & 0x80C82080u, 0x80C82080u);
    EXPECT_FALSE(sheet.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_TOOLWINDOW);

    RefreshProbe probe;
    // The probe is a child of the page's window, so it can observe the refresh that showing the
    // sheet sends to its page.
    ASSERT_TRUE(probe.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, first.m_hWnd, nullptr));
    sheet.ShowWindow(SW_SHOW);
    EXPECT_EQ(probe.refreshes, std::vector<int>{31});

    // Windows uses the low four bits of a WM_SYSCOMMAND parameter internally, so SC_CLOSE + 2 must
    // close like SC_CLOSE itself.
    for (WPARAM command : {WPARAM{SC_CLOSE}, WPARAM{SC_CLOSE + 2}}) {
        sheet.ShowWindow(SW_SHOW);
        sheet.SendMessage(WM_SYSCOMMAND, command, 0);
        EXPECT_TRUE(::IsWindow(sheet.m_hWnd)) << command;
        EXPECT_FALSE(sheet.IsWindowVisible()) << command;
    }
    // The probe is a local object, so its window is destroyed before the object goes out of scope.
    probe.DestroyWindow();
}

TEST_F(PropertySheets, ThePinButtonTogglesAutoHideAndClosingSetsItAgain)
{
    sheet.AddPage(static_cast<CtvPage*>(&first));
    ASSERT_TRUE(sheet.Create(nullptr));
    sheet.ShowWindow(SW_SHOW);
    ASSERT_TRUE(Pin());
    EXPECT_EQ(::GetDlgCtrlID(Pin()), 10019);
    RECT client{}, pin{};
    sheet.GetClientRect(&client);
    ::GetWindowRect(Pin(), &pin);
    POINT corner{pin.left, pin.top};
    sheet.ScreenToClient(&corner);
    // The button is 20 pixels wide and stays one pixel from the right and top edges of the client
    // area. Its rectangle is in screen coordinates, hence the conversion above.
    EXPECT_EQ(corner.x, client.right - 20 - 1);
    EXPECT_EQ(corner.y, 1);
    EXPECT_EQ(pin.right - pin.left, 20);
    EXPECT_TRUE(::IsWindowVisible(Pin()));

    // The button's state is the inverse of auto-hide: up while the sheet hides itself, down while
    // it is pinned.
    EXPECT_TRUE(sheet.IsAutoHide());
    EXPECT_FALSE(sheet.GetPinButton().IsDown());
    // Clicks a second apart, not a double click.
    auto click = [&] {
        driver.Click(Pin());
        driver.AdvanceTime(1000);
    };
    click();
    EXPECT_FALSE(sheet.IsAutoHide());
    EXPECT_TRUE(sheet.GetPinButton().IsDown());
    click();
    EXPECT_TRUE(sheet.IsAutoHide());
    // This third click leaves auto-hide off, so the close that follows has a state to reset.
    click();
    EXPECT_FALSE(sheet.IsAutoHide());
    sheet.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(sheet.IsAutoHide());
    EXPECT_FALSE(sheet.GetPinButton().IsDown());
    EXPECT_FALSE(sheet.IsWindowVisible());
}

TEST_F(PropertySheets, TheIconButtonLightsUpUnderThePointer)
{
    sheet.AddPage(static_cast<CtvPage*>(&first));
    ASSERT_TRUE(sheet.Create(nullptr));
    sheet.ShowWindow(SW_SHOW);
    CtkIconButton& button = sheet.GetPinButton();
    // Returns the colour of the button's top-left pixel, where its edge is drawn. Pending painting
    // is finished first, and the sheet's origin is subtracted because both rectangles are in
    // screen coordinates while the picture starts at the sheet's corner.
    auto topLeft = [&] {
        driver.RunUntilIdle();
        const win::Surface picture = driver.Capture(sheet.m_hWnd);
        RECT window{}, pin{};
        sheet.GetWindowRect(&window);
        ::GetWindowRect(Pin(), &pin);
        return picture.Row(pin.top - window.top)[pin.left - window.left] & 0xFFFFFF;
    };
    // A COLORREF keeps red in its lowest byte, while the picture has it in the highest of the
    // three, so the channels are swapped before comparing.
    auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };

    driver.MoveTo(Pin(), POINT{10, 10});
    EXPECT_TRUE(button.IsHot());
    EXPECT_EQ(::GetCapture(), Pin()) << "it holds the pointer to see it leave";
    EXPECT_EQ(topLeft(), rgb(::GetSysColor(COLOR_BTNHIGHLIGHT))) << "raised while hot";
    driver.MoveTo(sheet.m_hWnd, POINT{5, 60});
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(::GetCapture(), nullptr);

    // A press that began elsewhere does not light it up.
    driver.Press(sheet.m_hWnd, POINT{5, 60});
    ::ReleaseCapture();
    // The mouse button is still down from the press on the sheet. With the capture released, the
    // move can reach the pin, which must stay unlit all the same.
    driver.MoveTo(Pin(), POINT{10, 10});
    EXPECT_FALSE(button.IsHot());
    driver.Release(sheet.m_hWnd, POINT{5, 60});

    button.SetDown(true);
    EXPECT_EQ(topLeft(), rgb(::GetSysColor(COLOR_BTNSHADOW))) << "sunken while down";
}

}  // namespace
}  // namespace property_sheet_test
