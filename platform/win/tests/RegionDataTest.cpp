// Regions as data (GetRegionData, ExtCreateRegion) and the regions of a device context
// (GetClipRgn, GetRandomRgn, RectVisible).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiCanvas.h"
#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/testing/Driver.h"

namespace {

using gdi_test::Canvas;

// An L of two rectangles and a separate square: three bands.
HRGN SampleRegion()
{
    HRGN region = CreateRectRgn(0, 0, 10, 5);
    // `more` holds the second and then the third rectangle; CombineRgn merges its area into
    // `region`, so it can be deleted here. The caller must delete the returned region.
    HRGN more = CreateRectRgn(0, 5, 4, 12);
    CombineRgn(region, region, more, RGN_OR);
    SetRectRgn(more, 20, 20, 25, 22);
    CombineRgn(region, region, more, RGN_OR);
    DeleteObject(more);
    return region;
}

// Asks for the size with a null buffer, then fills a buffer of just that size; both calls must
// give the same number. The result is an RGNDATAHEADER followed by the rectangles.
std::vector<uint8_t> DataOf(HRGN region)
{
    std::vector<uint8_t> data(GetRegionData(region, 0, nullptr));
    EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(data.size()), reinterpret_cast<LPRGNDATA>(data.data())),
              data.size());
    return data;
}

TEST(RegionData, DescribesTheBandsAndMakesTheSameRegionAgain)
{
    HRGN region = SampleRegion();
    const std::vector<uint8_t> data = DataOf(region);
    RGNDATAHEADER header;
    std::memcpy(&header, data.data(), sizeof header);
    EXPECT_EQ(header.dwSize, sizeof(RGNDATAHEADER));
    EXPECT_EQ(header.iType, RDH_RECTANGLES);
    // Fatal on a mismatch, since the copy into rects below takes exactly three rectangles from the
    // data.
    ASSERT_EQ(header.nCount, 3u);
    EXPECT_EQ(header.nRgnSize, 3 * sizeof(RECT));
    EXPECT_EQ(header.rcBound, (RECT{0, 0, 25, 22}));
    RECT rects[3];
    std::memcpy(rects, data.data() + sizeof header, sizeof rects);
    EXPECT_EQ(rects[0], (RECT{0, 0, 10, 5}));  // top band first, left to right within a band
    EXPECT_EQ(rects[1], (RECT{0, 5, 4, 12}));
    EXPECT_EQ(rects[2], (RECT{20, 20, 25, 22}));
    EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(data.size() - 1),
                            reinterpret_cast<LPRGNDATA>(const_cast<uint8_t*>(data.data()))),
              0u);  // too small

    HRGN again = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(EqualRgn(region, again));
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // An empty region still has a header, with no rectangles after it.
    EXPECT_EQ(GetRegionData(empty, 0, nullptr), sizeof(RGNDATAHEADER));
    for (HRGN r : {region, again, empty})
        DeleteObject(r);
}

// Each matrix acts on the rectangle (0, 0, 4, 2) as x' = eM11 * x + eM21 * y + eDx and y' = eM12 *
// x + eM22 * y + eDy. In the quarter turn the corner (4, 2) goes to (-2, 4), so the result spans
// -2 to 0 across and 0 to 4 down.
TEST(RegionData, TransformsMoveScaleAndTurnTheRectangles)
{
    HRGN square = CreateRectRgn(0, 0, 4, 2);
    const std::vector<uint8_t> data = DataOf(square);
    const auto* rgn = reinterpret_cast<const RGNDATA*>(data.data());
    struct Case {
        const char* what;
        XFORM transform;
        RECT expected;
    };
    const Case cases[] = {
        {"moved", {1, 0, 0, 1, 10, 20}, {10, 20, 14, 22}},
        {"scaled", {2, 0, 0, 3, 0, 0}, {0, 0, 8, 6}},
        {"mirrored", {-1, 0, 0, 1, 0, 0}, {-4, 0, 0, 2}},
        {"turned a quarter", {0, 1, -1, 0, 0, 0}, {-2, 0, 0, 4}},  // x' = -y, y' = x
    };
    for (const Case& c : cases) {
        HRGN made = ExtCreateRegion(&c.transform, static_cast<DWORD>(data.size()), rgn);
        ASSERT_NE(made, nullptr) << c.what;
        HRGN expected = CreateRectRgnIndirect(&c.expected);
        EXPECT_TRUE(EqualRgn(made, expected)) << c.what;
        DeleteObject(made);
        DeleteObject(expected);
    }
    DeleteObject(square);
}

