// The stitch operations of the mosaic kernel: the working mosaic, feature points and their
// markers, stitching and unstitching one shot, focal length, distortion and camera adjustment.
#include "CmosKernel.h"

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <set>

#include "CmosForceStitchNotifier.h"
#include "CmosStitchNotifier.h"
#include "core/CtvDatabase.h"
#include "core/CtvMarker.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "framework/CtvIntTableMap.h"
#include "image/CtvImageT.h"
#include "kernel/CatalogueMessage.h"
#include "mfc/CSingleLock.h"
#include "stitch/CtvMosaic.h"
#include "stitch/StitchResultCodes.h"

namespace {

// Correspondences between shots are stored under the fine kind too, so the kind alone does not
// tell a shot's own point from a match; the marker number does.
constexpr int kKernelStitchCoarseMarker = 0;
constexpr int kKernelStitchFineMarker = 4;
constexpr int kMessageCannotAdjust = 5000001;
constexpr int kKernelStitchMessageStitchFailedClosing = 5000002;
constexpr int kMessageFocalFailedClosing = 5000003;
constexpr int kMessageFocalOffRange = 5000004;
constexpr int kMessageNoFocalDistortion = 5000005;
constexpr int kMessageFocalRaisedTo10mm = 5000085;
constexpr int kKernelStitchAllFlags = 31;

using KernelStitchGray = CtvImageT<CtvGrayT<unsigned char>>;

// ApplyMosaic passes over shots in modes 2 and 3 when it spreads one focal length and distortion
// across the stitch.
bool KernelStitchIsOverlay(int overlayMode) { return overlayMode == 2 || overlayMode == 3; }

CtvCameraParameters FirstFrameParameters(const CtvShot& shot)
{
    CtvCameraParameters parameters;
    shot.GetCamera().GetParameters(parameters, -1);
    return parameters;
}

// Both ends count as inside. A range with last below first, such as 0 to -1, holds no number, and
// CollectMatchPoints relies on that.
bool InRange(int number, int first, int last) { return number >= first && number <= last; }

}  // namespace

// --- The working mosaic ---

void CmosKernel::BuildMosaic(CtvStitch* stitch, CtvMosaic& mosaic)
{
    // The mosaic is a scratch model of the stitch, keyed by the same shot ids. A computation may
    // change it or fail halfway without touching the project; the result counts once ApplyMosaic
    // writes it back. A shot's mark goes in as its group and comes back from there. Self-links are
    // left out, since ApplyMosaic derives them anew.
    for (const auto& [id, shot] : stitch->shots) {
        mosaic.AddShot(CtvVect2<double>(shot->GetWidth(), shot->GetHeight()), id, shot->GetOverlayMode(),
            shot->GetMark(), shot->GetOwnedObject(), shot->GetScale(), shot->GetLevelCount(),
            FirstFrameParameters(*shot));
    }
    // Unlinked and absent neighbours are one state in the mosaic, so only active links are copied.
    for (const auto& [a, links] : stitch->links)
        for (const auto& [b, active] : links)
            if (active && a != b && mosaic.HasShot(a) && mosaic.HasShot(b))
                mosaic.LinkShots(a, b);
}

