/*
 * Saves a realistic project, loads it again and compares the two databases, and feeds hand-written
 * documents to the loader to pin down its edge cases. The comparison works top down:
 * ExpectSameProject walks the collections of both databases and hands shots and stitches to
 * helpers of their own, which share the camera, rotation and marker checks. Reader holds a
 * database with its handlers attached, and LoadText writes a document into a temporary folder and
 * loads it from there. Values that may be rounded on their way through the file get a tolerance;
 * the others must come back equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ProjectTestSupport.h"

namespace {

// About 1.75e-5 radians. It is applied to matrix entries, since turning a rotation by a small
// angle d changes no entry by more than about d.
constexpr double kAngleTolerance = 1e-3 * M_PI / 180;  // a thousandth of a degree
// An absolute bound in image pixels, the unit in which marker coordinates are kept.
constexpr double kMarkerTolerance = 0.01;

// The bound grows with the expected value: 700 with a relative 1e-5 allows 0.007. An expected
// value of 0 leaves no room at all, so the actual value must then be exactly 0.
void ExpectNear(double expected, double actual, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << what;
}

// Compares entries and not angles, because at a middle angle of 90 degrees different sets of
// angles describe the same matrix.
void ExpectSameRotation(const CtvMatrix33& a, const CtvMatrix33& b, const char* what)
{
    const double ea[] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
    const double eb[] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(ea[i], eb[i], kAngleTolerance) << what << " entry " << i;
}

void ExpectSameVector(const CtvVect3<double>& a, const CtvVect3<double>& b, const char* what)
{
    EXPECT_DOUBLE_EQ(a.x, b.x) << what;
    EXPECT_DOUBLE_EQ(a.y, b.y) << what;
    EXPECT_DOUBLE_EQ(a.z, b.z) << what;
}

using MarkerRow = std::tuple<int, int, int, double, double, double, double>;  // set, face, number, x, y, cs, re

// Gathers the markers of one shot from sets 0 and 4, over all cube faces. The rows leave out the
// shot id, so markers of shots with different ids can be compared. Rows come in the order of set,
// face and query, which lets two results be matched index by index.
std::vector<MarkerRow> MarkersOf(CtvDatabase& database, int shot)
{
    std::vector<MarkerRow> rows;
    for (int set : {0, 4})
        for (int face = 0; face < CtvShot::kCubeFaceCount; ++face)
            for (auto it = database.GetMarkerDatabase().QueryNumbers(set, face, shot, 0); it.Matches(); it.Next()) {
                const CtvMarker marker = it.GetItem();
                rows.emplace_back(set, face, it.GetKey(3), marker.x, marker.y, marker.score, marker.residual);
            }
    return rows;
}

void ExpectSameMarkers(CtvDatabase& original, int originalShot, CtvDatabase& loaded, int loadedShot)
{
    const std::vector<MarkerRow> a = MarkersOf(original, originalShot);
    const std::vector<MarkerRow> b = MarkersOf(loaded, loadedShot);
    // A fatal assertion leaves just this helper; the calling helper or test carries on. Here it
    // keeps the loop below from reading past the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::get<0>(a[i]), std::get<0>(b[i])) << "set of marker " << i;
        EXPECT_EQ(std::get<1>(a[i]), std::get<1>(b[i])) << "face of marker " << i;
        EXPECT_EQ(std::get<2>(a[i]), std::get<2>(b[i])) << "number of marker " << i;
        EXPECT_NEAR(std::get<3>(a[i]), std::get<3>(b[i]), kMarkerTolerance);
        EXPECT_NEAR(std::get<4>(a[i]), std::get<4>(b[i]), kMarkerTolerance);
        EXPECT_DOUBLE_EQ(std::get<5>(a[i]), std::get<5>(b[i]));
        EXPECT_DOUBLE_EQ(std::get<6>(a[i]), std::get<6>(b[i]));
    }
    // Set to 0 so that both sides still compare equal if a range query finds nothing and leaves
    // its outputs alone. The second query reuses them, which holds for the same reason once the
    // first pair matched.
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    EXPECT_EQ(original.GetMarkerDatabase().GetNumberRange(originalShot, a1, a2),
              loaded.GetMarkerDatabase().GetNumberRange(loadedShot, b1, b2));
    EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(b1, b2));
    EXPECT_EQ(original.GetMarkerDatabase().GetNumberRange2(originalShot, a1, a2),
              loaded.GetMarkerDatabase().GetNumberRange2(loadedShot, b1, b2));
    EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(b1, b2));
}

// Compares what shot cameras and stitch cameras have in common. Pixel ratio is left out because
// per-frame stitch cameras lose it on the way through the file; ExpectSameShot checks it for shot
// cameras itself. The focal length gets a relative tolerance since documents give a field of view
// in its place, and it has to be calculated back.
void ExpectSameCamera(const CtvCameraParameters& a, const CtvCameraParameters& b, const char* what)
{
    ExpectNear(a.focal, b.focal, 1e-5, what);
    EXPECT_DOUBLE_EQ(a.radialDistortion, b.radialDistortion) << what;
    ExpectSameVector(a.centre, b.centre, what);
    ExpectSameRotation(a.rotation, b.rotation, what);
}

// Expects equal ids on both sides, so it suits a load into an empty database, where the file's
// indexes are not shifted. The databases are passed along for the lookups of contours and markers,
// which are not reached through the shot.
void ExpectSameShot(CtvDatabase& original, CtvShot& a, CtvDatabase& loaded, CtvShot& b)
{
    SCOPED_TRACE(a.GetName().ToStdString());
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetImageFile(), b.GetImageFile());
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetFirstFrame(), b.GetFirstFrame());
    EXPECT_EQ(a.GetLastFrame(), b.GetLastFrame());
    EXPECT_EQ(a.GetFieldMode(), b.GetFieldMode());
    EXPECT_EQ(a.GetLevelCount(), b.GetLevelCount());
    EXPECT_EQ(a.GetOrientation(), b.GetOrientation());
    double rowA, colA, rowB, colB;
    a.GetOffset(rowA, colA);
    b.GetOffset(rowB, colB);
    EXPECT_EQ(rowA, rowB);
    EXPECT_EQ(colA, colB);
    EXPECT_EQ(a.GetPlacementMode(), b.GetPlacementMode());
    EXPECT_EQ(a.GetPlacement(), b.GetPlacement());
    EXPECT_EQ(a.GetCamera().GetCameraDeviceId(), b.GetCamera().GetCameraDeviceId());

    CtvCameraParameters ca, cb;
    ASSERT_TRUE(a.GetCamera().GetParameters(ca, 0));
    ASSERT_TRUE(b.GetCamera().GetParameters(cb, 0));
    ExpectSameCamera(ca, cb, "frame 0");
    EXPECT_DOUBLE_EQ(ca.pixelRatio, cb.pixelRatio);
    EXPECT_EQ(ca.flag, cb.flag);
    // Stored as fractions of the image size with six digits.
    EXPECT_NEAR(ca.principalPoint.x, cb.principalPoint.x, 1e-3);
    // For a fraction between 0.1 and 1, rounding at the sixth digit moves it by at most 0.0000005,
    // which is 0.00032 pixels in an image 640 wide. The bound of 0.001 leaves room for that.
    EXPECT_NEAR(ca.principalPoint.y, cb.principalPoint.y, 1e-3);

    EXPECT_EQ(a.GetScale(), b.GetScale());
    // Compares presence only: the two databases own separate objects, so the pointers themselves
    // always differ.
    ASSERT_EQ(a.GetOwnedObject() != nullptr, b.GetOwnedObject() != nullptr);
    if (a.GetOwnedObject()) {
        std::vector<int> keys;
        // Tables with a negative segment length are not expected back. The loaded keys are
        // collected without this filter, so such a table turning up after the load would fail the
        // key comparison.
        for (const auto& [key, table] : *a.GetOwnedObject())
            if (table->segmentLength >= 0)
                keys.push_back(key);
        std::vector<int> loadedKeys;
        for (const auto& [key, table] : *b.GetOwnedObject())
            loadedKeys.push_back(key);
        EXPECT_EQ(keys, loadedKeys);
        for (int key : keys) {
            const CtvIntTable& ta = *a.GetOwnedObject()->Get(key);
            const CtvIntTable& tb = *b.GetOwnedObject()->Get(key);
            // Must come before the comparison of values, which reads ta.count entries from both
            // arrays.
            ASSERT_EQ(ta.count, tb.count);
            EXPECT_TRUE(std::equal(ta.values.get(), ta.values.get() + ta.count, tb.values.get()));
            EXPECT_EQ(ta.segmentLength, tb.segmentLength);
            EXPECT_EQ(std::make_tuple(ta.startX, ta.startY, ta.directionX, ta.directionY, ta.imageWidth, ta.imageHeight),
                      std::make_tuple(tb.startX, tb.startY, tb.directionX, tb.directionY, tb.imageWidth, tb.imageHeight));
        }
    }

    // The cast gives null for a missing mask as well as for a mask of another kind, so the
    // assertion below covers both.
    auto* maskA = dynamic_cast<CtvMaskContour*>(a.GetMask());
    auto* maskB = dynamic_cast<CtvMaskContour*>(b.GetMask());
    ASSERT_TRUE(maskA && maskB);
    const CtvMaskContour::FrameContours& contoursA = maskA->GetContours(0);
    const CtvMaskContour::FrameContours& contoursB = maskB->GetContours(0);
    ASSERT_EQ(contoursA.size(), contoursB.size());
    // Both iterators advance together while only the first is tested against its end; the size
    // check above is what keeps the second inside its map.
    for (auto ia = contoursA.begin(), ib = contoursB.begin(); ia != contoursA.end(); ++ia, ++ib) {
        auto* pa = dynamic_cast<CtvPolygon2D*>(ia->second);
        auto* pb = dynamic_cast<CtvPolygon2D*>(ib->second);
        ASSERT_TRUE(pa && pb);
        EXPECT_EQ(pa->GetName(), pb->GetName());
        ASSERT_EQ(pa->GetNodeCount(), pb->GetNodeCount());
        for (int n = 0; n < pa->GetNodeCount(); ++n) {
            EXPECT_EQ(pa->GetNode(n).position.x, pb->GetNode(n).position.x);
            EXPECT_EQ(pa->GetNode(n).position.y, pb->GetNode(n).position.y);
        }
        // The polygon held by the loaded mask must be the very object the database finds under
        // that id, not an equal copy of it.
        EXPECT_EQ(loaded.FindContour(ib->first), pb);
    }
    ExpectSameMarkers(original, a.GetId(), loaded, b.GetId());
}

// Compares members and links by shot id, so it needs a load that kept the ids of the file, as
// ExpectSameShot does.
void ExpectSameStitch(CtvStitch& a, CtvStitch& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    std::vector<int> membersA, membersB;
    for (const auto& [id, shot] : a.shots)
        membersA.push_back(id);
    for (const auto& [id, shot] : b.shots)
        membersB.push_back(id);
    EXPECT_EQ(membersA, membersB);
    EXPECT_EQ(a.links, b.links);
    for (const auto& [id, shot] : b.shots)
        EXPECT_EQ(shot->GetMark(), a.shots[id]->GetMark());
    ExpectNear(a.GetFocalLength(), b.GetFocalLength(), 1e-5, "global focal");
    EXPECT_DOUBLE_EQ(a.GetRadialDistortion(), b.GetRadialDistortion());
    EXPECT_EQ(a.focalState, b.focalState);
    EXPECT_EQ(a.distortionState, b.distortionState);
    ExpectSameCamera(a.referenceCamera, b.referenceCamera, "reference camera");
    EXPECT_EQ(a.hdValue, b.hdValue);
    ExpectSameRotation(a.horizon, b.horizon, "horizon");
    EXPECT_EQ(a.horizonEnabled, b.horizonEnabled);
    ASSERT_EQ(a.shotCameras.size(), b.shotCameras.size());
    for (auto ia = a.shotCameras.begin(), ib = b.shotCameras.begin(); ia != a.shotCameras.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        ExpectSameCamera(ia->second, ib->second, "per-frame camera");
    }
    EXPECT_EQ(a.renderAreaKind, b.renderAreaKind);
    // Both sides of this check are from the loaded stitch: after a load the render area is seen
    // through the reference camera, whatever camera the saved stitch had there.
    EXPECT_EQ(b.renderAreaCamera, b.referenceCamera);
    EXPECT_EQ(a.renderAreaWidth, b.renderAreaWidth);
    EXPECT_EQ(a.renderAreaHeight, b.renderAreaHeight);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.renderAreaRect[i], b.renderAreaRect[i]);
    EXPECT_EQ(a.gcMode, b.gcMode);
    EXPECT_EQ(a.gcValue, b.gcValue);
}

// Hot spots share the contour collection with mask polygons, so they are picked out by their type.
// The result follows the order of the collection, and ExpectSameProject relies on that when it
// pairs the spots of two databases by index.
std::vector<CtvHotSpot*> HotSpotsOf(CtvDatabase& database)
{
    std::vector<CtvHotSpot*> spots;
    for (CtvMapIterator<CtvContour*> it = database.GetContourIterator(); !it.IsAtEnd(); it.Next())
        if (auto* spot = dynamic_cast<CtvHotSpot*>(it.Get()))
            spots.push_back(spot);
    return spots;
}

// Expects b to hold this one project and nothing else. The loops visit the ids of a, so an element
// that exists only in b would go unnoticed without the count asserted before each loop.
void ExpectSameProject(CtvDatabase& a, CtvDatabase& b)
{
    ASSERT_EQ(a.GetLocatorIterator().GetCount(), b.GetLocatorIterator().GetCount());
    for (CtvMapIterator<CtvLocator*> it = a.GetLocatorIterator(); !it.IsAtEnd(); it.Next()) {
        const CtvLocator& la = *it.Get();
        const CtvLocator* lb = b.FindLocator(it.GetId());
        ASSERT_TRUE(lb);
        EXPECT_EQ(la.GetName(), lb->GetName());
        EXPECT_EQ(la.kind, lb->kind);
        EXPECT_EQ(la.hasPosition, lb->hasPosition);
        // The position means something only when its flag is set, so it is compared only then; the
        // colour below follows the same rule.
        if (la.hasPosition) {
            ExpectSameVector(la.position, lb->position, "locator");
        }
        EXPECT_EQ(la.hasColour, lb->hasColour);
        if (la.hasColour) {
            EXPECT_TRUE(std::equal(la.colour, la.colour + 3, lb->colour));
        }
    }
    ASSERT_EQ(a.GetMonoCalibrationManipIterator().GetCount(), b.GetMonoCalibrationManipIterator().GetCount());
    for (auto it = a.GetMonoCalibrationManipIterator(); !it.IsAtEnd(); it.Next()) {
        const CtvMonoCalibrationManip* cb = b.FindMonoCalibrationManip(it.GetId());
        ASSERT_TRUE(cb);
        EXPECT_EQ(it.Get()->GetName(), cb->GetName());
        int idsA[6], idsB[6];
        it.Get()->GetLocatorIds(idsA);
        cb->GetLocatorIds(idsB);
        EXPECT_TRUE(std::equal(idsA, idsA + 6, idsB));
    }
    // Field of view, distortion and image size of every device come from the stitch (see the
    // table of kept behaviour); the rest comes back.
    ASSERT_EQ(a.GetCameraDeviceIterator().GetCount(), b.GetCameraDeviceIterator().GetCount());
    for (auto it = a.GetCameraDeviceIterator(); !it.IsAtEnd(); it.Next()) {
        const CtvCameraDevice& da = *it.Get();
        const CtvCameraDevice* db = b.FindCameraDevice(it.GetId());
        ASSERT_TRUE(db);
        EXPECT_EQ(da.GetName(), db->GetName());
        EXPECT_EQ(da.GetFilmBackMode(), db->GetFilmBackMode());
        EXPECT_EQ(da.GetFilmBackWidth(), db->GetFilmBackWidth());
        EXPECT_EQ(da.GetFilmBackHeight(), db->GetFilmBackHeight());
        EXPECT_EQ(da.GetPrincipalPointMode(), db->GetPrincipalPointMode());
        double xa, ya, xb, yb;
        da.GetPrincipalPoint(xa, ya);
        db->GetPrincipalPoint(xb, yb);
        EXPECT_EQ(std::make_pair(xa, ya), std::make_pair(xb, yb));
    }
    ASSERT_EQ(a.GetShotIterator().GetCount(), b.GetShotIterator().GetCount());
    for (auto it = a.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
        CtvShot* sb = b.FindShot(it.GetId());
        ASSERT_TRUE(sb);
        ExpectSameShot(a, *it.Get(), b, *sb);
    }
    ASSERT_EQ(a.GetStitchIterator().GetCount(), b.GetStitchIterator().GetCount());
    // Looks at the first stitch of each database, which for a project with one stitch is the whole
    // collection.
    ExpectSameStitch(*a.GetStitchIterator().Get(), *b.GetStitchIterator().Get());
    // A full load leaves the stitch it built selected.
    EXPECT_TRUE(b.IsSelected(b.GetStitchIterator().GetId()));

    const std::vector<CtvHotSpot*> spotsA = HotSpotsOf(a);
    const std::vector<CtvHotSpot*> spotsB = HotSpotsOf(b);
    ASSERT_EQ(spotsA.size(), spotsB.size());
    for (size_t i = 0; i < spotsA.size(); ++i) {
        const CtvHotSpot& ha = *spotsA[i];
        const CtvHotSpot& hb = *spotsB[i];
        EXPECT_EQ(ha.description, hb.description);
        EXPECT_EQ(ha.url, hb.url);
        EXPECT_EQ(ha.urlKind, hb.urlKind);
        EXPECT_EQ(ha.targetName, hb.targetName);
        EXPECT_EQ(ha.target, hb.target);
        EXPECT_EQ(ha.hasView, hb.hasView);
        // The view's controller and angles are compared only for hot spots that have a view.
        if (ha.hasView) {
            EXPECT_EQ(std::make_tuple(ha.controller, ha.pan, ha.tilt, ha.fov),
                      std::make_tuple(hb.controller, hb.pan, hb.tilt, hb.fov));
        }
        ASSERT_EQ(ha.GetNodeCount(), hb.GetNodeCount());
        for (int n = 0; n < ha.GetNodeCount(); ++n)
            ExpectSameVector(ha.GetNode(n).position, hb.GetNode(n).position, "hot-spot node");
    }

    CtvSeamerRenderParams& ra = a.GetRenderParams();
    CtvSeamerRenderParams& rb = b.GetRenderParams();
    EXPECT_EQ(std::make_tuple(ra.publishFormat, ra.imageFormat, ra.referenceWidth, ra.referenceHeight, ra.width, ra.height),
              std::make_tuple(rb.publishFormat, rb.imageFormat, rb.referenceWidth, rb.referenceHeight, rb.width, rb.height));
    EXPECT_EQ(std::make_tuple(ra.camFlag, ra.cxChoice, ra.fxFlag, ra.sharpenLevel, ra.alignmentOff),
              std::make_tuple(rb.camFlag, rb.cxChoice, rb.fxFlag, rb.sharpenLevel, rb.alignmentOff));
    EXPECT_EQ(ra.outputFolder, rb.outputFolder);
    EXPECT_EQ(ra.outputFileName, rb.outputFileName);
}

// A database ready to read projects as the document kernel prepares it.
struct Reader {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // shotLoaded is built from the database.
    CtvDatabase database{true};
    TestCreateShotHandler createShot;
    TestShotLoadedHandler shotLoaded{database};
    TestDisplayMessageHandler messages;

    Reader()
    {
        // The database is given the addresses of this object's own members, so a Reader has to
        // stay where it was made and must not be copied. A test can take a handler away again by
        // passing null for its slot.
        database.SetHostPointer1(&createShot);
        database.SetHostPointer2(&shotLoaded);
        database.SetHostPointer3(&messages);
    }
};

// The document, written beside the test's files, read into the reader's database.
bool LoadText(Reader& reader, const win::TemporaryFolder& folder, const std::string& body, int flags = -1)
{
    // One file under two spellings: the test writes it through the Posix path and the loader gets
    // the Windows path. The default flags of -1 ask for everything; a load with 0 builds no stitch
    // from the mosaic and reads neither materials nor scene objects.
    WriteWholeFile(folder.Posix("hand.tvs"), kStandaloneDeclaration + body);
    return reader.database.LoadTVML(folder.Windows("hand.tvs"), flags, nullptr);
}

}  // namespace

TEST(ProjectLoad, RealisticProjectComesBackWholeAndSavesAgainByteForByte)
{
    win::TemporaryFolder folder;
    RealisticProject original(folder);
    const std::string path = folder.Windows("house.tvs");
    ASSERT_TRUE(original.database.SaveTVML(path, 2, -1, true));
    const std::string written = ReadWholeFile(folder.Posix("house.tvs"));

    Reader reader;
    // The reader's database is empty, so the ids of the file are taken over unshifted, as
    // ExpectSameProject needs.
    ASSERT_TRUE(reader.database.LoadTVML(path, -1, nullptr));
    ExpectSameProject(original.database, reader.database);
    EXPECT_TRUE(reader.messages.messages.empty());
    EXPECT_FALSE(reader.database.GetSecondFlag());

    // Set so that the second save runs under a known software text. It also goes to the same path
    // as the first, because a document can carry its own path and the two files are compared byte
    // for byte.
    reader.database.SetSoftwareText("Orbisnap 1.5");
    ASSERT_TRUE(reader.database.SaveTVML(path, 2, -1, true));
    EXPECT_EQ(ReadWholeFile(folder.Posix("house.tvs")), written);
}

TEST(ProjectLoad, IntoAFilledDatabaseTranslatesEveryIdAndChangesNothingThatWasThere)
{
    win::TemporaryFolder folder;
    RealisticProject original(folder);
    const std::string path = folder.Windows("house.tvs");
    ASSERT_TRUE(original.database.SaveTVML(path, 2, -1, true));

    // The database is given two shots, one device, two locators and a stitch before the load. The
    // expected shifts below follow from these counts: 2 for shots, 1 for devices and 2 for
    // locators.
    Reader reader;
    CtvDatabase& database = reader.database;
    std::vector<CtvShot*> ownShots;
    for (int i = 0; i < 2; ++i) {
        auto* shot = new CtvShot;
        shot->SetName(i == 0 ? "mine" : "also mine");
        database.AddShot(shot, false);
        ownShots.push_back(shot);
    }
    auto* ownDevice = new CtvCameraDevice;
    ownDevice->SetName("own camera");
    database.AddCameraDevice(ownDevice, false);
    for (int i = 0; i < 2; ++i) {
        auto* locator = new CtvLocator;
        locator->SetName(i == 0 ? "own a" : "own b");
        database.AddLocator(locator, false);
    }
    auto* ownStitch = new CtvStitch;
    ownStitch->SetName("own stitch");
    ownStitch->shots[ownShots[0]->GetId()] = ownShots[0];
    const int ownStitchId = database.AddStitch(ownStitch, false);
    // Gives the load a selected stitch to start from, which is neither to be changed nor to be
    // filled with shots of the file.
    database.SelectOnly(ownStitchId);

    ASSERT_TRUE(database.LoadTVML(path, -1, nullptr));

    // What was there is there as it was.
    EXPECT_EQ(database.FindShot(MakeElementId(kShotElement, 1)), ownShots[0]);
    EXPECT_EQ(ownShots[0]->GetName(), "mine");
    EXPECT_EQ(database.FindShot(MakeElementId(kShotElement, 2)), ownShots[1]);
    EXPECT_EQ(database.FindCameraDevice(MakeElementId(kCameraDeviceElement, 1)), ownDevice);
    EXPECT_EQ(ownDevice->GetName(), "own camera");
    EXPECT_EQ(database.FindLocator(MakeElementId(kLocatorElement, 2))->GetName(), "own b");
    ASSERT_EQ(database.FindStitch(ownStitchId), ownStitch);
    EXPECT_EQ(ownStitch->shots.size(), 1u);

    // Every index of the file is shifted past the ids the database had given.
    auto shot = [&](int i) { return MakeElementId(kShotElement, (original.shots[i] & kElementSequenceMask) + 2); };
    // A shot with sequence s in the file now has s + 2. Its device reference has to move as well,
    // by 1, or it would point at the database's own camera.
    for (int i = 0; i < 4; ++i) {
        CtvShot* loaded = database.FindShot(shot(i));
        ASSERT_TRUE(loaded) << i;
        EXPECT_EQ(loaded->GetName(), original.Shot(i).GetName());
        const int device = original.Shot(i).GetCamera().GetCameraDeviceId() & kElementSequenceMask;
        EXPECT_EQ(loaded->GetCamera().GetCameraDeviceId(), MakeElementId(kCameraDeviceElement, device + 1));
    }
    std::vector<int> keys;
    // These tables are keyed by the id of the partner shot, so the keys have to be translated
    // along with the shots.
    for (const auto& [key, table] : *database.FindShot(shot(0))->GetOwnedObject())
        keys.push_back(key);
    EXPECT_EQ(keys, std::vector<int>{shot(1)});
    // Marker numbers move by the load too: they all lie above 102 here, and the range reported for
    // the shot runs from 103 to 104. The range is checked separately from the rows because the
    // marker database answers it by a call of its own.
    for (const MarkerRow& row : MarkersOf(database, shot(0)))
        EXPECT_GT(std::get<2>(row) & kElementSequenceMask, 100 + 2);
    int first = 0, last = 0;
    ASSERT_TRUE(database.GetMarkerDatabase().GetNumberRange(shot(0), first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(MarkerNumber(103), MarkerNumber(104)));

    // There was no calibration before, so this one keeps sequence 1, while the locator it names
    // first moves from 1 to 3. Each kind of element has a shift of its own.
    CtvMonoCalibrationManip* calibration = database.FindMonoCalibrationManip(MakeElementId(kMonoCalibrationManipElement, 1));
    ASSERT_TRUE(calibration);
    int ids[6];
    calibration->GetLocatorIds(ids);
    EXPECT_EQ(ids[0], MakeElementId(kLocatorElement, 3));

    // One stitch more: the mosaic's, with the translated shots; no loading stitch is left.
    ASSERT_EQ(database.GetStitchIterator().GetCount(), 2);
    CtvMapIterator<CtvStitch*> stitches = database.GetStitchIterator();
    // The database's own stitch comes first in the iteration, so one step leads to the loaded one.
    stitches.Next();
    CtvStitch& loadedStitch = *stitches.Get();
    EXPECT_EQ(loadedStitch.GetName(), "panorama");
    std::vector<int> members;
    for (const auto& [id, member] : loadedStitch.shots)
        members.push_back(id);
    // The project's fourth shot is loaded but does not belong to the mosaic, so it is not a
    // member.
    EXPECT_EQ(members, (std::vector<int>{shot(0), shot(1), shot(2)}));
    EXPECT_TRUE(loadedStitch.links[shot(0)][shot(1)]);
    // Its cameras are measured with the devices of the file, not with the database's own first one.
    EXPECT_NEAR(loadedStitch.referenceCamera.focal, 700, 700e-5);
    // The margins are one part in 100000: 0.007 for the reference camera and 0.0065 for the global
    // focal length.
    EXPECT_NEAR(loadedStitch.GetFocalLength(), 650, 650e-5);
}

TEST(ProjectLoad, OldVersionsFlipVerticalImageCoordinates)
{
    struct Case {
        const char* version;
        bool flipped;
    };
    // "1.1" and "1.1.0" are not the same version here: coordinates of the first stay as they are
    // and those of the second are flipped.
    const Case cases[] = {{"1.0.9", true}, {"1.1", false}, {"1.1.0", true}, {"1.1.1", false}, {"1.2.1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        win::TemporaryFolder folder;
        Reader reader;
        // The documents name an image that is never written to the folder. Without this the shot
        // would be refused and the whole load would fail.
        reader.shotLoaded.acceptAll = true;
        ASSERT_TRUE(LoadText(reader, folder,
                             std::string("<TVML v=\"") + c.version + "\" app=\"x\">"
                             "<CINF i=\"1\" sw=\"640\" sh=\"480\" ppy=\"0.25\"/>"
                             "<SHOT i=\"1\" ci=\"1\" w=\"640\" h=\"480\"><CFRM fovx=\"50\" ppy=\"0.25\"/>"
                             "<IPLN img=\"a.jpg\"><IFRM rl=\"1\"><M i=\"1\" x=\"5\" y=\"10\"/></IFRM></IPLN></SHOT></TVML>"));
        CtvDatabase& database = reader.database;
        double x = 0, y = 0;
        database.FindCameraDevice(MakeElementId(kCameraDeviceElement, 1))->GetPrincipalPoint(x, y);
        // A flipped fraction f becomes 1 - f, so 0.25 turns into 0.75. The shot's principal point
        // is the same fraction in pixels, 0.75 * 480 = 360, and the marker at 10 becomes 480 - 10
        // = 470.
        EXPECT_DOUBLE_EQ(y, c.flipped ? 0.75 : 0.25);
        const int shot = MakeElementId(kShotElement, 1);
        CtvVect2<double> principal;
        ASSERT_TRUE(database.FindShot(shot)->GetCamera().GetPrincipalPoint(principal, 0));
        EXPECT_DOUBLE_EQ(principal.y, c.flipped ? 360 : 120);
        auto marker = database.GetMarkerDatabase().QueryNumbers(0, 0, shot, 0);
        ASSERT_TRUE(marker.Matches());
        EXPECT_DOUBLE_EQ(marker.GetItem().y, c.flipped ? 470 : 10);
    }
}

TEST(ProjectLoad, SeamerProjectsBeforeVersion120AskForTheEqualisationMessageOnce)
{
    struct Case {
        const char* software;
        const char* version;
        bool asked;
    };
    // The software name has to match as a whole word: "Seamer" counts with or without a number
    // after it, "Seamers" does not.
    const Case cases[] = {
        {"Seamer 2.0", "1.1.9", true},
        {"Seamer 2.0", "1.2.0", false},
        {"Seamer", "1.0", true},
        {"Seamers 2.0", "1.1.9", false},
        {"Orbisnap 1.5", "1.1.9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.software) + " " + c.version);
        win::TemporaryFolder folder;
        Reader reader;
        // The document says app="x" in every case, so the outcome depends on the software text of
        // the database and not on that of the file.
        reader.database.SetSoftwareText(c.software);
        ASSERT_TRUE(LoadText(reader, folder, std::string("<TVML v=\"") + c.version + "\" app=\"x\"/>"));
        EXPECT_EQ(reader.messages.messages, c.asked ? std::vector<int>{2} : std::vector<int>{});
    }
}

// Behaviour that stored files rely on, kept as it is.
TEST(ProjectLoad, KeepsTheBehaviourStoredFilesRelyOn)
{
    struct Case {
        const char* behaviour;
        // Receives an empty folder of its own, so that the cases can all use the same file name.
        std::function<void(const win::TemporaryFolder&)> check;
    };
    const Case cases[] = {
        {"a set-0 marker of a shot of one level comes back in set 4",
         [](const win::TemporaryFolder& folder) {
             RealisticProject project(folder);
             const int right = project.shots[1];
             CtvMarker marker;
             marker.x = 7;
             project.database.AddMarkerWithId(marker, 0, 0, right, MarkerNumber(300));
             ASSERT_TRUE(project.database.SaveTVML(folder.Windows("p.tvs"), 2, -1, true));
             Reader reader;
             ASSERT_TRUE(reader.database.LoadTVML(folder.Windows("p.tvs"), -1, nullptr));
             std::vector<MarkerRow> rows = MarkersOf(reader.database, right);
             // MarkersOf looks into sets 0 and 4, so a single row also shows that no copy of the
             // marker stayed behind in set 0.
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(std::get<0>(rows[0]), 4);
         }},
        {"per-frame stitch cameras come back keyed 0, 1, 2 without their pixel ratio",
         [](const win::TemporaryFolder& folder) {
             RealisticProject project(folder);
             CtvStitch& stitch = *project.database.FindStitch(project.stitch);
             stitch.shotCameras.clear();
             for (int frame : {5, 9, 12}) {
                 // Indexing creates the camera for each frame. The focal lengths 805, 809 and 812
                 // tell the cameras apart after their keys are gone.
                 stitch.shotCameras[frame].focal = 800 + frame;
                 stitch.shotCameras[frame].pixelRatio = 2;
             }
             ASSERT_TRUE(project.database.SaveTVML(folder.Windows("p.tvs"), 2, -1, true));
             Reader reader;
             ASSERT_TRUE(reader.database.LoadTVML(folder.Windows("p.tvs"), -1, nullptr));
             const CtvStitch& loaded = *reader.database.GetStitchIterator().Get();
             std::vector<int> keys;
             for (const auto& [key, camera] : loaded.shotCameras) {
                 keys.push_back(key);
                 EXPECT_EQ(camera.pixelRatio, 1);
             }
             EXPECT_EQ(keys, (std::vector<int>{0, 1, 2}));
             // The order survives although the frame numbers do not: the camera of frame 12 is the
             // third one and comes back under key 2.
             EXPECT_NEAR(loaded.shotCameras.at(2).focal, 812, 812e-5);
         }},
        {"every camera device takes field of view and distortion from the first stitch",
         [](const win::TemporaryFolder& folder) {
             RealisticProject project(folder);
             ASSERT_TRUE(project.database.SaveTVML(folder.Windows("p.tvs"), 2, -1, true));
             Reader reader;
             ASSERT_TRUE(reader.database.LoadTVML(folder.Windows("p.tvs"), -1, nullptr));
             // Half the width over the focal length gives half the angle: atan(320 / 650) is about
             // 26.21 degrees, so the field of view is about 52.42. Every device has to report it,
             // whichever shots use that device.
             const double fov = 2 * std::atan(320.0 / 650) * 180 / M_PI;  // first shot 640 wide, focal 650
             for (auto it = reader.database.GetCameraDeviceIterator(); !it.IsAtEnd(); it.Next()) {
                 const CtvCameraDevice& device = *it.Get();
                 EXPECT_NEAR(device.GetFovX(), fov, 1e-4);
                 EXPECT_EQ(device.GetFovMode(), 1);  // the stitch's focal state 0
                 EXPECT_EQ(device.GetDistortionMode(), 2);  // the stitch's distortion state 1
                 EXPECT_EQ(device.GetRadialDistortion(), -0.08);
                 EXPECT_EQ(device.GetImageWidth(), 640);
             }
         }},
        {"versions compare as texts: 1.10.0 is below 1.2.0",
         [](const win::TemporaryFolder& folder) {
             Reader reader;
             reader.database.SetSoftwareText("Seamer 2.0");
             ASSERT_TRUE(LoadText(reader, folder, "<TVML v=\"1.10.0\" app=\"x\"/>"));
             // The third characters decide, and "1" sorts before "2", so the project counts as
             // older than 1.2.0 and the message is asked for. Comparing the parts as numbers would
             // turn this round.
             EXPECT_EQ(reader.messages.messages, std::vector<int>{2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        win::TemporaryFolder folder;
        c.check(folder);
    }
}

TEST(ProjectLoad, CubeShotMarkerKindsSurviveSaveLoadAndSave)
{
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    // Both saves of this test pass the same path, flags and other arguments, because their outputs
    // are compared as whole texts.
    ASSERT_TRUE(project.database.SaveTVML(folder.Windows("p.tvs"), 2, 0x04 | 0x02, true));
    const std::string first = ReadWholeFile(folder.Posix("p.tvs"));
    // The cube's faces carry markers of both ranges and outside them.
    EXPECT_NE(first.find("f=\"b\""), std::string::npos);
    EXPECT_NE(first.find("k=\"f\""), std::string::npos);
    EXPECT_NE(first.find("k=\"m\""), std::string::npos);

    Reader reader;
    ASSERT_TRUE(reader.database.LoadTVML(folder.Windows("p.tvs"), -1, nullptr));
    // The shot has the same id on both sides, since the file was read into an empty database.
    ExpectSameMarkers(project.database, project.shots[2], reader.database, project.shots[2]);
    reader.database.SetSoftwareText("Orbisnap 1.5");
    ASSERT_TRUE(reader.database.SaveTVML(folder.Windows("p.tvs"), 2, 0x04 | 0x02, true));
    EXPECT_EQ(ReadWholeFile(folder.Posix("p.tvs")), first);
}

TEST(ProjectLoad, CameraRotationsAtRightAnglesAndWithoutAnglesComeBack)
{
    // Camera rotations M = diag(1, -1, -1)·Rx(a)·Ry(b)·Rz(c), b being the middle angle the file
    // stores: exactly +-90 degrees (a matrix of zeros and ones), or b and the others 0.
    struct Case {
        // The sine of the middle angle is given directly: a cosine calculated from 90 degrees in
        // floating point would be close to 0 but not exactly 0, and the exact case is the one
        // under test.
        double a, sinB, c;
    };
    const Case cases[] = {{0.3, 1, 0.2}, {-0.4, -1, 1.0}, {2.5, 1, -2.9}, {0, 0, 0}};
    win::TemporaryFolder folder;
    RealisticProject project(folder);
    std::vector<CtvMatrix33> rotations;
    // One case for each of the project's four shots, so a single save and load covers them all.
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        // Follows from the sine for the values used here: a sine of 1 or -1 gives 0, a sine of 0
        // gives 1. Other sines would need a real calculation.
        const double cosB = c.sinB == 0 ? 1 : 0;
        const CtvMatrix33 p = RotationFromAngles(c.a, 0, 0) * CtvMatrix33(cosB, 0, c.sinB, 0, 1, 0, -c.sinB, 0, cosB) *
                              RotationFromAngles(0, 0, c.c);
        // Multiplying by diag(1, -1, -1) from the left keeps the first row and negates the other
        // two.
        rotations.emplace_back(p.m00, p.m01, p.m02, -p.m10, -p.m11, -p.m12, -p.m20, -p.m21, -p.m22);
        project.Shot(i).GetCamera().SetRotation(rotations.back(), 0);
    }
    ASSERT_TRUE(project.database.SaveTVML(folder.Windows("p.tvs"), 2, -1, true));
    Reader reader;
    ASSERT_TRUE(reader.database.LoadTVML(folder.Windows("p.tvs"), -1, nullptr));
    for (int i = 0; i < 4; ++i) {
        CtvMatrix33 loaded;
        ASSERT_TRUE(reader.database.FindShot(project.shots[i])->GetCamera().GetRotation(loaded, 0));
        // At 90 degrees only a combination of the two outer angles is determined, so the file may
        // hold other angles than those chosen above. The matrix they produce must still be the
        // same.
        ExpectSameRotation(rotations[i], loaded, "shot camera");
    }
}

TEST(ProjectLoad, IncompleteElementsLoadWithoutHarm)
{
    win::TemporaryFolder folder;
    Reader reader;
    reader.shotLoaded.acceptAll = true;
    // The fields of view are the two limits at which no focal length exists: half the width over
    // tan(fov / 2) divides by zero at 0 degrees and falls to 0 at 180. The elements around them
    // lack a link, an outline, an image plane, levels or a rectangle.
    ASSERT_TRUE(LoadText(reader, folder,
                         "<TVML v=\"1.2.1\" app=\"x\"><CINF i=\"1\" sw=\"640\" sh=\"480\"/>"
                         "<SHOT i=\"1\" ci=\"1\" w=\"640\" h=\"480\"><CFRM fovx=\"0\"/><IPLN img=\"a.jpg\"/></SHOT>"
                         "<SHOT i=\"2\" w=\"640\" h=\"480\"><CFRM fovx=\"180\"/><IPLN img=\"b.jpg\"><EQLZ b=\"1.5\">"
                         "<EQPR i=\"16777217\" ml=\"5\" w=\"1\" h=\"1\"/><EQPR i=\"16777219\" ml=\"5\" w=\"1\" h=\"1\">"
                         "<LUT>1 2 3</LUT></EQPR></EQLZ></IPLN></SHOT><SHOT i=\"3\" w=\"640\" h=\"480\"/>"
                         "<MOSAIC n=\"m\" sl=\"1 2\"><CFRM fovx=\"0\"/><HS d=\"no link\"/>"
                         "<HS d=\"no outline\"><URL t=\"ftp\" a=\"ftp://x\"/></HS><RDA w=\"30\" h=\"20\" k=\"cyl\"/></MOSAIC>"
                         "</TVML>"));
    CtvDatabase& database = reader.database;
    // No field of view strictly between 0 and 180: the focal lengths keep their values.
    for (int i : {1, 2}) {
        double focal = 0;
        ASSERT_TRUE(database.FindShot(MakeElementId(kShotElement, i))->GetCamera().GetFocal(focal, 0));
        EXPECT_EQ(focal, CtvCameraParameters().focal);
    }
    CtvStitch& stitch = *database.GetStitchIterator().Get();
    EXPECT_EQ(stitch.referenceCamera.focal, CtvCameraParameters().focal);
    // The global focal length has to stay usable as well when the mosaic's only camera has no
    // valid field of view.
    EXPECT_TRUE(std::isfinite(stitch.GetFocalLength()));
    // A shot without image plane is handed over with an empty image name.
    ASSERT_EQ(reader.shotLoaded.calls.size(), 3u);
    EXPECT_EQ(reader.shotLoaded.calls[1].image, "b.jpg");
    EXPECT_EQ(reader.shotLoaded.calls[2].image, "");
    // A pair without levels is skipped; the other keeps its three.
    const CtvIntTableMap& tables = *database.FindShot(MakeElementId(kShotElement, 2))->GetOwnedObject();
    ASSERT_EQ(tables.size(), 1u);
    // The index 16777219 is 2^24 + 3, and the table ends up under shot 3. The pair with index
    // 16777217 has no levels and leaves no entry.
    EXPECT_EQ(tables.begin()->first, MakeElementId(kShotElement, 3));
    EXPECT_EQ(tables.begin()->second->count, 3u);
    // Hot spots keep an empty link or no outline.
    const std::vector<CtvHotSpot*> spots = HotSpotsOf(database);
    ASSERT_EQ(spots.size(), 2u);
    // The hot spot without a link keeps kind 0 and an empty address; the ftp link of the second
    // gives kind 2.
    EXPECT_EQ(std::make_tuple(spots[0]->urlKind, spots[0]->url, spots[0]->GetNodeCount()),
              std::make_tuple(0, CtvString(), 0));
    EXPECT_EQ(std::make_tuple(spots[1]->urlKind, spots[1]->url, spots[1]->GetNodeCount()),
              std::make_tuple(2, CtvString("ftp://x"), 0));
    // A render area without rectangle sets its kind and size.
    EXPECT_EQ(std::make_tuple(stitch.renderAreaKind, stitch.renderAreaWidth, stitch.renderAreaHeight), std::make_tuple(2, 30, 20));
    EXPECT_EQ(stitch.renderAreaRect[2], 0);
}

// A level counts the shot's frame levels when it is raised by one: one near the integer limit
// must not overflow, and one no image can have refuses its frame alone.
TEST(ProjectLoad, FrameOfAnImpossibleLevelIsRefusedWithTheRestLoaded)
{
    struct Case {
        const char* level;
        int levelCount;  // of the shot after the load
        size_t levelMarkers;  // markers in set 0
    };
    // A frame at level 2 raises the shot to 3 levels, which is what remains when the tested frame
    // is refused. -2147483649 wraps modulo 2^32 to 2147483647, so it meets the same limit from the
    // other side. 16777216 is the highest level accepted here and gives 16777217 levels.
    const Case cases[] = {
        {"2147483647", 3, 1}, {"-2147483649", 3, 1}, {"16777217", 3, 1}, {"-1", 3, 1}, {"16777216", 16777217, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        win::TemporaryFolder folder;
        Reader reader;
        reader.shotLoaded.acceptAll = true;
        ASSERT_TRUE(LoadText(reader, folder,
                             std::string("<TVML v=\"1.2.1\" app=\"x\"><CINF i=\"1\" sw=\"640\" sh=\"480\"/>"
                             "<SHOT i=\"1\" ci=\"1\" w=\"640\" h=\"480\"><CFRM fovx=\"50\"/><IPLN img=\"a.jpg\">"
                             "<IFRM rl=\"") + c.level + "\"><M i=\"1\" x=\"5\" y=\"10\"/></IFRM>"
                             "<IFRM rl=\"2\"><M i=\"2\" x=\"6\" y=\"11\"/></IFRM>"
                             "<IFRM><M i=\"3\" x=\"7\" y=\"12\"/></IFRM></IPLN></SHOT></TVML>"));
        const int shot = MakeElementId(kShotElement, 1);
        ASSERT_NE(reader.database.FindShot(shot), nullptr);
        EXPECT_EQ(reader.database.FindShot(shot)->GetLevelCount(), c.levelCount);
        const std::vector<MarkerRow> rows = MarkersOf(reader.database, shot);
        // Frames with a level put their markers in set 0: the one at level 2 is always there, and
        // the tested one joins it if accepted. The frame without a level goes to set 4, so that
        // set holds one marker in every case.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const MarkerRow& r) { return std::get<0>(r) == 0; }),
                  std::ptrdiff_t(c.levelMarkers));
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const MarkerRow& r) { return std::get<0>(r) == 4; }), 1);
    }
}

TEST(ProjectLoad, ElementWhoseIdIsTakenIsDroppedWithAllThatFollowsIt)
{
    win::TemporaryFolder folder;
    Reader reader;
    reader.shotLoaded.acceptAll = true;
    // The second shot repeats index 1 and carries a marker, so the test can see whether anything
    // inside a dropped element still reaches the database. The mosaic names the same index and has
    // to find the first shot.
    ASSERT_TRUE(LoadText(reader, folder,
                         "<TVML v=\"1.2.1\" app=\"x\"><L i=\"1\" n=\"first\"/><L i=\"1\" n=\"again\"/>"
                         "<SHOT i=\"1\" n=\"one\" w=\"10\" h=\"10\"/>"
                         "<SHOT i=\"1\" n=\"twin\" w=\"10\" h=\"10\"><IPLN><IFRM><M i=\"9\" x=\"1\" y=\"1\"/></IFRM></IPLN></SHOT>"
                         "<MOSAIC n=\"m\" sl=\"1\"/></TVML>"));
    CtvDatabase& database = reader.database;
    EXPECT_EQ(database.GetLocatorIterator().GetCount(), 1);
    EXPECT_EQ(database.FindLocator(MakeElementId(kLocatorElement, 1))->GetName(), "first");
    EXPECT_EQ(database.GetShotIterator().GetCount(), 1);
    EXPECT_EQ(database.FindShot(MakeElementId(kShotElement, 1))->GetName(), "one");
    EXPECT_EQ(database.GetMarkerDatabase().GetCount(), 0);
    // The handler hears of the first shot only; a dropped one is not announced.
    EXPECT_EQ(reader.shotLoaded.calls.size(), 1u);
    EXPECT_EQ(database.GetStitchIterator().Get()->shots.size(), 1u);
}

TEST(ProjectLoad, UnreadableOrIncoherentDocumentsFail)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases range from text that is not XML to well-formed projects whose references lead
    // nowhere. In the last, a field of view cannot become a focal length without a device to give
    // the image width; the same kind of mosaic loads once the database has a device.
    const Case cases[] = {
        {"malformed", kStandaloneDeclaration + "<TVML v=\"1.2.1\"><SHOT></TVML>"},
        {"not a project", kStandaloneDeclaration + "<PREFS/>"},
        {"no XML at all", "GIF89a"},
        {"a mosaic naming no shot", kStandaloneDeclaration + "<TVML v=\"1.2.1\" app=\"x\"><MOSAIC sl=\"4\"/></TVML>"},
        {"a mosaic camera without camera device",
         kStandaloneDeclaration + "<TVML v=\"1.2.1\" app=\"x\"><SHOT i=\"1\"/><MOSAIC sl=\"1\"><CFRM fovx=\"40\"/></MOSAIC></TVML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::TemporaryFolder folder;
        Reader reader;
        // Accepts every shot, so that a missing image cannot be the reason for a failure.
        reader.shotLoaded.acceptAll = true;
        WriteWholeFile(folder.Posix("bad.tvs"), c.text);
        EXPECT_FALSE(reader.database.LoadTVML(folder.Windows("bad.tvs"), -1, nullptr));
    }
    // Covers a path that leads to no file, where there is no document to parse at all.
    Reader reader;
    EXPECT_FALSE(reader.database.LoadTVML("Z:\\no\\such\\file.tvs", -1, nullptr));
}

TEST(ProjectLoad, ShotImageThatCannotBeFoundFailsTheLoad)
{
    win::TemporaryFolder folder;
    Reader reader;
    // The handler keeps its default here and does not accept everything, so the missing image
    // makes the whole load fail.
    EXPECT_FALSE(LoadText(reader, folder, "<TVML v=\"1.2.1\" app=\"x\"><SHOT i=\"1\"><IPLN img=\"gone.jpg\"/></SHOT></TVML>"));
    // An empty file is enough: the load needs the image to exist but does not look at its content.
    WriteWholeFile(folder.Posix("gone.jpg"), "");
    // A second reader, so that whatever the failed load left in the first one has no influence.
    Reader again;
    EXPECT_TRUE(LoadText(again, folder, "<TVML v=\"1.2.1\" app=\"x\"><SHOT i=\"1\"><IPLN img=\"gone.jpg\"/></SHOT></TVML>"));
    // The file names the image without a folder; it is looked up beside the document and kept with
    // its full path.
    EXPECT_EQ(again.database.FindShot(MakeElementId(kShotElement, 1))->GetImageFile().ToStdString(), folder.Windows("gone.jpg"));
}

TEST(ProjectLoad, SceneStepsComeInOrderWithTheLoadsArguments)
{
    const std::string document =
        "<TVML v=\"1.2.1\" app=\"x\" path=\"/C:/old/p.tvs\"><RSYS i=\"2\" n=\"world\"/><RSYS n=\"other\"/>"
        "<CFRM n=\"view\" fovx=\"40\"/><MTL n=\"plain\"/><MTL i=\"3\" n=\"stone\"/><SOBJ n=\"house\"/></TVML>";
    struct Case {
        int flags;
        bool createShot, callback;
        std::vector<std::string> steps;
    };
    // The steps follow the loader's order, not the document's: the material with an index comes
    // before the camera, the one without after it, and of the two spaces only the first is loaded.
    // Flags of 0 drop materials and objects but keep the camera. Without the shot handler and the
    // callback, even -1 leaves the camera, materials and objects out.
    const Case cases[] = {
        {-1, true, true,
         {"LoadWorldSpace world", "LoadMaterial stone", "LoadSceneCamera view", "LoadMaterial plain", "AddTextures",
          "LoadSceneObjects", "RemoveDefaultMaterials"}},
        {0, true, true, {"LoadWorldSpace world", "LoadSceneCamera view", "AddTextures", "RemoveDefaultMaterials"}},
        {-1, false, false, {"LoadWorldSpace world", "AddTextures", "RemoveDefaultMaterials"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        win::TemporaryFolder folder;
        Reader reader;
        CtvDatabase& database = reader.database;
        if (!c.createShot)
            database.SetHostPointer1(nullptr);
        if (c.callback)
            database.SetCallback([](CtvmlMesh*, int) -> CsgGroup* { return nullptr; });
        // Takes the first entity id, which shifts the document's material index from 3 to 4.
        database.AddEntity(new CtvEntity, false);
        RecordingSceneExchange scene;
        database.SetSceneExchange(&scene);
        ASSERT_TRUE(LoadText(reader, folder, document, c.flags));
        EXPECT_EQ(scene.steps, c.steps);
        // The expected text joins two paths with a bar: where the document is now and the path it
        // says it was saved under. A folder C:\tmp would give "/C:/tmp/hand.tvs|/C:/old/p.tvs".
        std::string expected = folder.WindowsPath();
        std::replace(expected.begin(), expected.end(), '\\', '/');
        expected.insert(0, 1, '/');
        expected.append("/hand.tvs|/C:/old/p.tvs");
        for (size_t i = 0; i < scene.steps.size(); ++i) {
            EXPECT_EQ(scene.paths[i], expected);
            EXPECT_EQ(scene.flags[i], c.flags);
        }
        if (c.callback && c.flags == -1) {
            // In loading order, stone has its shifted id and plain, which has no index in the
            // document, has 0.
            EXPECT_EQ(scene.materialIds, (std::vector<int>{MakeElementId(kEntityElement, 4), 0}));
        }
    }
}

TEST(ProjectLoad, DatabasesTakeTheDefaultSceneExchange)
{
    RecordingSceneExchange scene;
    // The default is shared by all databases and read when one is constructed, so setting it back
    // does not affect the first database. It has to be set back in any case: scene is a local, and
    // later databases would otherwise get a pointer to an object that no longer exists.
    CtvDatabase::DefaultSceneExchange() = &scene;
    CtvDatabase withExchange(true);
    CtvDatabase::DefaultSceneExchange() = nullptr;
    CtvDatabase without(true);
    EXPECT_EQ(withExchange.GetSceneExchange(), &scene);
    EXPECT_EQ(without.GetSceneExchange(), nullptr);
}

TEST(ProjectLoad, LoadWithoutTheMosaicLeavesTheStitchesAndTheirSelectionAsTheyWere)
{
    win::TemporaryFolder folder;
    Reader reader;
    reader.shotLoaded.acceptAll = true;
    CtvDatabase& database = reader.database;
    const int older = database.AddStitch(new CtvStitch, false);
    const int newer = database.AddStitch(new CtvStitch, false);
    // Both stitches are selected, one after the other, so that a lost entry and a changed order
    // would both show.
    database.Select(older);
    database.Select(newer);

    // Any flags but -1 read the shots into the loading stitch but build no stitch of the mosaic.
    ASSERT_TRUE(LoadText(reader, folder,
                         "<TVML v=\"1.2.1\" app=\"x\"><SHOT i=\"1\" w=\"10\" h=\"10\"/><MOSAIC n=\"m\" sl=\"1\"/></TVML>", 0));
    std::vector<int> stitches;
    for (CtvMapIterator<CtvStitch*> it = database.GetStitchIterator(); !it.IsAtEnd(); it.Next())
        stitches.push_back(it.GetId());
    // Exactly the two earlier stitches remain, so the loading stitch that held the shot has been
    // removed again.
    EXPECT_EQ(stitches, (std::vector<int>{older, newer}));
    std::vector<int> selected;
    for (CtvDequeIterator<int> it = database.GetSelection(kStitchElement); !it.IsAtEnd(); it.Next())
        selected.push_back(it.Get());
    // The selection lists the latest addition first, which is why the order is the reverse of the
    // calls above.
    EXPECT_EQ(selected, (std::vector<int>{newer, older}));
}

TEST(ProjectLoad, MosaicCamerasAreMeasuredWithTheDatabasesDeviceWhenTheFileAddsNone)
{
    win::TemporaryFolder folder;
    Reader reader;
    reader.shotLoaded.acceptAll = true;
    auto* device = new CtvCameraDevice;
    // The device is 1000 pixels wide and the shot only 10, so the expected focal lengths show
    // which width was used: the shot's would give 5 in place of 500.
    device->SetImageSize(1000, 800);
    device->SetFov(2, 90);
    reader.database.AddCameraDevice(device, false);
    ASSERT_TRUE(LoadText(reader, folder,
                         "<TVML v=\"1.2.1\" app=\"x\"><SHOT i=\"1\" w=\"10\" h=\"10\"/>"
                         "<MOSAIC n=\"m\" sl=\"1\"><CFRM fovx=\"90\"/><CFRM fovx=\"60\"/></MOSAIC></TVML>"));
    CtvStitch& stitch = *reader.database.GetStitchIterator().Get();
    // 90 degrees across 1000 pixels: a focal length of 500.
    EXPECT_NEAR(stitch.referenceCamera.focal, 500, 1e-9);
    EXPECT_NEAR(stitch.GetFocalLength(), 500, 1e-9);
    // The mosaic's first camera is the reference and the second becomes per-frame camera 0. 60
    // degrees across 1000 pixels give 500 / tan(30), which is 500 times the root of 3, about 866.
    EXPECT_NEAR(stitch.shotCameras.at(0).focal, 500 * std::sqrt(3.0), 1e-9);
}
