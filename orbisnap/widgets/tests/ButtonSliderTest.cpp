// Push and bitmap buttons and the slider, driven through the pointer, the keys and the clock, with
// their values reaching a kernel part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtkMouseTracker.h"
#include "mfc/CCmdUI.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwSlider.h"
#include "widgets/CtwSliderButton.h"
#include "win/WinInput.h"

namespace button_slider_test {
namespace {

using widget_test::Notification;
using widget_test::ProbeWidget;

constexpr int kValueId = 70;
constexpr int kPanelId = 1;
constexpr int kButtonId = 2;
constexpr int kSliderId = 3;

// A kernel part that keeps what is committed and answers one int.
class KernelPart : public CtvDataServerPart {
public:
    void DeclareIds() override { RegisterValue(kValueId); }
    void GetValue(CtvDataControl* c) override { c->SetInt(answer); }
    void SetValue(CtvDataControl* c) override { committed.push_back(c->HasDouble() ? c->GetDouble() : c->GetInt()); }
    std::vector<double> committed;
    int answer = 0;
};

// A panel of widgets in the host window, a kernel behind the application, and the pointer tracker
// that tells the widgets when the pointer is over them.
class Widgets : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 400, 300),
                                  kPanelId));
        ASSERT_TRUE(tracker.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, host.m_hWnd, nullptr));
    }
    void TearDown() override
    {
        tracker.DestroyWindow();
        app.SetDataServer(nullptr);
    }
    // The pointer moves there and the tracker sees it, as at the next idle time.
    void PointAt(CWnd& window, POINT point)
    {
        driver.MoveTo(window.m_hWnd, point);
        tracker.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Notification& n : panel->notifications)
            if (codes.empty() || codes.back() != n.code)  // a drag reports every move
                codes.push_back(n.code);
        return codes;
    }

    KernelPart part;
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtkMouseTracker tracker;
};

class Buttons : public Widgets {
protected:
    void SetUp() override
    {
        Widgets::SetUp();
        button = new CtwButton;
        ASSERT_TRUE(button->Create(panel, "Go", CtvRect(10, 10, 90, 33), kButtonId));
        button->BindData(kValueId, 5);
    }
    CtwButton* button = nullptr;
};

TEST_F(Buttons, APressDraggedOffAndReleasedOutsideIsNoClick)
{
    PointAt(*button, {5, 5});
    driver.Press(button->m_hWnd, POINT{5, 5});
    EXPECT_TRUE(button->GetStateFlags() & ClfStateDown);
    PointAt(*panel, {200, 200});  // dragged, with the button held, off the button
    EXPECT_TRUE(button->GetStateFlags() & ClfStateUp);  // shown up while outside
    driver.Release(panel->m_hWnd, POINT{200, 200});
    EXPECT_EQ(Codes(), (std::vector<int>{CtwWidget::kNotifyEnter, CtwWidget::kNotifyPress, CtwWidget::kNotifyDrag,
                                         CtwWidget::kNotifyLeave, CtwWidget::kNotifyRelease}));
    EXPECT_TRUE(part.committed.empty());

    // Released over it, the same press clicks and commits.
    panel->notifications.clear();
    driver.Click(button->m_hWnd, POINT{5, 5});
    PointAt(*button, {6, 6});
    driver.Click(button->m_hWnd, POINT{6, 6});
    EXPECT_EQ(panel->notifications.back().code, CtwWidget::kNotifyClick);
    EXPECT_EQ(part.committed.size(), 1u);
}

TEST_F(Buttons, EnterClicksOnThePressWithoutRepeating)
{
    button->TakeFocus();
    driver.KeyDown(VK_RETURN);
    EXPECT_EQ(part.committed.size(), 1u);  // on the press, before any release
    EXPECT_TRUE(button->GetStateFlags() & ClfStateDown);
    driver.KeyUp(VK_RETURN);
    driver.PressKey(VK_RETURN, 0, 3);  // held: the repeats click nothing more
    EXPECT_EQ(part.committed.size(), 2u);
    EXPECT_EQ(std::count_if(panel->notifications.begin(), panel->notifications.end(),
                            [](const Notification& n) { return n.code == CtwWidget::kNotifyClick; }),
              2);
    EXPECT_TRUE(button->GetStateFlags() & ClfStateUp);
}