void CmosKernel::ApplyMosaic(CtvStitch* stitch, const CtvMosaic& mosaic)
{
    // The write-back runs in three passes: the values of the shots, the links, then one shared
    // focal length and distortion. The marks have to be written first, because the last pass
    // searches for a shot whose mark is not 0. A shot the mosaic does not hold keeps its own
    // values in this first pass.
    for (const auto& [id, shot] : stitch->shots) {
        if (!mosaic.HasShot(id))
            continue;
        shot->GetCamera().SetParameters(mosaic.GetShotCamera(id), -1);
        // The shot receives a fresh copy instead of the mosaic's pointer, as the mosaics built in
        // this kernel are locals that end with the operation. Without tables in the mosaic, the
        // shot's former object is replaced by null.
        const CtvIntTableMap* tables = mosaic.GetShotEqualization(id);
        shot->SetOwnedObject(tables ? new CtvIntTableMap(*tables) : nullptr);
        shot->SetMark(mosaic.GetShotGroup(id));
    }
    // Both directions of a pair are written, and false is stored explicitly for pairs without a
    // link. Three shots thus give six entries off the diagonal.
    for (const auto& [a, shotA] : stitch->shots) {
        for (const auto& [b, shotB] : stitch->shots) {
            if (a != b) {
                stitch->links[a][b] = mosaic.AreShotsLinked(a, b);
            } else {
                // A shot stitched without a partner keeps the self-link that the project model
                // marks it with.
                const bool alone = mosaic.IsShotStitched(a) && !mosaic.HasLinkedNeighbour(a);
                // The contains test keeps operator[] from creating a row just to erase from it, as
                // would happen with an unstitched shot that is the sole member.
                if (alone)
                    stitch->links[a][a] = true;
                else if (stitch->links.contains(a))
                    stitch->links[a].erase(a);
            }
        }
    }
    // The first shot with a nonzero mark supplies the values and the break ends the search. With
    // marks 0, 2, 2 that is the second shot, and the unmarked first one receives its focal length
    // too. With no marked shot the stitch keeps its values, a case ChangeFocalDisto has to handle
    // itself.
    for (const auto& [id, shot] : stitch->shots) {
        if (shot->GetMark() == 0)
            continue;
        const CtvCameraParameters first = FirstFrameParameters(*shot);
        stitch->GetFocalLength() = first.focal;
        stitch->GetRadialDistortion() = first.radialDistortion;
        for (const auto& [otherId, other] : stitch->shots) {
            if (KernelStitchIsOverlay(other->GetOverlayMode()))
                continue;
            other->GetCamera().SetFocal(first.focal, -1);
            other->GetCamera().SetRadialDistortion(first.radialDistortion, -1);
        }
        break;
    }
}

// --- Membership ---

bool CmosKernel::AddShotToStitch(CtvStitch* stitch, CtvShot* shot, int shotId)
{
    if (!stitch || !shot)
        return false;
    // The stitch's focal length and distortion are handed over before the membership test, so a
    // shot that already belongs to the stitch receives them as well, although the call then
    // returns false.
    shot->GetCamera().SetFocal(stitch->GetFocalLength(), -1);
    shot->GetCamera().SetRadialDistortion(stitch->GetRadialDistortion(), -1);
    NotifyValues({4000037, 4000041});
    if (stitch->shots.contains(shotId))
        return false;
    stitch->shots[shotId] = shot;
    PublishStitchChanged();
    return true;
}

bool CmosKernel::RemoveShotFromStitch(CtvStitch* stitch, int shotId)
{
    if (!stitch)
        return false;
    const CtvShot* shot = GetDatabase().FindShot(shotId);
    // A nonzero mark means the shot is stitched. It has to go through UnstitchShot first, which
    // clears its links and correspondences; erasing it here would leave those behind in the other
    // members.
    if (!shot || shot->GetMark() != 0 || !stitch->shots.contains(shotId))
        return false;
    stitch->shots.erase(shotId);
    PublishStitchChanged();
    return true;
}

// --- Feature points and markers ---

