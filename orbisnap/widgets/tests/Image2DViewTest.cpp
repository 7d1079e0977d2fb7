// The image view: its zoom ladder, fitting, the coordinate limit, the centring of a small image in
// conversion and drawing, and the rubber band's zoom.
#include <gtest/gtest.h>

#include "WidgetTestHost.h"
#include "image/CtvColor.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "image/CtvImageT.h"
#include "mfc/CDC.h"
#include "widgets/CtvImage2DView.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace image_view_test {
namespace {

using widget_test::kChildVisible;

class ImageViews : public widget_test::WidgetFixture {
protected:
    // A borderless view whose client area is width x height.
    CtvImage2DView* MakeView(int width, int height)
    {
        CtvImage2DView* view = Make<CtvImage2DView>();
        EXPECT_TRUE(view->Create(kChildVisible, &host, "", CtvRect(0, 0, width, height), 1));
        view->ModifyFlags(CtwWidget::kStyleSunken | CtwWidget::kStyleRaised | CtwWidget::kStyleFlat |
                              CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar,
                          0);
        CtvRect client;
        view->GetClientRect(client);
        EXPECT_EQ(client.Width(), width);
        EXPECT_EQ(client.Height(), height);
        return view;
    }
};

TEST_F(ImageViews, ZoomStepsThroughTwentiethsBelowOneAndWholeNumbersAbove)
{
    CtvImageT<CtvColor> image(4, 4);  // small, so that zoom 64 paints quickly
    CtvImage2DView* view = MakeView(200, 200);
    view->SetImage(&image);
    view->ZoomOut();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.95);
    view->ZoomIn();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
    view->ZoomIn();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 2.0);
    view->ZoomOut();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);

    // The ends of the ladder hold.
    for (int i = 0; i < 70; ++i)
        view->ZoomIn();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 64.0);
    view->ZoomIn();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 64.0);
    for (int i = 0; i < 100; ++i)
        view->ZoomOut();
    EXPECT_NEAR(view->GetZoom(), 0.05, 1e-12);
    view->ZoomOut();
    EXPECT_NEAR(view->GetZoom(), 0.05, 1e-12);
    EXPECT_NEAR(view->GetRequestedZoom(), 0.05, 1e-12);
}

TEST_F(ImageViews, ARequestBetweenStepsAppliesTheStepBelow)
{
    CtvImageT<CtvColor> image(100, 100);
    CtvImage2DView* view = MakeView(200, 200);
    view->SetImage(&image);
    view->SetRequestedZoom(1.37);
    view->ApplyZoom(false);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);

    // A step goes from the zoom shown, one step of the ladder, whatever was asked before (a fit
    // of the picture to the view asks between steps): out is always smaller, in always larger.
    struct Step {
        double requested, shown, out, in;
    };
    const Step steps[] = {
        {1.37, 1.0, 0.95, 2.0},
        {1.79, 1.0, 0.95, 2.0},  // half way past a step
        {0.87, 0.85, 0.80, 0.90},
        {2.6, 2.0, 1.0, 3.0},
    };
    for (const Step& step : steps) {
        for (bool in : {false, true}) {
            view->SetRequestedZoom(step.requested);
            view->ApplyZoom(true);
            ASSERT_NEAR(view->GetZoom(), step.shown, 1e-12) << step.requested;
            in ? view->ZoomIn() : view->ZoomOut();
            EXPECT_NEAR(view->GetZoom(), in ? step.in : step.out, 1e-12) << step.requested << (in ? " in" : " out");
        }
    }

    // Exact truncates, otherwise rounding to the nearest step.
    struct Case {
        double requested;
        bool exact;
        double applied;
    };
    const Case cases[] = {{2.5, true, 2}, {2.5, false, 3}, {0.26, true, 0.25}, {0.28, false, 0.3}, {0.049, true, 0}};
    for (const Case& c : cases) {
        view->SetRequestedZoom(c.requested);
        view->ApplyZoom(c.exact);
        EXPECT_NEAR(view->GetZoom(), c.applied, 1e-12) << c.requested << (c.exact ? " exact" : " rounded");
    }
}

