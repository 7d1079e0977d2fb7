#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/WorkerPoolScope.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/ExposureCorrection.h"
#include "support/FakeProgress.h"

namespace {

using RgbImage = CtvImageT<CtvColor>;

// A colour of luminance level v: gray, with green one step up where the gray's luminance falls
// just short of v.
CtvColor ColourOfLevel(int v)
{
    CtvColor gray(v, v, v);
    if (static_cast<int>(GetLuminance(gray.b | gray.g << 8 | gray.r << 16)) == v)
        return gray;
    return CtvColor(v, v + 1, v);
}

// Every level 0..255 in equal measure: column x holds level x.
RgbImage LevelRamp()
{
    RgbImage image(256, 40);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < 256; ++x)
            image.Row(y)[x] = ColourOfLevel(x);
    return image;
}

// Smooth random texture in 70..230, seen from a camera that has moved `shift` pixels to the right,
// darker by `darker` levels.
RgbImage Texture(int width, int height, int shift, int darker)
{
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = x + shift;
            const double v = 150 + 50 * std::sin(u * 0.05) * std::cos(y * 0.07) + 30 * std::sin(u * 0.013 + y * 0.021);
            const int value = static_cast<int>(v) - darker;
            image.Row(y)[x] = CtvColor(value, value, value);
        }
    return image;
}

CtvMatrix33 Translation(double dx, double dy)
{
    return CtvMatrix33(1, 0, dx, 0, 1, dy, 0, 0, 1);
}

TEST(CompareExposure, IdenticalImagesGiveTheIdentityWithItsEndsSmoothed)
{
    const RgbImage ramp = LevelRamp();
    CtvIntTable table(256, true);
    FakeProgress progress;
    // The neighbour 10 rows down: every column, so every level, is sampled on both sides, and the
    // axis has a direction.
    ASSERT_EQ(CompareExposure(ramp, ramp, Translation(0, 10), table, 1, 0, 0, progress), kExposureCompared);
    EXPECT_EQ(table.values[0], 7);  // (0 + ... + 15) / 16
    EXPECT_EQ(table.values[255], 247);  // (240 + ... + 255) / 16
    for (int u = 15; u <= 240; ++u)
        EXPECT_EQ(table.values[u], u) << u;
    // The rows of the comparison, the curves and the smoothing each asked to go on.
    EXPECT_EQ(progress.ContinueCalls(), ramp.GetHeight() + 2);
}

TEST(CompareExposure, AxisRunsAcrossTheShotTowardsTheNeighbour)
{
    const RgbImage ramp = LevelRamp();
    CtvIntTable table(256, true);
    FakeProgress progress;
    ASSERT_EQ(CompareExposure(ramp, ramp, Translation(100, 0), table, 4, 0, 0, progress), kExposureCompared);
    EXPECT_DOUBLE_EQ(table.startX, 0);
    EXPECT_DOUBLE_EQ(table.startY, 20);
    EXPECT_DOUBLE_EQ(table.segmentLength, 256);
    EXPECT_DOUBLE_EQ(table.directionX, 1);
    EXPECT_DOUBLE_EQ(table.directionY, 0);
    EXPECT_EQ(table.imageWidth, 256);
    EXPECT_EQ(table.imageHeight, 40);
}

TEST(CompareExposure, RefusesWhatCannotBeCompared)
{
    const RgbImage ramp = LevelRamp();
    const RgbImage smaller(200, 40);
    FakeProgress progress;
    CtvIntTable table(256, true);
    EXPECT_EQ(CompareExposure(ramp, smaller, CtvMatrix33(), table, 1, 0, 0, progress), kExposureFailed);
    EXPECT_EQ(CompareExposure(ramp, ramp, CtvMatrix33(), table, 0, 0, 0, progress), kExposureFailed);
    CtvIntTable shortTable(16, true);
    EXPECT_EQ(CompareExposure(ramp, ramp, CtvMatrix33(), shortTable, 1, 0, 0, progress), kExposureFailed);
    EXPECT_EQ(progress.ContinueCalls(), 0);
    EXPECT_EQ(table.segmentLength, -1);

    // A neighbour whose centre lands on the shot's centre, or on the line at infinity.
    EXPECT_EQ(CompareExposure(ramp, ramp, CtvMatrix33(), table, 1, 0, 0, progress), kExposureFailed);
    EXPECT_EQ(CompareExposure(ramp, ramp, CtvMatrix33(1, 0, 0, 0, 1, 0, 1, 0, -128), table, 1, 0, 0, progress),
        kExposureFailed);
}

