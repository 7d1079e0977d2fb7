// The automatic stitch: preparation of every shot, the pair probabilities, alternating probability
// and forced passes, the final closing and adjustment, and the output of the matching points.
#include "CstStitchingComputationAuto.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "framework/CtvPyramid.h"
#include "numeric/HarrisPoints.h"
#include "numeric/RecursiveImageFilters.h"
#include "detail/ShotImageLoan.h"
#include "StitchResultCodes.h"
#include "core/OnFailure.h"
#include "core/WorkCancelled.h"
#include "core/WorkerPoolScope.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;

// The kernel's flat-document mode sets a focal length at least this large (999999.0 x 0.1): such
// a stitch is never closed or adjusted.
constexpr double kFlatFocalLength = 99999.9;
// The lens the pairs are first rated with, as its field of view across the first shot (degrees),
// and how far (natural logarithm of the ratio) the lens found may be from it before the pairs are
// rated again: the corners' hypotheses hold some way off the right focal length.
constexpr double kCommonLensField = 50.0;
constexpr double kHypothesisFocalRange = 0.3;
// How often the calling thread reports progress while helpers prepare shots: often enough for a
// progress window to follow within a frame or two.
constexpr std::chrono::milliseconds kReportEvery{40};
constexpr double kSmoothingAlpha = 0.7;
// Harris point sets of the preparation: sparse and dense targets, tolerance (%), bounds.
constexpr int kSparseTarget = 200;
constexpr int kDenseTarget = 300;
constexpr int kTolerancePercent = 10;
constexpr int kMinimumPoints = 100;
constexpr int kMaximumPoints = 300;
constexpr uint8_t kCornerHalfSize = 5;
// The ids of the matching points of the shot at input position i start at i x 1000000.
constexpr double kPointIdsPerShot = 1000000.0;
// Of equal pictures, those whose neighbours rate them at least this part of the best one's
// rating fit their place.
constexpr double kFitAsWell = 0.75;

// A copy of a shot of one mosaic into another, with its group moved by `groupOffset` when it has
// one; links are copied separately.
void CopyShot(const CtvMosaic& from, CtvMosaic& to, int32_t id, int32_t groupOffset)
{
    const int32_t group = from.GetShotGroup(id);
    to.AddShot(from.GetShotSize(id), id, from.GetShotOverlayMode(id), group > 0 ? group + groupOffset : group,
        from.GetShotEqualization(id), from.GetShotScale(id), from.GetShotLevelCount(id), from.GetShotCamera(id));
}

void CopyLinks(const CtvMosaic& from, CtvMosaic& to, const CstInputShotMap& shots)
{
    for (auto a = shots.begin(); a != shots.end(); ++a)
        for (auto b = std::next(a); b != shots.end(); ++b)
            if (from.HasShot(a->first) && from.HasShot(b->first) && from.AreShotsLinked(a->first, b->first))
                to.LinkShots(a->first, b->first);
}

// A 64-bit hash of the image's size, pixel type and pixel bytes (not the rows' padding), FNV-1a
// taken eight bytes at a step: equal for equal pixels; pixels that differ in one place always
// differ in it (each step is one to one), others only by a chance of one in 2^64.
uint64_t HashPixels(const CtvImage& image)
{
    constexpr uint64_t kOffsetBasis = 14695981039346656037ull, kPrime = 1099511628211ull;
    uint64_t hash = kOffsetBasis;
    auto add = [&hash](const unsigned char* bytes, size_t count) {
        size_t i = 0;
        for (; i + sizeof(uint64_t) <= count; i += sizeof(uint64_t)) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            hash = (hash ^ word) * kPrime;
        }
        for (; i < count; ++i)
            hash = (hash ^ bytes[i]) * kPrime;
    };
    const int64_t header[] = {image.GetWidth(), image.GetHeight(), image.GetPixelType()};
    add(reinterpret_cast<const unsigned char*>(header), sizeof header);
    const auto* bits = static_cast<const unsigned char*>(image.GetBits());
    if (!bits || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return hash;
    const size_t pixelBytes = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetChannels())
        * static_cast<size_t>(image.GetBitsPerChannel()) / 8;
    for (int row = 0; row < image.GetHeight(); ++row)
        add(bits + static_cast<size_t>(row) * image.GetRowBytes(), pixelBytes);
    return hash;
}

// The smoothed values back into the 8-bit image: + 0.5 and truncated, kept in the byte as they are.
void CopyFloatToGray(const CtvImageT<CtvGrayT<float>>& source, Gray& target)
{
    for (int y = 0; y < target.GetHeight(); ++y) {
        const auto* in = source.Row(y);
        auto* out = target.Row(y);
        for (int x = 0; x < target.GetWidth(); ++x)
            out[x].value = static_cast<unsigned char>(static_cast<int>(in[x].value + 0.5f));
    }
}

}  // namespace

CstStitchingComputationAuto::~CstStitchingComputationAuto() = default;

CstAutoStitchData::~CstAutoStitchData() = default;

void CstStitchingComputationAuto::ShotPrepared(int32_t) {}

void CstStitchingComputationAuto::ShotPlaced(int32_t, const CtvCameraParameters&) {}

void CstStitchingComputationAuto::AdjustStitch(const CstCameraMap&, bool) {}

bool CstStitchingComputationAuto::PromptForceClose()
{
    return false;
}

void CstStitchingComputationAuto::CheckStop()
{
    if (!Continue())
        throw WorkCancelled();
}

void CstStitchingComputationAuto::ComputeAutoLevelCounts(int32_t width, int32_t height, int& fine, int& levels)
{
    struct Row {
        int64_t pixels;
        int fine, levels;
    };
    // Each row doubles the pixel count of the one before.
    static constexpr Row kRows[] = {{240000, 1, 2}, {480000, 2, 2}, {960000, 2, 3}, {1920000, 3, 3},
        {3840000, 3, 4}, {7680000, 4, 4}, {15360000, 4, 5}, {30720000, 5, 5}};
    const int64_t p = int64_t(width) * height;
    fine = 5;
    levels = 6;
    if (p <= 0)
        return;
    for (const Row& row : kRows)
        if (p <= row.pixels) {
            fine = row.fine;
            levels = row.levels;
            return;
        }
}

