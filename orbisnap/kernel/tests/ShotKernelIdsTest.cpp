/*
 * Drives the shot kernel through the numeric ids that its controls use, and checks the values
 * shown, the refusals and the effect on the project. SetNumber and SetChoice submit a control as
 * an edit by the user would, and Get asks the server to fill one in. What these ids show or change
 * depends on the selection, so a test selects a shot or device first. Subscribers that live for a
 * scope collect refusals, prompts and notifiers, and one of them answers the question for a
 * missing image; the last tests use it to reload, name and remove images that are not on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"
#include "image/CtvImageSequence.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvShotNotFoundNotifier.h"
#include "kernel/CtvShotNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "numeric/Angles.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kShotKernelIdsShotFamily = 4000000;
constexpr int kShotKernelIdsDataRejectedFamily = 1000002;
constexpr int kShotKernelIdsPromptFamily = 1000003;

CtvShot* ShotKernelIdsMakeShot(int width, int height, int kind = CtvShot::kPlane)
{
    auto* shot = new CtvShot;
    shot->SetImageSize(width, height);
    shot->SetKind(kind);
    shot->SetFrameRange(0, 0, 1);
    shot->CreateFrameCameras();
    return shot;
}

// Submits a value as an edited control does. The index picks an element of a value with several,
// such as a matrix; -1 means none.
void SetNumber(TestTopKernel& kernel, int id, double value, int index = -1)
{
    CtvDataControl control;
    control.SetData(id, index, 0, -1);
    control.SetDouble(value);
    kernel.server.Submit(&control);
}

void SetChoice(TestTopKernel& kernel, int id, int choice)
{
    CtvDataControl control;
    control.SetData(id, -1, 0, -1);
    control.SetIntValue2(choice);
    kernel.server.Submit(&control);
}

// Returns the filled control and not a number, so that a test can also ask for undefined, enabled,
// shown and list items.
CtvDataControl Get(TestTopKernel& kernel, int id, int index = -1)
{
    CtvDataControl control;
    control.SetData(id, index, 0, -1);
    kernel.server.Update(&control, 0);
    return control;
}

double FocalOf(TestTopKernel& kernel, int shot)
{
    return kernel.GetDatabase().FindShot(shot)->GetCamera().GetFocal();
}

// The texts of the refusals published while it lives.
class Refusals : public NotifierRecorder {
public:
    Refusals() : NotifierRecorder({kShotKernelIdsDataRejectedFamily})
    {
        // The notifier is cast without a check, which the subscription to the refusal family alone
        // makes valid.
        answer = [this](const CtvNotifier& notifier) {
            texts.push_back(static_cast<const CtvDataRejectedNotifier&>(notifier).GetText().ToStdString());
        };
    }

    std::vector<std::string> texts;
};

// The shot notifiers published while it lives.
class ShotNotifierRecorder : public CtvSubscriber {
public:
    ShotNotifierRecorder() { Subscribe(kShotKernelIdsShotFamily); }

    void Notify(const CtvNotifier& notifier) override
    {
        codes.push_back(notifier.GetCode());
        // Code 1 tells that a shot was taken out. Only the first id is kept, so this counts on a
        // notifier of that code having at least one.
        if (notifier.GetCode() == 1)
            released.push_back(*static_cast<const CtvShotNotifier&>(notifier).GetIds().begin());
    }
    const std::vector<int>& Released() const { return released; }

    std::vector<int> codes;
    std::vector<int> released;
};

TEST(ShotKernelIds, FocalLengthsOfTheSelectedShot)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    const int shot = kernel.Shots().AddShot(ShotKernelIdsMakeShot(640, 480));
    kernel.SelectElement(shot);
    kernel.ClearHistory();
    kernel.server.TakeLog();

    // For a 640 x 480 shot a millimetre is 20 pixels: 24 * 20 = 480.
    SetNumber(kernel, 4000038, 24);
    EXPECT_DOUBLE_EQ(FocalOf(kernel, shot), 480);
    EXPECT_DOUBLE_EQ(Get(kernel, 4000038).GetDouble(), 24);
    {
        Refusals refusals;
        // Not zero, but 0.0001 * 20 is only 0.002 pixels, and so small a focal length is refused
        // with the same text.
        SetNumber(kernel, 4000038, 0.0001);
        SetNumber(kernel, 4000037, 0);
        EXPECT_EQ(refusals.texts, (std::vector<std::string>{"Focal must be greater than 0.", "Focal must be greater than 0."}));
        EXPECT_DOUBLE_EQ(FocalOf(kernel, shot), 480);
    }
    kernel.server.TakeLog();
    SetNumber(kernel, 4000037, 600);
    EXPECT_DOUBLE_EQ(FocalOf(kernel, shot), 600);
    // One new focal length refreshes every value that depends on the camera, in this fixed order,
    // not just the id that was set.
    EXPECT_EQ(kernel.server.Ids("refresh"),
              (std::vector<int>{4000034, 4000035, 4000036, 4000037, 4000038, 4000040, 4000041, 4000039}));
    // The 24 mm and the 600 pixels; the two refused values left no entry.
    EXPECT_EQ(kernel.GetUndoCount(), 2) << "one entry for each value set";

    // Only a plane shot has a 35 mm focal length.
    const int sphere = kernel.Shots().AddShot(ShotKernelIdsMakeShot(800, 400, CtvShot::kSphere));
    kernel.SelectElement(sphere);
    EXPECT_TRUE(Get(kernel, 4000038).IsUndefined());
}

TEST(ShotKernelIds, CameraDeviceValuesMustLeadToAFocalLength)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    auto* created = new CtvCameraDevice;
    created->SetFilmBack(0, 36, 24);
    const int device = kernel.Shots().AddCameraDevice(created);
    kernel.SelectElement(device);
    // Read again after the last case, so the test relies on the edits changing this device in
    // place.
    const CtvCameraDevice& stored = *kernel.GetDatabase().FindCameraDevice(device);

    struct Case {
        int id;
        double value;
        const char* refusal;  // null: accepted
    };
    // The cases build on each other: refused values must leave 36 x 24 mm for the accepted ones. A
    // field of 90 degrees on 36 mm means 36 / 2 / tan 45° = 18 mm, and a 4000019 of 2 then makes
    // the width 2 * 24 = 48 mm.
    const Case cases[] = {
        {4000017, 0, "Film Back Width must be greater than 0."},
        {4000017, -3, "Film Back Width must be greater than 0."},
        {4000018, 0, "Film Back Height must be greater than 0."},
        {4000019, 0, "Film Back Width must be greater than 0."},
        {4000022, 0, "Field of View must be between 0 and 180."},
        {4000022, 180, "Field of View must be between 0 and 180."},
        {4000023, 0, "Focal must be greater than 0."},
        {4000022, 90, nullptr},
        {4000023, 18, nullptr},  // 36 mm wide: 90 degrees
        {4000019, 2, nullptr},
    };
    for (const Case& c : cases) {
        // New for each case, so that a text left from an earlier one cannot satisfy this one.
        Refusals refusals;
        const int entries = kernel.GetUndoCount();
        SetNumber(kernel, c.id, c.value);
        if (c.refusal) {
            EXPECT_EQ(refusals.texts, (std::vector<std::string>{c.refusal})) << c.id << " = " << c.value;
            EXPECT_EQ(kernel.GetUndoCount(), entries) << c.id << " = " << c.value;
        } else {
            EXPECT_TRUE(refusals.texts.empty()) << c.id << " = " << c.value;
            // Also true for the 18 mm, which the 90 degrees before it had already given: an
            // accepted value makes an entry even if nothing moves.
            EXPECT_EQ(kernel.GetUndoCount(), entries + 1) << c.id << " = " << c.value;
        }
    }
    // The field of view is kept while the film back grows from 36 to 48 mm.
    EXPECT_DOUBLE_EQ(stored.GetFovX(), 90);
    EXPECT_DOUBLE_EQ(stored.GetFilmBackWidth(), 48);
    EXPECT_DOUBLE_EQ(stored.GetFilmBackHeight(), 24);
}

TEST(ShotKernelIds, FocalInMillimetresAndRotationAngles)
{
    // Declared before the kernel, so the image files outlast the shots that refer to them.
    win::TemporaryFolder folder;
    TestTopKernel kernel;
    struct Case {
        int width, height;
        double millimetres;
    };
    // Film back 36 x 24 mm, focal length 100 pixels: the wider side of the image counts.
    const Case cases[] = {{60, 40, 100.0 * 36 / 60}, {40, 60, 100.0 * 24 / 60}};
    auto* device = new CtvCameraDevice;
    device->SetFilmBack(0, 36, 24);
    const int deviceId = kernel.Shots().AddCameraDevice(device);
    for (const Case& c : cases) {
        const std::string path = folder.Windows("i" + std::to_string(c.width) + ".jpg");
        CtvImageT<CtvColor> image(c.width, c.height, true);
        // The file must exist before SetImage, whose success is asserted.
        ASSERT_TRUE(CtvJPGSaver().Save(&image, CtvString(path)));
        CtvShot* shot = ShotKernelIdsMakeShot(c.width, c.height);
        ASSERT_TRUE(shot->SetImage(CtvString(path), CtvShot::kPlane));
        // The cameras are made again once the image is set. Focal length and device come after
        // this, or they would be set on cameras that are replaced.
        shot->CreateFrameCameras();
        shot->GetCamera().SetFocal(100, 0);
        shot->GetCamera().SetCameraDeviceId(deviceId);
        kernel.SelectElement(kernel.Shots().AddShot(shot));
        // Choice 0 shows 4000058 in millimetres and choice 1 in inches: 60 mm is then 60 / 25.4,
        // about 2.36.
        SetChoice(kernel, 4000059, 0);
        EXPECT_DOUBLE_EQ(Get(kernel, 4000058).GetDouble(), c.millimetres) << c.width;
        SetChoice(kernel, 4000059, 1);
        EXPECT_DOUBLE_EQ(Get(kernel, 4000058).GetDouble(), c.millimetres * 0.03937007874015748) << c.width;
    }

    // A camera whose axes are those of Rz(30°)·Ry(20°)·Rx(10°), as the user reads them.
    CtvMatrix33 axes;
    axes.SetFromAnglesZYX(10 * kRadiansPerDegree, 20 * kRadiansPerDegree, 30 * kRadiansPerDegree);
    // Turns the y and z axes round, between the camera's own axes and those in which the user
    // reads the angles.
    const CtvMatrix33 flip(1, 0, 0, 0, -1, 0, 0, 0, -1);
    // The transpose makes the axes the rows of the matrix, as a rotation from world to camera has
    // them; the flip then negates the second and third rows.
    const CtvMatrix33 rotation = flip * axes.Transpose();
    kernel.GetDatabase().FindShot(kernel.GetDatabase().GetSelection(kShotElement).Get())->GetCamera().SetRotation(rotation, 0);
    EXPECT_NEAR(Get(kernel, 4000064).GetDouble(), 10, 1e-9);
    EXPECT_NEAR(Get(kernel, 4000065).GetDouble(), 20, 1e-9);
    EXPECT_NEAR(Get(kernel, 4000066).GetDouble(), 30, 1e-9);
}

TEST(ShotKernelIds, AssigningACameraDeviceFitsItToTheShotAtOnce)
{
    TestTopKernel kernel;
    auto* used = new CtvCameraDevice;
    // One device for each reason to be offered: this one fits the small shot by size, the next has
    // no width and so no size, and the last is used by no shot.
    used->SetImageSize(640, 480);
    const int usedId = kernel.Shots().AddCameraDevice(used);
    auto* unsized = new CtvCameraDevice;
    unsized->SetImageSize(0, 480);
    const int unsizedId = kernel.Shots().AddCameraDevice(unsized);
    const int freeId = kernel.Shots().AddCameraDevice(new CtvCameraDevice);
    const int large = kernel.Shots().AddShot(ShotKernelIdsMakeShot(800, 600));
    const int small = kernel.Shots().AddShot(ShotKernelIdsMakeShot(640, 480));
    kernel.GetDatabase().FindShot(small)->GetCamera().SetCameraDeviceId(usedId);
    kernel.GetDatabase().FindShot(large)->GetCamera().SetCameraDeviceId(unsizedId);

    // Offered: a device of the shot's size, one without a size, one no shot uses.
    for (auto [shot, offered] : {std::pair{small, std::set<int>{usedId, unsizedId, freeId}},
                                 std::pair{large, std::set<int>{unsizedId, freeId}}}) {
        // The 640 x 480 device is missing from the large shot's list, since it is in use and its
        // size is not 800 x 600.
        kernel.SelectElement(shot);
        const CtvDataControl items = Get(kernel, 4000051);
        std::set<int> keys;
        for (auto item = items.BeginItems(); item != items.EndItems(); ++item)
            keys.insert(item->first);
        EXPECT_EQ(keys, offered) << shot;
    }

    const int portrait = kernel.Shots().AddShot(ShotKernelIdsMakeShot(600, 800));
    kernel.SelectElement(portrait);
    kernel.ClearHistory();
    kernel.GetDatabase().SetModified(false);
    // The chosen item's key is the device id itself.
    SetChoice(kernel, 4000050, freeId);
    const CtvCameraDevice& device = *kernel.GetDatabase().FindCameraDevice(freeId);
    // The 36 mm go to the longer side, here the height of 800 pixels, and the width follows: 600 *
    // 36 / 800 = 27.
    EXPECT_DOUBLE_EQ(device.GetFilmBackWidth(), 27);
    EXPECT_DOUBLE_EQ(device.GetFilmBackHeight(), 36);
    EXPECT_EQ(device.GetImageWidth(), 600);
    EXPECT_EQ(device.GetImageHeight(), 800);
    EXPECT_EQ(kernel.GetDatabase().FindShot(portrait)->GetCamera().GetCameraDeviceId(), freeId);
    // Cleared just before the choice, so the flag can only come from it.
    EXPECT_TRUE(kernel.GetDatabase().IsModified()) << "a change the project file keeps";
    EXPECT_EQ(kernel.GetUndoCount(), 0) << "applied at once, without undo";
    // Choosing a device also moves the selection from the shot to the camera device.
    EXPECT_TRUE(kernel.IsSelectionType(kCameraDeviceElement));
}

TEST(ShotKernelIds, TransformationCommandsAndDeletingShots)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    std::map<int, int> ids;
    for (int n : {3, 5, 7}) {
        ids[n] = MakeElementId(kShotElement, n);
        // Added with ids of the test's own choice and straight to the database, so no undo entries
        // arise.
        kernel.GetDatabase().AddShotWithId(ShotKernelIdsMakeShot(8, 6), ids[n], true);
    }
    // One character for each of the six transformation commands in order of code: "-" disabled,
    // "o" enabled, "X" enabled and checked.
    auto checked = [&] {
        std::string states;
        for (int id = 4000078; id <= 4000083; ++id) {
            const CtvDataControl state = Get(kernel, id);
            states += state.IsEnabled() ? (state.IsShown() ? "X" : "o") : "-";
        }
        return states;
    };
    EXPECT_EQ(checked(), "------") << "nothing selected";
    kernel.GetDatabase().FindShot(ids[3])->SetOrientation(1);
    kernel.GetDatabase().FindShot(ids[5])->SetOrientation(1);
    kernel.SelectElement(ids[3]);
    kernel.AddToSelection(ids[5]);
    // Both shots have code 1, so the second command is checked; a code is checked only when the
    // selected shots agree on it.
    EXPECT_EQ(checked(), "oXoooo");
    kernel.GetDatabase().FindShot(ids[5])->SetOrientation(2);
    EXPECT_EQ(checked(), "oooooo");

    kernel.AddToSelection(ids[7]);
    for (int n : {3, 5})
        kernel.GetDatabase().FindShot(ids[n])->SetMark(1);
    // Enabled as long as one selected shot, here 7, is without the mark.
    EXPECT_TRUE(kernel.server.IsCommandEnabled(4000075, 0)) << "one selected shot is not stitched";
    kernel.GetDatabase().FindShot(ids[7])->SetMark(1);
    EXPECT_FALSE(kernel.server.IsCommandEnabled(4000075, 0));

    ShotNotifierRecorder released;
    kernel.ClearHistory();
    kernel.server.RequestValue(4000075, 0);
    // All three shots go, in rising id order, and each is announced by a notifier of its own.
    EXPECT_EQ(released.Released(), (std::vector<int>{ids[3], ids[5], ids[7]}));
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, -1);
    // Three shots deleted, yet one name in the history.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToStdString(), "Delete shot");
}

TEST(ShotKernelIds, GroupsAreAppliedInSelectionOrderUntilAShotHoldsTheBuffer)
{
    DefaultMessagesInServer messages;
    TestTopKernel kernel;
    const int a = kernel.Shots().AddShot(ShotKernelIdsMakeShot(8, 6));
    const int b = kernel.Shots().AddShot(ShotKernelIdsMakeShot(8, 6));
    kernel.SelectElement(a);
    // From here until ApplyGroup, values of this group are written to a buffer and not to the
    // shot.
    kernel.server.BeginGroup(4000002);
    SetNumber(kernel, 4000036, 0.5, 1);  // the buffer's element (0, 1)
    // Compared exactly, which 0.5 allows because it has an exact binary form.
    auto rotated = [&](int shot) { return kernel.GetDatabase().FindShot(shot)->GetCamera().GetRotation().m01 == 0.5; };

    kernel.AddToSelection(b);  // b, then a
    EXPECT_TRUE(Get(kernel, 4000009).IsUndefined()) << "two shots: no single image width";
    EXPECT_EQ(Get(kernel, 4000071).GetInt(), -1);
    kernel.ClearHistory();
    // The buffer was filled while only a was selected but goes to the selection of this moment, so
    // b gets it too. Each shot makes its own entry.
    kernel.server.ApplyGroup(4000002);
    EXPECT_TRUE(rotated(a));
    EXPECT_TRUE(rotated(b));
    EXPECT_EQ(kernel.GetUndoCount(), 2);

    // b, visited first, already holds the buffer: the visit stops there and a keeps its camera.
    kernel.UndoSteps(1);  // a's change
    // b was visited first and so a's change is the newest entry, the one undone.
    EXPECT_FALSE(rotated(a));
    kernel.server.ApplyGroup(4000002);
    EXPECT_FALSE(rotated(a));

    // An overlay of mode 1 needs a file.
    kernel.SelectElement(a);
    kernel.server.BeginGroup(4000006);
    CtvDataControl mode;
    // The mode is passed as the index, 1, and no value is set.
    mode.SetData(4000044, 1, 0, -1);
    kernel.server.Submit(&mode);
    NotifierRecorder prompts({kShotKernelIdsPromptFamily});
    std::string text;
    prompts.answer = [&](const CtvNotifier& notifier) {
        text = static_cast<const CtvMessagePromptNotifier&>(notifier).GetText().ToStdString();
    };
    const int entries = kernel.GetUndoCount();
    // Mode 1 without a file is reported by a prompt in place of being applied, and no entry is
    // made.
    kernel.server.ApplyGroup(4000006);
    EXPECT_EQ(text, "Inconsistent Overlay Data");
    EXPECT_EQ(kernel.GetUndoCount(), entries);
}

// Answers every missing image with `path` (none when empty).
class ImageAnswer : public CtvSubscriber {
public:
    explicit ImageAnswer(std::string path) : m_path(std::move(path)) { Subscribe(1000007); }

    void Notify(const CtvNotifier& notifier) override
    {
        // The question is const, yet its answer is written into it: the text becomes the
        // replacement path and the found flag tells the sender to use it. With an empty path
        // neither is touched.
        const auto& question = static_cast<const CtvShotNotFoundNotifier&>(notifier);
        asked.push_back(question.GetText().ToStdString());
        if (!m_path.empty()) {
            question.SetText(CtvString(m_path));
            question.SetFound(true);
        }
    }

    std::vector<std::string> asked;

private:
    std::string m_path;
};

TEST(ShotKernelIds, ReloadingAMissingImageTakesTheReplacementGiven)
{
    win::TemporaryFolder folder;
    CtvImageT<CtvColor> image(8, 6, true);
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(CtvJPGSaver().Save(&image, CtvString(folder.Windows(name))));
    TestTopKernel kernel;
    CtvShot* created = ShotKernelIdsMakeShot(8, 6);
    ASSERT_TRUE(created->SetImage(CtvString(folder.Windows("a.jpg")), CtvShot::kPlane));
    const int id = kernel.Shots().AddShot(created);
    CtvShot& shot = *kernel.GetDatabase().FindShot(id);
    std::filesystem::remove(folder.Posix("a.jpg"));
    // Otherwise the image already loaded would go on serving the shot although its file is gone.
    shot.GetImageSequence()->ClearCache();
    kernel.GetDatabase().SetModified(false);

    {
        ImageAnswer none("");
        ShotNotifierRecorder notifiers;
        // Without an answer the reload fails and must leave no trace: same path, project not
        // modified, nothing published.
        EXPECT_FALSE(kernel.Shots().RefreshShotImage(shot));
        EXPECT_EQ(none.asked, (std::vector<std::string>{folder.Windows("a.jpg")}));
        EXPECT_EQ(shot.GetImageFile().ToStdString(), folder.Windows("a.jpg"));
        EXPECT_FALSE(kernel.GetDatabase().IsModified());
        EXPECT_TRUE(notifiers.codes.empty());
    }
    // Created after the block above has ended, so the subscriber that gives no answer is gone and
    // cannot take part.
    ImageAnswer replacement(folder.Windows("b.jpg"));
    ShotNotifierRecorder notifiers;
    EXPECT_TRUE(kernel.Shots().RefreshShotImage(shot));
    EXPECT_EQ(shot.GetImageFile().ToStdString(), folder.Windows("b.jpg"));
    EXPECT_NE(shot.GetImage(-1), nullptr);
    EXPECT_TRUE(kernel.GetDatabase().IsModified());
    // A single notifier of code 4 for the replaced image.
    EXPECT_EQ(notifiers.codes, (std::vector<int>{4}));
}

TEST(ShotKernelIds, AMissingImageIsAskedForByItsFirstFramesName)
{
    struct Case {
        const char* file;
        int first, last;
        const char* asked;
    };
    // Only a real frame pattern is filled in: %03d with first frame 2 gives 002, and [flbrud]
    // gives its first letter. Any other percent sign stays as written and must not be read as a
    // format, as %s or %n would be.
    const Case cases[] = {
        {"Z:\\none\\100%_a.jpg", 0, 0, "Z:\\none\\100%_a.jpg"},
        {"Z:\\none\\x%s.jpg", 0, 0, "Z:\\none\\x%s.jpg"},
        {"Z:\\none\\%n.jpg", 0, 0, "Z:\\none\\%n.jpg"},
        {"Z:\\none\\f%03d.jpg", 2, 4, "Z:\\none\\f002.jpg"},
        {"Z:\\none\\room_[flbrud].jpg", 0, 5, "Z:\\none\\room_f.jpg"},
    };
    TestTopKernel kernel;
    for (const Case& c : cases) {
        // Never added to the project: the check works from the shot and the path it is given.
        CtvShot shot;
        shot.SetImageSequence(CtvString(c.file), CtvShot::kPlane, c.first, c.last, 1);
        ImageAnswer none("");
        // Passed by reference and used for the result too, so without an answer it comes back
        // empty.
        CtvString file = shot.GetImageFile();
        EXPECT_FALSE(kernel.Shots().CheckShotImage(shot, file)) << c.file;
        EXPECT_EQ(none.asked, (std::vector<std::string>{c.asked}));
        EXPECT_TRUE(file.IsEmpty()) << "no answer";
    }
}

TEST(ShotKernelIds, RemovingMissingShotsTakesTheHistoryWithThem)
{
    win::TemporaryFolder folder;
    TestTopKernel kernel;
    CtvShot* lost = ShotKernelIdsMakeShot(8, 6);
    // No such file was written. The result is not asserted, as the path is all that matters here.
    lost->SetImage(CtvString(folder.Windows("gone.jpg")), CtvShot::kPlane);
    const int id = kernel.Shots().AddShot(lost);
    kernel.Shots().ChangeShotTransformation(id, 2);  // an entry that names the shot
    ImageAnswer none("");
    // The shots are deleted for good and not kept by an action, so entries naming them must go
    // too: both the adding and the transformation.
    kernel.Shots().RemoveMissingShots();
    EXPECT_EQ(kernel.GetDatabase().FindShot(id), nullptr);
    EXPECT_EQ(kernel.GetUndoCount(), 0);
    // With an empty history this must do nothing, although two steps are asked for.
    kernel.UndoSteps(2);  // nothing left that could reach the deleted shot
    EXPECT_EQ(kernel.GetDatabase().GetShotIterator().GetCount(), 0);
}

}  // namespace
