// What turns a stitched mosaic into an image: the full-resolution size, the mesh alignment's
// preparation, the render of the whole output or tile by tile (with a work estimate for the
// progress display), the sharpening of the result, and the exposure equalisation of a shot
// against its neighbours. Each dispatches on the settings' render type to the renderer or warper
// of that geometry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "CstRenderingData.h"
#include "CstStitchingComputationBasic.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "CtvMosaic.h"
#include "ExposureCorrection.h"
#include "detail/ExposureComparisons.h"
#include "detail/SaturatingCount.h"
#include "detail/ShotImageLoan.h"
#include "ShotOverlap.h"
#include "core/WorkerPoolScope.h"

namespace {

constexpr int32_t kRenderPlane = 1;
constexpr int32_t kRenderCylinder = 2;
constexpr int32_t kRenderCube = 3;
constexpr int32_t kRenderSphere = 4;

// Tile sides are multiples of the warpers' cell.
constexpr int32_t kTileUnit = kWarpCellSize;
// Counting with samples: above this many tiles only every (step + 1)-th is counted.
constexpr int64_t kTilesCountedWhole = 10;
constexpr int64_t kManyTiles = 100;
constexpr int64_t kManyTilesStep = 11;

// Part of a shot's area another must overlap for an exposure table.
constexpr double kEqualizationRatio = 0.15;
// The automatic step samples about one pixel in 25,600 of the smallest overlap, along each side.
constexpr double kEqualizationSampling = 0.0000390625;
constexpr int32_t kForegroundShot = 2;
constexpr int32_t kBackgroundShot = 3;

// Foreground and background shots are neither equalised nor compared with.
bool IsInFrontOrBehind(int32_t overlayMode)
{
    return overlayMode == kForegroundShot || overlayMode == kBackgroundShot;
}

// The unsharp mask of each sharpening level: smoothing parameter and amount.
struct SharpenSetting {
    float alpha;
    float amount;
};
constexpr SharpenSetting kSharpenLevels[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {0.8f, 0.9f}, {0.8f, 1.5f}};
constexpr int32_t kLargestSharpenLevel = 3;

CstRenderer* RendererFor(CstStitchingComputationBasic& computation, int32_t renderType)
{
    switch (renderType) {
    case kRenderPlane: return static_cast<CstRendererPlane*>(&computation);
    case kRenderCylinder: return static_cast<CstRendererCylinder*>(&computation);
    case kRenderCube: return static_cast<CstRendererCube*>(&computation);
    case kRenderSphere: return static_cast<CstRendererSphere*>(&computation);
    default: return nullptr;
    }
}

// To the nearest multiple of the unit (a remainder above half goes up); nothing becomes one unit.
int32_t RoundTileSide(int32_t side)
{
    const int64_t remainder = side % kTileUnit;
    int64_t rounded = remainder > kTileUnit / 2 ? int64_t(side) - remainder + kTileUnit : int64_t(side) - remainder;
    if (rounded > std::numeric_limits<int32_t>::max())
        rounded -= kTileUnit;
    return rounded <= 0 ? kTileUnit : static_cast<int32_t>(rounded);
}

// sum · all / sampled, held at the largest count.
int64_t ScaleCount(int64_t sum, int64_t all, int64_t sampled)
{
    const __int128 scaled = static_cast<__int128>(sum) * all / sampled;
    return scaled > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
                                                         : static_cast<int64_t>(scaled);
}

template <class T>
bool SharpenOrCount(CtvImageFilterer<T>& filterer, CtvImage& output, const SharpenSetting* setting,
    int64_t* counter)
{
    auto& image = static_cast<CtvImageT<T>&>(output);
    if (counter) {
        const int rows = filterer.GetBandRows(image, CtvImageFilterer<T>::kMinimumBandRows, -1);
        AddSaturating(counter, int64_t(image.GetWidth()) * (image.GetHeight() / rows));
        return true;
    }
    return setting && filterer.Sharpen(image, setting->alpha, setting->amount, -1);
}

// The image as 8-bit RGB: itself when it is, else a converted copy kept in `copy`.
const CtvImageT<CtvColor>& AsColor(const CtvImage& image, std::unique_ptr<CtvImageT<CtvColor>>& copy)
{
    if (image.GetPixelType() == CtvImage::kRGB8)
        return static_cast<const CtvImageT<CtvColor>&>(image);
    copy = std::make_unique<CtvImageT<CtvColor>>(image);
    return *copy;
}

// Faults in the image's pages side by side, each read and written back unchanged. Fresh image
// memory is faulted in a large page at a time, which the first tiles' threads would otherwise
// wait for one after the other wherever their blocks share a page.
void TouchPages(CtvImage* image, WorkerPoolScope& workers)
{
    constexpr size_t kChunk = size_t(2) << 20;  // a large page
    constexpr size_t kPage = 4096;
    if (!image || !image->GetBits())
        return;
    auto* bytes = static_cast<volatile unsigned char*>(image->GetBits());
    const size_t size = image->GetRowBytes() * size_t(std::max(image->GetHeight(), 0));
    const size_t chunks = (size + kChunk - 1) / kChunk;
    if (chunks > size_t(std::numeric_limits<int>::max()))
        return;
    workers.Run(static_cast<int>(chunks), [&](int chunk) {
        const size_t end = std::min(size, (size_t(chunk) + 1) * kChunk);
        for (size_t at = size_t(chunk) * kChunk; at < end; at += kPage)
            bytes[at] = bytes[at];
    });
}

// Where the banded render finds row r of the picture: in the band just rendered from its first
// row on, and above it among the rows kept from the bands before.
template <class T>
struct BandedPicture {
    const CtvImageT<T>* kept;
    int keptFirst;  // the picture row of kept's row 0
    const CtvImageT<T>* band;
    int bandFirst;  // the picture row of band's row 0 (negative when the band starts above the picture)
    int rendered;  // the first picture row the band holds

