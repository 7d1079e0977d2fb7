#include "CstBundleAdjustment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "CtvMosaic.h"
#include "TurnAxis.h"
#include "numeric/Angles.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvQuaternion.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPoolScope.h"
#include "detail/StrayMatches.h"

namespace {

// Correspondences further off than this (pixels) weigh less, in proportion (Huber's loss).
constexpr double kHuberThreshold = 2.0;
// A linked pair whose kept correspondences still miss each other after the adjustment by as much
// (root mean square) as a stray correspondence misses the others, and by this many pixels of a
// view this many pixels across at least, is a registration gone wrong as a whole, not a few stray
// matches. On larger views the pixels grow in proportion: a registration bent at the far edges of
// two views, and the misfit of a little parallax, miss by pixels in proportion to the views' size.
constexpr double kPairMiss = 1.0;
constexpr double kPairMissViewSize = 640.0;
// A second coefficient of the lens is kept when it lowers the cost of the correspondences by this
// many times their variance: a parameter that fits only noise lowers it by about one.
constexpr double kSecondCoefficientGain = 25.0;
constexpr int kMaximumIterations = 100;
constexpr int kMaximumDampingSteps = 12;
constexpr double kLeastRelativeGain = 1e-10;
// Steps creep when each of this many in a row gained more than this part of the gain before; a
// creeping step is then stretched up to this many times.
constexpr int kCreepingSteps = 3;
constexpr double kCreepingRatio = 0.7;
constexpr double kLongestStretch = 1024;
// Plausible results.
constexpr double kShortestAdjustedFocal = 10.0;
constexpr double kLongestAdjustedFocal = 1e6;
constexpr double kLowestAdjustedCoefficient = -1.0;
constexpr double kHighestAdjustedCoefficient = 5.0;

struct Observation {
    int first, second;  // indices of the shots
    CtvVect2<double> p, q;  // pixels in each
    int32_t firstId, secondId;
};

struct State {
    std::vector<CtvMatrix33> toWorld;  // camera-to-world rotation of each shot
    double focal = 0;
    double coefficient = 0;
    // A coefficient on the fourth power of the radius, beside the camera's own on its square: only
    // while a set without a full turn tells the lens (see Run), 0 in every camera applied.
    double second = 0;
};

struct ShotIntrinsics {
    CtvVect2<double> principalPoint;
    double ratio = 1;
};

// The camera ray of pixel p under focal length f, the camera's coefficient k and the second
// coefficient k2: the camera's own ray when k2 is 0.
CtvVect3<double> Unproject(const ShotIntrinsics& shot, double f, double k, double k2, const CtvVect2<double>& p)
{
    if (k2 == 0)
        return UnprojectPixel(shot.principalPoint, shot.ratio, f, k, p);
    const double xn = (p.x - shot.principalPoint.x) / f;
    const double yn = (p.y - shot.principalPoint.y) / (shot.ratio * f);
    const double r2 = xn * xn + yn * yn;
    const double g = 1 + (k + k2 * r2) * r2;
    const double x = xn * g, y = yn * g;
    return CtvVect3<double>(x, y, 1) / std::sqrt(x * x + y * y + 1);
}

// f times the difference of the two world directions.
CtvVect3<double> Residual(const Observation& o, const State& s, const std::vector<ShotIntrinsics>& shots, double f,
    double k, double k2)
{
    const CtvVect3<double> a = s.toWorld[size_t(o.first)] * Unproject(shots[size_t(o.first)], f, k, k2, o.p);
    const CtvVect3<double> b = s.toWorld[size_t(o.second)] * Unproject(shots[size_t(o.second)], f, k, k2, o.q);
    return (a - b) * f;
}

CtvVect3<double> Residual(const Observation& o, const State& s, const std::vector<ShotIntrinsics>& shots)
{
    return Residual(o, s, shots, s.focal, s.coefficient, s.second);
}

double HuberCost(double squared)
{
    const double norm = std::sqrt(squared);
    return norm <= kHuberThreshold ? squared : 2 * kHuberThreshold * norm - kHuberThreshold * kHuberThreshold;
}

// Observations a piece of work takes: large enough that a piece outweighs handing it out.
constexpr size_t kObservationsPerPiece = 256;

// Runs work(first, end) over the observations in pieces, side by side.
void ForEachPiece(WorkerPoolScope& workers, size_t count, const std::function<void(size_t, size_t)>& work)
{
    const size_t pieces = (count + kObservationsPerPiece - 1) / kObservationsPerPiece;
    if (pieces <= 1 || workers.GetThreadCount() < 2) {
        work(0, count);
        return;
    }
    workers.Run(static_cast<int>(pieces), [&](int piece) {
        const size_t first = size_t(piece) * kObservationsPerPiece;
        work(first, std::min(count, first + kObservationsPerPiece));
    });
}

// The world directions of an observation's two pixels at a state, as Residual finds them.
struct Directions {
    CtvVect3<double> a, b;
};

Directions DirectionsAt(const Observation& o, const State& s, const std::vector<ShotIntrinsics>& shots)
{
    return {s.toWorld[size_t(o.first)] * Unproject(shots[size_t(o.first)], s.focal, s.coefficient, s.second, o.p),
        s.toWorld[size_t(o.second)] * Unproject(shots[size_t(o.second)], s.focal, s.coefficient, s.second, o.q)};
}

// The lens parameters an adjustment moves, and their columns after the rotations'.
struct LensColumns {
    bool focal = false, coefficient = false, second = false;
    size_t focalIndex = 0, coefficientIndex = 0, secondIndex = 0, end = 0;

