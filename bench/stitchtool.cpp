// A developer's tool to try the automatic stitch on real photographs:
//   stitchtool [--360] [--fov DEG | --focal PX] [--width PX] IMAGEDIR OUT.jpg
// loads the folder's images in name order into the program's kernels, stitches them as the
// wizard does (the mosaic kernel's automatic stitch, on images reduced to about 640 x 480, from a
// starting field of view of 50 degrees unless told), equalises every shot, renders a sphere
// (--360) or a cylinder in tiles with sharpening, band by band of rows coded into the JPEG as they
// come (the panorama is never whole in memory), and writes the file. A cylinder is cropped, as the
// wizard crops its panoramas, to a rectangle the shots cover whole. `stitchtool --help` tells the
// options, what is printed and what the result codes mean (kUsage below). Progress and the time of
// each phase ("phase NAME: S s") go to standard error.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CtvDatabase.h"
#include "core/CtvNotifier.h"
#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvString.h"
#include "core/CtvSubscriber.h"
#include "core/ProcessAllocator.h"
#include "core/WorkerPoolScope.h"
#include "image/CtvImage.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "numeric/CtvDisto1Camera.h"
#include "publish/CtvPreferencesKernel.h"
#include "stitch/CstAutoCrop.h"
#include "stitch/CstRenderingData.h"
#include "stitch/CtvMosaic.h"
#include "win/WinPath.h"
#include "win/WinTime.h"

#include "StitchReport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultFieldOfView = 50.0;  // degrees across the image width
constexpr int kTile = 520;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of every thread of the process so far: on a shared machine the wall time of a
// phase says little of its own cost.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A moment of the run: its wall clock and the processor time spent so far.
struct Moment {
    Clock::time_point wall;
    double cpu = 0;
    static Moment Now() { return {Clock::now(), ProcessCpuSeconds()}; }
};

// "phase NAME: S s (processor time P s)" on standard error, from one moment to the other.
void PrintPhase(const char* name, const Moment& from, const Moment& to)
{
    std::fprintf(stderr, "phase %s: %.3f s (processor time %.3f s)\n", name,
        std::chrono::duration<double>(to.wall - from.wall).count(), to.cpu - from.cpu);
}

// The phases of the automatic stitch as the mosaic kernel's notifiers show them: preparation ends
// with the last shot prepared, the rating and the registration of pairs with the first shot
// placed, the pair stitching with the last; the engine's closing and adjustment end when the kernel
// takes the cameras over, and the kernel's own closing of links and final adjustment follow.
class StitchPhases : public CtvSubscriber {
public:
    StitchPhases() { Subscribe(kAutoStitchNotifierFamily); }
    void Notify(const CtvNotifier& notifier) override
    {
        const Moment now = Moment::Now();
        switch (notifier.GetCode()) {
        case 0: start = prepared = placed = engineEnd = now; break;
        case 1:
            prepared = now;
            std::fprintf(stderr, "prepared shot %d\n", ++preparedShots);
            break;
        case 2:
            if (!firstPlaced)
                firstPlaced = now;
            placed = now;
            break;
        case 5: engineEnd = now; break;
        default: break;
        }
    }
    void Print(const Moment& end) const
    {
        const Moment rated = firstPlaced ? *firstPlaced : prepared;
        const Moment last = Later(placed, rated);
        const Moment engine = Later(engineEnd, last);
        PrintPhase("preparation", start, prepared);
        PrintPhase("rating", prepared, rated);
        PrintPhase("pairs", rated, last);
        PrintPhase("closing+adjustment", last, engine);
        PrintPhase("link-closing", engine, end);
    }

private:
    static Moment Later(const Moment& a, const Moment& b) { return a.wall < b.wall ? b : a; }
    Moment start, prepared, placed, engineEnd;
    std::optional<Moment> firstPlaced;
    int preparedShots = 0;
};