    static const T* RowOf(const void* holder, int r)
    {
        const auto* picture = static_cast<const BandedPicture*>(holder);
        return r < picture->rendered ? picture->kept->Row(r - picture->keptFirst)
                                     : picture->band->Row(r - picture->bandFirst);
    }
};

// Puts back the settings' output, mask, crop and tile fields as they were.
class KeepOutputFields {
public:
    explicit KeepOutputFields(CstRenderingData& settings) : m_settings(settings), m_kept(settings) {}
    ~KeepOutputFields()
    {
        m_settings.output = m_kept.output;
        m_settings.mask = m_mask;
        m_settings.cropEnabled = m_kept.cropEnabled;
        m_settings.cropX = m_kept.cropX;
        m_settings.cropY = m_kept.cropY;
        m_settings.cropWidth = m_kept.cropWidth;
        m_settings.cropHeight = m_kept.cropHeight;
        m_settings.tileEnabled = m_kept.tileEnabled;
        m_settings.tileX = m_kept.tileX;
        m_settings.tileY = m_kept.tileY;
        m_settings.tileWidth = m_kept.tileWidth;
        m_settings.tileHeight = m_kept.tileHeight;
    }

private:
    struct Fields {
        explicit Fields(const CstRenderingData& s)
            : output(s.output), cropEnabled(s.cropEnabled), cropX(s.cropX), cropY(s.cropY), cropWidth(s.cropWidth),
              cropHeight(s.cropHeight), tileEnabled(s.tileEnabled), tileX(s.tileX), tileY(s.tileY),
              tileWidth(s.tileWidth), tileHeight(s.tileHeight)
        {
        }
        CtvImage* output;
        bool cropEnabled;
        int32_t cropX, cropY, cropWidth, cropHeight;
        bool tileEnabled;
        int32_t tileX, tileY, tileWidth, tileHeight;
    };
    CstRenderingData& m_settings;
    Fields m_kept;
    CtvImage* m_mask = m_settings.mask;
};

// The banded render of RenderTiledInBands for outputs of pixel type T. The tiles of band k cover
// the same output pixels as RenderTiled's tiles of row k, through a crop that starts where that
// row's tiles start (the crop's top rounded down to whole cells, as the warpers round it): the
// band holds `offset` rows above the picture's first. Sharpening band j needs the picture's rows
// from j·rows − margin to (j + 1)·rows + margin; the rows of the bands not yet sharpened stay in
// `kept` when the next render band replaces the current one, and the sharpened rows wait in
// `done` until `take` has whole groups of them.
template <class T>
bool RenderInBands(CstStitchingComputationBasic& computation, CtvImageFilterer<T>& filterer, const CtvMosaic& mosaic,
    CstRenderingData& settings, int32_t tileWidth, int32_t tileHeight, int32_t rowsAtOnce,
    const SharpenSetting* sharpen, const std::function<bool(const CtvImage&, int32_t)>& take, WorkerPoolScope& workers)
{
    constexpr int margin = CtvImageFilterer<T>::kMargin;
    const int32_t width = settings.cropEnabled ? settings.cropWidth : settings.width;
    const int32_t height = settings.cropEnabled ? settings.cropHeight : settings.height;
    const int32_t originX = settings.cropEnabled ? settings.cropX : 0;
    const int32_t originY = settings.cropEnabled ? settings.cropY : 0;
    const int32_t top = originY / kTileUnit * kTileUnit;
    const int32_t offset = originY - top;
    const int32_t bandCount = static_cast<int32_t>((int64_t(height) + offset + tileHeight - 1) / tileHeight);
    const int rows = sharpen ? filterer.GetBandRows(width, height, CtvImageFilterer<T>::kMinimumBandRows, -1) : 0;
    const int sharpenBands = sharpen ? height / rows + 1 : 0;

    CtvImageT<T> band(width, tileHeight, false);
    CtvImageT<T> kept(width, sharpen ? rows + 2 * margin : 1, false);
    CtvImageT<T> done(width, tileHeight + rows + 2 * margin + rowsAtOnce, false);
    TouchPages(&band, workers);
    TouchPages(&done, workers);
    const size_t rowBytes = sizeof(T) * size_t(width);
    const bool beyond = int64_t(originX) + width > settings.width || int64_t(originY) + height > settings.height;

    KeepOutputFields restore(settings);
    settings.mask = nullptr;
    settings.output = &band;
    settings.cropEnabled = true;
    settings.cropX = originX;
    settings.cropWidth = width;
    int32_t taken = 0;  // rows handed on
    int32_t waiting = 0;  // sharpened rows in `done`, from picture row `taken`
    int nextBand = 0;  // the first sharpening band not made
    int32_t keptFirst = 0;
    for (int32_t k = 0; k < bandCount; ++k) {
        const int32_t bandFirst = k * tileHeight - offset;
        const int32_t a = std::max(0, bandFirst), b = std::min(height, bandFirst + tileHeight);
        settings.cropY = top + k * tileHeight;
        settings.cropHeight = std::min(tileHeight, originY + height - settings.cropY);
        // The warp writes nothing past the panorama's edges: what an earlier band left there goes.
        if (beyond)
            std::memset(band.GetBits(), 0, band.GetRowBytes() * size_t(band.GetHeight()));
        for (int64_t x = 0; x < width; x += tileWidth) {
            settings.tileEnabled = true;
            settings.tileX = static_cast<int32_t>(x);
            settings.tileY = 0;
            settings.tileWidth = tileWidth;
            settings.tileHeight = tileHeight;
            if (!computation.Render(mosaic, settings, nullptr))
                return false;
        }
        if (!sharpen) {
            for (int32_t r = a; r < b; ++r)
                std::memcpy(static_cast<void*>(done.Row(waiting++)), band.Row(r - bandFirst), rowBytes);
        } else {
            // Every band whose rows and margins the picture has so far.
            int last = nextBand;
            while (last < sharpenBands && (b == height || std::min(int64_t(last + 1) * rows + margin, int64_t(height)) <= b))
                ++last;
            const BandedPicture<T> view{&kept, keptFirst, &band, bandFirst, a};
            const CtvPictureRows<T> picture{width, height, &BandedPicture<T>::RowOf, &view};
            if (last > nextBand) {
                if (!filterer.SharpenBands(picture, rows, nextBand, last - nextBand, done, taken, sharpen->alpha,
                        sharpen->amount))
                    return false;
                waiting = static_cast<int32_t>(std::min(int64_t(last) * rows, int64_t(height))) - taken;
                nextBand = last;
            }
            // The rows the next bands read above the coming render band.
            const int32_t keepFirst = std::max(0, nextBand * rows - margin);
            if (nextBand < sharpenBands && keepFirst < b) {
                int at = 0;
                for (int32_t r = keepFirst; r < a; ++r, ++at)
                    if (at != r - keptFirst)
                        std::memcpy(static_cast<void*>(kept.Row(at)), kept.Row(r - keptFirst), rowBytes);
                for (int32_t r = std::max(a, keepFirst); r < b; ++r, ++at)
                    std::memcpy(static_cast<void*>(kept.Row(at)), band.Row(r - bandFirst), rowBytes);
                keptFirst = keepFirst;
            }
        }
        const bool end = taken + waiting == height;
        const int32_t given = end ? waiting : waiting / rowsAtOnce * rowsAtOnce;
        if (given > 0) {
            if (!take(done, given))
                return false;
            for (int32_t r = given; r < waiting; ++r)
                std::memcpy(static_cast<void*>(done.Row(r - given)), done.Row(r), rowBytes);
            taken += given;
            waiting -= given;
        }
    }
    return taken == height;
}

}  // namespace