bool CmosKernel::ExtractShotMarkers(int shotId)
{
    // A recorded number range is the sign that the points were already found, so repeated calls
    // are cheap. To have them found again, DeleteShotMarkers must drop the range first.
    CtvShot* shot = GetDatabase().FindShot(shotId);
    if (!shot)
        return false;
    int first = 0;
    int last = 0;
    if (GetDatabase().GetMarkerDatabase().GetNumberRange(shotId, first, last))
        return true;
    CtvImage* image = GetShotImage(shotId, 0);
    if (!image)
        return false;
    // The points are found on a gray copy, so that the image goes back at once.
    std::unique_ptr<KernelStitchGray> gray;
    // The conversion can throw, for example when memory runs out. The image is therefore released
    // on both paths before the exception travels on.
    try {
        gray = std::make_unique<KernelStitchGray>(*image);
    } catch (...) {
        ReleaseShotImage(image);
        throw;
    }
    ReleaseShotImage(image);
    const int levels = shot->GetLevelCount();
    // Level counts from 1 to 6 are taken from the shot. Anything else, such as 0 or 7, is replaced
    // by a level derived from the size of the gray copy.
    const int sizeLevel = levels >= 1 && levels <= 6 ? levels : GetSizeLevel(gray->GetWidth(), gray->GetHeight());
    CtvPointMap coarse;
    CtvPointMap fine;
    int32_t counter = 0;
    int32_t secondCounter = 0;
    if (!ExtractShotPoints(*gray, shotId, sizeLevel, coarse, fine, &counter, &secondCounter))
        return false;
    StoreShotMarkers(shotId, coarse, fine);
    // Asking for the range again makes the result honest: when no marker could be stored, no range
    // was recorded and the answer is false.
    return GetDatabase().GetMarkerDatabase().GetNumberRange(shotId, first, last);
}

void CmosKernel::StoreShotMarkers(int shotId, const CtvPointMap& coarse, const CtvPointMap& fine, bool sort)
{
    // The lock is held from the first marker until the range is recorded. The range is just a
    // first and a last number, so markers added by another holder of this lock must not fall in
    // between.
    CSingleLock lock(&m_stitchingLock, TRUE);
    CtvDatabase& database = GetDatabase();
    int first = -1;
    int last = -1;
    auto add = [&](const CtvVect2<double>& point, int kind) {
        CtvMarker marker;
        marker.x = point.x;
        marker.y = point.y;
        const int number = database.AddMarker(marker, kind, 0, shotId);
        // A negative number means the marker was not added, and it leaves the range alone. Results
        // 40, -1, 41 give the range 40 to 41.
        if (number < 0)
            return;
        if (first < 0)
            first = number;
        last = number;
    };
    // Coarse and fine points go in one after the other and share a single range. If the coarse
    // ones get 40 to 49 and the fine ones 50 to 79, the shot's range is 40 to 79.
    for (const auto& entry : coarse)
        add(entry.second, kKernelStitchCoarseMarker);
    for (const auto& entry : fine)
        add(entry.second, kKernelStitchFineMarker);
    if (sort)
        database.GetMarkerDatabase().Sort();
    if (first >= 0)
        database.GetMarkerDatabase().SetNumberRange(shotId, first, last);
    database.SetModified(true);
}

void CmosKernel::DeleteShotMarkers(int shotId)
{
    CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
    markers.RemoveLine(3, kKernelStitchFineMarker, 0, shotId, INT_MIN);
    markers.RemoveLine(3, kKernelStitchCoarseMarker, 0, shotId, INT_MIN);
    // The ranges have to go together with the markers. A range left behind would make
    // ExtractShotMarkers report success at once, and the shot would stay without points.
    markers.RemoveNumberRange(shotId);
    markers.RemoveNumberRange2(shotId);
}

int CmosKernel::CollectShotPoints(int shotId, int kind, bool ignoreForced, CtvPointMap& table)
{
    CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
    int first = 0;
    int last = 0;
    // A shot can have two ranges: one for extracted points and a second one for points added by
    // AddForcedMarkers. With ignoreForced false, a shot that has the second range yields no
    // points; with true, that range is not looked at.
    if (!ignoreForced && markers.GetNumberRange2(shotId, first, last))
        return 0;
    if (!markers.GetNumberRange(shotId, first, last))
        return 0;
    int count = 0;
    // The walk starts at the range's first number and runs upwards, so the first number beyond the
    // range ends it. Matches stored under the same kind and shot have numbers outside the range
    // and stay out of the table.
    for (auto walk = markers.QueryNumbers(kind, 0, shotId, first); walk.Matches(); walk.Next()) {
        // The four keys of a marker are kind, 0, shot and number; index 3 is the number.
        const int number = walk.GetKey(3);
        if (number > last)
            break;
        const CtvMarker marker = walk.GetItem();
        table[number] = CtvVect2<double>(marker.x, marker.y);
        ++count;
    }
    return count;
}

