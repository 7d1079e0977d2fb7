// Scroll bars: the thumb's length, the parts' layout, the range and enabled state, what is
// reported to the owner, the arrows' auto-repeat, the built-in bars of a widget and the scroll area.
#include <gtest/gtest.h>

#include "WidgetTestHost.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwAreaWidget.h"
#include "widgets/CtwScrollArea.h"
#include "widgets/CtwScrollBar.h"
#include "widgets/CtwScrollBarButton.h"
#include "widgets/CtwScrollBarSlider.h"
#include "widgets/CtwSliderButton.h"

namespace widget_test {
namespace {

// Drives scroll bars by calls, mouse input and simulated time, and checks the thumb's geometry,
// the position and the notes the owner receives. MakeBar makes a bar as long as the wanted track
// plus two arrows, so the tests can state track pixels whatever the metric is. A position changed
// through Scroll, the thumb or an arrow travels from the bar to its owner, which records it or
// moves its content. The later tests take the bars from a widget or a scroll area, where the range
// follows from the content's extent less the visible size.
int Arrow() { return ClfLookAndFeel::GetMetric(0); }  // the arrows' length on a normal bar

class ScrollBar : public WidgetFixture {
protected:
    // A horizontal bar whose track is `track` pixels long, under a recording owner.
    CtwScrollBar* MakeBar(int track)
    {
        owner = Make();
        owner->Create(CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 390, 290), 1);
        auto* bar = MakeChild<CtwScrollBar>(owner, kChildVisible, CtvRect(0, 0, track + 2 * Arrow(), Arrow()), 7);
        bar->SetRange(0, 100, false);
        return bar;
    }
    ProbeWidget* owner = nullptr;
};

// The length is track * page / (range + page), so a page of 100 on a range of 100 gives 200 * 100
// / 200 = 100. A page of 0.1 would give less than one pixel and is raised to 8; a track shorter
// than 8 gets no thumb at all.
TEST_F(ScrollBar, TheThumbShowsThePageShareOfTheTrack)
{
    struct Case {
        int track;
        double page;
        int length;
    };
    const Case cases[] = {
        {200, 10, 18},  // 200 · 10 / 110, truncated
        {200, 0.1, 8},  // the smallest thumb
        {6, 10, 0},  // no room for a thumb of 8
        {200, 100, 100},
    };
    for (const Case& c : cases) {
        CtwScrollBar* bar = MakeBar(c.track);
        bar->SetPageSize(c.page, false);
        CtwScrollBarSlider* track = bar->GetThumbTrack();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetClientSize().width, c.track);
        const CtvSize thumb = track->GetThumb()->GetClientSize();
        EXPECT_EQ(thumb.width, c.length) << c.track << " " << c.page;
        EXPECT_EQ(thumb.height, c.length ? Arrow() : 0) << c.track << " " << c.page;
    }

    // The thumb runs from the track's start at the minimum to its end at the maximum.
    CtwScrollBar* bar = MakeBar(200);
    bar->SetPageSize(10, false);
    CtwSliderButton* thumb = bar->GetThumbTrack()->GetThumb();
    EXPECT_EQ(thumb->GetPosition().x, 0);
    bar->SetPosition(100, false);
    // The thumb's travel is the track less its own length, 182 pixels for the whole range.
    EXPECT_EQ(thumb->GetPosition().x, 200 - 18);
}

// With less room than two arrows need, each takes half, here 20 / 2 = 10, and nothing is left for
// the track.
TEST_F(ScrollBar, ArrowsShareAShortBar)
{
    // Only arrows longer than 10 make 20 pixels too short for two; otherwise the halving would not
    // be reached.
    ASSERT_GT(Arrow(), 10);
    CtwScrollBar* bar = MakeBar(0);
    bar->Resize(20, Arrow(), false);
    EXPECT_EQ(bar->GetBackArrow()->GetClientSize().width, 10);
    EXPECT_EQ(bar->GetForwardArrow()->GetClientSize().width, 10);
    EXPECT_EQ(bar->GetForwardArrow()->GetPosition().x, 10);
    EXPECT_EQ(bar->GetThumbTrack()->GetClientSize().width, 0);

    // A vertical bar splits along y and turns its arrows.
    bar->Resize(Arrow(), 100, false);
    // The size was set while the bar was still horizontal, so turning it has to lay the parts out
    // again.
    bar->SetOrientation(CtwWidget::kVertical, false);
    EXPECT_EQ(bar->GetBackArrow()->GetClientSize().height, Arrow());
    EXPECT_EQ(bar->GetForwardArrow()->GetPosition().y, 100 - Arrow());
    EXPECT_EQ(bar->GetBackArrow()->GetButtonLayout(), 1);  // up
    EXPECT_EQ(bar->GetForwardArrow()->GetButtonLayout(), 3);  // down
}

