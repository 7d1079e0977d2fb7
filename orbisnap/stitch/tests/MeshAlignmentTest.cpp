#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "numeric/CtvTriangulation.h"
#include "support/EquirectangularTexture.h"
#include "support/ImageComparison.h"
#include "support/PanoramaScene.h"
#include "support/RenderEngine.h"

namespace {

using stitch_test::PanoramaScene;
using stitch_test::ReferenceView;
using stitch_test::RenderEngine;

constexpr double kMeshAlignmentPi = 3.14159265358979323846;

CtvMosaic& OneShot(CtvMosaic& mosaic, double width, double height)
{
    mosaic.AddShot(CtvVect2<double>(width, height), 1, 0, 1, nullptr, 1, 1,
        CtvCameraParameters(width / 2, height / 2, 100, 0, CtvMatrix33()));
    return mosaic;
}

TEST(MeshAlignment, ShotMeshHoldsItsTiePointsAndBorderPointsWithTheFollowingIds)
{
    CtvMosaic mosaic;
    OneShot(mosaic, 120, 80);
    CtvShotPointMaps targets;
    targets[1][3] = CtvVect2<double>(30, 40);
    targets[1][7] = CtvVect2<double>(90, 20);
    RenderEngine engine;
    std::unique_ptr<CtvTriangulation> mesh(engine.CstRendererPlane::TriangulateShot(mosaic, targets, 1, nullptr));
    struct Point {
        double x, y;
        int id;
    };
    const Point expected[] = {{30, 40, 3}, {90, 20, 7}, {0, 0, 8}, {0, 80, 9}, {50, 0, 10}, {50, 80, 11},
        {100, 0, 12}, {100, 80, 13}, {120, 0, 14}, {120, 80, 15}, {0, 50, 16}, {120, 50, 17}};
    const std::vector<CtvTriangulationVertex*>& points = mesh->GetPoints();
    ASSERT_EQ(points.size(), std::size(expected));
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i]->x, expected[i].x) << i;
        EXPECT_EQ(points[i]->y, expected[i].y) << i;
        EXPECT_EQ(points[i]->id, expected[i].id) << i;
    }
}

TEST(MeshAlignment, TheMeshNeverStartsWithThreePointsOnALine)
{
    // The mesh takes the tie points in id order, then the border points from (0, 0) and (0, 80).
    struct Case {
        std::vector<CtvVect2<double>> points;  // ids 1, 2, ...
        bool nudged;  // the first point moves
    };
    const Case cases[] = {
        {{{10, 10}, {20, 20}, {30, 30}, {40, 5}}, true},
        {{{10, 10}, {20, 20}, {30, 31}}, false},
        {{{10, 10}, {20, 20}}, true},  // on a line with the corner (0, 0)
        {{{10, 10}}, true},  // a lone point always moves: the missing two count as (0, 0)
        {{{0, 40}}, true},  // on the left border, between its first two points
    };
    for (const Case& c : cases) {
        CtvMosaic mosaic;
        OneShot(mosaic, 120, 80);
        CtvShotPointMaps targets;
        for (size_t i = 0; i < c.points.size(); ++i)
            targets[1][int(i) + 1] = c.points[i];
        RenderEngine engine;
        std::unique_ptr<CtvTriangulation> mesh(engine.CstRendererPlane::TriangulateShot(mosaic, targets, 1, nullptr));
        const std::vector<CtvTriangulationVertex*>& vertices = mesh->GetPoints();
        ASSERT_GE(vertices.size(), 3u);
        const CtvTriangulationVertex &p0 = *vertices[0], &p1 = *vertices[1], &p2 = *vertices[2];
        EXPECT_NE((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y), 0) << c.points.size() << " points";

        // Only the first point moves, in the targets as in the mesh, and by far less than a pixel.
        const CtvVect2<double> moved = targets[1][1] - c.points[0];
        EXPECT_EQ(moved.x != 0 || moved.y != 0, c.nudged) << c.points.size() << " points";
        EXPECT_LT(std::hypot(moved.x, moved.y), 0.001) << c.points.size() << " points";
        EXPECT_EQ(p0.x, targets[1][1].x);
        EXPECT_EQ(p0.y, targets[1][1].y);
        for (size_t i = 1; i < c.points.size(); ++i) {
            EXPECT_EQ(targets[1][int(i) + 1].x, c.points[i].x) << c.points.size() << " points";
            EXPECT_EQ(targets[1][int(i) + 1].y, c.points[i].y) << c.points.size() << " points";
        }
    }
}