void CmosKernel::GetShotPoints(int shotId, int kind, bool ignoreForced, CtvPointMap& table)
{
    // A count of zero leads to extraction and a second collection. If the shot has a range but no
    // points of this kind, ExtractShotMarkers returns immediately, so the image is not searched
    // again.
    if (CollectShotPoints(shotId, kind, ignoreForced, table) == 0 && ExtractShotMarkers(shotId))
        CollectShotPoints(shotId, kind, ignoreForced, table);
}

void CmosKernel::GetStitchShotPoints(int kind, bool ignoreForced, CtvShotPointMaps& tables)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // Indexing the tables creates an entry for each member, which stays empty when no points turn
    // up.
    for (const auto& entry : stitch->shots)
        GetShotPoints(entry.first, kind, ignoreForced, tables[entry.first]);
}

void CmosKernel::CollectMatchPoints(int kind, CtvShotPointMaps& tables)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // This is the counterpart of CollectShotPoints: it gathers the markers outside the shot's own
    // range, which are points of other shots seen in this one. The second range is consulted when
    // the first does not exist.
    CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
    for (const auto& entry : stitch->shots) {
        const int shotId = entry.first;
        int first = 0;
        int last = -1;
        if (!markers.GetNumberRange(shotId, first, last) && !markers.GetNumberRange2(shotId, first, last))
            last = -1;  // no range: every marker is a correspondence
        CtvPointMap& table = tables[shotId];
        // The walk covers the numbers from the lowest on, because matches can lie on either side
        // of the own range. With a range of 40 to 79 and markers 12, 45 and 90, the table receives
        // 12 and 90.
        for (auto walk = markers.QueryNumbers(kind, 0, shotId, INT_MIN); walk.Matches(); walk.Next()) {
            const int number = walk.GetKey(3);
            if (InRange(number, first, last))
                continue;
            const CtvMarker marker = walk.GetItem();
            table[number] = CtvVect2<double>(marker.x, marker.y);
        }
    }
}

void CmosKernel::CollectStitchPoints(int kind, bool ignoreForced, CtvShotPointMaps& tables)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return;
    // Own points and matches share one table per shot without overwriting each other, since the
    // first lie inside the number range and the second outside it. Unlike GetStitchShotPoints,
    // this extracts nothing: a member without stored points contributes none of its own.
    for (const auto& entry : stitch->shots)
        CollectShotPoints(entry.first, kind, ignoreForced, tables[entry.first]);
    CollectMatchPoints(kind, tables);
}

bool CmosKernel::UnlinkShots(int a, int b)
{
    CtvStitch* stitch = GetCurrentStitch();
    if (!stitch)
        return false;
    // The link is cleared in both directions, then the correspondences go. Marks and cameras are
    // left as they are.
    stitch->links[a][b] = false;
    stitch->links[b][a] = false;
    CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
    int first = 0;
    int last = 0;
    // StoreMatches files a point of one shot under the other shot with the same number. The points
    // of a seen in b are therefore the markers of b whose numbers lie in a's range, and the
    // reverse holds for the next removal.
    if (markers.GetNumberRange(a, first, last))
        markers.RemoveLineRange(3, std::array<int, 4>{kKernelStitchFineMarker, 0, b, first}, last);
    if (markers.GetNumberRange(b, first, last))
        markers.RemoveLineRange(3, std::array<int, 4>{kKernelStitchFineMarker, 0, a, first}, last);
    return true;
}

// --- Stitching one shot ---