bool CstStitchingComputationBasic::GetFullResolutionSize(const CtvMosaic& mosaic, const CstRenderingData& settings,
    int32_t& width, int32_t& height)
{
    switch (settings.renderType) {
    case kRenderPlane:
    case kRenderCube: return CstWarperPlane::GetFullResolutionSize(mosaic, settings, width, height);
    case kRenderCylinder:
    case kRenderSphere: return CstWarperSphere::GetFullResolutionSize(mosaic, settings, width, height);
    default: return false;
    }
}

bool CstStitchingComputationBasic::PrepareRenderAlignment(const CtvMosaic& mosaic, CstRenderingData& settings,
    const CtvShotPointMaps& tiePoints)
{
    CstRenderer* renderer = RendererFor(*this, settings.renderType);
    if (!renderer)
        return false;
    if (settings.alignmentOff == 1)
        return true;
    return renderer->PrepareAlignment(mosaic, settings, tiePoints);
}

bool CstStitchingComputationBasic::Render(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    CstRenderer* renderer = RendererFor(*this, settings.renderType);
    if (!renderer)
        return false;
    const bool ok = renderer->RenderTile(mosaic, settings, counter);
    if (ok && !settings.tileEnabled)
        return Sharpen(settings, counter);
    return ok;
}

int CstStitchingComputationBasic::RenderThreadCount(const CstRenderingData& settings) const
{
    const bool sphere = settings.renderType == kRenderCylinder || settings.renderType == kRenderSphere;
    return sphere ? CstWarperSphere::GetThreadCount() : CstWarperPlane::GetThreadCount();
}