void CstStitchingComputationAuto::SmoothGrayInPlace(Gray& gray)
{
    // Not cleared: both passes of the filter write every pixel before anything reads it.
    CtvImageT<CtvGrayT<float>> smoothed(gray.GetWidth(), gray.GetHeight(), false);
    SmoothGrayToFloat(gray, smoothed, kSmoothingAlpha);
    CopyFloatToGray(smoothed, gray);
}

int CstStitchingComputationAuto::GetInputIndex(int32_t shot) const
{
    // Among the caller's shots, copies left out included: the ids of a shot's matching points stay
    // those it was prepared with.
    const CstInputShotMap* shots = m_callerInput ? m_callerInput : inputShots;
    if (!shots)
        return 0;
    const auto found = shots->find(shot);
    return static_cast<int>(std::distance(shots->begin(), found));
}

void CstStitchingComputationAuto::BeginPairAttempt(
    CstAutoStitchData& dataA, int32_t a, CstAutoStitchData& dataB, int32_t b, int fineLevels)
{
    dataA.attempted[b] = true;
    dataB.attempted[a] = true;
    PrepareMatchingPoints(dataA, a, fineLevels);
    CheckStop();
    PrepareMatchingPoints(dataB, b, fineLevels);
    CheckStop();
}

void CstStitchingComputationAuto::PrepareMatchingPoints(CstAutoStitchData& data, int32_t shot, int fineLevels)
{
    if (data.preparedMatching) {
        CstPreparedMatching prepared = std::move(*data.preparedMatching);
        data.preparedMatching.reset();
        if (!data.sourcePyramid && prepared.sourcePyramid && prepared.fineLevels == fineLevels
            && data.coarseMatchingPoints.empty() && data.fineMatchingPoints.empty()) {
            // Found with the shot's preparation: only the progress is still to be told.
            data.sourcePyramid = std::move(prepared.sourcePyramid);
            data.coarseMatchingPoints = std::move(prepared.coarse);
            data.fineMatchingPoints = std::move(prepared.fine);
            for (int i = 0; i < prepared.progress; ++i)
                Advance(1);
            return;
        }
    }
    if (!data.sourcePyramid) {
        if (fineLevels < 1)
            return;
        ShotImageLoan loan(*this);
        // A shot without image gets no points and is never stitched.
        if (!loan.Borrow(shot))
            return;
        // The pyramid takes a gray copy, so that no level refers to the lent image.
        data.sourcePyramid = std::make_unique<CtvPyramid>(new Gray(*loan.Image()), fineLevels, true);
    }
    if (!data.coarseMatchingPoints.empty() || !data.fineMatchingPoints.empty())
        return;
    const Gray& gray = *data.sourcePyramid->GetLevel(0);
    const int sizeLevel = GetSizeLevel(gray.GetWidth(), gray.GetHeight());
    int32_t counter = static_cast<int32_t>(GetInputIndex(shot) * kPointIdsPerShot);
    int32_t secondCounter = counter;
    ExtractShotPoints(gray, shot, sizeLevel, data.coarseMatchingPoints, data.fineMatchingPoints, &counter,
        &secondCounter);
}

int32_t CstStitchingComputationAuto::CountStitchedInputShots(const CtvMosaic& mosaic) const
{
    int32_t count = 0;
    for (const auto& entry : *inputShots)
        count += mosaic.IsShotStitched(entry.first) ? 1 : 0;
    return count;
}

CtvCameraParameters CstStitchingComputationAuto::NewCamera(int32_t width, int32_t height,
    const CtvMatrix33& rotation) const
{
    return CtvCameraParameters(width / 2.0, height / 2.0, *focal, *distortion, rotation);
}

void CstStitchingComputationAuto::ReportAdjustedCameras(const CtvMosaic& mosaic, bool closed)
{
    CstCameraMap cameras;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        cameras.emplace(it->first, it->second->camera);
    AdjustStitch(cameras, closed);
}

int CstStitchingComputationAuto::AutoStitch(CtvMosaic& mosaic, const CstInputShotMap& inputShotMap,
    CtvShotPointMaps& coarsePointsOut, CtvShotPointMaps& finePointsOut, const CstShotPairList& allowedPairs,
    bool closeLoop, double* focalLength, double* distortionK)
{
    m_lastVerdict = Verdict::kTrusted;
    m_lastVerdictShots.clear();
    m_lastLeftOut.clear();
    m_copyOf.clear();
    if (inputShotMap.empty() || !focalLength || !distortionK || !std::isfinite(*focalLength) || *focalLength <= 0
        || !std::isfinite(*distortionK))
        return kStitchFailed;

    inputShots = m_callerInput = &inputShotMap;
    focal = focalLength;
    distortion = distortionK;
    // The run's values mean nothing once it has ended, also when it ends by an error.
    OnFailure forgetRun([this] {
        inputShots = m_callerInput = nullptr;
        m_runInput.clear();
        focal = distortion = nullptr;
        m_runData = nullptr;
    });
    fineLevelCount = levelCount = -1;
    newShotScale = 0.75;
    adjusted = false;
    tiePoints.clear();
    forcedLinks.clear();
    m_gridBlocks = 0;
    m_leftOut.clear();
    m_rateAroundLeftOut = false;
    m_neighboursSearched.clear();
    m_lensAdjustedAt = 0;
    m_lensFromPairs = laterHypothesesWait = false;
    m_waitingWalks.clear();
    m_closingAdjustment.reset();
    m_turnTrial.Reset();

    // The run works on the input shots alone: shots of the caller's mosaic outside the input are
    // neither stitched, linked, adjusted nor counted as the chain's members. An input shot the
    // caller holds unplaced stays out as well until a placement adds it: with the camera it came
    // with (often the straight-ahead one of a shot just loaded), it would seem to overlap the first
    // shots placed, and registering them with it would tie pictures of other directions together.
    CtvMosaic work;
    int32_t outsideGroups = 0;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        if (!inputShotMap.contains(it->first))
            outsideGroups = std::max(outsideGroups, it->second->group);
        else if (it->second->group > 0)
            CopyShot(mosaic, work, it->first, 0);
    }
    CopyLinks(mosaic, work, inputShotMap);

    CstAutoStitchDataMap data;
    m_runData = &data;
    int result;
    {
        // One pool for the whole run: everything inside shares its threads.
        WorkerPoolScope workers(GetAnalysisThreadCount());
        try {
            result = RunStitch(work, data, allowedPairs, closeLoop);
        } catch (const WorkCancelled&) {
            result = kStitchCancelled;
        }
    }
    if ((result == kLoopClosed || result == kNotClosed) && m_lastVerdict == Verdict::kTrusted)
        m_lastLeftOut = ExplainLeftOutShots(work, data);

    // What the run placed goes back under group numbers the caller's other shots do not use.
    for (const auto& entry : inputShotMap) {
        if (work.HasShot(entry.first))
            CopyShot(work, mosaic, entry.first, outsideGroups);
        else
            mosaic.RemoveShot(entry.first);
    }
    CopyLinks(work, mosaic, inputShotMap);

    if (result != kStitchCancelled) {
        coarsePointsOut.clear();
        finePointsOut.clear();
        for (const auto& [shot, shotData] : data) {
            coarsePointsOut[shot] = shotData->coarseMatchingPoints;
            CtvPointMap& fine = finePointsOut[shot];
            for (const auto& [id, position] : shotData->fineMatchingPoints)
                if (shotData->firstMatchPointId == -1 || id < shotData->firstMatchPointId)
                    fine.emplace_hint(fine.end(), id, position);
        }
    }
    inputShots = m_callerInput = nullptr;
    m_runInput.clear();
    focal = distortion = nullptr;
    m_runData = nullptr;
    return result;
}