bool CmosKernel::StitchShot(CtvStitch* stitch, int shotId, bool force, bool interactive)
{
    // Matching against the stitched members is tried first, and forced placement follows if the
    // caller asks for it or the question is answered that way. Both work on the scratch mosaic, so
    // a failure returns with the stitch's cameras and links unchanged; newly extracted points stay
    // stored.
    if (!stitch || !stitch->shots.contains(shotId))
        return false;
    auto mosaic = std::make_unique<CtvMosaic>();
    BuildMosaic(stitch, *mosaic);
    CtvPointMap fine;
    CtvShotPointMaps matches;
    bool placed = false;
    bool forced = false;
    auto place = [&] {
        // A failed match may have filled these tables with marker numbers. They are emptied
        // because the forced computation uses ids of its own, and the flag set here later tells
        // StoreMatches which kind of id it has.
        fine.clear();
        matches.clear();
        int32_t counter = 0;
        forced = CstStitchingComputationBasic::StitchShot(*mosaic, shotId, fine, matches, &counter) == kStitchSucceeded;
        return forced;
    };
    if (force) {
        placed = place();
    } else {
        CtvPointMap coarse;
        CtvShotPointMaps members;
        // Without a stitched member there is nothing to match against, so the tables stay empty
        // and the extraction is spared.
        if (stitch->CountMarkedShots() > 0) {
            ExtractShotMarkers(shotId);
            GetShotPoints(shotId, kKernelStitchCoarseMarker, true, coarse);
            GetShotPoints(shotId, kKernelStitchFineMarker, true, fine);
            CollectStitchPoints(kKernelStitchFineMarker, true, members);
        }
        const int result = AdjustShotFromMatches(*mosaic, shotId, false, true, coarse, fine, matches, &members, false);
        // A shot that was already linked counts as placed, so its result is written back like a
        // new one.
        placed = result == kStitchSucceeded || result == kStitchAlreadyLinked;
        if (!placed && interactive) {
            CmosForceStitchNotifier question;
            Publish(question);
            // The answer is read as soon as Publish returns, so a subscriber has to set it during
            // the call.
            if (question.GetForce()) {
                // A failed match may have left a partial result in the working mosaic.
                mosaic = std::make_unique<CtvMosaic>();
                BuildMosaic(stitch, *mosaic);
                placed = place();
                // The message appears when the forced attempt after the question fails. A declined
                // question, or a failure with force or without interaction, is reported through
                // the return value alone.
                if (!placed)
                    PromptInformation(m_closingMode ? kKernelStitchMessageStitchFailedClosing : kMessageCannotAdjust);
            }
        }
    }
    if (!placed)
        return false;
    ApplyMosaic(stitch, *mosaic);
    StoreMatches(shotId, forced, fine, matches);
    // Subscribers are told last, when cameras, links and markers agree with each other.
    PublishStitchChanged();
    return true;
}

std::map<int32_t, int> CmosKernel::AddForcedMarkers(int shotId, const CtvPointMap& points)
{
    // The returned map leads from the computation's point ids to marker numbers. If ids 0, 1, 2
    // are stored as 80, 81, 82, it holds those three pairs and the second range becomes 80 to 82.
    // A point that could not be added is absent from the map.
    CtvDatabase& database = GetDatabase();
    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    std::map<int32_t, int> numbers;
    int first = -1;
    int last = -1;
    for (const auto& [id, point] : points) {
        CtvMarker marker;
        marker.x = point.x;
        marker.y = point.y;
        const int number = database.AddMarker(marker, kKernelStitchFineMarker, 0, shotId);
        if (number < 0)
            continue;
        numbers[id] = number;
        if (first < 0)
            first = number;
        last = number;
    }
    markers.Sort();
    // The second range is used so that the range of the extracted points, if there is one,
    // survives.
    if (first >= 0)
        markers.SetNumberRange2(shotId, first, last);
    database.SetModified(true);
    return numbers;
}

