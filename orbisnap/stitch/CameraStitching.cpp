// Changing which shots are stitched without registering images: linking a shot from the cameras
// alone with a grid of synthetic correspondences, stitching a whole mosaic, taking a shot out of
// its group, and counting links for progress.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "CstStitchingComputationBasic.h"
#include "CtvArray.h"
#include "CtvMosaic.h"
#include "numeric/CtvDisto1Camera.h"
#include "detail/SaturatingCount.h"
#include "ShotOverlap.h"
#include "detail/PairRegistrations.h"
#include "StitchResultCodes.h"
#include "numeric/TruncToInt.h"
#include "core/WorkerPoolScope.h"

namespace {

// Part of a shot's area another must overlap to be linked from the cameras.
constexpr double kLinkRatio = 0.1;
// Grid of synthetic correspondences: the integer square root of 400, plus 1, points a side.
constexpr int32_t kGridSide = 21;

const CtvPointMap& PointsOf(const CtvShotPointMaps& maps, int32_t shot)
{
    static const CtvPointMap kNoPoints;
    const auto found = maps.find(shot);
    return found != maps.end() ? found->second : kNoPoints;
}

}  // namespace

int CstStitchingComputationBasic::StitchShot(CtvMosaic& mosaic, int32_t shot, CtvPointMap& points,
    CtvShotPointMaps& perShot, int32_t* counter)
{
    if (mosaic.CountStitchedShots() == 0 || !mosaic.HasShot(shot))
        return kStitchFailed;
    CstOverlapMap overlaps;
    int32_t count = 0;
    FindOverlappingShots(mosaic, shot, kLinkRatio, overlaps, count);
    if (count == 0)
        return kStitchNoOverlap;
    if (overlaps.empty())
        return kStitchOverlapsTooSmall;

    // The grid, x varying slowest, each term an integer division.
    points.clear();
    const int64_t width = mosaic.GetShotWidth(shot), height = mosaic.GetShotHeight(shot);
    int32_t id = counter ? *counter : 0;
    for (int64_t i = 0; i < kGridSide; ++i)
        for (int64_t j = 0; j < kGridSide; ++j)
            points[id++] = CtvVect2<double>(double(width / (2 * kGridSide) + i * width / kGridSide),
                double(height / (2 * kGridSide) + j * height / kGridSide));

    std::set<int32_t> used;
    std::set<int32_t> neighbours;
    for (const auto& entry : overlaps) {
        const int32_t other = entry.first;
        if (mosaic.AreShotsLinked(shot, other))
            continue;
        const CtvMatrix33 h = HomographyBetweenCameras(mosaic.GetShotCamera(shot), mosaic.GetShotCamera(other));
        // The homography of the cameras knows nothing of the lens's distortion: through a
        // distorting lens the points go through the cameras themselves, or the correspondences
        // would contradict the very cameras they were made from (25 pixels at the far edges of
        // two 90-degree views), and the adjustment would follow them to a lens 6% long.
        const CtvDisto1Camera from = mosaic.GetShotCamera(shot).GetDisto1Camera();
        const CtvDisto1Camera to = mosaic.GetShotCamera(other).GetDisto1Camera();
        const bool distorted = from.distortion != 0 || to.distortion != 0;
        CtvPointMap& seen = perShot[other];
        for (const auto& [pointId, p] : points) {
            double x = h.m00 * p.x + h.m01 * p.y + h.m02;
            double y = h.m10 * p.x + h.m11 * p.y + h.m12;
            double w = h.m20 * p.x + h.m21 * p.y + h.m22;
            if (distorted) {
                const CtvVect3<double> direction = CtvDisto1Camera::UnprojectToWorld(from, p);
                const CtvVect2<double> q = to.DirectionToPixel(direction);
                w = (to.frame.GetRotation() * direction).z;
                x = q.x * w;
                y = q.y * w;
            }
            // A point on or behind the neighbour's horizon has no position there, and one that
            // maps to no number cannot be placed.
            if (!(w > 0))
                continue;
            const double u = static_cast<float>(x / w), v = static_cast<float>(y / w);
            if (!std::isfinite(u) || !std::isfinite(v))
                continue;
            const int32_t column = TruncToInt(u), row = TruncToInt(v);
            if (column < 0 || column >= width || row < 0 || row >= height)
                continue;
            seen[pointId] = CtvVect2<double>(u, v);
            used.insert(pointId);
        }
        mosaic.LinkShots(shot, other);
        neighbours.insert(other);
    }
    std::erase_if(points, [&used](const auto& entry) { return !used.contains(entry.first); });
    MergeShotGroups(mosaic, neighbours, shot);
    if (counter)
        *counter = id;
    return kStitchSucceeded;
}