    LensColumns(size_t rotations, bool adjustFocal, bool adjustDistortion, bool adjustSecond)
        : focal(adjustFocal), coefficient(adjustDistortion), second(adjustSecond)
    {
        end = rotations;
        focalIndex = focal ? end++ : 0;
        coefficientIndex = coefficient ? end++ : 0;
        secondIndex = second ? end++ : 0;
    }
};

// What one observation adds to the normal equations: its residual, its weight and the columns of
// the Jacobian it touches (its two shots' rotations, then the lens's).
struct Linearised {
    struct Column {
        size_t index;
        CtvVect3<double> derivative;
    };
    CtvVect3<double> e;
    double weight = 0;
    int count = 0;
    Column columns[9];
};

// Solves the symmetric positive definite system A x = b in place by Cholesky; false when A is not
// positive definite.
bool SolveSymmetric(std::vector<double> a, std::vector<double>& b, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0))
            return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i) {
            double v = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                v -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = v / d;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        double v = b[i];
        for (size_t k = 0; k < i; ++k)
            v -= a[i * n + k] * b[k];
        b[i] = v / a[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        double v = b[i];
        for (size_t k = i + 1; k < n; ++k)
            v -= a[k * n + i] * b[k];
        b[i] = v / a[i * n + i];
    }
    return true;
}

