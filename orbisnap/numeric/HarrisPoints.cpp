#include "HarrisPoints.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "RecursiveImageFilters.h"
#include "TruncToInt.h"
#include "core/WorkerPool.h"

namespace {

using Gray8 = CtvGrayT<unsigned char>;
using Gray16 = CtvGrayT<unsigned short>;
using FloatImage = CtvImageT<CtvGrayT<float>>;

constexpr int kTileSize = 512;
constexpr int kTileStep = 490;  // kTileSize - 2 * kTileMargin: the kept interiors abut
constexpr int kTileMargin = 11;  // where the recursive filters still feel the tile's edge
constexpr int kSmallestTile = 22;
constexpr float kHarrisConstant = 0.04f;
constexpr double kFilterAlpha = 1.0;  // gradients and window sums alike
constexpr float kInitialRadiusFactor = 0.01f;
constexpr int kSearchIterations = 10;  // per phase of the radius search
constexpr int kMarkHalfSide = 5;  // the mark square is 11 x 11
constexpr unsigned char kMarkValue = 255;

bool DetectorReads(const CtvImage& image)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
    case CtvImage::kRGB8:
    case CtvImage::kRGBA8:
    case CtvImage::kGray16:
    case CtvImage::kRGB16:
    case CtvImage::kRGBA16:
        return true;
    default:
        return false;
    }
}

// Sxx Syy - Sxy^2 - k (Sxx + Syy)^2 of one pixel's smoothed gradient products.
inline float HarrisMeasure(float sxx, float syy, float sxy)
{
    const float trace = sxx + syy;
    return sxx * syy - sxy * sxy - kHarrisConstant * (trace * trace);
}

// The smoothed gradient products of a tile, into three float images of its size: the squared
// gradients in ix and iy, their product in ixy.
template <class Gray>
void SmoothedGradientProducts(const CtvImageT<Gray>& tile, FloatImage& ix, FloatImage& iy, FloatImage& ixy)
{
    const int w = tile.GetWidth();
    const int h = tile.GetHeight();
    auto firstPass = [&](int order, FloatImage& target) {
        if constexpr (std::is_same_v<Gray, Gray8>)
            RecursiveFilterGray8(tile, order, 0, target, kFilterAlpha);
        else
            RecursiveFilterGray16(tile, order, 0, target, kFilterAlpha);
    };
    firstPass(1, ix);
    RecursiveFilterFloat(ix, 0, 1, ix, kFilterAlpha);
    firstPass(0, iy);
    RecursiveFilterFloat(iy, 1, 1, iy, kFilterAlpha);
    for (int r = 0; r < h; ++r) {
        CtvGrayT<float>* dx = ix.Row(r);
        CtvGrayT<float>* dy = iy.Row(r);
        CtvGrayT<float>* cross = ixy.Row(r);
        for (int c = 0; c < w; ++c) {
            cross[c].value = dx[c].value * dy[c].value;
            dx[c].value = dx[c].value * dx[c].value;
            dy[c].value = dy[c].value * dy[c].value;
        }
    }
    for (FloatImage* product : {&ix, &iy, &ixy}) {
        RecursiveFilterFloat(*product, 0, 0, *product, kFilterAlpha);
        RecursiveFilterFloat(*product, 0, 1, *product, kFilterAlpha);
    }
}

template <class Gray>
void HarrisResponseOf(const CtvImageT<Gray>& tile, FloatImage& out)
{
    const int w = tile.GetWidth();
    const int h = tile.GetHeight();
    if (out.GetWidth() != w || out.GetHeight() != h)
        return;
    FloatImage ix(w, h, false);
    FloatImage iy(w, h, false);
    FloatImage ixy(w, h, false);
    SmoothedGradientProducts(tile, ix, iy, ixy);
    for (int r = 0; r < h; ++r) {
        const CtvGrayT<float>* sxx = ix.Row(r);
        const CtvGrayT<float>* syy = iy.Row(r);
        const CtvGrayT<float>* sxy = ixy.Row(r);
        CtvGrayT<float>* response = out.Row(r);
        for (int c = 0; c < w; ++c)
            response[c].value = HarrisMeasure(sxx[c].value, syy[c].value, sxy[c].value);
    }
}

struct Tile {
    int x, y, w, h;
};

