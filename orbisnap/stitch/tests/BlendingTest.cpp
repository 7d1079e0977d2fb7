// Blending, layering, pixel formats, crop and orientation of the warping loop, on tiny scenes of
// flat shots that all share the output's camera, so that output pixel (x, y) sees shot pixel
// (x, y) and weighs it by its distance to the shot's border.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "stitch/CtvMosaic.h"
#include "support/RenderEngine.h"

namespace {

using stitch_test::RenderEngine;
using BlendingGray8 = CtvImageT<CtvGrayT<unsigned char>>;
using Gray16 = CtvImageT<CtvGrayT<unsigned short>>;

// Where a plain number is passed, P has to be named, since 100 alone would deduce int; a CtvColor
// or CtvRGBA argument lets P be deduced.
template <class P>
std::unique_ptr<CtvImageT<P>> Flat(int width, int height, P value)
{
    auto image = std::make_unique<CtvImageT<P>>(width, height, false);
    // Goes through Row(y) for each line, so it does not depend on the rows lying back to back in
    // memory.
    for (int y = 0; y < height; ++y)
        std::fill(image->Row(y), image->Row(y) + width, value);
    return image;
}

// Ties together a mosaic, an engine and the shots' pixels. Shots are added first, then Render
// runs; tests reach into the members directly for readiness, loan counts and a second render.
class TinyScene {
public:
    explicit TinyScene(int threads = 1) : engine(threads) {}

    // The same id goes to the mosaic and to the engine, which is how a shot's geometry finds its
    // pixels. The tables are passed on as a plain pointer that the scene does not own, so the
    // caller keeps the map alive until rendering is over.
    void Add(int id, std::unique_ptr<CtvImage> image, int overlayMode = 0, const CtvIntTableMap* tables = nullptr)
    {
        mosaic.AddShot(CtvVect2<double>(image->GetWidth(), image->GetHeight()), id, overlayMode, 1, tables, 1.0f, 1,
            Camera());
        // The raw pointer has to be taken before the move on the next line, which leaves image
        // null.
        engine.SetShotImage(id, image.get());
        images.push_back(std::move(image));
    }
    // Shared by Add and Render, so shots and output cannot drift apart; the expected values in the
    // tests rely on equal coordinates in both.
    static CtvCameraParameters Camera() { return CtvCameraParameters(20, 20, 50, 0, CtvMatrix33()); }

    // A plane render of the given size and format, exact at every pixel; the output starts filled
    // with 77 so that every pixel written shows.
    bool Render(CstRenderingData& settings, int width, int height, int channels = 1, int bits = 8)
    {
        // Crop and orientation are not touched here, so a test that wants them sets them before
        // calling Render. The format and size must be in place before AllocateOutput creates the
        // image from them.
        settings.renderType = 1;
        settings.width = width;
        settings.height = height;
        settings.channels = channels;
        settings.bitsPerChannel = bits;
        settings.warpMode = 1;
        settings.alignmentOff = 1;
        settings.outputCamera = Camera();
        settings.AllocateOutput(true);
        auto* bytes = static_cast<unsigned char*>(settings.output->GetBits());
        // Fills whole rows by byte count, whatever the pixel type. A 16-bit sample therefore
        // starts as 77 * 256 + 77 = 19789, not 77.
        std::fill(bytes, bytes + settings.output->GetRowBytes() * settings.output->GetHeight(), 77);
        return engine.Render(mosaic, settings);
    }