TEST_F(Buttons, AnArmedReleaseClicksWithoutAPress)
{
    button->ArmRelease();
    PointAt(*button, {5, 5});
    driver.Release(button->m_hWnd, POINT{5, 5});
    EXPECT_EQ(Codes(), (std::vector<int>{CtwWidget::kNotifyEnter, CtwWidget::kNotifyRelease,
                                         CtwWidget::kNotifyClick}));
    // Without the arm a lone release is nothing.
    button->DisarmRelease();
    panel->notifications.clear();
    driver.Release(button->m_hWnd, POINT{5, 5});
    EXPECT_TRUE(panel->notifications.empty());
}

TEST_F(Buttons, ADisabledButtonWithoutTextIsAGreyRectangle)
{
    auto* blank = new CtwButton;
    ASSERT_TRUE(blank->Create(panel, "", CtvRect(100, 10, 140, 30), 4));
    blank->SetEnabled(false);
    button->SetEnabled(false);
    const win::Surface picture = driver.Capture(panel->m_hWnd);
    auto pixel = [&](int x, int y) { return picture.Row(y)[x] & 0xFFFFFF; };
    const uint32_t grey = 0x808080;
    for (const POINT p : {POINT{100, 10}, POINT{120, 20}, POINT{138, 28}})
        EXPECT_EQ(pixel(p.x, p.y), grey) << p.x << "," << p.y;
    // With text the look and feel paints its disabled face instead.
    int greyPixels = 0;
    for (int y = 10; y < 33; ++y)
        for (int x = 10; x < 90; ++x)
            greyPixels += pixel(x, y) == grey;
    EXPECT_LT(greyPixels, 80 * 23 / 2);
}

TEST_F(Buttons, FitToContentNeverShrinksAndLeavesBitmapButtonsAlone)
{
    button->Resize(200, 40, false);
    button->FitToContent();
    EXPECT_EQ(button->GetClientSize(), CtvSize(200, 23));  // as wide as it was, the look's height
    auto* small = new CtwButton;
    ASSERT_TRUE(small->Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible | CtwWidget::kStyleSmall, panel, "Go",
                              CtvRect(0, 50, 1, 51), 5));
    small->FitToContent();
    EXPECT_EQ(small->GetClientSize().height, 20);
    EXPECT_GT(small->GetClientSize().width, small->GetMargin() + 10);  // margin, text and extra

    auto* pictured = new CtwButton;
    ASSERT_TRUE(pictured->Create(panel, "Go", CtvRect(0, 80, 30, 90), 6));
    pictured->SetBitmap(CtvBitmapInfo(1, 16, 0, -1));
    pictured->FitToContent();
    EXPECT_EQ(pictured->GetClientSize(), CtvSize(30, 10));
}

TEST(BitmapButton, DisabledWinsOverCheckedAndCheckedOverHot)
{
    CtwBitmapButton button;
    EXPECT_TRUE(button.IsFlat());
    EXPECT_FALSE(button.GetStateFlag());  // refuses the focus
    button.SetBitmaps(CtvBitmapInfo(1, 16, 0, 9), CtvBitmapInfo(2, 16, 0, 9), CtvBitmapInfo(3, 16, 0, -1),
                      CtvBitmapInfo(4, 16, 0, 9));
    struct Case {
        unsigned state;
        int resource;
    };
    const Case cases[] = {
        {0, 2},  // disabled
        {ClfStateChecked | ClfStateHot | ClfStateDown, 2},  // disabled, checked and hot
        {ClfStateEnabled | ClfStateChecked | ClfStateHot, 4},
        {ClfStateEnabled | ClfStateDown, 3},
        {ClfStateEnabled | ClfStateHot, 3},
        {ClfStateEnabled | ClfStateUp, 1},
    };
    for (const Case& c : cases) {
        CtvBitmapInfo* shown = button.GetStateBitmap(c.state);
        ASSERT_NE(shown, nullptr) << std::hex << c.state;
        EXPECT_EQ(shown->GetResourceId(), c.resource) << std::hex << c.state;
    }
    // Masked bitmaps sit on the look's colours: the checked one on the face's checked colour.
    EXPECT_EQ(button.GetStateBitmap(ClfStateEnabled)->GetColorIndex(), CtwButton::kBitmapColour);
    EXPECT_EQ(button.GetStateBitmap(ClfStateEnabled | ClfStateChecked)->GetColorIndex(),
              CtwButton::kCheckedBitmapColour);
}