// The tiles that cover the image, row of tiles by row of tiles.
std::vector<Tile> TilesOf(int width, int height)
{
    std::vector<Tile> tiles;
    for (int y = 0; y < height; y += kTileStep) {
        const int h = y + kTileSize <= height ? kTileSize : height - y;
        if (h < kSmallestTile)
            break;
        for (int x = 0; x < width; x += kTileStep) {
            const int w = x + kTileSize <= width ? kTileSize : width - x;
            if (w < kSmallestTile)
                break;
            tiles.push_back({x, y, w, h});
        }
    }
    return tiles;
}

// The response of the whole image into a cleared float image of its size. False for an image the
// detector cannot read. Tiles write disjoint parts of the response, so they run side by side.
bool BuildHarrisResponse(const CtvImage& image, FloatImage& response)
{
    if (!DetectorReads(image))
        return false;
    const std::vector<Tile> tiles = TilesOf(image.GetWidth(), image.GetHeight());
    WorkerPool::RunOnCurrent(static_cast<int>(tiles.size()), [&](int t) {
        const Tile& tile = tiles[t];
        std::unique_ptr<CtvImage> gray(GetGrayTile(image, tile.x, tile.y, tile.w, tile.h));
        if (!gray || gray->GetWidth() != tile.w || gray->GetHeight() != tile.h)
            return;
        // The measure goes straight into the response's part of the tile interior: no image of
        // the tile's own holds it (every thread's tile planes are fresh memory on the first shots).
        FloatImage ix(tile.w, tile.h, false);
        FloatImage iy(tile.w, tile.h, false);
        FloatImage ixy(tile.w, tile.h, false);
        if (gray->GetPixelType() == CtvImage::kGray8)
            SmoothedGradientProducts(static_cast<const CtvImageT<Gray8>&>(*gray), ix, iy, ixy);
        else
            SmoothedGradientProducts(static_cast<const CtvImageT<Gray16>&>(*gray), ix, iy, ixy);
        gray.reset();
        for (int r = kTileMargin; r <= tile.h - kTileMargin - 1; ++r) {
            const CtvGrayT<float>* sxx = ix.Row(r);
            const CtvGrayT<float>* syy = iy.Row(r);
            const CtvGrayT<float>* sxy = ixy.Row(r);
            CtvGrayT<float>* to = response.Row(tile.y + r) + tile.x;
            for (int c = kTileMargin; c < tile.w - kTileMargin; ++c)
                to[c].value = HarrisMeasure(sxx[c].value, syy[c].value, sxy[c].value);
        }
    });
    return true;
}

// Quadric summit of the 3 x 3 neighbourhood of (row i, column j). The column correction is built
// from the row gradient and the row correction from the column gradient; each is taken only when
// it stays under a pixel, so a flat neighbourhood keeps the integer position.
void RefinePosition(const FloatImage& response, int i, int j, double& x, double& y)
{
    x = j;
    y = i;
    if (i < 1 || j < 1 || i + 1 >= response.GetHeight() || j + 1 >= response.GetWidth())
        return;
    auto R = [&](int a, int b) { return static_cast<double>(response.Row(i + a)[j + b].value); };
    const double gy = (2 * (R(1, 0) - R(-1, 0)) + (R(1, 1) - R(-1, 1)) + (R(1, -1) - R(-1, -1))) / 8;
    const double gx = (2 * (R(0, 1) - R(0, -1)) + (R(-1, 1) - R(-1, -1)) + (R(1, 1) - R(1, -1))) / 8;
    const double hxy = (R(1, -1) + R(-1, 1) - R(-1, -1) - R(1, 1)) / 8;
    const double syy = ((2 * R(0, -1) - R(-1, -1) - R(1, -1)) + (2 * R(0, 1) - R(-1, 1) - R(1, 1))
                           + 2 * (2 * R(0, 0) - R(-1, 0) - R(1, 0)))
        / 8;
    const double sxx = ((2 * R(1, 0) - R(1, -1) - R(1, 1)) + (2 * R(-1, 0) - R(-1, -1) - R(-1, 1))
                           + 2 * (2 * R(0, 0) - R(0, -1) - R(0, 1)))
        / 8;
    const double d = sxx * syy - hxy * hxy;
    const double cx = (sxx * gy - hxy * gx) / 2;
    const double cy = (syy * gx - hxy * gy) / 2;
    if (std::fabs(cx) < std::fabs(d))
        x = j + cx / d;
    if (std::fabs(cy) < std::fabs(d))
        y = i + cy / d;
}