// The observation's residual, weight and Jacobian columns at `s`, where its pixels have the world
// directions `d`.
void Linearise(const Observation& o, const State& s, const std::vector<ShotIntrinsics>& shots, const Directions& d,
    const LensColumns& lens, Linearised& l)
{
    const CtvVect3<double>& a = d.a;
    const CtvVect3<double>& b = d.b;
    const CtvVect3<double> e = (a - b) * s.focal;
    const double norm = std::sqrt(e.Dot(e));
    l.e = e;
    l.weight = norm <= kHuberThreshold ? 1.0 : kHuberThreshold / norm;
    // Columns of the Jacobian this observation touches: its two shots' rotations (the
    // world direction d turned by a small ω becomes d + ω × d), then f and k.
    Linearised::Column* columns = l.columns;
    int count = 0;
    for (int side = 0; side < 2; ++side) {
        const int shot = side == 0 ? o.first : o.second;
        if (shot == 0)
            continue;
        // e = f (a - b), and a small turn ω of a shot moves its direction d to d + ω × d:
        // column k is f (e_k × a) for the first shot, -f (e_k × b) for the second.
        const CtvVect3<double>& direction = side == 0 ? a : b;
        const double sign = side == 0 ? 1.0 : -1.0;
        for (int axis = 0; axis < 3; ++axis) {
            const CtvVect3<double> unit(axis == 0 ? 1 : 0, axis == 1 ? 1 : 0, axis == 2 ? 1 : 0);
            columns[count++] = {3 * size_t(shot - 1) + size_t(axis), unit.Cross(direction) * (sign * s.focal)};
        }
    }
    const double f = s.focal, k = s.coefficient, k2 = s.second;
    if (lens.focal) {
        const double step = 1e-4 * f;
        columns[count++] = {lens.focalIndex,
            (Residual(o, s, shots, f + step, k, k2) - Residual(o, s, shots, f - step, k, k2)) / (2 * step)};
    }
    if (lens.coefficient) {
        constexpr double step = 1e-5;
        columns[count++] = {lens.coefficientIndex,
            (Residual(o, s, shots, f, k + step, k2) - Residual(o, s, shots, f, k - step, k2)) / (2 * step)};
    }
    if (lens.second) {
        constexpr double step = 1e-5;
        columns[count++] = {lens.secondIndex,
            (Residual(o, s, shots, f, k, k2 + step) - Residual(o, s, shots, f, k, k2 - step)) / (2 * step)};
    }
    l.count = count;
}

