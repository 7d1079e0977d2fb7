// The rotations of a stitched group solved again from its correspondences: the relative rotation
// of every linked pair is measured, the members are placed relative to each other from every
// member in turn, those placements are averaged, and the result is checked against the measured
// pairs before any rotation is replaced.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ComputeRotationFromDirections.h"
#include "detail/CorrespondenceRays.h"
#include "CstStitchingComputationBasic.h"
#include "numeric/CtvDisto1Camera.h"
#include "CtvMosaic.h"
#include "detail/QuaternionMean.h"
#include "core/WorkerPool.h"

namespace {

// Correspondences a pair needs before its rotation is measured.
constexpr size_t kMinimumCorrespondences = 4;
// Members whose averaged rotation is within about 20 degrees of the first member's.
constexpr double kNearFirstMember = 0.985;
// A result is kept when few members crowd onto the first one...
constexpr int kCrowdAllowance = 6;
constexpr size_t kCrowdMargin = 3;
// ...or when the mean error of the measured pairs is at most this many pixels times their number.
constexpr double kErrorPerPair = 100.0;

// n x n values indexed by member pairs.
template <class T>
class PairTable {
public:
    PairTable(size_t n, const T& value) : m_n(n), m_values(n * n, value) {}
    T& operator()(size_t i, size_t j) { return m_values[i * m_n + j]; }
    const T& operator()(size_t i, size_t j) const { return m_values[i * m_n + j]; }

private:
    size_t m_n;
    std::vector<T> m_values;
};

}  // namespace

bool CstStitchingComputationBasic::AverageGroupRotations(CtvMosaic& mosaic, const std::vector<int32_t>& members,
    const CtvMatrix33& reference, const CtvShotPointMaps& links)
{
    const size_t n = members.size();
    if (n == 0)
        return true;
    for (int32_t member : members)
        if (!mosaic.HasShot(member))
            return false;
    std::vector<CtvDisto1Camera> cameras;
    for (int32_t member : members)
        cameras.push_back(mosaic.GetShotCamera(member).GetDisto1Camera());
    static const CtvPointMap kNoPoints;
    auto pointsOf = [&](size_t i) -> const CtvPointMap& {
        const auto found = links.find(members[i]);
        return found != links.end() ? found->second : kNoPoints;
    };

    // Measured pairs: count c(i, j) and R(i, j), which carries directions of i onto those of j. A
    // pair whose rotation cannot be solved counts as unmeasured, so it weighs nothing. Each pair
    // is measured on its own, side by side, into cells of its own.
    const int far = static_cast<int>(n);
    PairTable<int> count(n, 0);
    PairTable<CtvMatrix33> relative(n, CtvMatrix33());
    PairTable<int> distance(n, far);
    std::vector<std::pair<size_t, size_t>> linked;
    for (size_t i = 0; i < n; ++i) {
        distance(i, i) = 0;
        for (size_t j = i + 1; j < n; ++j)
            if (mosaic.AreShotsLinked(members[i], members[j]))
                linked.emplace_back(i, j);
    }
    WorkerPool::RunOnCurrent(static_cast<int>(linked.size()), [&](int k) {
        const auto [i, j] = linked[size_t(k)];
        std::vector<CtvVect3<double>> raysI, raysJ;
        CollectCorrespondenceRays(pointsOf(i), cameras[i], pointsOf(j), cameras[j], raysI, raysJ);
        if (raysI.size() < kMinimumCorrespondences)
            return;
        CtvMatrix33 r;
        if (!ComputeRotationFromDirections(raysI.data(), raysI.data() + raysI.size(), raysJ.data(), r))
            return;
        count(i, j) = count(j, i) = static_cast<int>(raysI.size());
        relative(i, j) = r;
        relative(j, i) = r.Transpose();
        distance(i, j) = distance(j, i) = 1;
    });
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                distance(i, j) = std::min(distance(i, j), distance(i, k) + distance(k, j));

    // From every root, members are placed nearest first, each from its placed measured partners.
    PairTable<CtvMatrix33> placedRotation(n, CtvMatrix33());
    for (size_t root = 0; root < n; ++root) {
        std::vector<bool> placed(n, false);
        placed[root] = true;
        for (size_t step = 1; step < n; ++step) {
            size_t next = n;
            for (size_t k = 0; k < n; ++k)
                if (!placed[k] && distance(root, k) < far && (next == n || distance(root, k) < distance(root, next)))
                    next = k;
            if (next == n)
                continue;
            QuaternionMean mean;
            for (size_t l = 0; l < n; ++l)
                if (placed[l] && count(next, l) > 0)
                    mean.Add(relative(l, next) * placedRotation(root, l), count(next, l));
            placedRotation(root, next) = mean.MeanRotation();
            placed[next] = true;
        }
    }

    // Every member relative to member 0, averaged over the roots.
    std::vector<CtvQuaternion> averaged(n);
    for (size_t i = 1; i < n; ++i) {
        QuaternionMean mean;
        for (size_t root = 0; root < n; ++root)
            mean.Add(placedRotation(root, i) * placedRotation(root, 0).Transpose(), 1.0);
        averaged[i] = mean.Mean();
    }

    // The check against the measured pairs, in pixels of the first member of each pair.
    double errorSum = 0.0;
    int pairs = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (count(i, j) <= 0)
                continue;
            const CtvMatrix33 e = relative(i, j) * averaged[i].ToMatrix() * averaged[j].ToMatrix().Transpose();
            const CtvVect3<double> off(e.m02, e.m12, e.m22 - 1.0);
            errorSum += std::sqrt(off.Dot(off)) * cameras[i].intrinsics.k00;
            ++pairs;
        }
    }
    size_t nearFirst = 0;
    for (size_t i = 1; i < n; ++i)
        if (averaged[i].Dot(averaged[0]) > kNearFirstMember)
            ++nearFirst;
    // The mean error is held against the number of pairs times the allowance; a group without a
    // measured pair has no error to show.
    const bool fewCrowd = nearFirst <= std::max<size_t>(kCrowdAllowance, n > kCrowdMargin ? n - kCrowdMargin : 0);
    const bool smallError = pairs > 0 && errorSum / pairs <= kErrorPerPair * pairs;
    if (!fewCrowd && !smallError)
        return false;
    for (size_t i = 0; i < n; ++i)
        mosaic.GetShotCamera(members[i]).rotation = averaged[i].ToMatrix() * reference;
    return true;
}