TEST(RegionData, EveryShortOrCorruptedBufferIsRefusedCleanly)
{
    HRGN region = SampleRegion();
    std::vector<uint8_t> data = DataOf(region);
    // Every prefix: refused until the whole data is there.
    for (size_t length = 0; length <= data.size(); ++length) {
        // A copy of exactly this length, so that a read past the end leaves the vector instead of
        // finding the rest of the real data.
        std::vector<uint8_t> prefix(data.begin(), data.begin() + static_cast<ptrdiff_t>(length));
        // Cleared first, so the code checked below must come from this call.
        SetLastError(0);
        HRGN made = ExtCreateRegion(nullptr, static_cast<DWORD>(length),
                                    length ? reinterpret_cast<const RGNDATA*>(prefix.data()) : nullptr);
        if (length < data.size()) {
            EXPECT_EQ(made, nullptr) << length;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << length;
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(EqualRgn(made, region));
            DeleteObject(made);
        }
    }
    // Corrupted header fields.
    struct Case {
        const char* what;
        size_t offset;
        DWORD value;
    };
    // Each value breaks one field. With a 32-byte header and 16-byte rectangles, the size for
    // 0xFFFFFFFF rectangles wraps to 16 in 32-bit arithmetic, which would seem to fit the buffer.
    const Case cases[] = {
        {"header size 0", offsetof(RGNDATAHEADER, dwSize), 0},
        {"header size past the data", offsetof(RGNDATAHEADER, dwSize), 0x7FFFFFF0},
        {"unknown type", offsetof(RGNDATAHEADER, iType), 2},
        {"one rectangle too many", offsetof(RGNDATAHEADER, nCount), 4},
        {"a count that overflows", offsetof(RGNDATAHEADER, nCount), 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = data;
        std::memcpy(bad.data() + c.offset, &c.value, sizeof c.value);
        SetLastError(0);
        EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(bad.size()), reinterpret_cast<const RGNDATA*>(bad.data())),
                  nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
    // Reversed and empty rectangles add nothing; fewer rectangles than the data holds are fine.
    std::vector<uint8_t> odd = data;
    // Left 10 and right 0 replace the first rectangle, (0, 0, 10, 5). Point (5, 2) lay only there
    // and is now outside, while (2, 8) is still covered by the second one, (0, 5, 4, 12).
    const RECT reversed{10, 0, 0, 5};
    std::memcpy(odd.data() + sizeof(RGNDATAHEADER), &reversed, sizeof reversed);
    HRGN made = ExtCreateRegion(nullptr, static_cast<DWORD>(odd.size()), reinterpret_cast<const RGNDATA*>(odd.data()));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(PtInRegion(made, 5, 2));
    EXPECT_TRUE(PtInRegion(made, 2, 8));
    DeleteObject(made);
    DeleteObject(region);
}

TEST(ContextRegions, ClipSystemAndVisibilityQueries)
{
    Canvas canvas(20, 10);
    HDC dc = canvas.dc();
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, out), 0);  // no clip region
    EXPECT_EQ(GetRandomRgn(dc, out, 1), 0);
    EXPECT_EQ(GetRandomRgn(dc, out, 2), 0);  // no meta region either
    EXPECT_EQ(GetRandomRgn(dc, out, SYSRGN), 1);
    HRGN whole = CreateRectRgn(0, 0, 20, 10);
    EXPECT_TRUE(EqualRgn(out, whole));
    // There is no clip region yet, so the intersection is with the whole 20 x 10 surface and gives
    // the rectangle itself.
    IntersectClipRect(dc, 2, 2, 8, 8);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    HRGN clip = CreateRectRgn(2, 2, 8, 8);
    EXPECT_TRUE(EqualRgn(out, clip));
    EXPECT_EQ(GetRandomRgn(dc, out, 3), 1);
    EXPECT_TRUE(EqualRgn(out, clip));
    // -1 reports an invalid region number or context, as against 0 for a region that is not set.
    EXPECT_EQ(GetRandomRgn(dc, out, 99), -1);
    EXPECT_EQ(GetRandomRgn(nullptr, out, SYSRGN), -1);

    // RectVisible takes a rectangle whichever way round its corners are given.
    const RECT inverted{7, 7, 3, 3}, beside{10, 0, 12, 2};
    // With its corners put in order it spans 3 to 7 both ways, inside the clip of 2 to 8.
    EXPECT_TRUE(RectVisible(dc, &inverted));
    // On the canvas, but right of the clip's edge at 8: the clip decides, not the surface.
    EXPECT_FALSE(RectVisible(dc, &beside));
    for (HRGN r : {out, whole, clip})
        DeleteObject(r);
}

TEST(ContextRegions, AWindowsSystemRegionIsOnTheScreen)
{
    win::testing::Driver driver;
    HWND w = testwindows::Make("w", WS_POPUP | WS_VISIBLE, 100, 50, 40, 30);
    HDC dc = GetDC(w);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    EXPECT_EQ(GetRandomRgn(dc, out, SYSRGN), 1);
    RECT box{};
    GetRgnBox(out, &box);
    // In screen coordinates, 100 + 40 and 50 + 30 give the far corner; in the context's own
    // coordinates the box would start at (0, 0).
    EXPECT_EQ(box, (RECT{100, 50, 140, 80}));
    ReleaseDC(w, dc);
    DeleteObject(out);
}

}  // namespace