// A mesh with three tie points of known displacements inside a 200 x 100 shot.
class MeshCorrection : public testing::Test {
protected:
    MeshCorrection()
    {
        OneShot(mosaic, 200, 100);
        settings.targets[1][1] = CtvVect2<double>(70, 30);
        settings.targets[1][2] = CtvVect2<double>(130, 30);
        settings.targets[1][3] = CtvVect2<double>(100, 70);
        settings.meshes[1] = engine.CstRendererPlane::TriangulateShot(mosaic, settings.targets, 1, &settings.meshMemory);
        CtvShotPointMaps tiePoints;
        tiePoints[1][1] = CtvVect2<double>(72, 31);
        tiePoints[1][2] = CtvVect2<double>(129, 33);
        tiePoints[1][3] = CtvVect2<double>(100.5, 68);
        engine.CstRendererPlane::ComputeDisplacements(mosaic, settings, 1, tiePoints);
    }

    CtvVect2<double> Corrected(double x, double y)
    {
        EXPECT_TRUE(engine.CstWarperPlane::CorrectPoint(x, y, 200, 100, settings, 1)) << x << ", " << y;
        return CtvVect2<double>(x, y);
    }

    CtvMosaic mosaic;
    RenderEngine engine;
    CstRenderingData settings;
};

TEST_F(MeshCorrection, PointOnAVertexTakesItsDisplacementAndInsideTheyMixLinearly)
{
    const CtvVect2<double> onVertex = Corrected(70, 30);
    EXPECT_DOUBLE_EQ(onVertex.x, 72);
    EXPECT_DOUBLE_EQ(onVertex.y, 31);
    const CtvVect2<double> nearVertex = Corrected(70.001, 30.001);
    EXPECT_NEAR(nearVertex.x, 72.001, 1e-3);
    EXPECT_NEAR(nearVertex.y, 31.001, 1e-3);
    // The centroid of the three tie points (one of the mesh's triangles) moves by the mean of
    // their displacements.
    const CtvVect2<double> centroid = Corrected(100, 130 / 3.0);
    EXPECT_NEAR(centroid.x, 100 + (2 - 1 + 0.5) / 3, 1e-9);
    EXPECT_NEAR(centroid.y, 130 / 3.0 + (1 + 3 - 2) / 3.0, 1e-9);
    // Every border point (ids 4 to 15) has a displacement.
    for (int32_t id = 4; id < 16; ++id)
        EXPECT_TRUE(settings.displacements[1].contains(id)) << id;
}

TEST_F(MeshCorrection, DisplacementIsContinuousAcrossTriangleEdges)
{
    for (double y : {35.0, 45.0, 60.0}) {
        CtvVect2<double> previous = Corrected(1, y);
        for (double x = 1.01; x < 199; x += 0.01) {
            const CtvVect2<double> p = Corrected(x, y);
            ASSERT_LT(std::fabs(p.x - previous.x - 0.01), 0.002) << x << ", " << y;
            ASSERT_LT(std::fabs(p.y - previous.y), 0.002) << x << ", " << y;
            previous = p;
        }
    }
    // A point that would leave the shot stays where it is.
    settings.displacements[1][1] = CtvVect2<double>(300, 0);
    double x = 70, y = 30;
    EXPECT_FALSE(engine.CstWarperPlane::CorrectPoint(x, y, 200, 100, settings, 1));
    EXPECT_EQ(x, 70);
}