bool CstStitchingComputationBasic::RenderTiled(const CtvMosaic& mosaic, CstRenderingData& settings,
    int32_t tileWidth, int32_t tileHeight, int64_t* counter, bool sample)
{
    if (!RendererFor(*this, settings.renderType))
        return false;
    // The tiles share the threads of the warper that renders them.
    WorkerPoolScope workers(RenderThreadCount(settings));
    const int64_t tw = RoundTileSide(tileWidth), th = RoundTileSide(tileHeight);
    // The tiles start where the warpers start a crop, at its corner rounded down to whole cells:
    // they reach as far past that corner as the crop's own pixels lie.
    const int64_t areaWidth = settings.cropEnabled ? settings.cropWidth + settings.cropX % kTileUnit : settings.width;
    const int64_t areaHeight =
        settings.cropEnabled ? settings.cropHeight + settings.cropY % kTileUnit : settings.height;
    const int64_t across = areaWidth > 0 ? (areaWidth + tw - 1) / tw : 0;
    const int64_t down = areaHeight > 0 ? (areaHeight + th - 1) / th : 0;
    const int64_t tiles = across * down;
    if (!counter) {
        TouchPages(settings.output, workers);
        TouchPages(settings.mask, workers);
    }

    int64_t step = 0;
    if (counter && sample && tiles > kTilesCountedWhole)
        step = tiles >= kManyTiles ? kManyTilesStep : tiles / kTilesCountedWhole - 1;
    int64_t skip = step;
    int64_t sum = 0;
    int64_t sampled = 0;
    for (int64_t x = 0; x < areaWidth; x += tw) {
        for (int64_t y = 0; y < areaHeight; y += th) {
            if (skip != step) {
                ++skip;
                continue;
            }
            settings.tileEnabled = true;
            settings.tileX = static_cast<int32_t>(x);
            settings.tileY = static_cast<int32_t>(y);
            settings.tileWidth = static_cast<int32_t>(tw);
            settings.tileHeight = static_cast<int32_t>(th);
            int64_t tileCount = 0;
            if (!Render(mosaic, settings, counter ? &tileCount : nullptr))
                return false;
            if (counter) {
                AddSaturating(&sum, tileCount);
                ++sampled;
            }
            skip = 0;
        }
    }
    // An area without tiles counts nothing; there is nothing to scale.
    if (counter && sampled > 0)
        AddSaturating(counter, ScaleCount(sum, tiles, sampled));
    return Sharpen(settings, counter);
}