bool CmosKernel::StoreMatches(int shotId, bool forced, CtvPointMap& fine, const CtvShotPointMaps& matches)
{
    CtvDatabase& database = GetDatabase();
    CtvMarkerDatabase& markers = database.GetMarkerDatabase();
    // Engine point id -> marker number of the shot's own point.
    std::map<int32_t, int> numbers;
    // Without force, the points went into the computation keyed by marker number, and the ids in
    // the matches are used as such numbers directly. Forced ids have no markers yet, so the shot's
    // own points are stored first to obtain numbers.
    if (forced)
        numbers = AddForcedMarkers(shotId, fine);
    for (const auto& [other, points] : matches) {
        // The shot's own points are already stored under its own ranges; writing them again here
        // would mix them with matches.
        if (other == shotId)
            continue;
        for (const auto& [id, position] : points) {
            int number = id;
            if (forced) {
                // A point whose marker was not added has no number, so its matches are dropped as
                // well.
                const auto found = numbers.find(id);
                if (found == numbers.end())
                    continue;
                number = found->second;
            }
            CtvMarker marker;
            marker.x = position.x;
            marker.y = position.y;
            // The pair is expressed by a shared number: point 45 of shot 3, found again in shot 5,
            // is stored under shot 5 with number 45. UnlinkShots and UnstitchShot depend on this
            // to find matches by number range.
            markers.Insert(marker, kKernelStitchFineMarker, 0, other, number);
        }
    }
    return true;
}

bool CmosKernel::UnstitchShot(CtvStitch* stitch, int shotId, bool force)
{
    if (!stitch)
        return false;
    // Unless forced, the last stitched shot stays in place.
    if (!force && stitch->CountMarkedShots() < 2)
        return false;
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    const bool done = mosaic.HasShot(shotId) && Unstitch(mosaic, shotId);
    if (done) {
        ApplyMosaic(stitch, mosaic);
        CtvMarkerDatabase& markers = GetDatabase().GetMarkerDatabase();
        auto removeRange = [&](int shot, int from, int to) {
            if (from <= to)
                markers.RemoveLineRange(3, std::array<int, 4>{kKernelStitchFineMarker, 0, shot, from}, to);
        };
        int first = 0;
        int last = 0;
        // Forced points are removed from the members, the shot itself included, which takes both
        // the points and their matches.
        if (markers.GetNumberRange2(shotId, first, last))
            for (const auto& entry : stitch->shots)
                removeRange(entry.first, first, last);
        const bool hasPoints = markers.GetNumberRange(shotId, first, last);
        if (hasPoints) {
            // The shot's extracted points stay with it, so that it can be stitched again without
            // another extraction. What goes is their copies in the other members.
            for (const auto& entry : stitch->shots)
                if (entry.first != shotId)
                    removeRange(entry.first, first, last);
            // Markers of this shot below its own range are matches to points of other shots. With
            // an own range of 40 to 79, this removes 0 to 39 and the call further down removes 80
            // and up. If the range starts at 0, nothing lies below it.
            if (first > 0)
                removeRange(shotId, 0, first - 1);
        }
        // Correspondences to points of later shots carry numbers past the shot's own.
        removeRange(shotId, hasPoints ? last + 1 : 0, INT_MAX);
    }
    PublishStitchChanged();
    return done;
}

// --- Focal length, distortion and the camera adjustment ---

void CmosKernel::ScaleReferenceFocal(CtvStitch& stitch, double oldFocal, double newFocal)
{
    // The reference camera keeps its zoom relative to the stitch: when the focal length goes from
    // 1000 to 1500, a reference focal length of 800 becomes 1200. A zero or non-finite input would
    // spoil the ratio, so the reference is then left alone.
    if (oldFocal == 0 || !std::isfinite(oldFocal) || !std::isfinite(newFocal))
        return;
    const double scaled = stitch.referenceCamera.focal * (newFocal / oldFocal);
    // Finite inputs can still overflow in the product, in which case the former value stays.
    if (std::isfinite(scaled))
        stitch.referenceCamera.focal = scaled;
}

