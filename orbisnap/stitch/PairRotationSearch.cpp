#include "PairRotationSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "core/WorkerPool.h"
#include "image/CtvImageT.h"
#include "numeric/Angles.h"

namespace {

using SearchGray = CtvImageT<CtvGrayT<unsigned char>>;

// The small copies are about this wide; their shading is removed over this radius.
constexpr int kSearchWidth = 112;
constexpr int kShadingRadius = 3;
// Contrast (gray levels) below which a neighbourhood counts as flat: its noise is not raised.
constexpr double kFlatContrast = 2.0;
// Samples of the first copy every this many pixels.
constexpr int kSampleStep = 2;
// The rotation must make a fifth of the first image fall on the second; below half of it, the
// correlation counts for less, since a narrow strip correlates well by chance more often.
constexpr double kLeastOverlap = 0.2;
constexpr double kFullOverlap = 0.5;
// Grid of the search: focal lengths this ratio apart; turns about the vertical axis of this many
// pixels at the centre of the copy, up to this angle; the best few go on to be refined.
constexpr double kFocalRatio = 1.25;
constexpr double kTurnStepPixels = 1.5;
constexpr double kLargestTurn = 100 * kRadiansPerDegree;
constexpr int kRefined = 6;
// Turns of one focal length searched as one piece of work on a thread.
constexpr size_t kTurnsPerPiece = 8;
// The grid is screened on every third row of samples, which ranks its rotations nearly as every row
// does at a third of the cost; the best of it, a part of the grid and at least so many rotations, are
// then correlated over every row (so many as one piece of work), and the seeds taken from those.
constexpr int kScreenRowStep = 3;
constexpr size_t kRescoredPart = 8;
constexpr size_t kLeastRescored = 256;
constexpr size_t kRescoredPerPiece = 64;
// Seeds of the refinement are turns at least this part of the image width apart: on little
// texture one broad peak (often the two images laid on each other) would otherwise take every
// seed, and the overlap that holds would never be refined.
constexpr double kSeedApart = 0.1;
// The refined rotations handed back, best first.
constexpr int kGuesses = 3;
// Tilts and rolls of the grid (degrees): a photograph held by hand is seldom level.
constexpr double kGridTilts[] = {-3, 0, 3};
constexpr double kGridRolls[] = {-4, 0, 4};
// With the lens known the grid has one focal length instead of a dozen and can afford finer
// tilts and rolls: a horizon a few pixels off in the copy no longer correlates at all.
constexpr double kFineGridTilts[] = {-4.5, -3, -1.5, 0, 1.5, 3, 4.5};
constexpr double kFineGridRolls[] = {-4, -2, 0, 2, 4};
// Evaluations of the refinement of a seed, whose first steps are this many pixels of the copy.
constexpr int kSimplexEvaluations = 160;
constexpr double kSimplexStepPixels = 2;
// The correlation the best rotation must reach to be taken.
constexpr double kLeastCorrelation = 0.35;

struct SearchImage {
    int width = 0, height = 0;
    int factor = 1;  // pixels of the original per pixel of the copy, along each side
    std::vector<float> values;
    float At(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// The image averaged over blocks of factor x factor pixels, less its local mean.
SearchImage ReduceForSearch(const SearchGray& image, int factor, int shadingRadius)
{
    SearchImage small;
    small.factor = factor;
    small.width = image.GetWidth() / small.factor;
    small.height = image.GetHeight() / small.factor;
    if (small.width < 8 || small.height < 8)
        return SearchImage();
    std::vector<double> plain(size_t(small.width) * size_t(small.height), 0.0);
    const double area = double(small.factor) * small.factor;
    for (int y = 0; y < small.height * small.factor; ++y) {
        const auto* row = image.Row(y);
        double* out = &plain[size_t(y / small.factor) * size_t(small.width)];
        for (int x = 0; x < small.width * small.factor; ++x)
            out[x / small.factor] += row[x].value / area;
    }
    // Local means and contrasts through summed-area tables: every pixel less its neighbourhood's
    // mean, over its neighbourhood's contrast, so that one strong edge (a horizon) does not
    // outweigh the texture that fixes the turn.
    const int w = small.width, h = small.height;
    auto summed = [&](auto value) {
        std::vector<double> sums(size_t(w + 1) * size_t(h + 1), 0.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sums[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)] = value(plain[size_t(y) * size_t(w) + size_t(x)])
                    + sums[size_t(y) * size_t(w + 1) + size_t(x + 1)] + sums[size_t(y + 1) * size_t(w + 1) + size_t(x)]
                    - sums[size_t(y) * size_t(w + 1) + size_t(x)];
        return sums;
    };
    const std::vector<double> sums = summed([](double v) { return v; });
    const std::vector<double> squares = summed([](double v) { return v * v; });
    auto box = [&](const std::vector<double>& table, int x0, int y0, int x1, int y1) {
        return table[size_t(y1) * size_t(w + 1) + size_t(x1)] - table[size_t(y0) * size_t(w + 1) + size_t(x1)]
            - table[size_t(y1) * size_t(w + 1) + size_t(x0)] + table[size_t(y0) * size_t(w + 1) + size_t(x0)];
    };
    small.values.resize(plain.size());
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - shadingRadius), y1 = std::min(h, y + shadingRadius + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - shadingRadius), x1 = std::min(w, x + shadingRadius + 1);
            const double n = double(y1 - y0) * double(x1 - x0);
            const double mean = box(sums, x0, y0, x1, y1) / n;
            const double variance = std::max(0.0, box(squares, x0, y0, x1, y1) / n - mean * mean);
            small.values[size_t(y) * size_t(w) + size_t(x)] =
                static_cast<float>((plain[size_t(y) * size_t(w) + size_t(x)] - mean) / (std::sqrt(variance) + kFlatContrast));
        }
    }
    return small;
}