bool CstStitchingComputationBasic::RenderTiledInBands(const CtvMosaic& mosaic, CstRenderingData& settings,
    int32_t tileWidth, int32_t tileHeight, int32_t rowsAtOnce,
    const std::function<bool(const CtvImage& rows, int32_t count)>& take)
{
    const bool asRendered = settings.orientation < 1 || settings.orientation > 8;
    if (!asRendered || rowsAtOnce < 1 || settings.width <= 0 || settings.height <= 0 ||
        (settings.renderType != kRenderPlane && settings.renderType != kRenderCylinder &&
            settings.renderType != kRenderSphere))
        return false;
    if (settings.cropEnabled && (settings.cropWidth <= 0 || settings.cropHeight <= 0 || settings.cropX < 0 ||
                                    settings.cropY < 0))
        return false;
    const int32_t level = settings.sharpenLevel;
    if (level < 0 || level > kLargestSharpenLevel)
        return false;
    const SharpenSetting* sharpen = level > 0 ? &kSharpenLevels[level] : nullptr;
    const int32_t tw = RoundTileSide(tileWidth), th = RoundTileSide(tileHeight);
    WorkerPoolScope workers(RenderThreadCount(settings));
    const int32_t type = settings.bitsPerChannel == 8 ? (settings.channels == 3 ? CtvImage::kRGB8
                                                        : settings.channels == 4 ? CtvImage::kRGBA8 : -1)
                       : settings.bitsPerChannel == 16 ? (settings.channels == 3 ? CtvImage::kRGB16
                                                          : settings.channels == 4 ? CtvImage::kRGBA16 : -1)
                                                       : -1;
    switch (type) {
    case CtvImage::kRGB8:
        return RenderInBands<CtvColor>(*this, *this, mosaic, settings, tw, th, rowsAtOnce, sharpen, take, workers);
    case CtvImage::kRGB16:
        return RenderInBands<CtvColor16>(*this, *this, mosaic, settings, tw, th, rowsAtOnce, sharpen, take, workers);
    case CtvImage::kRGBA8:
        return RenderInBands<CtvRGBA>(*this, *this, mosaic, settings, tw, th, rowsAtOnce, sharpen, take, workers);
    case CtvImage::kRGBA16:
        return RenderInBands<CtvRGBA16>(*this, *this, mosaic, settings, tw, th, rowsAtOnce, sharpen, take, workers);
    default: return false;
    }
}