// The work images of the non-maximum suppression, kept from one radius to the next by the radius
// search. Sliding maxima over windows of k samples come from maxima within blocks of k: a window
// starting at a ends at b = a + k - 1 and its maximum is the larger of the suffix maximum of a's
// block at a and the prefix maximum of b's block at b.
class MaximaWorkspace {
public:
    // Marks the local maxima of `response` for radius r (0 or more, with width > 2r and
    // height > 2r): afterwards IsMaximum(i, j, v) answers for rows r .. height - r - 1 and columns
    // r .. width - r - 1.
    void Prepare(const FloatImage& response, int r)
    {
        const int width = response.GetWidth();
        const int height = response.GetHeight();
        // Made in place: an assigned image would be copied, pixels and all.
        if (!m_prefix || m_prefix->GetWidth() != width || m_prefix->GetHeight() != height) {
            m_prefix = std::make_unique<FloatImage>(width, height, false);
            m_suffix = std::make_unique<FloatImage>(width, height, false);
        }
        m_radius = r;
        const int first = r;
        const int end = width - r;
        // Horizontal pass: the largest of 0 and the 2r values at columns j - r + 1 .. j + r (one
        // column further to the right than to the left), into the prefix image.
        WorkerPool::RunOnCurrent(static_cast<int>(Bands(height)), [&](int band) {
            std::vector<float> prefix(static_cast<size_t>(width));
            std::vector<float> suffix(static_cast<size_t>(width));
            const int length = 2 * r;
            for (int row = BandStart(band); row < BandEnd(band, height); ++row) {
                CtvGrayT<float>* out = m_prefix->Row(row);
                if (length == 0) {
                    std::fill(out + first, out + end, CtvGrayT<float>(0.0f));
                    continue;
                }
                const CtvGrayT<float>* in = response.Row(row);
                // Block by block, without a division per sample.
                for (int start = 0; start < width; start += length) {
                    const int stop = std::min(width, start + length);
                    prefix[start] = in[start].value;
                    for (int c = start + 1; c < stop; ++c)
                        prefix[c] = std::max(prefix[c - 1], in[c].value);
                    suffix[stop - 1] = in[stop - 1].value;
                    for (int c = stop - 2; c >= start; --c)
                        suffix[c] = std::max(suffix[c + 1], in[c].value);
                }
                for (int j = first; j < end; ++j)
                    out[j].value = std::max(0.0f, std::max(suffix[j - r + 1], prefix[j + r]));
            }
        });
        // Vertical blocks of 2r + 1 rows over the horizontal maxima: suffix maxima first (from the
        // horizontal maxima), then prefix maxima in place. Column bands run side by side.
        const int length = 2 * r + 1;
        WorkerPool::RunOnCurrent(static_cast<int>(Bands(end - first)), [&](int band) {
            const int c0 = first + BandStart(band);
            const int c1 = first + BandEnd(band, end - first);
            for (int i = height - 1; i >= 0; --i) {
                const CtvGrayT<float>* in = m_prefix->Row(i);
                CtvGrayT<float>* out = m_suffix->Row(i);
                if (i % length == length - 1 || i == height - 1) {
                    std::copy(in + c0, in + c1, out + c0);
                } else {
                    const CtvGrayT<float>* below = m_suffix->Row(i + 1);
                    for (int c = c0; c < c1; ++c)
                        out[c].value = std::max(below[c].value, in[c].value);
                }
            }
            for (int i = 1; i < height; ++i) {
                if (i % length == 0)
                    continue;
                const CtvGrayT<float>* above = m_prefix->Row(i - 1);
                CtvGrayT<float>* out = m_prefix->Row(i);
                for (int c = c0; c < c1; ++c)
                    out[c].value = std::max(above[c].value, out[c].value);
            }
        });
    }

    // No horizontal maximum in rows i - r .. i + r of column j exceeds v.
    bool IsMaximum(int i, int j, float v) const
    {
        return std::max(m_suffix->Row(i - m_radius)[j].value, m_prefix->Row(i + m_radius)[j].value) <= v;
    }

    // Rows (or columns) handed to one thread at a time.
    static constexpr int kBand = 64;
    static size_t Bands(int count) { return count > 0 ? static_cast<size_t>((count + kBand - 1) / kBand) : 0; }
    static int BandStart(size_t band) { return static_cast<int>(band) * kBand; }
    static int BandEnd(size_t band, int count) { return std::min(count, BandStart(band) + kBand); }

private:
    std::unique_ptr<FloatImage> m_prefix;
    std::unique_ptr<FloatImage> m_suffix;
    int m_radius = 0;
};