TEST(MeshAlignment, TriangleUnderHalfASquarePixelCorrectsNothing)
{
    CtvMosaic mosaic;
    OneShot(mosaic, 200, 100);
    RenderEngine engine;
    CstRenderingData settings;
    settings.targets[1][1] = CtvVect2<double>(100, 50);
    settings.targets[1][2] = CtvVect2<double>(101, 50);
    settings.targets[1][3] = CtvVect2<double>(100.5, 50.4);  // 0.2 square pixels
    settings.meshes[1] = engine.CstRendererPlane::TriangulateShot(mosaic, settings.targets, 1, &settings.meshMemory);
    CtvShotPointMaps tiePoints;
    for (int id = 1; id <= 3; ++id)
        tiePoints[1][id] = settings.targets[1][id] + CtvVect2<double>(1, 1);
    engine.CstRendererPlane::ComputeDisplacements(mosaic, settings, 1, tiePoints);
    double x = 100.5, y = 50.1;
    EXPECT_FALSE(engine.CstWarperPlane::CorrectPoint(x, y, 200, 100, settings, 1));
    EXPECT_EQ(x, 100.5);
    EXPECT_EQ(y, 50.1);
    x = 100.5, y = 45;
    EXPECT_TRUE(engine.CstWarperPlane::CorrectPoint(x, y, 200, 100, settings, 1));
}

TEST(MeshAlignment, AgreeingAndSingleObservationsGiveNoDisplacement)
{
    const PanoramaScene& scene = PanoramaScene::Small();
    CtvMosaic mosaic;
    scene.FillMosaic(mosaic);
    const ReferenceView& first = scene.ShotById(1).view;
    const ReferenceView& second = scene.ShotById(2).view;
    CtvShotPointMaps tiePoints;
    tiePoints[1][1] = CtvVect2<double>(50, 50);  // seen by shot 1 alone
    for (int id = 2; id < 6; ++id) {
        // Off one line, so that no point is nudged.
        const CtvVect2<double> seen(15 + 20 * id, 30 + 25 * id + 10 * (id % 2));
        double direction[3], x, y;
        second.PixelToDirection(seen.x, seen.y, direction);
        ASSERT_TRUE(first.DirectionToPixel(direction, x, y));
        tiePoints[1][id] = CtvVect2<double>(x, y);
        tiePoints[2][id] = seen;
    }
    RenderEngine engine;
    CstRenderingData settings;
    ASSERT_TRUE(engine.PrepareAlignment(mosaic, settings, tiePoints));
    for (const auto& [shot, points] : tiePoints)
        for (const auto& [id, position] : points) {
            EXPECT_NEAR(settings.displacements[shot][id].x, 0, 1e-6) << shot << " " << id;
            EXPECT_NEAR(settings.displacements[shot][id].y, 0, 1e-6) << shot << " " << id;
        }
    EXPECT_EQ(settings.meshes.size(), 12u);

    // A second preparation keeps nothing of the first one's points.
    tiePoints.erase(2);
    tiePoints[1].erase(5);
    ASSERT_TRUE(engine.PrepareAlignment(mosaic, settings, tiePoints));
    EXPECT_FALSE(settings.targets[1].contains(5));
    EXPECT_FALSE(settings.targets.contains(2));
    EXPECT_FALSE(settings.observations.contains(5));
}

// Shot 2 with its content pushed right by up to 3 pixels around `centre` (a smooth bump of the
// given radius), as a lens or parallax error would: the camera says one thing, the image another.
class GhostedShot {
public:
    GhostedShot(const ReferenceView& view, CtvVect2<double> centre, double radius)
        : m_view(view), m_centre(centre), m_radius(radius)
    {
    }
    double Shift(double x, double y) const
    {
        const double r2 = ((x - m_centre.x) * (x - m_centre.x) + (y - m_centre.y) * (y - m_centre.y)) / (m_radius * m_radius);
        return r2 < 1 ? 3 * (1 - r2) * (1 - r2) : 0;
    }
    std::unique_ptr<CtvImageT<CtvColor>> Cut(const CtvImageT<CtvColor>& panorama) const
    {
        auto image = std::make_unique<CtvImageT<CtvColor>>(m_view.width, m_view.height, false);
        for (int y = 0; y < m_view.height; ++y)
            for (int x = 0; x < m_view.width; ++x) {
                double direction[3], rgb[3];
                m_view.PixelToDirection(x - Shift(x, y), y, direction);
                stitch_test::SampleEquirectangular(panorama, direction, rgb);
                image->Row(y)[x] = CtvColor(static_cast<unsigned char>(rgb[0] + 0.5),
                    static_cast<unsigned char>(rgb[1] + 0.5), static_cast<unsigned char>(rgb[2] + 0.5));
            }
        return image;
    }
    // Where the content that the camera puts at `p` shows in the image.
    CtvVect2<double> Observed(CtvVect2<double> p) const
    {
        double x = p.x;
        for (int i = 0; i < 20; ++i)
            x = p.x + Shift(x, p.y);
        return CtvVect2<double>(x, p.y);
    }

private:
    const ReferenceView& m_view;
    CtvVect2<double> m_centre;
    double m_radius;
};