TEST_F(ImageViews, ZoomToFitTruncatesToAStep)
{
    CtvImageT<CtvColor> image(1000, 500);
    CtvImage2DView* small = MakeView(250, 300);
    small->SetImage(&image);
    small->ZoomToFit();
    EXPECT_DOUBLE_EQ(small->GetRequestedZoom(), 0.25);
    EXPECT_DOUBLE_EQ(small->GetZoom(), 0.25);
    EXPECT_EQ(small->GetZoomedSize(), CtvSize(250, 125));

    CtvImage2DView* large = MakeView(2500, 1500);
    large->SetImage(&image);
    large->ZoomToFit();
    EXPECT_DOUBLE_EQ(large->GetZoom(), 2.0);
    EXPECT_EQ(large->GetScrollExtent(), CtvSize(2000, 1000));

    // No image, or one without height: nothing changes.
    CtvImageT<CtvColor> flat(100, 0);
    CtvImage2DView* empty = MakeView(100, 100);
    empty->ZoomToFit();
    empty->SetImage(&flat);
    empty->ZoomToFit();
    EXPECT_DOUBLE_EQ(empty->GetZoom(), 1.0);
}

TEST_F(ImageViews, NoZoomedSideExceedsTheCoordinateLimit)
{
    CtvImageT<CtvColor> image(5000, 10);
    CtvImage2DView* view = MakeView(100, 100);
    EXPECT_EQ(view->GetCoordinateLimit(), 2147483647);  // a 32-bit drawing system
    view->SetCoordinateLimit(32768);
    view->SetImage(&image);
    for (int i = 0; i < 10; ++i)
        view->ZoomIn();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 6.0);
    EXPECT_LE(view->GetZoomedSize().width, 32768);
}

TEST_F(ImageViews, ASmallImageIsCentredInConversionAndDrawing)
{
    CtvImageT<CtvColor> image(200, 100);
    CtvImage2DView* view = MakeView(400, 400);
    view->SetImage(&image);
    const CtvPoint content = view->ClientToContent(CtvPoint(100, 150));
    EXPECT_EQ(content, CtvPoint(0, 0));
    EXPECT_EQ(view->ContentToClient(CtvPoint(0, 0)), CtvPoint(100, 150));

    // The image is drawn with its top-left corner there, and only the area around it is erased.
    CDC dc;
    dc.Attach(win::CreateRecordingDC(400, 400));
    view->SetDC(&dc);
    view->GetDraw()->SetFillColor(CtvColor(1, 2, 3));
    view->EraseBackground(CtvRect(0, 0, 400, 400));
    view->Paint(view->GetDraw());
    view->Ctq2DDisplay::SetDC(nullptr);
    const CPoint origin = dc.GetViewportOrg();
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 150);
    int blits = 0, fills = 0;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC)) {
        if (record.call == "StretchBlt" || record.call == "BitBlt" || record.call == "StretchDIBits" ||
            record.call == "SetDIBitsToDevice") {
            ++blits;
            EXPECT_EQ(record.arguments[0], 100) << record.Describe();
            EXPECT_EQ(record.arguments[1], 150) << record.Describe();
        } else if (record.call == "FillRect" || record.call == "ExtTextOut" || record.call == "PatBlt") {
            ++fills;
        }
    }
    EXPECT_EQ(blits, 1);
    EXPECT_GT(fills, 0);
    HDC handle = dc.Detach();
    ::DeleteDC(handle);
}

TEST_F(ImageViews, ZoomToRectKeepsItsCentreAndIgnoresAnEmptyRectangle)
{
    CtvImageT<CtvColor> image(1000, 1000);
    CtvImage2DView* view = MakeView(200, 200);
    view->SetImage(&image);
    CtvToolEvent event(view, 0, CtvPoint(0, 0));
    view->OnRectTracked(CtvRect(100, 100, 100, 300), event);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
    EXPECT_EQ(view->GetScrollPosition(), CtvPoint(0, 0));

    // A backwards band of 100 x 100 around (450, 450) doubles the zoom and centres that point.
    view->OnRectTracked(CtvRect(500, 500, 400, 400), event);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 2.0);
    EXPECT_EQ(view->ClientToContent(CtvPoint(100, 100)), CtvPoint(900, 900));
}