// Levenberg-Marquardt from `s`, which it updates; the rotation of shot 0 stays. Returns the
// steps it took; throws WorkCancelled when `proceed` answers false before a step.
int Minimise(const std::function<bool()>& proceed, const std::vector<Observation>& observations, State& s,
    const std::vector<ShotIntrinsics>& shots, bool adjustFocal, bool adjustDistortion, int threadCount,
    bool adjustSecond = false)
{
    const size_t rotations = 3 * (s.toWorld.size() - 1);
    const LensColumns lens(rotations, adjustFocal, adjustDistortion, adjustSecond);
    const size_t n = lens.end;
    if (n == 0 || observations.empty())
        return 0;
    WorkerPoolScope workers(threadCount);
    // Every observation linearised at a state, and the cost there: the terms are found side by
    // side and summed in observation order, so that the cost is the same to the last bit on any
    // number of threads. A step is linearised as its cost is found, since nearly every step
    // tried is taken.
    std::vector<double> terms(observations.size());
    auto linearisedCost = [&](const State& at, std::vector<Linearised>& linearised) {
        ForEachPiece(workers, observations.size(), [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                Linearised& l = linearised[i];
                Linearise(observations[i], at, shots, DirectionsAt(observations[i], at, shots), lens, l);
                terms[i] = HuberCost(l.e.Dot(l.e));
            }
        });
        double sum = 0;
        for (double term : terms)
            sum += term;
        return sum;
    };
    // At `s`, and at the step tried.
    // The observations of each adjusted shot, in order, for the rows of its rotation.
    std::vector<std::vector<size_t>> observationsOfShot(s.toWorld.size() - 1);
    for (size_t i = 0; i < observations.size(); ++i)
        for (const int shot : {observations[i].first, observations[i].second})
            if (shot > 0)
                observationsOfShot[size_t(shot - 1)].push_back(i);
    // A piece per shot's three rows, and one per row of the focal length and the coefficient,
    // which every observation reaches: each of those is as long as all the shots' rows together.
    const size_t rowPieces = observationsOfShot.size() + (n - rotations);
    std::vector<Linearised> linearised(observations.size()), tried(observations.size());
    double cost = linearisedCost(s, linearised);
    double damping = 1e-3;
    // The state `from` moved by `stretch` times the step `delta`: the shots turned, focal length
    // and coefficient shifted.
    auto stepped = [&](const State& from, const std::vector<double>& delta, double stretch) {
        State next = from;
        for (size_t shot = 1; shot < from.toWorld.size(); ++shot) {
            CtvQuaternion turn;
            const size_t i = 3 * (shot - 1);
            turn.SetFromRotationVector(stretch == 1.0
                    ? CtvVect3<double>(delta[i], delta[i + 1], delta[i + 2])
                    : CtvVect3<double>(delta[i] * stretch, delta[i + 1] * stretch, delta[i + 2] * stretch));
            next.toWorld[shot] = turn.ToMatrix() * from.toWorld[shot];
        }
        if (lens.focal)
            next.focal = from.focal + delta[lens.focalIndex] * stretch;
        if (lens.coefficient)
            next.coefficient = from.coefficient + delta[lens.coefficientIndex] * stretch;
        if (lens.second)
            next.second = from.second + delta[lens.secondIndex] * stretch;
        return next;
    };
    // How many steps in a row gained nearly what the one before did, and the stretch of a
    // creeping step tried first.
    int creepingSteps = 0;
    double previousGain = 0;
    double reach = 2;
    bool stretched = false;
    for (int iteration = 0; iteration < kMaximumIterations; ++iteration) {
        // A step of a large stitch takes tens of milliseconds: the progress is asked before each.
        if (proceed && !proceed())
            throw WorkCancelled();
        // Each piece sums its rows of the normal equations over the observations that touch them,
        // in observation order: every sum is made in the order of one thread, so the step is the
        // same on any.
        std::vector<double> h(n * n, 0.0), g(n, 0.0);
        auto addRows = [&](const Linearised& l, size_t from, size_t to, size_t firstColumn) {
            for (int x = 0; x < l.count; ++x) {
                const size_t row = l.columns[x].index;
                if (row < from || row >= to)
                    continue;
                g[row] += l.weight * l.columns[x].derivative.Dot(l.e);
                for (int y = 0; y < l.count; ++y)
                    if (l.columns[y].index >= firstColumn)
                        h[row * n + l.columns[y].index] +=
                            l.weight * l.columns[x].derivative.Dot(l.columns[y].derivative);
            }
        };
        // The longest pieces, the focal length's and the coefficient's rows, go first.
        workers.Run(static_cast<int>(rowPieces), [&](int piece) {
            if (size_t(piece) < n - rotations) {
                // The focal length's or the coefficient's row: every observation reaches it; its
                // rotation columns are the shots' rows' own, mirrored below.
                const size_t row = rotations + size_t(piece);
                for (const Linearised& l : linearised)
                    addRows(l, row, row + 1, rotations);
            } else {
                // A shot's three rows: only its own observations reach them.
                const size_t shot = size_t(piece) - (n - rotations);
                const size_t from = 3 * shot;
                for (const size_t i : observationsOfShot[shot])
                    addRows(linearised[i], from, from + 3, 0);
            }
        });
        for (size_t row = rotations; row < n; ++row)
            for (size_t column = 0; column < rotations; ++column)
                h[row * n + column] = h[column * n + row];

        bool improved = false;
        double gain = 0;
        for (int step = 0; step < kMaximumDampingSteps; ++step) {
            std::vector<double> damped = h;
            for (size_t i = 0; i < n; ++i)
                damped[i * n + i] += damping * (h[i * n + i] > 0 ? h[i * n + i] : 1.0);
            std::vector<double> delta(n);
            for (size_t i = 0; i < n; ++i)
                delta[i] = -g[i];
            if (!SolveSymmetric(damped, delta, n)) {
                damping *= 4;
                continue;
            }
            const State from = s;
            const State next = stepped(from, delta, 1.0);
            const double nextCost = next.focal > 0 ? linearisedCost(next, tried) : cost;
            if (nextCost < cost) {
                const double before = cost;
                s = next;
                linearised.swap(tried);
                cost = nextCost;
                damping = std::max(damping / 3, 1e-12);
                improved = true;
                // Creeping: the steps have stayed short for a while, each gaining nearly what the
                // one before did, as when correspondences far off their pair (Huber's linear
                // part, weighed as if curved) pull the cameras along a flat valley. The same
                // direction is followed further while it keeps lowering the cost.
                stretched = false;
                if (creepingSteps >= kCreepingSteps) {
                    bool longer = false;
                    for (double stretch = reach; stretch <= kLongestStretch; stretch *= 2) {
                        const State further = stepped(from, delta, stretch);
                        const double furtherCost = further.focal > 0 ? linearisedCost(further, tried) : cost;
                        if (!(furtherCost < cost))
                            break;
                        s = further;
                        linearised.swap(tried);
                        cost = furtherCost;
                        reach = stretch;
                        longer = true;
                    }
                    if (!longer)
                        reach = std::max(2.0, reach / 2);
                    stretched = longer;
                }
                gain = (before - cost) / before;
                break;
            }
            damping *= 4;
        }
        if (!improved || gain < kLeastRelativeGain)
            return iteration + 1;
        // A stretched step gains more than the plain one after it: the creep goes on.
        creepingSteps = stretched || gain > kCreepingRatio * previousGain ? creepingSteps + 1 : 0;
        previousGain = gain;
    }
    return kMaximumIterations;
}

