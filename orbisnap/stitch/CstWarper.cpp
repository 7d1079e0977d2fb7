#include "CstWarper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"
#include "image/AllZero.h"
#include "image/ColorInterpolation.h"
#include "image/CtvImageFloat.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "numeric/CtvTriangulation.h"
#include "ExposureCorrection.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "detail/BorderWeight.h"
#include "detail/SaturatingCount.h"
#include "detail/ShotImageLoan.h"
#include "numeric/TruncToInt.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPoolScope.h"

// What the warp's threads do with each block of the region besides warping the shots into it,
// on the thread that warps the block: `clear` before any shot reaches it, `finish` once its sums
// are final, given the sums it was warped into and their area (the region's, or the block's own
// when the block was warped whole on the thread; `clear` then has nothing to do). WarpShots lays
// the blocks out and notes which ones were finished: a block whose shots' images could not be had
// may be left unfinished.
struct CstWarpBlockWork {
    std::function<void(const CstRegion&)> clear;
    std::function<void(const CstRegion& block, const CstWarpSums& sums, const CstRegion& area)> finish;
    std::vector<CstRegion> areas;  // by task
    std::vector<char> finished;  // by task
};

namespace {

// Uncleared working memory that starts on a cache line. It comes from the heap, whose memory the
// process has mostly touched already: fresh pages cost a first touch each.
struct WorkingMemory {
    explicit WorkingMemory(size_t size)
        : bytes(static_cast<unsigned char*>(::operator new(size, std::align_val_t(kAlignment))))
    {
    }
    ~WorkingMemory() { ::operator delete(bytes, std::align_val_t(kAlignment)); }
    WorkingMemory(const WorkingMemory&) = delete;
    WorkingMemory& operator=(const WorkingMemory&) = delete;

    static constexpr size_t kAlignment = 64;  // bytes: a cache line
    unsigned char* bytes;
};

constexpr float kMaskStep = 0.003921569f;  // 1/255 in single precision
// Work handed to one thread at a time: a block of the region with every shot, four columns of
// cells (80 pixels) or 32 columns of pixels across, whole cache lines of the sums, whose rows start
// on a line (kSumsAlignment), so that no two threads write the same line; and three rows of cells
// or 128 rows of pixels down, so that a tile of 520 pixels makes 63 blocks and the threads stay
// busy to its end (a block maps its top corners again: six rows made 35 blocks, whose unequal
// coverage left threads waiting). Blocks of 64 by 64 to write.
constexpr int kCellColumnsPerTask = 4;
constexpr int kCellRowsPerTask = 3;
constexpr int kPixelColumnsPerTask = 32;
constexpr int kPixelRowsPerTask = 128;
constexpr int kWriteBlock = 64;
constexpr size_t kSumsAlignment = WorkingMemory::kAlignment;
// While the helpers warp a region, the calling thread asks whether to go on about this often, so
// that a progress window keeps being drawn during a long region.
constexpr std::chrono::milliseconds kAskWhileWarpingEvery{25};
constexpr double kFarAway = 1000000000.0;  // a squared distance no shot's centre is beyond

// Progress units fit the interface's int by reporting them in slices.
void ReportAdvance(CtvComputationProgress_Itf& progress, int64_t amount)
{
    while (amount > 0) {
        const int slice = static_cast<int>(std::min<int64_t>(amount, std::numeric_limits<int>::max()));
        progress.Advance(slice);
        amount -= slice;
    }
}

void AskToGoOn(CtvComputationProgress_Itf& progress)
{
    if (!progress.Continue())
        throw WorkCancelled();
}

// The mask's value at a shot position: its bilinear interpolation, the nearest pixel on its last
// row and column, and 0 outside it or without a mask. Masks of another type than 8-bit gray are
// not read.
int MaskValueAt(const CtvImage* mask, double x, double y)
{
    if (!mask || mask->GetPixelType() != CtvImage::kGray8)
        return 0;
    return static_cast<const CtvImageT<CtvGrayT<unsigned char>>*>(mask)->GetInterpolatedPixel(x, y).value;
}

// Whether a mask is 8-bit gray and 0 everywhere: every position then reads 0 from it, as from no
// mask, and the warp need not interpolate it pixel by pixel.
bool HidesNothing(const CtvImage* mask)
{
    if (!mask || mask->GetPixelType() != CtvImage::kGray8)
        return false;
    const auto& gray = static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(*mask);
    const size_t width = size_t(std::max(gray.GetWidth(), 0));
    for (int32_t y = 0; y < gray.GetHeight(); ++y) {
        if (!AllZero(reinterpret_cast<const unsigned char*>(gray.Row(y)), width))
            return false;
    }
    return true;
}

// Mask, weight and accumulation of one shot position; the pixel is passed over where the mask
// hides it wholly.
void Blend(CstWarper& warper, double sx, double sy, int32_t outX, int32_t outY, const CstShotSource& shot,
    CstWarpSums& sums)
{
    const int m = MaskValueAt(shot.mask, sx, sy);
    if (m == 255)
        return;
    const double border = BorderWeight(sx, sy, shot.width, shot.height);
    const float weight = static_cast<float>((1.0f - static_cast<float>(m) * kMaskStep) * border);
    warper.AccumulatePixel(sx, sy, outX, outY, shot, sums, weight);
}

// Whether the exposure correction can change a pixel through these tables. A table it passes over
// (no values, no axis), and one whose curve is the identity over every luminance level, proposes
// each pixel as it is: its offset is 0 (a few units of the last place below 0 at the top level,
// which the rounding to whole levels takes back), so the weighted mean of the proposals is the
// pixel itself. The warp then skips the correction of such a shot, pixel by pixel the same.
bool MovesPixels(const CtvIntTableMap* tables)
{
    constexpr unsigned kLevels = 256;  // luminance levels 0 .. 255, and the level above the top
    if (!tables)
        return false;
    for (const auto& [id, table] : *tables) {
        if (!table || !table->values || table->count == 0 || !(table->segmentLength > 0))
            continue;
        if (table->count < kLevels)
            return true;
        for (unsigned k = 0; k < std::min(table->count, kLevels + 1); ++k)
            if (table->values[k] != static_cast<int32_t>(k))
                return true;
    }
    return false;
}

bool IsFinite(const CtvMatrix33& m)
{
    return std::isfinite(m.m00) && std::isfinite(m.m01) && std::isfinite(m.m02) && std::isfinite(m.m10) &&
        std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m20) && std::isfinite(m.m21) &&
        std::isfinite(m.m22);
}

// A camera with a zero, negative or unknown focal length or pixel ratio (or anything else not a
// number) would map the whole sphere onto a point, or nowhere: its shot is left out.
bool CanSee(const CtvCameraParameters& c)
{
    return std::isfinite(c.focal) && c.focal > 0 && std::isfinite(c.pixelRatio) && c.pixelRatio > 0 &&
        std::isfinite(c.radialDistortion) && std::isfinite(c.principalPoint.x) && std::isfinite(c.principalPoint.y) &&
        std::isfinite(c.centre.x) && std::isfinite(c.centre.y) && std::isfinite(c.centre.z) && IsFinite(c.rotation);
}

bool IsOpaque(const CtvImage& image, double x, double y)
{
    switch (image.GetPixelType()) {
    case CtvImage::kRGBA8:
        return static_cast<const CtvImageT<CtvRGBA>&>(image).GetInterpolatedPixel(x, y).a > 127;
    case CtvImage::kRGBA16:
        return static_cast<const CtvImageT<CtvRGBA16>&>(image).GetInterpolatedPixel(x, y).a > 32767;
    case CtvImage::kFloat:
        return false;
    default:
        return true;
    }
}