CtvPyramid* CstStitchingComputationAuto::HeldShotPyramid(int32_t shot, int levels)
{
    if (!m_runData)
        return nullptr;
    const auto found = m_runData->find(shot);
    if (found == m_runData->end())
        return nullptr;
    CtvPyramid* pyramid = found->second->sourcePyramid.get();
    return pyramid && pyramid->GetLevelCount() >= levels ? pyramid : nullptr;
}

// What the preparation finds for one shot before the run numbers its points.
struct CstStitchingComputationAuto::PreparedShot {
    const CtvImage* image = nullptr;  // lent for the pyramid's making only
    std::unique_ptr<CtvPyramid> smoothedPyramid;
    std::optional<uint64_t> pixelHash;
    // Point ids from 0, as if the run's counter started at this shot; `pointCount` ids are used.
    CtvHarrisPointMap sparse, dense;
    int32_t pointCount = 0;
    std::map<int32_t, CstCornerModel> corners;
    // The shot's source pyramid and matching points, as PrepareMatchingPoints finds them.
    std::optional<CstPreparedMatching> matching;
};

int CstStitchingComputationAuto::GetAnalysisThreadCount() const
{
    return m_analysisThreads > 0 ? m_analysisThreads : WorkerPool::AutomaticThreadCount();
}

void CstStitchingComputationAuto::BuildPyramids(const CtvImage& image, PreparedShot& prepared) const
{
    // The image is made gray once: the smoothed pyramid smooths a copy of it, the matching points'
    // pyramid takes the other.
    auto gray = std::make_unique<Gray>(image);
    if (fineLevelCount >= 1) {
        prepared.matching.emplace();
        prepared.matching->fineLevels = fineLevelCount;
        prepared.matching->sourcePyramid = std::make_unique<CtvPyramid>(new Gray(*gray), fineLevelCount, true);
    }
    SmoothGrayInPlace(*gray);
    prepared.smoothedPyramid = std::make_unique<CtvPyramid>(gray.release(), levelCount, true);
}

void CstStitchingComputationAuto::FindPointsAndCorners(PreparedShot& prepared) const
{
    if (!prepared.smoothedPyramid)
        return;
    const Gray* detectionLevel = prepared.smoothedPyramid->GetLevel(levelCount - 2);
    if (!detectionLevel)
        return;
    ExtractHarrisPointSets(*detectionLevel, kSparseTarget, kDenseTarget, kTolerancePercent, kMinimumPoints,
        kMaximumPoints, prepared.sparse, prepared.dense, prepared.pointCount, true);
    // Corners are found one level above the coarsest and kept at the coarsest.
    for (const auto& [id, point] : prepared.sparse) {
        CstCornerModel corner;
        corner.Fit(*detectionLevel, point.x, point.y, kCornerHalfSize, 0);
        if (corner.refused)
            continue;
        corner.apexX *= 0.5;
        corner.apexY *= 0.5;
        corner.firstEdgeX *= 0.5;
        corner.firstEdgeY *= 0.5;
        corner.secondEdgeX *= 0.5;
        corner.secondEdgeY *= 0.5;
        corner.AnglesFromEdgePoints();
        corner.ComputeEdgeLines();
        corner.ComputeBisectorPoint();
        prepared.corners.emplace_hint(prepared.corners.end(), id, corner);
    }
}

void CstStitchingComputationAuto::FindMatchingPoints(int32_t shot, PreparedShot& prepared)
{
    // As PrepareMatchingPoints would at the shot's first pair, which then takes them over.
    if (!prepared.matching)
        return;
    CstPreparedMatching& matching = *prepared.matching;
    const Gray& gray = *matching.sourcePyramid->GetLevel(0);
    int32_t counter = static_cast<int32_t>(GetInputIndex(shot) * kPointIdsPerShot);
    int32_t secondCounter = counter;
    ExtractShotPoints(gray, shot, GetSizeLevel(gray.GetWidth(), gray.GetHeight()), matching.coarse, matching.fine,
        &counter, &secondCounter, &matching.progress);
}

