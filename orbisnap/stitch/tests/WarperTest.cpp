#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "numeric/Angles.h"
#include "stitch/CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/CtvImageFloat.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "stitch/ExposureCorrection.h"
#include "stitch/CtvMosaic.h"
#include "support/RenderEngine.h"

namespace {

using stitch_test::RenderEngine;

CtvMatrix33 Turned(double yaw, double pitch)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(pitch, yaw, 0);
    return r;
}

// The working images of a region of w by h pixels, one channel.
struct Sums {
    Sums(int w, int h) : channel(w, h), weights(w, h), states(w, h)
    {
        sums.channels[0] = &channel;
        sums.channelCount = 1;
        sums.bitsPerChannel = 8;
        sums.weights = &weights;
        sums.states = &states;
    }
    CtvImageFloat channel;
    CtvImageFloat weights;
    CstWarpSums::StateImage states;
    CstWarpSums sums;
};

TEST(CstWarperSphere, CentreOfTheOutputLooksAlongTheOutputCamerasAxis)
{
    RenderEngine engine;
    CstRenderingData settings;
    settings.renderType = 4;
    settings.width = 2000;
    settings.height = 1000;
    settings.outputCamera.rotation = Turned(40 * kRadiansPerDegree, 10 * kRadiansPerDegree);
    const CtvDisto1Camera shot =
        CtvCameraParameters(256, 192, 443.4, 0, settings.outputCamera.rotation).GetDisto1Camera();
    CtvMatrix33 frame;
    engine.CstWarperSphere::GetOutputFrame(frame, settings);
    CtvVect2<double> p;
    ASSERT_TRUE(engine.CstWarperSphere::MapOutputToShot(0.5, 0.5, shot, CtvDisto1Camera(), settings, frame, p));
    // Half of the single-precision π is not quite a right angle: 4e-8 radians off.
    EXPECT_NEAR(p.x, 256, 1e-6);
    EXPECT_NEAR(p.y, 192, 1e-4);

    // The top and bottom rows are the poles: every longitude gives one direction.
    // World y points down: a camera turned by -90 degrees about x looks up.
    const CtvDisto1Camera up = CtvCameraParameters(100, 100, 300, 0, Turned(0, -90 * kRadiansPerDegree)).GetDisto1Camera();
    const CtvDisto1Camera down = CtvCameraParameters(100, 100, 300, 0, Turned(0, 90 * kRadiansPerDegree)).GetDisto1Camera();
    settings.outputCamera.rotation = CtvMatrix33();
    engine.CstWarperSphere::GetOutputFrame(frame, settings);
    for (double u : {0.0, 0.3, 0.77, 1.0}) {
        ASSERT_TRUE(engine.CstWarperSphere::MapOutputToShot(u, 0, up, CtvDisto1Camera(), settings, frame, p));
        EXPECT_NEAR(p.x, 100, 1e-4) << u;
        EXPECT_NEAR(p.y, 100, 1e-4) << u;
        ASSERT_TRUE(engine.CstWarperSphere::MapOutputToShot(u, 1, down, CtvDisto1Camera(), settings, frame, p));
        EXPECT_NEAR(p.x, 100, 1e-4) << u;
        EXPECT_NEAR(p.y, 100, 1e-4) << u;
        // Straight up is behind a camera that looks down.
        EXPECT_FALSE(engine.CstWarperSphere::MapOutputToShot(u, 0, down, CtvDisto1Camera(), settings, frame, p));
    }
}

