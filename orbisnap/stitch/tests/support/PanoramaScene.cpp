/*
 * Cuts a ring of overlapping views from a generated panorama and keeps each image with the camera
 * that made it. Views derives the cameras from the index alone, the constructor cuts one image per
 * camera, and FillMosaic and LendTo pass on the cameras and images under the same shot ids.
 */
#include "PanoramaScene.h"

#include <cmath>

#include "numeric/Angles.h"
#include "stitch/CtvMosaic.h"
#include "EquirectangularTexture.h"
#include "FakeImageLender.h"

namespace stitch_test {

PanoramaScene::PanoramaScene(int textureWidth, int textureHeight, int shotWidth, int shotHeight, double focal,
    int count, uint32_t seed)
    : m_texture(MakeEquirectangularTexture(textureWidth, textureHeight, seed))
{
    int id = 0;
    // Ids follow the order in the vector, which ShotById relies on when it indexes with id - 1.
    for (const ReferenceView& view : Views(shotWidth, shotHeight, focal, count))
        m_shots.push_back(Shot{++id, view, CutView(*m_texture, view)});
}

std::vector<ReferenceView> PanoramaScene::Views(int shotWidth, int shotHeight, double focal, int count)
{
    std::vector<ReferenceView> views;
    for (int i = 0; i < count; ++i) {
        ReferenceView view;
        view.yaw = i * 360.0 / count * kRadiansPerDegree;
        // Pitch stays within 2 degrees and roll within 1.5, varying from view to view without
        // random draws.
        view.pitch = 2 * std::sin(i * 1.3) * kRadiansPerDegree;
        view.roll = 1.5 * std::cos(i * 0.7) * kRadiansPerDegree;
        view.focal = focal;
        view.width = shotWidth;
        view.height = shotHeight;
        view.ppx = shotWidth / 2.0;
        view.ppy = shotHeight / 2.0;
        views.push_back(view);
    }
    return views;
}

constexpr int kStandardTextureWidth = 2048, kStandardTextureHeight = 1024;
constexpr uint32_t kStandardSeed = 1;

const PanoramaScene& PanoramaScene::Standard()
{
    // A width of 512 at this focal length spans about 60 degrees, so with steps of 30 neighbours
    // share about half their view.
    static const PanoramaScene scene(kStandardTextureWidth, kStandardTextureHeight, 512, 384, 443.4, 12, kStandardSeed);
    return scene;
}

const CtvImageT<CtvColor>& PanoramaScene::StandardTexture()
{
    static const std::unique_ptr<CtvImageT<CtvColor>> texture =
        MakeEquirectangularTexture(kStandardTextureWidth, kStandardTextureHeight, kStandardSeed);
    return *texture;
}

const PanoramaScene& PanoramaScene::Small()
{
    // Halving the focal length along with the image size keeps the same field of view.
    static const PanoramaScene scene(1024, 512, 256, 192, 221.7, 12, 1);
    return scene;
}

void PanoramaScene::FillMosaic(CtvMosaic& mosaic) const
{
    for (const Shot& shot : m_shots)
        mosaic.AddShot(CtvVect2<double>(shot.view.width, shot.view.height), shot.id, 0, 1, nullptr, 1.0f, 1,
            shot.view.Parameters());
}

// Hands over raw pointers, so the scene must outlive the lender's use of them.
void PanoramaScene::LendTo(FakeImageLender& lender) const
{
    for (const Shot& shot : m_shots)
        lender.SetShotImage(shot.id, shot.image.get());
}

}  // namespace stitch_test