constexpr char kSynopsis[] = "usage: stitchtool [--360] [--fov DEG | --focal PX] [--width PX] IMAGEDIR OUT.jpg\n";
constexpr char kUsage[] =
    "       stitchtool --help\n"
    "Stitches the images of IMAGEDIR, in name order, as the panorama wizard does, and writes the\n"
    "panorama to OUT.jpg: a sphere with --360, else a cylinder cropped to what the images cover.\n"
    "  --360        the images go round a full turn\n"
    "  --fov DEG    the starting field of view across an image (50 unless told)\n"
    "  --focal PX   the starting focal length, in pixels of the images\n"
    "  --width PX   the panorama's width (its full resolution unless told)\n"
    "Standard output: \"result N (what it means)\", then a line per image in name order, either\n"
    "\"shot NAME yaw Y pitch P roll R focal F k K rot R00 R01 .. R22\" (the camera's heading,\n"
    "elevation and roll in degrees, its focal length in pixels of the image, its distortion\n"
    "coefficient and its rotation row by row) or \"shot NAME unplaced: REASON\" for an image\n"
    "left out: \"a copy of NAME\" (the same pixels as an image kept), \"no image matched it\",\n"
    "\"a photograph of another place\" (the others hold together without it), \"parted from\n"
    "its neighbour NAME\" (it matched that image, but no rotation of the lens placed it there)\n"
    "or \"not reached: the chain stopped before NAME\" (neither neighbour in name order was\n"
    "placed, and an image is tried only with a placed neighbour: NAME is the one left out next\n"
    "to the placed images on the way to it).\n"
    "Standard error: progress, the time of each phase, and why a stitch failed.\n";
constexpr char kExitStatus[] =
    "exit status: 0 the panorama was written; 1 it was not (the reason on standard error: a\n"
    "folder that cannot be read, no image, a failed stitch, ...); 2 the command line was wrong.\n";

int Help()
{
    std::printf("%s%s%s%s%s", kSynopsis, kUsage, kPlacedShotAngles, kStitchResultCodes, kExitStatus);
    return 0;
}

int Usage(const char* reason)
{
    std::fprintf(stderr, "stitchtool: %s\n%s(stitchtool --help tells more)\n", reason, kSynopsis);
    return 2;
}

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0;
}

// The output longitude and height (output pixels) that shot pixel p is seen at on the sphere or
// cylinder of the settings; the inverse of the sphere warper's mapping.
CtvVect2<double> OutputPosition(const CtvDisto1Camera& shot, const CtvVect2<double>& p, const CstRenderingData& settings)
{
    const CtvVect3<double> e = settings.outputCamera.rotation * CtvDisto1Camera::UnprojectToWorld(shot, p);
    const double longitude = std::atan2(e.x, e.z), across = std::hypot(e.x, e.z);
    const double x = (longitude / kPi + 1) / 2 * settings.width;
    if (settings.renderType == 4)
        return {x, std::acos(std::clamp(-e.y / std::sqrt(across * across + e.y * e.y), -1.0, 1.0)) / kPi * settings.height};
    return {x, settings.height / 2.0 + e.y / across * settings.width / (2 * kPi)};
}

// Narrows the render to the shots' extent: the output is turned about its vertical axis so that the
// largest longitude gap no shot covers lies on the seam, and cropped to the shots' longitudes and
// heights. A set whose gap is below a pixel is left whole.
void CropToShots(const CtvMosaic& mosaic, CstRenderingData& settings)
{
    constexpr int kSamplesPerSide = 32;
    std::vector<CtvVect2<double>> points;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (!mosaic.IsShotStitched(it->first))
            continue;
        const CtvDisto1Camera camera = mosaic.GetShotCamera(it->first).GetDisto1Camera();
        const double w = mosaic.GetShotWidth(it->first), h = mosaic.GetShotHeight(it->first);
        for (int i = 0; i <= kSamplesPerSide; ++i) {
            const double s = double(i) / kSamplesPerSide;
            for (const CtvVect2<double>& p : {CtvVect2<double>(s * w, 0), CtvVect2<double>(s * w, h),
                     CtvVect2<double>(0, s * h), CtvVect2<double>(w, s * h)})
                points.push_back(OutputPosition(camera, p, settings));
        }
    }
    if (points.empty())
        return;
    std::vector<double> xs;
    for (const auto& p : points)
        xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    double gap = xs.front() + settings.width - xs.back(), gapEnd = xs.front();
    for (size_t i = 1; i < xs.size(); ++i)
        if (xs[i] - xs[i - 1] > gap) {
            gap = xs[i] - xs[i - 1];
            gapEnd = xs[i];
        }
    if (gap < 1)
        return;
    // Turning the output by the longitude of the gap's end moves it to the left edge.
    const double turn = ((gapEnd / settings.width) * 2 - 1) * kPi + kPi;
    const double c = std::cos(turn), s = std::sin(turn);
    settings.outputCamera.rotation = CtvMatrix33(c, 0, -s, 0, 1, 0, s, 0, c) * settings.outputCamera.rotation;
    double top = settings.height, bottom = 0;
    for (const auto& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(top)), 0, settings.height - 1);
    const int32_t y1 = std::clamp(static_cast<int32_t>(std::ceil(bottom)), y0 + 1, settings.height);
    settings.cropEnabled = true;
    settings.cropX = 0;
    settings.cropY = y0;
    settings.cropWidth = std::clamp(static_cast<int32_t>(std::ceil(settings.width - gap)) + 1, 1, settings.width);
    settings.cropHeight = y1 - y0;
}