struct SearchRotation {
    double focal = 0;  // pixels of the given images
    double turn = 0, tilt = 0, roll = 0;  // radians
};

// K·R·K⁻¹ on copies reduced by `factor`, with R = Rx(tilt)·Ry(turn)·Rz(roll) and the principal
// point at the centre of the copies.
CtvMatrix33 SearchHomography(const SearchRotation& r, const SearchImage& image)
{
    const double f = r.focal / image.factor, cx = image.width / 2.0, cy = image.height / 2.0;
    const double ct = std::cos(r.turn), st = std::sin(r.turn);
    const double cp = std::cos(r.tilt), sp = std::sin(r.tilt);
    const double cr = std::cos(r.roll), sr = std::sin(r.roll);
    const CtvMatrix33 ry(ct, 0, st, 0, 1, 0, -st, 0, ct);
    const CtvMatrix33 rx(1, 0, 0, 0, cp, -sp, 0, sp, cp);
    const CtvMatrix33 rz(cr, -sr, 0, sr, cr, 0, 0, 0, 1);
    const CtvMatrix33 k(f, 0, cx, 0, f, cy, 0, 0, 1);
    const CtvMatrix33 inverse(1 / f, 0, -cx / f, 0, 1 / f, -cy / f, 0, 0, 1);
    return k * (rx * ry * rz) * inverse;
}

// Narrows [lo, hi] to the x where a·x + b >= 0 may hold, given the scale of the terms that make a
// and b: a sample that rounding could still let in stays in.
void KeepWhereNotNegative(double a, double b, double scale, double& lo, double& hi)
{
    const double slack = 1e-9 * scale;
    if (a > 0)
        lo = std::max(lo, (-b - slack) / a - 1);
    else if (a < 0)
        hi = std::min(hi, (-b - slack) / a + 1);
    else if (b + slack < 0)
        hi = lo - 1;
}