TEST(CompareExposure, NoKeptSampleLeavesTheIdentity)
{
    const RgbImage ramp = LevelRamp();
    CtvIntTable table(256, true);
    FakeProgress progress;
    ASSERT_EQ(CompareExposure(ramp, ramp, Translation(10000, 0), table, 1, 0, 0, progress), kExposureCompared);
    for (int u = 0; u < 256; ++u)
        ASSERT_EQ(table.values[u], u);
    EXPECT_GT(table.segmentLength, 0);
}

// A sky: a smooth run over forty levels, most of the 256 never seen. A large overlap of it is
// matched all the same, a sliver of it is too thin and keeps the identity.
TEST(CompareExposure, AnOverlapOfFewLevelsIsMatchedUnlessItIsASliver)
{
    auto sky = [](int darker) {
        RgbImage image(400, 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                image.Row(y)[x] = ColourOfLevel(130 + y * 40 / 300 - darker);
        return image;
    };
    const RgbImage shot = sky(0), neighbour = sky(12);
    FakeProgress progress;
    CtvIntTable wide(256, true);
    // The neighbour a quarter of the width to the right: three quarters overlap.
    ASSERT_EQ(CompareExposure(shot, neighbour, Translation(100, 0), wide, 2, 0, 0, progress), kExposureCompared);
    for (int u = 140; u <= 160; ++u)
        EXPECT_NEAR(wide.values[u], u - 12, 2) << u;
    CtvIntTable sliver(256, true);
    ASSERT_EQ(CompareExposure(shot, neighbour, Translation(396, 0), sliver, 2, 0, 0, progress), kExposureCompared);
    for (int u = 0; u < 256; ++u)
        ASSERT_EQ(sliver.values[u], u) << u;
}

TEST(CompareExposure, CancelStopsBeforeTheAxis)
{
    const RgbImage ramp = LevelRamp();
    for (int cancelAt : {1, 40, 42}) {
        CtvIntTable table(256, true);
        FakeProgress progress(cancelAt);
        EXPECT_EQ(CompareExposure(ramp, ramp, Translation(10, 0), table, 1, 0, 0, progress), kExposureCancelled);
        EXPECT_EQ(table.segmentLength, -1) << cancelAt;
    }
}

TEST(CompareExposure, ThreadsGiveTheSameTableAndQuestions)
{
    // A rotated, scaled neighbour, so that each row samples a different part of the overlap;
    // steps and margins that leave a short last run of rows.
    const RgbImage shot = Texture(331, 217, 0, 0);
    const RgbImage neighbour = Texture(331, 217, 57, 25);
    const CtvMatrix33 h(0.98, -0.05, 60, 0.04, 1.01, -7, 0.00002, 0, 1);
    struct Case {
        int step, marginX, marginY;
    };
    const Case cases[] = {{1, 0, 0}, {3, 5, 11}, {2, 0, 100}, {1, 200, 0}};
    for (const Case& c : cases) {
        CtvIntTable alone(256, true), shared(256, true);
        FakeProgress aloneProgress, sharedProgress;
        const int aloneResult = CompareExposure(shot, neighbour, h, alone, c.step, c.marginX, c.marginY, aloneProgress);
        {
            WorkerPoolScope workers(4);
            EXPECT_EQ(CompareExposure(shot, neighbour, h, shared, c.step, c.marginX, c.marginY, sharedProgress),
                aloneResult);
        }
        for (int u = 0; u < 256; ++u)
            ASSERT_EQ(shared.values[u], alone.values[u]) << "step " << c.step << ", level " << u;
        EXPECT_EQ(shared.segmentLength, alone.segmentLength);
        EXPECT_EQ(sharedProgress.ContinueCalls(), aloneProgress.ContinueCalls()) << "step " << c.step;
    }
    // The curve moved: the comparison had samples to work with.
    CtvIntTable table(256, true);
    FakeProgress progress;
    ASSERT_EQ(CompareExposure(shot, neighbour, h, table, 1, 0, 0, progress), kExposureCompared);
    int moved = 0;
    for (int u = 0; u < 256; ++u)
        moved += table.values[u] != u;
    EXPECT_GT(moved, 50);
}

TEST(ExposureCorrection, DarkerNeighbourPullsTheShotDownAcrossTheSeam)
{
    // The neighbour's pixel x is the shot's pixel x + 120, 30 levels darker.
    constexpr int kShift = 120;
    const RgbImage shot = Texture(320, 200, 0, 0);
    const RgbImage neighbour = Texture(320, 200, kShift, 30);
    CtvIntTable* table = new CtvIntTable(256, true);
    FakeProgress progress;
    ASSERT_EQ(CompareExposure(shot, neighbour, Translation(kShift, 0), *table, 1, 0, 0, progress), kExposureCompared);
    int below = 0;
    for (int u = 90; u <= 200; ++u) {
        EXPECT_LE(table->values[u], u) << u;
        below += table->values[u] < u - 20;
    }
    EXPECT_GT(below, 100);

    CtvIntTableMap tables;
    tables.Set(2, table);
    double before = 0, after = 0;
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = kShift; x < 320; ++x) {
            CtvColor pixel = shot.Row(y)[x];
            const int other = neighbour.Row(y)[x - kShift].g;
            before += pixel.g - other;
            ApplyExposureCorrection(&tables, pixel, 1.0, x, y);
            after += pixel.g - other;
            ++count;
        }
    EXPECT_NEAR(before / count, 30, 0.5);
    EXPECT_LT(std::fabs(after) / count, 0.2 * before / count);
}