bool CmosKernel::ChangeFocalDisto(CtvStitch* stitch, CmosShotValueTable focals, CmosShotValueTable distortions)
{
    if (!stitch)
        return false;
    CtvDatabase& database = GetDatabase();
    // The old value is copied before the assignments below, which write through the reference that
    // GetFocalLength returns. ScaleReferenceFocal needs it at the end.
    const double oldFocal = stitch->GetFocalLength();
    CtvShotPointMaps points;
    CollectStitchPoints(kKernelStitchFineMarker, true, points);
    bool result = false;
    // A single entry under key 0 is a value for the whole project: 0 with 1200 gives that focal
    // length to the stitch and to the database's shots, members or not. Clearing the table then
    // keeps it from the computation below. The tables are passed by value, so the caller's copy is
    // unaffected.
    if (focals.size() == 1 && focals.begin()->first == 0) {
        stitch->GetFocalLength() = focals.begin()->second;
        for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
            it.Get()->GetCamera().SetFocal(stitch->GetFocalLength(), -1);
        database.SetModified(true);
        focals.clear();
        result = true;
    }
    // Distortion is handled independently of the focal length. One call can set a common focal
    // length and single distortions; the mosaic built afterwards then already contains the new
    // focal length.
    if (distortions.size() == 1 && distortions.begin()->first == 0) {
        stitch->GetRadialDistortion() = distortions.begin()->second;
        for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
            it.Get()->GetCamera().SetRadialDistortion(stitch->GetRadialDistortion(), -1);
        database.SetModified(true);
        distortions.clear();
        result = true;
    }
    if (!focals.empty() || !distortions.empty()) {
        CtvMosaic mosaic;
        BuildMosaic(stitch, mosaic);
        const int code = ChangeFocalDistortion(mosaic, focals, distortions, points);
        // A refusal is reported when the stitch has shots. A common value set above stays in
        // force, and the result remains true for it.
        if (code != kStitchSucceeded && stitch->GetShotCount() > 0) {
            PromptInformation(kMessageFocalOffRange);
        } else if (code == kStitchSucceeded) {
            ApplyMosaic(stitch, mosaic);
            // Writing back takes the stitch's values from a stitched member; without one the
            // members got the new values and the stitch, which hands its values to every shot
            // that joins, must take them too.
            if (stitch->CountMarkedShots() == 0) {
                if (!focals.empty())
                    stitch->GetFocalLength() = focals.begin()->second;
                if (!distortions.empty())
                    stitch->GetRadialDistortion() = distortions.begin()->second;
            }
            database.SetModified(true);
            result = true;
        }
    }
    // The focal length is read again because ApplyMosaic may have replaced it. If it did not
    // change, the ratio is 1 and the reference camera stays as it was.
    ScaleReferenceFocal(*stitch, oldFocal, stitch->GetFocalLength());
    NotifyValues({5000038, 5000039, 5000042, 5000033});
    PublishStitchChanged();
    return result;
}

void CmosKernel::SetStitchFocalDisto(CtvStitch* stitch, double focal, double distortion)
{
    if (!stitch)
        return;
    // Just the stitch's own values and the reference camera change here. The shots keep their
    // cameras, in contrast to ChangeFocalDisto.
    const double oldFocal = stitch->GetFocalLength();
    stitch->GetFocalLength() = focal;
    stitch->GetRadialDistortion() = distortion;
    ScaleReferenceFocal(*stitch, oldFocal, focal);
    NotifyValues({5000038, 5000039, 5000042, 5000033});
    PublishStitchChanged();
}