TEST(CstWarperSphere, PositionsMappedAgainGiveTheirOwnPixelsToTheLastBit)
{
    // Two passes over more rows and columns than a thread keeps the angles of, in an order that
    // comes back to each one from far away: every pixel must be that of the direction worked out
    // here, whatever was mapped before it.
    RenderEngine engine;
    const CtvDisto1Camera shot =
        CtvCameraParameters(800, 600, 500, -0.01, Turned(20 * kRadiansPerDegree, -5 * kRadiansPerDegree))
            .GetDisto1Camera();
    const CtvMatrix33 toWorld = shot.GetCameraToWorld().GetRotation();
    for (const int32_t renderType : {4, 2}) {
        CstRenderingData settings;
        settings.renderType = renderType;
        settings.width = 7000;
        settings.height = 3500;
        settings.outputCamera.rotation = Turned(10 * kRadiansPerDegree, 3 * kRadiansPerDegree);
        CtvMatrix33 frame;
        engine.CstWarperSphere::GetOutputFrame(frame, settings);
        int checked = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 6000; ++i) {
                const int x = 3000 + (i * 7 + pass) % 1700, y = 1200 + (i * 13 + pass) % 1100;
                const double u = double(x) / settings.width, v = double(y) / settings.height;
                const double longitude = (2 * u - 1) * kSinglePrecisionPi, polar = v * kSinglePrecisionPi;
                const CtvVect3<double> direction = renderType == 4
                    ? CtvVect3<double>(std::sin(polar) * std::sin(longitude), -std::cos(polar),
                          std::sin(polar) * std::cos(longitude))
                    : CtvVect3<double>(std::sin(longitude),
                          2 * kSinglePrecisionPi * (v - 0.5) * settings.height / settings.width, std::cos(longitude));
                const CtvVect3<double> d = frame * direction;
                const bool ahead = d.x * toWorld.m02 + d.y * toWorld.m12 + d.z * toWorld.m22 >= 0;
                CtvVect2<double> p;
                ASSERT_EQ(engine.CstWarperSphere::MapOutputToShot(u, v, shot, CtvDisto1Camera(), settings, frame, p),
                    ahead) << x << ", " << y;
                if (!ahead)
                    continue;
                const CtvVect2<double> expected = shot.Project(toWorld.TransposeTimes(d));
                ASSERT_EQ(p.x, expected.x) << renderType << ": " << x << ", " << y;
                ASSERT_EQ(p.y, expected.y) << renderType << ": " << x << ", " << y;
                ++checked;
            }
        EXPECT_GT(checked, 6000) << renderType;
    }
}

TEST(CstWarperSphere, CylinderKeepsOnePixelEqualAcrossAndUp)
{
    RenderEngine engine;
    CstRenderingData settings;
    settings.renderType = 2;
    settings.width = 2000;
    settings.height = 500;
    const CtvDisto1Camera shot = CtvCameraParameters(0, 0, 1, 0, CtvMatrix33()).GetDisto1Camera();
    CtvMatrix33 frame;
    engine.CstWarperSphere::GetOutputFrame(frame, settings);
    for (double u : {0.4, 0.5, 0.62}) {
        const double longitude = (2 * u - 1) * kSinglePrecisionPi;
        for (double v : {0.0, 1.0}) {
            CtvVect2<double> p;
            ASSERT_TRUE(engine.CstWarperSphere::MapOutputToShot(u, v, shot, CtvDisto1Camera(), settings, frame, p));
            // With unit focal length the pixel is (x / z, y / z) of the direction (sin, h, cos).
            EXPECT_NEAR(p.y * std::cos(longitude), v == 0 ? -0.785398 : 0.785398, 1e-6) << u;
            EXPECT_NEAR(p.x, std::tan(longitude), 1e-9);
        }
    }
    // The sphere's own renderer does not take cylinders, though both use this warper.
    CtvMosaic mosaic;
    EXPECT_FALSE(engine.CstRendererSphere::RenderTile(mosaic, settings, nullptr));
    settings.renderType = 9;
    CtvVect2<double> p;
    EXPECT_FALSE(engine.CstWarperSphere::MapOutputToShot(0.5, 0.5, shot, CtvDisto1Camera(), settings, frame, p));
}