// Whether the linked pairs close a full turn: some loop of them goes once round. Walking the
// links from shot to shot, each step turning by the difference of their longitudes, a loop that
// goes round comes back a whole turn away from where it started.
bool ClosesTurn(const std::set<std::pair<int, int>>& pairs, const std::vector<double>& longitudes)
{
    auto step = [&](int from, int to) { return std::remainder(longitudes[size_t(to)] - longitudes[size_t(from)], 2 * kPiRadians); };
    std::vector<std::vector<int>> next(longitudes.size());
    for (const auto& [a, b] : pairs) {
        next[size_t(a)].push_back(b);
        next[size_t(b)].push_back(a);
    }
    std::vector<double> unwrapped(longitudes.size());
    std::vector<bool> reached(longitudes.size(), false);
    for (size_t root = 0; root < longitudes.size(); ++root) {
        if (reached[root])
            continue;
        reached[root] = true;
        unwrapped[root] = longitudes[root];
        std::vector<int> work{int(root)};
        while (!work.empty()) {
            const int shot = work.back();
            work.pop_back();
            for (const int other : next[size_t(shot)]) {
                const double there = unwrapped[size_t(shot)] + step(shot, other);
                if (!reached[size_t(other)]) {
                    reached[size_t(other)] = true;
                    unwrapped[size_t(other)] = there;
                    work.push_back(other);
                } else if (std::fabs(unwrapped[size_t(other)] - there) > kPiRadians) {
                    return true;
                }
            }
        }
    }
    return false;
}