TEST(MeshAlignment, TiePointsPullAGhostedShotTowardsItsNeighbour)
{
    const PanoramaScene& scene = PanoramaScene::Standard();
    const ReferenceView& first = scene.ShotById(1).view;
    const ReferenceView& second = scene.ShotById(2).view;
    const CtvVect2<double> centre(110, 190);
    const GhostedShot ghosted(second, centre, 70);
    const auto image = ghosted.Cut(scene.Texture());

    CtvMosaic mosaic;
    scene.FillMosaic(mosaic);
    for (int id = 3; id <= 12; ++id)
        mosaic.RemoveShot(id);
    // Tie points every 20 pixels over shot 2's part of the overlap with shot 1.
    CtvShotPointMaps tiePoints;
    int id = 0;
    for (int y = 10; y < second.height; y += 20)
        for (int x = 10; x < 250; x += 20) {
            double direction[3], fx, fy;
            second.PixelToDirection(x, y, direction);
            if (!first.DirectionToPixel(direction, fx, fy) || fx < 1 || fy < 1 || fx > first.width - 2 ||
                fy > first.height - 2)
                continue;
            ++id;
            tiePoints[1][id] = CtvVect2<double>(fx, fy);
            tiePoints[2][id] = ghosted.Observed(CtvVect2<double>(x, y));
        }
    ASSERT_GT(id, 100);

    // Where the bump lies in the panorama: a tile over its middle.
    double direction[3];
    second.PixelToDirection(centre.x, centre.y, direction);
    const int cx = static_cast<int>((std::atan2(direction[0], direction[2]) / kMeshAlignmentPi + 1) / 2 * 2048);
    const int cy = static_cast<int>(std::acos(-direction[1] / std::sqrt(direction[0] * direction[0] +
        direction[1] * direction[1] + direction[2] * direction[2])) / kMeshAlignmentPi * 1024);

    // Shot 2 alone (shot 1 lends no image), without and with the alignment.
    double psnr[2];
    for (int align : {0, 1}) {
        RenderEngine engine(2);
        engine.SetShotImage(2, image.get());
        CstRenderingData settings;
        settings.renderType = 4;
        settings.width = 2048;
        settings.height = 1024;
        settings.alignmentOff = align ? 0 : 1;
        settings.tileEnabled = true;
        settings.tileX = cx - 30;
        settings.tileY = cy - 30;
        settings.tileWidth = settings.tileHeight = 60;
        settings.AllocateOutput(true);
        if (align) {
            ASSERT_TRUE(engine.PrepareAlignment(mosaic, settings, tiePoints));
        }
        ASSERT_TRUE(engine.Render(mosaic, settings));
        const std::unique_ptr<CtvImage> rendered(settings.output->GetSubImage(cx - 30, cy - 30, 60, 60));
        const std::unique_ptr<CtvImage> mask(settings.mask->GetSubImage(cx - 30, cy - 30, 60, 60));
        const std::unique_ptr<CtvImage> truth(scene.Texture().GetSubImage(cx - 30, cy - 30, 60, 60));
        ASSERT_EQ(stitch_test::CountMarked(*mask), 60 * 60);
        psnr[align] = stitch_test::MaskedPsnr(*rendered, *truth, mask.get());
    }
    // The content of shot 2 moves to where the two shots agree it is, halfway to shot 1's (and
    // the truth's) place: about half the error, 6 dB where the error is linear in the shift.
    EXPECT_GE(psnr[1], psnr[0] + 3) << psnr[0] << " dB before, " << psnr[1] << " after";
}

}  // namespace
