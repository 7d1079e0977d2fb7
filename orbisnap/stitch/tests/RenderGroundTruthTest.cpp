// Renders of the test scene with its true cameras, checked against the panorama the shots were cut
// from (and the faces and views cut from it by the tests' own projector).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "image/CtvPNGSaver.h"
#include "core/CtvString.h"
#include "support/ImageComparison.h"
#include "support/PanoramaScene.h"
#include "support/RenderEngine.h"
#include "win/TemporaryFolder.h"

namespace {

using stitch_test::MaskedPsnr;
using stitch_test::PanoramaScene;
using stitch_test::ReferenceView;
using stitch_test::RenderEngine;

constexpr double kHalfTurn = 3.14159265358979323846;

class RenderGroundTruth : public testing::Test {
protected:
    RenderGroundTruth() : scene(PanoramaScene::Standard()), engine(2)
    {
        scene.FillMosaic(mosaic);
        scene.LendTo(engine);
    }

    // Settings of an 8-bit RGB render of the given type and size, alignment off.
    static void Configure(CstRenderingData& settings, int renderType, int width, int height, int warpMode = 0)
    {
        settings.renderType = renderType;
        settings.width = width;
        settings.height = height;
        settings.warpMode = warpMode;
        settings.alignmentOff = 1;
        settings.AllocateOutput(true);
    }

    void ExpectAllHandedBack() const
    {
        EXPECT_EQ(engine.OutstandingImages(), 0);
        EXPECT_EQ(engine.OutstandingMasks(), 0);
        EXPECT_EQ(engine.BadReleases(), 0);
    }

    const PanoramaScene& scene;
    CtvMosaic mosaic;
    RenderEngine engine;
};

TEST_F(RenderGroundTruth, SphereAtThePanoramasSizeReproducesIt)
{
    const CtvImageT<CtvColor>& texture = scene.Texture();
    CstRenderingData settings;
    Configure(settings, 4, texture.GetWidth(), texture.GetHeight());
    ASSERT_TRUE(engine.Render(mosaic, settings));
    ExpectAllHandedBack();
    // The views cover a band around the horizon.
    const long long covered = stitch_test::CountMarked(*settings.mask);
    EXPECT_GT(covered, texture.GetWidth() * texture.GetHeight() / 5);
    EXPECT_GE(MaskedPsnr(*settings.output, texture, settings.mask), 30.0);
}

TEST_F(RenderGroundTruth, CubeFacesMatchFacesCutFromThePanorama)
{
    struct Face {
        int code;
        double yaw, pitch;
    };
    const Face faces[] = {
        {2, 0, 0},
        {3, kHalfTurn / 2, 0},
        {4, kHalfTurn, 0},
        {5, -kHalfTurn / 2, 0},
        {6, 0, kHalfTurn / 2},
        {7, 0, -kHalfTurn / 2},
    };
    constexpr int kSide = 512;  // a quarter of the panorama's width: about its resolution
    for (const Face& face : faces) {
        CstRenderingData settings;
        settings.outputCamera.principalPoint = CtvVect2<double>(kSide / 2, kSide / 2);
        settings.cubeFace = face.code;
        Configure(settings, 3, kSide, kSide);
        ASSERT_TRUE(engine.Render(mosaic, settings)) << face.code;

        ReferenceView view;
        view.yaw = face.yaw;
        view.pitch = face.pitch;
        view.focal = kSide / 2;
        view.ppx = view.ppy = kSide / 2;
        view.width = view.height = kSide;
        const auto expected = stitch_test::CutView(scene.Texture(), view);
        const long long covered = stitch_test::CountMarked(*settings.mask);
        if (face.code >= 6) {
            EXPECT_EQ(covered, 0) << "the views reach no higher than 30 degrees, face " << face.code;
            continue;
        }
        EXPECT_GT(covered, kSide * kSide / 4) << face.code;
        EXPECT_GE(MaskedPsnr(*settings.output, *expected, settings.mask), 30.0) << face.code;
    }
    ExpectAllHandedBack();
}

TEST_F(RenderGroundTruth, PlaneWithAShotsCameraReproducesTheShot)
{
    const PanoramaScene::Shot& shot = scene.ShotById(1);
    CstRenderingData settings;
    settings.outputCamera = shot.view.Parameters();
    Configure(settings, 1, shot.view.width, shot.view.height);
    ASSERT_TRUE(engine.Render(mosaic, settings));
    // Only pixels on the outermost rows and columns, where the shot's own weight is 0 and no other
    // shot reaches, stay uncovered.
    EXPECT_GE(stitch_test::CountMarked(*settings.mask), (shot.view.width - 2) * (shot.view.height - 2));
    EXPECT_GE(MaskedPsnr(*settings.output, *shot.image, settings.mask), 35.0);

    // The comparison agrees with an independent one.
    win::TemporaryFolder folder;
    CtvPNGSaver saver;
    ASSERT_TRUE(saver.Save(settings.output, CtvString(folder.Windows("rendered.png"))));
    ASSERT_TRUE(saver.Save(shot.image.get(), CtvString(folder.Windows("shot.png"))));
    const std::string command =
        "compare -metric PSNR '" + folder.Posix("rendered.png") + "' '" + folder.Posix("shot.png") + "' null: 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char answer[256] = {};
    const size_t length = std::fread(answer, 1, sizeof answer - 1, pipe);
    pclose(pipe);
    const double theirs = std::strtod(std::string(answer, length).c_str(), nullptr);
    EXPECT_NEAR(MaskedPsnr(*settings.output, *shot.image), theirs, 0.1) << answer;
}

TEST_F(RenderGroundTruth, CellsAndExactPixelsDifferByLessThanALevel)
{
    // A tile across the seam of two shots, where the cells' interpolation is strained most.
    std::unique_ptr<CtvImage> outputs[2], masks[2];
    for (int warpMode : {0, 1}) {
        CstRenderingData settings;
        settings.tileEnabled = true;
        settings.tileX = 200;
        settings.tileY = 420;
        settings.tileWidth = 400;
        settings.tileHeight = 180;
        Configure(settings, 4, 2048, 1024, warpMode);
        ASSERT_TRUE(engine.Render(mosaic, settings));
        outputs[warpMode].reset(settings.output->GetSubImage(200, 420, 400, 180));
        masks[warpMode].reset(settings.mask->GetSubImage(200, 420, 400, 180));
    }
    EXPECT_EQ(stitch_test::CountMarked(*masks[0]), 400 * 180);
    EXPECT_LT(stitch_test::MeanAbsoluteDifference(*outputs[0], *outputs[1], masks[0].get()), 1.0);
}

}  // namespace