// How many groups the shots fall into when linked by these pairs.
size_t CountGroups(const std::set<std::pair<int, int>>& pairs, size_t shotCount)
{
    std::vector<size_t> parent(shotCount);
    for (size_t i = 0; i < shotCount; ++i)
        parent[i] = i;
    const std::function<size_t(size_t)> root = [&](size_t i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    for (const auto& [a, b] : pairs)
        parent[root(size_t(a))] = root(size_t(b));
    size_t groups = 0;
    for (size_t i = 0; i < shotCount; ++i)
        groups += root(i) == i ? 1 : 0;
    return groups;
}

// The observations without those of the pair that misses most at `s`, where it misses by `least`
// or more (root mean square, pixels) and by more than the matches' spread allows, as long as the
// shots stay held together as much without it and, with `round`, a full turn the pairs close stays
// closed; else all of them.
std::vector<Observation> LeaveOutMissingPair(const std::vector<Observation>& observations, const State& s,
    const std::vector<ShotIntrinsics>& shots, const std::vector<double>& longitudes, double least, bool round)
{
    std::map<std::pair<int, int>, std::pair<double, size_t>> squares;  // pair -> sum of squares, count
    std::vector<double> distances;
    for (const Observation& o : observations) {
        const CtvVect3<double> e = Residual(o, s, shots);
        auto& [sum, count] = squares[{o.first, o.second}];
        sum += e.Dot(e);
        ++count;
        distances.push_back(std::sqrt(e.Dot(e)));
    }
    if (distances.empty())
        return observations;
    // A pair misses as a whole where its matches lie as far off, all of them, as a stray match
    // lies off the others.
    const double limit = StrayLimit(distances, least);
    std::set<std::pair<int, int>> held;
    std::vector<std::pair<double, std::pair<int, int>>> missing;  // mean square, pair
    for (const auto& [pair, total] : squares) {
        held.insert(pair);
        const double meanSquare = total.first / double(total.second);
        if (meanSquare >= limit * limit)
            missing.emplace_back(meanSquare, pair);
    }
    std::sort(missing.rbegin(), missing.rend());
    const size_t groups = CountGroups(held, longitudes.size());
    const bool closed = round && ClosesTurn(held, longitudes);
    for (const auto& [meanSquare, pair] : missing) {
        std::set<std::pair<int, int>> without = held;
        without.erase(pair);
        if (without.empty() || CountGroups(without, longitudes.size()) != groups
            || (closed && !ClosesTurn(without, longitudes)))
            continue;
        std::vector<Observation> kept;
        for (const Observation& o : observations)
            if (std::make_pair(o.first, o.second) != pair)
                kept.push_back(o);
        return kept;
    }
    return observations;
}

// The observations without those far off the agreement of all at `s`.
std::vector<Observation> LeaveOutStrayCorrespondences(const std::vector<Observation>& observations, const State& s,
    const std::vector<ShotIntrinsics>& shots, double least = kLeastStrayDistance)
{
    std::vector<double> distances;
    for (const Observation& o : observations) {
        const CtvVect3<double> e = Residual(o, s, shots);
        distances.push_back(std::sqrt(e.Dot(e)));
    }
    const double limit = StrayLimit(distances, least);
    std::vector<Observation> kept;
    for (size_t i = 0; i < observations.size(); ++i)
        if (distances[i] <= limit)
            kept.push_back(observations[i]);
    return kept;
}

double Cost(const std::vector<Observation>& observations, const State& s, const std::vector<ShotIntrinsics>& shots)
{
    double sum = 0;
    for (const Observation& o : observations) {
        const CtvVect3<double> e = Residual(o, s, shots);
        sum += HuberCost(e.Dot(e));
    }
    return sum;
}

// The camera's one coefficient that moves the pixels of a view of this size as the two of `s`
// do, in least squares over the view: each radius (in units of the focal length) weighs by the
// length of its circle inside the view.
double OneCoefficient(const State& s, double width, double height)
{
    constexpr int kRadii = 200;
    const double halfWidth = width / 2, halfHeight = height / 2;
    const double corner = std::hypot(halfWidth, halfHeight) / s.focal;
    // The pixels move by f r (k r^2 + k2 r^4) and by f r c r^2: c = k + k2 (sum w r^8) / (sum w r^6).
    double eighth = 0, sixth = 0;
    for (int i = 0; i < kRadii; ++i) {
        const double r = corner * (i + 0.5) / kRadii;
        const double pixels = r * s.focal;
        double inside = 1;
        if (pixels > halfWidth)
            inside -= 2 * std::acos(halfWidth / pixels) / kPiRadians;
        if (pixels > halfHeight)
            inside -= 2 * std::acos(halfHeight / pixels) / kPiRadians;
        const double w = std::max(0.0, inside) * r;
        const double r6 = r * r * r * r * r * r;
        sixth += w * r6;
        eighth += w * r6 * r * r;
    }
    return sixth > 0 ? s.coefficient + s.second * eighth / sixth : s.coefficient;
}

}  // namespace

