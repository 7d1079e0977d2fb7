// The chain of linked shots of an automatic stitch: its geometry (mean relative rotation of
// neighbours, angular distances along the links, its ends), closing a 360-degree loop, and
// forcing in shots that no pair could place by the mean angle between neighbours.
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "CstStitchingComputationAuto.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "numeric/CtvMatrix33.h"
#include "framework/CtvPyramid.h"
#include "StitchResultCodes.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kLoopClosingPi = 3.141592653589793;
// Below this cosine the angle comes from acos, above it from asin of the cross product, which
// keeps small angles accurate.
constexpr double kCosineSwitch = 0.7;
// A shot may close the loop with a chain end at least this far along the chain (degrees).
constexpr double kClosingDistance = 160.0;
// The chain ends of a stitch that are not neighbours by id are closed without asking only when
// this far apart along the chain (degrees).
constexpr double kForceCloseDistance = 250.0;

CtvVect3<double> LoopClosingOpticalAxis(const CtvMosaic& mosaic, int32_t shot)
{
    const CtvMatrix33& r = mosaic.GetShotCamera(shot).rotation;
    return r * CtvVect3<double>(0, 0, 1);
}

double Distance(const CstAngularDistanceTable& table, int32_t a, int32_t b)
{
    const auto row = table.find(a);
    if (row == table.end())
        return -1.0;
    const auto found = row->second.find(b);
    return found != row->second.end() ? found->second : -1.0;
}

// Whether a camera turned by `rotation` would look where a stitched shot already looks: its optical
// axis closer to that shot's than `angle` (radians).
bool IsPlaceTaken(const CtvMosaic& mosaic, const CtvMatrix33& rotation, double angle)
{
    // The third row of a world-to-camera rotation is the optical axis in the world.
    const CtvVect3<double> axis(rotation.m20, rotation.m21, rotation.m22);
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (!mosaic.IsShotStitched(it->first))
            continue;
        const CtvMatrix33& other = it->second->camera.rotation;
        const double cosine = std::clamp(axis.Dot(CtvVect3<double>(other.m20, other.m21, other.m22)), -1.0, 1.0);
        if (std::acos(cosine) < angle)
            return true;
    }
    return false;
}

int32_t NextFreeMatchPointId(const CstAutoStitchData& data)
{
    return data.fineMatchingPoints.empty() ? 0 : data.fineMatchingPoints.rbegin()->first + 1;
}

}  // namespace

bool CstStitchingComputationAuto::ComputeMeanAngles(const CtvMosaic& mosaic, double& x, double& y, double& z) const
{
    double sum[3] = {0, 0, 0};
    int n = 0;
    const bool pairOnly = mosaic.CountStitchedShots() == 2;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        auto next = std::next(it);
        if (next == mosaic.End())
            next = mosaic.Begin();
        if (!mosaic.AreShotsLinked(it->first, next->first))
            continue;
        const CtvMatrix33 m = next->second->camera.rotation.Transpose() * it->second->camera.rotation;
        double ax, ay, az;
        m.GetAnglesZYX(ax, ay, az);
        sum[0] += ax;
        sum[1] += ay;
        sum[2] += az;
        ++n;
        // Two shots: the wrap-around pair is the same pair again.
        if (pairOnly)
            break;
    }
    if (n == 0) {
        x = y = z = 0;
        return false;
    }
    x = sum[0] / n;
    y = sum[1] / n;
    z = sum[2] / n;
    return true;
}

double CstStitchingComputationAuto::AngleBetween(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    const double dot = a.Dot(b);
    if (dot == 0)
        return kLoopClosingPi / 2;
    const double lengths = a.Dot(a) * b.Dot(b);
    const double cosine = dot / std::sqrt(lengths);
    if (cosine < kCosineSwitch)
        return std::acos(cosine);
    const CtvVect3<double> cross = a.Cross(b);
    return std::asin(std::sqrt(cross.Dot(cross) / lengths));
}

