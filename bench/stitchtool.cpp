// A developer's tool to try the automatic stitch on real photographs:
//   stitchtool [--360] [--fov DEG | --focal PX] [--width PX] IMAGEDIR OUT.jpg
// loads the folder's images in name order, stitches them, equalises every shot, renders a sphere
// (--360) or a cylinder in tiles with sharpening and writes the JPEG. Standard output: "result N",
// then one line per input image in input order with its camera (angles in degrees, focal length in
// pixels of the input image, rotation row by row), or "unplaced". Progress and the time of each
// phase go to standard error. Exit status 0 when the panorama was written.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stitch/CstRenderingData.h"
#include "stitch/CstStitchingComputationAuto.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvJPGSaver.h"
#include "stitch/CtvMosaic.h"
#include "core/CtvString.h"
#include "win/WinPath.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultFieldOfView = 50.0;  // degrees across the image width
constexpr int kTile = 520;

class ToolEngine : public CstStitchingComputationAuto {
public:
    std::vector<std::unique_ptr<CtvImage>> images;  // by shot id - 1

    bool Continue() override { return true; }
    void Advance(int) override {}
    void BeginPhase(int) override {}
    void EndPhase() override {}
    CtvImage* GetShotImage(int shot, int) override
    {
        return shot >= 1 && shot <= static_cast<int>(images.size()) ? images[shot - 1].get() : nullptr;
    }
    void ReleaseShotImage(CtvImage*) override {}
    CtvImage* GetShotMaskImage(int, int) override { return nullptr; }
    void ReleaseShotMaskImage(CtvImage*) override {}
    void ShotPrepared(int32_t shot) override { std::fprintf(stderr, "prepared shot %d\n", shot); }
    void ShotPlaced(int32_t shot, const CtvCameraParameters&) override
    {
        std::fprintf(stderr, "placed shot %d\n", shot);
    }
    void AdjustStitch(const CstCameraMap&, bool closed) override
    {
        std::fprintf(stderr, "cameras adjusted%s\n", closed ? ", loop closed" : "");
    }
};

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int Usage(const char* reason)
{
    std::fprintf(stderr, "stitchtool: %s\nusage: stitchtool [--360] [--fov DEG | --focal PX] [--width PX] IMAGEDIR OUT.jpg\n",
        reason);
    return 2;
}

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool full = false;
    double fov = 0, focal = 0, width = 0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--360") {
            full = true;
        } else if (arg == "--fov" || arg == "--focal" || arg == "--width") {
            double value;
            if (!hasValue || !ParseNumber(argv[++i], value))
                return Usage(("a positive number must follow " + arg).c_str());
            (arg == "--fov" ? fov : arg == "--focal" ? focal : width) = value;
        } else if (arg.starts_with("--")) {
            return Usage(("unknown option " + arg).c_str());
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return Usage("an image folder and an output file are needed");
    if (fov > 0 && focal > 0)
        return Usage("--fov and --focal exclude each other");
    if (fov >= 180)
        return Usage("--fov must be below 180 degrees");

    // The folder's files in name order; those no loader reads are passed over.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(positional[0], error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (error)
        return Usage(("cannot read the folder " + positional[0]).c_str());
    std::sort(files.begin(), files.end());

    const Clock::time_point loading = Clock::now();
    ToolEngine engine;
    std::vector<std::string> names;
    CtvImageLoaderList loaders;
    for (const auto& file : files) {
        CtvImage* image = loaders.LoadImage(CtvString(win::ToWindowsPath(file.string())));
        if (!image) {
            std::fprintf(stderr, "not an image: %s\n", file.c_str());
            continue;
        }
        engine.images.emplace_back(image);
        names.push_back(file.filename().string());
    }
    if (engine.images.empty()) {
        std::fprintf(stderr, "stitchtool: no image in %s\n", positional[0].c_str());
        return 1;
    }
    std::fprintf(stderr, "loading: %.3f s\n", Since(loading));

    const int imageWidth = engine.images.front()->GetWidth();
    if (focal <= 0)
        focal = (imageWidth / 2.0) / std::tan((fov > 0 ? fov : kDefaultFieldOfView) * kPi / 360);
    CstInputShotMap input;
    for (size_t i = 0; i < engine.images.size(); ++i)
        input[static_cast<int32_t>(i + 1)] = 0;

    const Clock::time_point stitching = Clock::now();
    CtvMosaic mosaic;
    CtvShotPointMaps coarse, fine;
    double distortion = 0;
    const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, full, &focal, &distortion);
    std::fprintf(stderr, "stitching: %.3f s\n", Since(stitching));

    std::printf("result %d\n", result);
    for (const auto& [shot, angle] : input) {
        const std::string& name = names[static_cast<size_t>(shot - 1)];
        if (!mosaic.IsShotStitched(shot)) {
            std::printf("shot %s unplaced\n", name.c_str());
            continue;
        }
        const CtvCameraParameters& camera = mosaic.GetShotCamera(shot);
        const CtvMatrix33& r = camera.rotation;
        // Heading about the vertical axis, then elevation, then roll about the view: the angles of
        // the camera-to-world rotation.
        CtvVect3<double> angles;
        r.Transpose().GetAngles(5, angles);  // Ry(yaw) Rx(pitch) Rz(roll)
        const double pitch = angles.x, yaw = angles.y, roll = angles.z;
        std::printf("shot %s yaw %.6f pitch %.6f roll %.6f focal %.6f k %.9f rot %.9f %.9f %.9f %.9f %.9f %.9f %.9f "
                    "%.9f %.9f\n",
            name.c_str(), yaw * 180 / kPi, pitch * 180 / kPi, roll * 180 / kPi, camera.focal,
            camera.radialDistortion, r.m00, r.m01, r.m02, r.m10, r.m11, r.m12, r.m20, r.m21, r.m22);
    }
    std::fflush(stdout);
    if (result != CstStitchingComputationAuto::kLoopClosed && result != CstStitchingComputationAuto::kNotClosed) {
        std::fprintf(stderr, "stitchtool: the stitch failed with result %d\n", result);
        return 1;
    }

    const Clock::time_point equalising = Clock::now();
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        if (mosaic.IsShotStitched(it->first))
            engine.EqualizeShot(mosaic, it->first, -1, 0, 0);
    std::fprintf(stderr, "equalisation: %.3f s\n", Since(equalising));

    const Clock::time_point rendering = Clock::now();
    CstRenderingData settings;
    settings.renderType = full ? 4 : 2;
    settings.alignmentOff = 1;
    settings.sharpenLevel = 1;
    engine.AutoAlign(mosaic, settings.outputCamera.rotation, 0, false);
    // A first size of the right shape, which the full resolution scales: a sphere spans twice
    // its height, a cylinder the turn over the height of the images at the focal length.
    const double imageHeight = engine.images.front()->GetHeight();
    settings.width = 2000;
    settings.height = full ? 1000 : std::max(1, static_cast<int32_t>(2000 * imageHeight / focal / (2 * kPi)));
    int32_t fullWidth = 0, fullHeight = 0;
    if (!engine.GetFullResolutionSize(mosaic, settings, fullWidth, fullHeight) || fullWidth <= 0 || fullHeight <= 0) {
        std::fprintf(stderr, "stitchtool: the panorama has no size\n");
        return 1;
    }
    settings.width = width > 0 ? static_cast<int32_t>(width) : fullWidth;
    settings.height = std::max(1, static_cast<int32_t>(std::lround(double(fullHeight) * settings.width / fullWidth)));
    settings.AllocateOutput(true);
    if (!settings.output || !engine.RenderTiled(mosaic, settings, kTile, kTile, nullptr, false)) {
        std::fprintf(stderr, "stitchtool: the panorama could not be rendered\n");
        return 1;
    }
    std::fprintf(stderr, "rendering: %.3f s (%d x %d)\n", Since(rendering), settings.width, settings.height);

    const Clock::time_point saving = Clock::now();
    CtvJPGSaver saver;
    saver.quality = 90;
    if (!saver.Save(settings.output, CtvString(win::ToWindowsPath(std::filesystem::absolute(positional[1]).string())))) {
        std::fprintf(stderr, "stitchtool: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    std::fprintf(stderr, "saving: %.3f s\n", Since(saving));
    return 0;
}