TEST(CstWarperSphere, RegionsOutsideAShotsReachAreTheOnlyOnesLeftOut)
{
    // Shots through several lenses, turned every way, against regions of a sphere and of a
    // cylinder: half of them near the direction of one of the shot's corners, where the bound is
    // tight, half anywhere. A region left out must not have one position the warp maps (its pixels
    // and its cells' corners, up to a cell beyond it) landing on the shot.
    struct Lens {
        double width, height, ppx, ppy, focal, ratio, k;
        const char* what;
    };
    const Lens lenses[] = {
        {800, 600, 400, 300, 1269, 1, 0, "35 degrees"},
        {640, 480, 330, 250, 300, 1.05, -0.05, "wide, barrel"},
        {512, 384, 256, 192, 443, 1, 0.08, "pincushion"},
        {640, 480, 20, 470, 500, 1, 0, "principal point in a corner"},
        {640, 480, 320, 240, 300, 1, -1.0, "a barrel past the model's turning point: never left out"},
    };
    struct Output {
        int renderType, width, height;
    };
    const Output outputs[] = {{4, 720, 360}, {2, 720, 200}};
    std::srand(7);
    const auto uniform = [](double low, double high) { return low + (high - low) * (std::rand() / double(RAND_MAX)); };
    RenderEngine engine;
    for (const Output& output : outputs) {
        CstRenderingData settings;
        settings.renderType = output.renderType;
        settings.width = output.width;
        settings.height = output.height;
        for (const Lens& lens : lenses) {
            int leftOut = 0, kept = 0;
            for (int trial = 0; trial < 80; ++trial) {
                CtvMatrix33 rotation;
                rotation.SetFromAnglesZYX(uniform(-60, 60) * kRadiansPerDegree, uniform(-180, 180) * kRadiansPerDegree,
                    uniform(-30, 30) * kRadiansPerDegree);
                CtvCameraParameters parameters(lens.ppx, lens.ppy, lens.focal, lens.k, rotation);
                parameters.pixelRatio = lens.ratio;
                const CtvDisto1Camera shot = parameters.GetDisto1Camera();
                settings.outputCamera.rotation = Turned(uniform(-20, 20) * kRadiansPerDegree, uniform(-10, 10) * kRadiansPerDegree);
                CtvMatrix33 frame;
                engine.CstWarperSphere::GetOutputFrame(frame, settings);
                // Where a corner of the shot lies in the output.
                const CtvVect2<double> corner((trial & 1) * lens.width, (trial & 2) / 2 * lens.height);
                const CtvVect3<double> d = frame.TransposeTimes(CtvDisto1Camera::UnprojectToWorld(shot, corner));
                double cornerX = (std::atan2(d.x, d.z) / kSinglePrecisionPi + 1) / 2 * output.width;
                double cornerY = output.renderType == 4
                    ? std::acos(-d.y) / kSinglePrecisionPi * output.height
                    : d.y / std::hypot(d.x, d.z) * output.width / (2 * kSinglePrecisionPi) + 0.5 * output.height;
                const int w = static_cast<int>(uniform(8, 48)), h = static_cast<int>(uniform(8, 48));
                if (trial % 4 >= 2 || !std::isfinite(cornerY)) {
                    cornerX = uniform(0, output.width);
                    cornerY = uniform(0, output.height);
                }
                // Near a corner, the region's own corner lies within a few pixels of it.
                const double reach = trial % 4 >= 2 ? 0 : 4;
                const int x0 =
                    std::clamp(static_cast<int>(cornerX + uniform(-w - kWarpCellSize - reach, reach)), 0, output.width - 1);
                const int y0 =
                    std::clamp(static_cast<int>(cornerY + uniform(-h - kWarpCellSize - reach, reach)), 0, output.height - 1);
                const CstRegion region{x0, y0, std::min(x0 + w, output.width), std::min(y0 + h, output.height)};
                const CtvVect2<double> size(lens.width, lens.height);
                if (engine.CstWarperSphere::MayCoverRegion(size, CtvDisto1Camera(), shot, settings, region)) {
                    ++kept;
                    continue;
                }
                ++leftOut;
                for (int x = region.x0; x <= region.x1 + kWarpCellSize; ++x)
                    for (int y = region.y0; y <= region.y1 + kWarpCellSize; ++y) {
                        CtvVect2<double> p;
                        const bool mapped = engine.CstWarperSphere::MapOutputToShot(double(x) / output.width,
                            double(y) / output.height, shot, CtvDisto1Camera(), settings, frame, p);
                        ASSERT_FALSE(mapped && 0 <= p.x && p.x < lens.width && 0 <= p.y && p.y < lens.height)
                            << lens.what << ", output " << output.renderType << ", trial " << trial << " at " << x
                            << ", " << y;
                    }
            }
            EXPECT_GT(kept, 0) << lens.what;
            if (lens.k > -0.5)
                EXPECT_GT(leftOut, 5) << lens.what << ", output " << output.renderType;
            else
                EXPECT_EQ(leftOut, 0) << lens.what;
        }
    }
}

