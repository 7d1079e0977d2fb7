// One whole job through the kernels, as the wizard runs it: load, stitch and close, equalise,
// render for the display, save a JPEG and export the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "core/DatabaseNotifierFamily.h"
#include "image/tests/ImageTestSupport.h"
#include "core/CtvDatabaseShotLoadedNotifier.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvProgressKernel.h"
#include "kernel/CtvSelectionChangeNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/ShotNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "mosaic/tests/support/KernelSet.h"
#include "publish/CtvPreferencesKernel.h"
#include "publish/tests/QTVRMovieInspection.h"
#include "quicktime/MovieFileAtoms.h"
#include "testsupport/OutputFolder.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinTime.h"

namespace {

using image_test::RunCommand;
using image_test::RunTool;
using mosaic_test::KernelSet;

// Every notifier of the families a job publishes, as family and code, with the statuses' texts.
class JobRecorder : public CtvSubscriber {
public:
    // Subscribing names a family and no kernel, so one recorder hears every kernel in the process.
    // The test relies on this when it opens the project in a second kernel.
    JobRecorder()
    {
        for (int family : {kDatabaseNotifierFamily, kShotNotifierFamily, kSelectionChangeNotifierFamily,
                 kProgressNotifierFamily, kMessagePromptNotifierFamily, kShotEqualizedNotifierFamily,
                 kRenderNotifierFamily, kAutoStitchNotifierFamily})
            Subscribe(family);
    }
    // The family and code are stored first, whatever the notifier's type. The casts that follow
    // are independent of each other, and a type without a branch leaves just its event.
    void Notify(const CtvNotifier& notifier) override
    {
        events.emplace_back(notifier.GetFamily(), notifier.GetCode());
        if (const auto* status = dynamic_cast<const CtvStatusNotifier*>(&notifier); status && status->IsStatusTextSet())
            statuses.push_back(status->GetStatusText().ToStdString());
        if (const auto* selection = dynamic_cast<const CtvSelectionChangeNotifier*>(&notifier))
            selectionKinds.push_back(selection->GetKind());
        // Keeps the width alone, and just the latest one, so the image need not outlive the
        // notifier.
        if (const auto* rendered = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier))
            renderedWidth = rendered->GetImage()->GetWidth();
        if (const auto* message = dynamic_cast<const CtvMessagePromptNotifier*>(&notifier))
            messages.push_back(message->GetText().ToStdString());
        // A set, so a shot announced twice still counts once.
        if (const auto* loaded = dynamic_cast<const CtvDatabaseShotLoadedNotifier*>(&notifier))
            loadedShots.insert(loaded->GetShotId());
    }
    int Count(int family, int code) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), std::make_pair(family, code)));
    }
    // renderedWidth is left as it was; it changes when the next image is rendered.
    void Clear()
    {
        events.clear();
        statuses.clear();
        selectionKinds.clear();
        messages.clear();
        loadedShots.clear();
    }
    std::vector<std::pair<int, int>> events;
    std::vector<std::string> statuses;
    std::vector<int> selectionKinds;
    std::vector<std::string> messages;
    std::set<int> loadedShots;
    int renderedWidth = 0;
};

// Asks for at most 100 names and turns them into std::string, so that they compare with plain
// literals.
std::vector<std::string> UndoNames(CstkKernel& kernel)
{
    std::vector<CtvString> names;
    kernel.GetActionManager().GetUndoNames(names, 100);
    std::vector<std::string> texts;
    for (const CtvString& name : names)
        texts.push_back(name.ToStdString());
    return texts;
}

int ProgressValue(CstkKernel& kernel, int id)
{
    CtvDataControl control;
    control.SetData(id, 0, 0, 0);
    kernel.Progress().GetValue(&control);
    return control.GetInt();
}

// Kept in the test's build folder for a person to look at.
std::string KeptFolder()
{
    // The folder is asked for twice in the job; mkdir -p accepts one that already exists.
    const std::string folder = test_support::OutputPath("publish-job");
    RunCommand("mkdir -p '" + folder + "'");
    return folder;
}