struct Maximum {
    int i, j;
    float v;
};

// The maxima of the response above the threshold, row by row from the top and by increasing
// column; only counted when `found` is null.
int64_t FindMaxima(const FloatImage& response, double threshold, int radius, MaximaWorkspace& workspace,
    std::vector<Maximum>* found)
{
    const int width = response.GetWidth();
    const int height = response.GetHeight();
    const int r = std::max(radius, 0);
    if (width - r <= r || height - r <= r)
        return 0;
    workspace.Prepare(response, r);
    const int rows = height - 2 * r;
    const size_t bands = MaximaWorkspace::Bands(rows);
    std::vector<int64_t> counts(bands, 0);
    std::vector<std::vector<Maximum>> lists(found ? bands : 0);
    WorkerPool::RunOnCurrent(static_cast<int>(bands), [&](int band) {
        for (int i = r + MaximaWorkspace::BandStart(band); i < r + MaximaWorkspace::BandEnd(band, rows); ++i) {
            const CtvGrayT<float>* values = response.Row(i);
            for (int j = r; j < width - r; ++j) {
                const float v = values[j].value;
                if (!(v > threshold) || !workspace.IsMaximum(i, j, v))
                    continue;
                ++counts[band];
                if (found)
                    lists[band].push_back({i, j, v});
            }
        }
    });
    int64_t total = 0;
    for (size_t band = 0; band < bands; ++band) {
        total += counts[band];
        if (found)
            found->insert(found->end(), lists[band].begin(), lists[band].end());
    }
    return total;
}

// The local maxima of one response above one threshold, for any radius, as FindMaxima finds
// them. The windows of a point grow with the radius, so a maximum for radius r is one for every
// smaller radius down to 1: each maximum of radius 1 keeps that status up to a reach of its own,
// found by growing its window ring by ring until a larger value or the image's edge comes in. The
// response is then read once for the whole radius search, and no work image is made. A response
// with large even plateaus (a fine periodic pattern) would make the rings costly: past a budget of
// ring samples the workspace's passes answer instead. The response must be finite, as every
// response of an 8- or 16-bit image is.
class LocalMaxima {
public:
    // With a largest radius, reaches are followed no further than it: a caller that asks for one
    // radius only reads no more than that radius's windows.
    LocalMaxima(const FloatImage& response, double threshold, int largestRadius = INT_MAX)
        : m_response(response), m_threshold(threshold), m_largestRadius(std::max(largestRadius, 1))
    {
    }

    const FloatImage& Response() const { return m_response; }
    int Count(int radius) { return static_cast<int>(Find(radius, nullptr)); }
    void Collect(int radius, std::vector<Maximum>& found) { Find(radius, &found); }

private:
    struct Candidate {
        int i, j;
        float v;
        int reach;
    };

    int64_t Find(int radius, std::vector<Maximum>* found)
    {
        const int width = m_response.GetWidth(), height = m_response.GetHeight();
        const int r = std::max(radius, 0);
        if (width - r <= r || height - r <= r)
            return 0;
        if (r > 0 && !m_reachesFound)
            FindReaches();
        if (r == 0 || m_overBudget || r > m_largestRadius)
            return FindMaxima(m_response, m_threshold, r, m_workspace, found);
        if (found)
            for (const Candidate& c : m_candidates)
                if (c.reach >= r)
                    found->push_back({c.i, c.j, c.v});
        return r < static_cast<int>(m_atLeast.size()) ? m_atLeast[static_cast<size_t>(r)] : 0;
    }

    // Whether no value of row y in columns x0 .. x1 exceeds v.
    bool RowAtMost(int y, int x0, int x1, float v) const
    {
        const CtvGrayT<float>* row = m_response.Row(y);
        for (int x = x0; x <= x1; ++x)
            if (row[x].value > v)
                return false;
        return true;
    }
    bool ColumnAtMost(int x, int y0, int y1, float v) const
    {
        for (int y = y0; y <= y1; ++y)
            if (m_response.Row(y)[x].value > v)
                return false;
        return true;
    }

