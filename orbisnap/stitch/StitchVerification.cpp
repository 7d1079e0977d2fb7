// Whether the cameras an automatic stitch ends with can be trusted: a panorama whose shots are
// stacked on one another, whose lens is implausible, whose links disagree with their own matches,
// whose parts hold together only where no image matched, or whose full turn does not close, is a
// failed stitch rather than a picture to show.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ComputeRotationFromDirections.h"
#include "CstStitchingComputationAuto.h"
#include "CtvMosaic.h"
#include "numeric/CtvMatrix33.h"
#include "TurnAxis.h"
#include "detail/CorrespondenceRays.h"
#include "detail/StrayMatches.h"
#include "numeric/Angles.h"
#include "numeric/CtvDisto1Camera.h"

namespace {

// Lenses a stitch may end with, as fields of view across the image width (degrees).
constexpr double kWidestLens = 150.0;
constexpr double kNarrowestLens = 5.0;
// Two shots whose optical axes are closer than this part of the field of view are one view twice.
constexpr double kStackedShare = 0.05;
// A link whose own correspondences ask for a relative rotation this far (degrees) from the one
// the cameras have, or that they miss by this much on average (pixels), does not hold.
constexpr double kLinkDisagreement = 2.0;
constexpr double kLinkResidual = 3.0;
// How much better (pixels) a link's own rotation must fit its correspondences than the cameras'
// for the angle between the two to count.
constexpr double kTellingMiss = 0.5;
// Two shots whose images register under a rotation this part of the field of view (across)
// from their cameras' are placed apart from what their images show.
constexpr double kPlacedApartShare = 0.1;
// Correspondences a link needs for its own rotation to mean something.
constexpr size_t kLeastCorrespondences = 8;
// Shots next to each other round a turn are in one row when their elevations differ by less than
// this part of the vertical field of view.
constexpr double kOneRow = 0.5;

CtvVect3<double> CameraAxis(const CtvCameraParameters& camera)
{
    // The camera's third row is its optical axis in world coordinates (world to camera rotation).
    return CtvVect3<double>(camera.rotation.m20, camera.rotation.m21, camera.rotation.m22);
}

double AngleBetweenAxes(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    return std::atan2(std::sqrt(a.Cross(b).Dot(a.Cross(b))), a.Dot(b));
}

std::vector<int32_t> StitchedShots(const CtvMosaic& mosaic)
{
    std::vector<int32_t> shots;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        if (mosaic.IsShotStitched(it->first))
            shots.push_back(it->first);
    return shots;
}

// Where a shot looks: its heading about the axis the shots turn round and its elevation over
// the plane across it (radians).
struct Place {
    int32_t shot;
    double longitude, elevation;
};

// The shots' places about the axis their cameras turn round (about the first shot's vertical when
// they turn by nothing), sorted by longitude.
std::vector<Place> PlacesRoundTheTurn(const CtvMosaic& mosaic, const std::vector<int32_t>& shots)
{
    std::vector<CtvMatrix33> cameras;
    for (const int32_t shot : shots)
        cameras.push_back(mosaic.GetShotCamera(shot).rotation);
    const std::vector<double> headings = HeadingsRoundTheTurn(cameras);
    const CtvMatrix33 horizon = FindHorizonFrame(cameras);
    std::vector<Place> places;
    for (size_t i = 0; i < shots.size(); ++i) {
        // The optical axis in the horizon's frame: y down.
        const CtvVect3<double> axis = horizon * CameraAxis(mosaic.GetShotCamera(shots[i]));
        places.push_back({shots[i], headings[i], std::asin(std::clamp(-axis.y, -1.0, 1.0))});
    }
    std::sort(places.begin(), places.end(), [](const Place& x, const Place& y) { return x.longitude < y.longitude; });
    return places;
}

double FieldAcross(const CtvMosaic& mosaic, int32_t shot)
{
    return 2 * std::atan(mosaic.GetShotWidth(shot) / 2.0 / mosaic.GetShotCamera(shot).focal);
}

}  // namespace

bool CstStitchingComputationAuto::CoversFullTurn(const CtvMosaic& mosaic) const
{
    const std::vector<int32_t> shots = StitchedShots(mosaic);
    if (shots.size() < 3)
        return false;
    std::vector<CtvMatrix33> cameras;
    for (const int32_t shot : shots)
        cameras.push_back(mosaic.GetShotCamera(shot).rotation);
    return GoesAllRound(HeadingsRoundTheTurn(cameras), FieldAcross(mosaic, shots.front()));
}