class Sliders : public Widgets {
protected:
    void SetUp() override
    {
        Widgets::SetUp();
        slider = new CtwSlider;
        ASSERT_TRUE(slider->Create(panel, "", CtvRect(10, 50, 210, 74), kSliderId));
        ASSERT_NE(slider->GetThumb(), nullptr);
    }
    // The middle of the thumb, in the thumb's coordinates.
    POINT ThumbMiddle() const
    {
        const CtvSize size = slider->GetThumbSize();
        return POINT{size.width / 2, size.height / 2};
    }
    CtwSlider* slider = nullptr;
};

TEST_F(Sliders, AClickOnTheTrackAtTheValuePagesUp)
{
    // One pixel per unit, so that the value's pixel maps back to the value itself.
    slider->Resize(100 + 2 * 2 + slider->GetThumbLength(), 24, false);
    slider->SetValue(30, false);
    // Across the track beside the thumb, which stands inside the margin.
    PointAt(*slider, {slider->ValueToPixel(30), 0});
    driver.Click(slider->m_hWnd, POINT{slider->ValueToPixel(30), 0});
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_EQ(slider->GetDirection(), 1);
    driver.Click(slider->m_hWnd, POINT{slider->ValueToPixel(40) - 1, 0});
    EXPECT_EQ(slider->GetValue(), 30);
    EXPECT_EQ(slider->GetDirection(), -1);
}

TEST_F(Sliders, AHeldTrackClickPagesEvery500MsAfter200MsOnlyWhileHovered)
{
    const POINT far{slider->ValueToPixel(75), 0};
    PointAt(*slider, far);
    driver.Press(slider->m_hWnd, far);
    EXPECT_EQ(slider->GetValue(), 10);  // at once
    driver.AdvanceTime(199);
    EXPECT_EQ(slider->GetValue(), 10);
    driver.AdvanceTime(1);
    EXPECT_EQ(slider->GetValue(), 20);  // the first repeat
    driver.AdvanceTime(499);
    EXPECT_EQ(slider->GetValue(), 20);
    driver.AdvanceTime(1);
    EXPECT_EQ(slider->GetValue(), 30);
    // The pointer leaves (before the track's start, where a drag moves nothing): paging pauses;
    // back over the slider it goes on.
    PointAt(*panel, {5, 60});
    driver.AdvanceTime(1000);
    EXPECT_EQ(slider->GetValue(), 30);
    PointAt(*slider, far);
    driver.AdvanceTime(5000);
    // It stops once the thumb's leading edge has passed the pointer.
    EXPECT_EQ(slider->GetValue(), 80);
    driver.Release(slider->m_hWnd, far);
}

TEST_F(Sliders, WithoutTrackingADragCommitsOnceOnRelease)
{
    slider->BindData(kValueId, 0);
    slider->SetTracking(false);
    HWND thumb = slider->GetThumb()->m_hWnd;
    const POINT grab = ThumbMiddle();
    driver.Drag(thumb, grab, POINT{grab.x + 60, grab.y});
    EXPECT_GT(slider->GetValue(), 0);
    ASSERT_EQ(part.committed.size(), 1u);
    EXPECT_EQ(part.committed[0], slider->GetValue());
    std::vector<int> commits;
    for (const Notification& n : panel->notifications)
        commits.push_back(n.code);
    EXPECT_EQ(commits, std::vector<int>{CtwWidget::kScrollTrackEnd});

    // A release with nothing moved still commits once.
    driver.Click(thumb, grab);
    EXPECT_EQ(part.committed.size(), 2u);
}

TEST_F(Sliders, WithTrackingEveryChangeCommitsAndTheBoundIsReachedOnce)
{
    slider->BindData(kValueId, 0);
    HWND thumb = slider->GetThumb()->m_hWnd;
    const POINT grab = ThumbMiddle();
    driver.Drag(thumb, grab, POINT{grab.x + 600, grab.y}, win::testing::Button::Left, 3);
    EXPECT_EQ(slider->GetValue(), 100);
    // Every step lands beyond the maximum: the first sets it, the others do nothing; the release
    // commits nothing further (the driver's screen is 1024 pixels wide).
    EXPECT_EQ(part.committed, std::vector<double>{100});
    ASSERT_EQ(panel->notifications.size(), 1u);
    EXPECT_EQ(panel->notifications[0].code, CtwWidget::kScrollTrack);
}