    void FindReaches()
    {
        m_reachesFound = true;
        const int width = m_response.GetWidth(), height = m_response.GetHeight();
        const int rows = height - 2;  // rows 1 .. height - 2 can hold a maximum of radius 1
        if (rows <= 0 || width < 3)
            return;
        const size_t bands = MaximaWorkspace::Bands(rows);
        std::vector<std::vector<Candidate>> lists(bands);
        // Shared by the bands: a few strong maxima reach far, and they may all lie in one band.
        // Which side of the budget a response falls on changes the time taken, not the maxima.
        std::atomic<int64_t> budget{kRingSamplesPerPixel * int64_t(width) * height};
        const float threshold = static_cast<float>(m_threshold);
        const bool exactThreshold = static_cast<double>(threshold) == m_threshold;
        WorkerPool::RunOnCurrent(static_cast<int>(bands), [&](int band) {
            const int first = 1 + MaximaWorkspace::BandStart(static_cast<size_t>(band));
            const int end = 1 + MaximaWorkspace::BandEnd(static_cast<size_t>(band), rows);
            std::vector<Candidate>& list = lists[static_cast<size_t>(band)];
            for (int i = first; i < end; ++i) {
                const CtvGrayT<float>* above = m_response.Row(i - 1);
                const CtvGrayT<float>* row = m_response.Row(i);
                const CtvGrayT<float>* below = m_response.Row(i + 1);
                for (int j = 1; j < width - 1; ++j) {
                    const float v = row[j].value;
                    // Above the threshold, and not below 0: the window's maximum counts 0 in.
                    if (exactThreshold ? !(v > threshold) : !(static_cast<double>(v) > m_threshold))
                        continue;
                    if (v < 0.0f || row[j + 1].value > v || above[j].value > v || above[j + 1].value > v
                        || below[j].value > v || below[j + 1].value > v)
                        continue;
                    // Rows i - r .. i + r and columns j - r + 1 .. j + r hold nothing larger; the
                    // next window adds rows i - r - 1 and i + r + 1 and columns j - r and j + r + 1.
                    const int edge = std::min(std::min(i, height - 1 - i), std::min(j, width - 1 - j));
                    int r = 1;
                    int64_t read = 0;
                    for (; r < edge && r < m_largestRadius; ++r) {
                        read += 8 * int64_t(r) + 6;
                        if (!RowAtMost(i - r - 1, j - r, j + r + 1, v) || !RowAtMost(i + r + 1, j - r, j + r + 1, v)
                            || !ColumnAtMost(j - r, i - r, i + r, v) || !ColumnAtMost(j + r + 1, i - r, i + r, v))
                            break;
                    }
                    list.push_back({i, j, v, r});
                    if (read > 0 && budget.fetch_sub(read, std::memory_order_relaxed) - read < 0)
                        return;
                }
            }
        });
        if (budget.load() < 0) {
            m_overBudget = true;
            return;
        }
        int largest = 0;
        for (const auto& list : lists) {
            for (const Candidate& c : list)
                largest = std::max(largest, c.reach);
            m_candidates.insert(m_candidates.end(), list.begin(), list.end());
        }
        // m_atLeast[r]: the candidates that reach r or further.
        m_atLeast.assign(static_cast<size_t>(largest) + 2, 0);
        for (const Candidate& c : m_candidates)
            ++m_atLeast[static_cast<size_t>(c.reach)];
        for (size_t r = m_atLeast.size() - 1; r-- > 0;)
            m_atLeast[r] += m_atLeast[r + 1];
    }

    // Ring samples read per pixel of the response before the workspace takes over.
    static constexpr int64_t kRingSamplesPerPixel = 16;

    const FloatImage& m_response;
    const double m_threshold;
    const int m_largestRadius;
    bool m_reachesFound = false;
    bool m_overBudget = false;
    std::vector<Candidate> m_candidates;  // row by row from the top, by increasing column
    std::vector<int64_t> m_atLeast;
    MaximaWorkspace m_workspace;
};

// SelectLocalMaxima over the maxima of a response already examined.
void NumberMaxima(LocalMaxima& maxima, CtvHarrisPointMap* points, int radius, int32_t& counter, bool integerPositions)
{
    if (!points) {
        counter += maxima.Count(radius);
        return;
    }
    std::vector<Maximum> found;
    maxima.Collect(radius, found);
    for (const Maximum& m : found) {
        const int32_t id = counter++;
        CtvHarrisPoint point{static_cast<double>(m.j), static_cast<double>(m.i), static_cast<double>(m.v)};
        if (!integerPositions)
            RefinePosition(maxima.Response(), m.i, m.j, point.x, point.y);
        (*points)[id] = point;
    }
}