    CtvMosaic mosaic;
    RenderEngine engine;
    // Owns the pixels whose raw pointers the engine was given, so they must stay here for as long
    // as the engine may render.
    std::vector<std::unique_ptr<CtvImage>> images;
};

// The cast is unchecked: valid just for output rendered with one channel of 8 bits.
int GrayAt(const CstRenderingData& settings, int x, int y)
{
    return static_cast<const BlendingGray8*>(settings.output)->Row(y)[x].value;
}

// Also limited to 8-bit renders. A 16-bit output comes with a 16-bit mask, which has to be read as
// Gray16 instead.
int MaskAt(const CstRenderingData& settings, int x, int y)
{
    return static_cast<const BlendingGray8*>(settings.mask)->Row(y)[x].value;
}

TEST(Blending, WeightsFallTowardsEachShotsBorder)
{
    TinyScene scene;
    scene.Add(1, Flat<CtvGrayT<unsigned char>>(40, 40, 100));
    scene.Add(2, Flat<CtvGrayT<unsigned char>>(4, 40, 200));
    CstRenderingData settings;
    ASSERT_TRUE(scene.Render(settings, 40, 40));
    // At (3, 10) shot 1 weighs 3 (3 from its left side), shot 2 weighs 1 (1 from its right side).
    EXPECT_EQ(GrayAt(settings, 3, 10), (3 * 100 + 1 * 200) / 4);
    // Shot 2 is 4 columns wide and does not reach column 10, so shot 1's level comes out undimmed:
    // the sum is divided by the weights that took part.
    EXPECT_EQ(GrayAt(settings, 10, 10), 100);
    EXPECT_EQ(MaskAt(settings, 10, 10), 255);
    // Each image borrowed during the render has been handed back.
    EXPECT_EQ(scene.engine.OutstandingImages(), 0);
}

// Two shots of different brightness, one narrower: the narrow one fades out over the same columns
// next to the shots' top edge as in their middle rows, not within a column or two where the
// distance to the top is short.
TEST(Blending, AShotFadesOutAlikeNearItsTopAndInItsMiddle)
{
    TinyScene scene;
    scene.Add(1, Flat<CtvGrayT<unsigned char>>(40, 40, 100));
    scene.Add(2, Flat<CtvGrayT<unsigned char>>(24, 40, 200));
    CstRenderingData settings;
    ASSERT_TRUE(scene.Render(settings, 40, 40));
    // From column 12, the middle of the narrow shot, its right side is the nearer one. With the
    // plain distance to the closest side as weight, both shots would weigh 1 on row 1 and mix to
    // 150 up to column 23, then drop to 100 at once; on row 20, column 23 would already be near
    // 106.
    for (int x = 12; x < 24; ++x) {
        EXPECT_NEAR(GrayAt(settings, x, 1), GrayAt(settings, x, 20), 1) << x;
        // The last step compares column 23 with column 24, the first one past the narrow shot, so
        // the exit from it is held to the same limit of 15 levels.
        EXPECT_LE(GrayAt(settings, x, 1) - GrayAt(settings, x + 1, 1), 15) << x;
    }
}

TEST(Blending, UncoveredPixelsAreBlackAndUnmasked)
{
    TinyScene scene;
    scene.Add(1, Flat<CtvGrayT<unsigned char>>(40, 40, 100));
    CstRenderingData settings;
    // The output is 20 columns wider than the shot. As it starts at 77, a 0 proves that the
    // renderer wrote the uncovered pixels rather than skipping them.
    ASSERT_TRUE(scene.Render(settings, 60, 40));
    for (int x : {0, 40, 59}) {  // the shot's own border weighs 0
        EXPECT_EQ(GrayAt(settings, x, 20), 0) << x;
        EXPECT_EQ(MaskAt(settings, x, 20), 0) << x;
    }
}

TEST(Blending, BackgroundOnlyFillsWhatOrdinaryShotsLeaveInEitherOrder)
{
    // One row of pixels per order, indexed by the bool: 0 for the ordinary shot first, 1 for it
    // last.
    std::vector<unsigned char> rows[2];
    for (bool ordinaryLast : {false, true}) {
        TinyScene scene;
        scene.Add(1, Flat<CtvGrayT<unsigned char>>(20, 40, 100));
        scene.Add(2, Flat<CtvGrayT<unsigned char>>(40, 40, 200), 3);
        // A shot that is not ready is rendered after the others, which turns the order round
        // without changing the mosaic.
        if (ordinaryLast)
            scene.engine.SetNotReady(1);
        CstRenderingData settings;
        ASSERT_TRUE(scene.Render(settings, 40, 40));
        for (int x = 0; x < 40; ++x)
            rows[ordinaryLast].push_back(GrayAt(settings, x, 20));
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0][10], 100);
    // Column 19 is the ordinary shot's last, where it weighs 1 and the background 19. Blending
    // them would give (100 + 19 * 200) / 20 = 195; 100 shows that the background is left out
    // wherever an ordinary shot has any weight.
    EXPECT_EQ(rows[0][19], 100);
    EXPECT_EQ(rows[0][30], 200);
}

TEST(Blending, ForegroundShowsAloneWhereItsAlphaIsAboveHalf)
{
    struct Case {
        unsigned char alpha;
        CtvColor expected;
    };
    // The two alphas lie on either side of the threshold. The result is one shot or the other, not
    // a mix: mixing by alpha 128 would give a red of about 105 instead of 200.
    const Case cases[] = {{128, CtvColor(200, 150, 100)}, {127, CtvColor(10, 20, 30)}};
    for (const Case& c : cases) {
        TinyScene scene;
        scene.Add(1, Flat(40, 40, CtvColor(10, 20, 30)));
        scene.Add(2, Flat(40, 40, CtvRGBA(200, 150, 100, c.alpha)), 2);
        scene.engine.SetNotReady(2);  // the foreground shot last, over the ordinary one
        CstRenderingData settings;
        ASSERT_TRUE(scene.Render(settings, 40, 40, 3));
        // Three channels of 8 bits make the output a CtvColor image, so this cast has to follow
        // the arguments of Render.
        const CtvColor p = static_cast<const CtvImageT<CtvColor>*>(settings.output)->Row(20)[20];
        EXPECT_EQ(p.r, c.expected.r) << int(c.alpha);
        EXPECT_EQ(p.g, c.expected.g) << int(c.alpha);
        EXPECT_EQ(p.b, c.expected.b) << int(c.alpha);
    }
}