TEST(CstWarperPlane, OutputWithAShotsOwnCameraMapsPixelsToThemselves)
{
    RenderEngine engine;
    CstRenderingData settings;
    settings.renderType = 1;
    settings.width = 640;
    settings.height = 480;
    CtvCameraParameters camera(330, 250, 500, -0.08, Turned(25 * kRadiansPerDegree, -5 * kRadiansPerDegree));
    camera.pixelRatio = 1.05;
    settings.outputCamera = camera;
    const CtvDisto1Camera shot = camera.GetDisto1Camera();
    const CtvDisto1Camera output = camera.GetDisto1Camera();
    CtvMatrix33 frame;
    engine.CstWarperPlane::GetOutputFrame(frame, settings);
    for (double x : {0.0, 17.0, 320.0, 639.0})
        for (double y : {0.0, 101.0, 479.0}) {
            CtvVect2<double> p;
            ASSERT_TRUE(engine.CstWarperPlane::MapOutputToShot(x / 640, y / 480, shot, output, settings, frame, p));
            EXPECT_NEAR(p.x, x, 1e-6);
            EXPECT_NEAR(p.y, y, 1e-6);
        }
    EXPECT_TRUE(engine.CstWarperPlane::MayCoverRegion(CtvVect2<double>(640, 480), output, shot, settings, {0, 0, 20, 20}));
    // A shot looking the other way sees nothing of the output.
    const CtvDisto1Camera behind =
        CtvCameraParameters(330, 250, 500, 0, Turned(205 * kRadiansPerDegree, 5 * kRadiansPerDegree)).GetDisto1Camera();
    EXPECT_FALSE(engine.CstWarperPlane::MayCoverRegion(CtvVect2<double>(640, 480), output, behind, settings, {0, 0, 640, 480}));
}

TEST(CstWarper, FullResolutionFollowsTheMostCentralShotAndTheLowerIdOnTies)
{
    // Both shots see the output's centre 10 degrees off their own, on their middle row; the taller
    // pixels of the second make one output pixel span more of it.
    CtvCameraParameters ordinary(320, 240, 500, 0, Turned(10 * kRadiansPerDegree, 0));
    CtvCameraParameters tall = ordinary;
    tall.pixelRatio = 2;
    RenderEngine engine;
    CstRenderingData settings;
    settings.renderType = 1;
    settings.width = 2000;
    settings.height = 1000;
    settings.outputCamera.principalPoint = CtvVect2<double>(1000, 500);
    int32_t width[2] = {-1, -1}, height[2] = {-1, -1};
    for (int tallFirst : {0, 1}) {
        CtvMosaic mosaic;
        mosaic.AddShot(CtvVect2<double>(640, 480), 3, 0, 1, nullptr, 1, 1, tallFirst ? tall : ordinary);
        mosaic.AddShot(CtvVect2<double>(640, 480), 5, 0, 1, nullptr, 1, 1, tallFirst ? ordinary : tall);
        ASSERT_TRUE(engine.CstWarperPlane::GetFullResolutionSize(mosaic, settings, width[tallFirst], height[tallFirst]));
    }
    // Shot pixels per output pixel: 500 / 622.222 across, over cos^1.5 of the 10 degrees.
    EXPECT_NEAR(width[0], 2000 * 500 / 622.222 / std::pow(std::cos(10 * kRadiansPerDegree), 1.5), 2);
    EXPECT_EQ(height[0], width[0] / 2);
    EXPECT_NEAR(width[1], width[0] * std::sqrt(2.0), 2);

    // No shot sees the centre: nothing is written.
    CtvMosaic away;
    away.AddShot(CtvVect2<double>(640, 480), 1, 0, 1, nullptr, 1, 1,
        CtvCameraParameters(320, 240, 500, 0, Turned(180 * kRadiansPerDegree, 0)));
    int32_t w = -1, h = -1;
    EXPECT_FALSE(engine.CstWarperPlane::GetFullResolutionSize(away, settings, w, h));
    EXPECT_EQ(w, -1);
}