// FindSuppressionRadius over the maxima of a response already examined.
bool SearchRadius(LocalMaxima& maxima, int target, int tolerancePercent, int minimumCount, int maximumCount,
    int& radius)
{
    const int64_t width = maxima.Response().GetWidth();
    const int64_t height = maxima.Response().GetHeight();
    int r = radius;
    if (r < 1) {
        const int64_t perPoint = target > 0 ? width * height / target : 0;
        r = std::max(1, TruncToInt(static_cast<float>(perPoint) * kInitialRadiusFactor + 0.5));
    }
    if (target <= 0) {
        radius = r;  // no count can come near a target of nothing
        return false;
    }
    auto deviation = [&](int n) { return std::abs(static_cast<int>(static_cast<int64_t>(n) * 100 / target) - 100); };
    auto accepted = [&](int n) { return deviation(n) <= tolerancePercent && n > minimumCount; };
    std::map<int, int> counts;  // radius -> count; a radius never counted reads as 0
    auto countAt = [&](int at) {
        const auto found = counts.find(at);
        return found == counts.end() ? 0 : found->second;
    };
    auto scaled = [&](int from, int n) { return TruncToInt(static_cast<double>(from) * n / target + 0.5); };

    int n = maxima.Count(r);
    if (accepted(n)) {
        radius = r;
        return true;
    }
    counts[r] = n;
    // Scales the radius by the ratio of counts while the count stays on the side it started on:
    // more points than the target widen it, fewer narrow it. The radius before the last step
    // bounds the range on the starting side, the last one on the other.
    const bool tooMany = n > target;
    int lo = 0;
    int hi = 0;
    int& before = tooMany ? lo : hi;
    for (int iteration = 0; iteration < kSearchIterations && (tooMany ? n > target : n < target); ++iteration) {
        before = r;
        const int next = scaled(r, n);
        if (next == r)
            break;
        const int nextCount = maxima.Count(next);
        if (accepted(nextCount)) {
            radius = next;
            return true;
        }
        counts[next] = nextCount;
        r = next;
        n = nextCount;
    }
    (tooMany ? hi : lo) = r;
    // Interpolation between the radius with too many points (lo) and the one with too few (hi).
    for (int iteration = 0; iteration < kSearchIterations && lo + 1 < hi; ++iteration) {
        const int countLo = countAt(lo);
        const int countHi = countAt(hi);
        const float numerator =
            static_cast<float>(int64_t(target - countHi) * hi + int64_t(countLo - target) * lo);
        const int divisor = countLo - countHi;
        const float quotient = divisor != 0 ? numerator / static_cast<float>(divisor) : 0.0f;
        int next;
        if (divisor == 0 || !std::isfinite(quotient))
            next = (lo + hi) / 2;  // equal counts at both ends: nothing to interpolate
        else
            next = TruncToInt(quotient + 0.5);
        if (next < 0)
            next = 1;
        if (next == lo || next == hi)
            next = (lo + hi) / 2;
        const int nextCount = maxima.Count(next);
        if (accepted(nextCount)) {
            radius = next;
            return true;
        }
        counts[next] = nextCount;
        if (nextCount < target)
            hi = next;
        else
            lo = next;
    }
    int chosen = lo;
    if (deviation(countAt(lo)) > deviation(countAt(hi)) && countAt(hi) > minimumCount)
        chosen = hi;
    else if (countAt(lo) > maximumCount)
        chosen = hi;
    radius = chosen;
    return deviation(countAt(chosen)) <= tolerancePercent;
}

// A point's position, from a map's entry or as it is.
template <class Entry>
const auto& PositionOf(const Entry& entry)
{
    return entry.second;
}
const CtvVect2<double>& PositionOf(const CtvVect2<double>& position)
{
    return position;
}

template <class Points>
void CountMapped(const Points& points, const CtvImageT<Gray8>& mask, const CtvMatrix33& h, int& inside, int& hits)
{
    // Counted in registers, not through the references, which the mask's bytes might alias; and a
    // hit without a branch, since whether a mapped point lands on a mark is a toss-up.
    int landed = 0, marked = 0;
    const int width = mask.GetWidth(), height = mask.GetHeight();
    for (const auto& entry : points) {
        const double x = PositionOf(entry).x;
        const double y = PositionOf(entry).y;
        const double w = h.m20 * x + h.m21 * y + h.m22;
        const double qx = (h.m00 * x + h.m01 * y + h.m02) / w;
        const double qy = (h.m10 * x + h.m11 * y + h.m12) / w;
        if (w == 0 || !std::isfinite(qx) || !std::isfinite(qy))
            continue;
        const int u = TruncToInt(qx);
        const int v = TruncToInt(qy);
        if (u < 0 || u >= width || v < 0 || v >= height)
            continue;
        ++landed;
        marked += mask.Row(v)[u].value != 0 ? 1 : 0;
    }
    inside = landed;
    hits = marked;
}