// The bar is enabled only while the maximum lies above the minimum. An empty range is taken over
// and clamps the position, here from 40 to 0. A backward range is not taken over, so 0 to 50 can
// still be read although the bar is disabled.
TEST_F(ScrollBar, AnEmptyOrBackwardRangeDisablesTheBar)
{
    CtwScrollBar* bar = MakeBar(100);
    bar->SetPosition(40, false);
    EXPECT_TRUE(bar->IsWindowEnabled());
    bar->SetRange(0, 0, false);
    EXPECT_FALSE(bar->IsWindowEnabled());
    EXPECT_EQ(bar->GetBarPosition(), 0);
    bar->SetRange(0, 50, false);
    EXPECT_TRUE(bar->IsWindowEnabled());
    bar->SetRange(5, 1, false);  // the track keeps its range, the bar is disabled all the same
    EXPECT_FALSE(bar->IsWindowEnabled());
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 50);
}

// One bar runs through all the cases, so each starts where the one before ended: 100 less a page
// of 10 is 90, and less a line of 1 is 89. The owner hears of a step only if the clamped position
// differs from the old one, and then gets the bar's id, 7, with the code.
TEST_F(ScrollBar, OnlyAChangedPositionIsReportedWithTheCodeThatMadeIt)
{
    CtwScrollBar* bar = MakeBar(200);
    bar->SetPageSize(10, false);
    struct Case {
        int code;
        double value;
        double expected;
        bool reported;
    };
    const Case cases[] = {
        {CtwWidget::kScrollToMaximum, 0, 100, true},
        {CtwWidget::kScrollLineForward, 0, 100, false},  // at the maximum already
        {CtwWidget::kScrollPageBack, 0, 90, true},
        {CtwWidget::kScrollLineBack, 0, 89, true},
        {CtwWidget::kScrollTrackStart, 0, 89, false},
        {CtwWidget::kScrollTrack, 30.4, 30.4, true},
        {CtwWidget::kScrollTrackEnd, 0, 30.4, false},
        {CtwWidget::kScrollSet, -5, 0, true},  // clamped
        {CtwWidget::kScrollToMinimum, 0, 0, false},
    };
    for (const Case& c : cases) {
        owner->notifications.clear();
        bar->Scroll(c.code, c.value);
        EXPECT_DOUBLE_EQ(bar->GetBarPosition(), c.expected) << c.code;
        if (c.reported)
            EXPECT_EQ(owner->notifications, (std::vector<Notification>{{7, c.code, 0, 0}})) << c.code;
        else
            EXPECT_TRUE(owner->notifications.empty()) << c.code;
    }
}

// The drag of 47 - 5 = 42 pixels comes in three moves, and each sends a note. The thumb can travel
// 200 - 18 = 182 pixels for a range of 100, so it ends at 42 * 100 / 182, about 23.08.
TEST_F(ScrollBar, DraggingTheThumbReportsEveryNewPosition)
{
    CtwScrollBar* bar = MakeBar(200);
    bar->SetPageSize(10, false);
    CtwSliderButton* thumb = bar->GetThumbTrack()->GetThumb();
    driver.Drag(thumb->m_hWnd, POINT{5, 5}, POINT{47, 5}, win::testing::Button::Left, 3);
    std::vector<int> codes;
    for (const Notification& n : owner->notifications)
        codes.push_back(n.code);
    // Track start and end change nothing; each step of the drag moves the thumb.
    EXPECT_EQ(codes, (std::vector<int>{CtwWidget::kScrollTrack, CtwWidget::kScrollTrack, CtwWidget::kScrollTrack}));
    EXPECT_NEAR(bar->GetBarPosition(), 42.0 * 100 / (200 - 18), 1e-9);
}