TEST(CstWarper, CellCutByTheRegionWarpsOnlyItsInsideColumns)
{
    RenderEngine engine;
    CtvImageT<CtvGrayT<unsigned char>> image(100, 100);
    CstShotSource shot;
    shot.image = &image;
    shot.width = shot.height = 100;
    Sums sums(20, 20);
    const CtvVect2<double> corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const CtvVect2<double> positions[4] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    const CstRegion region{0, 0, 7, 20};
    for (bool plane : {false, true}) {
        CstWarpProgress progress;
        CstWarper& warper = plane ? static_cast<CstWarper&>(static_cast<CstWarperPlane&>(engine))
                                  : static_cast<CstWarper&>(static_cast<CstWarperSphere&>(engine));
        ASSERT_TRUE(warper.WarpCell(corners, positions, shot, sums.sums, 0, 0, region, progress));
        EXPECT_EQ(progress.advance, 7 * 20);
        EXPECT_EQ(progress.continues, 7);
    }
    for (int y = 0; y < 20; ++y) {
        EXPECT_GT(sums.weights.Row(y)[6].value, 0);
        EXPECT_EQ(sums.weights.Row(y)[7].value, 0);
    }
    // Corners that cannot make a homography leave the cell to the caller.
    const CtvVect2<double> collapsed[4] = {{40, 40}, {40, 40}, {40, 40}, {40, 40}};
    CstWarpProgress progress;
    EXPECT_FALSE(engine.CstWarperPlane::WarpCell(corners, collapsed, shot, sums.sums, 0, 0, region, progress));
    EXPECT_EQ(progress.advance, 0);
}

TEST(CstWarper, MaskLowersTheWeightAndHidesAtFull)
{
    RenderEngine engine;
    CtvImageT<CtvGrayT<unsigned char>> image(100, 100);
    CtvImageT<CtvGrayT<unsigned char>> mask(100, 100);
    CstShotSource shot;
    shot.image = &image;
    shot.mask = &mask;
    shot.width = shot.height = 100;
    const CtvVect2<double> corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const CtvVect2<double> positions[4] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    struct Case {
        unsigned char maskValue;
        float expected;  // weight of output pixel (5, 0), shot position (45, 40)
        unsigned char state;
    };
    const Case cases[] = {
        {0, 45 * 40, CstWarpSums::kOrdinary},  // 45 from the nearer side, 40 from the nearer end
        {254, 45 * 40 * (1 - 254 * 0.003921569f), CstWarpSums::kOrdinary},
        {255, 0, CstWarpSums::kNone},
    };
    for (const Case& c : cases) {
        mask.Fill(c.maskValue);
        Sums sums(20, 20);
        CstWarpProgress progress;
        ASSERT_TRUE(engine.CstWarperSphere::WarpCell(corners, positions, shot, sums.sums, 0, 0, {0, 0, 20, 20}, progress));
        EXPECT_FLOAT_EQ(sums.weights.Row(0)[5].value, c.expected) << int(c.maskValue);
        EXPECT_EQ(sums.states.Row(0)[5].value, c.state) << int(c.maskValue);
    }
    // A mask smaller than the shot hides nothing beyond itself.
    CtvImageT<CtvGrayT<unsigned char>> small(42, 42);
    small.Fill(255);
    shot.mask = &small;
    Sums sums(20, 20);
    CstWarpProgress progress;
    ASSERT_TRUE(engine.CstWarperSphere::WarpCell(corners, positions, shot, sums.sums, 0, 0, {0, 0, 20, 20}, progress));
    EXPECT_EQ(sums.weights.Row(0)[1].value, 0);
    EXPECT_EQ(sums.weights.Row(0)[5].value, 45 * 40);
}

