/*
 * Plays the stepwise edits of a tiled area's texture origin and angle in an open tile window. The
 * first argument of each edit call is its step: 1 picks the area, 2 drags and 3 finishes. Results
 * are read from the area's layout, from the recorded events (2010 for the origin, 2011 for the
 * angle) and from pictures of the window.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TileWindowFixture.h"
#include "fliesen/CBereich.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileRecord.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"

namespace fliesen {
namespace {

using testing::g_events;

// The texture origin and angle edits of a tiled area in an open tile window.
class TextureEdits : public testing::TileWindowTest {
protected:
    void SetUp() override
    {
        TileWindowTest::SetUp();
        Bind();
        test_support::RunTool("convert -size 16x16 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
        TileRecord record = MakeRectangleTile(10, 10);
        record.SetTexturFile(folder.Windows("blue.bmp"));
        uint8_t bytes[kTileRecordSize];
        WriteTileRecord(record, bytes);
        // The article must be in the list before the area is laid, because the layout below refers
        // to it by index 0.
        ASSERT_EQ(fwAddFliesenMetaData(bytes, sizeof bytes, 1, 1, "blue"), 1);
        Open(400, 300);
        // Four by three units in a 400 by 300 window make 100 pixels a unit, the scale given to
        // the view.
        SetRectWorkingArea(0, 0, 4, 3);
        SetView(100, 0, 300);
        area = Engine().areas.AddRectBereich(1, 1, 3, 2, kKindTiled);
        area->flags |= kBereichMovable | kBereichVisible;  // as a drawn area
        ASSERT_TRUE(LayoutTiles(*area, 0, 0, 0.5f, 0, PointF{1, 1}));
        Engine().snap.pointer = POINT{200, 150};  // inside the client
        // Events sent during the set-up would otherwise be counted by the tests.
        g_events.clear();
    }
    int Count(int32_t code) const
    {
        int n = 0;
        for (const auto& e : g_events)
            n += e.code == code ? 1 : 0;
        return n;
    }

    CBereich* area = nullptr;
};

TEST_F(TextureEdits, OriginFollowsTheFinishingClick)
{
    EXPECT_EQ(SetUrsprungForBereich(1, 2, 1.5f), 1) << "the first step picks the area";
    ASSERT_EQ(Engine().selectedArea, area);
    EXPECT_FLOAT_EQ(area->layout.originX, 1) << "nothing moves before the drag or the finish";
    EXPECT_EQ(SetUrsprungForBereich(3, 2.5f, 1.25f), 1);
    EXPECT_FLOAT_EQ(area->layout.originX, 2.5f);
    EXPECT_FLOAT_EQ(area->layout.originY, 1.25f);
    EXPECT_EQ(Engine().lastPointer, (PointF{2.5f, 1.25f}));
    EXPECT_EQ(Count(2010), 1);
    EXPECT_EQ(Engine().flags & kFlagOriginDrag, 0u);
    // The selected area shows its origin marker: the first axis runs 20 pixels along the rows.
    const win::Surface shown = Repainted();
    // The marker is probed relative to the new origin: 15 pixels right is on the axis, 6 pixels up
    // is on the ring. The mask drops the top byte of the pixel.
    const POINT origin = Pixel(2.5f, 1.25f);
    EXPECT_EQ(shown.Row(origin.y)[origin.x + 15] & 0xFFFFFF, 0u) << "the marker's axis";
    EXPECT_EQ(shown.Row(origin.y - 6)[origin.x] & 0xFFFFFF, 0u) << "the marker's ring";

    // A negative x lies left of the client. The call still answers 1, so the unchanged origin is
    // what shows that it was ignored.
    Engine().snap.pointer = POINT{-5, 10};
    EXPECT_EQ(SetUrsprungForBereich(3, 3, 2), 1) << "outside the client nothing changes";
    EXPECT_FLOAT_EQ(area->layout.originX, 2.5f);
}

TEST_F(TextureEdits, AngleFromTheDragPointWithItsPreview)
{
    ASSERT_EQ(SetWinkelForBereich(1, 2, 1.5f), 1);
    driver.Press(window, Pixel(2, 1.5f));  // the left button is held
    EXPECT_EQ(SetWinkelForBereich(2, 2, 2), 1);
    // The origin is still (1, 1) from the set-up, so the point (2, 2) gives atan2(1, -1), or 135
    // degrees.
    EXPECT_NEAR(area->layout.angle, std::atan2(2.0 - 1, 1.0 - 2) * 57.29578, 1e-3);
    EXPECT_TRUE(Engine().anglePreviewShown) << "the line from the pointer to the origin";
    // Taken before the repaint, which paints the window without the line.
    const win::Surface withLine = Picture();
    EXPECT_FALSE(testing::SamePixels(withLine, Repainted())) << "the preview is on the screen";
    EXPECT_EQ(SetWinkelForBereich(2, 2, 2), 1);  // drawn again after the repaint
    // A point without values erases the line and draws no new one.
    DrawAnglePreview(PointF{kNoValue, kNoValue});
    EXPECT_TRUE(testing::SamePixels(Picture(), Repainted())) << "erasing leaves nothing behind";
    EXPECT_EQ(SetWinkelForBereich(3, 1, 2), 1);
    EXPECT_FALSE(Engine().anglePreviewShown) << "erased when the drag ends";
    EXPECT_NEAR(area->layout.angle, 90, 1e-3);
    // Two drag steps and the finish send one event each; picking the area sends none.
    EXPECT_EQ(Count(2011), 3);
    driver.Release(window, Pixel(1, 2));
    win::SavePng(Repainted(), test_support::OutputPath("tile-angle-90.png"));  // rows turned upright, for a person to look at
}

TEST_F(TextureEdits, NothingSelectedNothingEdited)
{
    // Remove hands over ownership and reset destroys the area, so the fixture's pointer must not
    // be used after this.
    Engine().areas.Remove(area).reset();
    Engine().selectedArea = nullptr;
    EXPECT_EQ(SetUrsprungForBereich(1, 0.5f, 0.5f), 0) << "the whole-surface area has no tiles to pick";
    EXPECT_EQ(SetWinkelForBereich(3, 0.5f, 0.5f), 0);
    EXPECT_EQ(Count(2010) + Count(2011), 0);
}

}  // namespace
}  // namespace fliesen