CstStitchingComputationAuto::LinkState CstStitchingComputationAuto::MeasureLink(const CtvMosaic& mosaic, int32_t a,
    int32_t b, bool withoutStrays, bool turnAlone) const
{
    if (!mosaic.AreShotsLinked(a, b) || forcedLinks.contains(CstShotPair(std::min(a, b), std::max(a, b))))
        return LinkState::kUnmeasured;
    static const CtvPointMap kNone;
    auto pointsOf = [&](int32_t shot) -> const CtvPointMap& {
        const auto found = tiePoints.find(shot);
        return found != tiePoints.end() ? found->second : kNone;
    };
    std::vector<CtvVect3<double>> raysA, raysB;
    const CtvDisto1Camera cameraA = mosaic.GetShotCamera(a).GetDisto1Camera();
    const CtvDisto1Camera cameraB = mosaic.GetShotCamera(b).GetDisto1Camera();
    CollectCorrespondenceRays(pointsOf(a), cameraA, pointsOf(b), cameraB, raysA, raysB);
    // The cameras' relative rotation, carrying rays of a onto rays of b.
    const CtvMatrix33 cameras = mosaic.GetShotCamera(b).rotation * mosaic.GetShotCamera(a).rotation.Transpose();
    const double focal = mosaic.GetShotCamera(a).focal;
    if (withoutStrays) {
        std::vector<double> distances;
        for (size_t k = 0; k < raysA.size(); ++k) {
            const CtvVect3<double> d = cameras * raysA[k] - raysB[k];
            distances.push_back(focal * std::sqrt(d.Dot(d)));
        }
        const double limit = StrayLimit(distances);
        size_t kept = 0;
        for (size_t k = 0; k < raysA.size(); ++k)
            if (distances[k] <= limit) {
                raysA[kept] = raysA[k];
                raysB[kept] = raysB[k];
                ++kept;
            }
        raysA.resize(kept);
        raysB.resize(kept);
    }
    if (raysA.size() < kLeastCorrespondences)
        return LinkState::kUnmeasured;
    CtvMatrix33 own;
    if (!ComputeRotationFromDirections(raysA.data(), raysA.data() + raysA.size(), raysB.data(), own))
        return LinkState::kDisagrees;
    const double angle = AngleBetweenRotations(own, cameras);
    // How far each rotation carries the rays of a from those of b, in pixels (root mean square).
    auto missBy = [&](const CtvMatrix33& rotation) {
        double squares = 0;
        for (size_t k = 0; k < raysA.size(); ++k) {
            const CtvVect3<double> d = rotation * raysA[k] - raysB[k];
            squares += d.Dot(d);
        }
        return focal * std::sqrt(squares / double(raysA.size()));
    };
    const double residual = missBy(cameras);
    // Matches in a narrow band of the overlap (a horizon, one field's edge) hardly tell a turn
    // about an axis through them: their own rotation may lie degrees from the cameras' and fit
    // them no better. The angle counts only when the cameras miss the matches clearly more.
    const bool telling = residual - missBy(own) > kTellingMiss;
    return (telling && angle > kLinkDisagreement * kRadiansPerDegree) || (!turnAlone && residual > kLinkResidual)
        ? LinkState::kDisagrees
        : LinkState::kAgrees;
}

bool CstStitchingComputationAuto::CamerasFollowTiePoints(const CtvMosaic& mosaic) const
{
    const std::vector<int32_t> shots = StitchedShots(mosaic);
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            if (MeasureLink(mosaic, shots[i], shots[j], true, true) == LinkState::kDisagrees)
                return false;
    return true;
}