int CstStitchingComputationBasic::StitchAll(CtvMosaic& mosaic, const CtvShotPointMaps& seeds,
    const CtvShotPointMaps& points, CtvShotPointMaps& synthetic, CtvShotPointMaps& perShot, int64_t* count)
{
    if (count) {
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
            CstOverlapMap overlaps;
            int32_t overlapping = 0;
            FindOverlappingShots(mosaic, it->first, kLinkRatio, overlaps, overlapping);
            for (const auto& entry : overlaps)
                if (!mosaic.AreShotsLinked(it->first, entry.first))
                    AddSaturating(count, 1);
        }
        return kStitchSucceeded;
    }
    if (mosaic.GetShotCount() == 0)
        return kStitchSucceeded;
    // One pool for every registration of the operation.
    WorkerPoolScope workers(GetRegistrationThreadCount());

    // Synthetic points take ids after every point the shots hold.
    int32_t nextId = 0;
    bool anyPoint = false;
    for (const auto& [shot, map] : points) {
        if (!map.empty()) {
            nextId = anyPoint ? std::max(nextId, map.rbegin()->first) : map.rbegin()->first;
            anyPoint = true;
        }
    }
    if (anyPoint)
        nextId = nextId == std::numeric_limits<int32_t>::max() ? nextId : nextId + 1;

    int32_t linkedPairs = CountLinkedPairs(mosaic);
    auto reportLinks = [&] {
        const int32_t now = CountLinkedPairs(mosaic);
        const int growth = std::max(0, now - linkedPairs);
        linkedPairs = now;
        Advance(growth);
        LinksClosed(growth);
    };
    auto allStitched = [&] { return mosaic.CountStitchedShots() == mosaic.GetShotCount(); };
    auto registerShot = [&](int32_t shot) {
        return AdjustShotFromMatches(mosaic, shot, false, false, PointsOf(seeds, shot), PointsOf(points, shot),
            perShot, nullptr, false);
    };

    // The registrations of the unstitched shots do not move any camera, so the pairs the next
    // shots will ask for are registered ahead, side by side, and taken over in the usual order.
    PairRegistrations ahead;
    m_pairRegistrations = &ahead;
    struct EndRegistrationsAhead {
        const PairRegistrations*& current;
        ~EndRegistrationsAhead() { current = nullptr; }
    } endAhead{m_pairRegistrations};

    for (;;) {
        // Registration of the unstitched shots, as long as it stitches some.
        bool stitchedSome = false;
        do {
            stitchedSome = false;
            std::vector<int32_t> unstitched;
            for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
                if (it->second->group <= 0)
                    unstitched.push_back(it->first);
            size_t registeredUpTo = 0;
            for (size_t k = 0; k < unstitched.size(); ++k) {
                const int32_t shot = unstitched[k];
                if (k == registeredUpTo)
                    registeredUpTo = RegisterAhead(mosaic, unstitched, k, seeds, points, ahead);
                if (mosaic.IsShotStitched(shot))
                    continue;
                if (registerShot(shot) == kStitchSucceeded)
                    stitchedSome = true;
                reportLinks();
                if (!Continue())
                    return kStitchCancelled;
            }
        } while (stitchedSome && !allStitched());

        if (mosaic.CountStitchedShots() == 0) {
            MakeReference(mosaic, mosaic.Begin()->first);
            Advance(1);
            if (!Continue())
                return kStitchCancelled;
        } else {
            if (!Continue())
                return kStitchCancelled;
            // Closing: each stitched shot tries once more with its first stitched, unlinked
            // neighbour, and is linked from the cameras when registration fails.
            std::vector<int32_t> stitched;
            for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
                if (it->second->group > 0)
                    stitched.push_back(it->first);
            for (int32_t shot : stitched) {
                CstOverlapMap overlaps;
                int32_t overlapping = 0;
                FindOverlappingShots(mosaic, shot, kLinkRatio, overlaps, overlapping);
                const auto open = std::find_if(overlaps.begin(), overlaps.end(), [&](const auto& entry) {
                    return mosaic.IsShotStitched(entry.first) && !mosaic.AreShotsLinked(shot, entry.first);
                });
                if (open == overlaps.end())
                    continue;
                if (registerShot(shot) == kStitchFailed)
                    StitchShot(mosaic, shot, synthetic[shot], perShot, &nextId);
                reportLinks();
            }
            if (!Continue())
                return kStitchCancelled;

            if (!allStitched()) {
                // Forced in: the unstitched shot that overlaps a stitched one most.
                int32_t chosen = -1;
                double bestRatio = 0.0;
                for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
                    const int32_t shot = it->first;
                    if (it->second->group > 0)
                        continue;
                    if (chosen < 0)
                        chosen = shot;
                    CstOverlapMap overlaps;
                    int32_t overlapping = 0;
                    FindOverlappingShots(mosaic, shot, kLinkRatio, overlaps, overlapping);
                    for (const auto& [other, ratio] : overlaps) {
                        if (mosaic.IsShotStitched(other) && ratio > bestRatio) {
                            bestRatio = ratio;
                            chosen = shot;
                        }
                    }
                }
                if (!Continue())
                    return kStitchCancelled;
                // A shot that cannot be linked now never will be: stop rather than try forever.
                if (StitchShot(mosaic, chosen, synthetic[chosen], perShot, &nextId) != kStitchSucceeded)
                    return kStitchFailed;
                if (!Continue())
                    return kStitchCancelled;
                reportLinks();
            }
            if (!Continue())
                return kStitchCancelled;
        }
        if (allStitched())
            return kStitchSucceeded;
    }
}

