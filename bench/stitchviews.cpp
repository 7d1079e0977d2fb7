// Writes sets of JPEG views with known cameras, for trying stitchtool and comparing it with other
// stitchers:
//   stitchviews OUTDIR
// writes the synthetic 360-degree set of the stitching tests (view01.jpg .. view12.jpg, 512 x 384,
// cut from a procedural panorama, yaw steps of 30 degrees, small pitch and roll);
//   stitchviews [--cylinder] [--views N] [--step DEG] [--start DEG] [--size WxH] [--fov DEG]
//               [--pitch DEG] [--roll DEG] [--exposure F] [--noise SIGMA] [--distortion K] [--seed N]
//               PANORAMA OUTDIR
// cuts perspective views out of a real panorama image: an equirectangular one (the whole turn
// across, straight up to straight down), or with --cylinder a cylindrical one (the whole turn
// across, square pixels, the horizon on the middle row). Views are N (12) of W x H (800 x 600)
// pixels, FOV (60) degrees across, at yaws START, START + STEP, ... (0, 30 degrees); each gets a
// random pitch and roll within +-PITCH (3) and +-ROLL (2) degrees, a random exposure factor within
// 1 +- F (0.15) and Gaussian noise of SIGMA (1.5) levels. With --distortion the views are seen
// through a lens with one-coefficient radial distortion K (0): a point at radius r_u from the
// centre of the ideal view, in units of the focal length, appears at r_d = r_u (1 + K r_u^2); a
// negative K is the barrel distortion of wide lenses.
// Standard output: "focal F" (pixels), then one line per view, "view NAME rot r00 r01 r02 r10 r11
// r12 r20 r21 r22 exposure E", its true world-to-camera rotation row by row as stitchtool prints a
// found one, and the exposure factor applied; with --distortion also "distortion K" after the focal
// length, and "equivalent-distortion C": the coefficient of the engine's own model (ideal = observed
// x (1 + C r^2), r the observed radius in units of the focal length) that fits the lens best over
// the view, radius by radius out to its corners.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"
#include "win/WinPath.h"

namespace {

constexpr int kQuality = 95;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

struct CutOptions {
    bool cylinder = false;
    int views = 12;
    double step = 30;
    double start = 0;
    int width = 800;
    int height = 600;
    double fov = 60;
    double pitch = 3;
    double roll = 2;
    double exposure = 0.15;
    double noise = 1.5;
    double distortion = 0;
    unsigned seed = 1;
};

int Usage(const char* reason)
{
    std::fprintf(stderr,
        "stitchviews: %s\nusage: stitchviews OUTDIR\n"
        "       stitchviews [--cylinder] [--views N] [--step DEG] [--start DEG] [--size WxH] [--fov DEG]\n"
        "                   [--pitch DEG] [--roll DEG] [--exposure F] [--noise SIGMA] [--distortion K]\n"
        "                   [--seed N] PANORAMA OUTDIR\n",
        reason);
    return 2;
}

bool ParseDouble(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

bool PrepareFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "stitchviews: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

bool SaveView(const CtvImage& image, const std::filesystem::path& file)
{
    CtvJPGSaver saver;
    saver.quality = kQuality;
    if (saver.Save(const_cast<CtvImage*>(&image), CtvString(win::ToWindowsPath(file.string()))))
        return true;
    std::fprintf(stderr, "stitchviews: cannot write %s\n", file.c_str());
    return false;
}

void PrintTruth(const char* name, const stitch_test::ReferenceView& view, double exposure)
{
    const CtvMatrix33 r = view.Parameters().rotation;
    std::printf("view %s rot %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f exposure %.6f\n", name, r.m00, r.m01, r.m02,
        r.m10, r.m11, r.m12, r.m20, r.m21, r.m22, exposure);
}

int WriteSyntheticSet(const std::filesystem::path& folder)
{
    if (!PrepareFolder(folder))
        return 1;
    const stitch_test::PanoramaScene& scene = stitch_test::PanoramaScene::Standard();
    std::printf("focal %.6f\n", scene.Shots().front().view.focal);
    for (const auto& shot : scene.Shots()) {
        char name[32];
        std::snprintf(name, sizeof name, "view%02d.jpg", shot.id);
        if (!SaveView(*shot.image, folder / name))
            return 1;
        PrintTruth(name, shot.view, 1.0);
    }
    return 0;
}

// A cylindrical panorama seen along a world direction (x right, y down, z forward), bilinearly,
// the longitude wrapping around; black above and below the image.
void SampleCylinder(const CtvImageT<CtvColor>& texture, const double d[3], double rgb[3])
{
    const int width = texture.GetWidth(), height = texture.GetHeight();
    const double across = std::hypot(d[0], d[2]);
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (across <= 0)
        return;
    const double radius = width / (2 * kPi);
    double x = (std::atan2(d[0], d[2]) / kPi + 1) / 2 * width;
    const double y = height / 2.0 + d[1] / across * radius;
    if (!(y >= 0 && y <= height - 1))
        return;
    x = std::fmod(x, double(width));
    if (x < 0)
        x += width;
    const int x0 = std::min(static_cast<int>(x), width - 1), y0 = static_cast<int>(y);
    const int x1 = (x0 + 1) % width, y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const CtvColor &a = texture.Row(y0)[x0], &b = texture.Row(y0)[x1], &c = texture.Row(y1)[x0],
                   &e = texture.Row(y1)[x1];
    auto mix = [&](unsigned char pa, unsigned char pb, unsigned char pc, unsigned char pe) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pe * fx) * fy;
    };
    rgb[0] = mix(a.r, b.r, c.r, e.r);
    rgb[1] = mix(a.g, b.g, c.g, e.g);
    rgb[2] = mix(a.b, b.b, c.b, e.b);
}