template <class P>
constexpr int kBitsOf = 8;
template <>
constexpr int kBitsOf<CtvGrayT<unsigned short>> = 16;
template <>
constexpr int kBitsOf<CtvColor16> = 16;
template <>
constexpr int kBitsOf<CtvRGBA16> = 16;

// The bilinear sample of the shot at (x, y); an 8-bit RGB shot's inline.
template <class P>
P Interpolated(const CtvImageT<P>& image, double x, double y)
{
    if constexpr (std::is_same_v<P, CtvColor>)
        return InterpolatedColor(image, x, y);
    else
        return image.GetInterpolatedPixel(x, y);
}

template <class P>
void AddSample(const CtvImageT<P>& image, double x, double y, int32_t outX, int32_t outY, const CstShotSource& shot,
    bool corrected, CstWarpSums& sums, float weight)
{
    P p = Interpolated(image, x, y);
    if (corrected) {
        if constexpr (std::is_same_v<P, CtvColor>) {
            // Without tables the 8-bit correction leaves every pixel as it is. (The 16-bit one
            // still mixes the two neighbouring 8-bit levels, which need not give the value back.)
            if (shot.exposure) {
                if (!shot.exposure->Empty())
                    shot.exposure->Apply(p, shot.scale, TruncToInt(x), TruncToInt(y));
            } else {
                ApplyExposureCorrection(shot.equalization, p, shot.scale, TruncToInt(x), TruncToInt(y));
            }
        } else if constexpr (std::is_same_v<P, CtvColor16>) {
            if (shot.exposure)
                shot.exposure->Apply16(p, shot.scale, TruncToInt(x), TruncToInt(y));
            else
                ApplyExposureCorrection16(shot.equalization, p, shot.scale, TruncToInt(x), TruncToInt(y));
        } else {
            ApplyExposureCorrection(shot.equalization, p, shot.scale, TruncToInt(x), TruncToInt(y));
        }
    }
    const int n = sums.channelCount;
    auto add = [&](int channel, auto value) { sums.channels[channel]->Row(outY)[outX].value += value * weight; };
    if constexpr (std::is_same_v<P, CtvGrayT<unsigned char>> || std::is_same_v<P, CtvGrayT<unsigned short>>) {
        for (int c = 0; c < n; ++c)
            add(c, p.value);
    } else {
        // Only gray outputs and the alpha of an RGB shot take the luminance.
        auto luminance = [&p] { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
        if (n == 1) {
            add(0, luminance());
        } else if (n >= 3) {
            add(0, p.r);
            add(1, p.g);
            add(2, p.b);
            if (n == 4) {
                if constexpr (std::is_same_v<P, CtvRGBA> || std::is_same_v<P, CtvRGBA16>)
                    add(3, p.a);
                else
                    add(3, luminance());
            }
        }
    }
}

// Where panorama pixel (x, y) of a panorama of w by h pixels lands in the output image.
void Orient(int32_t code, int32_t x, int32_t y, int32_t w, int32_t h, int32_t& column, int32_t& row)
{
    switch (code) {
    case 1: column = y; row = w - 1 - x; break;  // a quarter turn counter-clockwise
    case 2: column = h - 1 - y; row = w - 1 - x; break;  // mirrored about the anti-diagonal
    case 3:
    case 8: column = w - 1 - x; row = h - 1 - y; break;  // a half turn
    case 4: column = h - 1 - y; row = x; break;  // a quarter turn clockwise
    case 5: column = y; row = x; break;  // mirrored about the diagonal
    case 6: column = w - 1 - x; row = y; break;  // mirrored left to right
    case 7: column = x; row = h - 1 - y; break;  // mirrored top to bottom
    default: column = x; row = y; break;
    }
}

// The value of a sum over its weight, in the output's depth: floored, and wrapped rather than
// clamped. The floor is taken by hand: without the newer vector instructions std::floor is a call
// into the maths library, three times an output pixel.
template <class S>
S Normalised(float sum, float weight)
{
    const float quotient = sum / weight;
    // A float of 2^23 or more is whole, so the floor of a quotient in range is in range too.
    if (!(quotient > -2147483649.0f && quotient < 2147483648.0f))
        return static_cast<S>(static_cast<uint32_t>(std::numeric_limits<int32_t>::min()));
    int32_t whole = static_cast<int32_t>(quotient);  // toward zero: one above the floor below 0
    if (static_cast<float>(whole) > quotient)
        --whole;
    return static_cast<S>(static_cast<uint32_t>(whole));
}

// As rendered: orientation code 0, and any code the orientation table does not know.
bool IsAsRendered(const CstRenderingData& settings)
{
    return settings.orientation < 1 || settings.orientation > 8;
}

// Writes a block of the region (columns x0 to x1, rows y0 to y1, panorama pixels) into an output of
// pixel type P and the mask.
template <class P>
void WriteBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const CstRegion& region, const CstWarpSums& sums,
    const CstRenderingData& settings, CtvImageT<P>& output, CtvImage* mask)
{
    using Sample = std::conditional_t<kBitsOf<P> == 16, uint16_t, uint8_t>;
    constexpr int kSamples = sizeof(P) / sizeof(Sample);
    const int32_t panoramaWidth = settings.cropEnabled ? settings.cropWidth : settings.width;
    const int32_t panoramaHeight = settings.cropEnabled ? settings.cropHeight : settings.height;
    const int32_t originX = settings.cropEnabled ? settings.cropX : 0;
    const int32_t originY = settings.cropEnabled ? settings.cropY : 0;
    const bool deepMask = mask && mask->GetPixelType() == CtvImage::kGray16;
    if (mask && !deepMask && mask->GetPixelType() != CtvImage::kGray8)
        mask = nullptr;
    // As rendered, a row of the block is a run of one output row: its rows of the sums, the output
    // and the mask are found once, and the run is cut to the output's columns before it starts.
    if (IsAsRendered(settings)) {
        const int32_t xs = std::max(x0, originX);
        const int32_t xe = static_cast<int32_t>(std::min<int64_t>(x1, int64_t(originX) + output.GetWidth()));
        for (int32_t y = y0; y < y1 && xs < xe; ++y) {
            const int32_t row = y - originY;
            if (row < 0 || row >= output.GetHeight())
                continue;
            const int32_t sy = y - region.y0;
            const CtvGrayT<unsigned char>* states = sums.states->Row(sy);
            const CtvGrayT<float>* weights = sums.weights->Row(sy);
            const CtvGrayT<float>* channels[kSamples];
            for (int s = 0; s < kSamples; ++s)
                channels[s] = sums.channels[kSamples == 1 ? 0 : s < 3 ? 2 - s : 3]->Row(sy);
            Sample* samples = reinterpret_cast<Sample*>(output.Row(row)) + size_t(xs - originX) * kSamples;
            const bool maskRow = mask && row < mask->GetHeight();
            const int32_t maskEnd =
                maskRow ? static_cast<int32_t>(std::min<int64_t>(xe, int64_t(originX) + mask->GetWidth())) : xs;
            for (int32_t x = xs; x < xe; ++x, samples += kSamples) {
                const int32_t sx = x - region.x0;
                const float weight = states[sx].value != CstWarpSums::kNone ? weights[sx].value : 0.0f;
                // Samples are stored blue, green, red, alpha; the sums are red, green, blue, alpha.
                for (int s = 0; s < kSamples; ++s)
                    samples[s] = weight != 0 ? Normalised<Sample>(channels[s][sx].value, weight) : 0;
            }
            if (maskEnd > xs) {
                for (int32_t x = xs; x < maskEnd; ++x) {
                    const int32_t sx = x - region.x0;
                    const bool covered = states[sx].value != CstWarpSums::kNone && weights[sx].value != 0;
                    if (deepMask)
                        static_cast<CtvImageT<CtvGrayT<unsigned short>>*>(mask)->Row(row)[x - originX].value =
                            covered ? 65535 : 0;
                    else
                        static_cast<CtvImageT<CtvGrayT<unsigned char>>*>(mask)->Row(row)[x - originX].value =
                            covered ? 255 : 0;
                }
            }
        }
        return;
    }
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            int32_t column, row;
            Orient(settings.orientation, x - originX, y - originY, panoramaWidth, panoramaHeight, column, row);
            if (column < 0 || row < 0 || column >= output.GetWidth() || row >= output.GetHeight())
                continue;
            const int32_t sx = x - region.x0, sy = y - region.y0;
            const bool reached = sums.states->Row(sy)[sx].value != CstWarpSums::kNone;
            const float weight = reached ? sums.weights->Row(sy)[sx].value : 0.0f;
            Sample* samples = reinterpret_cast<Sample*>(&output.Row(row)[column]);
            // Samples are stored blue, green, red, alpha; the sums are red, green, blue, alpha.
            for (int s = 0; s < kSamples; ++s) {
                const int channel = kSamples == 1 ? 0 : s < 3 ? 2 - s : 3;
                samples[s] = weight != 0 ? Normalised<Sample>(sums.channels[channel]->Row(sy)[sx].value, weight) : 0;
            }
            if (mask && column < mask->GetWidth() && row < mask->GetHeight()) {
                if (deepMask)
                    static_cast<CtvImageT<CtvGrayT<unsigned short>>*>(mask)->Row(row)[column].value =
                        weight != 0 ? 65535 : 0;
                else
                    static_cast<CtvImageT<CtvGrayT<unsigned char>>*>(mask)->Row(row)[column].value =
                        weight != 0 ? 255 : 0;
            }
        }
}