CstBundleAdjustment::CstBundleAdjustment(CtvMosaic& mosaic, const CtvShotPointMaps& links, int threadCount)
    : m_mosaic(mosaic), m_links(links), m_threadCount(threadCount)
{
}

bool CstBundleAdjustment::Run(bool adjustFocal, bool adjustDistortion)
{
    m_pairs.clear();
    m_rms = 0;
    m_iterations = 0;
    std::vector<int32_t> ids;
    for (auto it = m_mosaic.Begin(); it != m_mosaic.End(); ++it)
        if (m_mosaic.IsShotStitched(it->first))
            ids.push_back(it->first);
    if (ids.empty())
        return false;
    std::map<int32_t, int> indexOf;
    State state;
    std::vector<ShotIntrinsics> shots;
    for (size_t i = 0; i < ids.size(); ++i) {
        indexOf[ids[i]] = static_cast<int>(i);
        const CtvCameraParameters& camera = m_mosaic.GetShotCamera(ids[i]);
        state.toWorld.push_back(camera.rotation.Transpose());
        shots.push_back({camera.principalPoint, camera.pixelRatio});
    }
    state.focal = m_mosaic.GetShotCamera(ids.front()).focal;
    state.coefficient = m_mosaic.GetShotCamera(ids.front()).radialDistortion;
    if (!(state.focal > 0))
        return false;
    const State start = state;

    // The correspondences of every linked pair: one merge walk of the two point maps.
    std::vector<Observation> observations;
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto first = m_links.find(ids[i]);
        if (first == m_links.end())
            continue;
        for (size_t j = i + 1; j < ids.size(); ++j) {
            const auto second = m_links.find(ids[j]);
            if (second == m_links.end() || !m_mosaic.AreShotsLinked(ids[i], ids[j]))
                continue;
            auto a = first->second.begin(), b = second->second.begin();
            while (a != first->second.end() && b != second->second.end()) {
                if (a->first < b->first) {
                    ++a;
                } else if (b->first < a->first) {
                    ++b;
                } else {
                    observations.push_back({int(i), int(j), a->second, b->second, ids[i], ids[j]});
                    ++a;
                    ++b;
                }
            }
        }
    }
    if (observations.empty())
        return false;

    m_iterations = Minimise(m_proceed, observations, state, shots, adjustFocal, adjustDistortion, m_threadCount);
    // Correspondences far off the agreement of all are left out, and the adjustment runs again.
    std::vector<Observation> kept = LeaveOutStrayCorrespondences(observations, state, shots);
    if (kept.empty())
        return false;
    if (kept.size() < observations.size())
        m_iterations += Minimise(m_proceed, kept, state, shots, adjustFocal, adjustDistortion, m_threadCount);
    // Round a full turn the turn's closing fixes the scale of the lens and holds every shot.
    const double width = m_mosaic.GetShotWidth(ids.front()), height = m_mosaic.GetShotHeight(ids.front());
    std::vector<CtvMatrix33> cameras;
    for (const CtvMatrix33& toWorld : state.toWorld)
        cameras.push_back(toWorld.Transpose());
    const std::vector<double> longitudes = HeadingsRoundTheTurn(cameras);
    const bool round = GoesAllRound(longitudes, 2 * std::atan(width / 2 / state.focal));
    // The camera's one coefficient cannot follow every lens out to its corners (a wide lens's
    // barrel distortion grows faster than the square of the radius). Without a full turn to fix
    // the scale, the focal length then drifts with the misfit: it took up the difference, 1-3%
    // long and each step between views a degree short through a 100-degree lens, although the
    // matches agreed to a tenth of a pixel. A second coefficient on the fourth power of the
    // radius is tried beside the first; when it explains the matches clearly better than noise
    // would, the focal length it finds is kept, and the one coefficient that comes nearest the
    // two is adjusted with the rotations under it.
    bool second = false;
    if (adjustFocal && adjustDistortion && !round) {
        State richer = state;
        m_iterations += Minimise(m_proceed, kept, richer, shots, true, true, m_threadCount, true);
        const double before = Cost(kept, state, shots), after = Cost(kept, richer, shots);
        // Each correspondence tells two directions; the rotations and the lens's three take theirs.
        const double freedom = 2.0 * double(kept.size()) - 3.0 * double(ids.size() - 1) - 3.0;
        if (freedom > 0 && after > 0 && before - after > kSecondCoefficientGain * after / freedom
            && std::isfinite(richer.focal)) {
            state = richer;
            second = true;
        }
    }
    // A pair registered wrong as a whole (matches at the far edges of two views through a
    // distorting lens, bent by the homography they were found with) misses by pixels however the
    // cameras turn, and pulls the shared focal length and coefficient along a valley the other
    // pairs hardly tell: without a full turn to fix the scale, the lens came out 7% long. Such
    // pairs are left out, where every shot stays held to the others without them and a turn stays
    // closed, and the adjustment runs again from where it started.
    // One at a time, the worst first: a pair that misses pulls its neighbours off with it.
    const double leastMiss = kPairMiss * std::max(width, height) / kPairMissViewSize;
    for (size_t pass = 0; pass < ids.size(); ++pass) {
        std::vector<Observation> held = LeaveOutMissingPair(kept, state, shots, longitudes, leastMiss, round);
        if (held.size() == kept.size())
            break;
        kept = std::move(held);
        state = start;
        m_iterations +=
            Minimise(m_proceed, kept, state, shots, adjustFocal, adjustDistortion, m_threadCount, second);
    }
    if (second) {
        // Matches the one coefficient's misfit hid among the genuine ones stand out now: under
        // the two the genuine ones agree to well below a pixel, and a match further off than
        // where Huber's loss turns linear is a wrong one.
        if (std::vector<Observation> held = LeaveOutStrayCorrespondences(kept, state, shots, kHuberThreshold);
            !held.empty() && held.size() < kept.size()) {
            kept = std::move(held);
            m_iterations += Minimise(m_proceed, kept, state, shots, true, true, m_threadCount, true);
        }
        state.coefficient = OneCoefficient(state, width, height);
        state.second = 0;
        m_iterations += Minimise(m_proceed, kept, state, shots, false, true, m_threadCount);
    }

    if (!(state.focal > kShortestAdjustedFocal && state.focal < kLongestAdjustedFocal)
        || !(state.coefficient > kLowestAdjustedCoefficient && state.coefficient < kHighestAdjustedCoefficient))
        return false;
    for (size_t i = 0; i < state.toWorld.size(); ++i)
        if (!std::isfinite(state.toWorld[i].m00))
            return false;

    // Applied: every shot shares the focal length and the coefficient.
    for (size_t i = 0; i < ids.size(); ++i)
        m_mosaic.GetShotCamera(ids[i]).rotation = state.toWorld[i].Transpose();
    for (auto it = m_mosaic.Begin(); it != m_mosaic.End(); ++it) {
        m_mosaic.GetShotCamera(it->first).focal = state.focal;
        m_mosaic.GetShotCamera(it->first).radialDistortion = state.coefficient;
    }

    std::map<std::pair<int32_t, int32_t>, PairResidual> pairs;
    double sum = 0;
    for (const Observation& o : kept) {
        const CtvVect3<double> e = Residual(o, state, shots);
        PairResidual& pair = pairs[{o.firstId, o.secondId}];
        pair.first = o.firstId;
        pair.second = o.secondId;
        ++pair.count;
        pair.rms += e.Dot(e);
        sum += e.Dot(e);
    }
    for (auto& [key, pair] : pairs) {
        pair.rms = std::sqrt(pair.rms / pair.count);
        m_pairs.push_back(pair);
    }
    m_rms = std::sqrt(sum / double(kept.size()));
    return true;
}
