/*
 * Checks that edits to shots, polygons, markers and camera devices announce themselves, undo and
 * redo exactly, and leave each object with one owner. A test builds raw objects with the Make
 * helpers, hands them to the kernel's shot actions and then compares the database, the published
 * notifiers and the undo names. Most setups end with ClearHistory, so that the counts and names
 * read later belong to the edit under test. Destruction counters and a text form of the marker
 * store show what a comparison of ids alone would miss.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvMarker.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"
#include "kernel/CtvShotNotifier.h"
#include "kernel/CtvShotTransformationChangeNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"

namespace {

constexpr int kShotFamily = 4000000;
constexpr int kPolygonFamily = 4000001;

// Counts the shots and polygons destroyed.
int g_destroyed = 0;

// Passed to MakeShot in place of a plain shot, it shows when the object itself is deleted, which a
// lookup by id cannot tell from its being held by an action.
class CountedShot : public CtvShot {
public:
    ~CountedShot() override { ++g_destroyed; }
};

class CountedPolygon : public CtvPolygon2D {
public:
    ~CountedPolygon() override { ++g_destroyed; }
};

// A shot of the size with a camera at frame 0 and, with `mask`, an empty contour mask.
CtvShot* MakeShot(int width = 8, int height = 6, bool mask = false, CtvShot* shot = new CtvShot)
{
    // The default argument makes a new shot for each call. The raw pointer goes to whoever the
    // caller hands it to, normally AddShot.
    shot->SetImageSize(width, height);
    // Set before the cameras are created, since the tests read and change the camera of frame 0.
    shot->SetFrameRange(0, 0, 1);
    shot->CreateFrameCameras();
    if (mask)
        shot->CreateMaskContour();
    return shot;
}

CtvPolygon2D* MakePolygon(std::initializer_list<double> xs, CtvPolygon2D* polygon = new CtvPolygon2D)
{
    // All nodes lie at y = 1, so a polygon can be told by its x values alone.
    for (double x : xs)
        polygon->AddNode(CtvVect2<double>(x, 1));
    return polygon;
}

// The notifiers of the shot family as "<code> {ids}".
class ShotNotifierLog : public CtvSubscriber {
public:
    ShotNotifierLog() { Subscribe(kShotFamily); }

    void Notify(const CtvNotifier& notifier) override
    {
        std::string entry = std::to_string(notifier.GetCode());
        // The cast holds because this object subscribes to the shot family alone. A notifier
        // without ids leaves just its code, such as "7".
        for (int id : static_cast<const CtvShotNotifier&>(notifier).GetIds())
            entry += " " + std::to_string(id);
        log.push_back(entry);
    }

    std::vector<std::string> log;
};

// Every marker and point range of the store, one line each, for exact comparisons.
std::string Serialise(CtvMarkerDatabase& markers, std::initializer_list<int> shots)
{
    std::ostringstream text;
    // Sorted first, so that equal contents give equal text whatever the order in which the markers
    // were added.
    markers.Sort();
    for (int p = 0; p < markers.GetCount(); ++p) {
        // Position p counts in the first index; FollowLinks fills in the other three positions,
        // and KeysAt needs all four to give the marker's keys.
        int positions[4] = {p, 0, 0, 0};
        int keys[4];
        markers.FollowLinks(0, positions);
        markers.KeysAt(positions, keys);
        const CtvMarker marker = *markers.Find(keys[0], keys[1], keys[2], keys[3]);
        text << keys[0] << ' ' << keys[1] << ' ' << keys[2] << ' ' << keys[3] << ": " << marker.x << ' ' << marker.y
             << ' ' << marker.residual << '\n';
    }
    for (int shot : shots) {
        int first = 0;
        int last = 0;
        // A missing range prints nothing, so losing one or gaining one changes the text as much as
        // a changed bound does.
        if (markers.GetNumberRange(shot, first, last))
            text << "range " << shot << ' ' << first << ' ' << last << '\n';
        if (markers.GetNumberRange2(shot, first, last))
            text << "range2 " << shot << ' ' << first << ' ' << last << '\n';
    }
    return text.str();
}

TEST(ShotActions, AddUndoRedoAnnounceTheSameId)
{
    TestTopKernel kernel;
    ShotNotifierLog notifiers;
    const int id = kernel.Shots().AddShot(MakeShot());
    kernel.UndoSteps(1);
    EXPECT_EQ(kernel.GetDatabase().FindShot(id), nullptr);
    kernel.RedoSteps(1);
    EXPECT_NE(kernel.GetDatabase().FindShot(id), nullptr);
    const std::string shot = std::to_string(id);
    // Code 0 announces a shot that came in and 1 one that went. Redo must reuse the id, or later
    // entries that name it would miss the shot.
    EXPECT_EQ(notifiers.log, (std::vector<std::string>{"0 " + shot, "1 " + shot, "0 " + shot}));
    kernel.UndoSteps(1);  // the undone shot is the action's to delete (LeakSanitizer)
}

TEST(ShotActions, DeletingAShotTakesItsPolygonsAndMarkersAndUndoGivesThemBack)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    CtvDatabase& database = kernel.GetDatabase();
    // The counter is global and other tests could have left it above zero.
    g_destroyed = 0;
    const int shot = kernel.Shots().AddShot(MakeShot(8, 6, true, new CountedShot));
    const int other = kernel.Shots().AddShot(MakeShot());
    const int first = kernel.Shots().AddContourToShot(shot, 0, MakePolygon({1, 2, 3}, new CountedPolygon), -1);
    const int second = kernel.Shots().AddContourToShot(shot, 0, MakePolygon({4, 5, 6}, new CountedPolygon), -1);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    // Four markers, classes 0 and 4 for each of the two shots, so a deletion that looks at one
    // class or at all shots shows up.
    for (int markerClass : {0, 4})
        for (int owner : {shot, other})
            database.AddMarker(CtvMarker(CtvMarkerRecord{1.0 + markerClass, 2, 0, 0.5}), markerClass, 0, owner);
    // Each shot gets a different kind of range: one must vanish with its shot, the other must
    // stay.
    database.GetMarkerDatabase().SetNumberRange(shot, 1, 2);
    database.GetMarkerDatabase().SetNumberRange2(other, 3, 4);
    const std::string before = Serialise(database.GetMarkerDatabase(), {shot, other});

    kernel.Shots().DeleteShot(shot);
    EXPECT_EQ(database.FindShot(shot), nullptr);
    EXPECT_EQ(database.FindContour(first), nullptr);
    EXPECT_EQ(database.FindContour(second), nullptr);
    const std::string after = Serialise(database.GetMarkerDatabase(), {shot, other});
    // A marker's line starts with class, 0 and shot, so this text occurs only while the deleted
    // shot still has markers.
    EXPECT_EQ(after.find(" 0 " + std::to_string(shot) + " "), std::string::npos) << after;
    EXPECT_NE(after.find("range2"), std::string::npos) << "the other shot's markers stay";

    kernel.UndoSteps(1);
    ASSERT_NE(database.FindShot(shot), nullptr);
    EXPECT_NE(database.FindContour(first), nullptr);
    EXPECT_NE(database.FindContour(second), nullptr);
    // Compares keys, coordinates, residuals and ranges at once, so a marker put back under another
    // number would be noticed.
    EXPECT_EQ(Serialise(database.GetMarkerDatabase(), {shot, other}), before);
    // Deletion and undo only move the objects between the project and the action; a copy made on
    // the way would have destroyed an original.
    EXPECT_EQ(g_destroyed, 0);

    // Dropped from the history while it holds them, the deletion deletes them, each once.
    kernel.RedoSteps(1);
    kernel.ClearHistory();
    // One shot and its two polygons. The other shot is a plain CtvShot and does not count.
    EXPECT_EQ(g_destroyed, 3);
}

TEST(ShotActions, AnUnrecordedCameraChangeLeavesNoEntryAndACancelledOneNoChange)
{
    TestTopKernel kernel;
    const int shot = kernel.Shots().AddShot(MakeShot());
    kernel.ClearHistory();
    // Looks the shot up at each call, so it reads what the project holds at that moment and not an
    // earlier copy.
    auto focalOf = [&] {
        CtvCameraParameters parameters;
        kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(parameters, 0);
        return parameters.focal;
    };
    // The committed pass runs first and leaves 201. The cancelled pass then starts from 201, goes
    // through 100 and 200 and must return to 201.
    for (bool commit : {true, false}) {
        const double original = focalOf();
        // The false asks for a change without a history entry; the change still has to be ended by
        // EndCameraChange.
        kernel.Shots().BeginCameraChange({shot}, false);
        CtvCameraParameters parameters;
        kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(parameters, 0);
        // Adding the bool gives 101 and 201 when committing, 100 and 200 when cancelling. With two
        // updates, a cancel that only took back the last one would leave 100.
        for (double focal : {100.0 + commit, 200.0 + commit}) {
            parameters.focal = focal;
            kernel.Shots().UpdateCameraChange({{shot, parameters}});
        }
        EXPECT_EQ(focalOf(), 200.0 + commit);
        kernel.Shots().EndCameraChange(commit);
        EXPECT_EQ(focalOf(), commit ? 201.0 : original) << "commit " << commit;
        EXPECT_EQ(kernel.GetUndoCount(), 0) << "commit " << commit;
        // An action left pending would mean that the change was never closed.
        EXPECT_EQ(kernel.Document().GetPendingAction(), nullptr);
    }
}

TEST(ShotActions, ATransformationOfSeveralShotsIsOneEntryWithEachShotsPreviousCode)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    std::vector<int> shots;
    // Three different codes, so that a previous code taken from the wrong shot is noticed.
    for (int code : {0, 1, 4}) {
        CtvShot* shot = MakeShot();
        shot->SetOrientation(code);
        shots.push_back(kernel.Shots().AddShot(shot));
        // ChangeTransformation is given no ids and works on the selection, so every shot has to be
        // in it.
        kernel.AddToSelection(shots.back());
    }
    kernel.ClearHistory();
    NotifierRecorder recorder({kShotFamily});
    std::map<int, int> previous;
    recorder.answer = [&](const CtvNotifier& notifier) {
        const auto& change = static_cast<const CtvShotTransformationChangeNotifier&>(notifier);
        // Each notifier names one shot and carries its previous code; the map gathers them, since
        // the order of the shots is not what is tested.
        ASSERT_EQ(change.GetIds().size(), 1u);
        previous.insert(change.GetPreviousCodes().begin(), change.GetPreviousCodes().end());
    };
    kernel.Shots().ChangeTransformation(3);
    // Entries of this recorder read family/code, here code 8 once for each shot.
    EXPECT_EQ(recorder.TakeLog(), (std::vector<std::string>{"4000000/8", "4000000/8", "4000000/8"}));
    EXPECT_EQ(previous, (std::map<int, int>{{shots[0], 0}, {shots[1], 1}, {shots[2], 4}}));
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, -1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToStdString(), "Image Transformation Change");
    // The user sees one name, while GetUndoCount counts the three changes under it.
    EXPECT_EQ(kernel.GetUndoCount(), 3);
    for (int id : shots)
        EXPECT_EQ(kernel.GetDatabase().FindShot(id)->GetOrientation(), 3);

    // The labels of the codes, degree sign included.
    CtvDataControl labels;
    // The labels are items of the control, keyed by the transformation code.
    kernel.server.Query(labels, 4000013, 0);
    EXPECT_EQ(labels.GetItemText(3), CtvString(u"180\u00b0"));
    EXPECT_EQ(labels.GetItemText(2), CtvString(u"90\u00b0 CCW"));
}

TEST(ShotActions, PolygonsAreRemovedAndPutBackInIdOrder)
{
    TestTopKernel kernel;
    const int shot = kernel.Shots().AddShot(MakeShot(8, 6, true));
    const int nine = MakeElementId(kContourElement, 9);
    const int four = MakeElementId(kContourElement, 4);
    // Added with 9 before 4, so that id order cannot be mistaken for the order of adding. An
    // explicit id replaces the -1 with which the kernel picks one.
    kernel.Shots().AddContourToShot(shot, 0, MakePolygon({9}), nine);
    kernel.Shots().AddContourToShot(shot, 0, MakePolygon({4}), four);

    // At each announcement, whether the polygons 4 and 9 are in the project.
    NotifierRecorder recorder({kPolygonFamily});
    std::vector<std::string> states;
    recorder.answer = [&](const CtvNotifier&) {
        states.push_back(std::string(kernel.GetDatabase().FindContour(four) ? "4" : "-") +
                         (kernel.GetDatabase().FindContour(nine) ? "9" : "-"));
    };
    // Again given as 9 before 4. The announcement follows the removal: at the first one 4 is
    // already gone and 9 still there, "-9".
    kernel.Shots().RemoveShotContours(shot, 0, {nine, four});
    EXPECT_EQ(states, (std::vector<std::string>{"-9", "--"}));
    states.clear();
    kernel.UndoSteps(1);
    // Undo does not run backwards here: 4 comes back first, then 9, which is why 9 ends up
    // selected.
    EXPECT_EQ(states, (std::vector<std::string>{"4-", "49"}));
    EXPECT_EQ(kernel.GetDatabase().GetSelection(kContourElement).Get(), nine) << "the last put back";
    // The pointer stays usable through the undo and redo below because they change the mask's list
    // and leave the shot in place.
    auto* mask = static_cast<CtvMaskContour*>(kernel.GetDatabase().FindShot(shot)->GetMask());
    EXPECT_EQ(mask->FindContours(0).size(), 2u);
    kernel.RedoSteps(1);
    EXPECT_TRUE(mask->FindContours(0).empty());

    // The command removes the selected polygons of the selected shot at the current frame.
    kernel.UndoSteps(1);
    // The undo has left polygon 9 selected, which would enable the command before the test selects
    // anything.
    kernel.ClearSelection(kContourElement);
    kernel.SelectElement(shot);
    // A selected shot alone is not enough; the command needs a selected polygon as well.
    EXPECT_FALSE(kernel.server.IsCommandEnabled(4000085, 0));
    kernel.AddToSelection(four);
    EXPECT_TRUE(kernel.server.IsCommandEnabled(4000085, 0));
    kernel.server.RequestValue(4000085, 0);
    EXPECT_EQ(kernel.GetDatabase().FindContour(four), nullptr);
    EXPECT_NE(kernel.GetDatabase().FindContour(nine), nullptr);
}

TEST(ShotActions, SwitchingOverlayTypesSwapsModesTwoAndThree)
{
    TestTopKernel kernel;
    std::vector<int> shots;
    // Mode 0 stands for the modes the switch must leave alone: 2, 3, 0 become 3, 2, 0.
    for (int mode : {2, 3, 0}) {
        CtvShot* shot = MakeShot();
        shot->SetOverlayMode(mode);
        shots.push_back(kernel.Shots().AddShot(shot));
        kernel.AddToSelection(shots.back());
    }
    kernel.ClearHistory();
    ShotNotifierLog notifiers;
    kernel.Shots().SwitchOverlayTypes();
    std::string modes;
    for (int id : shots)
        modes += std::to_string(kernel.GetDatabase().FindShot(id)->GetOverlayMode());
    EXPECT_EQ(modes, "320");
    // One notifier of code 7 without ids for the whole switch, not one for each shot.
    EXPECT_EQ(notifiers.log, (std::vector<std::string>{"7"}));
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, -1);
    EXPECT_EQ(names, (std::vector<CtvString>{CtvString("Switch Overlay Types")}));
    // A single step takes the whole switch back.
    kernel.UndoSteps(1);
    EXPECT_EQ(kernel.GetDatabase().FindShot(shots[0])->GetOverlayMode(), 2);
}

TEST(ShotActions, APolygonForAShotThatCannotTakeItStaysTheActions)
{
    TestTopKernel kernel;
    const int plain = kernel.Shots().AddShot(MakeShot());  // no contour mask
    const int masked = kernel.Shots().AddShot(MakeShot(8, 6, true));
    // The one polygon that belongs in the project, and so the count of 1 expected below.
    const int polygon = kernel.Shots().AddContourToShot(masked, 0, MakePolygon({1}), -1);

    // Neither target can take a polygon: one shot has no mask and the other does not exist. The
    // action keeps its polygon and must not leave it in the project.
    kernel.Shots().CreateShotContour(plain, 0, MakePolygon({2}));
    kernel.Shots().CreateShotContour(MakeElementId(kShotElement, 99), 0, MakePolygon({3}));
    EXPECT_EQ(kernel.GetDatabase().GetContourIterator().GetCount(), 1) << "no stray polygon in the project";
    // Undo and redo must cope with a polygon that was never placed: a redo that added it to the
    // project would raise the count.
    kernel.UndoSteps(2);
    kernel.RedoSteps(2);
    EXPECT_EQ(kernel.GetDatabase().GetContourIterator().GetCount(), 1);

    // Nothing that is not a polygon of the shot's mask at that frame is removed.
    const int stray = kernel.GetDatabase().AddContour(MakePolygon({5}), true);
    struct Case {
        const char* what;
        int shot, frame, contour;
    };
    const Case cases[] = {
        {"an absent shot", MakeElementId(kShotElement, 99), 0, polygon},
        {"a shot without contour mask", plain, 0, polygon},
        {"another frame", masked, 1, polygon},
        {"a polygon the mask does not list", masked, 0, stray},
        {"no contour", masked, 0, MakeElementId(kContourElement, 77)},
    };
    for (const Case& c : cases) {
        // A null result says that nothing was taken out; the two lookups confirm that no polygon
        // left the project on the way.
        EXPECT_EQ(kernel.Shots().RemoveContourFromShot(c.shot, c.frame, c.contour), nullptr) << c.what;
        EXPECT_NE(kernel.GetDatabase().FindContour(polygon), nullptr) << c.what;
        EXPECT_NE(kernel.GetDatabase().FindContour(stray), nullptr) << c.what;
    }
}

TEST(ShotActions, NodeEditsOfAPolygonComeBackExactly)
{
    TestTopKernel kernel;
    const int shot = kernel.Shots().AddShot(MakeShot(8, 6, true));
    const int id = kernel.Shots().AddContourToShot(shot, 0, MakePolygon({1, 2, 3, 4}), -1);
    // Looked up again at each use, because a node edit puts another polygon object under the same
    // id.
    auto stored = [&] { return dynamic_cast<CtvPolygon2D*>(kernel.GetDatabase().FindContour(id)); };
    // Writes the x of each node, with a star where its flag is set, so one string compares both
    // order and flags.
    auto outline = [&] {
        std::string text;
        for (int i = 0; i < stored()->GetNodeCount(); ++i)
            text += std::to_string(static_cast<int>(stored()->GetNode(i).position.x)) +
                    (stored()->GetNode(i).flag ? "* " : " ");
        return text;
    };
    // Nodes 2 and 4 are flagged: one is deleted below and the other stays, which shows what an
    // edit does to the flags.
    stored()->GetNode(1).flag = true;
    stored()->GetNode(3).flag = true;
    kernel.ClearHistory();

    // Deleting nodes needs exactly one selected shot; otherwise nothing changes.
    auto second = [&] {
        // Made afresh for each call, since an iterator belongs to the polygon that was stored when
        // it was taken.
        auto it = stored()->GetNodesIterator();
        it.Next();
        return it;
    };
    kernel.ClearAllSelections();
    EXPECT_EQ(kernel.Shots().DeleteNodes(id, {second()}), nullptr);
    EXPECT_EQ(outline(), "1 2* 3 4* ");

    kernel.SelectElement(shot);
    kernel.Shots().DeleteContourNodes(id, {second()});
    // The edited polygon has no flags left, not even on node 4, and the undo below brings both
    // back.
    EXPECT_EQ(outline(), "1 3 4 ");
    auto* mask = static_cast<CtvMaskContour*>(kernel.GetDatabase().FindShot(shot)->GetMask());
    // Compares pointers: mask and database must hold the same object, or the mask would go on
    // pointing at the polygon taken out.
    EXPECT_EQ(mask->FindContours(0).at(id), stored()) << "the mask lists the polygon that replaced it";
    kernel.UndoSteps(1);
    EXPECT_EQ(outline(), "1 2* 3 4* ");
    kernel.RedoSteps(1);
    EXPECT_EQ(outline(), "1 3 4 ");

    // The new node goes in front of the one the iterator stands on, here the first, so 9 comes
    // before 1.
    kernel.Shots().AddContourNode(id, stored()->GetNodesIterator(), CtvVect2<double>(9, 1));
    EXPECT_EQ(outline(), "9 1 3 4 ");
    // Set directly and so unknown to the history. Redo gives the polygon without this flag.
    stored()->GetNode(2).flag = true;
    kernel.UndoSteps(1);
    EXPECT_EQ(outline(), "1 3 4 ");
    kernel.RedoSteps(1);
    EXPECT_EQ(outline(), "9 1 3 4 ");
}

TEST(ShotActions, UndoNamesOfTheCameraDeviceActionsAreTheirMessages)
{
    // Supplies the texts the names are read from, and is declared first so that it outlives the
    // kernel.
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    const int device = kernel.Shots().AddCameraDevice(new CtvCameraDevice);
    kernel.Shots().ChangeScanInfo(device, 640, 480);
    kernel.Shots().DeleteCameraDevice(device);
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, -1);
    ASSERT_EQ(names.size(), 3u);
    // Names are listed from the oldest entry to the newest.
    EXPECT_EQ(names[0].ToStdString(), "Add CameraDevice");
    EXPECT_EQ(names[1].ToStdString(), "") << "the scan change has no text of its own";
    EXPECT_EQ(names[2].ToStdString(), "Delete image") << "as it has always read";
    // Undoing all three first brings the device back, then restores its scan values and at last
    // takes back the adding, so no device remains.
    kernel.UndoSteps(3);
    EXPECT_EQ(kernel.GetDatabase().FindCameraDevice(device), nullptr);
}

}  // namespace
