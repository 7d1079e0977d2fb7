// Tools: bindings, and the rubber band in 2D and in OpenGL.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "core/CtvEventDescription.h"
#include "framework/CtvPane.h"
#include "framework/CtvTool.h"
#include "framework/CtvToolEvent.h"
#include "framework/CtvToolRectTracker.h"
#include "scene/tests/support/GlTestSupport.h"

namespace tool_test {
namespace {

// Checks how a tool matches events against its bindings, and that a rubber band dragged over a
// picture leaves the picture unchanged. BandView plays the window: its Drag sends a press and
// drags to the tracker, which calls back into Redraw to show the band and, on release, into
// OnRectTracked with the result. Redraw asks the tracker's DrawsOverContent whether to paint the
// content or just the band. The pixel tests compare the picture before the drag with the one after
// the release.
constexpr int kLeft = CtvToolEvent::kLeftButton;
constexpr int kRight = CtvToolEvent::kRightButton;
constexpr int kCtrl = CtvToolEvent::kCtrl;
constexpr int kShift = CtvToolEvent::kShift;
constexpr int kAlt = CtvToolEvent::kAlt;

// "(left,top,right,bottom)", for comparing rectangles.
std::string Corners(const CtvRect& r)
{
    // The sides are written as stored, so a band dragged backward shows a left greater than its
    // right.
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(CtvTool, TheFirstMatchingBindingInIdOrderWins)
{
    CtvTool tool;
    CtvToolEvent left(nullptr, kLeft, CtvPoint(1, 1));
    EXPECT_FALSE(tool.MatchEvent(left)) << "no bindings";
    EXPECT_EQ(tool.GetMatchedBinding(), -1);

    tool.AddBinding(7, CtvEventDescription(1, 0));  // left
    tool.AddBinding(3, CtvEventDescription(1, 0));  // left again, lower id
    tool.AddBinding(1, CtvEventDescription(2, 0));  // right
    // Had this replaced the binding, the left button would match id 7 in the table below and the
    // shifted right button id 3.
    tool.AddBinding(3, CtvEventDescription(2, kShift));  // the id is taken: ignored
    struct Case {
        int state;
        bool matches;
        int binding;
    };
    // The left button fits ids 3 and 7, and the lower one wins although it was added later. The
    // failing rows come after matching ones, so their -1 also shows that the last matched id is
    // reset.
    const Case cases[] = {
        {kLeft, true, 3},
        {kRight, true, 1},
        {kRight | kShift, false, -1},  // modifiers must be exact
        {kLeft | kCtrl, false, -1},
    };
    for (const Case& c : cases) {
        CtvToolEvent event(nullptr, c.state, CtvPoint(1, 1));
        EXPECT_EQ(tool.MatchEvent(event), c.matches) << c.state;
        EXPECT_EQ(tool.GetMatchedBinding(), c.binding) << c.state;
    }
}

TEST(CtvToolRectTracker, ShiftAltAndTheLeftButtonStartTheBand)
{
    CtvToolRectTracker band;
    struct Case {
        int state;
        bool matches;
    };
    // The state has to be exactly these three bits: one more bit or one fewer and the band does
    // not start.
    const Case cases[] = {
        {kLeft | kShift | kAlt, true},
        {kLeft | kShift | kAlt | kCtrl, false},
        {kLeft | kShift | kAlt | (1 << 8), false},
        {kLeft | kShift, false},
        {kRight | kShift | kAlt, false},
    };
    for (const Case& c : cases) {
        CtvToolEvent event(nullptr, c.state, CtvPoint(0, 0));
        EXPECT_EQ(band.MatchEvent(event), c.matches) << c.state;
    }
    EXPECT_FALSE(band.DrawsOverContent());
    EXPECT_TRUE(CtvTool().DrawsOverContent());
    CtvToolEvent move(nullptr, 0, CtvPoint(0, 0));
    EXPECT_EQ(band.GetCursor(move), 10018);
}

// A view that paints its content, or only the band while the band does not draw over the content,
// as the framework's views do.
class BandView : public CtvPane {
public:
    // The band is kept by reference, so it must outlive the view; the tests declare it first.
    BandView(int width, int height, CtvToolRectTracker& band) : m_width(width), m_height(height), m_band(band) {}

    std::function<void()> paintContent;
    std::function<void()> paintBand;
    CtvPoint scroll{0, 0};
    std::vector<CtvRect> tracked;
    int fullRepaints = 0;

    void GetClientRect(CtvRect& rect) const override { rect.Set(0, 0, m_width, m_height); }
    CtvPoint GetScrollPosition() const override { return scroll; }
    void Redraw(const CtvRect*) override
    {
        // The tracker turns this on for one repaint at the release. During the drag the content is
        // left alone and paintBand draws over what is there.
        if (m_band.DrawsOverContent()) {
            ++fullRepaints;
            if (paintContent)
                paintContent();
        } else if (paintBand) {
            paintBand();
        }
    }
    void OnRectTracked(const CtvRect& rect, CtvToolEvent&) override { tracked.push_back(rect); }

    // The press at `from`, then drags to each point, as the window hands them to the tool.
    void Drag(CtvPoint from, std::initializer_list<CtvPoint> to, bool release = true)
    {
        CtvToolEvent press(this, kLeft | kShift | kAlt, from);
        m_band.OnButtonDown(press);
        CtvPoint previous = from;
        for (const CtvPoint& p : to) {
            // A drag event carries the current point, the point of the press and the point of the
            // event before it.
            CtvToolEvent drag(this, kLeft | kShift | kAlt, p, from, previous);
            m_band.OnDrag(drag);
            previous = p;
        }
        // The tests pass false to look at the band while it is still up, then send the release
        // themselves.
        if (release) {
            CtvToolEvent up(this, kShift | kAlt, previous, from, previous);
            m_band.OnButtonUp(up);
        }
    }

private:
    int m_width, m_height;
    CtvToolRectTracker& m_band;
};

TEST(CtvToolRectTracker, ABackwardBandKeepsItsCornersAndIsDrawnSo)
{
    CtvToolRectTracker band;
    BandView view(200, 100, band);
    view.scroll = CtvPoint(10, 20);
    framework_test::RecordingCanvas canvas;
    view.paintBand = [&] { band.Draw(&canvas.draw); };
    view.Drag(CtvPoint(40, 30), {CtvPoint(5, 8)}, false);
    // Content coordinates: the scroll position added, the press first.
    EXPECT_EQ(Corners(band.GetRect()), "(50,50,15,28)");
    // The viewport is the client area and does not move with the scroll position. The band does:
    // the press at (40,30) plus (10,20) gives (50,50), and (5,8) gives (15,28).
    EXPECT_EQ(Corners(band.GetViewport()), "(0,0,200,100)");
    const auto rectangles = canvas.Records("Rectangle");
    ASSERT_FALSE(rectangles.empty());
    const win::DrawingRecord& last = rectangles.back();
    EXPECT_EQ(last.Describe(), "Rectangle(50,50,15,28)");
    // XOR with a white pen inverts the pixels, so drawing the same band twice restores them.
    EXPECT_EQ(last.rop2, R2_XORPEN);
    EXPECT_EQ(last.penColor, RGB(255, 255, 255));
    EXPECT_EQ(canvas.draw.GetDrawMode(), 0) << "the drawing mode is put back";

    CtvToolEvent up(&view, 0, CtvPoint(5, 8), CtvPoint(40, 30), CtvPoint(5, 8));
    band.OnButtonUp(up);
    ASSERT_EQ(view.tracked.size(), 1u);
    EXPECT_EQ(Corners(view.tracked[0]), "(50,50,15,28)");
    // The release asks for one full repaint, which covers the last band with content.
    EXPECT_EQ(view.fullRepaints, 1);
    EXPECT_FALSE(band.DrawsOverContent()) << "only for the one repaint";
    EXPECT_TRUE(band.GetRect().IsEmpty());
}

// A grey field with a blue block, the content the band is dragged over.
void PaintContent(framework_test::PixelCanvas& canvas)
{
    // Inverting changes both colours: grey 0x80 becomes 0x7F, and the blue block becomes yellow.
    canvas.draw.FillSolidRect(CtvRect(0, 0, 64, 48), CtvColor(128, 128, 128));
    canvas.draw.FillSolidRect(CtvRect(20, 10, 44, 30), CtvColor(0, 0, 255));
}

std::vector<uint32_t> Pixels(const framework_test::PixelCanvas& canvas)
{
    std::vector<uint32_t> pixels;
    // The bounds repeat the 64 x 48 of the canvas that the 2D test makes.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pixels.push_back(canvas.At(x, y));
    return pixels;
}

TEST(CtvToolRectTracker, NoTraceOfTheBandRemainsIn2D)
{
    CtvToolRectTracker band;
    BandView view(64, 48, band);
    framework_test::PixelCanvas canvas(64, 48);
    view.paintContent = [&] { PaintContent(canvas); };
    view.paintBand = [&] { band.Draw(&canvas.draw); };
    PaintContent(canvas);
    const std::vector<uint32_t> before = Pixels(canvas);

    view.Drag(CtvPoint(50, 40), {CtvPoint(10, 5)}, false);
    // The band spans x 10 to 50 and y 5 to 40, so (30,5) lies on its top edge. The point (30,20)
    // is within it and keeps the block's blue, as the band is not filled.
    EXPECT_EQ(canvas.At(30, 5), 0x7F7F7Fu) << "the band's top edge, grey inverted";
    EXPECT_EQ(canvas.At(30, 20), 0x0000FFu) << "inside the band";
    // Dragging on erases the first band by drawing it again.
    view.Drag(CtvPoint(50, 40), {CtvPoint(10, 5), CtvPoint(30, 25)}, false);
    // This point was on the first band's top edge and is grey again. The second band's top edge
    // runs along y 25 from x 30 to 50, and so crosses the block at (40,25).
    EXPECT_EQ(canvas.At(15, 5), 0x808080u);
    EXPECT_EQ(canvas.At(40, 25), 0xFFFF00u) << "the second band's edge over the blue block";
    CtvToolEvent up(&view, 0, CtvPoint(30, 25), CtvPoint(50, 40), CtvPoint(30, 25));
    band.OnButtonUp(up);
    EXPECT_EQ(Pixels(canvas), before);
}

// The same band in a GL window: the content is a clear colour and a quad.
class GlBand : public scenetest::GlFixture {
protected:
    static void PaintContent()
    {
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // With both matrices reset, the corners are in normalised device coordinates and the quad
        // covers the middle half of each axis, whatever matrices were set before.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1, 0, 0);
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
        glFinish();
    }
    static std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(scenetest::ReadPixel(x, y));
        return pixels;
    }
    // The pixels of a client row (y downwards) between two columns that differ from `before`.
    static int ChangedInRow(const std::vector<uint32_t>& before, int clientY, int from, int to)
    {
        // OpenGL counts rows from the bottom, so client row 0 is row kHeight - 1. Pixels() stores
        // its rows in that same order, which lets one index serve both.
        const int glY = kHeight - 1 - clientY;
        int changed = 0;
        for (int x = from; x <= to; ++x)
            changed += scenetest::ReadPixel(x, glY) != before[static_cast<size_t>(glY * kWidth + x)];
        return changed;
    }
};

TEST_F(GlBand, NoTraceOfTheBandRemainsInOpenGL)
{
    CtvToolRectTracker band;
    BandView view(kWidth, kHeight, band);
    view.paintContent = [] { PaintContent(); };
    view.paintBand = [&] {
        band.DrawGL(&view);
        glFinish();
    };
    PaintContent();
    const std::vector<uint32_t> before = Pixels();

    view.Drag(CtvPoint(50, 40), {CtvPoint(10, 5)}, false);
    // Columns 12 to 48 leave out the side edges at 10 and 50. The line is stippled, so more than
    // 10 changed pixels of the 37 are enough.
    EXPECT_GT(ChangedInRow(before, 5, 12, 48), 10) << "the dotted top edge";
    EXPECT_EQ(ChangedInRow(before, 20, 12, 48), 0) << "inside the band";
    view.Drag(CtvPoint(50, 40), {CtvPoint(10, 5), CtvPoint(30, 25)}, false);
    EXPECT_EQ(ChangedInRow(before, 5, 0, kWidth - 1), 0) << "the first band was drawn again, so it went";
    EXPECT_GT(ChangedInRow(before, 25, 31, 49), 5);
    // A logic operation or stipple left on would alter whatever the view paints next.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP)) << "the attributes are put back";
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

    CtvToolEvent up(&view, 0, CtvPoint(30, 25), CtvPoint(50, 40), CtvPoint(30, 25));
    band.OnButtonUp(up);
    EXPECT_EQ(Pixels(), before);
}

}  // namespace
}  // namespace tool_test