void CstStitchingComputationAuto::ComputeAngularDistances(const CtvMosaic& mosaic, CstAngularDistanceTable& table) const
{
    // Worked out in a square array by the shots' places in id order, and written into the table
    // at the end: the closing asks for it after every pair placed, and the paths' search through
    // maps of maps was most of that.
    table.clear();
    std::vector<int32_t> ids;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        ids.push_back(it->first);
    const size_t n = ids.size();
    std::vector<CtvVect3<double>> axes;
    axes.reserve(n);
    for (const int32_t id : ids)
        axes.push_back(LoopClosingOpticalAxis(mosaic, id));
    std::vector<double> distances(n * n);
    auto at = [&distances, n](size_t i, size_t j) -> double& { return distances[i * n + j]; };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (i == j)
                at(i, i) = 0;
            else if (mosaic.AreShotsLinked(ids[i], ids[j]))
                at(j, i) = at(i, j) = AngleBetween(axes[i], axes[j]) * kDegreesPerRadian;
            else
                at(j, i) = at(i, j) = -1.0;
        }

    // Shortest paths, the table itself giving the lengths: only positive entries are steps, so
    // two linked shots with the same optical axis count as unlinked. Of the candidates at the same
    // least distance the one listed first is taken.
    std::vector<char> visited(n);
    std::vector<std::pair<size_t, double>> candidates;
    for (size_t p = 0; p < n; ++p) {
        std::fill(visited.begin(), visited.end(), 0);
        visited[p] = 1;
        candidates.clear();
        for (size_t q = 0; q < n; ++q)
            if (at(p, q) > 0)
                candidates.emplace_back(q, at(p, q));
        while (!candidates.empty()) {
            auto nearest = candidates.begin();
            for (auto it = candidates.begin(); it != candidates.end(); ++it)
                if (it->second < nearest->second)
                    nearest = it;
            const auto [r, d] = *nearest;
            visited[r] = 1;
            at(r, p) = at(p, r) = d;
            std::erase_if(candidates, [r = r](const auto& entry) { return entry.first == r; });
            for (size_t e = 0; e < n; ++e)
                if (at(r, e) > 0 && !visited[e])
                    candidates.emplace_back(e, d + at(r, e));
        }
    }
    for (size_t i = 0; i < n; ++i) {
        std::map<int32_t, double>& row = table[ids[i]];
        for (size_t j = 0; j < n; ++j)
            row.emplace_hint(row.end(), ids[j], at(i, j));
    }
}

void CstStitchingComputationAuto::FindChainExtremes(const CtvMosaic& mosaic, CstAngularDistanceTable& table,
    std::vector<int32_t>& extremes) const
{
    ComputeAngularDistances(mosaic, table);
    extremes.clear();
    if (table.empty())
        return;
    const int32_t n = mosaic.CountStitchedShots();
    if (n == 1 || n == 2) {
        auto it = mosaic.Begin();
        extremes.push_back(it->first);
        if (n == 2 && ++it != mosaic.End())
            extremes.push_back(it->first);
        return;
    }

    // From the first shot outwards: a shot with no linked shot farther from the first is an end.
    const int32_t e = table.begin()->first;
    const auto linkedTo = [&mosaic](int32_t shot) {
        std::vector<int32_t> linked;
        for (const auto& [neighbour, isLinked] : mosaic.FindShot(shot)->second->neighbours)
            if (isLinked && mosaic.HasShot(neighbour))
                linked.push_back(neighbour);
        return linked;
    };
    std::list<int32_t> work;
    for (const int32_t u : linkedTo(e))
        work.push_back(u);
    while (!work.empty()) {
        const int32_t x = work.front();
        work.pop_front();
        bool isEnd = true;
        for (const int32_t u : linkedTo(x)) {
            if (Distance(table, e, u) > Distance(table, e, x)) {
                isEnd = false;
                if (std::find(work.begin(), work.end(), u) == work.end()
                    && std::find(extremes.begin(), extremes.end(), u) == extremes.end())
                    work.push_back(u);
            }
        }
        if (isEnd)
            extremes.push_back(x);
    }
    // Without an end there is no reference to judge the first shot by: no ends at all.
    if (extremes.empty())
        return;
    const int32_t f = extremes.front();
    bool farther = false;
    for (const int32_t u : linkedTo(e))
        farther = farther || Distance(table, f, u) > Distance(table, f, e);
    if (!farther)
        extremes.push_back(e);
}