unsigned char ToSample(double value)
{
    return static_cast<unsigned char>(std::clamp(value + 0.5, 0.0, 255.0));
}

int CutViews(const CutOptions& options, const std::filesystem::path& source, const std::filesystem::path& folder)
{
    CtvImageLoaderList loaders;
    std::unique_ptr<CtvImage> loaded(loaders.LoadImage(CtvString(win::ToWindowsPath(source.string()))));
    if (!loaded) {
        std::fprintf(stderr, "stitchviews: cannot read the panorama %s\n", source.c_str());
        return 1;
    }
    const CtvImageT<CtvColor> panorama(*loaded);
    loaded.reset();
    if (!PrepareFolder(folder))
        return 1;

    const double focal = options.width / 2.0 / std::tan(options.fov * kDegree / 2);
    std::printf("focal %.6f\n", focal);
    if (options.distortion != 0)
        std::printf("distortion %.6f\nequivalent-distortion %.6f\n", options.distortion,
            stitch_test::EquivalentDistortion(options.distortion, focal, options.width, options.height));
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::normal_distribution<double> noise(0.0, options.noise > 0 ? options.noise : 1.0);
    for (int i = 0; i < options.views; ++i) {
        stitch_test::ReferenceView view;
        view.yaw = (options.start + i * options.step) * kDegree;
        view.pitch = options.pitch * unit(random) * kDegree;
        view.roll = options.roll * unit(random) * kDegree;
        view.focal = focal;
        view.width = options.width;
        view.height = options.height;
        view.ppx = options.width / 2.0;
        view.ppy = options.height / 2.0;
        const double exposure = 1 + options.exposure * unit(random);

        CtvImageT<CtvColor> image(view.width, view.height, false);
        double r[3][3];
        view.WorldToCamera(r);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                double direction[3], rgb[3];
                double px = x, py = y;
                if (options.distortion != 0) {
                    const double dx = (x - view.ppx) / focal, dy = (y - view.ppy) / focal;
                    const double observed = std::hypot(dx, dy);
                    double ideal = observed;
                    if (!stitch_test::BarrelLensIdealRadius(observed, options.distortion, ideal)) {
                        image.Row(y)[x] = CtvColor(0, 0, 0);
                        continue;
                    }
                    const double scale = observed > 0 ? ideal / observed : 1;
                    px = view.ppx + dx * scale * focal;
                    py = view.ppy + dy * scale * focal;
                }
                view.PixelToDirection(r, px, py, direction);
                if (options.cylinder)
                    SampleCylinder(panorama, direction, rgb);
                else
                    stitch_test::SampleEquirectangular(panorama, direction, rgb);
                for (double& value : rgb)
                    value = value * exposure + (options.noise > 0 ? noise(random) : 0.0);
                image.Row(y)[x] = CtvColor(ToSample(rgb[0]), ToSample(rgb[1]), ToSample(rgb[2]));
            }
        char name[32];
        std::snprintf(name, sizeof name, "view%02d.jpg", i + 1);
        if (!SaveView(image, folder / name))
            return 1;
        PrintTruth(name, view, exposure);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CutOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cylinder") {
            options.cylinder = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            return Usage(("a value must follow " + arg).c_str());
        const char* text = argv[++i];
        double value = 0;
        if (arg == "--size") {
            int w = 0, h = 0;
            char extra = 0;
            if (std::sscanf(text, "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 20000 || h > 20000)
                return Usage("--size wants WxH, each side from 16 to 20000");
            options.width = w;
            options.height = h;
            continue;
        }
        if (!ParseDouble(text, value))
            return Usage(("a number must follow " + arg).c_str());
        if (arg == "--views" && value >= 1 && value <= 360)
            options.views = static_cast<int>(value);
        else if (arg == "--step")
            options.step = value;
        else if (arg == "--start")
            options.start = value;
        else if (arg == "--fov" && value > 0 && value < 180)
            options.fov = value;
        else if (arg == "--pitch" && value >= 0)
            options.pitch = value;
        else if (arg == "--roll" && value >= 0)
            options.roll = value;
        else if (arg == "--exposure" && value >= 0 && value < 1)
            options.exposure = value;
        else if (arg == "--noise" && value >= 0)
            options.noise = value;
        else if (arg == "--distortion" && value > -1 && value < 1)
            options.distortion = value;
        else if (arg == "--seed" && value >= 0)
            options.seed = static_cast<unsigned>(value);
        else
            return Usage(("unknown option or value out of range: " + arg + " " + text).c_str());
    }
    if (positional.size() == 1 && argc == 2)
        return WriteSyntheticSet(std::filesystem::absolute(positional[0]));
    if (positional.size() != 2)
        return Usage("a panorama image and an output folder are needed");
    return CutViews(options, positional[0], std::filesystem::absolute(positional[1]));
}
