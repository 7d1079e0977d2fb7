// Stitching one shot by image content: registration against the shots that overlap it, linking
// and recording the pairs that register, and the shot's rotation from its correspondences.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <chrono>
#include <thread>
#include <vector>

#include "ComputeRotationFromDirections.h"
#include "detail/CorrespondenceRays.h"
#include "detail/PairRegistrations.h"
#include "CstStitchingComputationBasic.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvImageAlgoMCM_Impl.h"
#include "CtvMosaic.h"
#include "framework/CtvPyramid.h"
#include "detail/QuaternionMean.h"
#include "detail/ShotImageLoan.h"
#include "ShotOverlap.h"
#include "StitchResultCodes.h"
#include "numeric/TruncToInt.h"
#include "core/WorkerPoolScope.h"

namespace {

// Part of a shot's area another must overlap to be registered with it.
constexpr double kRegistrationRatio = 0.15;
// The first pass searches the larger image side over this divisor; the narrow window is tried
// when the wide one fails, the test window answers a test.
constexpr int kWideWindowDivisor = 200;
constexpr int kNarrowWindowDivisor = 20;
constexpr int kTestWindowDivisor = 80;
constexpr int32_t kHalfWindow = 6;
constexpr float kMinimumScore = 0.6f;
// The matching mode that refines down to the level above full size.
constexpr int kAboveFullSize = 3;
// The final re-match from the shot's points: the correlation's peaks refined below a pixel, so
// that the cameras' adjustment sees where the points lie and not where the cameras put them.
constexpr CorrelationParams kRefinedMatch{5, 5, 0.7f, true};
// A test registration answers yes above this correlation.
constexpr double kTestScore = 0.4;
// How often the calling thread asks whether to go on while registrations run ahead on the others.
constexpr std::chrono::milliseconds kPollEvery{40};
constexpr double kFailedScore = -2.0;
// Correspondences a neighbour needs before its rotation counts.
constexpr size_t kShotRegistrationMinimumCorrespondences = 4;

// A level's matching is accepted when more points than the threshold matched and fewer scored too
// low than matched.
bool AcceptAbove(const PointMatchStats& stats, int32_t threshold)
{
    return stats.matched > threshold && stats.lowScore < stats.matched;
}
bool AcceptRelaxed(PointMatchStats stats, double)
{
    return AcceptAbove(stats, 15);
}
bool AcceptStrict(PointMatchStats stats, double)
{
    return AcceptAbove(stats, 30);
}

CtvVect2<double> Rounded(const CtvVect2<double>& p)
{
    return CtvVect2<double>(TruncToInt(p.x + 0.5), TruncToInt(p.y + 0.5));
}

// A test registration takes every other seed of every other run of seeds on one row.
CtvPointMap ThinnedSeeds(const CtvPointMap& seeds)
{
    CtvPointMap sources;
    if (seeds.empty())
        return sources;
    int32_t row = TruncToInt(seeds.begin()->second.y);
    bool use = true;
    bool take = true;
    for (const auto& [id, position] : seeds) {
        const CtvVect2<double> p = Rounded(position);
        if (TruncToInt(p.y) != row) {
            use = !use;
            row = TruncToInt(p.y);
        }
        if (use) {
            if (take)
                sources[id] = p;
            take = !take;
        } else {
            take = true;
        }
    }
    return sources;
}

CtvPointMap RoundedPoints(const CtvPointMap& points)
{
    CtvPointMap rounded;
    for (const auto& [id, position] : points)
        rounded.emplace_hint(rounded.end(), id, Rounded(position));
    return rounded;
}

// Pass 1 from the seeds over every level the pyramids share, pass 2 from the shot's points on the
// finest level, both refining the cameras' homography; `recorded` receives the matched positions
// in the other shot. In test mode only pass 1 runs and decides. Reads the mosaic and the maps and
// writes nothing else, so that registrations with different neighbours may run side by side,
// each with a matching object of its own; the matcher's Continue is asked after each pass.
bool RegisterPair(CtvImageAlgoMCM& matcher, const CtvMosaic& mosaic, int32_t shot, int32_t other,
    CtvPyramid& shotPyramid, CtvPyramid& otherPyramid, double ratio, int mode, bool test, int windowDivisor,
    const CtvPointMap& seeds, const CtvPointMap& points, bool relaxed, CtvPointMap& recorded)
{
    if (shot == other || windowDivisor <= 0 || !mosaic.HasShot(shot) || !mosaic.HasShot(other))
        return false;
    const int32_t side = std::max(mosaic.GetShotWidth(shot), mosaic.GetShotHeight(shot));
    const CorrelationParams settings{side / windowDivisor, kHalfWindow, kMinimumScore};

    // The cameras' homography, brought to the coarsest level the two pyramids share.
    const int32_t levels = std::min(mosaic.GetShotLevelCount(shot), mosaic.GetShotLevelCount(other));
    CtvMatrix33 h = HomographyBetweenCameras(mosaic.GetShotCamera(shot), mosaic.GetShotCamera(other));
    const double f = levels > 1 ? std::ldexp(1.0, 1 - levels) : 1.0;
    h.m02 *= f;
    h.m12 *= f;
    h.m20 /= f;
    h.m21 /= f;

    const CtvPointMap sources = test ? ThinnedSeeds(seeds) : RoundedPoints(seeds);
    CtvPointMap matches;
    // Outside a test pass 2 matches and fits at full size from the homography pass 1 finds, so
    // pass 1 stops one level above full size, and only its failure counts, not how well the
    // points scored.
    const double score = matcher.SolvePyramid(h, shotPyramid, otherPyramid, sources, matches, &settings,
        relaxed ? AcceptRelaxed : AcceptStrict, ratio, test ? mode : kAboveFullSize, false, levels,
        test ? CtvImageAlgoMCM::FinalScore::kMean : CtvImageAlgoMCM::FinalScore::kPassOrFail);
    matcher.Continue();
    if (test)
        return score > kTestScore;
    if (score == kFailedScore)
        return false;

    matches.clear();
    const double refined = matcher.SolvePyramid(h, shotPyramid, otherPyramid, RoundedPoints(points), matches,
        &kRefinedMatch, AcceptStrict, ratio, 1, true, 1, CtvImageAlgoMCM::FinalScore::kPassOrFail);
    matcher.Continue();
    if (refined == kFailedScore)
        return false;
    // Matching starts from whole pixels, but the correspondence pairs the match with the point's
    // own sub-pixel position: the match is moved by what the refined homography says that
    // fraction of a pixel becomes in the other shot.
    for (const auto& [id, position] : matches) {
        CtvVect2<double> shift(0.0, 0.0);
        if (const auto own = points.find(id); own != points.end()) {
            CtvVect2<double> exact, rounded;
            if (CtvMatrix33::ApplyHomography(h, own->second, exact) &&
                CtvMatrix33::ApplyHomography(h, Rounded(own->second), rounded))
                shift = exact - rounded;
        }
        recorded[id] = position + shift;
    }
    return true;
}

// A registration as AdjustShotFromMatches makes it on a worker: the wide window, then the narrow
// one, each with a matching object of its own.
bool RegisterPairOnWorker(const CtvMosaic& mosaic, int32_t shot, int32_t other, CtvPyramid& shotPyramid,
    CtvPyramid& otherPyramid, double ratio, int mode, const CtvPointMap& seeds, const CtvPointMap& points,
    bool relaxed, CtvPointMap& recorded)
{
    for (int divisor : {kWideWindowDivisor, kNarrowWindowDivisor}) {
        CtvImageAlgoMCM_Impl matcher;
        recorded.clear();
        if (RegisterPair(matcher, mosaic, shot, other, shotPyramid, otherPyramid, ratio, mode, false, divisor, seeds,
                points, relaxed, recorded))
            return true;
    }
    return false;
}

}  // namespace

