/*
 * Checks the project database: how it numbers, stores, names, finds and deletes its elements, and
 * how it keeps the selection. An element's id carries its type in the top byte and a running
 * number in the lower 24 bits, and the tests spell out whole ids to pin both. A successful add
 * hands the element to the database, while a refused add leaves it with the caller, so refused
 * elements sit in smart pointers here. The selection tests replay short lists of steps on a fresh
 * database and compare the lists, the current type, the entities' own flags and the modified flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvEntity.h"
#include "core/CtvLocator.h"
#include "core/CtvMarker.h"
#include "core/CtvMaskContour.h"
#include "core/CtvMonoCalibrationManip.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "CtvStringPrinter.h"
#include "core/ElementIds.h"
#include "image/tests/ImageTestSupport.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

// The caller owns the result until an add succeeds. Where a refusal is expected, the tests wrap it
// in a unique_ptr instead.
CtvShot* NamedShot(const char* name)
{
    auto* shot = new CtvShot;
    shot->SetName(name);
    return shot;
}

// Collects ids in the iterator's order, which the tests rely on being ascending.
template <class X>
std::vector<int> Ids(CtvMapIterator<X*> it)
{
    std::vector<int> ids;
    for (; !it.IsAtEnd(); it.Next())
        ids.push_back(it.GetId());
    return ids;
}

// Collects the ids selected for one type, newest first, so comparing the vector also checks the
// order.
std::vector<int> SelectedIds(CtvDatabase& database, int type)
{
    std::vector<int> ids;
    for (CtvDequeIterator<int> it = database.GetSelection(type); !it.IsAtEnd(); it.Next())
        ids.push_back(it.Get());
    return ids;
}

TEST(CtvDatabase, EachTypeNumbersItsElementsUnderItsOwnTag)
{
    // The argument turns unique names on, as UniqueNamesGoThroughTheNameServer shows by building a
    // database each way.
    CtvDatabase database(true);
    // 0x01000001 is type 1, number 1. Each type counts on its own, so the first stitch is
    // 0x02000001 although two shots already exist.
    EXPECT_EQ(database.AddShot(new CtvShot, false), 0x01000001);
    EXPECT_EQ(database.AddShot(new CtvShot, false), 0x01000002);
    EXPECT_EQ(database.AddStitch(new CtvStitch, false), 0x02000001);
    EXPECT_EQ(database.AddCameraDevice(new CtvCameraDevice, false), 0x03000001);
    EXPECT_EQ(database.AddEntity(new CtvEntity, false), 0x04000001);
    EXPECT_EQ(database.AddLocator(new CtvLocator, false), 0x05000001);
    EXPECT_EQ(database.AddMonoCalibrationManip(new CtvMonoCalibrationManip, false), 0x06000001);
    EXPECT_EQ(database.AddContour(new CtvPolygon2D, false), 0x07000001);
    // Passing false as the last argument keeps an add from marking the project as modified. The
    // locator added below with true does mark it.
    EXPECT_FALSE(database.IsModified());
    EXPECT_EQ(database.FindShot(0x01000002)->GetId(), 0x01000002);
    EXPECT_EQ(database.FindContour(0x07000001)->GetType(), CtvContour::kPolygon2D);
    // This id exists, but as a stitch, so the search among the shots must miss it.
    EXPECT_EQ(database.FindShot(0x02000001), nullptr);

    EXPECT_EQ(database.AddLocator(new CtvLocator, true), 0x05000002);
    EXPECT_TRUE(database.IsModified());
    // A null element is refused with -1 instead of using up a number.
    EXPECT_EQ(database.AddShot(nullptr, false), -1);
}

TEST(CtvDatabase, AddWithIdRestoresStoredIdsAndLaterIdsPassThem)
{
    CtvDatabase database(true);
    EXPECT_TRUE(database.AddStitchWithId(new CtvStitch, 0x02000010, false));
    // Restoring number 0x10 pushed the sequence past it, so the next automatic id is 0x11 and
    // cannot collide with a stored one.
    EXPECT_EQ(database.AddStitch(new CtvStitch, false), 0x02000011);
    // The id is taken, so the database does not accept this stitch and the smart pointer has to
    // free it. The failed call must not raise the modified flag either, despite the true it is
    // given.
    std::unique_ptr<CtvStitch> refused(new CtvStitch);
    EXPECT_FALSE(database.AddStitchWithId(refused.get(), 0x02000010, true));
    EXPECT_FALSE(database.IsModified());
    EXPECT_EQ(Ids(database.GetStitchIterator()), (std::vector<int>{0x02000010, 0x02000011}));

    // An id below the sequence is restored, and the sequence stays where it is.
    for (int i = 0; i < 5; ++i)
        database.AddShot(new CtvShot, false);
    // RemoveShot hands the shot back to the caller, who must delete it. This opens a gap at number
    // 3 while the sequence stands at 5.
    delete database.RemoveShot(0x01000003, false);
    EXPECT_TRUE(database.AddShotWithId(new CtvShot, 0x01000003, true));
    EXPECT_TRUE(database.IsModified());
    // Filling the gap at 3 did not pull the sequence back, otherwise the next id would be 4 and
    // clash with an existing shot.
    EXPECT_EQ(database.AddShot(new CtvShot, false), 0x01000006);

    // Ids that cannot be an element of the type are refused: another type's tag, -1, nothing.
    std::unique_ptr<CtvShot> mislabelled(new CtvShot);
    EXPECT_FALSE(database.AddShotWithId(mislabelled.get(), 0x07000020, false));
    EXPECT_FALSE(database.AddShotWithId(mislabelled.get(), -1, false));
    EXPECT_FALSE(database.AddShotWithId(nullptr, 0x01000020, false));
    // Five shots, less the removed one, plus the restored one and the automatic one make six, so
    // none of the refused calls left an entry.
    EXPECT_EQ(Ids(database.GetShotIterator()).size(), 6u);
    // The refused number 0x20 did not advance the sequence, which simply goes on from 6.
    EXPECT_EQ(database.AddShot(new CtvShot, false), 0x01000007);
}

TEST(CtvDatabase, AddRefusesOnceTheSequenceOfItsTypeIsUsedUp)
{
    CtvDatabase database(true);
    // 0xFFFFFF is the highest number that fits in 24 bits. One more would give 0x02000000, which
    // carries the tag of a stitch.
    ASSERT_TRUE(database.AddShotWithId(NamedShot("last"), 0x01FFFFFF, false));
    std::unique_ptr<CtvShot> extra(NamedShot("extra"));
    EXPECT_EQ(database.AddShot(extra.get(), true), -1);
    // A refused element stays as it was, with its id still 0 and its name unregistered, so the
    // caller can go on using it.
    EXPECT_EQ(extra->GetId(), 0);
    EXPECT_EQ(extra->GetName(), CtvString("extra"));
    EXPECT_FALSE(database.GetNameServer().Contains("extra"));
    EXPECT_FALSE(database.IsModified());
    EXPECT_EQ(Ids(database.GetShotIterator()), (std::vector<int>{0x01FFFFFF}));
    EXPECT_EQ(database.AddStitch(new CtvStitch, false), 0x02000001);  // other types go on

    // The locator sequence also numbers markers.
    ASSERT_TRUE(database.AddLocatorWithId(new CtvLocator, 0x05FFFFFF, false));
    // Markers draw from the same sequence, so using up the locator numbers blocks them too. The
    // last argument is the id of the shot the marker belongs to.
    EXPECT_EQ(database.AddMarker(CtvMarker(), 0, 0, 0x01FFFFFF), -1);
}

TEST(CtvDatabase, FindAndRemoveOfTheFirstOrOfAbsentIds)
{
    CtvDatabase database(true);
    // For a search, -1 means the first element, and an empty database has none.
    EXPECT_EQ(database.FindShot(-1), nullptr);
    database.AddShot(NamedShot("a"), false);
    database.AddShot(NamedShot("b"), false);
    ASSERT_NE(database.FindShot(-1), nullptr);
    EXPECT_EQ(database.FindShot(-1)->GetId(), 0x01000001);
    // Removal does not share that meaning of -1. It removes nothing, and with nothing removed the
    // true argument leaves the modified flag alone.
    EXPECT_EQ(database.RemoveShot(-1, true), nullptr);
    EXPECT_EQ(database.RemoveShot(0x01000009, true), nullptr);
    EXPECT_FALSE(database.IsModified());
    database.RenameShot(0x01000009, "ghost");  // nothing happens
    EXPECT_FALSE(database.GetNameServer().Contains("ghost"));

    // The const reference picks the const iterator, which must walk the same elements in the same
    // order.
    const CtvDatabase& constant = database;
    EXPECT_EQ(Ids(constant.GetShotIterator()), (std::vector<int>{0x01000001, 0x01000002}));

    // A removed shot comes back with its id and name, out of the selection and the names.
    database.Select(0x01000002);
    database.Select(0x01000001);
    // Selecting raises the modified flag, so it is lowered here to make the check below speak for
    // the removal alone.
    database.SetModified(false);
    // The database no longer owns the shot after this call, so the smart pointer takes over
    // deleting it.
    std::unique_ptr<CtvShot> removed(database.RemoveShot(0x01000002, true));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetId(), 0x01000002);
    EXPECT_EQ(removed->GetName(), CtvString("b"));
    EXPECT_EQ(SelectedIds(database, kShotElement), (std::vector<int>{0x01000001}));
    EXPECT_TRUE(database.IsModified());
    EXPECT_FALSE(database.GetNameServer().Contains("b"));
    EXPECT_EQ(database.FindShot(0x01000002), nullptr);
}

// The automatic stitch's threads find shots side by side, while the program's thread walks them:
// each finds its own shot every time, and the walk sees every shot once.
TEST(CtvDatabase, ThreadsFindingShotsSideBySideEachGetTheirOwn)
{
    CtvDatabase database(true);
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(database.AddShot(new CtvShot, false));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads are already
    // running. Everything else is captured by reference and must stay alive until the joins.
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&, t] {
            const CtvDatabase& shared = database;
            for (int round = 0; round < 20000; ++round) {
                // Shifts each thread by its own index: thread 3 asks for ids[3] in round 0 and
                // ids[4] in round 1, wrapping after the eighth. Threads in step thus ask for
                // different shots at the same moment, so a shared "last found" position would show
                // up as a wrong id.
                const int id = ids[(t + static_cast<size_t>(round)) % ids.size()];
                const CtvShot* found = shared.FindShot(id);
                // Adds 1 for a missing or foreign shot. The null test comes first so that a miss
                // is counted rather than dereferenced, and the counter is atomic because all the
                // threads write to it.
                wrong += !found || found->GetId() != id;
            }
        });
    int walks = 0;
    // Runs while the threads are still searching. A walk counts only if it yields the eight ids
    // complete and in order.
    for (int round = 0; round < 200; ++round)
        walks += Ids(database.GetShotIterator()) == ids;
    // Joining must come before the counter is read and before the database and the id list go out
    // of scope, since the threads use all of them.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(walks, 200);
}

TEST(CtvDatabase, UniqueNamesGoThroughTheNameServer)
{
    {
        CtvDatabase database(true);
        EXPECT_TRUE(database.UsesUniqueNames());
        const int first = database.AddShot(NamedShot("Shot"), false);
        const int second = database.AddShot(NamedShot("Shot"), false);
        // The name was taken by the first shot, so the second gets a numbered variant.
        EXPECT_EQ(database.FindShot(second)->GetName(), CtvString("Shot_2"));
        // Removing the first shot also frees its name, which is why the third shot gets plain
        // "Shot" back.
        delete database.RemoveShot(first, false);
        const int third = database.AddShot(NamedShot("Shot"), false);
        EXPECT_EQ(database.FindShot(third)->GetName(), CtvString("Shot"));

        // The third shot holds "Shot" now. The result is Shot_2 again, which means the shot's own
        // old name counts as free while the new one is chosen.
        database.RenameShot(second, "Shot");  // taken: a free variant
        EXPECT_EQ(database.FindShot(second)->GetName(), CtvString("Shot_2"));
        database.RenameShot(second, "Pano");
        EXPECT_EQ(database.FindShot(second)->GetName(), CtvString("Pano"));
        EXPECT_FALSE(database.GetNameServer().Contains("Shot_2"));
        EXPECT_FALSE(database.IsModified());  // renaming leaves the flag alone
    }
    // With unique names off, duplicates are kept as given and the name server stays empty.
    CtvDatabase database(false);
    const int first = database.AddShot(NamedShot("Shot"), false);
    const int second = database.AddShot(NamedShot("Shot"), false);
    EXPECT_EQ(database.FindShot(first)->GetName(), CtvString("Shot"));
    EXPECT_EQ(database.FindShot(second)->GetName(), CtvString("Shot"));
    database.RenameShot(second, "Shot");
    EXPECT_EQ(database.FindShot(second)->GetName(), CtvString("Shot"));
    EXPECT_FALSE(database.GetNameServer().Contains("Shot"));
}

TEST(CtvDatabase, EmptyRestartsIdsButKeepsEntitiesThatAreNotTheProjects)
{
    // Bit 0 clear: the database does not delete it; its owner does, after the database.
    const auto owned = std::make_unique<CtvEntity>();
    CtvEntity* kept = owned.get();
    CtvDatabase database(true);
    database.SetName("Project");
    database.AddShot(NamedShot("Shot"), false);
    database.AddContour(new CtvPolygon2D, false);
    database.AddEntity(new CtvEntity, false);
    kept->SetName("Root");
    kept->SetBit(CtvEntity::kDeletedOnEmpty, false);
    // Sits between two ordinary entities, so it gets number 2 and Empty has to pick it out from
    // neighbours that it deletes.
    const int keptId = database.AddEntity(kept, false);
    database.AddEntity(new CtvEntity, false);
    database.Select(keptId);
    database.Select(0x01000001);
    database.AddMarker(CtvMarker(), 0, 0, 0x01000001);
    database.SetFrameRange(2, 9);
    database.SetCurrentFrame(5);
    database.SetSecondFlag(true);
    database.GetRenderParams().imageFormat = 4;
    database.SetModified(true);

    // Everything set above should fall back to its starting state, apart from the project name and
    // the entity with the cleared bit, which keeps its id and its registered name but loses its
    // selected flag.
    database.Empty();
    EXPECT_EQ(Ids(database.GetEntityIterator()), (std::vector<int>{keptId}));
    EXPECT_FALSE(kept->IsSelected());
    EXPECT_EQ(kept->GetId(), keptId);
    EXPECT_TRUE(database.GetNameServer().Contains("Root"));
    EXPECT_FALSE(database.GetNameServer().Contains("Shot"));
    EXPECT_TRUE(Ids(database.GetShotIterator()).empty());
    EXPECT_TRUE(Ids(database.GetContourIterator()).empty());
    EXPECT_FALSE(database.HasSelection(kShotElement));
    EXPECT_EQ(database.GetSelectionType(), 0);
    EXPECT_FALSE(database.GetMarkerDatabase().Contains(0, 0, 0x01000001, 1));
    EXPECT_EQ(database.GetRenderParams().imageFormat, 0);
    EXPECT_EQ(database.GetCurrentFrame(), 0);
    EXPECT_EQ(database.GetFrameRange(), std::make_pair(0, 0));
    EXPECT_FALSE(database.IsModified());
    EXPECT_FALSE(database.GetSecondFlag());
    EXPECT_EQ(database.GetName(), CtvString("Project"));

    // Shots and contours restart at 1 because none of them survived. Entities used numbers 1 to 3,
    // and the survivor still holds 2, so a restarted sequence would run into it.
    EXPECT_EQ(database.AddShot(new CtvShot, false), 0x01000001);
    EXPECT_EQ(database.AddContour(new CtvPolygon2D, false), 0x07000001);
    EXPECT_EQ(database.AddEntity(new CtvEntity, false), 0x04000004);  // the entity sequence goes on
    EXPECT_EQ(database.AddLocator(new CtvLocator, false), 0x05000001);  // markers restart too
}

TEST(CtvDatabase, MarkersShareTheLocatorSequence)
{
    CtvDatabase database(true);
    // Uses up numbers 1 to 3 of the sequence that locators and markers share.
    for (int i = 0; i < 3; ++i)
        database.AddLocator(new CtvLocator, false);
    CtvMarker marker;
    marker.x = 12;
    marker.y = 34;
    // Returns the bare number 4, without the locator tag, although the number comes from the
    // locator sequence. The next locator therefore gets 5.
    EXPECT_EQ(database.AddMarker(marker, 4, 2, 0x01000001), 4);
    EXPECT_EQ(database.AddLocator(new CtvLocator, false), 0x05000005);
    EXPECT_TRUE(database.GetMarkerDatabase().Contains(4, 2, 0x01000001, 4));

    // Marker number 20 is 0x14, so the sequence moves on and the next locator becomes 0x05000015,
    // which is 21. The marker added after that gets 22.
    EXPECT_TRUE(database.AddMarkerWithId(marker, 0, 0, 0x01000001, 20));
    EXPECT_TRUE(database.AddMarkerWithId(marker, 0, 0, 0x01000002, 7));  // below: the sequence stays
    EXPECT_EQ(database.AddLocator(new CtvLocator, false), 0x05000015);
    EXPECT_EQ(database.AddMarker(marker, 0, 0, 0x01000001), 22);
    EXPECT_FALSE(database.IsModified());
}

TEST(CtvDatabase, FramesAndTheMeshCallback)
{
    CtvDatabase database(true);
    // The ends are given in reverse, and the range is stored in order as 3 to 7.
    database.SetFrameRange(7, 3);
    EXPECT_EQ(database.GetFrameRange(), std::make_pair(3, 7));
    // A range with equal ends does not replace the stored one, which still reads 3 to 7 below. The
    // current frame is 4 afterwards.
    database.SetFrameRange(4, 4);
    EXPECT_EQ(database.GetCurrentFrame(), 4);
    int first = 0, last = 0;
    database.GetFrameRange(first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);

    // The default slot stays empty until the scene graph fills it.
    ASSERT_EQ(CtvDatabase::DefaultMeshCallback(), nullptr);
    EXPECT_EQ(database.CallCallback(nullptr, 1), nullptr);

    // Static because the callback below is a lambda without captures, which can use statics but
    // not ordinary locals.
    static int calls = 0;
    // Made-up addresses that are only compared. Nothing may dereference them.
    static CtvmlMesh* const mesh = reinterpret_cast<CtvmlMesh*>(0x10);
    static CsgGroup* const built = reinterpret_cast<CsgGroup*>(0x20);
    CtvDatabase::DefaultMeshCallback() = [](CtvmlMesh* element, int options) -> CsgGroup* {
        ++calls;
        return element == mesh && options == 3 ? built : nullptr;
    };
    // The constructor copies the slot, so changing the slot afterwards does not affect this
    // database, and databases built earlier do not pick up the new callback.
    CtvDatabase later(true);  // takes what the slot holds
    // Emptied at once so that databases built later, in this test or another, do not inherit the
    // lambda.
    CtvDatabase::DefaultMeshCallback() = nullptr;
    EXPECT_EQ(later.CallCallback(mesh, 3), built);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(database.CallCallback(mesh, 3), nullptr);  // built before the slot was filled
    // With its own callback cleared the database returns null without reaching the lambda, so the
    // call count stays at 1.
    later.SetCallback(nullptr);
    EXPECT_EQ(later.CallCallback(mesh, 3), nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(CtvDatabase, DeletesShotsWithTheirSequencesCubeShotAndMask)
{
    // Kept apart from the temporary folder below, because the source picture must not count when
    // that folder is checked for leftovers.
    win::TemporaryFolder pictures;
    const std::string panorama =
        win::ToWindowsPath(image_test::MakePatternPicture(pictures, "pano.ppm", 700, 350));
    win::TemporaryFolder temporary;  // for the cube faces
    win::testing::ScopedEnvironment environment;
    // Has to be set before the first cube shot is requested, so that the faces go to the folder
    // checked below.
    environment.Set("TMPDIR", temporary.PosixPath().c_str());

    auto database = std::make_unique<CtvDatabase>(true);
    CtvShot* sphere = NamedShot("Sphere");
    ASSERT_TRUE(sphere->SetImage(panorama, CtvShot::kSphere));
    ASSERT_TRUE(sphere->SetOverlayImage(panorama));
    ASSERT_NE(sphere->GetCubeShot(), nullptr);
    sphere->CreateMaskContour();
    const int sphereId = database->AddShot(sphere, true);
    auto* outline = new CtvPolygon2D;
    outline->AddNode({1, 1});
    const int outlineId = database->AddContour(outline, true);
    // The outline is now reachable from both the database and the mask, yet it may be deleted just
    // once.
    static_cast<CtvMaskContour*>(sphere->GetMask())->AddContour(outline, outlineId, 0);
    database->AddStitch(new CtvStitch, true);
    // The stitch refers to a shot that the database owns as well, so deleting the stitch must not
    // delete the shot a second time. The -1 finds the first stitch.
    database->FindStitch(-1)->shots[sphereId] = sphere;

    database->Empty();  // the leak checker watches
    EXPECT_TRUE(std::filesystem::is_empty(temporary.PosixPath()));
    // A second shot covers the other way out: the database's destructor has to remove the cube
    // faces just as Empty does.
    CtvShot* second = NamedShot("Second");
    ASSERT_TRUE(second->SetImage(panorama, CtvShot::kSphere));
    ASSERT_NE(second->GetCubeShot(), nullptr);
    database->AddShot(second, true);
    database.reset();
    EXPECT_TRUE(std::filesystem::is_empty(temporary.PosixPath()));
}

// The selection: a database with two shots (S1, S2), a stitch and three entities (E1 to E3).
constexpr int S1 = 0x01000001, S2 = 0x01000002, E1 = 0x04000001, E2 = 0x04000002, E3 = 0x04000003;

// One action of a scripted case. kFlagEntity sets the flag on the entity itself and bypasses the
// selection lists, and kUnmodified lowers the modified flag so that a case can judge just the
// steps after it.
struct SelectionStep {
    enum Kind { kSelect, kSelectOnly, kUnselect, kToggle, kClear, kClearAll, kFlagEntity, kUnmodified } kind;
    int id = 0;  // the element, or the type for kClear
};

struct SelectionBench {
    SelectionBench() : database(true)
    {
        database.AddShot(new CtvShot, false);
        database.AddShot(new CtvShot, false);
        database.AddStitch(new CtvStitch, false);
        for (int i = 0; i < 3; ++i)
            database.AddEntity(new CtvEntity, false);
    }

    // The result of the last Select or Unselect.
    bool Run(const std::vector<SelectionStep>& steps)
    {
        // Remains true when no step is a Select or an Unselect, which is why cases made of other
        // steps expect true.
        bool result = true;
        for (const SelectionStep& step : steps) {
            switch (step.kind) {
            case SelectionStep::kSelect: result = database.Select(step.id); break;
            case SelectionStep::kSelectOnly: database.SelectOnly(step.id); break;
            case SelectionStep::kUnselect: result = database.Unselect(step.id); break;
            case SelectionStep::kToggle: database.ToggleSelection(step.id); break;
            case SelectionStep::kClear: database.ClearSelection(step.id); break;
            case SelectionStep::kClearAll: database.ClearSelection(); break;
            case SelectionStep::kFlagEntity: database.FindEntity(step.id)->SetSelected(true); break;
            case SelectionStep::kUnmodified: database.SetModified(false); break;
            }
        }
        return result;
    }

    // Reads the flag on each entity rather than the selection list. The two are separate records
    // of the same selection, and comparing both shows whether they stay in step.
    std::set<int> FlaggedEntities()
    {
        std::set<int> ids;
        for (auto it = database.GetEntityIterator(); !it.IsAtEnd(); it.Next())
            if (it.Get()->IsSelected())
                ids.insert(it.GetId());
        return ids;
    }

    CtvDatabase database;
};

TEST(CtvDatabaseSelection, EdgeCases)
{
    using S = SelectionStep;
    // The steps to replay and the full state expected afterwards. The result is that of the last
    // Select or Unselect, and type 0 means that no type is current.
    struct Case {
        const char* what;
        std::vector<SelectionStep> steps;
        bool result;
        int type;
        std::vector<int> shots;  // newest first
        std::vector<int> entities;
        std::set<int> flagged;
        bool modified;
    };
    // The current type follows the last selection, while each type keeps a list of its own.
    // Selecting E1 and then S1 makes type 1 current; clearing type 1 then empties the shots and
    // resets the type to 0, but E1 stays listed and flagged. Clearing entities also lowers flags
    // set outside the lists. Clearing lists that are already empty leaves the modified flag down,
    // whereas a toggle raises it even when it removes.
    const Case cases[] = {
        {"newest first", {{S::kSelect, S1}, {S::kSelect, S2}}, true, 1, {S2, S1}, {}, {}, true},
        {"selecting again keeps the order and the flag",
         {{S::kSelect, S1}, {S::kSelect, S2}, {S::kUnmodified}, {S::kSelect, S1}}, true, 1, {S2, S1}, {}, {}, false},
        {"selecting again still sets the type",
         {{S::kSelect, S1}, {S::kSelect, E1}, {S::kUnmodified}, {S::kSelect, S1}}, true, 1, {S1}, {E1}, {E1}, false},
        {"select-only twice changes nothing the second time",
         {{S::kSelectOnly, S1}, {S::kUnmodified}, {S::kSelectOnly, S1}}, true, 1, {S1}, {}, {}, false},
        {"select-only of a shot leaves the entities",
         {{S::kSelect, E1}, {S::kSelect, E2}, {S::kSelect, S2}, {S::kSelectOnly, S1}}, true, 1, {S1}, {E2, E1},
         {E1, E2}, true},
        {"select-only of an entity flags it alone",
         {{S::kSelect, E1}, {S::kFlagEntity, E2}, {S::kSelectOnly, E3}}, true, 4, {}, {E3}, {E3}, true},
        {"unselecting what is not selected", {{S::kSelect, S1}, {S::kUnmodified}, {S::kUnselect, S2}}, false, 1,
         {S1}, {}, {}, false},
        {"unselecting keeps the type", {{S::kSelect, S1}, {S::kUnselect, S1}}, true, 1, {}, {}, {}, true},
        {"unselecting an entity clears its flag", {{S::kSelect, E1}, {S::kSelect, E2}, {S::kUnselect, E1}}, true, 4,
         {}, {E2}, {E2}, true},
        {"clearing another type keeps the type", {{S::kSelect, S1}, {S::kClear, 2}}, true, 1, {S1}, {}, {}, true},
        {"clearing the current type resets it",
         {{S::kSelect, E1}, {S::kSelect, S1}, {S::kClear, 1}}, true, 0, {}, {E1}, {E1}, true},
        {"clearing entities clears every flag",
         {{S::kSelect, E1}, {S::kFlagEntity, E3}, {S::kSelect, S1}, {S::kClear, 4}}, true, 1, {S1}, {}, {}, true},
        {"clearing empty lists leaves the flag but clears the entities",
         {{S::kSelect, S1}, {S::kUnselect, S1}, {S::kFlagEntity, E2}, {S::kUnmodified}, {S::kClearAll}}, true, 0,
         {}, {}, {}, false},
        {"clearing everything", {{S::kSelect, S1}, {S::kSelect, E1}, {S::kUnmodified}, {S::kClearAll}}, true, 0, {},
         {}, {}, true},
        {"toggling twice", {{S::kToggle, S1}, {S::kToggle, S2}, {S::kToggle, S1}}, true, 1, {S2}, {}, {}, true},
        {"toggling always raises the flag", {{S::kSelect, E2}, {S::kUnmodified}, {S::kToggle, E2}}, true, 4, {}, {},
         {}, true},
    };
    for (const Case& c : cases) {
        SelectionBench fresh;  // a database of its own for each case
        CtvDatabase& db = fresh.database;
        // Gives each case a known start, so a raised flag can come only from its steps.
        db.SetModified(false);
        // Must run first, because the checks after it look at the state these steps leave behind.
        EXPECT_EQ(fresh.Run(c.steps), c.result) << c.what;
        EXPECT_EQ(db.GetSelectionType(), c.type) << c.what;
        EXPECT_EQ(db.IsModified(), c.modified) << c.what;
        EXPECT_EQ(fresh.FlaggedEntities(), c.flagged) << c.what;
        EXPECT_EQ(db.HasSelection(kShotElement), !c.shots.empty()) << c.what;
        EXPECT_EQ(SelectedIds(db, kShotElement), c.shots) << c.what;
        EXPECT_EQ(SelectedIds(db, kEntityElement), c.entities) << c.what;
    }
}

TEST(CtvDatabaseSelection, QueriesOfTypesNeverUsedCreateNoList)
{
    SelectionBench bench;
    CtvDatabase& database = bench.database;
    // Nothing of type 3 was ever selected, so both queries have to cope with a type that has no
    // entries.
    EXPECT_FALSE(database.HasSelection(3));
    EXPECT_FALSE(database.IsSelectionType(3));
    database.Select(S1);
    // Selected last, so entities become the current type while S1 stays selected in its own list.
    // That is why S1 counts as selected below, but not in the current type.
    database.Select(E1);
    EXPECT_TRUE(database.IsSelectionType(kEntityElement));
    EXPECT_FALSE(database.IsSelected(0x03000001));
    EXPECT_TRUE(database.IsSelected(S1));
    EXPECT_TRUE(database.IsSelectedInCurrentType(E1));
    EXPECT_FALSE(database.IsSelectedInCurrentType(S1));
    std::vector<int> current;
    // Without an argument the walk covers the current type's list alone, so S1 does not appear.
    for (CtvDequeIterator<int> it = database.GetSelection(); !it.IsAtEnd(); it.Next())
        current.push_back(it.Get());
    EXPECT_EQ(current, std::vector<int>{E1});

    // ResetState resets the type and leaves the lists.
    database.ResetState();
    EXPECT_EQ(database.GetSelectionType(), 0);
    EXPECT_TRUE(database.IsSelected(S1));
}

}  // namespace