bool CstStitchingComputationBasic::Sharpen(CstRenderingData& settings, int64_t* counter)
{
    const int32_t level = settings.sharpenLevel;
    if (level == 0)
        return true;
    CtvImage* output = settings.output;
    if (!output)
        return false;
    const SharpenSetting* setting = level >= 1 && level <= kLargestSharpenLevel ? &kSharpenLevels[level] : nullptr;
    if (!counter && !setting)
        return false;
    // The bands are sharpened side by side on the render's threads (those of RenderTiled when it
    // calls, else a pool of the same count): the image is the same on any number of threads.
    WorkerPoolScope workers(RenderThreadCount(settings));
    switch (output->GetPixelType()) {
    case CtvImage::kRGB8: return SharpenOrCount<CtvColor>(*this, *output, setting, counter);
    case CtvImage::kRGB16: return SharpenOrCount<CtvColor16>(*this, *output, setting, counter);
    case CtvImage::kRGBA8: return SharpenOrCount<CtvRGBA>(*this, *output, setting, counter);
    case CtvImage::kRGBA16: return SharpenOrCount<CtvRGBA16>(*this, *output, setting, counter);
    default: return false;
    }
}

namespace {

// Answers yes to every question of a comparison made ahead, and counts them.
class CountedQuestions : public CtvComputationProgress_Itf {
public:
    bool Continue() override
    {
        ++asked;
        return true;
    }
    void Advance(int) override {}
    void BeginPhase(int) override {}
    void EndPhase() override {}

    int64_t asked = 0;
};

}  // namespace

bool CstStitchingComputationBasic::EqualizationNeighbours(const CtvMosaic& mosaic, int32_t shot, int32_t& step,
    std::vector<int32_t>& neighbours)
{
    CstOverlapMap overlaps;
    int32_t count = 0;
    FindOverlappingShots(mosaic, shot, kEqualizationRatio, overlaps, count);
    if (overlaps.empty())
        return false;
    if (step == -1)
        step = AutomaticEqualizationStep(double(int64_t(mosaic.GetShotWidth(shot)) * mosaic.GetShotHeight(shot)),
            overlaps);
    neighbours.clear();
    for (const auto& entry : overlaps)
        if (!IsInFrontOrBehind(mosaic.GetShotOverlayMode(entry.first)))
            neighbours.push_back(entry.first);
    return true;
}

void CstStitchingComputationBasic::CompareExposuresAhead(const CtvMosaic& mosaic, const std::vector<int32_t>& shots,
    int32_t step, int32_t marginX, int32_t marginY)
{
    m_exposureComparisons = std::make_unique<ExposureComparisons>();
    if (step == 0 || step < -1)
        return;
    // Every image once, lent here on the calling thread, as colour.
    struct Lent {
        std::unique_ptr<ShotImageLoan> loan;
        std::unique_ptr<CtvImageT<CtvColor>> copy;
        const CtvImageT<CtvColor>* image = nullptr;
    };
    std::map<int32_t, Lent> lent;
    auto imageOf = [&](int32_t id) -> const CtvImageT<CtvColor>* {
        auto [at, added] = lent.try_emplace(id);
        if (added) {
            at->second.loan = std::make_unique<ShotImageLoan>(*this);
            if (at->second.loan->Borrow(id))
                at->second.image = &AsColor(*at->second.loan->Image(), at->second.copy);
        }
        return at->second.image;
    };
    // The pairs as EqualizeShot would compare them.
    struct Pair {
        int32_t shot = 0, other = 0;
        ExposureComparisons::Question question;
        const CtvImageT<CtvColor>* shotImage = nullptr;
        const CtvImageT<CtvColor>* otherImage = nullptr;
        ExposureComparisons::Result result;
    };
    std::vector<Pair> pairs;
    for (const int32_t shot : shots) {
        if (!mosaic.HasShot(shot) || IsInFrontOrBehind(mosaic.GetShotOverlayMode(shot)))
            continue;
        int32_t shotStep = step;
        std::vector<int32_t> neighbours;
        if (!EqualizationNeighbours(mosaic, shot, shotStep, neighbours))
            continue;
        const CtvImageT<CtvColor>* shotImage = imageOf(shot);
        if (!shotImage)
            continue;
        for (const int32_t other : neighbours) {
            const CtvImageT<CtvColor>* otherImage = imageOf(other);
            if (!otherImage)
                continue;
            Pair& pair = pairs.emplace_back();
            pair.shot = shot;
            pair.other = other;
            pair.question = {HomographyBetweenCameras(mosaic.GetShotCamera(other), mosaic.GetShotCamera(shot)),
                shotStep, marginX, marginY};
            pair.shotImage = shotImage;
            pair.otherImage = otherImage;
        }
    }
    WorkerPoolScope workers(CstWarperSphere::GetThreadCount());
    workers.Run(static_cast<int>(pairs.size()), [&](int i) {
        Pair& pair = pairs[size_t(i)];
        CountedQuestions questions;
        pair.result.table = std::make_unique<CtvIntTable>(256, true);
        pair.result.code = CompareExposure(*pair.shotImage, *pair.otherImage, pair.question.homography,
            *pair.result.table, pair.question.step, pair.question.marginX, pair.question.marginY, questions);
        pair.result.questions = questions.asked;
    });
    for (Pair& pair : pairs)
        m_exposureComparisons->Add(pair.shot, pair.other, pair.question, std::move(pair.result));
}