// The first and last sample column of row y of the first copy that the homography may carry onto
// the second copy: where w > 0, 0 <= u < width - 1 and 0 <= v < height - 1 may hold, each a
// linear condition along the row. last < first when none may.
void SampleColumnsOnSecond(const SearchImage& a, const SearchImage& b, const CtvMatrix33& h, int y, int& first,
    int& last)
{
    const double x1 = a.width - 1;
    double lo = 0, hi = x1;
    const double w1 = h.m20, w0 = h.m21 * y + h.m22;
    const double wScale = std::fabs(w1) * x1 + std::fabs(h.m21 * y) + std::fabs(h.m22);
    KeepWhereNotNegative(w1, w0, wScale, lo, hi);
    const double u1 = h.m00, u0 = h.m01 * y + h.m02;
    const double uScale = std::fabs(u1) * x1 + std::fabs(h.m01 * y) + std::fabs(h.m02);
    const double v1 = h.m10, v0 = h.m11 * y + h.m12;
    const double vScale = std::fabs(v1) * x1 + std::fabs(h.m11 * y) + std::fabs(h.m12);
    const double uMax = b.width - 1, vMax = b.height - 1;
    KeepWhereNotNegative(u1, u0, uScale, lo, hi);
    KeepWhereNotNegative(uMax * w1 - u1, uMax * w0 - u0, uMax * wScale + uScale, lo, hi);
    KeepWhereNotNegative(v1, v0, vScale, lo, hi);
    KeepWhereNotNegative(vMax * w1 - v1, vMax * w0 - v0, vMax * wScale + vScale, lo, hi);
    if (!(lo <= hi)) {
        first = 0;
        last = -1;
        return;
    }
    first = static_cast<int>(std::ceil(std::max(0.0, lo) / kSampleStep));
    last = static_cast<int>(std::floor(std::min(x1, hi) / kSampleStep));
}

// Where the homography carries one row's samples, four at a time: u, v and w as the one-sample
// expressions give them, bit for bit (the same products and sums in the same order, then the
// divisions), with whole registers of divisions instead of one at a time.
using SampleLanes = double __attribute__((vector_size(4 * sizeof(double))));
constexpr int kSampleLanes = 4;

struct RowSamples {
    std::vector<double> u, v, w;
    std::vector<double> firstValues, secondValues;  // of the samples that land on the second copy
    std::vector<int> first, last;  // per row of samples
};

// The row's buffers hold a whole row of samples, padded to whole registers.
[[gnu::always_inline]] inline void CarryRow(const CtvMatrix33& h, int y, int first, int last, RowSamples& out)
{
    const int count = last - first + 1;
    const size_t padded = static_cast<size_t>(count + kSampleLanes - 1) / kSampleLanes * kSampleLanes;
    const double uy = h.m01 * y, vy = h.m11 * y, wy = h.m21 * y;
    for (size_t k = 0; k < padded; k += kSampleLanes) {
        const int x0 = (first + static_cast<int>(k)) * kSampleStep;
        const SampleLanes x = {double(x0), double(x0 + kSampleStep), double(x0 + 2 * kSampleStep),
            double(x0 + 3 * kSampleStep)};
        const SampleLanes w = (h.m20 * x + wy) + h.m22;
        const SampleLanes u = ((h.m00 * x + uy) + h.m02) / w;
        const SampleLanes v = ((h.m10 * x + vy) + h.m12) / w;
        std::memcpy(out.u.data() + k, &u, sizeof u);
        std::memcpy(out.v.data() + k, &v, sizeof v);
        std::memcpy(out.w.data() + k, &w, sizeof w);
    }
}