// Narrows the settings' window (the whole panorama without one) to a rectangle that the shots
// cover in every pixel, as the wizard crops its panoramas: the auto-crop of the coverage mask of a
// trial render of the window at a reduced scale. The trial samples the panorama at its pixels'
// corners only, and exactly only at the corners of its 20-pixel warp cells, so its rectangle comes
// back to full size kept kCoverageMargin trial pixels inside: a shot's edge bending in between two
// samples (where two shots' edges meet) stays outside. The window stays as it was when the trial
// finds no covered rectangle.
void CropToCoverage(CmosKernel& engine, const CtvMosaic& mosaic, CstRenderingData& settings)
{
    constexpr int kTrialWidth = 800;  // the trial window's width at most, in pixels
    constexpr int kCoverageMargin = 2;  // trial pixels
    const int32_t windowX = settings.cropEnabled ? settings.cropX : 0;
    const int32_t windowY = settings.cropEnabled ? settings.cropY : 0;
    const int32_t windowWidth = settings.cropEnabled ? settings.cropWidth : settings.width;
    const int32_t windowHeight = settings.cropEnabled ? settings.cropHeight : settings.height;
    CstRenderingData trial;
    trial.renderType = settings.renderType;
    trial.alignmentOff = 1;
    trial.outputCamera = settings.outputCamera;
    const double reduction = std::min(1.0, double(kTrialWidth) / windowWidth);
    trial.width = std::max(1, static_cast<int32_t>(std::lround(settings.width * reduction)));
    // A cylinder's rows lie as many pixels from its middle row as its columns span the same angle:
    // the trial's rows scale about the middle by the factor of its columns.
    const double scale = double(trial.width) / settings.width;
    trial.height = std::max(1, static_cast<int32_t>(std::lround(settings.height * scale)));
    const auto toTrialRow = [&](double y) { return trial.height / 2.0 + (y - settings.height / 2.0) * scale; };
    const auto fromTrialRow = [&](double t) { return settings.height / 2.0 + (t - trial.height / 2.0) / scale; };
    const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(windowX * scale)), 0, trial.width - 1);
    const int32_t x1 =
        std::clamp(static_cast<int32_t>(std::ceil((windowX + windowWidth) * scale)), x0 + 1, trial.width);
    const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(toTrialRow(windowY))), 0, trial.height - 1);
    const int32_t y1 =
        std::clamp(static_cast<int32_t>(std::ceil(toTrialRow(windowY + windowHeight))), y0 + 1, trial.height);
    trial.cropEnabled = true;
    trial.cropX = x0;
    trial.cropY = y0;
    trial.cropWidth = x1 - x0;
    trial.cropHeight = y1 - y0;
    trial.AllocateOutput(true);
    if (!trial.mask || !engine.CstStitchingComputationBasic::Render(mosaic, trial, nullptr))
        return;
    const CtvRect covered = CstAutoCrop(*trial.mask, CtvPoint(-1, -1));
    // The trial's pixel i of the crop is its panorama's pixel x0 + i, sampled at its left edge.
    // Columns covered all the way round are a full turn, which keeps every column: there the last
    // sample's neighbour is the first.
    const int32_t first = x0 + covered.left, last = x0 + covered.right - 1;
    const bool fullTurn = first == 0 && last == trial.width - 1;
    const int32_t left =
        fullTurn ? 0 : std::max(windowX, static_cast<int32_t>(std::ceil((first + kCoverageMargin) / scale)));
    const int32_t right = fullTurn ? settings.width
                                   : std::min(windowX + windowWidth,
                                         static_cast<int32_t>(std::floor((last - kCoverageMargin) / scale)) + 1);
    const int32_t top = std::max(windowY,
        static_cast<int32_t>(std::ceil(fromTrialRow(y0 + covered.top + kCoverageMargin))));
    const int32_t bottom = std::min(windowY + windowHeight,
        static_cast<int32_t>(std::floor(fromTrialRow(y0 + covered.bottom - 1 - kCoverageMargin))) + 1);
    if (covered.Width() <= 0 || covered.Height() <= 0 || right <= left || bottom <= top)
        return;
    settings.cropEnabled = true;
    settings.cropX = left;
    settings.cropY = top;
    settings.cropWidth = right - left;
    settings.cropHeight = bottom - top;
}

}  // namespace