void CstStitchingComputationAuto::PrepareShots(CstAutoStitchDataMap& data)
{
    // Every shot is one piece of one job on the run's threads, its image lent for the whole job.
    // The images are lent and handed back, the progress asked and the hooks called on this
    // thread, in input order, as if one shot were prepared after the other: while the helpers
    // work, each shot whose pieces before it are done is taken over. Point ids run on across
    // shots, in input order.
    if (!inputShots)
        return;
    std::vector<int32_t> shots;
    for (const auto& entry : *inputShots)
        shots.push_back(entry.first);
    const size_t count = shots.size();
    std::vector<PreparedShot> prepared(count);
    std::vector<std::unique_ptr<ShotImageLoan>> loans;
    // Images made by the lender instead of lent: each is made by its shot's piece (the first
    // ones here, up to the one the level counts come from) and dropped once its pyramids are
    // made, so that the later pieces reuse its memory instead of touching fresh memory.
    const bool made = MakesShotImages();
    std::vector<std::unique_ptr<CtvImage>> own(made ? count : 0);
    for (size_t i = 0; i < count; ++i) {
        data[shots[i]] = std::make_unique<CstAutoStitchData>();
        if (made) {
            if (levelCount >= 0)
                continue;
            own[i].reset(MakeShotImage(shots[i]));
            prepared[i].image = own[i].get();
        } else {
            loans.push_back(std::make_unique<ShotImageLoan>(*this));
            if (loans.back()->Borrow(shots[i]))
                prepared[i].image = loans.back()->Image();
        }
        if (!prepared[i].image)
            continue;
        // The level counts of the whole run come from the first shot that has an image.
        if (levelCount < 0)
            ComputeAutoLevelCounts(prepared[i].image->GetWidth(), prepared[i].image->GetHeight(), fineLevelCount,
                levelCount);
        CheckStop();
    }

    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
    for (size_t i = 0; i < count; ++i)
        done[i] = false;
    size_t taken = 0;
    int32_t pointCounter = 0;
    // Takes over, in input order, the shots prepared so far.
    auto takeOver = [&] {
        for (; taken < count && done[taken].load(std::memory_order_acquire); ++taken) {
            const int32_t shot = shots[taken];
            PreparedShot& result = prepared[taken];
            CstAutoStitchData& shotData = *data.at(shot);
            shotData.smoothedPyramid = std::move(result.smoothedPyramid);
            shotData.preparedMatching = std::move(result.matching);
            shotData.pixelHash = result.pixelHash;
            CheckStop();
            for (const auto& [id, point] : result.sparse)
                shotData.sparsePoints.emplace_hint(shotData.sparsePoints.end(), pointCounter + id,
                    CtvVect2<double>(point.x * 0.5, point.y * 0.5));
            for (const auto& [id, corner] : result.corners)
                shotData.corners.emplace_hint(shotData.corners.end(), pointCounter + id, corner);
            for (const auto& [id, point] : result.dense)
                shotData.densePoints.emplace_hint(shotData.densePoints.end(), pointCounter + id,
                    CtvVect2<double>(point.x * 0.5, point.y * 0.5));
            pointCounter += result.pointCount;
            for (const auto& other : shots)
                shotData.attempted[other] = false;
            ShotPrepared(shot);
            CheckStop();
        }
    };
    WorkerPoolScope workers(GetAnalysisThreadCount());
    bool stopped = false;
    workers.Pool().RunPolling(
        static_cast<int>(count),
        [&](int i) {
            const size_t k = static_cast<size_t>(i);
            PreparedShot& shot = prepared[k];
            if (made && !own[k] && levelCount >= 0) {
                own[k].reset(MakeShotImage(shots[k]));
                shot.image = own[k].get();
            }
            if (shot.image) {
                shot.pixelHash = HashPixels(*shot.image);
                BuildPyramids(*shot.image, shot);
                shot.image = nullptr;
                if (made)
                    own[k].reset();
                FindPointsAndCorners(shot);
                FindMatchingPoints(shots[static_cast<size_t>(i)], shot);
            }
            done[static_cast<size_t>(i)].store(true, std::memory_order_release);
        },
        [&] {
            stopped = stopped || !Continue();
            if (!stopped)
                takeOver();
        },
        kReportEvery);
    if (stopped)
        throw WorkCancelled();
    loans.clear();
    takeOver();
}

bool CstStitchingComputationAuto::LeaveOutCopies(CstAutoStitchDataMap& data, bool closeLoop)
{
    // Equal hashes are confirmed on the smoothed images, which equal pixels make equal: the
    // images themselves were handed back once prepared.
    auto samePixels = [](const CstAutoStitchData& a, const CstAutoStitchData& b) {
        const Gray* x = a.smoothedPyramid ? a.smoothedPyramid->GetLevel(0) : nullptr;
        const Gray* y = b.smoothedPyramid ? b.smoothedPyramid->GetLevel(0) : nullptr;
        if (!x || !y || x->GetWidth() != y->GetWidth() || x->GetHeight() != y->GetHeight())
            return false;
        for (int row = 0; row < x->GetHeight(); ++row)
            if (std::memcmp(x->Row(row), y->Row(row), static_cast<size_t>(x->GetWidth()) * sizeof *x->Row(row)) != 0)
                return false;
        return true;
    };
    // Equal pictures, each group in input order.
    std::vector<int32_t> pictures;
    std::vector<std::vector<int32_t>> groups;
    std::map<uint64_t, std::vector<size_t>> byHash;  // pixel hash -> its groups
    for (const auto& [shot, shotData] : data) {
        if (!shotData->pixelHash)
            continue;
        pictures.push_back(shot);
        std::vector<size_t>& candidates = byHash[*shotData->pixelHash];
        const auto same = std::find_if(candidates.begin(), candidates.end(),
            [&](size_t group) { return samePixels(*data.at(groups[group].front()), *shotData); });
        if (same != candidates.end()) {
            groups[*same].push_back(shot);
        } else {
            candidates.push_back(groups.size());
            groups.push_back({shot});
        }
    }
    std::vector<int32_t> shots;
    for (const auto& entry : data)
        shots.push_back(entry.first);
    // How well a picture at the place of `member` fits between its neighbours there, the other
    // pictures of its group passed over: the sum of its ratings with them. Photographs are mostly
    // taken one after the other, so a copy loaded out of its place (its name sorting elsewhere)
    // has neighbours that its picture does not overlap; at an end of an open set, next to a
    // neighbour of its original, it fits one neighbour where the original fits two.
    const double lensFocal = CommonLensFocal(data);
    auto fit = [&](const std::vector<int32_t>& group, int32_t member) {
        const auto isMember = [&](int32_t shot) { return std::find(group.begin(), group.end(), shot) != group.end(); };
        const auto n = static_cast<std::ptrdiff_t>(shots.size());
        const std::ptrdiff_t at = std::find(shots.begin(), shots.end(), member) - shots.begin();
        double sum = 0;
        for (const std::ptrdiff_t direction : {-1, 1}) {
            for (std::ptrdiff_t index = at + direction; index != at; index += direction) {
                if (index < 0 || index >= n) {
                    if (!closeLoop)
                        break;
                    index = (index + n) % n;
                    if (index == at)
                        break;
                }
                if (isMember(shots[static_cast<size_t>(index)]))
                    continue;
                sum += RateOnePair(data, member, shots[static_cast<size_t>(index)], lensFocal);
                break;
            }
        }
        return sum;
    };
    size_t copyCount = 0;
    for (const std::vector<int32_t>& group : groups) {
        if (group.size() < 2)
            continue;
        // The earliest of those that fit about as well as the best: ratings of one picture with
        // genuine neighbours differ by chance, but one neighbour never rates as two.
        int32_t kept = group.front();
        if (group.size() < pictures.size()) {
            std::vector<double> fits;
            for (const int32_t member : group) {
                fits.push_back(fit(group, member));
                CheckStop();
            }
            const double best = *std::max_element(fits.begin(), fits.end());
            for (size_t i = 0; i < group.size(); ++i)
                if (fits[i] >= kFitAsWell * best) {
                    kept = group[i];
                    break;
                }
        }
        for (const int32_t member : group)
            if (member != kept) {
                m_copyOf[member] = kept;
                ++copyCount;
            }
    }
    if (copyCount == 0)
        return false;
    m_runInput = *inputShots;
    for (const auto& [copy, kept] : m_copyOf) {
        data.erase(copy);
        m_runInput.erase(copy);
    }
    inputShots = &m_runInput;
    if (pictures.size() - copyCount >= 2)
        return false;
    m_lastVerdict = Verdict::kCopiesOfOnePicture;
    m_lastVerdictShots = pictures;
    return true;
}