// Runs `action` with the settings' output cast to its pixel type; false for no output or one of
// a type the renderers do not write.
template <class Action>
bool WithOutputType(CtvImage* output, Action&& action)
{
    if (!output)
        return false;
    switch (output->GetPixelType()) {
    case CtvImage::kGray8: action(static_cast<CtvImageT<CtvGrayT<unsigned char>>&>(*output)); return true;
    case CtvImage::kRGB8: action(static_cast<CtvImageT<CtvColor>&>(*output)); return true;
    case CtvImage::kRGBA8: action(static_cast<CtvImageT<CtvRGBA>&>(*output)); return true;
    case CtvImage::kGray16: action(static_cast<CtvImageT<CtvGrayT<unsigned short>>&>(*output)); return true;
    case CtvImage::kRGB16: action(static_cast<CtvImageT<CtvColor16>&>(*output)); return true;
    case CtvImage::kRGBA16: action(static_cast<CtvImageT<CtvRGBA16>&>(*output)); return true;
    default: return false;
    }
}

// The output pixels this call renders: the crop (widened to whole cells) or the whole panorama,
// narrowed to the tile, and never past the panorama or the crop.
CstRegion RegionOf(const CstRenderingData& s)
{
    auto cells = [](int64_t value) { return kWarpCellSize * (value / kWarpCellSize); };
    int64_t x0 = 0, y0 = 0, x1 = s.width, y1 = s.height;
    int64_t right = s.width, bottom = s.height;
    if (s.cropEnabled) {
        x0 = cells(s.cropX);
        y0 = cells(s.cropY);
        x1 = cells(int64_t(s.cropX) + s.cropWidth) + kWarpCellSize;
        y1 = cells(int64_t(s.cropY) + s.cropHeight) + kWarpCellSize;
        right = std::min<int64_t>(right, int64_t(s.cropX) + s.cropWidth);
        bottom = std::min<int64_t>(bottom, int64_t(s.cropY) + s.cropHeight);
    }
    if (s.tileEnabled) {
        x0 += s.tileX;
        y0 += s.tileY;
        x1 = x0 + s.tileWidth;
        y1 = y0 + s.tileHeight;
    }
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min(x1, right);
    y1 = std::min(y1, bottom);
    if (x1 <= x0 || y1 <= y0)
        return CstRegion{0, 0, 0, 0};
    return CstRegion{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
}

// The sums of one block, for a thread that warps the block whole: they stay in its cache, where
// the region's would be brought in from memory and written back.
class BlockSums {
public:
    // For blocks of at most width x height, with the channels of `like`.
    BlockSums(int32_t width, int32_t height, const CstWarpSums& like)
        : m_rowBytes((size_t(width) * sizeof(float) + kSumsAlignment - 1) / kSumsAlignment * kSumsAlignment),
          m_memory(m_rowBytes * size_t(height) * size_t(like.channelCount + 1)), m_states(width, height, false)
    {
        const size_t imageBytes = m_rowBytes * size_t(height);
        m_sums.channelCount = like.channelCount;
        m_sums.bitsPerChannel = like.bitsPerChannel;
        for (int c = 0; c < like.channelCount; ++c) {
            m_channels[c] =
                std::make_unique<CtvImageFloat>(width, height, m_rowBytes, m_memory.bytes + imageBytes * size_t(c));
            m_sums.channels[c] = m_channels[c].get();
        }
        m_weights = std::make_unique<CtvImageFloat>(width, height, m_rowBytes,
            m_memory.bytes + imageBytes * size_t(like.channelCount));
        m_sums.weights = m_weights.get();
        m_sums.states = &m_states;
    }

    // The sums, their states cleared for a block of the given size.
    CstWarpSums& For(int32_t width, int32_t height)
    {
        for (int32_t y = 0; y < height; ++y)
            std::memset(m_states.Row(y), 0, size_t(width));
        return m_sums;
    }

private:
    size_t m_rowBytes;
    WorkingMemory m_memory;
    std::unique_ptr<CtvImageFloat> m_channels[4];
    std::unique_ptr<CtvImageFloat> m_weights;
    CstWarpSums::StateImage m_states;
    CstWarpSums m_sums;
};

// The outcome of one column of a shot's warp, worked out away from the calling thread.
struct ColumnOutcome {
    CstWarpProgress progress;
    int64_t counted = 0;  // the counting form's pixels
    bool needsImage = false;  // stopped at a pixel that the shot's image is needed for
};

// One shot's warp into one region, column by column. A column can be worked before the shot's
// image is at hand: it then stops at the first pixel that lands on the shot and says so, and the
// column is worked again once the image has been lent. A column goes into the region's sums, or
// into those of a block of the region (`area`, whose corner is their origin) that one thread warps
// whole; a cell is cut at the area's edges, which are the region's wherever a block ends at them.
class ShotWarp {
public:
    ShotWarp(CstWarper& warper, const CstRenderingData& settings, const CtvMosaic& mosaic, int32_t shot,
        const CstRegion& region, bool counting)
        : m_warper(warper), m_settings(settings), m_region(region), m_counting(counting),
          m_align(settings.alignmentOff == 0), m_shotId(shot),
          m_shotCamera(mosaic.GetShotCamera(shot).GetDisto1Camera()),
          m_outputCamera(settings.outputCamera.GetDisto1Camera()),
          m_shotSize(mosaic.GetShotWidth(shot), mosaic.GetShotHeight(shot))
    {
        warper.GetOutputFrame(m_frame, settings);
        m_source.width = mosaic.GetShotWidth(shot);
        m_source.height = mosaic.GetShotHeight(shot);
        m_source.equalization = MovesPixels(mosaic.GetShotEqualization(shot)) ? mosaic.GetShotEqualization(shot) : nullptr;
        m_exposure = ExposureTables(m_source.equalization);
        m_source.exposure = &m_exposure;
        m_source.scale = mosaic.GetShotScale(shot);
        m_source.overlayMode = mosaic.GetShotOverlayMode(shot);
    }

    CstShotSource& Source() { return m_source; }
    int32_t ShotId() const { return m_shotId; }

    bool MayCover(const CtvVect2<double>& size) const
    {
        return m_warper.MayCoverRegion(size, m_outputCamera, m_shotCamera, m_settings, m_region);
    }

    // Rows y0 to y1 (excluded) of a column of pixels, or of cells whose origins lie there; the
    // part that ends the column counts its question whether to go on.
    ColumnOutcome PixelColumn(int32_t x, int32_t y0, int32_t y1, const CstRegion& area, CstWarpSums* sums)
    {
        ColumnOutcome outcome;
        for (int32_t y = y0; y < y1; ++y)
            if (!ProcessPixel(x, y, area, sums, outcome))
                return outcome;
        outcome.progress.continues = y1 >= m_region.y1 ? 1 : 0;
        return outcome;
    }

    ColumnOutcome CellColumn(int32_t cx, int32_t y0, int32_t y1, const CstRegion& area, CstWarpSums* sums)
    {
        ColumnOutcome outcome;
        SharedCorners shared;
        for (int32_t cy = y0; cy < y1; cy += kWarpCellSize)
            if (!ProcessCell(cx, cy, area, sums, outcome, shared))
                return outcome;
        outcome.progress.continues = y1 >= m_region.y1 ? 1 : 0;
        return outcome;
    }

private:
    bool Map(double x, double y, CtvVect2<double>& out) const
    {
        // Positions off the shot are only ever tested against its bounds.
        return m_warper.MapOutputToShot(x / m_settings.width, y / m_settings.height, m_shotCamera, m_outputCamera,
            m_settings, m_frame, out, &m_shotSize);
    }

    bool OnShot(const CtvVect2<double>& p) const
    {
        return 0 <= p.x && p.x < m_source.width && 0 <= p.y && p.y < m_source.height;
    }

    // False when the column has to stop for the shot's image.
    bool ProcessPixel(int32_t x, int32_t y, const CstRegion& area, CstWarpSums* sums, ColumnOutcome& outcome)
    {
        CtvVect2<double> p;
        if (!Map(x, y, p))
            return true;
        if (OnShot(p)) {
            if (m_align)
                m_warper.CorrectPoint(p.x, p.y, m_source.width, m_source.height, m_settings, m_shotId);
            if (!m_source.image) {
                outcome.needsImage = true;
                return false;
            }
            // A lent image smaller than the shot is read only inside.
            if (p.x < m_source.image->GetWidth() && p.y < m_source.image->GetHeight())
                Blend(m_warper, p.x, p.y, x - area.x0, y - area.y0, m_source, *sums);
        }
        ++outcome.progress.advance;
        return true;
    }

    // The bottom corners of a cell are the top corners of the next one down the column: mapped
    // once, used twice.
    struct SharedCorners {
        bool known = false;
        bool mapped[2] = {false, false};
        CtvVect2<double> positions[2];
    };

    bool ProcessCell(int32_t cx, int32_t cy, const CstRegion& area, CstWarpSums* sums, ColumnOutcome& outcome,
        SharedCorners& shared)
    {
        const CtvVect2<double> corners[4] = {
            CtvVect2<double>(cx, cy),
            CtvVect2<double>(cx + kWarpCellSize, cy),
            CtvVect2<double>(cx + kWarpCellSize, cy + kWarpCellSize),
            CtvVect2<double>(cx, cy + kWarpCellSize),
        };
        CtvVect2<double> positions[4];
        bool mapped[4] = {false, false, false, false};
        auto map = [&](int k) {
            if (k < 2 && shared.known) {
                mapped[k] = shared.mapped[k];
                positions[k] = shared.positions[k];
            } else {
                mapped[k] = Map(corners[k].x, corners[k].y, positions[k]);
            }
            return mapped[k];
        };
        int inside = 0, tested = 0;
        for (; tested < 4; ++tested) {
            if (map(tested))
                inside += OnShot(positions[tested]);
            else if (inside > 0)
                break;
        }
        // Corner 3 is the next cell's corner 0, corner 2 its corner 1.
        shared.known = tested == 4;
        if (shared.known) {
            shared.mapped[0] = mapped[3];
            shared.positions[0] = positions[3];
            shared.mapped[1] = mapped[2];
            shared.positions[1] = positions[2];
        }
        // The centre counts only for a cell with no corner on the shot.
        CtvVect2<double> centre;
        if (inside == 0 && !(Map(cx + kWarpCellSize / 2, cy + kWarpCellSize / 2, centre) && OnShot(centre)))
            return true;

        const int32_t columnEnd = std::min(cx + kWarpCellSize, area.x1);
        const int32_t rowEnd = std::min(cy + kWarpCellSize, area.y1);
        if (m_counting) {
            outcome.counted += int64_t(columnEnd - cx) * (rowEnd - cy);
            return true;
        }
        if (inside == 4) {
            if (m_align)
                for (CtvVect2<double>& p : positions)
                    m_warper.CorrectPoint(p.x, p.y, m_source.width, m_source.height, m_settings, m_shotId);
            if (!m_source.image) {
                outcome.needsImage = true;
                return false;
            }
            if (m_warper.WarpCell(corners, positions, m_source, *sums, cx, cy, area, outcome.progress))
                return true;
        }
        for (int32_t x = cx; x < columnEnd; ++x)
            for (int32_t y = cy; y < rowEnd; ++y)
                if (!ProcessPixel(x, y, area, sums, outcome))
                    return false;
        return true;
    }

    CstWarper& m_warper;
    const CstRenderingData& m_settings;
    const CstRegion m_region;
    const bool m_counting;
    const bool m_align;
    const int32_t m_shotId;
    const CtvDisto1Camera m_shotCamera;
    const CtvDisto1Camera m_outputCamera;
    const CtvVect2<double> m_shotSize;  // the bounds of OnShot
    CtvMatrix33 m_frame;
    ExposureTables m_exposure{nullptr};
    CstShotSource m_source;
};

}  // namespace

