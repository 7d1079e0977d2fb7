#include "CstBundleAdjustment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "CtvMosaic.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvQuaternion.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPoolScope.h"

namespace {

// Correspondences further off than this (pixels) weigh less, in proportion (Huber's loss).
constexpr double kHuberThreshold = 2.0;
// After a first adjustment, correspondences further off than this many robust deviations of all,
// and at least this many pixels, are left out and the adjustment runs again.
constexpr double kOutlierDeviations = 5.0;
constexpr double kLeastOutlierDistance = 4.0;
// A linked pair whose kept correspondences still miss each other by this much (pixels, root mean
// square) after the adjustment is a registration gone wrong as a whole, not a few stray matches.
constexpr double kPairMiss = 3.0;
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
};

struct ShotIntrinsics {
    CtvVect2<double> principalPoint;
    double ratio = 1;
};

// f times the difference of the two world directions.
CtvVect3<double> Residual(const Observation& o, const State& s, const std::vector<ShotIntrinsics>& shots, double f,
    double k)
{
    const CtvVect3<double> a =
        s.toWorld[size_t(o.first)] * UnprojectPixel(shots[size_t(o.first)].principalPoint, shots[size_t(o.first)].ratio, f, k, o.p);
    const CtvVect3<double> b = s.toWorld[size_t(o.second)]
        * UnprojectPixel(shots[size_t(o.second)].principalPoint, shots[size_t(o.second)].ratio, f, k, o.q);
    return (a - b) * f;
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
    return {s.toWorld[size_t(o.first)]
            * UnprojectPixel(shots[size_t(o.first)].principalPoint, shots[size_t(o.first)].ratio, s.focal, s.coefficient, o.p),
        s.toWorld[size_t(o.second)]
            * UnprojectPixel(shots[size_t(o.second)].principalPoint, shots[size_t(o.second)].ratio, s.focal, s.coefficient, o.q)};
}

// What one observation adds to the normal equations: its residual, its weight and the columns of
// the Jacobian it touches (its two shots' rotations, then f and k).
struct Linearised {
    struct Column {
        size_t index;
        CtvVect3<double> derivative;
    };
    CtvVect3<double> e;
    double weight = 0;
    int count = 0;
    Column columns[8];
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
    size_t focalIndex, size_t coefficientIndex, bool adjustFocal, bool adjustDistortion, Linearised& l)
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
    if (adjustFocal) {
        const double step = 1e-4 * s.focal;
        columns[count++] = {focalIndex,
            (Residual(o, s, shots, s.focal + step, s.coefficient) - Residual(o, s, shots, s.focal - step, s.coefficient))
                / (2 * step)};
    }
    if (adjustDistortion) {
        constexpr double step = 1e-5;
        columns[count++] = {coefficientIndex,
            (Residual(o, s, shots, s.focal, s.coefficient + step) - Residual(o, s, shots, s.focal, s.coefficient - step))
                / (2 * step)};
    }
    l.count = count;
}

// Levenberg-Marquardt from `s`, which it updates; the rotation of shot 0 stays. Returns the
// steps it took; throws WorkCancelled when `proceed` answers false before a step.
int Minimise(const std::function<bool()>& proceed, const std::vector<Observation>& observations, State& s,
    const std::vector<ShotIntrinsics>& shots,
    bool adjustFocal, bool adjustDistortion, int threadCount)
{
    const size_t rotations = 3 * (s.toWorld.size() - 1);
    const size_t focalIndex = rotations;
    const size_t coefficientIndex = rotations + (adjustFocal ? 1 : 0);
    const size_t n = coefficientIndex + (adjustDistortion ? 1 : 0);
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
                Linearise(observations[i], at, shots, DirectionsAt(observations[i], at, shots), focalIndex,
                    coefficientIndex, adjustFocal, adjustDistortion, l);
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
        if (adjustFocal)
            next.focal = from.focal + delta[focalIndex] * stretch;
        if (adjustDistortion)
            next.coefficient = from.coefficient + delta[coefficientIndex] * stretch;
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

// How many groups the shots fall into when linked by the pairs of these observations.
size_t CountGroups(const std::vector<Observation>& observations, size_t shotCount)
{
    std::vector<size_t> parent(shotCount);
    for (size_t i = 0; i < shotCount; ++i)
        parent[i] = i;
    const std::function<size_t(size_t)> root = [&](size_t i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    for (const Observation& o : observations)
        parent[root(size_t(o.first))] = root(size_t(o.second));
    size_t groups = 0;
    for (size_t i = 0; i < shotCount; ++i)
        groups += root(i) == i ? 1 : 0;
    return groups;
}

// The observations without those of the pairs that miss by kPairMiss or more at `s`, when the
// shots are held together as much without them; else all of them.
std::vector<Observation> LeaveOutMissingPairs(const std::vector<Observation>& observations, const State& s,
    const std::vector<ShotIntrinsics>& shots, size_t shotCount)
{
    std::map<std::pair<int, int>, std::pair<double, size_t>> squares;  // pair -> sum of squares, count
    for (const Observation& o : observations) {
        const CtvVect3<double> e = Residual(o, s, shots, s.focal, s.coefficient);
        auto& [sum, count] = squares[{o.first, o.second}];
        sum += e.Dot(e);
        ++count;
    }
    std::vector<Observation> held;
    for (const Observation& o : observations) {
        const auto& [sum, count] = squares[{o.first, o.second}];
        if (sum / double(count) < kPairMiss * kPairMiss)
            held.push_back(o);
    }
    if (held.size() == observations.size() || held.empty()
        || CountGroups(held, shotCount) != CountGroups(observations, shotCount))
        return observations;
    return held;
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
    std::vector<double> distances;
    for (const Observation& o : observations) {
        const CtvVect3<double> e = Residual(o, state, shots, state.focal, state.coefficient);
        distances.push_back(std::sqrt(e.Dot(e)));
    }
    std::vector<double> sorted = distances;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double limit = std::max(kLeastOutlierDistance, kOutlierDeviations * 1.4826 * sorted[sorted.size() / 2]);
    std::vector<Observation> kept;
    for (size_t i = 0; i < observations.size(); ++i)
        if (distances[i] <= limit)
            kept.push_back(observations[i]);
    if (kept.empty())
        return false;
    if (kept.size() < observations.size())
        m_iterations += Minimise(m_proceed, kept, state, shots, adjustFocal, adjustDistortion, m_threadCount);
    // A pair registered wrong as a whole (matches at the far edges of two views through a
    // distorting lens, bent by the homography they were found with) misses by pixels however the
    // cameras turn, and pulls the shared focal length and coefficient along a valley the other
    // pairs hardly tell: without a full turn to fix the scale, the lens came out 7% long. Such
    // pairs are left out, where every shot stays held to the others without them, and the
    // adjustment runs again from where it started.
    if (const std::vector<Observation> held = LeaveOutMissingPairs(kept, state, shots, ids.size());
        held.size() < kept.size()) {
        kept = held;
        state = start;
        m_iterations += Minimise(m_proceed, kept, state, shots, adjustFocal, adjustDistortion, m_threadCount);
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
        const CtvVect3<double> e = Residual(o, state, shots, state.focal, state.coefficient);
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
