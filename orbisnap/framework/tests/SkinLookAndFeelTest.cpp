/*
 * Tests the skin painter by giving it a small skin, with strips of frames and a description, and
 * checking what it draws. Most tests draw into a RecordingCanvas and reduce the records to bitmap
 * copies: the source width of a copy tells the element, its source x the frame. The tests of
 * slices and borders read pixels from a PixelCanvas instead. Strips and description are given to
 * the TestSkin before the painter is asked for. Tests that go through the selector make a
 * ClfLookAndFeelHandler before they select the skin.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/ClfLookAndFeelHandler.h"
#include "framework/ClfSkinLAF.h"
#include "framework/tests/support/LookAndFeelGallery.h"
#include "framework/tests/support/TestSkin.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinDC.h"

namespace {

using framework_test::PixelCanvas;
using framework_test::RecordingCanvas;
using namespace skin_test;

// A copy of a frame's block as the recording context saw it: destination, then source.
struct Blit {
    int64_t x, y, w, h, sx, sy, sw, sh;
};

// Keeps only the bitmap copies, in drawing order, so that text, fills and lines do not disturb the
// counts the tests compare.
std::vector<Blit> Blits(const RecordingCanvas& canvas)
{
    std::vector<Blit> blits;
    for (const win::DrawingRecord& r : canvas.Records()) {
        const auto& a = r.arguments;
        // BitBlt does not scale and takes no source size, so the destination size stands in for
        // it. The other two calls carry a source size of their own.
        if (r.call == "BitBlt")
            blits.push_back({a[0], a[1], a[2], a[3], a[4], a[5], a[2], a[3]});
        else if (r.call == "StretchBlt" || r.call == "TransparentBlt")
            blits.push_back({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]});
    }
    return blits;
}

// The cases below use orientation 1 for horizontal and 0 for vertical. The margin shortens a
// slider channel at both ends.
CtwSliderDrawInfo Info(int orientation, int margin = 0)
{
    CtwSliderDrawInfo info;
    info.orientation = orientation;
    info.margin = margin;
    return info;
}

// The usual state of a working control. A case asks for the disabled look by leaving out
// ClfStateEnabled, not by adding a bit.
constexpr int kOn = ClfStateEnabled | ClfStateVisible;

// Every element with a frame width of its own, so that a copy's source width names its element.
constexpr int kButtonWidth = 20, kTabWidth = 22, kBorderWidth = 24, kScrollWidth = 17, kHThumbWidth = 18,
              kVThumbWidth = 19, kHScrollWidth = 21, kVScrollWidth = 23, kCheckWidth = 13, kRadioWidth = 14;

// Only the button and box counts vary, because the keys of the "Buttons" section can change them.
// The 23 scroll frames begin with 16 for the arrows, four directions by four states, and the
// gripper frames follow from 16.
std::vector<Strip> PlainStrips(int buttonFrames, int boxFrames)
{
    return {{"buttons.bmp", buttonFrames, kButtonWidth, 16},   {"tabs.bmp", 5, kTabWidth, 16},
            {"border.bmp", 1, kBorderWidth, 16},               {"scroll.bmp", 23, kScrollWidth, 17},
            {"hthumb.bmp", 3, kHThumbWidth, 16},               {"vthumb.bmp", 3, kVThumbWidth, 16},
            {"hscroll.bmp", 4, kHScrollWidth, 16},             {"vscroll.bmp", 4, kVScrollWidth, 16},
            {"check.bmp", boxFrames, kCheckWidth, 13},         {"radio.bmp", boxFrames, kRadioWidth, 13}};
}

// buttonsExtra lands at the end of [Buttons] and thumbExtra at the end of [HorzScrollThumb]. Text
// passed in must end with a line break, or the next section header would run on from its last key.
// No margins are set, so a frame is drawn as one copy instead of slices.
std::string PlainDescription(const TestSkin& skin, const std::string& buttonsExtra, const std::string& thumbExtra = "")
{
    return "[Buttons]\nBitmap=" + skin.Reference("buttons.bmp") + "\nCheckButton=" + skin.Reference("check.bmp") +
           "\nRadioButton=" + skin.Reference("radio.bmp") + "\n" + buttonsExtra +
           "[Tabs]\nImage=" + skin.Reference("tabs.bmp") + "\nBorder=" + skin.Reference("border.bmp") +
           "\n[Scrollbar]\nImage=" + skin.Reference("scroll.bmp") +
           "\n[HorzScrollThumb]\nImage=" + skin.Reference("hthumb.bmp") + "\n" + thumbExtra +
           "[VertScrollThumb]\nImage=" + skin.Reference("vthumb.bmp") +
           "\n[HorzScroll]\nImage=" + skin.Reference("hscroll.bmp") +
           "\n[VertScroll]\nImage=" + skin.Reference("vscroll.bmp") +
           "\n[Colours]\nButtonFace=200 200 210\nButtonText=10 20 30\nGrayText=120 120 120\n";
}

// Each drawing operation in each state copies the frame of the table; (frame width, frame) per
// copy, in drawing order.
TEST(ClfSkinLAF, EachStateDrawsTheFrameOfItsTable)
{
    TestSkin skin("Plain");
    skin.AddStrips(PlainStrips(5, 4));
    skin.Describe(PlainDescription(skin, "", "ShowDot=1\n"));
    auto painter = skin.Painter();
    RecordingCanvas canvas;
    const CtvRect box(0, 0, 40, 20);
    // Kind 0 is a push button, 4 a check box and 8 a radio button. The inner lambda copies state,
    // kind and flat, since these parameters are gone by the time the case runs; painter outlives
    // the cases and is held by reference.
    const auto button = [&](int state, int kind, bool flat) {
        return [=, &painter](Ctv2DDraw& d) {
            painter->DrawButton(&d, box, CtvString(), state, kind, nullptr, 0, 0, flat);
        };
    };
    // An empty list of copies means the operation must draw no bitmap at all in that state.
    struct Case {
        const char* what;
        std::function<void(Ctv2DDraw&)> draw;
        std::vector<std::pair<int, int>> copies;
    };
    // Push buttons use frame 0 at rest, 1 pressed or checked, 2 disabled and 3 hot; disabled wins
    // over pressed, and pressed over hot. Boxes add 1 for checked and 2 for disabled. Arrows have
    // a block of four frames per direction, in the order left, right, up, down, although up is
    // direction 1 and right is direction 2: up disabled is 2 x 4 + 2 = 10, right pressed 1 x 4 + 1
    // = 5.
    const Case cases[] = {
        {"push", button(kOn, 0, false), {{kButtonWidth, 0}}},
        {"push disabled and pressed", button(ClfStateVisible | ClfStateDown, 0, false), {{kButtonWidth, 2}}},
        {"push pressed under the pointer", button(kOn | ClfStateDown | ClfStateHot, 0, false), {{kButtonWidth, 1}}},
        {"push checked", button(kOn | ClfStateChecked, 0, false), {{kButtonWidth, 1}}},
        {"push hot", button(kOn | ClfStateHot, 0, false), {{kButtonWidth, 3}}},
        {"flat at rest", button(kOn, 0, true), {}},
        {"flat hot", button(kOn | ClfStateHot, 0, true), {{kButtonWidth, 3}}},
        {"check box", button(kOn, 4, false), {{kCheckWidth, 0}}},
        {"check box checked", button(kOn | ClfStateChecked, 4, false), {{kCheckWidth, 1}}},
        {"check box disabled", button(ClfStateVisible, 4, false), {{kCheckWidth, 2}}},
        {"radio disabled and checked", button(ClfStateVisible | ClfStateChecked, 8, false), {{kRadioWidth, 3}}},
        {"arrow left", [&](Ctv2DDraw& d) { painter->DrawScrollArrow(&d, box, 0, kOn); }, {{kScrollWidth, 0}}},
        {"arrow up disabled", [&](Ctv2DDraw& d) { painter->DrawScrollArrow(&d, box, 1, ClfStateVisible); },
         {{kScrollWidth, 10}}},
        {"arrow right pressed", [&](Ctv2DDraw& d) { painter->DrawScrollArrow(&d, box, 2, kOn | ClfStateDown); },
         {{kScrollWidth, 5}}},
        {"arrow down hot", [&](Ctv2DDraw& d) { painter->DrawScrollArrow(&d, box, 3, kOn | ClfStateHot); },
         {{kScrollWidth, 15}}},
        {"track", [&](Ctv2DDraw& d) { painter->DrawScrollTrack(&d, box, box, kOn, Info(1), false); },
         {{kHScrollWidth, 0}, {kHScrollWidth, 0}}},
        {"track with its page pressed",
         [&](Ctv2DDraw& d) { painter->DrawScrollTrack(&d, box, box, kOn, Info(0), true); },
         {{kVScrollWidth, 0}, {kVScrollWidth, 1}}},
        {"track disabled", [&](Ctv2DDraw& d) { painter->DrawScrollTrack(&d, box, box, ClfStateVisible, Info(1), true); },
         {}},
        // The horizontal thumb shows its gripper, centred, from the frames after the arrows.
        {"thumb with gripper", [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 0, 0, 40, 17, kOn, Info(1)); },
         {{kHThumbWidth, 0}, {kScrollWidth, 16}}},
        {"thumb pressed with gripper",
         [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 0, 0, 40, 17, kOn | ClfStateDown, Info(1)); },
         {{kHThumbWidth, 1}, {kScrollWidth, 17}}},
        {"thumb too short for its gripper",
         [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 0, 0, 15, 17, kOn, Info(1)); }, {{kHThumbWidth, 0}}},
        {"vertical thumb hot", [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 0, 0, 17, 40, kOn | ClfStateHot, Info(0)); },
         {{kVThumbWidth, 2}}},
        {"thumb disabled", [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 0, 0, 40, 17, ClfStateVisible, Info(1)); },
         {}},
        {"slider channel", [&](Ctv2DDraw& d) { painter->DrawSliderChannel(&d, 0, 0, 60, 20, kOn, Info(1, 2)); },
         {{kHScrollWidth, 1}}},
        {"slider thumb disabled and pressed",
         [&](Ctv2DDraw& d) { painter->DrawSliderThumb(&d, 0, 0, 10, 20, ClfStateVisible | ClfStateDown, Info(0)); },
         {{kVThumbWidth, 1}}},
        {"tab", [&](Ctv2DDraw& d) { painter->DrawTab(&d, box, kOn, CtvString(), nullptr, 0, 0, 1); }, {{kTabWidth, 0}}},
        {"tab selected", [&](Ctv2DDraw& d) { painter->DrawTab(&d, box, kOn | ClfStateSelected, CtvString(), nullptr, 0, 0, 1); },
         {{kTabWidth, 1}}},
        {"tab disabled", [&](Ctv2DDraw& d) { painter->DrawTab(&d, box, ClfStateVisible, CtvString(), nullptr, 0, 0, 1); },
         {{kTabWidth, 2}}},
        {"tab hot", [&](Ctv2DDraw& d) { painter->DrawTab(&d, box, kOn | ClfStateHot, CtvString(), nullptr, 0, 0, 1); },
         {{kTabWidth, 3}}},
        {"tab pane", [&](Ctv2DDraw& d) { painter->DrawTabPane(&d, box, 0, 0); }, {{kBorderWidth, 0}}},
    };
    for (const Case& c : cases) {
        // Without this the copies of earlier cases would be counted again.
        canvas.Clear();
        c.draw(canvas.draw);
        const std::vector<Blit> blits = Blits(canvas);
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(blits.size(), c.copies.size()) << c.what;
        for (size_t i = 0; i < blits.size(); ++i) {
            EXPECT_EQ(blits[i].sw, c.copies[i].first) << c.what << ": the element of copy " << i;
            // Frames lie side by side, so the source x is the frame width times the frame: a hot
            // push button reads from 3 x 20 = 60.
            EXPECT_EQ(blits[i].sx, int64_t{c.copies[i].first} * c.copies[i].second) << c.what << ": frame of copy " << i;
        }
    }

    // Where the boxes, the gripper and the channel land.
    const struct {
        const char* what;
        std::function<void(Ctv2DDraw&)> draw;
        // Index into the copies of one operation. The gripper is copy 1, as its thumb is drawn
        // before it.
        size_t copy;
        // The source fields stay 0 and are not compared. Centring rounds down: a box 13 high on a
        // line of 20 starts at (20 - 13) / 2 = 3, and a gripper 17 wide on a thumb 40 wide at x 10
        // starts at 10 + 11 = 21. A margin of 2 leaves 60 - 2 x 2 = 56 of the channel.
        Blit at;  // destination only
    } places[] = {
        {"check box centred across its line", button(kOn, 4, false), 0, {0, 3, 13, 13}},
        {"gripper centred on its thumb",
         [&](Ctv2DDraw& d) { painter->DrawScrollThumb(&d, 10, 4, 40, 21, kOn, Info(1)); }, 1, {21, 6, 17, 17}},
        {"channel seven pixels high, inside the margin",
         [&](Ctv2DDraw& d) { painter->DrawSliderChannel(&d, 0, 0, 60, 20, kOn, Info(1, 2)); }, 0, {2, 6, 56, 7}},
        {"vertical channel", [&](Ctv2DDraw& d) { painter->DrawSliderChannel(&d, 0, 0, 20, 60, kOn, Info(0, 3)); }, 0,
         {6, 3, 7, 54}},
    };
    for (const auto& p : places) {
        canvas.Clear();
        p.draw(canvas.draw);
        const std::vector<Blit> blits = Blits(canvas);
        // Guards the index below; an operation that drew too little fails here instead of reading
        // past the end.
        ASSERT_GT(blits.size(), p.copy) << p.what;
        const Blit& b = blits[p.copy];
        EXPECT_EQ((std::vector<int64_t>{b.x, b.y, b.w, b.h}), (std::vector<int64_t>{p.at.x, p.at.y, p.at.w, p.at.h}))
            << p.what;
    }
}

// The push button, check box and radio button share the "Buttons" section: a frame count there
// counts for all three; the enhanced boxes carry a fifth frame that is never drawn.
TEST(ClfSkinLAF, FrameCountsOfTheButtonsSection)
{
    const struct {
        const char* what;
        std::string keys;
        // The strips are made with as many frames as the keys call for, so a source width equal to
        // the frame width shows that the painter divided the strip by the right count.
        int buttonFrames, boxFrames;
    } cases[] = {
        {"frame count 6", "FrameCount=6\n", 6, 6},
        {"enhanced boxes", "EnhancedMode=1\n", 5, 5},
        {"a frame count wins over the enhanced mode", "EnhancedMode=1\nFrameCount=4\n", 4, 4},
    };
    for (const auto& c : cases) {
        TestSkin skin("Counted");
        skin.AddStrips(PlainStrips(c.buttonFrames, c.boxFrames));
        skin.Describe(PlainDescription(skin, c.keys));
        auto painter = skin.Painter();
        RecordingCanvas canvas;
        const CtvRect box(0, 0, 40, 20);
        // Disabled is frame 2 for the push button, and disabled and checked is frame 3 for the
        // boxes. These are high frames, where a wrong frame width moves the source x the most.
        painter->DrawButton(&canvas.draw, box, CtvString(), ClfStateVisible, 0, nullptr, 0, 0, false);
        painter->DrawButton(&canvas.draw, box, CtvString(), ClfStateVisible | ClfStateChecked, 4, nullptr, 0, 0, false);
        painter->DrawButton(&canvas.draw, box, CtvString(), ClfStateVisible | ClfStateChecked, 8, nullptr, 0, 0, false);
        const std::vector<Blit> blits = Blits(canvas);
        ASSERT_EQ(blits.size(), 3u) << c.what;
        EXPECT_EQ(blits[0].sw, kButtonWidth) << c.what;
        EXPECT_EQ(blits[0].sx, 2 * kButtonWidth) << c.what;
        EXPECT_EQ(blits[1].sw, kCheckWidth) << c.what;
        EXPECT_EQ(blits[1].sx, 3 * kCheckWidth) << c.what << ": the last box frame drawn is still the fourth";
        EXPECT_EQ(blits[2].sw, kRadioWidth) << c.what;
        EXPECT_EQ(blits[2].sx, 3 * kRadioWidth) << c.what;
    }
}

// Numbers are read leniently: missing ones and words count as 0, spare spaces and a fourth number
// are ignored, and both 300 and -1 end as 255. Colours 25 and 26 lie halfway between ButtonLight
// and white, (c + 255) / 2 rounded down, which gives 127 when the key is absent.
TEST(ClfSkinLAF, ColoursComeFromTheSkinAndTheLightOnesFromButtonLight)
{
    TestSkin skin("Coloured");
    skin.Describe("[Colours]\nHilight=10 20 30\nHilightText=255 255 255\nButtonFace=1 2\nButtonText=7\n"
                  "GrayText=abc\nButtonHilight=300 20 -1\nButtonShadow= 40  50  60 \nButtonDkShadow=9 9 9 9\n");
    auto painter = skin.Painter();
    const struct {
        int id;
        int r, g, b;
    } cases[] = {
        {3, 10, 20, 30},   {4, 255, 255, 255}, {12, 1, 2, 0},    {14, 7, 0, 0},      {15, 0, 0, 0},
        {17, 0, 0, 0},     // no ButtonLight: black
        {18, 255, 20, 255},  // each number kept within a byte
        {19, 40, 50, 60},  {20, 9, 9, 9},      {25, 127, 127, 127}, {26, 127, 127, 127},
    };
    for (const auto& c : cases) {
        // Starts as something other than black, so that an expected black must really have been
        // written by the painter.
        CtvColor colour(1, 1, 1);
        ASSERT_TRUE(painter->GetColourOverride(c.id, colour)) << "colour " << c.id;
        EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{c.r, c.g, c.b}))
            << "colour " << c.id;
    }
    // For these the painter returns false, which leaves the choice of colour to the caller.
    for (int id : {0, 2, 13, 21, 24}) {
        CtvColor colour(0, 0, 0);
        EXPECT_FALSE(painter->GetColourOverride(id, colour)) << "colour " << id << " is the system's";
    }

    TestSkin light("Light");
    // Halfway to white for each channel: 100 becomes 355 / 2 = 177, 0 becomes 127 and 255 stays
    // 255.
    light.Describe("[Colours]\nButtonLight=100 0 255\n");
    CtvColor colour(0, 0, 0);
    ASSERT_TRUE(light.Painter()->GetColourOverride(26, colour));
    EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{177, 127, 255}));
}

// A frame drawn larger than it is keeps its corners as they are and stretches its edges and
// centre; a tiled centre repeats from the corner instead; a tiled centre with nothing inside the
// margins is left alone; the transparent colour leaves the target.
TEST(ClfSkinLAF, NineSliceCopyKeepsCornersStretchesEdgesAndStretchesOrTilesTheCentre)
{
    // The frame of 16 is drawn at 32. With margins of 4 the centre grows from 8 to 24 pixels,
    // three times its size, while the corners stay 4 x 4. kAt keeps the target away from the
    // canvas edge, so that drawing outside it can be seen.
    constexpr int kFrame = 16, kMargin = 4, kAt = 10, kSize = 2 * kFrame;
    constexpr uint32_t kBackground = 0xFFFFFF;
    const struct {
        const char* what;
        std::string keys;
        int margin;
        // Colour of the marked pixel at the top left of the frame's centre. Stretched it becomes a
        // 3 x 3 block; tiled it comes back every 8 pixels.
        uint32_t dot;
        // Coordinates count from the inner corner of the margins: 0 to 23 with margins of 4, 0 to
        // 15 with margins of 8. Margins of 8 use up the whole frame of 16, so there is no centre
        // to tile and the background must remain.
        std::function<uint32_t(int, int)> centre;  // expected at (x, y) of the inner target
    } cases[] = {
        {"stretched", "", kMargin, 0x000000,
         [](int x, int y) { return x < 3 && y < 3 ? 0x000000 : FrameCentre(0); }},  // 8 pixels onto 24
        {"tiled", "Tile=1\n", kMargin, 0x000000,
         [](int x, int y) { return x % 8 == 0 && y % 8 == 0 ? 0x000000 : FrameCentre(0); }},
        {"tiled with an empty centre", "Tile=1\n", 8, 0x000000, [](int, int) { return kBackground; }},
        {"transparent", "Trans=1\n", kMargin, kMagenta,
         [](int x, int y) { return x < 3 && y < 3 ? kBackground : FrameCentre(0); }},
    };
    for (const auto& c : cases) {
        TestSkin skin("Sliced");
        const Strip strip{"pane.bmp", 1, kFrame, kFrame, c.margin, c.dot};
        skin.AddStrips({strip});
        const std::string m = std::to_string(c.margin);
        // All four margins are equal, which lets one M describe every side below.
        skin.Describe("[Tabs]\nBorder=" + skin.Reference("pane.bmp") + "\nLeftWidth=" + m + "\nTopHeight=" + m +
                      "\nRightWidth=" + m + "\nBottomHeight=" + m + "\n" + c.keys);
        auto painter = skin.Painter();
        PixelCanvas canvas(60, 60, kBackground);
        painter->DrawTabPane(&canvas.draw, CtvRect(kAt, kAt, kAt + kSize, kAt + kSize), 0, 0);

        const int M = c.margin;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // With M = 4 the right band is x 28 to 31 of the target.
                const bool left = x < M, right = x >= kSize - M, top = y < M, bottom = y >= kSize - M;
                // Margins that fill the frame leave the edges nothing to stretch.
                const bool edges = 2 * M < kFrame;
                // Corners on the right and bottom are measured from the far end of the frame:
                // target x 28 reads frame column 28 - (32 - 16) = 12.
                uint32_t expected;
                if ((left || right) && (top || bottom))  // a corner: its own pixel of the frame
                    expected = StripPixel(strip, 0, right ? x - (kSize - kFrame) : x, bottom ? y - (kSize - kFrame) : y);
                else if (top || bottom || left || right)
                    expected = !edges ? kBackground : top ? kTopEdge : bottom ? kBottomEdge : left ? kLeftEdge : kRightEdge;
                else
                    expected = c.centre(x - M, y - M);
                // Ends the test at the first wrong pixel, since one misplaced slice could
                // otherwise report hundreds of them.
                ASSERT_EQ(canvas.At(kAt + x, kAt + y), expected) << c.what << " at (" << x << ", " << y << ")";
            }
        // The pixels diagonally next to the target's corners, (9, 9) and (42, 42); the right and
        // bottom edges of the rectangle are exclusive.
        EXPECT_EQ(canvas.At(kAt - 1, kAt - 1), kBackground) << c.what << ": nothing outside the rectangle";
        EXPECT_EQ(canvas.At(kAt + kSize, kAt + kSize), kBackground) << c.what;
    }
}

// A skin with faults draws what it can: the element at fault draws nothing, the rest works.
TEST(ClfSkinLAF, AFaultyElementDrawsNothingAndTheRestWorks)
{
    // The strips themselves are sound, so whatever fails to draw does so because of the
    // description.
    TestSkin skin("Faulty");
    skin.AddStrips(PlainStrips(5, 4));
    std::string description = PlainDescription(skin, "");
    // Overriding what the plain description says: the first key of a section counts, so the
    // faults go into sections of their own, written first.
    description = "[Tabs]\nImage=" + skin.Reference("missing.bmp") +  // no such file
                  "\nBorder=" + skin.Reference("tabs.bmp") + "\nFrameCount=abc\n" +  // no frames
                  "[HorzScrollThumb]\nImage=" + skin.Reference("hthumb.bmp") + "\nFrameCount=1000\n" +  // wider than the strip
                  "[VertScrollThumb]\nImage=" + skin.Reference("vthumb.bmp") +
                  "\nLeftWidth=-5\nTopHeight=99999\nRightWidth=2147483647\nBottomHeight=x\n" +  // margins out of range
                  "[HorzScroll]\nImage=\n" + description;  // no file named
    skin.Describe(description);
    auto painter = skin.Painter();
    RecordingCanvas canvas;
    const CtvRect box(0, 0, 40, 20);
    // The four calls up to the check take one faulty element each: a missing file, a frame count
    // that is no number, more frames than the strip has pixels, and an empty file name.
    painter->DrawTab(&canvas.draw, box, kOn, CtvString(), nullptr, 0, 0, 1);
    painter->DrawTabPane(&canvas.draw, box, 0, 0);
    painter->DrawSliderThumb(&canvas.draw, 0, 0, 10, 20, kOn, Info(1));
    painter->DrawSliderChannel(&canvas.draw, 0, 0, 60, 20, kOn, Info(1));
    EXPECT_TRUE(Blits(canvas).empty());

    // Margins beyond the frame are the frame: a copy of the whole frame, no slice outside it.
    painter->DrawSliderThumb(&canvas.draw, 0, 0, 10, 20, kOn, Info(0));
    // At rest the thumb uses frame 0, so the source of a copy must stay within columns 0 to 18 of
    // the strip. A slice reaching further would show part of the next frame.
    for (const Blit& b : Blits(canvas)) {
        EXPECT_GE(b.sx, 0);
        EXPECT_LE(b.sx + b.sw, kVThumbWidth);
        EXPECT_GT(b.sw, 0);
        EXPECT_GT(b.w, 0);
    }
    // Drops the copies of the slider thumb, so that exactly the two calls below are counted.
    canvas.Clear();
    painter->DrawButton(&canvas.draw, box, CtvString(), kOn | ClfStateHot, 0, nullptr, 0, 0, false);
    painter->DrawScrollArrow(&canvas.draw, box, 3, kOn);
    ASSERT_EQ(Blits(canvas).size(), 2u);
    EXPECT_EQ(Blits(canvas)[0].sx, 3 * kButtonWidth);
    // Direction 3 at rest is the first frame of the last arrow block, 3 x 4 = 12.
    EXPECT_EQ(Blits(canvas)[1].sx, 12 * kScrollWidth);
}

// Without a description every value is the profile default: black colours, no bitmaps, nothing
// drawn.
TEST(ClfSkinLAF, AMissingSkinGivesTheDefaultsAndDrawsNothing)
{
    // Describe is not called, so the painter has a skin name but no description to read.
    TestSkin skin("Absent");
    auto painter = skin.Painter();
    // The path is built from the name alone, whether or not the file is there.
    EXPECT_NE(painter->GetSkinFile().ToStdString().find("\\skins\\Absent\\Absent.uis"), std::string::npos)
        << painter->GetSkinFile().ToStdString();
    // Colours 25 and 26 are left out, because without ButtonLight they come out as 127 and not
    // black.
    for (int id : {3, 4, 12, 14, 15, 17, 18, 19, 20}) {
        CtvColor colour(1, 1, 1);
        ASSERT_TRUE(painter->GetColourOverride(id, colour));
        EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{0, 0, 0})) << "colour " << id;
    }
    RecordingCanvas canvas;
    PixelCanvas pixels(60, 60);
    const CtvRect box(0, 0, 40, 20);
    // The recording canvas shows that no bitmap is copied, the pixel canvas that the target keeps
    // its colour. Both go through the same operations.
    for (Ctv2DDraw* draw : {static_cast<Ctv2DDraw*>(&canvas.draw), static_cast<Ctv2DDraw*>(&pixels.draw)}) {
        for (int kind : {0, 4, 8})
            painter->DrawButton(draw, box, CtvString(), kOn | ClfStateHot, kind, nullptr, 0, 0, false);
        for (int direction = 0; direction < 4; ++direction)
            painter->DrawScrollArrow(draw, box, direction, kOn);
        painter->DrawScrollTrack(draw, box, box, kOn, Info(1), true);
        painter->DrawScrollThumb(draw, 0, 0, 40, 17, kOn, Info(0));
        painter->DrawSliderChannel(draw, 0, 0, 40, 20, kOn, Info(1, 2));
        painter->DrawSliderThumb(draw, 0, 0, 10, 20, kOn, Info(1));
        painter->DrawTab(draw, box, kOn, CtvString(), nullptr, 0, 0, 1);
        painter->DrawTabPane(draw, box, 0, 0);
    }
    EXPECT_TRUE(Blits(canvas).empty());
    // The middle of the 40 x 20 box, which the buttons, tab and track would cover if they drew
    // anything.
    EXPECT_EQ(pixels.At(20, 10), 0xFFFFFFu);
}

// The four greys differ, so that a pixel names the colour it came from: 1 light, 2 highlight, 3
// shadow, 4 dark shadow. A sunken border has shadow outside at the top left and highlight at the
// bottom right; a raised one has light and dark shadow there.
TEST(ClfSkinLAF, BordersAreClassicFramesInTheSkinsColours)
{
    TestSkin skin("Bordered");
    skin.Describe("[Colours]\nButtonLight=1 1 1\nButtonHilight=2 2 2\nButtonShadow=3 3 3\nButtonDkShadow=4 4 4\n");
    ClfLookAndFeelHandler application;
    ASSERT_TRUE(skin.Select());
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    const struct {
        int state;
        uint32_t outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
        // The width DrawBorder returns, in pixels per side: 2 for the double frames, 1 for the
        // flat outline.
        int width;
    } cases[] = {
        {ClfStateSunken, 0x030303, 0x020202, 0x040404, 0x010101, 2},
        {ClfStateRaised, 0x010101, 0x040404, 0x020202, 0x030303, 2},
        {ClfStateFlat, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 1},  // the base's black outline
    };
    for (const auto& c : cases) {
        PixelCanvas canvas(20, 20);
        // A 10 x 10 border at (2, 2) covers columns 2 to 11. The outer lines are therefore columns
        // 2 and 11 and the inner ones 3 and 10; row 5 keeps clear of the corners. For the flat
        // state the inner columns must still be the white canvas.
        EXPECT_EQ(painter->DrawBorder(&canvas.draw, 2, 2, 10, 10, c.state), c.width);
        EXPECT_EQ(canvas.At(2, 5), c.outerTopLeft) << c.state;
        EXPECT_EQ(canvas.At(11, 5), c.outerBottomRight) << c.state;
        EXPECT_EQ(canvas.At(3, 5), c.innerTopLeft) << c.state;
        EXPECT_EQ(canvas.At(10, 5), c.innerBottomRight) << c.state;
    }
}

// The selector makes the skin painter of kind 2 from the program folder's skins; the widgets'
// colours then come from the skin.
TEST(ClfSkinLAF, TheSelectorMakesTheSkinPainterOfKindTwo)
{
    TestSkin skin("Chosen");
    skin.Describe("[Colours]\nButtonFace=11 22 33\n");
    ClfLookAndFeelHandler application;
    ASSERT_TRUE(skin.Select());
    EXPECT_EQ(ClfLookAndFeel::CurrentKind(), ClfLookAndFeel::kSkin);
    EXPECT_STREQ(ClfLookAndFeel::CurrentSkinName(), "Chosen");
    // The cast checks the class of the painter, which the kind and the name alone would not prove.
    auto* painter = dynamic_cast<ClfSkinLAF*>(ClfLookAndFeel::Current());
    ASSERT_NE(painter, nullptr);
    // Colour 12 is ButtonFace, here asked for through the selector as the widgets do, not from the
    // painter directly.
    const CtvColor face = ClfLookAndFeel::GetColour(12);
    EXPECT_EQ((std::vector<int>{face.r, face.g, face.b}), (std::vector<int>{11, 22, 33}));
    EXPECT_EQ(painter->GetTabOverlap(), 0);
    // Selecting the kind and name already in force reports false, even though the name passed is
    // the one the selector itself returned.
    EXPECT_FALSE(ClfLookAndFeel::Select(ClfLookAndFeel::kSkin, ClfLookAndFeel::CurrentSkinName()));
}

// After a change of system colours the cache drops the bitmaps made from files; the skin's
// strips are made again with the frames they had.
TEST(ClfSkinLAF, StripsMadeAgainAfterAColourChangeKeepTheirFrames)
{
    TestSkin skin("Recoloured");
    skin.AddStrips(PlainStrips(5, 4));
    skin.Describe(PlainDescription(skin, ""));
    auto painter = skin.Painter();
    RecordingCanvas canvas;
    const CtvRect box(0, 0, 40, 20);
    // Round 0 draws from the strips as first loaded. The colour change at its end makes round 1
    // draw from strips made again, which must give the same copy.
    for (int round = 0; round < 2; ++round) {
        canvas.Clear();
        painter->DrawButton(&canvas.draw, box, CtvString(), kOn | ClfStateHot, 0, nullptr, 0, 0, false);
        const std::vector<Blit> blits = Blits(canvas);
        ASSERT_EQ(blits.size(), 1u) << "round " << round;
        // A strip that had lost its frames would be copied as one picture of 5 x 20 = 100 pixels.
        EXPECT_EQ(blits[0].sw, kButtonWidth) << "round " << round;
        EXPECT_EQ(blits[0].sx, 3 * kButtonWidth) << "round " << round;
        painter->OnSysColorChange();
    }
}

// Every operation of the skin painter in its states, for a person to look at, in the build folder.
TEST(ClfSkinLAF, GalleryIsWritten)
{
    TestSkin skin("Gallery");
    MakeGallerySkin(skin);
    ClfLookAndFeelHandler application;
    ASSERT_TRUE(skin.Select());
    constexpr int kHeight = 460;
    // Shared with the device context, so that the pixels can still be read for the checks and the
    // PNG once that context is deleted.
    auto surface = std::make_shared<win::Surface>(kGalleryWidth, kHeight);
    CDC dc;
    ASSERT_TRUE(dc.Attach(win::CreateSurfaceDC(surface, POINT{0, 0}, {RECT{0, 0, kGalleryWidth, kHeight}})));
    Ctq2DDraw draw;
    draw.SetDC(&dc);
    std::vector<GalleryCell> cells;
    // Also fills cells with what was drawn, which GalleryFaults needs to find the operations on
    // the surface.
    EXPECT_GT(DrawLookAndFeelGallery(*ClfLookAndFeel::Current(), draw, 0, &cells), 0);
    // The drawing object lets go of the context before it is deleted. Detach hands the handle back
    // to the test, which then has to delete it.
    draw.SetDC(nullptr);
    DeleteDC(dc.Detach());
    // Every operation shows, and its states apart.
    EXPECT_EQ(GalleryFaults(*surface, cells, AllGalleryPairs()), std::vector<std::string>{});

    const std::string path = test_support::OutputPath("skin-gallery.png");
    // Removes the picture of an earlier run, so that the size check below can only pass on a file
    // written now. On a first run there is nothing to remove, and the result is ignored.
    std::remove(path.c_str());
    ASSERT_TRUE(win::SavePng(*surface, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::printf("skin gallery written to %s\n", std::filesystem::absolute(path).c_str());
}

}  // namespace