CstWarper::~CstWarper() = default;

int CstWarper::GetThreadCount() const
{
    if (m_threadCount > 0)
        return m_threadCount;
    return WorkerPool::AutomaticThreadCount();
}

bool CstWarper::GetFullResolutionSize(const CtvMosaic& mosaic, const CstRenderingData& settings, int32_t& width,
    int32_t& height)
{
    if (settings.width <= 0 || settings.height <= 0)
        return false;
    const CtvDisto1Camera outputCamera = settings.outputCamera.GetDisto1Camera();
    CtvMatrix33 frame;
    GetOutputFrame(frame, settings);
    double best = kFarAway;
    const CtvDisto1Camera* bestCamera = nullptr;
    CtvDisto1Camera candidate;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (!CanSee(it->second->camera))
            continue;
        const CtvDisto1Camera camera = it->second->camera.GetDisto1Camera();
        CtvVect2<double> p;
        if (!MapOutputToShot(0.5, 0.5, camera, outputCamera, settings, frame, p))
            continue;
        const double cx = mosaic.GetShotWidth(it->first) / 2, cy = mosaic.GetShotHeight(it->first) / 2;
        const double distance = (p.y - cy) * (p.y - cy) + (p.x - cx) * (p.x - cx);
        if (distance < best) {
            best = distance;
            candidate = camera;
            bestCamera = &candidate;
        }
    }
    if (!bestCamera)
        return false;
    CtvVect2<double> p0, p1;
    MapOutputToShot(0.5, 0.5, *bestCamera, outputCamera, settings, frame, p0);
    MapOutputToShot(0.5 + 1.0 / settings.width, 0.5 + 1.0 / settings.height, *bestCamera, outputCamera, settings,
        frame, p1);
    // Shot pixels that one output pixel spans at the centre, along one side.
    const double a = std::sqrt(std::fabs((p1.y - p0.y) * (p1.x - p0.x)));
    const double w = a * settings.width, h = a * settings.height;
    if (!(w < 2147483648.0 && h < 2147483648.0))
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

