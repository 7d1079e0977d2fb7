// The automatic stitch of the mosaic kernel: the engine's run on a working mosaic reduced to about
// 640 x 480 pixels a shot, its callbacks, and the link closing and adjustment that follow.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "CmosAutoAdjustStitchNotifier.h"
#include "CmosAutoCompleteStitchNotifier.h"
#include "CmosAutoEngineStartNotifier.h"
#include "CmosAutoLinksClosedNotifier.h"
#include "CmosAutoPromptForceCloseNotifier.h"
#include "CmosAutoShotPlacedNotifier.h"
#include "CmosAutoShotPreparedNotifier.h"
#include "CmosCompleteAdjustStitchNotifier.h"
#include "CmosHarrisExtractedNotifier.h"
#include "CmosKernel.h"
#include "CmosStitchNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvMarkerDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "image/CtvImage.h"
#include "mfc/CSingleLock.h"
#include "stitch/CtvMosaic.h"
#include "win/WinPath.h"

namespace {

constexpr double kWorkingArea = 307200;  // 640 x 480 pixels
// Points found on an image reduced by more than this are too coarse to keep.
constexpr double kLargestPointScale = 3.0;
// A tenth of the flat document's focal length: longer focal lengths are flat documents.
constexpr double kFlatFocalThreshold = 99999.9;
constexpr int kFineMarker = 4;
constexpr int kCoarseMarker = 0;

void ScalePoints(CtvPointMap& points, double factor)
{
    for (auto& [id, position] : points)
        position = CtvVect2<double>(position.x * factor, position.y * factor);
}

// Orientation code -> the angle the computation turns the shot by, degrees.
int32_t OrientationAngle(int code)
{
    switch (code) {
    case 1:
        return 90;
    case 2:
        return -90;
    case 3:
        return 180;
    default:
        return 0;
    }
}

}  // namespace

int CmosKernel::CountLinksToClose(CtvStitch* stitch)
{
    CtvMosaic mosaic;
    if (stitch)
        BuildMosaic(stitch, mosaic);
    int64_t counter = 0;
    CtvShotPointMaps none;
    CtvShotPointMaps synthetic;
    CtvShotPointMaps correspondences;
    CstStitchingComputationBasic::StitchAll(mosaic, none, none, synthetic, correspondences, &counter);
    return static_cast<int>(std::min<int64_t>(counter, INT32_MAX));
}

int CmosKernel::AutoStitch(CtvStitch* stitch, bool closeLoop, const CstShotPairList& links)
{
    m_lastAutoStitchVerdict = Verdict::kTrusted;
    m_lastAutoStitchShots.clear();
    m_lastAutoStitchLeftOut.clear();
    m_lastAutoStitchResult = RunAutoStitch(stitch, closeLoop, links);
    // The engine's shot ids are the project's; a run that made no panorama left nothing out of one.
    if (m_lastAutoStitchResult != 1 && m_lastAutoStitchResult != 2)
        m_lastAutoStitchLeftOut = GetLastLeftOutShots();
    return m_lastAutoStitchResult;
}