std::vector<CstStitchingComputationAuto::LeftOutShot> CstStitchingComputationAuto::ExplainLeftOutShots(
    const CtvMosaic& mosaic, const CstAutoStitchDataMap& data) const
{
    auto registered = [&](int32_t a, int32_t b) {
        const auto x = data.find(a), y = data.find(b);
        return x != data.end() && y != data.end()
            && (x->second->registrations.contains(b) || y->second->registrations.contains(a));
    };
    std::vector<LeftOutShot> leftOut;
    for (const auto& [shot, angle] : *m_callerInput) {
        if (mosaic.IsShotStitched(shot))
            continue;
        LeftOutShot& entry = leftOut.emplace_back();
        entry.shot = shot;
        if (const auto copy = m_copyOf.find(shot); copy != m_copyOf.end()) {
            entry.reason = LeftOutShot::Reason::kCopy;
            entry.other = copy->second;
            continue;
        }
        if (m_leftOut.contains(shot)) {
            entry.reason = LeftOutShot::Reason::kStray;
            continue;
        }
        // The shot its image matched, the placed neighbours in input order first.
        const auto here = inputShots->find(shot);
        std::vector<int32_t> candidates;
        if (here != inputShots->end()) {
            if (here != inputShots->begin())
                candidates.push_back(std::prev(here)->first);
            if (std::next(here) != inputShots->end())
                candidates.push_back(std::next(here)->first);
        }
        std::stable_partition(candidates.begin(), candidates.end(),
            [&](int32_t other) { return mosaic.IsShotStitched(other); });
        for (const auto& [other, unused] : *inputShots)
            if (other != shot && std::find(candidates.begin(), candidates.end(), other) == candidates.end())
                candidates.push_back(other);
        int32_t partedFrom = 0;
        for (const int32_t other : candidates)
            if (registered(shot, other)) {
                partedFrom = other;
                break;
            }
        // A shot whose neighbours were both left out was never tried with a placed one: whether
        // its image matches one is not known, and a registration with a shot never placed either
        // tried no rotation of the lens.
        const int32_t stop = here != inputShots->end() ? ChainStopBefore(mosaic, here) : 0;
        if (partedFrom != 0 && (stop == 0 || mosaic.IsShotStitched(partedFrom))) {
            entry.reason = LeftOutShot::Reason::kParted;
            entry.other = partedFrom;
        } else if (stop != 0) {
            entry.reason = LeftOutShot::Reason::kNotReached;
            entry.other = stop;
        }
    }
    return leftOut;
}

int32_t CstStitchingComputationAuto::ChainStopBefore(
    const CtvMosaic& mosaic, CstInputShotMap::const_iterator shot) const
{
    const auto placed = [&](CstInputShotMap::const_iterator it) { return mosaic.IsShotStitched(it->first); };
    if ((shot != inputShots->begin() && placed(std::prev(shot)))
        || (std::next(shot) != inputShots->end() && placed(std::next(shot))))
        return 0;
    // The nearest placed shot on each side in input order; the shot before it on the way is where
    // the chain stopped. The nearer side is told, the earlier one of two as near.
    int32_t stop = 0;
    ptrdiff_t nearest = std::numeric_limits<ptrdiff_t>::max();
    for (auto it = shot; it != inputShots->begin();) {
        const auto before = std::prev(it);
        if (placed(before)) {
            nearest = std::distance(before, shot);
            stop = it->first;
            break;
        }
        it = before;
    }
    for (auto it = std::next(shot); it != inputShots->end(); ++it)
        if (placed(it)) {
            if (std::distance(shot, it) < nearest)
                stop = std::prev(it)->first;
            break;
        }
    return stop;
}