// The normalised correlation of the first copy's samples with the second copy where the homography
// carries them; -2 when fewer than the least overlap land on it. The grid holds many rotations that
// carry most samples off the second copy: the columns each row may reach are found first, and a
// rotation whose rows cannot reach the least overlap is dropped before any sample is read.
[[gnu::always_inline]] inline double CorrelateSamples(
    const SearchImage& a, const SearchImage& b, const CtvMatrix33& h, int rowStep, RowSamples& rows)
{
    const int columns = (a.width + kSampleStep - 1) / kSampleStep;
    const int rowCount = (a.height + kSampleStep * rowStep - 1) / (kSampleStep * rowStep);
    const int total = columns * rowCount;
    rows.first.resize(static_cast<size_t>(rowCount));
    rows.last.resize(static_cast<size_t>(rowCount));
    const size_t padded = static_cast<size_t>(columns + kSampleLanes - 1) / kSampleLanes * kSampleLanes;
    rows.u.resize(padded);
    rows.v.resize(padded);
    rows.w.resize(padded);
    rows.firstValues.resize(padded);
    rows.secondValues.resize(padded);
    int reachable = 0;
    for (int j = 0; j < rowCount; ++j) {
        SampleColumnsOnSecond(a, b, h, j * kSampleStep * rowStep, rows.first[static_cast<size_t>(j)],
            rows.last[static_cast<size_t>(j)]);
        reachable += std::max(0, rows.last[static_cast<size_t>(j)] - rows.first[static_cast<size_t>(j)] + 1);
    }
    if (total == 0 || reachable < kLeastOverlap * total)
        return -2;
    const int lastColumn = b.width - 1, lastRow = b.height - 1;
    const float* second = b.values.data();
    double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int j = 0; j < rowCount; ++j) {
        const int y = j * kSampleStep * rowStep;
        const int first = rows.first[static_cast<size_t>(j)], last = rows.last[static_cast<size_t>(j)];
        if (last < first)
            continue;
        CarryRow(h, y, first, last, rows);
        const float* firstRow = a.values.data() + size_t(y) * size_t(a.width);
        // The samples that land on the second copy first, then their sums in the same order: the
        // sums' loop then keeps them in registers.
        int landed = 0;
        double* __restrict firstValues = rows.firstValues.data();
        double* __restrict secondValues = rows.secondValues.data();
        for (int k = 0; k <= last - first; ++k) {
            const int x = (first + k) * kSampleStep;
            if (!(rows.w[static_cast<size_t>(k)] > 0))
                continue;
            const double u = rows.u[static_cast<size_t>(k)], v = rows.v[static_cast<size_t>(k)];
            if (!(u >= 0 && v >= 0 && u < lastColumn && v < lastRow))
                continue;
            const int iu = static_cast<int>(u), iv = static_cast<int>(v);
            const double fu = u - iu, fv = v - iv;
            const float* above = second + size_t(iv) * size_t(b.width) + size_t(iu);
            const float* below = above + b.width;
            const double top = above[0] + fu * (above[1] - above[0]);
            const double bottom = below[0] + fu * (below[1] - below[0]);
            secondValues[landed] = top + fv * (bottom - top);
            firstValues[landed] = firstRow[x];
            ++landed;
        }
        for (int k = 0; k < landed; ++k) {
            const double va = firstValues[k], vb = secondValues[k];
            n += 1;
            sa += va;
            sb += vb;
            saa += va * va;
            sbb += vb * vb;
            sab += va * vb;
        }
    }
    if (total == 0 || n < kLeastOverlap * total)
        return -2;
    const double varA = saa - sa * sa / n, varB = sbb - sb * sb / n;
    if (!(varA > 0 && varB > 0))
        return -2;
    const double weight = std::sqrt(std::min(1.0, n / total / kFullOverlap));
    return weight * (sab - sa * sb / n) / std::sqrt(varA * varB);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] double CorrelateSamplesWide(
    const SearchImage& a, const SearchImage& b, const CtvMatrix33& h, int rowStep, RowSamples& rows)
{
    return CorrelateSamples(a, b, h, rowStep, rows);
}
#endif

// Of every `rowStep`th row of samples only.
double SearchCorrelation(const SearchImage& a, const SearchImage& b, const CtvMatrix33& h, int rowStep = 1)
{
    // Per thread: the grid calls this thousands of times a pair.
    thread_local RowSamples rows;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return CorrelateSamplesWide(a, b, h, rowStep, rows);
#endif
    return CorrelateSamples(a, b, h, rowStep, rows);
}

// The downhill simplex of Nelder and Mead: the point of lowest cost found within the given number
// of evaluations, from a simplex spanned by the steps along each axis.
template <class Cost>
std::array<double, 4> MinimiseBySimplex(const Cost& cost, const std::array<double, 4>& start,
    const std::array<double, 4>& steps, int evaluations)
{
    constexpr int n = 4;
    std::array<std::array<double, n>, n + 1> points;
    std::array<double, n + 1> values;
    for (int i = 0; i <= n; ++i) {
        points[i] = start;
        if (i > 0)
            points[i][i - 1] += steps[i - 1];
        values[i] = cost(points[i]);
    }
    int used = n + 1;
    auto along = [&](const std::array<double, n>& centre, const std::array<double, n>& worst, double t) {
        std::array<double, n> p;
        for (int k = 0; k < n; ++k)
            p[k] = centre[k] + t * (worst[k] - centre[k]);
        return p;
    };
    while (used < evaluations) {
        std::array<int, n + 1> order;
        for (int i = 0; i <= n; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
        const int best = order[0], worst = order[n], second = order[n - 1];
        std::array<double, n> centre{};
        for (int i = 0; i <= n; ++i)
            if (i != worst)
                for (int k = 0; k < n; ++k)
                    centre[k] += points[i][k] / n;
        const std::array<double, n> reflected = along(centre, points[worst], -1);
        const double r = cost(reflected);
        ++used;
        if (r < values[best]) {
            const std::array<double, n> expanded = along(centre, points[worst], -2);
            const double e = cost(expanded);
            ++used;
            if (e < r) {
                points[worst] = expanded;
                values[worst] = e;
            } else {
                points[worst] = reflected;
                values[worst] = r;
            }
        } else if (r < values[second]) {
            points[worst] = reflected;
            values[worst] = r;
        } else {
            const std::array<double, n> contracted = along(centre, points[worst], r < values[worst] ? -0.5 : 0.5);
            const double c = cost(contracted);
            ++used;
            if (c < std::min(r, values[worst])) {
                points[worst] = contracted;
                values[worst] = c;
            } else {
                for (int i = 0; i <= n; ++i) {
                    if (i == best)
                        continue;
                    for (int k = 0; k < n; ++k)
                        points[i][k] = points[best][k] + 0.5 * (points[i][k] - points[best][k]);
                    values[i] = cost(points[i]);
                    ++used;
                }
            }
        }
    }
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (values[i] < values[best])
            best = i;
    return points[best];
}

}  // namespace