int CmosKernel::RunAutoStitch(CtvStitch* stitch, bool closeLoop, const CstShotPairList& links)
{
    if (!stitch)
        return 2;
    CtvDatabase& database = GetDatabase();
    double focal = stitch->GetFocalLength();
    double distortion = stitch->GetRadialDistortion();

    CstInputShotMap toPlace;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        if (!stitch->shots.contains(it.GetId()) || it.Get()->GetMark() == 0)
            toPlace[it.GetId()] = OrientationAngle(it.Get()->GetOrientation());

    // The reduction follows the first shot's image; without one there is nothing to measure.
    CtvShot* first = database.FindShot(-1);
    const CtvImage* firstImage = first ? first->GetImage(-1) : nullptr;
    if (!firstImage || firstImage->GetWidth() <= 0 || firstImage->GetHeight() <= 0)
        return 2;
    const int fullWidth = firstImage->GetWidth();
    const int fullHeight = firstImage->GetHeight();
    const double scale = std::sqrt(static_cast<double>(fullWidth) * fullHeight / kWorkingArea);
    const bool reduced = scale != 1.0;

    CtvMosaic mosaic;
    if (reduced) {
        m_reducedScaleValid = true;
        m_reducedScale = scale;
        ReleaseImageCache();
        focal /= scale;
        // Only the working mosaic has the reduced sizes: every shot keeps its exact size.
        std::map<int, std::pair<int, int>> exact;
        for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
            CtvShot& shot = *it.Get();
            exact[it.GetId()] = {shot.GetWidth(), shot.GetHeight()};
            shot.SetImageSize(static_cast<int>(shot.GetWidth() / scale), static_cast<int>(shot.GetHeight() / scale));
        }
        BuildWorkingMosaic(stitch, toPlace, mosaic);
        for (const auto& [id, size] : exact)
            database.FindShot(id)->SetImageSize(size.first, size.second);
    } else {
        BuildWorkingMosaic(stitch, toPlace, mosaic);
    }
    auto endReduction = [this, reduced] {
        if (reduced) {
            ReleaseImageCache();
            m_reducedScaleValid = false;
        }
    };

    Publish(CmosAutoEngineStartNotifier(static_cast<int32_t>(toPlace.size())));
    CtvShotPointMaps coarse;
    CtvShotPointMaps fine;
    const int result = CstStitchingComputationAuto::AutoStitch(mosaic, toPlace, coarse, fine, links, closeLoop,
        &focal, &distortion);
    // The engine's shot ids are the project's.
    m_lastAutoStitchVerdict = GetLastVerdict();
    m_lastAutoStitchShots.assign(GetLastVerdictShots().begin(), GetLastVerdictShots().end());
    if (result == 1 || result == 2) {
        endReduction();
        return result;
    }

    if (reduced) {
        endReduction();
        focal *= scale;
        for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
            CtvCameraParameters& camera = mosaic.GetShotCamera(it->first);
            camera.focal *= scale;
            camera.principalPoint = CtvVect2<double>(camera.principalPoint.x * scale, camera.principalPoint.y * scale);
        }
        if (scale > kLargestPointScale) {
            coarse.clear();
            fine.clear();
        } else {
            const int levelFull = CstStitchingComputationBasic::GetSizeLevel(fullWidth, fullHeight);
            const int reducedWidth = static_cast<int>(fullWidth / scale);
            const int reducedHeight = static_cast<int>(fullHeight / scale);
            const int levelReduced = CstStitchingComputationBasic::GetSizeLevel(reducedWidth, reducedHeight);
            const double wf = static_cast<int>(fullWidth / std::ldexp(1.0, levelFull - 1));
            const double hf = static_cast<int>(fullHeight / std::ldexp(1.0, levelFull - 1));
            const double wr = static_cast<int>(reducedWidth / std::ldexp(1.0, levelReduced - 1));
            const double hr = static_cast<int>(reducedHeight / std::ldexp(1.0, levelReduced - 1));
            // Coarse points belong to the image reduced to its size level.
            const double ratio = (wf * hf) / (wr * hr);
            if (ratio != 1.0 && std::isfinite(ratio))
                for (auto& [shot, points] : coarse)
                    ScalePoints(points, std::sqrt(ratio));
            for (auto& [shot, points] : fine)
                ScalePoints(points, scale);
        }
    }

    SetStitchFocalDisto(stitch, focal, distortion);
    if (!Continue())
        return 1;

    bool placed = false;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        const int id = it.GetId();
        if (mosaic.HasShot(id) && mosaic.GetShotGroup(id) > 0) {
            it.Get()->GetCamera().SetParameters(mosaic.GetShotCamera(id), -1);
            it.Get()->SetMark(0);
            AddShotToStitch(stitch, it.Get(), id);
            placed = true;
        } else {
            RemoveShotFromStitch(stitch, id);
        }
    }
    if (!placed)
        return 2;

    const int linksToClose = CountLinksToClose(stitch);
    Publish(CmosAutoCompleteStitchNotifier(static_cast<int32_t>((linksToClose + 1) * 1.1)));

    // The points the engine found replace the shots' markers: every shot's old ones go first,
    // then the new ones go in, sorted once at the end.
    for (const auto& [id, points] : coarse)
        if (fine.contains(id))
            DeleteShotMarkers(id);
    bool stored = false;
    for (const auto& [id, points] : coarse) {
        const auto found = fine.find(id);
        if (found == fine.end())
            continue;
        StoreShotMarkers(id, points, found->second, false);
        stored = true;
    }
    if (stored) {
        CSingleLock lock(&m_stitchingLock, TRUE);
        database.GetMarkerDatabase().Sort();
    }
    for (const auto& [id, shot] : stitch->shots) {
        ExtractShotMarkers(id);
        if (!Continue())
            return 1;
    }
    Publish(CmosHarrisExtractedNotifier());

    const int closing = CloseLinksAndAdjust(stitch);
    if (closing == 1 || closing == 2)
        return closing;
    // The final adjustment follows matches found again at full size. On little texture (grass
    // under a plain sky) one link's may lie a furrow off, and along a short open chain nothing
    // else holds the lens: it was taken 40% long, each step 17 degrees short, with every shot
    // still reported placed. The engine's cameras fit the matches it checked them by: they stay
    // when the adjusted ones no longer do.
    if (!AdjustedCamerasHold(stitch, mosaic, scale)) {
        for (const auto& [id, shot] : stitch->shots)
            if (mosaic.HasShot(id) && mosaic.GetShotGroup(id) > 0)
                shot->GetCamera().SetParameters(mosaic.GetShotCamera(id), -1);
        SetStitchFocalDisto(stitch, focal, distortion);
    }
    Publish(CmosCompleteAdjustStitchNotifier());
    if (!Continue())
        return 1;
    return result;
}