// The steps build on each other: the shots loaded first are stitched, equalised, rendered and
// saved, and the same kernel and render settings serve to the end. Changing an early step
// therefore changes what the later ones see.
TEST(PublishJob, AWholeJobRunsThroughTheKernels)
{
    DefaultMessagesInServer messages;
    win::VirtualClock clock;  // the view's animation advances it instead of waiting
    win::SetMonotonicClock(&clock);
    win::TemporaryFolder folder;
    // Paths on D: now lead into the temporary folder, so the kernel's "D:\pano.tvml" is what
    // folder.Posix("pano.tvml") finds. The mapping has to stand before the preferences file is
    // named.
    win::SetDriveRoot('D', folder.PosixPath());
    CtvPreferencesKernel preferences;
    preferences.SetPreferencesFile(CtvString("D:\\preferences.tvml"));
    // The kernel receives a pointer to the preferences, which are declared earlier and so outlive
    // it.
    auto kernel = std::make_unique<CstkKernel>(&preferences);
    kernel->SetHistoryLimit(0);
    // Created after the kernel, so nothing sent during its construction is counted.
    JobRecorder recorder;

    // 1. Add shots: one undo group of fifteen shots.
    kernel->EmptyDatabase();
    kernel->LoadImages(KernelSet::Get().Files(), 0, false);
    EXPECT_EQ(recorder.Count(kShotNotifierFamily, 0), 15);
    EXPECT_EQ(UndoNames(*kernel).size(), 1u);

    // 2. Stitch and close.
    recorder.Clear();
    CtvStitch* stitch = kernel->Seamer().GetCurrentStitch();
    ASSERT_NE(stitch, nullptr);
    kernel->Mosaic().SetStitchMode(stitch, 0);
    EXPECT_EQ(kernel->Mosaic().AutoStitch(stitch, true), CstStitchingComputationAuto::kLoopClosed);
    EXPECT_EQ(recorder.Count(kAutoStitchNotifierFamily, 2), 15);  // every shot placed
    std::vector<int> ids;
    for (auto it = kernel->GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
        ids.push_back(it.GetId());
    ASSERT_EQ(ids.size(), 15u);
    // The link between the first and the last shot is the one that closes the ring.
    EXPECT_TRUE(stitch->links[ids.front()][ids.back()]);
    const std::vector<stitch_test::ReferenceView> truth = KernelSet::Views();
    // Compares the 14 turns between neighbours, not absolute headings. The reference views have to
    // come in the same order as the shot ids, because both are indexed by i.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        auto axis = [](const CtvMatrix33& r) { return std::atan2(r.m20, r.m22) * 57.29577951308232; };
        double a[3][3], b[3][3];
        truth[i].WorldToCamera(a);
        truth[i + 1].WorldToCamera(b);
        // The remainder brings the difference into the range of half a turn either way: from 170
        // to -170 degrees is -340 before it and 20 after it. The factor 57.29577951308232 is 180 /
        // pi, from radians to degrees.
        const double trueStep = std::remainder(std::atan2(b[2][0], b[2][2]) - std::atan2(a[2][0], a[2][2]), 2 * M_PI) * 57.29577951308232;
        const double step = std::remainder(axis(kernel->GetDatabase().FindShot(ids[i + 1])->GetCamera().GetRotation()) -
                axis(kernel->GetDatabase().FindShot(ids[i])->GetCamera().GetRotation()), 360.0);
        // Only the size of the turn is compared, so the two sides may count yaw in opposite
        // directions.
        EXPECT_NEAR(std::abs(step), std::abs(trueStep), 0.5) << "yaw from view " << i + 1;
    }

    // 3. Equalise: one notifier per shot, and the one undo entry.
    recorder.Clear();
    kernel->Mosaic().RequestEqualize(stitch);
    EXPECT_EQ(recorder.Count(kShotEqualizedNotifierFamily, 0), 15);
    // The whole list is compared, so any further undo name would fail the check.
    EXPECT_EQ(UndoNames(*kernel), std::vector<std::string>{"Equalize Stitch"});

    // 4. Render for the display, in the wizard's order.
    recorder.Clear();
    kernel->Mosaic().SetDefaultSharpening(0);
    kernel->Mosaic().SetAllocateMask(false);
    // The width of 200 asked for here is the one the recorder must see on the rendered image.
    kernel->Mosaic().PrepareRender(7, 200, true);
    ASSERT_TRUE(kernel->Mosaic().IsRenderPrepared());
    std::vector<int32_t> steps;
    // The steps are computed once the render is prepared and given to the progress kernel before
    // Render starts. The overall percentage read at the end then covers this job, and must have
    // reached at least 99.
    kernel->Mosaic().ComputeRenderSteps(steps);
    kernel->Progress().BeginJobWithSteps(steps, true);
    kernel->Mosaic().Render(true, true);
    kernel->Mosaic().ResetRenderCopy();
    EXPECT_TRUE(kernel->Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.Count(kRenderNotifierFamily, 1), 1);
    EXPECT_EQ(recorder.renderedWidth, 200);
    EXPECT_EQ(recorder.statuses, (std::vector<std::string>{"Preparing...", "Rendering image", "Cleaning up"}));
    EXPECT_GE(ProgressValue(*kernel, CtvProgressKernel::kOverallPercentId), 99);

    // 5. Save a JPEG.
    CtvSeamerRenderParams& settings = kernel->GetDatabase().GetRenderParams();
    // The reference leads into the database, so these assignments change the stored settings
    // directly. The TIFF and the movie below go on from the same object.
    settings.publishFormat = 7;
    settings.imageFormat = 2;
    settings.outputFolder = CtvString("D:\\");
    settings.outputFileName = CtvString("pano");
    settings.fxFlag = true;
    settings.camFlag = false;
    settings.width = 400;
    kernel->Mosaic().ApplyPublishFormat(settings, false);
    preferences.GetPreferences().SetJPEGQuality(62);  // the saver follows the preferences
    recorder.Clear();
    kernel->Mosaic().PreparePublish(false);
    ASSERT_TRUE(kernel->Mosaic().IsRenderPrepared());
    kernel->Mosaic().Render(false, false);
    EXPECT_TRUE(kernel->Mosaic().IsRenderPrepared());
    const std::string jpeg = folder.Posix("pano.jpg");
    // identify prints width, height and JPEG quality. The height of 200 follows from the width of
    // 400, since format 7 is twice as wide as high, and 62 is the quality set in the preferences
    // above.
    EXPECT_EQ(RunTool("identify -format '%w %h %Q' '" + jpeg + "'"), "400 200 62");
    // Along the horizon the views cover every column: almost no black pixel in the middle rows.
    const std::string covered = RunTool("convert '" + jpeg +
        "' -crop 400x12+0+94 +repage -colorspace gray -threshold 3% -format '%[fx:mean]' info:");
    EXPECT_GT(std::stod(covered), 0.97) << covered;
    RunCommand("convert '" + jpeg + "' '" + KeptFolder() + "/pano.png'");
    // The same as TIFF, compressed as the preferences say (1: LZW).
    preferences.GetPreferences().SetTIFFCompression(1);
    // Format 8 writes pano.tif where format 2 wrote pano.jpg. The settings are applied and the
    // publish prepared anew, since the earlier preparation was made for the JPEG.
    settings.imageFormat = 8;
    kernel->Mosaic().ApplyPublishFormat(settings, false);
    kernel->Mosaic().PreparePublish(false);
    kernel->Mosaic().Render(false, false);
    EXPECT_TRUE(kernel->Mosaic().IsRenderPrepared());
    EXPECT_NE(RunTool("tiffinfo '" + folder.Posix("pano.tif") + "'").find("Compression Scheme: LZW"), std::string::npos);

    // 6. Export the project and open it in a second kernel.
    recorder.Clear();
    kernel->SetSoftwareVersion(CtvString("Orbisnap"), 1, 0, 0, 0);
    ASSERT_TRUE(kernel->SaveAs(CtvString("D:\\pano.tvml")));
    EXPECT_EQ(recorder.Count(kDatabaseNotifierFamily, 3), 1);  // name changed
    EXPECT_EQ(recorder.Count(kDatabaseNotifierFamily, 2), 1);  // saved
    RunTool("xmllint --noout '" + folder.Posix("pano.tvml") + "'");
    {
        auto second = std::make_unique<CstkKernel>(&preferences);
        // Cleared after the second kernel is made, so the counts below come from opening the
        // project.
        recorder.Clear();
        ASSERT_TRUE(second->Open(CtvString("D:\\pano.tvml")));
        EXPECT_EQ(recorder.Count(kDatabaseNotifierFamily, 0), 1);
        EXPECT_EQ(recorder.loadedShots.size(), 15u);
        EXPECT_NE(std::find(recorder.selectionKinds.begin(), recorder.selectionKinds.end(), 5), recorder.selectionKinds.end());
        auto reopened = second->GetDatabase().GetShotIterator();
        // Both iterators advance together, and the check inside stops the test if the reopened
        // project has fewer shots. Surplus shots would not show here, but the count of 15 loaded
        // ones above covers them.
        for (auto it = kernel->GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next(), reopened.Next()) {
            ASSERT_FALSE(reopened.IsAtEnd());
            const CtvMatrix33 a = it.Get()->GetCamera().GetRotation();
            const CtvMatrix33 b = reopened.Get()->GetCamera().GetRotation();
            // The first pair is written out so that the type of the list can be deduced; the
            // others follow it. Five of the nine rotation entries are compared.
            for (const auto& [x, y] : {std::pair{a.m00, b.m00}, {a.m02, b.m02}, {a.m11, b.m11}, {a.m20, b.m20}, {a.m22, b.m22}})
                EXPECT_NEAR(x, y, 1e-4);
            EXPECT_NEAR(it.Get()->GetCamera().GetFocal(), reopened.Get()->GetCamera().GetFocal(), 1e-3);
        }
    }

    // 7. Publish a cylindrical QuickTime VR movie with a hot spot straight ahead.
    auto* spot = new CtvHotSpot;
    // A square around the viewing axis at z = 1. Its edges at 0.2 lie about 11.3 degrees to either
    // side of straight ahead.
    for (const auto& [x, y] : {std::pair{-0.2, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}})
        spot->AddNode(CtvVect3<double>(x, y, 1));
    kernel->Mosaic().CreateHotSpot(spot);
    // The review page's view sets the camera a cylinder's height follows: the stitch's own.
    kernel->Mosaic().SetRenderCamera(KernelSet::kWidth, KernelSet::kHeight, stitch->referenceCamera);
    settings.publishFormat = 1;
    // 480 is 20 times 24, the step to which widths of format 1 are rounded, so rounding leaves it
    // as it is.
    settings.width = 480;
    kernel->Mosaic().ApplyPublishFormat(settings, false);
    recorder.Clear();
    kernel->Mosaic().PreparePublish(false);
    ASSERT_TRUE(kernel->Mosaic().IsRenderPrepared());
    // Read after the preparation, which settles the height. The movie's own header is compared
    // with it below.
    const int movieHeight = kernel->Mosaic().GetRenderSettings().height;
    EXPECT_GT(movieHeight, 40);  // the view's vertical field at this width
    kernel->Mosaic().Render(false, false);
    EXPECT_TRUE(kernel->Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{});
    // The tile, preview and hot-spot movies were steps on the way; only the movie stays.
    EXPECT_EQ(RunCommand("ls '" + folder.PosixPath() + "' | grep -E '[.](til|pre|hsp|MV~)$|staging'"), "");
    // grep -c prints the number of matching names, so exactly one pano.mov gives "1" and a line
    // end.
    EXPECT_EQ(RunCommand("ls '" + folder.PosixPath() + "' | grep -c '^pano[.]mov$'"), "1\n");
    const std::string movieFile = folder.Posix("pano.mov");
    qtvr_test::QTVRMovie movie(movieFile);
    ASSERT_TRUE(movie.IsRead()) << movie.Error();
    const qtvr_test::PanoramaSample values(FindAtom(movie.SampleAtoms(2, 0), "pdat")->data);
    EXPECT_EQ(values.panoramaType, FourCharCode("vcyl"));
    // With the picture turned, the output width of 480 is found in the Y size and the height in
    // the X size.
    EXPECT_EQ(values.imageSizeY, 480u);  // the movie's panorama stands on its side
    EXPECT_EQ(values.imageSizeX, static_cast<uint32_t>(movieHeight));
    EXPECT_EQ(movie.References(2, "hott").size(), 1u);
    std::string errors;
    // Starts at -1, so a probe that never sets it fails the check.
    int status = -1;
    image_test::ProbeMovie(movieFile, &errors, &status);
    EXPECT_EQ(status, 0) << errors;
    // Track references count from 1 while ffmpeg's -map counts streams from 0, hence the
    // subtraction. One frame of the tile track is kept as a picture.
    RunCommand("ffmpeg -v error -y -i '" + movieFile + "' -map 0:" + std::to_string(movie.References(2, "imgt").at(0) - 1) +
        " -frames:v 1 '" + KeptFolder() + "/pano-tile.png'");

    // The kernel goes first, while the clock and the drive it was set up with are still in place.
    // The clock is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    kernel.reset();
    win::SetDriveRoot('D', "");
    win::SetMonotonicClock(nullptr);
}

}  // namespace