int main(int argc, char** argv)
{
    // The same allocator settings as the program's start: images kept in one heap for all threads.
    ConfigureProcessAllocator();
    bool full = false;
    double fov = 0, focal = 0, width = 0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (arg == "--360") {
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
    // A folder that is not there is a command line well formed that names nothing to stitch.
    if (error) {
        std::fprintf(stderr, "stitchtool: cannot read the folder %s: %s\n", positional[0].c_str(),
            error.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    const Moment loading = Moment::Now();
    CstkKernel kernel(&GetPreferencesKernel());
    kernel.EmptyDatabase();
    std::vector<CtvString> paths;
    for (const auto& file : files)
        paths.emplace_back(win::ToWindowsPath(std::filesystem::absolute(file).string()));
    kernel.LoadImages(paths, 0, false);
    CtvDatabase& database = kernel.GetDatabase();
    CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    CtvShot* first = database.FindShot(-1);
    if (!stitch || !first) {
        std::fprintf(stderr, "stitchtool: no image in %s\n", positional[0].c_str());
        return 1;
    }
    PrintPhase("loading", loading, Moment::Now());

    // The starting focal length, in pixels of the images.
    const int imageWidth = first->GetWidth();
    const double imageHeight = first->GetHeight();
    if (focal <= 0)
        focal = (imageWidth / 2.0) / std::tan((fov > 0 ? fov : kDefaultFieldOfView) * kPi / 360);
    CmosKernel& engine = kernel.Mosaic();
    engine.SetStitchMode(stitch, 0);
    engine.SetStitchFocalDisto(stitch, focal, 0);
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->GetCamera().SetFocal(focal, -1);

    const Clock::time_point stitching = Clock::now();
    StitchPhases phases;
    // The kernel turns the view towards each shot it places, an animation for the eye: here it
    // runs on a clock of its own and costs no time.
    win::VirtualClock animation;
    win::SetMonotonicClock(&animation);
    const int result = engine.AutoStitch(stitch, full);
    win::SetMonotonicClock(nullptr);
    phases.Print(Moment::Now());
    std::fprintf(stderr, "stitching: %.3f s\n", Since(stitching));

    PrintStitchResult(result);
    struct Line {
        std::string name;
        bool placed = false;
        CtvCameraParameters camera;
        std::string leftOut;  // why it was left out, when it was
    };
    std::vector<Line> lines;
    std::vector<CtvMatrix33> placed;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        Line& line = lines.emplace_back();
        line.name = ShotFileNames(database, {it.GetId()}).front();
        for (const auto& leftOut : engine.GetLastAutoStitchLeftOut())
            if (leftOut.shot == it.GetId())
                line.leftOut = DescribeLeftOutShot(database, leftOut);
        line.placed = stitch->shots.contains(it.GetId()) && it.Get()->GetMark() != 0
            && it.Get()->GetCamera().GetParameters(line.camera, -1);
        if (line.placed)
            placed.push_back(line.camera.rotation);
    }
    const CtvMatrix33 horizon = FindHorizonFrame(placed);
    for (const Line& line : lines) {
        if (line.placed)
            PrintPlacedShot(line.name, line.camera, horizon);
        else
            PrintUnplacedShot(line.name, line.leftOut);
    }
    std::fflush(stdout);
    if (result == 1) {
        std::fprintf(stderr, "stitchtool: the stitch was cancelled\n");
        return 1;
    }
    if (result == 2) {
        std::fprintf(stderr, "stitchtool: the stitch failed with result 2: %s\n",
            DescribeStitchFailure(engine.GetLastAutoStitchVerdict(), static_cast<int>(lines.size()),
                ShotFileNames(database, engine.GetLastAutoStitchShots()))
                .c_str());
        return 1;
    }

    const Moment equalising = Moment::Now();
    engine.RequestEqualize(stitch);
    PrintPhase("equalisation", equalising, Moment::Now());
    CtvMosaic mosaic;
    engine.BuildMosaic(stitch, mosaic);

    // The render and its sharpening share one set of threads, as when RenderTiled sharpens.
    WorkerPoolScope renderThreads(engine.CstWarperSphere::GetThreadCount());
    const Clock::time_point rendering = Clock::now();
    CstRenderingData settings;
    settings.renderType = full ? 4 : 2;
    settings.alignmentOff = 1;
    settings.sharpenLevel = 1;
    engine.AutoAlign(mosaic, settings.outputCamera.rotation, 0, false);
    // A first size of the right shape, which the full resolution scales: a sphere spans twice
    // its height, a cylinder the turn over the height of the images at the focal length.
    settings.width = 2000;
    settings.height =
        full ? 1000 : std::max(1, static_cast<int32_t>(2000 * imageHeight / stitch->GetFocalLength() / (2 * kPi)));
    int32_t fullWidth = 0, fullHeight = 0;
    if (!engine.GetFullResolutionSize(mosaic, settings, fullWidth, fullHeight) || fullWidth <= 0 || fullHeight <= 0) {
        std::fprintf(stderr, "stitchtool: the panorama has no size\n");
        return 1;
    }
    settings.width = width > 0 ? static_cast<int32_t>(width) : fullWidth;
    settings.height = std::max(1, static_cast<int32_t>(std::lround(double(fullHeight) * settings.width / fullWidth)));
    double cropSeconds = 0;
    if (!full) {
        const Moment cropping = Moment::Now();
        CropToShots(mosaic, settings);
        CropToCoverage(engine, mosaic, settings);
        const Moment cropped = Moment::Now();
        cropSeconds = std::chrono::duration<double>(cropped.wall - cropping.wall).count();
        PrintPhase("crop", cropping, cropped);
    }
    // The panorama is rendered, sharpened and coded band by band of rows, never whole in memory:
    // one band's rows are rendered into an image every band reuses, and coded as soon as they are
    // sharpened. The coding's time is counted apart as the saving.
    const int32_t outputWidth = settings.cropEnabled ? settings.cropWidth : settings.width;
    const int32_t outputHeight = settings.cropEnabled ? settings.cropHeight : settings.height;
    CtvJPGSaver saver;
    saver.quality = 90;
    CtvJPGSaver::BandWriter jpeg(saver, outputWidth, outputHeight, CtvJPGSaver::Layout::kBGR);
    double codingSeconds = 0, codingCpuSeconds = 0;
    const double renderCpu = ProcessCpuSeconds();
    const bool rendered = engine.RenderTiledInBands(mosaic, settings, kTile, kTile, CtvJPGSaver::BandWriter::kBandRows,
        [&](const CtvImage& rows, int32_t count) {
            const Clock::time_point coding = Clock::now();
            const double codingCpu = ProcessCpuSeconds();
            const auto* top = reinterpret_cast<const unsigned char*>(static_cast<const CtvImageT<CtvColor>&>(rows).Row(0));
            const bool coded = jpeg.Add({top, -static_cast<ptrdiff_t>(rows.GetRowBytes()), rows.GetWidth(), count,
                CtvJPGSaver::Layout::kBGR});
            codingSeconds += Since(coding);
            codingCpuSeconds += ProcessCpuSeconds() - codingCpu;
            return coded;
        });
    if (!rendered) {
        std::fprintf(stderr, "stitchtool: the panorama could not be rendered\n");
        return 1;
    }
    const double renderSeconds = Since(rendering) - codingSeconds - cropSeconds;
    const double renderCpuSeconds = ProcessCpuSeconds() - renderCpu - codingCpuSeconds;
    std::fprintf(stderr, "phase render: %.3f s (processor time %.3f s; with the sharpening)\n", renderSeconds,
        renderCpuSeconds);
    const double megapixels = double(outputWidth) * outputHeight / 1e6;
    std::fprintf(stderr, "render rate: %.1f Mpixel/s (%.2f Mpixel in %.3f s; %.1f Mpixel per processor-second)\n",
        megapixels / renderSeconds, megapixels, renderSeconds, megapixels / renderCpuSeconds);
    if (settings.cropEnabled)
        std::fprintf(stderr, "rendered %d x %d of a panorama of %d x %d\n", settings.cropWidth, settings.cropHeight,
            settings.width, settings.height);
    else
        std::fprintf(stderr, "rendered %d x %d\n", settings.width, settings.height);

    const Clock::time_point saving = Clock::now();
    if (!jpeg.Write(CtvString(win::ToWindowsPath(std::filesystem::absolute(positional[1]).string())))) {
        std::fprintf(stderr, "stitchtool: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    std::fprintf(stderr, "phase saving: %.3f s (of which coding band by band %.3f s)\n", codingSeconds + Since(saving),
        codingSeconds);
    std::fprintf(stderr, "processor time: %.3f s in all\n", ProcessCpuSeconds());
    return 0;
}