bool CstStitchingComputationBasic::Unstitch(CtvMosaic& mosaic, int32_t shot)
{
    if (!mosaic.IsShotStitched(shot))
        return false;
    const int32_t group = mosaic.GetShotGroup(shot);
    std::vector<int32_t> ids;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        mosaic.UnlinkShots(shot, it->first);
        ids.push_back(it->first);
    }

    // Which shots reach which through links.
    const size_t n = ids.size();
    std::vector<char> reach(n * n, 0);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            reach[a * n + b] = a == b || mosaic.AreShotsLinked(ids[a], ids[b]);
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                if (reach[j * n + k] && reach[k * n + i])
                    reach[j * n + i] = 1;

    // The rest of the group falls apart into its connected parts; the part of the smallest id
    // keeps the number, the others take new ones.
    CtvArray<int32_t, bool> pending;
    for (size_t i = 0; i < n; ++i)
        if (ids[i] != shot && mosaic.GetShotGroup(ids[i]) == group)
            pending.Set(ids[i], true);
    bool first = true;
    while (!pending.IsEmpty()) {
        const int32_t smallest = pending.KeyAt(0);
        std::set<int32_t> groups;
        const int32_t part = first ? group : mosaic.CollectGroups(groups);
        first = false;
        const size_t m = size_t(std::lower_bound(ids.begin(), ids.end(), smallest) - ids.begin());
        for (size_t x = 0; x < n; ++x) {
            if (!reach[m * n + x])
                continue;
            bool found = false;
            pending.Find(ids[x], found);
            if (!found)
                continue;
            pending.Remove(ids[x]);
            mosaic.SetShotGroup(ids[x], part);
        }
    }
    mosaic.SetShotGroup(shot, 0);
    return true;
}

int32_t CstStitchingComputationBasic::CountLinkedPairs(const CtvMosaic& mosaic) const
{
    int32_t count = 0;
    for (auto a = mosaic.Begin(); a != mosaic.End(); ++a)
        for (auto b = mosaic.Begin(); b != mosaic.End(); ++b)
            count += mosaic.AreShotsLinked(a->first, b->first);
    return count;
}