int CstStitchingComputationAuto::RunStitch(CtvMosaic& mosaic, CstAutoStitchDataMap& data,
    const CstShotPairList& allowedPairs, bool closeLoop)
{
    PrepareShots(data);
    if (LeaveOutCopies(data, closeLoop))
        return kNotClosed;

    const double start = *focal, startDistortion = *distortion;
    CstPairProbabilityTable table;
    bool rated = false;
    // Photographs of a full turn are mostly taken one after the other round it: a set not declared
    // a turn is first tried as one (CstTurnTrial). When it is a turn, it is stitched as one, as if
    // declared one. Otherwise every pair is rated as for an open set, from the caller's lens, which
    // takes over what the trial found that it would find again, so that an open set ends as it
    // would have without the trial. Pairs the caller chose say themselves which shots overlap: they
    // are not second-guessed.
    if (!closeLoop && allowedPairs.empty() && kFlatFocalLength > start && data.size() >= 3) {
        m_turnTrial.Begin();
        FindLensFromPairs(data, table, allowedPairs, true, start);
        closeLoop = rated = m_turnTrial.End();
        if (!closeLoop) {
            ForgetPairs(data);
            table.clear();
            *focal = start;
            *distortion = startDistortion;
            adjusted = false;
        }
    }
    if (!rated)
        FindLensFromPairs(data, table, allowedPairs, closeLoop, start);
    m_turnTrial.Reset();
    // In an open set whose lens the pairs' registrations told, the pairs that none registered
    // ahead are mostly chance pairs whose images do not meet, and walking all their hypotheses,
    // hundreds each, took most of the processor time of placing the shots. They try their first
    // hypotheses; the rest of their walks wait until nothing else (the neighbours' rotations
    // searched under that lens) places a shot. Pairs the caller chose are not second-guessed.
    laterHypothesesWait = !closeLoop && allowedPairs.empty() && m_lensFromPairs;

    // The loop may be closed before the end only with a pair rated at least as the entry at
    // position k of the table, k being five entries per shot.
    const int64_t inputCount = static_cast<int64_t>(inputShots->size());
    const auto k = static_cast<int64_t>(static_cast<double>(table.size()) * 5.0 / static_cast<double>(inputCount));
    double closingThreshold = -1.0;
    if (static_cast<int64_t>(table.size()) > k)
        closingThreshold = std::next(table.rbegin(), static_cast<std::ptrdiff_t>(k))->first;

    bool closed = false;
    for (;;) {
        for (auto& entry : data)
            for (auto& attempt : entry.second->attempted)
                attempt.second = false;

        // Probability pass: the best untried pair that joins the chain, restarting from the top
        // after every success.
        for (auto it = table.rbegin(); it != table.rend();) {
            if (CountStitchedInputShots(mosaic) == inputCount)
                break;
            const auto [a, b] = it->second;
            const bool aStitched = mosaic.IsShotStitched(a), bStitched = mosaic.IsShotStitched(b);
            CstAutoStitchData& dataA = *data.at(a);
            CstAutoStitchData& dataB = *data.at(b);
            if (dataA.attempted[b] || (aStitched && bStitched)
                || (!aStitched && !bStitched && mosaic.CountStitchedShots() > 0)) {
                ++it;
                continue;
            }
            BeginPairAttempt(dataA, a, dataB, b, fineLevelCount);
            const int32_t c = aStitched ? b : a;
            if (!StitchPair(mosaic, it->second, data)) {
                ++it;
                continue;
            }
            m_closingAdjustment.reset();
            it = table.rbegin();
            if (!closed) {
                CheckStop();
                if (kFlatFocalLength > *focal && TryClosing(mosaic, data, c, false, table, closingThreshold))
                    closed = true;
                else if (closeLoop && kFlatFocalLength > *focal && IsLoopLinked(mosaic))
                    closed = CloseLinkedLoop(mosaic);
                CheckStop();
            }
        }
        if (CountStitchedInputShots(mosaic) == inputCount)
            break;
        m_closingAdjustment.reset();
        if (closeLoop ? !ForcePlacement(mosaic, data, table)
                      : !(kFlatFocalLength > *focal && RegisterUnplacedNeighbours(mosaic, data, allowedPairs))) {
            if (!laterHypothesesWait || m_waitingWalks.empty())
                break;
            laterHypothesesWait = false;
        }
    }
    laterHypothesesWait = false;

    if (kFlatFocalLength > *focal && CountStitchedInputShots(mosaic) > 0) {
        const bool wasClosed = closed;
        // A shot left out (a photograph of another place) leaves its neighbours in id order to
        // meet each other: when they did, the placed shots close the turn.
        if (!closed && closeLoop && IsLoopLinked(mosaic, true))
            closed = CloseLinkedLoop(mosaic);
        if (!closed)
            closed = TryClosing(mosaic, data, -1, true, table, closingThreshold);
        CheckStop();
        if (!closed && closeLoop)
            closed = CloseByChainEnds(mosaic, data);
        CheckStop();
        const int status =
            m_closingAdjustment ? *m_closingAdjustment : AutoAdjust(mosaic, true, true, tiePoints, adjusted);
        if (!wasClosed && !closed && status == kStitchSucceeded)
            ReportAdjustedCameras(mosaic, false);
        CheckStop();
        TakeFocalFromMosaic(mosaic);
        if (status != kStitchCancelled && RelinkFromCameras(mosaic, data)) {
            if (AutoAdjust(mosaic, true, true, tiePoints, adjusted) == kStitchSucceeded)
                ReportAdjustedCameras(mosaic, closed);
            CheckStop();
            TakeFocalFromMosaic(mosaic);
        }
        m_lastVerdict = VerifyStitch(mosaic, closeLoop, &m_lastVerdictShots);
        if (m_lastVerdict != Verdict::kTrusted)
            return kStitchFailed;
        if (!closeLoop && allowedPairs.empty()) {
            if (const std::optional<CstShotPair> apart = FindNeighboursPlacedApart(mosaic, data)) {
                m_lastVerdict = Verdict::kLinkDisagrees;
                m_lastVerdictShots = {apart->first, apart->second};
                return kStitchFailed;
            }
        }
    }
    // Nothing placed: the caller reports a failure, and a person is told why.
    if (CountStitchedInputShots(mosaic) == 0)
        m_lastVerdict = Verdict::kNothingMatched;
    // A closing pair shows only that two shots overlap: a row that comes back on itself has one
    // too, and closes no turn.
    return closed && CoversFullTurn(mosaic) ? kLoopClosed : kNotClosed;
}

void CstStitchingComputationAuto::FindLensFromPairs(CstAutoStitchDataMap& data, CstPairProbabilityTable& table,
    const CstShotPairList& allowedPairs, bool closeLoop, double start)
{
    // Registrations do not depend on the focal length, placements do: the pairs are registered
    // first, and the focal length they show is the one the shots are placed with. The corners'
    // hypotheses of the pairs need a focal length near the lens's: they are made with one of a
    // common lens, whatever the caller started from, so that the start makes no difference to the
    // stitch; when the lens found is far from it, the pairs are rated and registered again with
    // it. The caller's focal length stays when the images do not tell the lens, and a flat
    // document has none to find.
    const bool lens = kFlatFocalLength > start;
    if (lens)
        *focal = CommonLensFocal(data);
    if (ComputePairProbabilities(table, data, allowedPairs, focal, distortion, levelCount - 1, closeLoop) != 0)
        throw WorkCancelled();
    if (lens) {
        const double common = *focal;
        const bool found = RegisterPairsAndFindFocal(data, table, closeLoop, false);
        if (m_turnTrial.HasStopped())
            return;
        m_lensFromPairs = found;
        if (!found)
            *focal = start;
        // A focal length the pairs' registrations tell is what the focal length search would
        // start from: the first adjustment goes straight to the joint adjustment, as after an
        // adjustment (the search still runs when that fails).
        adjusted = found;
        if (!found || std::fabs(std::log(*focal / common)) > kHypothesisFocalRange) {
            for (auto& [shot, shotData] : data) {
                shotData->hypotheses.clear();
                shotData->firstHypothesesFailed.clear();
                shotData->registrationFailed.clear();
                if (!found)
                    shotData->registrations.clear();
            }
            if (found)
                KeepRegistrationsOfLens(data);
            table.clear();
            if (ComputePairProbabilities(table, data, allowedPairs, focal, distortion, levelCount - 1, closeLoop) != 0)
                throw WorkCancelled();
            if (found)
                RegisterPairsAndFindFocal(data, table, closeLoop, true);
        }
    }

    if (lens && closeLoop && LeaveOutUnmatchedShots(data, table, allowedPairs))
        RegisterPairsAndFindFocal(data, table, closeLoop, true);
}