bool CmosKernel::AutoAdjust(CtvStitch* stitch)
{
    // With both states at 1 the call ends before any points are collected. The computation is told
    // separately whether each state is 0, so a state of 2 passes this test but is handed on as
    // false.
    if (!stitch || (stitch->focalState == 1 && stitch->distortionState == 1))
        return false;
    CtvDatabase& database = GetDatabase();
    CtvShotPointMaps points;
    CollectStitchPoints(kKernelStitchFineMarker, true, points);
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    // The cameras of the database's shots are saved, members or not, and put back if the
    // adjustment fails or is cancelled.
    std::map<int, CtvCameraParameters> kept;
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        kept[it.GetId()] = FirstFrameParameters(*it.Get());
    const int code = CstStitchingComputationBasic::AutoAdjust(mosaic, stitch->focalState == 0,
        stitch->distortionState == 0, points, m_camerasAdjusted);
    // A focal length found too small still counts as a result: it is applied, and the user gets a
    // message about it.
    if (code == kStitchSucceeded || code == kStitchFocalTooSmall) {
        ApplyMosaic(stitch, mosaic);
        // The flag is handed to the next adjustment, which thereby learns that an earlier one
        // succeeded.
        m_camerasAdjusted = true;
        if (code == kStitchFocalTooSmall)
            PromptInformation(kMessageFocalRaisedTo10mm);
        database.SetModified(true);
        return true;
    }
    for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next())
        it.Get()->GetCamera().SetParameters(kept[it.GetId()], -1);
    // A person who stopped the adjustment is told nothing more.
    if (code != kStitchCancelled)
        PromptInformation(m_closingMode ? kMessageFocalFailedClosing : kMessageNoFocalDistortion);
    return false;
}

// --- Operations without a caller ---

double CmosKernel::GetShotPairOverlap(int a, int b)
{
    const CtvShot* shotA = GetDatabase().FindShot(a);
    const CtvShot* shotB = GetDatabase().FindShot(b);
    if (!shotA || !shotB)
        return 0;
    // The pair gets a mosaic of its own, so the two shots need not belong to a stitch. The result
    // 0 is also returned when one of them does not exist.
    CtvMosaic mosaic;
    for (const CtvShot* shot : {shotA, shotB})
        mosaic.AddShot(CtvVect2<double>(shot->GetWidth(), shot->GetHeight()), shot == shotA ? a : b,
            shot->GetOverlayMode(), shot->GetMark(), nullptr, shot->GetScale(), shot->GetLevelCount(),
            FirstFrameParameters(*shot));
    return ComputeOverlapArea(mosaic, a, b);
}

bool CmosKernel::TryAdjustShot(CtvStitch* stitch, int shotId)
{
    if (!stitch || !stitch->shots.contains(shotId))
        return false;
    // This is a trial run: the mosaic is dropped at the end and just the answer is kept. Points
    // extracted on the way do remain in the database.
    CtvMosaic mosaic;
    BuildMosaic(stitch, mosaic);
    CtvPointMap coarse;
    CtvPointMap fine;
    GetShotPoints(shotId, kKernelStitchCoarseMarker, true, coarse);
    GetShotPoints(shotId, kKernelStitchFineMarker, true, fine);
    CtvShotPointMaps matches;
    const int result = AdjustShotFromMatches(mosaic, shotId, true, false, coarse, fine, matches, nullptr, false);
    return result == kStitchSucceeded || result == kStitchAlreadyLinked;
}

bool CmosKernel::ExtractAllShotMarkers()
{
    // The ids are copied first, because extraction changes the database and should not run under
    // an open iterator.
    std::vector<int> ids;
    for (auto it = GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        ids.push_back(it.GetId());
    BeginPhase(static_cast<int>(ids.size()));
    for (int id : ids) {
        // Shots finished before a cancellation keep their markers, so a later run passes over them
        // quickly. The phase is closed on this path too.
        if (!Continue()) {
            EndPhase();
            return false;
        }
        // The result is not checked, so a shot whose points cannot be found does not stop the
        // others.
        ExtractShotMarkers(id);
        Advance(1);
    }
    EndPhase();
    return true;
}

void CmosKernel::PromptInformation(int messageId)
{
    CtvSubKernel::PromptInformation(FormatCatalogueMessage(messageId));
}

void CmosKernel::PublishStitchChanged()
{
    Publish(CmosStitchNotifier());
}

void CmosKernel::NotifyValues(std::initializer_list<int> ids)
{
    for (int id : ids)
        Refresh(id, kKernelStitchAllFlags);
}