TEST_F(Sliders, IntegerValuesRoundAndRangesAreChecked)
{
    slider->SetIntegerValues(true);
    struct Case {
        double set, expected;
    };
    const Case cases[] = {{2.5, 3}, {2.4, 2}, {2.4, 2}, {-7, 0}, {170.6, 100}};
    for (const Case& c : cases) {
        slider->SetValue(c.set, false);
        EXPECT_EQ(slider->GetValue(), c.expected) << c.set;
    }
    slider->SetRange(50, 20, false);  // ignored
    EXPECT_EQ(slider->GetMinimum(), 0);
    EXPECT_EQ(slider->GetMaximum(), 100);
    slider->SetRange(5, 5, false);  // pins the value
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(slider->PixelToValue(150), 153);  // an empty range has a scale of 1: 150 - margin 2 + 5
}

TEST_F(Sliders, KeysScrollByLinesPagesAndToTheEnds)
{
    slider->TakeFocus();
    struct Case {
        int key;
        double expected;
    };
    const Case cases[] = {{VK_END, 100}, {VK_PRIOR, 90}, {VK_LEFT, 89}, {VK_UP, 88}, {VK_RIGHT, 89},
                          {VK_DOWN, 90}, {VK_NEXT, 100}, {VK_HOME, 0}};
    for (const Case& c : cases) {
        driver.PressKey(c.key);
        EXPECT_EQ(slider->GetValue(), c.expected) << c.key;
    }
}

TEST_F(Sliders, ATrackWithoutRoomForTheThumbMapsEveryPixelToTheMinimum)
{
    // Resized so that the track is exactly the thumb and the margins: no length to move over.
    slider->SetRange(10, 20, false);
    slider->Resize(2 * 2 + slider->GetThumbLength(), 24, false);
    for (const int pixel : {-5, 0, 3, 50})
        EXPECT_EQ(slider->PixelToValue(pixel), 10) << pixel;
    HWND thumb = slider->GetThumb()->m_hWnd;
    driver.Drag(thumb, ThumbMiddle(), POINT{ThumbMiddle().x + 30, ThumbMiddle().y});
    EXPECT_EQ(slider->GetValue(), 10);
}

TEST_F(Sliders, DraggingAfterATrackPressNeedsAPageStep)
{
    // Pages of nothing: the press and the drag that follows leave the value alone.
    slider->SetPageStep(0, false);
    const POINT far{slider->ValueToPixel(60), 0};
    PointAt(*slider, far);
    driver.Press(slider->m_hWnd, far);
    driver.MoveTo(slider->m_hWnd, POINT{far.x + 20, 0});
    driver.Release(slider->m_hWnd, POINT{far.x + 20, 0});
    EXPECT_EQ(slider->GetValue(), 0);
    // With a step a drag jumps whole pages until the thumb reaches the pointer.
    slider->SetPageStep(10, false);
    driver.AdvanceTime(1000);  // not a double click
    PointAt(*slider, far);
    driver.Press(slider->m_hWnd, far);
    const int pointer = far.x + 30;
    driver.MoveTo(slider->m_hWnd, POINT{pointer, 0});
    // Whole pages from 10, the first whose thumb reaches past the pointer: its far edge at 70 ends
    // short of it, so the thumb goes on to 80.
    const double farEdgeAt70 = slider->PixelToValue(slider->ValueToPixel(70) + slider->GetThumbLength());
    ASSERT_LT(farEdgeAt70, slider->PixelToValue(pointer));
    EXPECT_EQ(slider->GetValue(), 80);
    driver.Release(slider->m_hWnd, POINT{pointer, 0});
}

TEST_F(Sliders, AKernelIntEqualToTheTruncatedValueChangesNothing)
{
    slider->BindData(kValueId, 0);
    slider->SetValue(7.6, false);
    part.answer = 7;
    app.RefreshWidget(slider, CtvWidget::kRefreshValue);
    EXPECT_EQ(slider->GetValue(), 7.6);
    part.answer = 12;
    app.RefreshWidget(slider, CtvWidget::kRefreshValue);
    EXPECT_EQ(slider->GetValue(), 12);
    EXPECT_TRUE(part.committed.empty());  // reading never commits
}

}  // namespace
}  // namespace button_slider_test