void CstStitchingComputationAuto::ForgetPairs(CstAutoStitchDataMap& data)
{
    for (auto& [shot, shotData] : data) {
        shotData->hypotheses.clear();
        shotData->registrations.clear();
        shotData->firstHypothesesFailed.clear();
        shotData->registrationFailed.clear();
        shotData->searchedRotations.clear();
    }
    m_leftOut.clear();
    m_gridBlocks = 0;
}

double CstStitchingComputationAuto::CommonLensFocal(const CstAutoStitchDataMap& data) const
{
    for (const auto& [shot, shotData] : data)
        if (shotData->smoothedPyramid)
            return shotData->smoothedPyramid->GetLevel(0)->GetWidth() / 2.0
                / std::tan(kCommonLensField * 3.14159265358979323846 / 360);
    return *focal;
}

bool CstStitchingComputationAuto::RegisterPairsAndFindFocal(CstAutoStitchDataMap& data,
    const CstPairProbabilityTable& table, bool closeLoop, bool lensEstimated)
{
    const std::vector<CstShotPair> ahead = PairsToRegisterAhead(data, table, closeLoop);
    const double ratedWith = *focal;
    bool firstToldLens = false;
    if (!lensEstimated) {
        // The pairs whose first hypotheses hold mostly tell the lens already. When it is one the
        // pairs must be rated again with, their hypotheses and searches all change: the pairs
        // that failed are left to that rating rather than searched over every lens now.
        const size_t failed = RegisterPairsFromFirstHypotheses(data, ahead);
        // A set tried as a turn that these show to be open is worth nothing more of the trial.
        m_turnTrial.NoteFirstRegistrations(data, ahead);
        if (m_turnTrial.HasStopped())
            return false;
        if (failed > 0) {
            const bool estimated = EstimateFocalFromRegistrations(data, ahead, closeLoop);
            if (m_turnTrial.HasStopped())
                return false;
            if (estimated && std::fabs(std::log(*focal / ratedWith)) > kHypothesisFocalRange)
                return true;
            firstToldLens = estimated;
        }
        *focal = ratedWith;
    }
    // Round a turn the pairs of neighbours overlap: searching their rotations is worth its cost,
    // which the chance pairs of an open set, rated from corners, are not. In an open set whose
    // first hypotheses told the lens, the pairs that failed them were mostly chance pairs whose
    // images do not meet: walking their hundreds of other hypotheses took most of the processor
    // time of such a stitch and found nothing. The search of their rotations under that lens,
    // below, looks for them instead; the walk is left for when nothing told the lens.
    if (closeLoop || lensEstimated || !firstToldLens)
        RegisterPairsAhead(data, ahead, 0, closeLoop, lensEstimated ? ratedWith : 0);
    if (!EstimateFocalFromRegistrations(data, ahead, closeLoop) || m_turnTrial.HasStopped())
        return false;
    // A registration that no rotation under that focal length explains was a chance agreement;
    // such a pair, and a pair that nothing registered, may be registered with its rotation
    // searched under that focal length.
    // The estimate reads the registrations alone: when none was dropped or found it stays.
    const bool dropped = DropUnexplainedRegistrations(data, ahead);
    // The neighbours in input order go first: along a partial set they are what overlaps, and
    // what they register places the shots of the pairs further apart, which mostly do not meet
    // (views two apart through a lens narrower than two steps). The search of such a pair and the
    // solves of what it guesses cost as much as a neighbour's and find nothing: only the far pairs
    // the placed shots leave possible are searched. Round a turn every pair ahead is one of
    // neighbours.
    std::vector<CstShotPair> neighbours, far;
    for (const CstShotPair& pair : ahead)
        (closeLoop || AreInputNeighbours(data, pair) ? neighbours : far).push_back(pair);
    size_t registered = RegisterPairsAhead(data, neighbours, *focal, false, 0);
    if (!far.empty())
        registered += RegisterPairsAhead(data, PairsThatMayOverlap(data, ahead, far), *focal, false, 0);
    if (registered > 0 || dropped)
        EstimateFocalFromRegistrations(data, ahead, closeLoop);
    return true;
}

bool CstStitchingComputationAuto::AreInputNeighbours(const CstAutoStitchDataMap& data, const CstShotPair& pair)
{
    const auto first = data.find(std::min(pair.first, pair.second));
    return first != data.end() && std::next(first) != data.end()
        && std::next(first)->first == std::max(pair.first, pair.second);
}