bool CstWarper::CorrectPoint(double& x, double& y, int32_t shotWidth, int32_t shotHeight,
    const CstRenderingData& settings, int32_t shot)
{
    const auto mesh = settings.meshes.find(shot);
    const auto shotDisplacements = settings.displacements.find(shot);
    if (mesh == settings.meshes.end() || !mesh->second || shotDisplacements == settings.displacements.end())
        return false;
    const CtvPointMap& displacements = shotDisplacements->second;
    auto displacementOf = [&displacements](const CtvTriangulationVertex* v, CtvVect2<double>& d) {
        const auto found = displacements.find(v->id);
        if (found == displacements.end())
            return false;
        d = found->second;
        return true;
    };

    const CtvTriangulationVertex p{x, y, 0};
    CtvVect2<double> shift;
    {
        std::lock_guard<std::mutex> guard(m_meshLock);
        CtvTriangulation& triangulation = *mesh->second;
        CtvTriangle* triangle = triangulation.Locate(p);
        if (triangle)
            triangle = triangle->Locate(p);
        if (!triangle) {
            // A position on a vertex lies in none of its triangles: it takes the vertex's own.
            const CtvTriangulationVertex* vertex = triangulation.FindVertex(p);
            if (!vertex || !displacementOf(vertex, shift))
                return false;
        } else {
            if (!triangle->IsFinite())
                return false;
            const CtvTriangulationVertex &v0 = *triangle->vertex[0], &v1 = *triangle->vertex[1],
                                         &v2 = *triangle->vertex[2];
            const double d = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
            // A sliver under half a square pixel gives no usable weights.
            if (TruncToInt(d) == 0)
                return false;
            const double s = ((v0.y - v1.y) * x + (v1.x - v0.x) * y + v0.x * v1.y - v0.y * v1.x) / d;  // of v2
            const double t = ((v2.y - v0.y) * x + (v0.x - v2.x) * y + v0.y * v2.x - v0.x * v2.y) / d;  // of v1
            CtvVect2<double> d0, d1, d2;
            if (!displacementOf(&v0, d0) || !displacementOf(&v1, d1) || !displacementOf(&v2, d2))
                return false;
            // Barycentric, so that the displacement is continuous across the triangles' edges.
            shift = d0 * (1 - s - t) + d1 * t + d2 * s;
        }
    }
    const double movedX = x + shift.x, movedY = y + shift.y;
    if (!(0 <= movedX && movedX < shotWidth && 0 <= movedY && movedY < shotHeight))
        return false;
    x = movedX;
    y = movedY;
    return true;
}

void CstWarper::AccumulatePixel(double x, double y, int32_t outX, int32_t outY, const CstShotSource& shot,
    CstWarpSums& sums, float weight)
{
    const CtvImage& image = *shot.image;
    const bool foreground = shot.overlayMode == 2, background = shot.overlayMode == 3;
    if ((foreground || background) && !IsOpaque(image, x, y))
        return;

    unsigned char& state = sums.states->Row(outY)[outX].value;
    float& weightSum = sums.weights->Row(outY)[outX].value;
    auto clear = [&] {
        weightSum = 0;
        for (int c = 0; c < sums.channelCount; ++c)
            sums.channels[c]->Row(outY)[outX].value = 0;
    };
    // Foreground shots replace what ordinary and background shots put there, ordinary shots
    // replace background ones, and background shots only fill what nothing else reached.
    if (foreground) {
        if (state == CstWarpSums::kOrdinary || state == CstWarpSums::kBackground)
            clear();
    } else if (background) {
        if (state == CstWarpSums::kOrdinary || state == CstWarpSums::kForeground)
            return;
    } else {
        if (state == CstWarpSums::kForeground)
            return;
        if (state == CstWarpSums::kBackground)
            clear();
    }
    // The sums of a pixel that no shot has reached yet were never cleared.
    if (state == CstWarpSums::kNone)
        clear();
    weightSum += weight;
    state = foreground ? CstWarpSums::kForeground : background ? CstWarpSums::kBackground : CstWarpSums::kOrdinary;

    // An 8-bit shot in a 16-bit output is scaled by 256; the weight sum keeps the plain weight.
    const bool typeKnown = shot.imageType >= 0;
    const int imageBits = typeKnown ? shot.imageBits : image.GetBitsPerChannel();
    const float valueWeight =
        imageBits != sums.bitsPerChannel ? std::ldexp(weight, sums.bitsPerChannel - imageBits) : weight;
    const bool corrected = !foreground && !background;
    switch (typeKnown ? shot.imageType : image.GetPixelType()) {
    case CtvImage::kGray8:
        AddSample(static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(image), x, y, outX, outY, shot, corrected,
            sums, valueWeight);
        break;
    case CtvImage::kRGB8:
        AddSample(static_cast<const CtvImageT<CtvColor>&>(image), x, y, outX, outY, shot, corrected, sums,
            valueWeight);
        break;
    case CtvImage::kRGBA8:
        AddSample(static_cast<const CtvImageT<CtvRGBA>&>(image), x, y, outX, outY, shot, corrected, sums,
            valueWeight);
        break;
    case CtvImage::kGray16:
        AddSample(static_cast<const CtvImageT<CtvGrayT<unsigned short>>&>(image), x, y, outX, outY, shot, corrected,
            sums, valueWeight);
        break;
    case CtvImage::kRGB16:
        AddSample(static_cast<const CtvImageT<CtvColor16>&>(image), x, y, outX, outY, shot, corrected, sums,
            valueWeight);
        break;
    case CtvImage::kRGBA16:
        AddSample(static_cast<const CtvImageT<CtvRGBA16>&>(image), x, y, outX, outY, shot, corrected, sums,
            valueWeight);
        break;
    default:  // a float image adds its weight but no value
        break;
    }
}