// A view in a sunken border, painted as the window system paints it: the border as an empty view
// of the same size has it, the image centred inside, and every other inner pixel the fill colour
// (a band left unerased keeps what the window showed before). With scroll bars the inner part
// ends before them.
TEST_F(ImageViews, ABorderedViewErasesAllAroundTheCentredImage)
{
    struct Case {
        unsigned bars;
        int zoomOuts;  // from actual size
    };
    const CtvColor red(255, 0, 0);
    CtvImageT<CtvColor> image(100, 50);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.Row(y)[x] = red;
    for (const Case c : {Case{0, 0}, Case{CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar, 10}}) {
        SCOPED_TRACE(c.bars ? "with scroll bars, zoomed out" : "without scroll bars");
        auto make = [&](int id, int left) {
            auto* view = Make<CtvImage2DView>();
            view->ModifyFlags(CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar,
                              CtwWidget::kStyleSunken | c.bars);
            EXPECT_TRUE(view->Create(kChildVisible, &host, "", CtvRect(left, 10, left + 180, 130), id));
            return view;
        };
        CtvImage2DView* empty = make(1, 0);
        CtvImage2DView* view = make(2, 200);
        // What the window showed before, to be covered by the paint.
        HDC screen = ::GetDC(host.m_hWnd);
        const RECT all{0, 0, 400, 300};
        HBRUSH stale = ::CreateSolidBrush(RGB(1, 250, 3));
        ::FillRect(screen, &all, stale);
        ::DeleteObject(stale);
        ::ReleaseDC(host.m_hWnd, screen);
        view->SetImage(&image);
        for (int i = 0; i < c.zoomOuts; ++i)
            view->ZoomOut();
        view->CenterImage();
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const win::Surface picture = driver.Capture(host.m_hWnd);
        const int border = view->GetFrameWidth();
        ASSERT_GT(border, 0);
        CtvRect inner;
        view->GetClientRect(inner);  // the inside of the border, less the bars
        const CtvSize zoomed = view->GetZoomedSize();
        const int imageLeft = border + (inner.Width() - zoomed.width) / 2;
        const int imageTop = border + (inner.Height() - zoomed.height) / 2;
        const CtvColor background = ClfLookAndFeel::GetColour(12);  // what widgets are erased with
        const uint32_t fill = uint32_t{background.r} << 16 | uint32_t{background.g} << 8 | background.b;
        int wrong = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 180; ++x) {
                const uint32_t shown = picture.Row(10 + y)[200 + x] & 0xFFFFFF;
                const bool inside = x >= border && y >= border && x < border + inner.Width() && y < border + inner.Height();
                uint32_t expected = picture.Row(10 + y)[x] & 0xFFFFFF;  // the empty view's border and bars
                if (inside)
                    expected = x >= imageLeft && x < imageLeft + zoomed.width && y >= imageTop && y < imageTop + zoomed.height
                                   ? 0xFF0000u
                                   : fill;
                if (shown != expected && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shown << ", not " << expected;
            }
        EXPECT_EQ(wrong, 0);
        // The frame runs all round: its outer line is of neither the fill nor what was there.
        for (const CtvPoint side : {CtvPoint(0, 60), CtvPoint(90, 0), CtvPoint(179, 60), CtvPoint(90, 119)}) {
            const uint32_t shown = picture.Row(10 + side.y)[200 + side.x] & 0xFFFFFF;
            EXPECT_NE(shown, fill) << side.x << "," << side.y;
            EXPECT_NE(shown, 0x01FA03u) << side.x << "," << side.y;
        }
        view->SetImage(nullptr);
        owned.clear();
    }
}

TEST_F(ImageViews, TheViewsCommandsZoomToFitAndToActualSize)
{
    CtvImageT<CtvColor> image(1000, 500);
    CtvImage2DView* view = MakeView(250, 300);
    view->SetImage(&image);
    view->CtvCommandWidget::OnCommand(CtvImage2DView::kZoomToFitCommand, -1, false);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.25);
    view->CtvCommandWidget::OnCommand(CtvImage2DView::kActualSizeCommand, -1, false);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
}

}  // namespace
}  // namespace image_view_test