bool CstStitchingComputationAuto::TryClosing(CtvMosaic& mosaic, CstAutoStitchDataMap& data, int32_t c, bool final,
    const CstPairProbabilityTable& table, double threshold)
{
    CstAngularDistanceTable distances;
    std::vector<int32_t> extremes;
    FindChainExtremes(mosaic, distances, extremes);
    if (final) {
        for (size_t i = 0; i < extremes.size(); ++i)
            for (size_t j = i + 1; j < extremes.size(); ++j)
                if (!mosaic.AreShotsLinked(extremes[i], extremes[j])
                    && ClosePair(mosaic, CstShotPair(extremes[i], extremes[j]), data))
                    return true;
        return false;
    }
    const auto shotData = data.find(c);
    if (shotData == data.end())
        return false;
    for (const int32_t e : extremes) {
        if (e == c || !(Distance(distances, c, e) >= kClosingDistance))
            continue;
        const auto attempted = shotData->second->attempted.find(e);
        if (attempted != shotData->second->attempted.end() && attempted->second)
            continue;
        const CstShotPair key(std::min(c, e), std::max(c, e));
        std::optional<double> probability;
        for (auto it = table.rbegin(); it != table.rend() && !probability; ++it)
            if (it->second == key)
                probability = it->first;
        if (!probability || *probability < threshold)
            continue;
        if (ClosePair(mosaic, CstShotPair(c, e), data))
            return true;
    }
    return false;
}

bool CstStitchingComputationAuto::ClosePair(CtvMosaic& mosaic, const CstShotPair& pair, CstAutoStitchDataMap& data)
{
    if (!StitchPair(mosaic, pair, data))
        return false;
    m_closingAdjustment = AutoAdjust(mosaic, true, true, tiePoints, adjusted);
    TakeFocalFromMosaic(mosaic);
    ReportAdjustedCameras(mosaic, true);
    return true;
}

int CstStitchingComputationAuto::StitchShotFromCameras(CtvMosaic& mosaic, int32_t shot, CstAutoStitchData& shotData)
{
    CtvPointMap points;
    CtvShotPointMaps perShot;
    int32_t counter = shotData.firstMatchPointId;
    const int status = StitchShot(mosaic, shot, points, perShot, &counter);
    if (status != kStitchSucceeded)
        return status;
    for (const auto& [id, position] : points)
        shotData.fineMatchingPoints[id] = position;
    AddTiePoints(shot, shotData, perShot);
    for (const auto& [neighbour, matched] : perShot)
        if (neighbour != shot)
            forcedLinks.insert(CstShotPair(std::min(shot, neighbour), std::max(shot, neighbour)));
    return kStitchSucceeded;
}

int CstStitchingComputationAuto::LinkShotFromImages(CtvMosaic& mosaic, int32_t shot, CstAutoStitchData& shotData)
{
    if (shotData.coarseMatchingPoints.empty() || shotData.fineMatchingPoints.empty())
        return kStitchFailed;
    CtvShotPointMaps perShot;
    const int status = AdjustShotFromMatches(mosaic, shot, false, false, shotData.coarseMatchingPoints,
        shotData.fineMatchingPoints, perShot, nullptr, true);
    if (status != kStitchSucceeded)
        return status;
    AddTiePoints(shot, shotData, perShot);
    return kStitchSucceeded;
}

