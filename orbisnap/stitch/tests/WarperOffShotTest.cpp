// Given the shot's size, the warpers may place a position that surely lies off the shot without
// the lens model's distortion: whether a position lies on the shot, and every position on it, must
// stay exactly those of the full mapping.
#include <gtest/gtest.h>

#include <cstring>

#include "numeric/Angles.h"
#include "stitch/CstRenderingData.h"
#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "support/RenderEngine.h"

namespace {

using stitch_test::RenderEngine;

bool Inside(const CtvVect2<double>& p, const CtvVect2<double>& size)
{
    return 0 <= p.x && p.x < size.x && 0 <= p.y && p.y < size.y;
}

bool SameBits(const CtvVect2<double>& a, const CtvVect2<double>& b)
{
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

TEST(CstWarperOffShot, ShotSizeChangesNoPositionOnTheShotNorWhichLieOnIt)
{
    struct Lens {
        double k;  // strong and weak, barrel and pincushion, tiny, none
        double ppx, ppy;  // the principal point: centred, near a corner, on the border, off the shot
    };
    const Lens lenses[] = {
        {0, 400, 300},
        {0.0077, 400, 300},
        {0.4, 400, 300},
        {-0.0016, 400, 300},
        {-0.08, 400, 300},
        {1e-13, 400, 300},
        {-1e-13, 400, 300},
        {0.05, 30, 570},
        {-0.02, 0.5, 300},
        {0.02, 900, 300},
    };
    const CtvVect2<double> size(800, 600);
    RenderEngine engine;
    for (const int renderType : {4, 2, 1}) {
        CstRenderingData settings;
        settings.renderType = renderType;
        settings.width = 360;
        settings.height = 180;
        settings.outputCamera.focal = 150;
        settings.outputCamera.principalPoint = CtvVect2<double>(180, 90);
        settings.outputCamera.rotation.SetFromAnglesZYX(5 * kRadiansPerDegree, 20 * kRadiansPerDegree, 0);
        CtvMatrix33 frame;
        if (renderType == 1)
            engine.CstWarperPlane::GetOutputFrame(frame, settings);
        else
            engine.CstWarperSphere::GetOutputFrame(frame, settings);
        const CtvDisto1Camera output = settings.outputCamera.GetDisto1Camera();
        for (const Lens& lens : lenses) {
            CtvMatrix33 turn;
            turn.SetFromAnglesZYX(-8 * kRadiansPerDegree, 35 * kRadiansPerDegree, 3 * kRadiansPerDegree);
            const CtvDisto1Camera shot = CtvCameraParameters(lens.ppx, lens.ppy, 693, lens.k, turn).GetDisto1Camera();
            int onShot = 0, offShot = 0;
            for (int y = 0; y <= 180; y += 3)
                for (int x = 0; x <= 360; x += 3) {
                    const double u = x / 360.0, v = y / 180.0;
                    CtvVect2<double> exact(-7, -7), sized(-7, -7);
                    bool mappedExactly, mappedWithSize;
                    if (renderType == 1) {
                        mappedExactly = engine.CstWarperPlane::MapOutputToShot(u, v, shot, output, settings, frame, exact);
                        mappedWithSize =
                            engine.CstWarperPlane::MapOutputToShot(u, v, shot, output, settings, frame, sized, &size);
                    } else {
                        mappedExactly = engine.CstWarperSphere::MapOutputToShot(u, v, shot, output, settings, frame, exact);
                        mappedWithSize =
                            engine.CstWarperSphere::MapOutputToShot(u, v, shot, output, settings, frame, sized, &size);
                    }
                    ASSERT_EQ(mappedExactly, mappedWithSize) << renderType << " k " << lens.k << " at " << x << ", " << y;
                    if (!mappedExactly)
                        continue;
                    ASSERT_EQ(Inside(exact, size), Inside(sized, size)) << renderType << " k " << lens.k << " at " << x << ", " << y;
                    if (Inside(exact, size)) {
                        ASSERT_TRUE(SameBits(exact, sized)) << renderType << " k " << lens.k << " at " << x << ", " << y;
                        ++onShot;
                    } else {
                        offShot += !SameBits(exact, sized);
                    }
                }
            // The view sees part of the shot, and the bound spares most of the rest.
            EXPECT_GT(onShot, 0) << renderType << " k " << lens.k;
            if (lens.ppx == 400 && (lens.k == 0 || lens.k == 0.0077))
                EXPECT_GT(offShot, 0) << renderType << " k " << lens.k;
        }
    }
}

}  // namespace