namespace {

// Whether the pixel of camera direction v surely lies off a shot of the given size, found without
// the distortion: then `out` receives a pixel that lies off it as well. The distortion moves a
// point along its ray from the centre (the principal point), to the radius s that solves
// k·s³ + s = r for the undistorted radius r. A lower bound of s gives a pixel on the same ray from
// the principal point, nearer to it than the true pixel; the shot's rectangle is convex and holds
// the principal point, so a ray that has left it never comes back, and the true pixel is off the
// shot whenever the bound's pixel is. No bound is taken where it would not be safe by a wide
// margin against rounding: where the root's formula cancels (|k|·r² tiny), for a negative k near
// or beyond the radius where the model still has a positive root, for a principal point within a
// pixel of the shot's border or off it.
bool SurelyOffShot(const CtvVect3<double>& v, const CtvDisto1Camera& camera, const CtvVect2<double>& size,
    CtvVect2<double>& out)
{
    constexpr double kShrink = 1 - 1e-6;  // takes the bound well below the rounding of the root
    constexpr double kLeastCancellation = 1e-5;  // √(3·|k|)·r: the root's relative error stays below 1e-9
    const CtvMatrix23& k = camera.intrinsics;
    if (!(1 <= k.k02 && k.k02 < size.x - 1 && 1 <= k.k12 && k.k12 < size.y - 1))
        return false;
    const CtvVect2<double> centre = camera.GetDistortionCenter();
    if (centre.x != 0 || centre.y != 0)
        return false;
    const double x = v.x / v.z, y = v.y / v.z;
    const double r2 = x * x + y * y;
    if (!std::isfinite(r2) || !(r2 > 0))
        return false;
    // The pixel at s = scale · r, when it lies off the shot.
    auto offShot = [&](double scale) {
        const double dx = x * (scale * kShrink), dy = y * (scale * kShrink);
        const CtvVect2<double> p(k.k00 * dx + k.k01 * dy + k.k02, k.k10 * dx + k.k11 * dy + k.k12);
        if (0 <= p.x && p.x < size.x && 0 <= p.y && p.y < size.y)
            return false;
        out = p;
        return true;
    };
    const double r = std::sqrt(r2), kappa = camera.distortion;
    if (kappa == 0)
        return offShot(1);  // no distortion: s = r exactly
    if (!(std::sqrt(3 * std::fabs(kappa)) * r > kLeastCancellation))
        return false;  // NaN too
    if (kappa > 0) {
        // s = r / (1 + k·s²) with s < r; and, where that bound is weak, either k·s³ ≥ r / 2 or
        // s = r − k·s³ > r / 2.
        const double weak = 1 / (1 + kappa * r2);
        if (offShot(weak))
            return true;
        const double strong = std::min(0.5, std::cbrt(r / (2 * kappa)) / r);
        return strong > weak && offShot(strong);
    }
    // Below the largest radius the model reaches, 2 / (3·√(3·|k|)), the root taken is the
    // smallest positive one, and s = r + |k|·s³ ≥ r.
    return r < 0.99 * 2 / (3 * std::sqrt(-3 * kappa)) && offShot(1);
}

}  // namespace

bool CstWarper::DirectionToShot(const CtvVect3<double>& d, const CtvDisto1Camera& shotCamera, CtvVect2<double>& out,
    const CtvVect2<double>* shotSize)
{
    // The warp maps every corner of a column of cells to one shot before the next: the inverse of
    // the shot's frame is kept for as long as the frame stays the same, to the last bit.
    struct Inverted {
        bool known = false;
        CtvMatrix34 frame;
        CtvMatrix33 toWorld;
    };
    thread_local Inverted last;
    if (!last.known || std::memcmp(&last.frame, &shotCamera.frame, sizeof last.frame) != 0) {
        last.frame = shotCamera.frame;
        last.toWorld = shotCamera.GetCameraToWorld().GetRotation();
        last.known = true;
    }
    const CtvMatrix33& toWorld = last.toWorld;
    // The shot camera's optical axis in the world.
    if (d.x * toWorld.m02 + d.y * toWorld.m12 + d.z * toWorld.m22 < 0)
        return false;
    // DirectionToPixel, without inverting the frame a second time.
    const CtvVect3<double> v = toWorld.TransposeTimes(d);
    if (shotSize && SurelyOffShot(v, shotCamera, *shotSize, out))
        return true;
    out = shotCamera.Project(v);
    return true;
}

void CstWarper::BlendCellPixel(double sx, double sy, int32_t x, int32_t y, const CstShotSource& shot,
    CstWarpSums& sums, const CstRegion& region)
{
    if (!(0 <= sx && sx <= shot.image->GetWidth() - 1 && 0 <= sy && sy <= shot.image->GetHeight() - 1))
        return;
    Blend(*this, sx, sy, x - region.x0, y - region.y0, shot, sums);
}

bool CstWarper::WarpShot(int32_t shot, const CtvMosaic& mosaic, const CstRenderingData& settings, CstWarpSums* sums,
    const CstRegion& region, int64_t* counter)
{
    return WarpShots({shot}, mosaic, settings, sums, region, counter);
}