#if defined(__x86_64__)
// CountMapped of an array of positions, four points at a time: the same products, sums and
// divisions in the same order (no fused multiply-add), so every point lands where the one-point
// form puts it. A point lands when its mapped x and y truncate into the mask: for finite values
// that is x > -1 and x < width, and a zero w or a value that is not finite fails those tests.
[[gnu::target("avx2")]] void CountMappedWide(
    const CtvVect2<double>* points, size_t count, const CtvImageT<Gray8>& mask, const CtvMatrix33& h, int& inside,
    int& hits)
{
    int landed = 0, marked = 0;
    const int width = mask.GetWidth(), height = mask.GetHeight();
    const __m256d m00 = _mm256_set1_pd(h.m00), m01 = _mm256_set1_pd(h.m01), m02 = _mm256_set1_pd(h.m02);
    const __m256d m10 = _mm256_set1_pd(h.m10), m11 = _mm256_set1_pd(h.m11), m12 = _mm256_set1_pd(h.m12);
    const __m256d m20 = _mm256_set1_pd(h.m20), m21 = _mm256_set1_pd(h.m21), m22 = _mm256_set1_pd(h.m22);
    const __m256d below = _mm256_set1_pd(-1.0), right = _mm256_set1_pd(width), bottom = _mm256_set1_pd(height);
    static_assert(sizeof(CtvVect2<double>) == 2 * sizeof(double), "positions are pairs of doubles side by side");
    const double* values = reinterpret_cast<const double*>(points);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // x0 y0 x1 y1 | x2 y2 x3 y3 into x0 x1 x2 x3 and y0 y1 y2 y3.
        const __m256d a = _mm256_loadu_pd(values + 2 * i), b = _mm256_loadu_pd(values + 2 * i + 4);
        const __m256d x = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
        const __m256d y = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
        const __m256d w = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m20, x), _mm256_mul_pd(m21, y)), m22);
        const __m256d qx =
            _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m00, x), _mm256_mul_pd(m01, y)), m02), w);
        const __m256d qy =
            _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m10, x), _mm256_mul_pd(m11, y)), m12), w);
        const __m256d on = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(qx, below, _CMP_GT_OQ), _mm256_cmp_pd(qx, right, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(qy, below, _CMP_GT_OQ), _mm256_cmp_pd(qy, bottom, _CMP_LT_OQ)));
        const int lanes = _mm256_movemask_pd(on);
        if (lanes == 0)
            continue;
        alignas(16) int32_t u[4], v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(u), _mm256_cvttpd_epi32(qx));
        _mm_store_si128(reinterpret_cast<__m128i*>(v), _mm256_cvttpd_epi32(qy));
        for (int k = 0; k < 4; ++k) {
            if (!(lanes >> k & 1))
                continue;
            ++landed;
            marked += mask.Row(v[k])[u[k]].value != 0 ? 1 : 0;
        }
    }
    int restInside = 0, restHits = 0;
    CountMapped(std::span<const CtvVect2<double>>(points + i, count - i), mask, h, restInside, restHits);
    inside = landed + restInside;
    hits = marked + restHits;
}
#endif

}  // namespace

CtvImage* GetGrayTile(const CtvImage& image, int x, int y, int w, int h)
{
    const int type = image.GetPixelType();
    if (!DetectorReads(image))
        return nullptr;
    std::unique_ptr<CtvImage> sub(image.GetSubImage(x, y, w, h));
    switch (type) {
    case CtvImage::kGray8:
    case CtvImage::kGray16:
        return sub.release();
    case CtvImage::kRGB8:
    case CtvImage::kRGBA8:
        return new CtvImageT<Gray8>(*sub);
    default:
        return new CtvImageT<Gray16>(*sub);
    }
}

void ComputeHarrisResponse(const CtvImageT<Gray8>& tile, FloatImage& out)
{
    HarrisResponseOf(tile, out);
}

void ComputeHarrisResponse(const CtvImageT<Gray16>& tile, FloatImage& out)
{
    HarrisResponseOf(tile, out);
}