TEST(Blending, PixelFormatsOfShotAndOutputMeet)
{
    {
        // An 8-bit shot in a 16-bit output is scaled by 256; the mask is 16-bit too.
        TinyScene scene;
        scene.Add(1, Flat<CtvGrayT<unsigned char>>(40, 40, 200));
        CstRenderingData settings;
        ASSERT_TRUE(scene.Render(settings, 40, 40, 1, 16));
        EXPECT_EQ(static_cast<const Gray16*>(settings.output)->Row(20)[20].value, 51200);
        // Full coverage is the largest 16-bit value, not 255 scaled like the pixels, which would
        // be 65280.
        EXPECT_EQ(static_cast<const Gray16*>(settings.mask)->Row(20)[20].value, 65535);
    }
    {
        // Colour into gray by luminance: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2.
        TinyScene scene;
        scene.Add(1, Flat(40, 40, CtvColor(200, 100, 50)));
        CstRenderingData settings;
        ASSERT_TRUE(scene.Render(settings, 40, 40, 1));
        EXPECT_EQ(GrayAt(settings, 20, 20), 124);
    }
    {
        // Gray into RGBA: every channel; RGB into RGBA: alpha from the luminance.
        TinyScene gray, colour;
        gray.Add(1, Flat<CtvGrayT<unsigned char>>(40, 40, 90));
        colour.Add(1, Flat(40, 40, CtvColor(200, 100, 50)));
        CstRenderingData fromGray, fromColour;
        ASSERT_TRUE(gray.Render(fromGray, 40, 40, 4));
        ASSERT_TRUE(colour.Render(fromColour, 40, 40, 4));
        const CtvRGBA g = static_cast<const CtvImageT<CtvRGBA>*>(fromGray.output)->Row(20)[20];
        const CtvRGBA c = static_cast<const CtvImageT<CtvRGBA>*>(fromColour.output)->Row(20)[20];
        EXPECT_EQ(g.r + g.g + g.b + g.a, 4 * 90);
        EXPECT_EQ(c.r, 200);
        EXPECT_EQ(c.b, 50);
        // The same luminance as in the gray case, 124.2, cut to 124.
        EXPECT_EQ(c.a, 124);
    }
}

TEST(Blending, ExposureTablesCorrectOrdinaryShotsOnly)
{
    CtvIntTableMap tables;
    auto* table = new CtvIntTable(256, true);
    // Lowers each level by 30 and stops at 0, so that levels below 30 do not go negative; 150
    // becomes 120.
    for (int u = 0; u < 256; ++u)
        table->values[u] = std::max(0, u - 30);
    table->segmentLength = 40;
    table->directionX = 1;
    tables.Set(9, table);
    // The same shot and tables are used in both rounds and just the overlay mode differs: mode 0
    // is corrected to 120, mode 2 keeps its 150.
    for (int overlayMode : {0, 2}) {
        TinyScene scene;
        scene.Add(1, Flat(40, 40, CtvColor(150, 150, 150)), overlayMode, &tables);
        CstRenderingData settings;
        ASSERT_TRUE(scene.Render(settings, 40, 40, 3));
        const CtvColor p = static_cast<const CtvImageT<CtvColor>*>(settings.output)->Row(20)[20];
        EXPECT_EQ(p.g, overlayMode == 0 ? 120 : 150) << overlayMode;
    }
}