bool CstStitchingComputationAuto::RegisterUnplacedNeighbours(CtvMosaic& mosaic, CstAutoStitchDataMap& data,
    const CstShotPairList& allowedPairs)
{
    // Photographs are mostly taken one after the other along the panorama: a shot that no pair's
    // corners placed is tried with the placed shots next to it by id, their rotation searched
    // under the run's focal length, as round a turn. With nothing placed yet, any two neighbours
    // may start the chain.
    const int32_t placed = CountStitchedInputShots(mosaic);
    const bool anyPlaced = placed > 0;
    // The lens the pairs' registrations showed was found under no distortion: through a wide
    // lens's barrel distortion it comes out long, and the registrations of neighbours, judged
    // under it, were dropped as if no rotation explained them, leaving genuine views out. The
    // shots placed since the lens was last adjusted tell it, distortion and all: it is adjusted
    // from them, and the neighbours tried under it (again, if they were tried under the other).
    if (placed >= 2 && placed != m_lensAdjustedAt) {
        m_lensAdjustedAt = placed;
        const int status = AutoAdjust(mosaic, true, true, tiePoints, adjusted);
        if (status == kStitchCancelled)
            throw WorkCancelled();
        if (status == kStitchSucceeded) {
            TakeFocalFromMosaic(mosaic);
            ReportAdjustedCameras(mosaic, false);
            m_neighboursSearched.clear();
        }
    }
    std::vector<CstShotPair> pairs;
    for (auto it = inputShots->begin(); it != inputShots->end(); ++it) {
        if (mosaic.IsShotStitched(it->first))
            continue;
        for (const auto other : {std::prev(it, it == inputShots->begin() ? 0 : 1), std::next(it)}) {
            if (other == inputShots->end() || other == it || (anyPlaced && !mosaic.IsShotStitched(other->first)))
                continue;
            const CstShotPair pair(std::min(it->first, other->first), std::max(it->first, other->first));
            if ((allowedPairs.empty() || std::find(allowedPairs.begin(), allowedPairs.end(), pair) != allowedPairs.end())
                && m_neighboursSearched.insert(pair).second)
                pairs.push_back(pair);
        }
    }
    if (pairs.empty())
        return false;
    // No registration has told the lens yet (the pairs rated from corners under a common lens
    // found none: a lens far from it): the neighbours' rotations are searched over every lens, and
    // the lens is taken from what they register.
    if (!adjusted) {
        const bool registered = RegisterPairsAhead(data, pairs, 0, true, 0) > 0;
        if (registered && EstimateFocalFromRegistrations(data, pairs, false))
            adjusted = true;
        return registered;
    }
    // A registration of a shot with a placed neighbour that placed nothing in the pass before
    // (the pass tries every such pair) is no reason not to look again: on little texture a few
    // windows in one corner can agree by chance, and the pair's genuine overlap was then never
    // looked for. Such a pair's rotation is searched under the lens as if it had none; what it had
    // stays when the search finds nothing.
    std::vector<std::tuple<int32_t, int32_t, CstPairRegistration>> placedNothing;
    for (const auto& [a, b] : pairs) {
        if (mosaic.IsShotStitched(a) == mosaic.IsShotStitched(b))
            continue;
        for (const auto& [from, to] : {CstShotPair(a, b), CstShotPair(b, a)}) {
            auto& registrations = data.at(from)->registrations;
            if (const auto found = registrations.find(to); found != registrations.end()) {
                placedNothing.emplace_back(from, to, std::move(found->second));
                registrations.erase(found);
            }
        }
    }
    const size_t registered = RegisterPairsAhead(data, pairs, *focal, false, 0);
    for (auto& [from, to, registration] : placedNothing)
        if (!data.at(from)->registrations.contains(to) && !data.at(to)->registrations.contains(from)) {
            data.at(from)->registrations.emplace(to, std::move(registration));
            data.at(from)->registrationFailed.erase(to);
        }
    return registered > 0;
}

int32_t CstStitchingComputationAuto::NextInTurn(const CstAutoStitchDataMap& data, int32_t shot) const
{
    auto it = data.find(shot);
    for (size_t step = 0; step < data.size(); ++step) {
        it = std::next(it) != data.end() ? std::next(it) : data.begin();
        if (!m_leftOut.contains(it->first))
            return it->first;
    }
    return shot;
}

bool CstStitchingComputationAuto::LeaveOutUnmatchedShots(CstAutoStitchDataMap& data, CstPairProbabilityTable& table,
    const CstShotPairList& allowedPairs)
{
    auto registered = [&](int32_t a, int32_t b) {
        return data.at(a)->registrations.contains(b) || data.at(b)->registrations.contains(a);
    };
    std::vector<int32_t> shots;
    for (const auto& entry : data)
        shots.push_back(entry.first);
    const size_t n = shots.size();
    if (n < 4)
        return false;
    size_t linked = 0;
    std::set<int32_t> unmatched;
    for (size_t i = 0; i < n; ++i) {
        const int32_t prev = shots[(i + n - 1) % n], shot = shots[i], next = shots[(i + 1) % n];
        linked += registered(shot, next) ? 1 : 0;
        if (data.at(shot)->smoothedPyramid && !registered(prev, shot) && !registered(shot, next))
            unmatched.insert(shot);
    }
    // Most of the turn must hold together for a shot to be told apart from it; a turn of shots
    // that match nothing is left as it is.
    if (unmatched.empty() || linked * 2 < n || n - unmatched.size() < 3)
        return false;
    m_leftOut = std::move(unmatched);
    m_rateAroundLeftOut = true;
    const int stopped = ComputePairProbabilities(table, data, allowedPairs, focal, distortion, levelCount - 1, true);
    m_rateAroundLeftOut = false;
    if (stopped != 0)
        throw WorkCancelled();
    return true;
}

bool CstStitchingComputationAuto::IsLoopLinked(const CtvMosaic& mosaic, bool placedOnly) const
{
    std::vector<int32_t> loop;
    for (const auto& entry : *inputShots)
        if (!placedOnly || mosaic.IsShotStitched(entry.first))
            loop.push_back(entry.first);
    if (loop.size() < 3)
        return false;
    for (size_t i = 0; i < loop.size(); ++i) {
        const int32_t shot = loop[i], next = loop[(i + 1) % loop.size()];
        if (!mosaic.HasShot(shot) || !mosaic.HasShot(next) || !mosaic.AreShotsLinked(shot, next))
            return false;
    }
    return true;
}

bool CstStitchingComputationAuto::CloseLinkedLoop(CtvMosaic& mosaic)
{
    // The placement linked the last shot to both ends of the chain: the loop is closed as if by
    // a closing pair, and reported so.
    m_closingAdjustment = AutoAdjust(mosaic, true, true, tiePoints, adjusted);
    TakeFocalFromMosaic(mosaic);
    ReportAdjustedCameras(mosaic, true);
    return true;
}

void CstStitchingComputationAuto::TakeFocalFromMosaic(const CtvMosaic& mosaic)
{
    // The first shot stitched: an input shot the run could not place keeps the caller's camera.
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        if (it->second->group > 0) {
            *focal = it->second->camera.focal;
            *distortion = it->second->camera.radialDistortion;
            return;
        }
}