void SelectLocalMaxima(const FloatImage& response, CtvHarrisPointMap* points, double threshold, int radius,
    int32_t& counter, bool integerPositions)
{
    LocalMaxima maxima(response, threshold, radius);
    NumberMaxima(maxima, points, radius, counter, integerPositions);
}

bool FindSuppressionRadius(const FloatImage& response, int target, int tolerancePercent, int minimumCount,
    int maximumCount, int& radius, bool zeroThreshold)
{
    LocalMaxima maxima(response, zeroThreshold ? 0.0 : 1.0);
    return SearchRadius(maxima, target, tolerancePercent, minimumCount, maximumCount, radius);
}

bool ExtractHarrisPoints(const CtvImage& image, int target, int tolerancePercent, int minimumCount, int maximumCount,
    int& radius, CtvHarrisPointMap* points, int32_t& counter, bool integerPositions, bool zeroThreshold)
{
    FloatImage response(image.GetWidth(), image.GetHeight(), true);
    if (!BuildHarrisResponse(image, response))
        return false;
    // Without a search only the caller's radius is asked for.
    LocalMaxima maxima(response, zeroThreshold ? 0.0 : 1.0, tolerancePercent >= 0 ? INT_MAX : radius);
    if (tolerancePercent >= 0)
        SearchRadius(maxima, target, tolerancePercent, minimumCount, maximumCount, radius);
    NumberMaxima(maxima, points, radius, counter, integerPositions);
    return true;
}

bool ExtractHarrisPointSets(const CtvImage& image, int targetA, int targetB, int tolerancePercent, int minimumCount,
    int maximumCount, CtvHarrisPointMap& pointsA, CtvHarrisPointMap& pointsB, int32_t& counter,
    bool integerPositions)
{
    FloatImage response(image.GetWidth(), image.GetHeight(), true);
    if (!BuildHarrisResponse(image, response))
        return false;
    // Both sets come from the maxima of one examination of the response.
    LocalMaxima maxima(response, 1.0);
    int radius = 0;
    SearchRadius(maxima, targetA, tolerancePercent, minimumCount, maximumCount, radius);
    NumberMaxima(maxima, &pointsA, radius, counter, integerPositions);
    const int64_t scaledMinimum = targetA != 0 ? int64_t(minimumCount) * targetB / targetA : 0;
    const int64_t scaledMaximum = targetA != 0 ? int64_t(maximumCount) * targetB / targetA : 0;
    SearchRadius(maxima, targetB, tolerancePercent, static_cast<int>(scaledMinimum), static_cast<int>(scaledMaximum),
        radius);
    NumberMaxima(maxima, &pointsB, radius, counter, integerPositions);
    return true;
}

bool ExtractHarrisPointsAndMark(const CtvImage& image, CtvPointMap& positions, int radius, CtvImageT<Gray8>& mark)
{
    int32_t counter = 0;
    CtvHarrisPointMap points;
    if (!ExtractHarrisPoints(image, 0, -1, 0, 1000000, radius, &points, counter, true, true))
        return false;
    for (const auto& [id, point] : points) {
        positions[id] = CtvVect2<double>(point.x, point.y);
        const int cx = TruncToInt(point.x);
        const int cy = TruncToInt(point.y);
        // Cut to the mark image: near its edges the square would reach outside it.
        const int top = std::max(0, cy - kMarkHalfSide);
        const int bottom = std::min(mark.GetHeight() - 1, cy + kMarkHalfSide);
        const int left = std::max(0, cx - kMarkHalfSide);
        const int right = std::min(mark.GetWidth() - 1, cx + kMarkHalfSide);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                mark.Row(row)[column].value = kMarkValue;
    }
    return true;
}

void CountPointsInMask(const CtvHarrisPointMap& points, const CtvImageT<Gray8>& mask, const CtvMatrix33& h,
    int& inside, int& hits)
{
    CountMapped(points, mask, h, inside, hits);
}

void CountPointsInMask(const CtvPointMap& points, const CtvImageT<Gray8>& mask, const CtvMatrix33& h, int& inside,
    int& hits)
{
    CountMapped(points, mask, h, inside, hits);
}

void CountPointsInMask(const std::vector<CtvVect2<double>>& points, const CtvImageT<Gray8>& mask,
    const CtvMatrix33& h, int& inside, int& hits)
{
    // The pairs' rating maps every corner of a shot under each of thousands of hypotheses.
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        CountMappedWide(points.data(), points.size(), mask, h, inside, hits);
        return;
    }
#endif
    CountMapped(points, mask, h, inside, hits);
}