// An 8-bit RGB shot without a mask is blended inline by the sphere's cells; the same shot with its
// pixel type left to be asked of the image goes pixel by pixel through AccumulatePixel. Both must
// leave the same sums to the last bit, over every state a pixel can be in beforehand, with and
// without exposure tables, for a cell that runs off the shot and one cut by the region.
TEST(CstWarper, PlainColourCellsBlendAsPixelByPixel)
{
    RenderEngine engine;
    CtvImageT<CtvColor> image(90, 70);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.Row(y)[x] = CtvColor(static_cast<unsigned char>(x * 7 + y), static_cast<unsigned char>(x * y),
                static_cast<unsigned char>(255 - 3 * y));
    CtvIntTableMap tables;
    auto* table = new CtvIntTable(256, true);
    for (unsigned k = 0; k < 256; ++k)
        table->values[k] = std::min<int32_t>(255, static_cast<int32_t>(k * 11 / 10 + 3));
    table->segmentLength = 61.5;
    table->startX = 4.25;
    table->startY = 3;
    table->directionX = 0.8;
    table->directionY = 0.6;
    tables.Set(7, table);
    const ExposureTables flat(&tables);

    struct Sums3 {
        Sums3() : r(20, 20), g(20, 20), b(20, 20), weights(20, 20), states(20, 20)
        {
            sums.channels[0] = &r;
            sums.channels[1] = &g;
            sums.channels[2] = &b;
            sums.channelCount = 3;
            sums.bitsPerChannel = 8;
            sums.weights = &weights;
            sums.states = &states;
            // Every state a pixel may be in, with sums a shot before left there.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    states.Row(y)[x].value = static_cast<unsigned char>((x + 2 * y) % 4);
                    for (CtvImageFloat* image : {&r, &g, &b, &weights})
                        image->Row(y)[x].value = 1000.5f + x - y;
                }
        }
        CtvImageFloat r, g, b, weights;
        CstWarpSums::StateImage states;
        CstWarpSums sums;
    };
    const CtvVect2<double> corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    struct Case {
        CtvVect2<double> positions[4];
        CstRegion region;
        const char* what;
    };
    const Case cases[] = {
        {{{10.3, 5.7}, {41.9, 8.2}, {39.4, 33.1}, {7.6, 30.05}}, {0, 0, 20, 20}, "inside"},
        {{{70.2, 50.5}, {95.3, 52.0}, {93.1, 75.8}, {68.9, 73.3}}, {0, 0, 20, 20}, "off the right and bottom"},
        {{{-6.5, -4.25}, {14.0, -3.0}, {13.5, 16.0}, {-5.0, 15.5}}, {0, 0, 13, 9}, "off the top left, cut"},
    };
    for (const Case& c : cases)
        for (const bool corrected : {false, true}) {
            CstShotSource plain;
            plain.image = &image;
            plain.width = 90;
            plain.height = 70;
            plain.imageType = CtvImage::kRGB8;
            plain.imageBits = 8;
            plain.equalization = corrected ? &tables : nullptr;
            plain.exposure = corrected ? &flat : nullptr;
            plain.scale = 0.75f;
            CstShotSource asked = plain;
            asked.imageType = -1;
            Sums3 fast, reference;
            CstWarpProgress fastProgress, referenceProgress;
            ASSERT_TRUE(engine.CstWarperSphere::WarpCell(corners, c.positions, plain, fast.sums, 0, 0, c.region,
                fastProgress));
            ASSERT_TRUE(engine.CstWarperSphere::WarpCell(corners, c.positions, asked, reference.sums, 0, 0, c.region,
                referenceProgress));
            EXPECT_EQ(fastProgress.advance, referenceProgress.advance) << c.what;
            EXPECT_EQ(fastProgress.continues, referenceProgress.continues) << c.what;
            int differing = 0, reached = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    reached += fast.weights.Row(y)[x].value != 1000.5f + x - y;
                    differing += fast.states.Row(y)[x].value != reference.states.Row(y)[x].value;
                    for (CtvImageFloat Sums3::*image : {&Sums3::r, &Sums3::g, &Sums3::b, &Sums3::weights})
                        differing += std::memcmp(&(fast.*image).Row(y)[x], &(reference.*image).Row(y)[x],
                            sizeof(float)) != 0;
                }
            EXPECT_EQ(differing, 0) << c.what << (corrected ? ", corrected" : "");
            EXPECT_GT(reached, 20) << c.what;
        }
}

}  // namespace