// The press itself scrolls one line, the timer adds one at 200 ms and then one every 50 ms. After
// 300 ms the position is therefore 1 + 1 + 2 = 4.
TEST_F(ScrollBar, AHeldArrowScrollsALineAtOnceThenEvery50MsAfter200)
{
    CtwScrollBar* bar = MakeBar(200);
    CtwScrollBarButton* forward = bar->GetForwardArrow();
    // The repeat depends on where the pointer stands, which PointAt sets separately from the
    // messages sent to the window.
    PointAt(*forward, POINT{3, 3});
    driver.Press(forward->m_hWnd, POINT{3, 3});
    EXPECT_EQ(bar->GetBarPosition(), 1);
    EXPECT_TRUE(bar->GetStateFlags() & ClfStateArrow1Down);
    driver.AdvanceTime(199);
    EXPECT_EQ(bar->GetBarPosition(), 1);
    driver.AdvanceTime(1);
    EXPECT_EQ(bar->GetBarPosition(), 2);
    driver.AdvanceTime(100);
    EXPECT_EQ(bar->GetBarPosition(), 4);
    // Outside the arrow the repeat pauses.
    PointAt(*bar->GetThumbTrack(), POINT{100, 3});
    driver.AdvanceTime(100);
    EXPECT_EQ(bar->GetBarPosition(), 4);
    // The release arrives with the pointer off the arrow and must still end the repeat, so another
    // 100 ms add nothing.
    driver.Release(bar->GetThumbTrack()->m_hWnd, POINT{100, 3});
    driver.AdvanceTime(100);
    EXPECT_EQ(bar->GetBarPosition(), 4);

    PointAt(*bar->GetBackArrow(), POINT{3, 3});
    driver.Click(bar->GetBackArrow()->m_hWnd, POINT{3, 3});
    EXPECT_EQ(bar->GetBarPosition(), 3);
}

using BuiltInBars = WidgetFixture;

// Each bar takes a strip of thickness t just inside the frame of width b, and GetClientRect
// returns what remains. With both bars present, each stops t short of the corner where they would
// meet, so they do not overlap.
TEST_F(BuiltInBars, BarsFillTheStripsInsideTheFrame)
{
    const unsigned both = CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar;
    struct Case {
        unsigned style;
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {CtwWidget::kStyleHorizontalBar, true, false},
        {CtwWidget::kStyleVerticalBar, false, true},
        {both, true, true},
        {both | CtwWidget::kStyleThinBars, true, true},
        {both | CtwWidget::kStyleSunken, true, true},
    };
    for (const Case& c : cases) {
        CtwWidget* widget = Make();
        ASSERT_TRUE(widget->Create(CtwWidget::kStyleVisible | c.style, &host, "", CtvRect(0, 0, 200, 150), 1));
        const int t = widget->GetScrollBarWidth();
        const int b = widget->GetFrameWidth();
        // Metric 0 is the normal thickness and metric 1 the thin one; thin bars also carry the
        // small style, as checked below.
        EXPECT_EQ(t, ClfLookAndFeel::GetMetric((c.style & CtwWidget::kStyleThinBars) ? 1 : 0));
        CtwScrollBar* horizontal = widget->GetScrollBar(CtwWidget::kHorizontalBar);
        CtwScrollBar* vertical = widget->GetScrollBar(CtwWidget::kVerticalBar);
        ASSERT_EQ(horizontal != nullptr, c.horizontal);
        ASSERT_EQ(vertical != nullptr, c.vertical);
        CtvRect inner;
        widget->GetClientRect(inner);
        EXPECT_EQ(inner, CtvRect(b, b, 200 - b - (c.vertical ? t : 0), 150 - b - (c.horizontal ? t : 0))) << c.style;
        if (horizontal) {
            const RECT placed = PlaceInParent(horizontal->m_hWnd);
            EXPECT_EQ(placed.left, b) << c.style;
            EXPECT_EQ(placed.top, 150 - b - t) << c.style;
            EXPECT_EQ(placed.right, 200 - b - (c.vertical ? t : 0)) << c.style;
            EXPECT_EQ(placed.bottom, 150 - b) << c.style;
            EXPECT_EQ(horizontal->HasFlags(CtwWidget::kStyleSmall), (c.style & CtwWidget::kStyleThinBars) != 0);
            EXPECT_EQ(horizontal->GetText(), CtvString("HScrollBar"));
        }
        if (vertical) {
            const RECT placed = PlaceInParent(vertical->m_hWnd);
            EXPECT_EQ(placed.left, 200 - b - t) << c.style;
            EXPECT_EQ(placed.top, b) << c.style;
            EXPECT_EQ(placed.bottom, 150 - b - (c.horizontal ? t : 0)) << c.style;
            EXPECT_EQ(vertical->GetOrientation(), CtwWidget::kVertical);
        }
    }
}