std::vector<CstRotationGuess> SearchPairRotation(const SearchGray& first, const SearchGray& second,
    double widestDegrees, double narrowestDegrees)
{
    std::vector<CstRotationGuess> guesses;
    if (!(widestDegrees >= narrowestDegrees) || !(narrowestDegrees > 0) || !(widestDegrees < 180))
        return guesses;
    const int factor = std::max(1, static_cast<int>(std::lround(double(first.GetWidth()) / kSearchWidth)));
    const SearchImage a = ReduceForSearch(first, factor, kShadingRadius);
    const SearchImage b = ReduceForSearch(second, factor, kShadingRadius);
    if (a.values.empty() || b.values.empty())
        return guesses;
    auto score = [&](const SearchRotation& r) { return SearchCorrelation(a, b, SearchHomography(r, a)); };
    const double cx = first.GetWidth() / 2.0;
    const double lowest = cx / std::tan(widestDegrees * kRadiansPerDegree / 2);
    const double highest = cx / std::tan(narrowestDegrees * kRadiansPerDegree / 2);

    // The grid: every focal length, turn, tilt and roll. A few turns of one focal length at a time
    // are searched side by side on the calling thread's pool, each piece into a list of its own,
    // and the lists joined in their order: the outcome is the same as one after the other, on any
    // number of threads. Pieces smaller than a focal length keep the threads busy to the end,
    // also when the lens is known and there is one focal length only.
    struct Candidate {
        SearchRotation rotation;
        double correlation;
    };
    const bool oneLens = widestDegrees == narrowestDegrees;
    const std::span<const double> tilts = oneLens ? std::span<const double>(kFineGridTilts) : kGridTilts;
    const std::span<const double> rolls = oneLens ? std::span<const double>(kFineGridRolls) : kGridRolls;
    std::vector<double> focals;
    for (double f = lowest; f <= highest * 1.0001; f *= kFocalRatio)
        focals.push_back(f);
    struct Piece {
        double focal;
        std::vector<double> turns;
        std::vector<Candidate> found;
    };
    std::vector<Piece> pieces;
    for (const double f : focals) {
        const double field = 2 * std::atan(cx / f);
        const double largest = std::min(kLargestTurn, field);
        const double step = kTurnStepPixels * factor / f;
        for (double turn = -largest; turn <= largest; turn += step) {
            if (pieces.empty() || pieces.back().focal != f || pieces.back().turns.size() == kTurnsPerPiece)
                pieces.push_back({f, {}, {}});
            pieces.back().turns.push_back(turn);
        }
    }
    WorkerPool::RunOnCurrent(static_cast<int>(pieces.size()), [&](int i) {
        Piece& piece = pieces[static_cast<size_t>(i)];
        for (const double turn : piece.turns) {
            for (double tilt : tilts) {
                for (double roll : rolls) {
                    SearchRotation r;
                    r.focal = piece.focal;
                    r.turn = turn;
                    r.tilt = tilt * kRadiansPerDegree;
                    r.roll = roll * kRadiansPerDegree;
                    const double c = SearchCorrelation(a, b, SearchHomography(r, a), kScreenRowStep);
                    if (c > -1)
                        piece.found.push_back({r, c});
                }
            }
        }
    });
    std::vector<Candidate> screened;
    for (const Piece& piece : pieces)
        screened.insert(screened.end(), piece.found.begin(), piece.found.end());
    // The best screened rotations, in grid order, are correlated over every row of samples.
    std::vector<size_t> order(screened.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const size_t rescored = std::min(order.size(), std::max(kLeastRescored, order.size() / kRescoredPart));
    std::stable_sort(order.begin(), order.end(),
        [&](size_t x, size_t y) { return screened[x].correlation > screened[y].correlation; });
    order.resize(rescored);
    std::sort(order.begin(), order.end());
    std::vector<std::optional<Candidate>> exact(order.size());
    const int rescorePieces = static_cast<int>((order.size() + kRescoredPerPiece - 1) / kRescoredPerPiece);
    WorkerPool::RunOnCurrent(rescorePieces, [&](int piece) {
        const size_t end = std::min(order.size(), (static_cast<size_t>(piece) + 1) * kRescoredPerPiece);
        for (size_t k = static_cast<size_t>(piece) * kRescoredPerPiece; k < end; ++k) {
            const SearchRotation& r = screened[order[k]].rotation;
            const double c = score(r);
            if (c > -1)
                exact[k] = Candidate{r, c};
        }
    });
    std::vector<Candidate> best;
    for (const std::optional<Candidate>& c : exact)
        if (c)
            best.push_back(*c);
    // The best few of distinct turns go on.
    std::sort(best.begin(), best.end(), [](const Candidate& x, const Candidate& y) { return x.correlation > y.correlation; });
    std::vector<Candidate> seeds;
    for (const Candidate& c : best) {
        bool near = false;
        for (const Candidate& s : seeds)
            near = near || std::fabs(s.rotation.turn - c.rotation.turn) * s.rotation.focal < kSeedApart * first.GetWidth();
        if (!near)
            seeds.push_back(c);
        if (static_cast<int>(seeds.size()) == kRefined)
            break;
    }

    // Each seed is refined by a downhill simplex over the turn, the tilt, the roll and the focal
    // length together: along the overlap they trade off against each other, which a search one
    // parameter at a time follows only slowly.
    // The seeds are refined side by side, each into its own place, and taken in their order.
    std::vector<std::optional<Candidate>> refined(seeds.size());
    WorkerPool::RunOnCurrent(static_cast<int>(seeds.size()), [&](int i) {
        const Candidate& seed = seeds[static_cast<size_t>(i)];
        const double pixel = factor / seed.rotation.focal;  // the turn of a pixel of the copy
        auto rotationOf = [&](const std::array<double, 4>& x) {
            SearchRotation r;
            r.turn = x[0];
            r.tilt = x[1];
            r.roll = x[2];
            r.focal = std::clamp(std::exp(x[3]), lowest, highest);  // a fixed one when they are equal
            return r;
        };
        auto cost = [&](const std::array<double, 4>& x) { return -score(rotationOf(x)); };
        const std::array<double, 4> start = {
            seed.rotation.turn, seed.rotation.tilt, seed.rotation.roll, std::log(seed.rotation.focal)};
        const double step = kSimplexStepPixels * pixel;
        const std::array<double, 4> x = MinimiseBySimplex(cost, start, {step, step, step, 2 * step}, kSimplexEvaluations);
        Candidate c{rotationOf(x), -cost(x)};
        if (c.correlation < seed.correlation)
            c = seed;
        if (c.correlation >= kLeastCorrelation)
            refined[static_cast<size_t>(i)] = c;
    });
    std::vector<Candidate> climbed;
    for (const std::optional<Candidate>& c : refined)
        if (c)
            climbed.push_back(*c);
    std::sort(climbed.begin(), climbed.end(),
        [](const Candidate& x, const Candidate& y) { return x.correlation > y.correlation; });

    // The homographies between the given images.
    SearchImage whole;
    whole.width = first.GetWidth();
    whole.height = first.GetHeight();
    for (const Candidate& c : climbed) {
        if (static_cast<int>(guesses.size()) == kGuesses)
            break;
        CstRotationGuess guess;
        guess.focal = c.rotation.focal;
        guess.homography = SearchHomography(c.rotation, whole);
        guess.correlation = c.correlation;
        guesses.push_back(guess);
    }
    return guesses;
}