TEST(ExposureCorrection, StrengthZeroNoTablesAndZeroWeightsLeaveThePixel)
{
    CtvIntTableMap tables;
    auto* table = new CtvIntTable(256, false);  // a curve of zeros: everything goes black
    table->segmentLength = 100;
    table->directionX = 1;
    tables.Set(1, table);
    const CtvColor original(200, 120, 40);

    CtvColor pixel = original;
    ApplyExposureCorrection(&tables, pixel, 0.0, 50, 10);
    EXPECT_EQ(pixel.r, 200);
    EXPECT_EQ(pixel.b, 40);
    ApplyExposureCorrection(nullptr, pixel, 1.0, 50, 10);
    EXPECT_EQ(pixel.g, 120);
    ApplyExposureCorrection(&tables, pixel, 1.0, 0, 10);  // at the axis origin: weight 0
    EXPECT_EQ(pixel.g, 120);
    CtvIntTableMap empty;
    ApplyExposureCorrection(&empty, pixel, 1.0, 50, 10);
    EXPECT_EQ(pixel.g, 120);

    ApplyExposureCorrection(&tables, pixel, 1.0, 50, 10);
    // Every channel moves by the luminance offset, 0 - 134.8, and is clamped at 0.
    EXPECT_EQ(pixel.r, 65);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.b, 0);
}