void CstStitchingComputationBasic::SetRegistrationThreadCount(int count)
{
    m_registrationThreadCount = count;
}

int CstStitchingComputationBasic::GetRegistrationThreadCount() const
{
    if (m_registrationThreadCount > 0)
        return m_registrationThreadCount;
    return WorkerPool::AutomaticThreadCount();
}

CtvPyramid* CstStitchingComputationBasic::HeldShotPyramid(int32_t, int)
{
    return nullptr;
}

void CstStitchingComputationBasic::MakeReference(CtvMosaic& mosaic, int32_t shot)
{
    CtvCameraParameters& camera = mosaic.GetShotCamera(shot);
    camera.centre = CtvVect3<double>(0.0);
    CentrePrincipalPoint(mosaic, shot);
    mosaic.SetShotGroup(shot, 1);
}

void CstStitchingComputationBasic::CentrePrincipalPoint(CtvMosaic& mosaic, int32_t shot)
{
    mosaic.GetShotCamera(shot).principalPoint =
        CtvVect2<double>(mosaic.GetShotWidth(shot) / 2, mosaic.GetShotHeight(shot) / 2);
}

int CstStitchingComputationBasic::AdjustShotFromMatches(CtvMosaic& mosaic, int32_t shot, bool test, bool rotation,
    const CtvPointMap& seeds, const CtvPointMap& points, CtvShotPointMaps& perShot,
    const CtvShotPointMaps* focalData, bool relaxed)
{
    if (!mosaic.HasShot(shot))
        return kStitchFailed;
    if (rotation && !test && mosaic.CountStitchedShots() == 0) {
        MakeReference(mosaic, shot);
        return kStitchSucceeded;
    }

    CstOverlapMap overlaps;
    int32_t count = 0;
    const int32_t best = FindOverlappingShots(mosaic, shot, kRegistrationRatio, overlaps, count);
    if (count == 0)
        return kStitchNoOverlap;
    if (overlaps.empty())
        return kStitchOverlapsTooSmall;
    bool allLinked = true;
    for (const auto& entry : overlaps)
        allLinked = allLinked && mosaic.AreShotsLinked(shot, entry.first);
    if (allLinked)
        return kStitchAlreadyLinked;
    if (best < 0)
        return kStitchFailed;

    std::set<int32_t> matched;
    bool success = false;
    // The neighbours still to register: the best one first, then the others in id order.
    std::vector<int32_t> neighbours;
    if (!mosaic.AreShotsLinked(shot, best))
        neighbours.push_back(best);
    for (const auto& entry : overlaps)
        if (entry.first != best && !mosaic.AreShotsLinked(shot, entry.first))
            neighbours.push_back(entry.first);
    // Pairs registered ahead for this very question are taken over as they are; a registration
    // reads only the cameras, which linking leaves alone, so the others come out the same.
    if (m_pairRegistrations && !test && !relaxed) {
        std::erase_if(neighbours, [&](int32_t other) {
            const PairRegistrations::Result* ahead = m_pairRegistrations->Find(shot, other,
                mosaic.GetShotCamera(shot), mosaic.GetShotCamera(other), overlaps[other]);
            if (!ahead)
                return false;
            if (ahead->registered) {
                CtvPointMap& inOther = perShot[other];
                for (const auto& [id, position] : ahead->recorded)
                    inOther[id] = position;
                mosaic.LinkShots(shot, other);
                matched.insert(other);
                success = true;
            }
            return true;
        });
    }

    WorkerPoolScope workers(GetRegistrationThreadCount());
    // A pyramid whose level 0 is a lent gray image must go before the image is handed back, so
    // each loan is declared before its pyramid. A pyramid the caller holds is read in place of
    // both.
    auto pyramidOf = [this, &mosaic](int32_t of, ShotImageLoan& loan, std::unique_ptr<CtvPyramid>& own) {
        const int levels = mosaic.GetShotLevelCount(of);
        if (CtvPyramid* held = HeldShotPyramid(of, levels))
            return held;
        if (!loan.Borrow(of))
            return static_cast<CtvPyramid*>(nullptr);
        own = std::make_unique<CtvPyramid>(loan.Image(), levels, false);
        return own.get();
    };
    ShotImageLoan shotLoan(*this);
    std::unique_ptr<CtvPyramid> ownShotPyramid;
    CtvPyramid* shotPyramid = test || !neighbours.empty() ? pyramidOf(shot, shotLoan, ownShotPyramid) : nullptr;
    // Registers the shot with a neighbour whose image is lent, wide window first; a shot without
    // image fails every pair.
    auto registerWith = [&](int32_t other, int mode) {
        if (!shotPyramid)
            return false;
        ShotImageLoan loan(*this);
        std::unique_ptr<CtvPyramid> own;
        CtvPyramid* pyramid = pyramidOf(other, loan, own);
        if (!pyramid)
            return false;
        const double ratio = overlaps[other];
        return RegisterShotPair(mosaic, shot, other, *shotPyramid, *pyramid, ratio, mode, false, kWideWindowDivisor,
                   seeds, points, perShot, relaxed) ||
            RegisterShotPair(mosaic, shot, other, *shotPyramid, *pyramid, ratio, mode, false, kNarrowWindowDivisor,
                seeds, points, perShot, relaxed);
    };

    const int mode = test ? 2 : 1;
    if (!mosaic.AreShotsLinked(shot, best)) {
        if (test) {
            ShotImageLoan loan(*this);
            std::unique_ptr<CtvPyramid> own;
            CtvPyramid* pyramid = shotPyramid ? pyramidOf(best, loan, own) : nullptr;
            if (pyramid)
                success = RegisterShotPair(mosaic, shot, best, *shotPyramid, *pyramid, overlaps[best], 2, true,
                    kTestWindowDivisor, seeds, points, perShot, relaxed);
            return success ? kStitchSucceeded : kStitchFailed;
        }
    }
    if (!test && shotPyramid && workers.GetThreadCount() > 1 && neighbours.size() > 1) {
        // Registrations with different neighbours read the same cameras and maps and write apart,
        // so they may run side by side: the images are lent here, on the calling thread, each
        // registration matches with an object of its own, and the results are applied in id order
        // once all are done, so the outcome is that of one thread.
        struct Pair {
            int32_t other = 0;
            std::unique_ptr<ShotImageLoan> loan;
            CtvPyramid* held = nullptr;
            bool registered = false;
            CtvPointMap recorded;
        };
        std::vector<Pair> pairs(neighbours.size());
        for (size_t k = 0; k < neighbours.size(); ++k) {
            pairs[k].other = neighbours[k];
            pairs[k].loan = std::make_unique<ShotImageLoan>(*this);
            pairs[k].held = HeldShotPyramid(neighbours[k], mosaic.GetShotLevelCount(neighbours[k]));
            if (!pairs[k].held)
                pairs[k].loan->Borrow(neighbours[k]);
        }
        workers.Run(static_cast<int>(pairs.size()), [&](int k) {
            Pair& pair = pairs[size_t(k)];
            std::optional<CtvPyramid> own;
            if (!pair.held) {
                if (!pair.loan->Image())
                    return;  // a neighbour without image fails its pair
                own.emplace(pair.loan->Image(), mosaic.GetShotLevelCount(pair.other), false);
            }
            pair.registered = RegisterPairOnWorker(mosaic, shot, pair.other, *shotPyramid,
                pair.held ? *pair.held : *own, overlaps.at(pair.other), mode, seeds, points, relaxed, pair.recorded);
        });
        std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.other < b.other; });
        for (Pair& pair : pairs) {
            pair.loan->GiveBack();
            if (pair.registered) {
                CtvPointMap& inOther = perShot[pair.other];
                for (const auto& [id, position] : pair.recorded)
                    inOther[id] = position;
                mosaic.LinkShots(shot, pair.other);
                matched.insert(pair.other);
                success = true;
            }
            Continue();  // a chance for the display to follow; the answer is not used here
        }
    } else {
        if (!neighbours.empty() && neighbours.front() == best) {
            if (registerWith(best, 1)) {
                matched.insert(best);
                success = true;
            }
        }
        Continue();  // a chance for the display to follow; the answer is not used here
        for (int32_t other : neighbours) {
            if (other == best)
                continue;
            const bool registered = registerWith(other, mode);
            if (test)
                return registered ? kStitchSucceeded : kStitchFailed;
            if (registered)
                matched.insert(other);
            success = success || registered;
            Continue();
        }
    }
    ownShotPyramid.reset();
    shotLoan.GiveBack();
    if (!success)
        return kStitchFailed;

    MergeShotGroups(mosaic, matched, shot);
    if (rotation) {
        ComputeShotRotation(mosaic, shot, points, perShot);
        if (focalData) {
            CtvShotPointMaps merged = *focalData;
            for (const auto& [id, position] : points)
                merged[shot][id] = position;
            for (const auto& [other, map] : perShot)
                for (const auto& [id, position] : map)
                    merged[other][id] = position;
            const CtvCameraParameters& first = mosaic.Begin()->second->camera;
            // A refused focal length leaves the cameras as they are; the shot is stitched anyway.
            ChangeFocalDistortionAll(mosaic, true, first.focal, true, first.radialDistortion, merged);
        }
    }
    CentrePrincipalPoint(mosaic, shot);
    return kStitchSucceeded;
}