bool CstWarper::WarpShots(const std::vector<int32_t>& shots, const CtvMosaic& mosaic, const CstRenderingData& settings,
    CstWarpSums* sums, const CstRegion& region, int64_t* counter, CstWarpBlockWork* blocks)
{
    if (!sums && !counter)
        return false;  // nothing to warp into
    WorkerPoolScope workers(GetThreadCount());
    std::deque<ShotImageLoan> loans;
    try {
        const bool counting = counter != nullptr;
        const bool cells = settings.warpMode == 0;
        std::vector<std::unique_ptr<ShotWarp>> warps;
        for (const int32_t shot : shots) {
            if (!CanSee(mosaic.GetShotCamera(shot)))
                continue;
            auto warp = std::make_unique<ShotWarp>(*this, settings, mosaic, shot, region, counting);
            if (!warp->MayCover(mosaic.GetShotSize(shot)))
                continue;
            AskToGoOn(*this);
            if (!cells && settings.warpMode != 1)
                continue;
            if (!cells && counting) {
                AddSaturating(counter, int64_t(region.x1 - region.x0) * (region.y1 - region.y0));
                continue;
            }
            warps.push_back(std::move(warp));
        }
        // The blocks are cleared and finished even when no shot reaches the region.
        if (warps.empty() && !blocks)
            return true;

        // The threads share blocks of the region, and each block takes the shots in their order:
        // every pixel receives its shots' sums in the same order as when the shots are warped one
        // after the other, on any number of threads, and the threads meet twice per region
        // instead of twice per shot. A block's part of a column has an outcome of its own.
        const int32_t step = cells ? kWarpCellSize : 1;
        const int columns = (region.x1 - region.x0 + step - 1) / step;
        const int perTask = cells ? kCellColumnsPerTask : kPixelColumnsPerTask;
        const int32_t rowsPerTask = cells ? kCellRowsPerTask * kWarpCellSize : kPixelRowsPerTask;
        const int strips = (columns + perTask - 1) / perTask;
        const int parts = (region.y1 - region.y0 + rowsPerTask - 1) / rowsPerTask;
        const size_t partsOfAll = size_t(columns) * size_t(parts);
        std::vector<std::vector<ColumnOutcome>> outcomes(warps.size(), std::vector<ColumnOutcome>(partsOfAll));
        if (blocks) {
            blocks->areas.resize(size_t(strips) * size_t(parts));
            blocks->finished.assign(size_t(strips) * size_t(parts), 0);
        }
        // A shot whose image is in memory already is borrowed now: its columns are then worked whole
        // in the first run, and a region whose shots are all at hand needs no second one.
        auto borrow = [&](size_t w) {
            ShotImageLoan& loan = loans.emplace_back(*this);
            if (!loan.Borrow(warps[w]->ShotId()))
                return false;
            loan.BorrowMask(warps[w]->ShotId());
            warps[w]->Source().image = loan.Image();
            warps[w]->Source().imageType = loan.Image()->GetPixelType();
            warps[w]->Source().imageBits = loan.Image()->GetBitsPerChannel();
            warps[w]->Source().mask = HidesNothing(loan.Mask()) ? nullptr : loan.Mask();
            return true;
        };
        if (!counting)
            for (size_t w = 0; w < warps.size(); ++w)
                if (IsShotImageReady(warps[w]->ShotId(), 0))
                    borrow(w);
        // With every shot's image at hand, and blocks to finish, each block is warped whole by the
        // thread that takes it, into sums of the block's own (the same sums, pixel by pixel, in
        // the same order): the threads take them from a stock and give them back.
        const bool whole = blocks && blocks->finish && sums &&
            std::all_of(warps.begin(), warps.end(), [](const auto& warp) { return warp->Source().image != nullptr; });
        std::mutex stockLock;
        std::vector<std::unique_ptr<BlockSums>> stock;
        auto takeSums = [&]() {
            {
                std::lock_guard<std::mutex> guard(stockLock);
                if (!stock.empty()) {
                    std::unique_ptr<BlockSums> taken = std::move(stock.back());
                    stock.pop_back();
                    return taken;
                }
            }
            return std::make_unique<BlockSums>(perTask * step, rowsPerTask, *sums);
        };
        // The order in which the threads take the blocks, which changes no result: the second run
        // takes the blocks with the most columns to work first, so that no long block is left to
        // the end while the other threads wait.
        std::vector<int> order(size_t(strips) * size_t(parts));
        for (size_t task = 0; task < order.size(); ++task)
            order[task] = static_cast<int>(task);
        // The questions whether to go on are asked column by column once the region is warped
        // (below), in an order no thread count changes. While the helpers work, the calling
        // thread may ask some of them early: only questions of outcomes already final (a first
        // run with every image at hand, or the second run), each then left out of the replay in
        // its turn, so that the questions and amounts reported stay the same whatever the timing.
        // A stop answered early takes effect where its question stood.
        std::atomic<int64_t> earned{0};
        int64_t askedEarly = 0;
        bool refusedEarly = false;
        bool mayAskEarly = false;
        auto lastAsked = std::chrono::steady_clock::now();
        auto askEarly = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (!mayAskEarly || refusedEarly || now - lastAsked < kAskWhileWarpingEvery ||
                askedEarly >= earned.load(std::memory_order_acquire))
                return;
            ++askedEarly;
            refusedEarly = !Continue();
            lastAsked = std::chrono::steady_clock::now();
        };
        auto run = [&](bool again) {
            mayAskEarly = !counting && (again || std::all_of(warps.begin(), warps.end(), [](const auto& warp) {
                return warp->Source().image != nullptr;
            }));
            workers.Pool().RunPolling(strips * parts, [&](int taken) {
                const int task = order[size_t(taken)];
                const int strip = task / parts, part = task % parts;
                const int32_t y0 = region.y0 + part * rowsPerTask;
                const int32_t y1 = std::min(region.y1, y0 + rowsPerTask);
                const CstRegion block{region.x0 + strip * perTask * step, y0,
                    std::min(region.x1, region.x0 + (strip + 1) * perTask * step), y1};
                std::unique_ptr<BlockSums> own;
                CstWarpSums* target = sums;
                CstRegion area = region;
                if (whole) {
                    own = takeSums();
                    target = &own->For(block.x1 - block.x0, block.y1 - block.y0);
                    area = block;
                }
                if (blocks && !again) {
                    blocks->areas[size_t(task)] = block;
                    if (blocks->clear && !whole)
                        blocks->clear(block);
                }
                // Whether a column of the block stopped for a shot's image in the first run.
                bool waited = false;
                int64_t questions = 0;  // of the outcomes worked here
                for (int i = strip * perTask; i < std::min(columns, (strip + 1) * perTask); ++i) {
                    const int32_t x = region.x0 + i * step;
                    for (size_t w = 0; w < warps.size(); ++w) {
                        ColumnOutcome& outcome = outcomes[w][size_t(i) * parts + part];
                        if (again) {
                            waited = waited || outcome.needsImage;
                            if (!outcome.needsImage || !warps[w]->Source().image)
                                continue;
                        }
                        outcome = cells ? warps[w]->CellColumn(x, y0, y1, area, target)
                                        : warps[w]->PixelColumn(x, y0, y1, area, target);
                        questions += outcome.progress.continues;
                        if (!again)
                            waited = waited || outcome.needsImage;
                    }
                }
                if (mayAskEarly)
                    earned.fetch_add(questions, std::memory_order_release);
                // The sums are final after the first run where no column waited, else after the
                // second.
                if (blocks && blocks->finish && waited == again) {
                    blocks->finish(block, *target, area);
                    blocks->finished[size_t(task)] = 1;
                }
                if (own) {
                    std::lock_guard<std::mutex> guard(stockLock);
                    stock.push_back(std::move(own));
                }
            }, askEarly, kAskWhileWarpingEvery);
        };
        // First without the images; the columns that reach a shot are worked again with its image.
        run(false);
        std::vector<bool> leftOut(warps.size(), false);
        bool needsImages = false;
        for (size_t w = 0; w < warps.size(); ++w) {
            const bool needsImage = std::any_of(outcomes[w].begin(), outcomes[w].end(),
                [](const ColumnOutcome& o) { return o.needsImage; });
            if (!needsImage)
                continue;
            if (!borrow(w)) {
                leftOut[w] = true;  // a shot whose image cannot be had is left out
                continue;
            }
            needsImages = true;
        }
        if (needsImages) {
            std::vector<int> work(order.size(), 0);
            for (size_t task = 0; task < order.size(); ++task) {
                const int strip = static_cast<int>(task) / parts, part = static_cast<int>(task) % parts;
                for (int i = strip * perTask; i < std::min(columns, (strip + 1) * perTask); ++i)
                    for (size_t w = 0; w < warps.size(); ++w)
                        work[task] += outcomes[w][size_t(i) * parts + part].needsImage && warps[w]->Source().image;
            }
            std::stable_sort(
                order.begin(), order.end(), [&work](int a, int b) { return work[size_t(a)] > work[size_t(b)]; });
            run(true);
        }

        for (size_t w = 0; w < warps.size(); ++w) {
            if (leftOut[w])
                continue;
            // Column by column, each as one piece of progress, whichever blocks worked it.
            for (size_t i = 0; i < size_t(columns); ++i) {
                ColumnOutcome outcome;
                for (size_t part = 0; part < size_t(parts); ++part) {
                    const ColumnOutcome& piece = outcomes[w][i * parts + part];
                    outcome.counted += piece.counted;
                    outcome.progress.advance += piece.progress.advance;
                    outcome.progress.continues += piece.progress.continues;
                }
                if (counting)
                    AddSaturating(counter, outcome.counted);
                ReportAdvance(*this, outcome.progress.advance);
                for (int32_t k = 0; k < outcome.progress.continues; ++k) {
                    if (askedEarly > 0) {
                        if (--askedEarly == 0 && refusedEarly)
                            throw WorkCancelled();
                        continue;
                    }
                    AskToGoOn(*this);
                }
            }
        }
        return true;
    } catch (const WorkCancelled&) {
        return false;
    }
}

bool CstWarper::AnyShotMayCover(const CtvMosaic& mosaic, const CstRenderingData& settings, const CstRegion& region) const
{
    const CtvDisto1Camera outputCamera = settings.outputCamera.GetDisto1Camera();
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        if (CanSee(it->second->camera) &&
            MayCoverRegion(mosaic.GetShotSize(it->first), outputCamera, it->second->camera.GetDisto1Camera(), settings,
                region))
            return true;
    return false;
}