bool CstStitchingComputationAuto::ForcePlacement(CtvMosaic& mosaic, CstAutoStitchDataMap& data,
    const CstPairProbabilityTable& table)
{
    bool placed = false;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const auto [a, b] = it->second;
        const bool aStitched = mosaic.IsShotStitched(a);
        if (aStitched && mosaic.IsShotStitched(b))
            continue;
        CstAutoStitchData& dataA = *data.at(a);
        CstAutoStitchData& dataB = *data.at(b);
        BeginPairAttempt(dataA, a, dataB, b, fineLevelCount);
        const int32_t c = aStitched ? b : a;
        double x, y, z;
        if (!ComputeMeanAngles(mosaic, x, y, z))
            continue;

        // The input shots before and after c in id order, wrapping around.
        const auto at = inputShots->find(c);
        const int32_t prev = at == inputShots->begin() ? c : std::prev(at)->first;
        const auto after = std::next(at);
        const int32_t next = after == inputShots->end() ? inputShots->begin()->first : after->first;
        CtvMatrix33 e, rotation;
        if (mosaic.IsShotStitched(prev)) {
            e.SetFromAnglesZYX(x, y, z);
            rotation = mosaic.GetShotCamera(prev).rotation * e.Transpose();
        } else if (mosaic.IsShotStitched(next)) {
            e.SetFromAnglesZYX(-x, -y, -z);
            rotation = mosaic.GetShotCamera(next).rotation * e.Transpose();
        } else {
            continue;
        }
        // A shot forced onto the place of a stitched one, nearer to it than half a step between
        // neighbours, would be a second picture of that place: a photograph of somewhere else,
        // put among the turn's by mistake, which no pair could match. It stays out of the stitch.
        if (IsPlaceTaken(mosaic, rotation, AngleBetweenRotations(e, CtvMatrix33()) / 2))
            continue;

        CstAutoStitchData& shotData = *data.at(c);
        // A shot whose image could not be lent is never placed.
        if (!shotData.sourcePyramid)
            continue;
        const CtvPyramid::Level& base = *shotData.sourcePyramid->GetLevel(0);
        const int32_t w = base.GetWidth(), h = base.GetHeight();
        mosaic.AddShot(CtvVect2<double>(w, h), c, 0, 0, nullptr, static_cast<float>(newShotScale),
            GetSizeLevel(w, h), NewCamera(w, h, rotation));
        shotData.firstMatchPointId = NextFreeMatchPointId(shotData);
        if (StitchShotFromCameras(mosaic, c, shotData) != kStitchSucceeded) {
            mosaic.RemoveShot(c);
            continue;
        }
        ShotPlaced(c, mosaic.GetShotCamera(c));
        placed = true;
        break;
    }
    return placed;
}

bool CstStitchingComputationAuto::CloseByChainEnds(CtvMosaic& mosaic, CstAutoStitchDataMap& data)
{
    CstAngularDistanceTable table;
    std::vector<int32_t> extremes;
    FindChainExtremes(mosaic, table, extremes);
    if (extremes.size() != 2)
        return false;
    const int32_t c = extremes[0], w = extremes[1];
    // Ends linked to each other already (a chain of two) leave no loop to close.
    if (mosaic.AreShotsLinked(c, w))
        return false;
    auto following = mosaic.FindShot(std::min(c, w));
    ++following;
    const bool adjacent = following != mosaic.End() && following->first == std::max(c, w);
    if (!adjacent) {
        // Ends far apart in id order: close only what spans most of the turn, or what the user
        // accepts.
        if (AutoAdjust(mosaic, true, true, tiePoints, adjusted) == kStitchSucceeded) {
            ComputeAngularDistances(mosaic, table);
            if (Distance(table, c, w) < kForceCloseDistance)
                return false;
        }
        if (!PromptForceClose())
            return false;
    }
    const int32_t minId = mosaic.Begin()->first;
    const int32_t maxId = std::prev(mosaic.End())->first;
    double x, y, z;
    if (!ComputeMeanAngles(mosaic, x, y, z))
        return false;
    if (c < w || (w == minId && c == maxId)) {
        x = -x;
        y = -y;
        z = -z;
    }
    CtvMatrix33 e;
    e.SetFromAnglesZYX(x, y, z);
    CtvCameraParameters& camera = mosaic.GetShotCamera(c);
    const CtvMatrix33 previous = camera.rotation;
    camera.rotation = mosaic.GetShotCamera(w).rotation * e.Transpose();
    CstAutoStitchData& shotData = *data.at(c);
    if (shotData.firstMatchPointId == -1)
        shotData.firstMatchPointId = NextFreeMatchPointId(shotData);
    // The closing link is measured from the images where they match: correspondences mapped
    // through the cameras would only repeat the place the mean angle gave the end, and the
    // adjustment below could then move nothing of the chain's drift off that one link.
    if (LinkShotFromImages(mosaic, c, shotData) != kStitchSucceeded
        && StitchShotFromCameras(mosaic, c, shotData) != kStitchSucceeded) {
        // The loop stays open; the end keeps the place its chain gave it.
        mosaic.GetShotCamera(c).rotation = previous;
        return false;
    }
    m_closingAdjustment = AutoAdjust(mosaic, true, true, tiePoints, adjusted);
    if (m_closingAdjustment == kStitchSucceeded) {
        TakeFocalFromMosaic(mosaic);
        ReportAdjustedCameras(mosaic, true);
    }
    return true;
}
