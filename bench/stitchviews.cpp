// Writes the synthetic 360-degree set of the stitching tests as JPEG files, for trying stitchtool
// on pictures whose cameras are known:
//   stitchviews OUTDIR
// creates OUTDIR with view01.jpg .. view12.jpg (512 x 384, cut from a procedural panorama, yaw
// steps of 30 degrees, small pitch and roll) and prints the truth on standard output: "focal F"
// (pixels), then one line per view, "view NAME rot r00 r01 r02 r10 r11 r12 r20 r21 r22", its true
// rotation row by row as stitchtool prints a found one.
#include <cstdio>
#include <filesystem>
#include <string>

#include "image/CtvJPGSaver.h"
#include "core/CtvString.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "win/WinPath.h"

namespace {

constexpr int kQuality = 95;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: stitchviews OUTDIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "stitchviews: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    const stitch_test::PanoramaScene& scene = stitch_test::PanoramaScene::Standard();
    CtvJPGSaver saver;
    saver.quality = kQuality;
    std::printf("focal %.6f\n", scene.Shots().front().view.focal);
    for (const auto& shot : scene.Shots()) {
        char name[32];
        std::snprintf(name, sizeof name, "view%02d.jpg", shot.id);
        const std::filesystem::path file = folder / name;
        if (!saver.Save(shot.image.get(), CtvString(win::ToWindowsPath(file.string())))) {
            std::fprintf(stderr, "stitchviews: cannot write %s\n", file.c_str());
            return 1;
        }
        const CtvMatrix33 r = shot.view.Parameters().rotation;
        std::printf("view %s rot %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f\n", name, r.m00, r.m01, r.m02, r.m10,
            r.m11, r.m12, r.m20, r.m21, r.m22);
    }
    return 0;
}