bool CstWarper::RenderShots(const CtvMosaic& mosaic, CstRenderingData& settings, int64_t* counter)
{
    if (settings.warpMode != 0 && settings.warpMode != 1)
        return false;
    CtvImage* output = settings.output;
    if (!counter && !WithOutputType(output, [](auto&) {}))
        return false;
    const CstRegion region = RegionOf(settings);
    if (region.x1 <= region.x0)
        return true;
    const int32_t regionWidth = region.x1 - region.x0, regionHeight = region.y1 - region.y0;
    // A region no shot may reach (a tile of a sphere's sky) is black, written as the warp would
    // write it (as rendered, without a mask) after the same questions whether to go on, without
    // the warp's threads and working images.
    if (!counter && IsAsRendered(settings) && !settings.mask && !AnyShotMayCover(mosaic, settings, region)) {
        try {
            AskToGoOn(*this);
            WithOutputType(output, [&](auto& typedOutput) {
                const int32_t originX = settings.cropEnabled ? settings.cropX : 0;
                const int32_t originY = settings.cropEnabled ? settings.cropY : 0;
                const int32_t xs = std::max(region.x0, originX);
                const int32_t xe =
                    static_cast<int32_t>(std::min<int64_t>(region.x1, int64_t(originX) + typedOutput.GetWidth()));
                for (int32_t y = region.y0; y < region.y1 && xs < xe; ++y) {
                    const int32_t row = y - originY;
                    if (row >= 0 && row < typedOutput.GetHeight())
                        std::memset(&typedOutput.Row(row)[xs - originX], 0, sizeof(typedOutput.Row(row)[0]) * (xe - xs));
                }
            });
            for (int32_t x = region.x0; x < region.x1; ++x)
                AskToGoOn(*this);
        } catch (const WorkCancelled&) {
            return false;
        }
        return true;
    }

    CstWarpSums sums;
    // The channel and weight sums and the output's part kept aside, in one block.
    std::unique_ptr<WorkingMemory> memory;
    std::vector<std::unique_ptr<CtvImageFloat>> channels;
    std::unique_ptr<CtvImageFloat> weights;
    std::unique_ptr<CstWarpSums::StateImage> states;
    if (output) {
        sums.channelCount = output->GetChannels();
        sums.bitsPerChannel = output->GetBitsPerChannel();
    }
    WorkerPoolScope workers(GetThreadCount());
    // An output as rendered without a mask is written block by block (see below); what it held
    // is kept aside in `kept`, pixels of `pixelBytes` bytes.
    const bool early = !counter && IsAsRendered(settings) && !settings.mask;
    unsigned char* kept = nullptr;
    size_t pixelBytes = 0;
    if (!counter) {
        // Only the states are cleared: a pixel's sums are cleared when the first shot reaches it
        // and read only where one has, so the sums' pages are touched only where shots land.
        // The channel and weight sums in one block, every row on a cache line of its own.
        const size_t rowBytes =
            (size_t(regionWidth) * sizeof(float) + kSumsAlignment - 1) / kSumsAlignment * kSumsAlignment;
        const size_t imageBytes = rowBytes * size_t(regionHeight);
        const size_t sumsBytes = imageBytes * size_t(sums.channelCount + 1);
        WithOutputType(output, [&](auto& typedOutput) {
            pixelBytes = sizeof(typename std::remove_reference_t<decltype(typedOutput)>::Pixel);
        });
        const size_t keptBytes = early ? size_t(regionWidth) * size_t(regionHeight) * pixelBytes : 0;
        memory = std::make_unique<WorkingMemory>(sumsBytes + keptBytes);
        kept = memory->bytes + sumsBytes;
        for (int c = 0; c < sums.channelCount; ++c) {
            channels.push_back(std::make_unique<CtvImageFloat>(regionWidth, regionHeight, rowBytes,
                memory->bytes + imageBytes * size_t(c)));
            sums.channels[c] = channels.back().get();
        }
        weights = std::make_unique<CtvImageFloat>(regionWidth, regionHeight, rowBytes,
            memory->bytes + imageBytes * size_t(sums.channelCount));
        states = std::make_unique<CstWarpSums::StateImage>(regionWidth, regionHeight, false);
        sums.weights = weights.get();
        sums.states = states.get();
    }
    // Each thread clears the states of the blocks it warps. An output as rendered without a mask
    // is written block by block as soon as a block's sums are final, on the thread that warped it,
    // while they are still in its cache; what the block's part of the output held is kept aside
    // first and put back if the render stops before the output would have been written (once
    // every shot is warped and the progress told), so that a stopped render leaves it as it was.
    CstWarpBlockWork blocks;
    blocks.clear = [&](const CstRegion& block) {
        for (int32_t y = block.y0; y < block.y1; ++y)
            std::memset(&states->Row(y - region.y0)[block.x0 - region.x0], 0, size_t(block.x1 - block.x0));
    };
    const int32_t originX = settings.cropEnabled ? settings.cropX : 0;
    const int32_t originY = settings.cropEnabled ? settings.cropY : 0;
    // Copies the block's part of the output into `kept`, or back.
    auto exchange = [&](const CstRegion& block, bool back) {
        WithOutputType(output, [&](auto& typedOutput) {
            const int32_t xs = std::max(block.x0, originX);
            const int32_t xe =
                static_cast<int32_t>(std::min<int64_t>(block.x1, int64_t(originX) + typedOutput.GetWidth()));
            for (int32_t y = block.y0; y < block.y1 && xs < xe; ++y) {
                const int32_t row = y - originY;
                if (row < 0 || row >= typedOutput.GetHeight())
                    continue;
                void* pixels = &typedOutput.Row(row)[xs - originX];
                const size_t at = size_t(y - region.y0) * size_t(regionWidth) + size_t(xs - region.x0);
                void* aside = kept + at * pixelBytes;
                const size_t bytes = size_t(xe - xs) * pixelBytes;
                if (back)
                    std::memcpy(pixels, aside, bytes);
                else
                    std::memcpy(aside, pixels, bytes);
            }
        });
    };
    auto putBack = [&] {
        for (size_t task = 0; task < blocks.finished.size(); ++task)
            if (blocks.finished[task])
                exchange(blocks.areas[task], true);
    };
    if (early) {
        blocks.finish = [&](const CstRegion& block, const CstWarpSums& blockSums, const CstRegion& area) {
            exchange(block, false);
            WithOutputType(output, [&](auto& typedOutput) {
                WriteBlock(block.x0, block.x1, block.y0, block.y1, area, blockSums, settings, typedOutput, nullptr);
            });
        };
    }

    try {
        // Shots whose images are in memory already go first, the others after them in the order
        // they were put aside.
        std::vector<int32_t> order, later;
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
            (IsShotImageReady(it->first, 0) ? order : later).push_back(it->first);
        order.insert(order.end(), later.begin(), later.end());
        bool warped = false;
        try {
            warped = WarpShots(
                order, mosaic, settings, counter ? nullptr : &sums, region, counter, counter ? nullptr : &blocks);
            if (warped && !counter)
                AskToGoOn(*this);
        } catch (...) {
            putBack();
            throw;
        }
        if (!warped) {
            putBack();
            return false;
        }
        if (counter)
            return true;

        WithOutputType(output, [&](auto& typedOutput) {
            if (early) {
                // The blocks left unfinished (their shots' images could not be had) are written here.
                if (std::all_of(blocks.finished.begin(), blocks.finished.end(), [](char f) { return f != 0; }))
                    return;
                workers.Run(static_cast<int>(blocks.areas.size()), [&](int task) {
                    const CstRegion& b = blocks.areas[size_t(task)];
                    if (!blocks.finished[size_t(task)])
                        WriteBlock(b.x0, b.x1, b.y0, b.y1, region, sums, settings, typedOutput, nullptr);
                });
                return;
            }
            const int across = (regionWidth + kWriteBlock - 1) / kWriteBlock;
            const int down = (regionHeight + kWriteBlock - 1) / kWriteBlock;
            workers.Run(across * down, [&](int block) {
                const int32_t x = region.x0 + (block % across) * kWriteBlock;
                const int32_t y = region.y0 + (block / across) * kWriteBlock;
                WriteBlock(x, std::min(x + kWriteBlock, region.x1), y, std::min(y + kWriteBlock, region.y1), region,
                    sums, settings, typedOutput, settings.mask);
            });
        });
        // One question whether to go on per column written.
        for (int32_t x = region.x0; x < region.x1; ++x)
            AskToGoOn(*this);
    } catch (const WorkCancelled&) {
        return false;
    }
    return true;
}