CstStitchingComputationAuto::Verdict CstStitchingComputationAuto::VerifyStitch(const CtvMosaic& mosaic,
    bool closeLoop, std::vector<int32_t>* concerned) const
{
    std::vector<int32_t> ignored;
    std::vector<int32_t>& about = concerned ? *concerned : ignored;
    about.clear();
    // The verdict, about these shots.
    auto verdictOn = [&about](Verdict verdict, std::vector<int32_t> shots) {
        std::sort(shots.begin(), shots.end());
        about = std::move(shots);
        return verdict;
    };
    const std::vector<int32_t> shots = StitchedShots(mosaic);
    if (shots.size() < 2)
        return Verdict::kTrusted;
    const CtvCameraParameters& reference = mosaic.GetShotCamera(shots.front());
    const double height = mosaic.GetShotHeight(shots.front());
    const double fieldAcross = FieldAcross(mosaic, shots.front());
    const double fieldUp = 2 * std::atan(height / 2 / reference.focal);
    if (!(reference.focal > 0) || !(fieldAcross < kWidestLens * kRadiansPerDegree)
        || !(fieldAcross > kNarrowestLens * kRadiansPerDegree))
        return verdictOn(Verdict::kImplausibleLens, {});

    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            if (AngleBetweenAxes(CameraAxis(mosaic.GetShotCamera(shots[i])), CameraAxis(mosaic.GetShotCamera(shots[j])))
                < kStackedShare * fieldAcross)
                return verdictOn(Verdict::kStackedShots, {shots[i], shots[j]});

    // The links that images measured, each against its own correspondences.
    std::map<int32_t, std::set<int32_t>> measured;
    for (size_t i = 0; i < shots.size(); ++i) {
        for (size_t j = i + 1; j < shots.size(); ++j) {
            // Each link by the matches the joint adjustment kept: a few strays among them (two of
            // 28 off by 14 pixels) made a link it fits to a third of a pixel miss by 4.
            const LinkState state = MeasureLink(mosaic, shots[i], shots[j], true);
            if (state == LinkState::kDisagrees)
                return verdictOn(Verdict::kLinkDisagrees, {shots[i], shots[j]});
            if (state == LinkState::kAgrees) {
                measured[shots[i]].insert(shots[j]);
                measured[shots[j]].insert(shots[i]);
            }
        }
    }

    // What the images hold together: the largest part of the shots that measured links join (of
    // parts alike, the one with the earliest shot). The shots outside it are the ones the verdict
    // is about, whichever sorts first: a photograph out of its place among the others (a copy
    // loaded under a name that sorts first) does not make the others the odd ones.
    std::set<int32_t> held;
    std::set<int32_t> seen;
    for (const int32_t start : shots) {
        if (seen.contains(start))
            continue;
        std::set<int32_t> part{start};
        std::vector<int32_t> work{start};
        while (!work.empty()) {
            const int32_t shot = work.back();
            work.pop_back();
            for (const int32_t next : measured[shot])
                if (part.insert(next).second)
                    work.push_back(next);
        }
        seen.insert(part.begin(), part.end());
        if (part.size() > held.size())
            held = std::move(part);
    }
    if (held.size() != shots.size()) {
        std::vector<int32_t> outside;
        for (const int32_t shot : shots)
            if (!held.contains(shot))
                outside.push_back(shot);
        return verdictOn(Verdict::kUnmatchedShots, outside);
    }

    // Round a full turn, every shot is measured against the next one in its row.
    if (closeLoop && shots.size() >= 3) {
        const std::vector<Place> places = PlacesRoundTheTurn(mosaic, shots);
        std::vector<double> headings;
        for (const Place& place : places)
            headings.push_back(place.longitude);
        if (GoesAllRound(headings, fieldAcross)) {
            for (size_t i = 0; i < places.size(); ++i) {
                const Place& p = places[i];
                const Place& q = places[(i + 1) % places.size()];
                if (std::fabs(p.elevation - q.elevation) >= kOneRow * fieldUp)
                    continue;
                if (!measured[p.shot].contains(q.shot))
                    return verdictOn(Verdict::kOpenLoop, {p.shot, q.shot});
            }
        }
    }
    return Verdict::kTrusted;
}

std::optional<CstShotPair> CstStitchingComputationAuto::FindNeighboursPlacedApart(const CtvMosaic& mosaic,
    CstAutoStitchDataMap& data)
{
    std::vector<CstShotPair> pairs;
    for (auto it = inputShots->begin(); it != inputShots->end() && std::next(it) != inputShots->end(); ++it) {
        const int32_t a = it->first, b = std::next(it)->first;
        if (mosaic.IsShotStitched(a) && mosaic.IsShotStitched(b) && !mosaic.AreShotsLinked(a, b))
            pairs.emplace_back(a, b);
    }
    if (pairs.empty())
        return std::nullopt;
    RegisterPairsAhead(data, pairs, *focal, false, 0);
    for (const auto& [a, b] : pairs) {
        const std::optional<CstPairRegistration> registration = ExplainedRegistration(data, a, b);
        if (!registration)
            continue;
        std::vector<CtvVect3<double>> raysA, raysB;
        CollectCorrespondenceRays(registration->first, mosaic.GetShotCamera(a).GetDisto1Camera(), registration->second,
            mosaic.GetShotCamera(b).GetDisto1Camera(), raysA, raysB);
        CtvMatrix33 own;
        if (raysA.size() < kLeastCorrespondences
            || !ComputeRotationFromDirections(raysA.data(), raysA.data() + raysA.size(), raysB.data(), own))
            continue;
        const CtvMatrix33 cameras = mosaic.GetShotCamera(b).rotation * mosaic.GetShotCamera(a).rotation.Transpose();
        if (AngleBetweenRotations(own, cameras) > kPlacedApartShare * FieldAcross(mosaic, a))
            return CstShotPair(a, b);
    }
    return std::nullopt;
}
