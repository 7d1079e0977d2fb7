/*
 * Draws polygons into small 2D contexts and reads single pixels back to pin down texture repeat,
 * fill edges and outlines. A further test takes a context through a texture into a bitmap file and
 * loads it again, comparing the two textures texel by texel. The tests own the contexts and
 * textures they create and give them back through lm2DFree and lmDelTex.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HvRender/HvRender.h"
#include "RenderTestSupport.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"

namespace {

// The context keeps five bits a channel. 0xF8 has its low three bits clear and reads back
// unchanged, while white's 0xFF comes back as 0xF8, hence the mask 0xF8F8F8 wherever white is
// expected.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xF80000, kBlue = 0x0000F8;

TEST(Raster2D, ACheckerTextureRepeatsTwiceOverUAndVFromZeroToTwo)
{
    win::TemporaryFolder folder;
    // 2 x 2 checker: white at the top left and bottom right, red elsewhere.
    test_support::WriteWholeFile(folder.Posix("checker.bmp"), rendertest::Bmp24(2, 2, {kWhite, kRed, kRed, kWhite}));
    lmtextyp* checker = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(lmLoadTex(folder.Windows("checker.bmp").c_str(), 1, &checker, &w, &h, nullptr), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);

    lm2DContext* context = nullptr;
    void* pixels = nullptr;
    ASSERT_EQ(lm2DInit(64, 64, 0, &context, &pixels), 1);
    const lm2DVertex square[] = {{0, 0, 0, 0}, {64, 0, 2, 0}, {64, 64, 2, 2}, {0, 64, 0, 2}};
    ASSERT_EQ(lm2DTexPol(context, 4, square, checker), 1);
    // Each texel covers 16 x 16 pixels; the pattern comes back after 32.
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; x += 8) {
            // Probing 4 pixels into each 8 x 8 block stays clear of the texel edges. At x = 16, y
            // = 0 the sum is 1, red; at x = 32 it is 2, white again.
            const bool white = ((x / 16) + (y / 16)) % 2 == 0;
            EXPECT_EQ(rendertest::Probe555(pixels, 64, 64, x + 4, y + 4), white ? kWhite & 0xF8F8F8 : kRed)
                << x << "," << y;
        }
    lm2DFree(&context);
    EXPECT_EQ(context, nullptr);
    lmDelTex(&checker);
}

TEST(Raster2D, AFilledTriangleCoversThePixelsWhoseCornersLieInside)
{
    lm2DContext* context = nullptr;
    void* pixels = nullptr;
    ASSERT_EQ(lm2DInit(8, 8, 0, &context, &pixels), 1);
    const lm2DVertex triangle[] = {{2, 1, 0, 0}, {6, 1, 0, 0}, {2, 5, 0, 0}};
    // Colour is expected where the pixel's corner, not its centre, lies inside: in row 3 the
    // hypotenuse is at 7 - 3 = 4, which leaves x = 2 and 3.
    ASSERT_EQ(lm2DColPol(context, 3, triangle, kBlue), 1);
    // Worked out by hand: rows 1 to 4 (the bottom vertex's row is left out), from x = 2 up to the
    // hypotenuse x = 7 - y, which is left out too.
    const char* expected[8] = {"........", "..####..", "..###...", "..##....",
                               "..#.....", "........", "........", "........"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(rendertest::Probe555(pixels, 8, 8, x, y) == kBlue, expected[y][x] == '#') << x << "," << y;

    // An outline in colour -1 draws nothing; in a colour it marks the corners.
    ASSERT_EQ(lm2DColPolLine(context, 3, triangle, -1, 1), 1);
    // (2, 5) is the bottom vertex, which the fill leaves out. It is therefore still 0 here, and
    // only the white outline that follows can colour it.
    EXPECT_EQ(rendertest::Probe555(pixels, 8, 8, 2, 5), 0u);
    ASSERT_EQ(lm2DColPolLine(context, 3, triangle, static_cast<int32_t>(kWhite), 1), 1);
    EXPECT_EQ(rendertest::Probe555(pixels, 8, 8, 2, 5), kWhite & 0xF8F8F8);
    EXPECT_EQ(rendertest::Probe555(pixels, 8, 8, 6, 1), kWhite & 0xF8F8F8);
    lm2DFree(&context);
}

TEST(Raster2D, AContextSavedAsTextureKeepsItsPixelsAndItsSizeInMetres)
{
    win::TemporaryFolder folder;
    lm2DContext* context = nullptr;
    void* pixels = nullptr;
    ASSERT_EQ(lm2DInit(40, 20, kRed, &context, &pixels), 1);
    const lm2DVertex quad[] = {{10, 5, 0, 0}, {30, 5, 0, 0}, {30, 15, 0, 0}, {10, 15, 0, 0}};
    ASSERT_EQ(lm2DColPol(context, 4, quad, kBlue), 1);
    lmtextyp* texture = nullptr;
    lmtexinfotyp info{};
    ASSERT_EQ(lm2DToTex(context, 1, &texture, &info), 1);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 20);
    // 40 x 20 pixels over 0.4 x 0.1 m: 100 and 200 pixels per metre.
    const std::string path = folder.Windows("cell.bmp");
    ASSERT_EQ(lmSaveTex(texture, 0.4f, 0.1f, path.c_str()), 1);
    EXPECT_EQ(rendertest::CommandOutput("identify -units PixelsPerCentimeter -format '%w %h %x %y' " +
                                        folder.Posix("cell.bmp")),
              "40 20 1 2");

    lmtextyp* loaded = nullptr;
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_EQ(lmLoadTex(path.c_str(), 1, &loaded, &w, &h, &bits), 1);
    EXPECT_EQ(bits, 24);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t a[3], b[3];
            // Adding a half aims at the middle of a texel, so x = 0 samples at 0.0125 and rounding
            // cannot slip into the neighbour.
            ASSERT_EQ(GetTexCol(texture, 0, (x + 0.5f) / 40, (y + 0.5f) / 20, a), 1);
            ASSERT_EQ(GetTexCol(loaded, 0, (x + 0.5f) / 40, (y + 0.5f) / 20, b), 1);
            ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
        }
    uint8_t centre[3];
    // The middle of the picture is pixel (20, 10), inside the quad from (10, 5) to (30, 15). Index
    // 2 is blue: 0xF8 is stored as 31 of 31 and so widens to 255.
    GetTexCol(loaded, 0, 0.5f, 0.5f, centre);
    EXPECT_EQ(centre[2], 0xFF) << "the blue quad, five bits widened to eight";
    lmDelTex(&texture);
    lmDelTex(&loaded);
    lm2DFree(&context);
}

TEST(Raster2D, BadSizesAndNullHandlesAreRefused)
{
    lm2DContext* context = nullptr;
    void* pixels = nullptr;
    EXPECT_EQ(lm2DInit(0, 10, 0, &context, &pixels), 0);
    EXPECT_EQ(lm2DInit(10, -1, 0, &context, &pixels), 0);
    EXPECT_EQ(context, nullptr);
    const lm2DVertex v[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    EXPECT_EQ(lm2DColPol(nullptr, 3, v, 0), 0);
    EXPECT_EQ(lm2DTexPol(nullptr, 3, v, nullptr), 0);
    EXPECT_EQ(lm2DClear(nullptr, 0), 0);
    // Freeing has to tolerate both a null address and the address of a null handle, which is what
    // the refused lm2DInit calls leave in context.
    lm2DFree(nullptr);
    lm2DFree(&context);
}

}  // namespace