bool CmosKernel::AdjustedCamerasHold(CtvStitch* stitch, CtvMosaic& mosaic, double scale)
{
    // The engine's matches are in pixels of the working images: the adjusted cameras are measured
    // against them reduced to that size, in place of the engine's, which go back afterwards.
    std::map<int32_t, CtvCameraParameters> engine;
    for (const auto& [id, shot] : stitch->shots) {
        if (!mosaic.HasShot(id) || mosaic.GetShotGroup(id) <= 0)
            continue;
        engine.emplace(id, mosaic.GetShotCamera(id));
        CtvCameraParameters adjusted;
        shot->GetCamera().GetParameters(adjusted, -1);
        adjusted.focal /= scale;
        adjusted.principalPoint = CtvVect2<double>(adjusted.principalPoint.x / scale, adjusted.principalPoint.y / scale);
        mosaic.SetShotCamera(id, adjusted);
    }
    const bool hold = CamerasFollowTiePoints(mosaic);
    for (const auto& [id, camera] : engine)
        mosaic.SetShotCamera(id, camera);
    return hold;
}

void CmosKernel::BuildWorkingMosaic(CtvStitch* stitch, const CstInputShotMap& toPlace, CtvMosaic& mosaic)
{
    BuildMosaic(stitch, mosaic);
    // Shots outside the stitch enter the run unplaced, with the cameras they have.
    CtvDatabase& database = GetDatabase();
    for (const auto& [id, angle] : toPlace) {
        if (mosaic.HasShot(id))
            continue;
        CtvShot* shot = database.FindShot(id);
        CtvCameraParameters camera;
        shot->GetCamera().GetParameters(camera, -1);
        mosaic.AddShot(CtvVect2<double>(shot->GetWidth(), shot->GetHeight()), id, shot->GetOverlayMode(), 0,
            shot->GetOwnedObject(), shot->GetScale(), shot->GetLevelCount(), camera);
    }
}

void CmosKernel::ShotPrepared(int32_t shot)
{
    Publish(CmosAutoShotPreparedNotifier(shot));
}

void CmosKernel::ShotPlaced(int32_t shotId, const CtvCameraParameters& camera)
{
    CtvDatabase& database = GetDatabase();
    CtvShot* shot = database.FindShot(shotId);
    CtvStitch* stitch = GetCurrentStitch();
    if (!shot || !stitch)
        return;
    shot->GetCamera().SetParameters(camera, -1);
    shot->SetMark(0);
    const double s = GetAutoScale();
    const CtvVect2<double> principal(camera.principalPoint.x * s, camera.principalPoint.y * s);
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        CtvCamera& each = it.Get()->GetCamera();
        each.SetFocal(s * camera.focal, -1);
        each.SetRadialDistortion(camera.radialDistortion, -1);
        each.SetPrincipalPoint(principal, -1);
    }
    stitch->GetFocalLength() = s * camera.focal;
    AddShotToStitch(stitch, shot, shotId);
    AnimateReferenceRotation(stitch, ShotViewRotation(*shot));
    Publish(CmosAutoShotPlacedNotifier(shotId, camera));
}

void CmosKernel::AdjustStitch(const CstCameraMap& cameras, bool closed)
{
    if (cameras.empty())
        return;
    CtvDatabase& database = GetDatabase();
    const double s = GetAutoScale();
    const CtvCameraParameters& firstCamera = cameras.begin()->second;
    for (const auto& [id, camera] : cameras) {
        CtvShot* shot = database.FindShot(id);
        if (!shot)
            continue;
        CtvCamera& target = shot->GetCamera();
        target.SetParameters(camera, -1);
        target.SetFocal(s * firstCamera.focal, -1);
        target.SetRadialDistortion(firstCamera.radialDistortion, -1);
        target.SetPrincipalPoint(CtvVect2<double>(s * camera.principalPoint.x, s * camera.principalPoint.y), -1);
    }
    if (CtvStitch* stitch = GetCurrentStitch())
        stitch->GetFocalLength() = s * firstCamera.focal;
    Publish(CmosAutoAdjustStitchNotifier(closed ? 1 : 0));
}

bool CmosKernel::PromptForceClose()
{
    CmosAutoPromptForceCloseNotifier prompt;
    Publish(prompt);
    return prompt.GetAnswer();
}