bool CstStitchingComputationBasic::RegisterShotPair(CtvMosaic& mosaic, int32_t shot, int32_t other,
    CtvPyramid& shotPyramid, CtvPyramid& otherPyramid, double ratio, int mode, bool test, int windowDivisor,
    const CtvPointMap& seeds, const CtvPointMap& points, CtvShotPointMaps& perShot, bool relaxed)
{
    CtvPointMap recorded;
    if (!RegisterPair(*this, mosaic, shot, other, shotPyramid, otherPyramid, ratio, mode, test, windowDivisor, seeds,
            points, relaxed, recorded))
        return false;
    if (test)
        return true;  // nothing is linked or recorded
    CtvPointMap& inOther = perShot[other];
    for (const auto& [id, position] : recorded)
        inOther[id] = position;
    mosaic.LinkShots(shot, other);
    return true;
}

bool CstStitchingComputationBasic::ComputeShotRotation(CtvMosaic& mosaic, int32_t shot, const CtvPointMap& points,
    const CtvShotPointMaps& perShot)
{
    if (!mosaic.HasShot(shot))
        return false;
    const CtvDisto1Camera camera = mosaic.GetShotCamera(shot).GetDisto1Camera();
    QuaternionMean mean;
    std::vector<CtvVect3<double>> neighbourRays, shotRays;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        const int32_t neighbour = it->first;
        if (neighbour == shot || !mosaic.AreShotsLinked(shot, neighbour))
            continue;
        const auto recorded = perShot.find(neighbour);
        if (recorded == perShot.end())
            continue;
        const CtvCameraParameters& parameters = it->second->camera;
        CollectCorrespondenceRays(recorded->second, parameters.GetDisto1Camera(), points, camera, neighbourRays,
            shotRays);
        if (neighbourRays.size() < kShotRegistrationMinimumCorrespondences)
            continue;
        // A pair whose rotation cannot be solved says nothing about the shot's orientation: it
        // gets no weight rather than a vote for the identity.
        CtvMatrix33 relative;
        if (!ComputeRotationFromDirections(neighbourRays.data(), neighbourRays.data() + neighbourRays.size(),
                shotRays.data(), relative))
            continue;
        mean.Add(relative * parameters.rotation, double(neighbourRays.size()));
    }
    if (!mean.HasWeight())
        return false;
    mosaic.GetShotCamera(shot).rotation = mean.MeanRotation();
    return true;
}