void CstStitchingComputationBasic::DropExposureComparisons()
{
    m_exposureComparisons.reset();
}

int32_t CstStitchingComputationBasic::AutomaticEqualizationStep(double area, const CstOverlapMap& overlaps)
{
    double smallest = area;
    for (const auto& entry : overlaps)
        smallest = std::min(smallest, area * entry.second);
    const double step = std::trunc(std::sqrt(smallest * kEqualizationSampling));
    if (!(step >= 1.0))
        return 1;
    return step < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(step) : std::numeric_limits<int32_t>::max();
}

bool CstStitchingComputationBasic::EqualizeShot(CtvMosaic& mosaic, int32_t shot, int32_t step, int32_t marginX,
    int32_t marginY)
{
    if (!mosaic.HasShot(shot) || step == 0 || step < -1)
        return false;
    if (IsInFrontOrBehind(mosaic.GetShotOverlayMode(shot)))
        return false;
    std::vector<int32_t> neighbours;
    if (!EqualizationNeighbours(mosaic, shot, step, neighbours))
        return true;

    ShotImageLoan shotLoan(*this);
    if (!shotLoan.Borrow(shot))
        return false;
    std::unique_ptr<CtvImageT<CtvColor>> shotCopy;
    const CtvImageT<CtvColor>& shotImage = AsColor(*shotLoan.Image(), shotCopy);

    CtvIntTableMap tables;
    bool cancelled = false;
    // The comparisons share the rows of a pair among the render's threads.
    WorkerPoolScope workers(CstWarperSphere::GetThreadCount());
    for (const int32_t other : neighbours) {
        // A comparison made ahead for the same question: its questions whether to go on are
        // asked now, in their number, and the first no cancels as it would have there.
        ExposureComparisons::Result ahead;
        if (m_exposureComparisons &&
            m_exposureComparisons->Take(shot, other,
                {HomographyBetweenCameras(mosaic.GetShotCamera(other), mosaic.GetShotCamera(shot)), step, marginX,
                    marginY},
                ahead)) {
            for (int64_t k = 0; k < ahead.questions && !cancelled; ++k)
                cancelled = !Continue();
            if (cancelled)
                break;
            if (ahead.code == kExposureCompared)
                tables.Set(other, ahead.table.release());
            continue;
        }
        ShotImageLoan loan(*this);
        if (!loan.Borrow(other))
            continue;
        // Pixels of the neighbour to pixels of the shot.
        const CtvMatrix33 h = HomographyBetweenCameras(mosaic.GetShotCamera(other), mosaic.GetShotCamera(shot));
        std::unique_ptr<CtvImageT<CtvColor>> otherCopy;
        const CtvImageT<CtvColor>& otherImage = AsColor(*loan.Image(), otherCopy);
        auto table = std::make_unique<CtvIntTable>(256, true);
        const int result = CompareExposure(shotImage, otherImage, h, *table, step, marginX, marginY, *this);
        if (result == kExposureCancelled) {
            cancelled = true;
            break;
        }
        if (result == kExposureCompared)
            tables.Set(other, table.release());
    }
    shotCopy.reset();
    shotLoan.GiveBack();
    if (cancelled)
        return false;
    mosaic.SetShotEqualization(shot, &tables);
    return true;
}