void CmosKernel::LinksClosed(int count)
{
    Publish(CmosAutoLinksClosedNotifier(count));
}

int CmosKernel::CloseLinks(CtvStitch* stitch)
{
    if (!stitch)
        return 2;
    CtvShotPointMaps coarse;
    CtvShotPointMaps fine;
    CtvShotPointMaps correspondences;
    GetStitchShotPoints(kCoarseMarker, true, coarse);
    GetStitchShotPoints(kFineMarker, true, fine);
    CollectMatchPoints(kFineMarker, correspondences);
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    CtvShotPointMaps newPoints;
    const int result =
        CstStitchingComputationBasic::StitchAll(mosaic, coarse, fine, newPoints, correspondences, nullptr);
    if (result == 1 || result == 2)
        return result;

    ApplyMosaic(stitch, mosaic);
    CtvDatabase& database = GetDatabase();
    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    std::map<int32_t, int> renumbered;  // the engine's id of a new point -> its marker number
    for (const auto& [shot, points] : newPoints)
        renumbered.merge(AddForcedMarkers(shot, points));
    // Thousands of correspondences go in at once: one at a time, each moved the whole database.
    std::vector<CtvMarker> added;
    std::vector<int> keys;
    for (const auto& [shot, points] : correspondences) {
        for (const auto& [id, position] : points) {
            const auto found = renumbered.find(id);
            CtvMarker& marker = added.emplace_back();
            marker.x = position.x;
            marker.y = position.y;
            keys.insert(keys.end(), {kFineMarker, 0, shot, found != renumbered.end() ? found->second : id});
        }
    }
    markers.InsertAbsent(std::span<const CtvMarker>(added), keys);
    database.SetModified(true);
    PublishStitchChanged();
    return result;
}

int CmosKernel::CloseLinksAndAdjust(CtvStitch* stitch)
{
    const int result = CloseLinks(stitch);
    if (result != 0)
        return result;
    if (stitch->GetFocalLength() < kFlatFocalThreshold) {
        m_camerasAdjusted = true;
        if (AutoAdjust(stitch))
            return 0;
        return Continue() ? 2 : 1;
    }
    CmosShotValueTable focals;
    CmosShotValueTable distortions;
    for (const auto& [id, shot] : stitch->shots) {
        focals[id] = stitch->GetFocalLength();
        distortions[id] = stitch->GetRadialDistortion();
    }
    ChangeFocalDisto(stitch, focals, distortions);
    return 0;
}

int32_t CmosKernel::EstimateStitchWork(CtvStitch* stitch, bool withMembers)
{
    const int64_t total = static_cast<int64_t>(GetDatabase().GetShotIterator().GetCount()) +
        CountLinksToClose(stitch) + (withMembers && stitch ? stitch->GetShotCount() : 0);
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

bool CmosKernel::DumpMatchPoints(int a, int b)
{
    // Debugging aid: the correspondences of two shots as point tracks, one file per shot, in the
    // folder for temporary files.
    std::string first;
    std::string second;
    const CtvString folder = GetTempDirectory();
    if (!win::ToPosixPath((folder + CtvString("match1.tv2")).ToStdString(), first) ||
        !win::ToPosixPath((folder + CtvString("match2.tv2")).ToStdString(), second))
        return false;
    std::FILE* fileA = std::fopen(first.c_str(), "wb");
    if (!fileA)
        return false;
    std::FILE* fileB = std::fopen(second.c_str(), "wb");
    if (!fileB) {
        std::fclose(fileA);
        return false;
    }
    // Every kind-4 marker of the shot, its own points and the correspondences alike.
    auto fineMarkers = [this](int shot) {
        CtvPointMap points;
        CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
        for (auto walk = markers.QueryNumbers(kFineMarker, 0, shot, 0); walk.Matches(); walk.Next()) {
            const CtvMarker marker = walk.GetItem();
            points[walk.GetKey(3)] = CtvVect2<double>(marker.x, marker.y);
        }
        return points;
    };
    const CtvPointMap pointsA = fineMarkers(a);
    const CtvPointMap pointsB = fineMarkers(b);
    auto write = [](std::FILE* file, int number, const CtvVect2<double>& position) {
        std::fprintf(file, "pointTrack\t\"Helper %d\"\trgb( 0 0 0 )\n{\n", number);
        std::fprintf(file, "\t0\t%d\t%d\n}\n", static_cast<int>(position.x), static_cast<int>(position.y));
    };
    for (const auto& [number, position] : pointsA) {
        const auto match = pointsB.find(number);
        if (match == pointsB.end())
            continue;
        write(fileA, number, position);
        write(fileB, number, match->second);
    }
    const bool closed = std::fclose(fileA) == 0;
    return std::fclose(fileB) == 0 && closed;
}