// The render skips the correction of a shot whose tables all have the identity curve: that must
// leave every pixel exactly as it is, the top level and mixed weights included.
TEST(ExposureCorrection, IdentityCurvesLeaveEveryPixelWhateverTheWeights)
{
    CtvIntTableMap tables;
    for (int id : {3, 8}) {
        auto* table = new CtvIntTable(256, true);
        table->segmentLength = 60;
        table->startX = id == 3 ? 0 : 59;
        table->directionX = id == 3 ? 1 : -1;
        table->startY = 5;
        table->directionY = 0.1;
        tables.Set(id, table);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(0, 255);
    for (int k = 0; k < 20000; ++k) {
        // Grays of every level first, then random colours, at positions across both axes.
        const CtvColor original = k < 256 ? CtvColor(k, k, k) : CtvColor(level(random), level(random), level(random));
        const int x = k % 60, y = k % 37;
        for (double strength : {1.0, 0.75}) {
            CtvColor pixel = original;
            ApplyExposureCorrection(&tables, pixel, strength, x, y);
            ASSERT_TRUE(pixel.r == original.r && pixel.g == original.g && pixel.b == original.b)
                << int(original.r) << " " << int(original.g) << " " << int(original.b) << " at " << x << ", " << y;
            CtvColor16 deep(original.r * 257, original.g * 256 + 255, original.b * 256 + 128);
            const CtvColor16 before = deep;
            ApplyExposureCorrection16(&tables, deep, strength, x, y);
            ASSERT_TRUE(deep.r == before.r && deep.g == before.g && deep.b == before.b) << k;
        }
    }
}

// The render corrects through the tables laid out flat: the same pixels as through the map, with
// curves that move them, tables the correction passes over, and either depth.
TEST(ExposureCorrection, FlatTablesCorrectExactlyAsTheMap)
{
    CtvIntTableMap tables;
    std::mt19937 random(11);
    for (int id : {2, 5, 9}) {
        auto* table = new CtvIntTable(256, true);
        for (unsigned k = 0; k < 256; ++k)
            table->values[k] = std::min<int32_t>(255, static_cast<int32_t>(k * (id + 20) / 22 + random() % 3));
        table->segmentLength = id == 9 ? -1 : 40 + id;  // no axis: passed over
        table->startX = id;
        table->startY = 3;
        table->directionX = 0.6;
        table->directionY = id == 2 ? 0.8 : -0.8;
        tables.Set(id, table);
    }
    tables.Set(12, new CtvIntTable(0, false));  // no values: passed over
    const ExposureTables flat(&tables);
    ASSERT_FALSE(flat.Empty());
    EXPECT_TRUE(ExposureTables(nullptr).Empty());
    std::uniform_int_distribution<int> level(0, 255);
    for (int k = 0; k < 5000; ++k) {
        const CtvColor original(level(random), level(random), level(random));
        const int x = k % 70, y = k % 43;
        for (double strength : {1.0, 0.6}) {
            CtvColor viaMap = original, viaFlat = original;
            ApplyExposureCorrection(&tables, viaMap, strength, x, y);
            flat.Apply(viaFlat, strength, x, y);
            ASSERT_TRUE(viaMap.r == viaFlat.r && viaMap.g == viaFlat.g && viaMap.b == viaFlat.b) << k;
            CtvColor16 deepMap(original.r * 257, original.g * 256 + 255, original.b * 256 + 128), deepFlat = deepMap;
            ApplyExposureCorrection16(&tables, deepMap, strength, x, y);
            flat.Apply16(deepFlat, strength, x, y);
            ASSERT_TRUE(deepMap.r == deepFlat.r && deepMap.g == deepFlat.g && deepMap.b == deepFlat.b) << k;
        }
    }
}

// The render corrects a cell row's pixels in one call (four at a time where the processor can):
// each pixel as a lone correction gives it, over batches of every length to a dozen, with curves
// that overshoot both ends of a byte, a table shorter than the levels, strengths beyond 1 and
// places where the weights sum to nothing or below.
TEST(ExposureCorrection, CorrectingARunGivesEachPixelAsAlone)
{
    CtvIntTableMap tables;
    std::mt19937 random(23);
    const unsigned counts[] = {256, 256, 100};
    for (int id = 0; id < 3; ++id) {
        auto* table = new CtvIntTable(counts[id], true);
        for (unsigned k = 0; k < counts[id]; ++k)
            table->values[k] = static_cast<int32_t>(k * (id + 2) / 2) - 60 + static_cast<int32_t>(random() % 9);
        table->segmentLength = 30 + 7 * id;
        table->startX = 10 * id;
        table->startY = 5;
        table->directionX = id == 1 ? -0.6 : 0.6;
        table->directionY = 0.8;
        tables.Set(id, table);
    }
    const ExposureTables flat(&tables);
    std::uniform_int_distribution<int> level(0, 255), place(-40, 90);
    int corrected = 0, kept = 0;
    for (int run = 0; run < 400; ++run) {
        const int count = run % 13;
        CtvColor pixels[12], alone[12];
        int32_t x[12], y[12];
        for (int i = 0; i < count; ++i) {
            pixels[i] = alone[i] = CtvColor(level(random), level(random), level(random));
            x[i] = place(random);
            y[i] = place(random);
        }
        const double strength = run % 3 == 0 ? 1.7 : run % 3 == 1 ? 1.0 : 0.6;
        flat.ApplyEach(pixels, x, y, count, strength);
        for (int i = 0; i < count; ++i) {
            const CtvColor before = alone[i];
            flat.Apply(alone[i], strength, x[i], y[i]);
            ASSERT_TRUE(pixels[i].r == alone[i].r && pixels[i].g == alone[i].g && pixels[i].b == alone[i].b)
                << "run " << run << ", pixel " << i;
            const bool same = alone[i].r == before.r && alone[i].g == before.g && alone[i].b == before.b;
            (same ? kept : corrected) += 1;
        }
    }
    EXPECT_GT(corrected, 500);
    EXPECT_GT(kept, 50);
}

TEST(ExposureCorrection, SixteenBitChannelsMixTheTwoNearestLevelsAndKeepTheTop)
{
    CtvIntTableMap tables;
    auto* table = new CtvIntTable(256, true);
    table->segmentLength = 100;
    table->directionX = 1;
    tables.Set(1, table);
    CtvColor16 pixel(65535, 1000, 0);
    ApplyExposureCorrection16(&tables, pixel, 1.0, 50, 0);
    EXPECT_EQ(pixel.r, 65535);
    EXPECT_EQ(pixel.g, 1000);
    EXPECT_EQ(pixel.b, 0);

    for (int u = 0; u < 256; ++u)
        table->values[u] = std::max(0, u - 10);
    ApplyExposureCorrection16(&tables, pixel, 1.0, 50, 0);
    EXPECT_LT(pixel.r, 65535 - 5 * 256);
    EXPECT_LT(pixel.g, 1000);
}

}  // namespace