TEST(Blending, IdentityTablesRenderTheSameBytesAsNoTablesAndOthersDoNot)
{
    // Leaves the values as the constructor made them, which the test takes to be the identity. The
    // table is returned so that a caller can still alter it once it is in the map.
    auto identity = [](int id, CtvIntTableMap& tables) {
        auto* table = new CtvIntTable(256, true);
        table->segmentLength = 40;
        table->directionX = 1;
        tables.Set(id, table);
        return table;
    };
    CtvIntTableMap same, moved;
    identity(2, same);
    identity(5, same);
    identity(2, moved);
    // Changes a single level. The test image does contain it: at x = 25, y = 25 red is 25 * 7 + 25
    // = 200.
    identity(5, moved)->values[200] = 190;
    auto render = [](const CtvIntTableMap* tables) {
        TinyScene scene;
        auto image = std::make_unique<CtvImageT<CtvColor>>(40, 40, false);
        // Red and green wrap at 256, while blue needs no wrap: at x = 39 it is 255 - 234 = 21.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image->Row(y)[x] = CtvColor((x * 7 + y) % 256, (x * 13 + y * 5) % 256, 255 - x * 6);
        scene.Add(1, std::move(image), 0, tables);
        CstRenderingData settings;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns one. With 16-bit output, differences smaller than one 8-bit level show
        // too.
        EXPECT_TRUE(scene.Render(settings, 40, 40, 3, 16));
        const auto* out = static_cast<const CtvImageT<CtvColor16>*>(settings.output);
        std::vector<uint16_t> samples;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                samples.insert(samples.end(), {out->Row(y)[x].r, out->Row(y)[x].g, out->Row(y)[x].b});
        return samples;
    };
    const std::vector<uint16_t> plain = render(nullptr);
    EXPECT_EQ(render(&same), plain);
    EXPECT_NE(render(&moved), plain);
}

// A shot whose value is its column, for following pixels through crop and orientation.
std::unique_ptr<CtvImage> ColumnRamp(int width, int height)
{
    // The value is the sum of column and row, so a shift along either axis alone changes it. The
    // largest shot used, 200 by 40, reaches 199 + 39 = 238 and does not wrap.
    auto image = std::make_unique<BlendingGray8>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x].value = static_cast<unsigned char>(x + y);
    return image;
}

TEST(Blending, CropRendersWholeCellsAndWritesFromItsOwnCorner)
{
    TinyScene scene;
    scene.Add(1, ColumnRamp(200, 40));
    CstRenderingData whole;
    ASSERT_TRUE(scene.Render(whole, 200, 40));

    CstRenderingData cropped;
    cropped.cropEnabled = true;
    cropped.cropX = 45;
    cropped.cropY = 0;
    cropped.cropWidth = 100;
    cropped.cropHeight = 40;
    ASSERT_TRUE(scene.Render(cropped, 200, 40));
    ASSERT_EQ(cropped.output->GetWidth(), 100);
    // Pixel (0, 3) of the crop, for example, must hold what the whole render has at (45, 3), which
    // is 48.
    for (int y = 1; y < 39; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(GrayAt(cropped, x, y), GrayAt(whole, x + 45, y)) << x << ", " << y;

    // The region runs from column 40 (the crop's cell) to 144 (the crop's end): 105 columns.
    int64_t counter = 0;
    cropped.warpMode = 1;
    // Goes to the engine directly to pass the counter; the output allocated by the render above is
    // used again.
    EXPECT_TRUE(scene.engine.Render(scene.mosaic, cropped, &counter));
    EXPECT_EQ(counter, 105 * 40);
}

TEST(Blending, OrientationsFillTheCropSizedImageExactly)
{
    TinyScene scene;
    scene.Add(1, ColumnRamp(200, 40));
    // Applied before Render, since the output is allocated there with the crop's size.
    auto crop = [](CstRenderingData& s, int orientation) {
        s.cropEnabled = true;
        s.cropX = 30;  // off the panorama's centre on both axes
        s.cropY = 5;
        s.cropWidth = 100;
        s.cropHeight = 25;
        s.orientation = orientation;
    };
    CstRenderingData upright;
    crop(upright, 0);
    ASSERT_TRUE(scene.Render(upright, 200, 40));
    const int w = 100, h = 25;
    struct Case {
        int orientation;
        bool transposed;
    };
    for (const Case& c : {Case{1, true}, Case{3, false}, Case{6, false}}) {
        CstRenderingData settings;
        crop(settings, c.orientation);
        ASSERT_TRUE(scene.Render(settings, 200, 40));
        // The quarter turn swaps the sides: 25 wide and 100 high.
        ASSERT_EQ(settings.output->GetWidth(), c.transposed ? h : w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A quarter turn counter-clockwise, a half turn, a left-right mirror.
                const int column = c.orientation == 1 ? y : w - 1 - x;
                // Upright pixel (0, 0) lands at column 0, row 99 for orientation 1, at (99, 24)
                // for 3 and at (99, 0) for 6. Each mapping is one to one, so the loops check the
                // whole turned image.
                const int row = c.orientation == 1 ? w - 1 - x : c.orientation == 3 ? h - 1 - y : y;
                ASSERT_EQ(GrayAt(settings, column, row), GrayAt(upright, x, y)) << c.orientation;
                // The crop covers columns 30 to 129 and rows 5 to 29, well within the shot and off
                // its zero-weight border, so no masked-out pixel is acceptable.
                ASSERT_EQ(MaskAt(settings, column, row), 255) << c.orientation;
            }
    }
}

}  // namespace