size_t CstStitchingComputationBasic::RegisterAhead(const CtvMosaic& mosaic, const std::vector<int32_t>& order,
    size_t from, const CtvShotPointMaps& seeds, const CtvShotPointMaps& points, PairRegistrations& ahead)
{
    WorkerPoolScope workers(GetRegistrationThreadCount());
    const size_t threads = static_cast<size_t>(workers.GetThreadCount());
    if (threads < 2)
        return order.size();
    static const CtvPointMap kNoPoints;
    auto pointsOf = [](const CtvShotPointMaps& maps, int32_t shot) -> const CtvPointMap& {
        const auto found = maps.find(shot);
        return found != maps.end() ? found->second : kNoPoints;
    };

    // The overlaps of the shots looked at, found once; a shot without any has best -1.
    struct Looked {
        int32_t best = -1;
        CstOverlapMap overlaps;
    };
    std::vector<Looked> looked;
    auto overlapsAt = [&](size_t index) -> const Looked& {
        while (looked.size() <= index - from) {
            Looked& entry = looked.emplace_back();
            int32_t count = 0;
            entry.best = FindOverlappingShots(mosaic, order[from + looked.size() - 1], kRegistrationRatio,
                entry.overlaps, count);
        }
        return looked[index - from];
    };

    // Which pairs the shots will ask for: a shot that registers links its neighbours and
    // stitches them with it. A pair whose outcome is not known yet is assumed to register; one
    // known to fail leaves its neighbour to register itself later. A guess that fails costs a
    // registration made for nothing, never a different result.
    struct Asked {
        int32_t shot = 0, other = 0;
        size_t index = 0;  // of the shot in `order`
        double ratio = 0;
    };
    enum class Outcome { kUnknown, kRegistered, kFailed };
    struct Guess {
        std::vector<Asked> asked;  // in the order the shots will ask
        size_t end = 0;  // the first shot not looked at
    };
    // Walks the shots from `from` up to `last` (excluded), stopping before a shot once `limit`
    // pairs are asked, or at a shot that would ask for a pair `usable` refuses.
    auto guess = [&](size_t last, size_t limit, const auto& outcomeOf, const auto& usable) {
        Guess result;
        std::set<int32_t> stitched;
        std::set<std::pair<int32_t, int32_t>> linked;
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
            if (mosaic.IsShotStitched(it->first))
                stitched.insert(it->first);
        size_t index = from;
        for (; index < last && result.asked.size() < limit; ++index) {
            const int32_t shot = order[index];
            if (stitched.contains(shot))
                continue;
            const Looked& entry = overlapsAt(index);
            if (entry.best < 0)
                continue;
            bool registers = false, refused = false;
            std::vector<Asked> pairs;
            for (const auto& [other, ratio] : entry.overlaps) {
                if (mosaic.AreShotsLinked(shot, other) || linked.contains(std::minmax(shot, other)))
                    continue;
                const Outcome outcome = outcomeOf(shot, other);
                if (outcome == Outcome::kUnknown) {
                    refused = refused || !usable(shot, other);
                    pairs.push_back({shot, other, index, ratio});
                }
                if (outcome == Outcome::kFailed)
                    continue;
                linked.insert(std::minmax(shot, other));
                stitched.insert(other);
                registers = true;
            }
            if (refused)
                break;
            result.asked.insert(result.asked.end(), pairs.begin(), pairs.end());
            if (registers)
                stitched.insert(shot);
        }
        result.end = index;
        return result;
    };
    // What earlier calls registered is known (the cameras do not move while the shots register).
    auto knownAhead = [&](int32_t shot, int32_t other) {
        if (!ahead.Contains(shot, other))
            return Outcome::kUnknown;
        return ahead.Registered(shot, other) ? Outcome::kRegistered : Outcome::kFailed;
    };
    auto anyPair = [](int32_t, int32_t) { return true; };

    // Two pairs a thread at most, so that a batch keeps every thread busy and lends few images;
    // fewer than one more a thread left over join the batch rather than make one of their own,
    // which would leave threads idle.
    Guess first = guess(order.size(), 3 * threads, knownAhead, anyPair);
    if (first.end < order.size())
        first = guess(order.size(), 2 * threads, knownAhead, anyPair);
    if (first.asked.empty())
        return first.end;

    // Every image the batch may need once, lent here on the calling thread: those of the pairs
    // guessed and of the neighbours of one shot more, for the guess made again after a failure.
    // The pyramids are built side by side.
    const size_t last = std::min(first.end + 1, order.size());
    std::vector<int32_t> shots;
    for (const Asked& pair : first.asked)
        shots.insert(shots.end(), {pair.shot, pair.other});
    for (size_t index = from; index < last; ++index) {
        shots.push_back(order[index]);
        for (const auto& [other, ratio] : overlapsAt(index).overlaps)
            shots.push_back(other);
    }
    std::sort(shots.begin(), shots.end());
    shots.erase(std::unique(shots.begin(), shots.end()), shots.end());
    std::vector<std::unique_ptr<ShotImageLoan>> loans;
    for (int32_t shot : shots) {
        loans.push_back(std::make_unique<ShotImageLoan>(*this));
        loans.back()->Borrow(shot);
    }
    // The calling thread asks whether to go on every so often while the helpers work: at full
    // size a registration, or the pyramids of a batch, take a tenth of a second and more, and a
    // Cancel pressed meanwhile would wait for them.
    bool stopped = false;
    std::mutex lock;
    auto poll = [&] {
        if (!Continue()) {
            std::lock_guard<std::mutex> held(lock);
            stopped = true;
        }
    };
    std::vector<std::unique_ptr<CtvPyramid>> pyramids(shots.size());
    workers.Pool().RunPolling(static_cast<int>(shots.size()), [&](int k) {
        if (CtvImage* image = loans[size_t(k)]->Image())
            pyramids[size_t(k)] = std::make_unique<CtvPyramid>(image, mosaic.GetShotLevelCount(shots[size_t(k)]), false);
    }, poll, kPollEvery);
    auto pyramidOf = [&](int32_t shot) -> CtvPyramid* {
        const auto at = std::lower_bound(shots.begin(), shots.end(), shot);
        return at != shots.end() && *at == shot ? pyramids[size_t(at - shots.begin())].get() : nullptr;
    };
    auto lent = [&](int32_t shot, int32_t other) {
        return std::binary_search(shots.begin(), shots.end(), shot) && std::binary_search(shots.begin(), shots.end(), other);
    };

    // The helpers take the guessed pairs in order. A pair that fails proves the guess wrong after
    // its shot: the pairs not started yet are guessed again from what is known, up to the last
    // shot whose neighbours' images are lent. The calling thread asks whether to go on meanwhile
    // (a window stays alive); told to stop, no pair is started any more.
    struct Job {
        Asked pair;
        bool done = false;
        PairRegistrations::Result result;
    };
    std::map<std::pair<int32_t, int32_t>, Job> jobs;
    std::vector<Asked> queue = first.asked;
    size_t nextInQueue = 0;
    auto outcomeOf = [&](int32_t shot, int32_t other) {
        const Outcome known = knownAhead(shot, other);
        if (known != Outcome::kUnknown)
            return known;
        const auto job = jobs.find({shot, other});
        if (job == jobs.end() || !job->second.done)
            return Outcome::kUnknown;
        return job->second.result.registered ? Outcome::kRegistered : Outcome::kFailed;
    };
    // One worker a helper: each runs until the queue is empty, longer than the calling thread may
    // go without asking.
    workers.Pool().RunPolling(static_cast<int>(threads - 1), [&](int) {
        for (;;) {
            Job* job = nullptr;
            {
                std::lock_guard<std::mutex> held(lock);
                while (nextInQueue < queue.size() && jobs.contains({queue[nextInQueue].shot, queue[nextInQueue].other}))
                    ++nextInQueue;
                if (stopped || nextInQueue == queue.size())
                    return;
                const Asked& pair = queue[nextInQueue++];
                job = &jobs[{pair.shot, pair.other}];
                job->pair = pair;
            }
            const Asked& pair = job->pair;
            PairRegistrations::Result result;
            CtvPyramid* shotPyramid = pyramidOf(pair.shot);
            CtvPyramid* otherPyramid = pyramidOf(pair.other);
            // A shot without image fails its pairs.
            if (shotPyramid && otherPyramid)
                result.registered = RegisterPairOnWorker(mosaic, pair.shot, pair.other, *shotPyramid, *otherPyramid,
                    pair.ratio, 1, pointsOf(seeds, pair.shot), pointsOf(points, pair.shot), false, result.recorded);
            std::lock_guard<std::mutex> held(lock);
            job->result = std::move(result);
            job->done = true;
            if (!job->result.registered) {
                queue = guess(last, order.size(), outcomeOf, lent).asked;
                nextInQueue = 0;
            }
        }
    }, poll, kPollEvery);
    pyramids.clear();
    loans.clear();
    for (auto& [key, job] : jobs)
        ahead.Add(job.pair.shot, job.pair.other, mosaic.GetShotCamera(job.pair.shot),
            mosaic.GetShotCamera(job.pair.other), job.pair.ratio, std::move(job.result));

    // The guess holds up to the first shot that will ask for a pair nothing registered.
    const Guess answered = guess(order.size(), 1, knownAhead, anyPair);
    return std::max(answered.asked.empty() ? answered.end : answered.asked.front().index, from + 1);
}