// The maximum is the extent less the visible part, and the page is the visible part. If t were 17,
// the view would be 183 wide and the horizontal maximum 400 - 183 = 217.
TEST_F(BuiltInBars, TheBarsFollowTheScrollPositionAndMoveTheContent)
{
    CtwWidget* widget = Make();
    ASSERT_TRUE(widget->Create(CtwWidget::kStyleVisible | CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar,
                               &host, "", CtvRect(0, 0, 200, 150), 1));
    CtwWidget* child = MakeChild(widget, kChildVisible, CtvRect(10, 10, 30, 30), 1);
    CtwScrollBar* horizontal = widget->GetScrollBar(CtwWidget::kHorizontalBar);
    CtwScrollBar* vertical = widget->GetScrollBar(CtwWidget::kVerticalBar);
    // Kept for comparison: scrolling moves the widget's ordinary child but must leave the bar
    // where it is.
    const CtvPoint horizontalAt = horizontal->GetPosition();
    EXPECT_FALSE(horizontal->IsWindowEnabled());  // nothing to scroll yet

    const int t = widget->GetScrollBarWidth();
    widget->SetScrollExtent(400, 300);
    EXPECT_TRUE(horizontal->IsWindowEnabled());
    EXPECT_EQ(horizontal->GetMaximum(), 400 - (200 - t));
    EXPECT_EQ(vertical->GetMaximum(), 300 - (150 - t));
    EXPECT_EQ(horizontal->GetPageSize(), 200 - t);

    widget->SetScrollPos(CtwWidget::kHorizontal, 1000, false);  // clamped
    EXPECT_EQ(horizontal->GetBarPosition(), 400 - (200 - t));
    EXPECT_EQ(child->GetPosition(), CtvPoint(10 - (400 - (200 - t)), 10));
    EXPECT_EQ(horizontal->GetPosition(), horizontalAt);  // bars stay

    // The person moves a bar: the content follows.
    vertical->Scroll(CtwWidget::kScrollSet, 25);
    // Control runs the other way here: before, the widget told the bar its position, and now the
    // bar tells the widget, which moves the child to 10 - 25 = -15.
    EXPECT_EQ(widget->GetScrollPosition().y, 25);
    EXPECT_EQ(child->GetPosition().y, 10 - 25);
    widget->ScrollTo(CtvPoint(0, 0));
    EXPECT_EQ(horizontal->GetBarPosition(), 0);
    EXPECT_EQ(vertical->GetBarPosition(), 0);
    EXPECT_EQ(child->GetPosition(), CtvPoint(10, 10));
}

// The inner widget scrolls, while the bars belong to the area around it. Both answer with the same
// bar object, and the area reports the inner widget's maximum as its own.
TEST_F(BuiltInBars, AScrollAreaScrollsItsInnerWidgetWithItsOwnBars)
{
    CtwScrollArea* area = Make<CtwScrollArea>();
    ASSERT_TRUE(area->Create(CtwWidget::kStyleVisible | CtwWidget::kStyleVerticalBar, &host, "", CtvRect(0, 0, 200, 150), 1));
    CtwAreaWidget* inner = area->GetArea();
    ASSERT_EQ(area->FindMappedItem(CtwScrollArea::kAreaId), inner);
    EXPECT_EQ(inner->GetText(), CtvString("area"));
    const int t = area->GetScrollBarWidth();
    EXPECT_EQ(inner->GetClientSize(), CtvSize(200 - t, 150));
    EXPECT_EQ(inner->GetScrollBar(CtwWidget::kVerticalBar), area->GetScrollBar(CtwWidget::kVerticalBar));
    EXPECT_EQ(inner->GetTopArea(), inner);

    CtwWidget* row = MakeChild(inner, kChildVisible, CtvRect(0, 100, 50, 120), 1);
    EXPECT_EQ(row->GetTopArea(), inner);
    // The extent is exactly as wide as the view, so only the vertical range opens: 400 - 150 =
    // 250.
    inner->SetScrollExtent(200 - t, 400);
    CtwScrollBar* bar = area->GetScrollBar(CtwWidget::kVerticalBar);
    EXPECT_EQ(bar->GetMaximum(), 250);
    bar->Scroll(CtwWidget::kScrollPageForward, 0);  // a page is the visible height
    EXPECT_EQ(inner->GetScrollPosition().y, 150);
    EXPECT_EQ(row->GetPosition().y, 100 - 150);
    EXPECT_EQ(area->GetScrollMax(CtwWidget::kVertical), 250);
}

}  // namespace
}  // namespace widget_test
