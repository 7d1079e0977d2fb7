// The rendering tests' scene: a procedural equirectangular panorama E and views cut from it around
// the horizon with their true cameras, ready to go into a mosaic and an image lender.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/CtvImageT.h"
#include "ReferenceProjector.h"

class CtvMosaic;
class FakeImageLender;

namespace stitch_test {

class PanoramaScene {
public:
    struct Shot {
        int id;
        ReferenceView view;
        std::unique_ptr<CtvImageT<CtvColor>> image;
    };

    // `count` views of shotWidth x shotHeight and focal length `focal`, yaw steps of a full turn
    // over the count from 0, small pitch and roll, cut from a texture of the given size. Shot ids
    // run from 1.
    PanoramaScene(int textureWidth, int textureHeight, int shotWidth, int shotHeight, double focal, int count,
        uint32_t seed);
    // The tests' scene, built once: 12 views of 512 x 384 (f = 443.4, yaw steps of 30 degrees) from
    // a 2048 x 1024 panorama.
    static const PanoramaScene& Standard();
    // The standard scene's panorama alone, for tests that cut views of their own: the same picture,
    // made once, without cutting the twelve views.
    static const CtvImageT<CtvColor>& StandardTexture();
    // The same at half the size, for tests that look at the renderers' workings rather than at
    // the pictures.
    static const PanoramaScene& Small();

    // The true cameras of the views such a scene cuts, without the panorama or the images.
    static std::vector<ReferenceView> Views(int shotWidth, int shotHeight, double focal, int count);

    const CtvImageT<CtvColor>& Texture() const { return *m_texture; }
    const std::vector<Shot>& Shots() const { return m_shots; }
    const Shot& ShotById(int id) const { return m_shots.at(id - 1); }

    // Every shot with its true camera (overlay mode 0, scale 1, no exposure tables).
    void FillMosaic(CtvMosaic& mosaic) const;
    // The lender lends the scene's images (which it does not own).
    void LendTo(FakeImageLender& lender) const;

private:
    std::unique_ptr<CtvImageT<CtvColor>> m_texture;
    std::vector<Shot> m_shots;
};

}  // namespace stitch_test
