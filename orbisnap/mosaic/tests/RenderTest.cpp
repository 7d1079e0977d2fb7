/*
 * Runs the mosaic kernel's display and publication renders from end to end and checks what comes
 * out. Each test changes the render settings, applies the publish format, sends a preparing
 * command and, if the kernel then reports itself prepared, sends the command that renders. Results
 * are read back two ways: from the notifications gathered by a recorder, and from the files in a
 * temporary folder mapped as drive D, some opened by outside tools. Settings, recorder and folder
 * are shared by every run within one test, so a test that renders more than once has to allow for
 * earlier files and clear the recorder itself. Conversions of existing panoramas build on the same
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvHotSpot.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "image/CtvColor.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvImageSequence.h"
#include "image/CtvPNGSaver.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvPromptOverwriteFileNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/CmosCubeSideRenderedNotifier.h"
#include "mosaic/CmosImageRenderedNotifier.h"
#include "mosaic/EtvRenderError.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "mosaic/tests/support/MosaicTestKernel.h"
#include "numeric/CtvMatrix33.h"
#include "ifx/IFXContainer.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/tests/QTVRMovieInspection.h"
#include "quicktime/MovieFileAtoms.h"
#include "quicktime/TestHooks.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

using image_test::RunCommand;
using image_test::RunTool;

// What a render publishes: display results, statuses, messages and overwrite questions, the
// last answered as `overwrite` says.
class RenderRecorder : public CtvSubscriber {
public:
    // Without these four subscriptions the lists below would stay empty, and tests that expect no
    // messages or no questions would pass for the wrong reason.
    RenderRecorder()
    {
        Subscribe(kRenderNotifierFamily);
        Subscribe(kProgressNotifierFamily);
        Subscribe(kMessagePromptNotifierFamily);
        Subscribe(kPromptOverwriteFileNotifierFamily);
    }
    // The first matching type wins, so each notification lands in one branch. Everything is copied
    // out of the notifier during the call, and an overwrite question gets its answer here too,
    // before control returns to the kernel that asked.
    void Notify(const CtvNotifier& notifier) override
    {
        if (const auto* image = dynamic_cast<const CmosImageRenderedNotifier*>(&notifier)) {
            modes.push_back(image->GetCode());
            sizes.push_back({image->GetImage()->GetWidth(), image->GetImage()->GetHeight()});
            // A deep copy of the pixels, so that tests can look at the picture long after the
            // notification and the kernel's own output are gone.
            last = std::make_unique<CtvImageT<CtvColor>>(*image->GetImage());
        } else if (const auto* face = dynamic_cast<const CmosCubeSideRenderedNotifier*>(&notifier)) {
            // A failed face is stored as -1, which keeps its place in the order of faces while
            // telling it apart from a face number.
            faces.push_back(face->IsFailed() ? -1 : face->GetFace());
        } else if (const auto* status = dynamic_cast<const CtvStatusNotifier*>(&notifier)) {
            // A status may report progress without any text; those are skipped, so the list holds
            // just the texts and can be compared as a whole.
            if (status->IsStatusTextSet()) {
                // The suffix makes the cancel state part of the comparison: a cleaning-up status
                // that could still be cancelled would read differently and fail the test. The
                // callback gets the bare text without it.
                statuses.push_back(status->GetStatusText().ToStdString() + (status->IsCancelDisabled() ? " (no cancel)" : ""));
                if (onStatus)
                    onStatus(status->GetStatusText().ToStdString());
            }
        } else if (const auto* message = dynamic_cast<const CtvMessagePromptNotifier*>(&notifier)) {
            messages.push_back(message->GetText().ToStdString());
        } else if (const auto* prompt = dynamic_cast<const CtvPromptOverwriteFileNotifier*>(&notifier)) {
            questions.push_back(prompt->GetFileName().ToStdString());
            // The prompt carries the answer back to its sender. With the default of false a test
            // that expects existing files to be replaced has to set `overwrite` first.
            prompt->SetAnswer(overwrite);
        }
    }
    std::vector<int> modes;
    // Width and height of each displayed image, at the same index as its code in `modes`.
    std::vector<std::pair<int, int>> sizes;
    std::unique_ptr<CtvImageT<CtvColor>> last;
    std::vector<int> faces;
    std::vector<std::string> statuses;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Replacing the recorder by a new one sets this back to false along with emptying the lists,
    // so it has to be set again after each replacement.
    bool overwrite = false;
    // Runs inside the notification, which lets a test step in at a known moment of a render, such
    // as making the movie toolkit fail once the faces are done.
    std::function<void(const std::string&)> onStatus;  // called with each status text
};

// Reads in binary, so that line ends and image bytes come back unchanged. A file that cannot be
// opened gives an empty string, so comparing with a known text also proves that the file is there.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a folder as well as for a file, since stat succeeds on both.
bool Exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// One name per line of the listing, in its sorted order. Names that start with a dot are not
// listed by ls and so are not counted.
std::vector<std::string> Files(const win::TemporaryFolder& folder)
{
    const std::string listing = RunCommand("ls -1 '" + folder.PosixPath() + "'");
    std::vector<std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

// One small shot looking straight ahead, stitched alone; output to D:\pano, mapped to a
// temporary folder.
class Render : public ::testing::Test {
protected:
    static constexpr int kShotWidth = 40;
    static constexpr int kShotHeight = 30;
    static constexpr double kFocal = 30;

    // Builds the smallest project that can be published: an image, a stitch, one shot in it, a
    // camera for the render and an output folder. Tests then change single settings, and a new
    // default here reaches all of them.
    Render() : image(kShotWidth, kShotHeight, true)
    {
        win::SetDriveRoot('D', folder.PosixPath());
        for (int y = 0; y < kShotHeight; ++y) {
            // Rows are found through GetRowBytes and not through the width, so that padding at the
            // end of a row cannot shift the picture.
            auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(image.GetBits()) + y * image.GetRowBytes());
            // A gradient along both axes makes a turned, mirrored or shifted result visible. The
            // largest values are 39 * 6 = 234 and 29 * 8 = 232, so neither channel wraps around,
            // and the constant blue of 90 keeps every pixel above black.
            for (int x = 0; x < kShotWidth; ++x)
                row[x] = CtvColor(static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 8), 90);
        }
        stitch = kernel.AddSelectedStitch(kFocal);
        shot = kernel.AddShot(&image, kFocal);
        CtvShot* added = kernel.GetDatabase().FindShot(shot);
        added->SetMark(1);
        // The stitch refers to its shots by id; a shot added to the kernel alone would not be part
        // of this stitch.
        stitch->shots[shot] = added;
        CtvSeamerRenderParams& settings = Settings();
        CtvCameraParameters camera;
        added->GetCamera().GetParameters(camera, -1);
        // Planes and cylinders take their reference view from this camera and fail to render
        // without it, so it is set for every test, with the shot's own size and parameters.
        kernel.Mosaic().SetRenderCamera(kShotWidth, kShotHeight, camera);
        settings.outputFolder = CtvString("D:\\pano");
        settings.outputFileName = CtvString("hall");
        // The plainest publication: file names with an extension, no camera document, cube faces
        // named by letters, no sharpening and no mesh alignment. Tests that need one of these
        // switch it on themselves.
        settings.fxFlag = true;
        settings.camFlag = false;
        settings.cxChoice = 0;
        settings.sharpenLevel = 0;
        settings.alignmentOff = 1;
        // The output folder has to exist before the first publication. It sits below the mapped
        // root, so that files beside it, such as a scan, do not show up in listings of the output.
        mkdir(folder.Posix("pano").c_str(), 0755);
        // The QuickTime kernel is attached to the document, server and preferences before the
        // mosaic kernel gets it, as the movie formats go through it.
        quickTimeKernel.Attach(&kernel.Document(), &kernel.server, &kernel.preferences);
        kernel.Mosaic().SetQuickTimeKernel(&quickTimeKernel);
    }
    // The drive mapping is set by a free function and outlives this object. It is taken back here,
    // before the members and with them the temporary folder are destroyed.
    ~Render() override { win::SetDriveRoot('D', ""); }

    // A reference to the live record in the database: changes made through it are what the next
    // preparation sees.
    CtvSeamerRenderParams& Settings() { return kernel.GetDatabase().GetRenderParams(); }
    std::string Out(const std::string& name) const { return folder.Posix("pano/" + name); }

    // Publish format, image format and width, then a publication into files.
    void Publish(int publishFormat, int imageFormat, int width)
    {
        // ApplyPublishFormat works on the three values just set, so it has to come after them and
        // before the preparing command.
        Settings().publishFormat = publishFormat;
        Settings().imageFormat = imageFormat;
        Settings().width = width;
        kernel.Mosaic().ApplyPublishFormat(Settings(), false);  // as the settings page leaves them
        // 5000079 prepares and checks the targets; 5000082 renders and writes. A refused
        // preparation ends here without a render, and a failed render also leaves the kernel
        // unprepared, so callers can test IsRenderPrepared afterwards to learn whether the whole
        // publication worked.
        kernel.Command(5000079);
        if (kernel.Mosaic().IsRenderPrepared())
            kernel.Command(5000082);
    }

    // Declared first, so it is destroyed last: the files outlive the kernel, the movie kernel and
    // the recorder.
    win::TemporaryFolder folder;
    DefaultMessagesInServer messages;
    MosaicTestKernel kernel;
    CqtPrefsKernel quickTimeKernel;
    CtvImageT<CtvColor> image;
    CtvStitch* stitch = nullptr;
    int shot = 0;
    RenderRecorder recorder;
};

// Goes through PrepareRender and Render directly instead of the commands. Each case has to give
// exactly one flat image of the stated size, the three statuses in order, and an output that stays
// until it is reset.
TEST_F(Render, TheWizardsDisplayRenderPublishesTheImageAndItsStatuses)
{
    struct Case {
        int publishFormat;
        int mode;
        int width, height;
        bool polarCaps;
    };
    const Case cases[] = {
        {6, 3, 100, 100, false},  // the front face alone
        {9, 2, 100, 30, true},  // a cylinder with the caps flag
        {7, 4, 100, 50, false},
    };
    // A cylinder display under preference 2 comes out as mode 2 in the test of the preview modes.
    // Setting it here shows that the wizard's render stays flat whatever the preference says.
    kernel.preferences.preferences.SetSTPreviewModeCylinder(2);
    kernel.preferences.preferences.SetSTPreviewModeSphere(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.publishFormat);
        recorder = RenderRecorder();
        kernel.Mosaic().SetDefaultSharpening(0);
        // The mask and the sharpening are set before PrepareRender, which sets up the output that
        // Render then fills.
        kernel.Mosaic().SetAllocateMask(false);
        kernel.Mosaic().PrepareRender(c.publishFormat, c.width, true);
        EXPECT_EQ(kernel.Mosaic().IsPolarCaps(), c.polarCaps);
        std::vector<int32_t> steps;
        // One image means one entry in the list of steps. A lower bound of 1000 is checked, not an
        // exact count, since the number depends on the work.
        kernel.Mosaic().ComputeRenderSteps(steps);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_GE(steps[0], 1000);
        kernel.Mosaic().Render(true, true);
        // The preparation survives a display render, but the caps flag does not: it is cleared, so
        // that the next case starts without it.
        EXPECT_TRUE(kernel.Mosaic().IsRenderPrepared());
        EXPECT_FALSE(kernel.Mosaic().IsRendering());
        EXPECT_FALSE(kernel.Mosaic().IsPolarCaps());
        ASSERT_EQ(recorder.modes.size(), 1u);
        EXPECT_EQ(recorder.modes[0], 1);  // flat
        EXPECT_TRUE(recorder.faces.empty());  // one image, no cube faces
        EXPECT_EQ(recorder.sizes[0].first, c.width);
        EXPECT_EQ(recorder.sizes[0].second, c.height);
        if (c.publishFormat == 6) {
            // The shot looks straight ahead: the front face shows it in its middle.
            const CtvImageT<CtvColor>& face = *recorder.last;
            // Row height / 2 and column width / 2, here pixel (50, 50) of the 100 x 100 face. Any
            // sum above 0 will do, because what matters is that the shot is there and not its
            // exact colour.
            const CtvColor middle = reinterpret_cast<const CtvColor*>(
                static_cast<const char*>(face.GetBits()) + face.GetRowBytes() * (c.height / 2))[c.width / 2];
            EXPECT_GT(middle.r + middle.g + middle.b, 0);
        }
        EXPECT_EQ(recorder.statuses,
            (std::vector<std::string>{"Preparing...", "Rendering image", "Cleaning up (no cancel)"}));
        // The output belongs to the prepared copy until this call, which drops it; the settings
        // then hold a null pointer.
        kernel.Mosaic().ResetRenderCopy();
        EXPECT_EQ(kernel.Mosaic().GetRenderSettings().output, nullptr);
    }
}

// Checks ComputeCrop against sizes that can be worked out by hand: an image of focal length f seen
// at focal length k * f covers k times its width and height.
TEST_F(Render, TheCropOfAPlaneIsTheAreaItsShotsCover)
{
    // A plane twice the shot's size at the shot's own scale: the shot covers its middle half.
    CtvSeamerRenderParams settings;
    settings.renderType = 1;
    // The plane is 320 x 240 at focal length 120, four times the shot's 30. The shot then covers 4
    // * 40 = 160 by 4 * 30 = 120, half the plane each way; a tolerance of 4 allows for rounding at
    // the edges.
    settings.width = 4 * kShotWidth * 2;
    settings.height = 4 * kShotHeight * 2;
    kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(settings.outputCamera, -1);
    settings.outputCamera.focal = 4 * kFocal;
    int width = 0, height = 0;
    ASSERT_TRUE(kernel.Mosaic().ComputeCrop(stitch, settings, width, height));
    EXPECT_NEAR(width, 4 * kShotWidth, 4);
    EXPECT_NEAR(height, 4 * kShotHeight, 4);

    // Ten times as wide: measured on a smaller trial, scaled back.
    settings.width *= 10;
    settings.height *= 10;
    settings.outputCamera.focal *= 10;
    ASSERT_TRUE(kernel.Mosaic().ComputeCrop(stitch, settings, width, height));
    EXPECT_NEAR(width, 40 * kShotWidth, 40);
    EXPECT_NEAR(height, 40 * kShotHeight, 40);

    // Nothing to cover: no crop, the outputs untouched.
    width = height = -5;
    CtvStitch* empty = kernel.AddSelectedStitch(kFocal);
    EXPECT_FALSE(kernel.Mosaic().ComputeCrop(empty, settings, width, height));
    EXPECT_FALSE(kernel.Mosaic().ComputeCrop(nullptr, settings, width, height));
    EXPECT_EQ(width, -5);
    CtvMatrix33 rotation;
    // Without shots there is no horizon to measure, so levelling reports failure as well.
    EXPECT_FALSE(kernel.Mosaic().LevelHorizon(empty, rotation));
}

TEST_F(Render, TheOrientationTurnsTheViewOfAStitchOfSeveralShots)
{
    const CtvMatrix33 turned = CmosKernel::GetOrientationRotation(3);
    const CtvMatrix33 before = stitch->referenceCamera.rotation;
    // A stitch of one shot ignores the orientation. The same call is made again below with a
    // second shot, so the number of shots is the sole difference.
    kernel.Mosaic().SetOrientation(stitch, turned);
    EXPECT_EQ(stitch->referenceCamera.rotation.m00, before.m00) << "one shot: its view stays";

    const int second = kernel.AddShot(&image, kFocal);
    stitch->shots[second] = kernel.GetDatabase().FindShot(second);
    kernel.Mosaic().SetOrientation(stitch, turned);
    // Rotation 3 is half a turn in the picture plane: both the x and the y axis change sign.
    EXPECT_EQ(stitch->referenceCamera.rotation.m00, -1.0);
    EXPECT_EQ(stitch->referenceCamera.rotation.m11, -1.0);

    // Shots looking straight ahead are level already: the levelled view stays upright, within a
    // step of the search.
    CtvMatrix33 rotation;
    ASSERT_TRUE(kernel.Mosaic().LevelHorizon(stitch, rotation));
    EXPECT_NEAR(rotation.m00, 1.0, 1e-3);
    EXPECT_NEAR(rotation.m11, 1.0, 1e-3);
}

// The prepared settings show whether alignment is skipped. Of the four cases only a full,
// high-definition and not quick one keeps the 0 from the settings; each of the others changes one
// condition and gets 1.
TEST_F(Render, OnlyAFullRenderInHighDefinitionRunsTheMeshAlignment)
{
    struct Case {
        bool full, standard, quick;
        int alignmentOff;
    };
    const Case cases[] = {
        {true, false, false, 0},
        {true, true, false, 1},   // standard definition
        {false, false, false, 1},  // a preview
        {true, false, true, 1},   // a quick preparation always skips it
    };
    // The fixture switches alignment off, which would hide the effect of the flags, so it is
    // switched on here first.
    Settings().alignmentOff = 0;
    for (const Case& c : cases) {
        // Both flags stay set in the kernel from one case to the next, so every case sets the two
        // of them.
        kernel.Mosaic().SetFullRender(c.full);
        kernel.Mosaic().SetStandardDefinition(c.standard);
        kernel.Mosaic().PrepareRender(8, 120, c.quick);
        EXPECT_EQ(kernel.Mosaic().GetRenderSettings().alignmentOff, c.alignmentOff)
            << c.full << c.standard << c.quick;
        kernel.Mosaic().Render(true, true);
    }
}

// Covers the choice between showing the crop alone and placing it into the full image. With the
// crop on, preferences 0 and 1 show the crop flat; preference 2, or no crop at all, gives an image
// of full size in mode 2.
TEST_F(Render, ADisplayOfACroppedCylinderFollowsThePreviewMode)
{
    Settings().publishFormat = 8;
    Settings().width = 120;
    // The render area: the middle half of the reference view, as the view shows it.
    const CtvCameraParameters camera = Settings().outputCamera;
    kernel.Mosaic().ApplyPublishFormat(Settings(), false);
    // The area runs from x = 10 to 30 of a view 40 wide, over its full height of 30, hence the
    // middle half. It is set after ApplyPublishFormat, and IsCropUsable confirms that the settings
    // still accept it.
    kernel.Mosaic().SetRenderArea(10, 0, 30, 30, 2, camera, kShotWidth, kShotHeight);
    ASSERT_TRUE(kernel.Mosaic().IsCropUsable(stitch, Settings()));
    struct Case {
        int preference;
        bool crop;
        int mode;
        bool fullSize;
    };
    const Case cases[] = {
        {1, true, 1, false},
        {0, true, 1, false},
        {1, false, 2, true},
        {2, true, 2, true},  // a crop placed into the full image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        recorder = RenderRecorder();
        kernel.preferences.preferences.SetSTPreviewModeCylinder(c.preference);
        CtvDataControl crop;
        // Id 5000020 is the crop switch, set through a control as a settings page would do it. Its
        // byte is 1 or 0.
        crop.SetData(5000020, 0, 0, 0);
        crop.SetByte(c.crop ? 1 : 0);
        kernel.Mosaic().SetValue(&crop);
        // 5000080 prepares a display and 5000081 renders it, the counterparts of 5000079 and
        // 5000082 for files.
        kernel.Command(5000080);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
        const CtvSeamerRenderParams& prepared = kernel.Mosaic().GetRenderSettings();
        // The sizes are taken before the render command, so that the image is compared with what
        // was prepared. Without a crop the crop width counts as the full width.
        const int fullWidth = prepared.width;
        const int fullHeight = prepared.height;
        const int cropWidth = prepared.cropEnabled ? prepared.cropWidth : fullWidth;
        const int cropX = prepared.cropX;
        kernel.Command(5000081);
        ASSERT_EQ(recorder.modes.size(), 1u);
        EXPECT_EQ(recorder.modes[0], c.mode);
        if (c.fullSize) {
            EXPECT_EQ(recorder.sizes[0], std::make_pair(fullWidth, fullHeight));
        } else {
            EXPECT_EQ(recorder.sizes[0].first, cropWidth);
            // Makes sure that the crop is really narrower; otherwise a full image would pass as a
            // crop.
            EXPECT_LT(cropWidth, fullWidth);
        }
        if (c.crop && c.fullSize) {
            // Outside the crop the full image stays black.
            const CtvImageT<CtvColor>& full = *recorder.last;
            auto* row = reinterpret_cast<const CtvColor*>(static_cast<const char*>(full.GetBits()) + full.GetRowBytes() * (fullHeight / 2));
            // The first and last pixels of the middle row lie to the left and right of a crop in
            // the middle half. Had the crop been stretched over the image or put at its left edge,
            // one of them would show picture.
            EXPECT_EQ(row[0].r + row[0].g + row[0].b, 0);
            EXPECT_EQ(row[fullWidth - 1].r + row[fullWidth - 1].g + row[fullWidth - 1].b, 0);
            EXPECT_GT(cropX, 0);
        }
    }
}

// A crop that reaches the right and bottom edges of the full image, placed into it for a display:
// every rendered pixel lands, the last column and row included.
TEST_F(Render, ACropAtTheFullImagesCornerFillsItsLastColumnAndRow)
{
    Settings().publishFormat = 8;
    Settings().width = 120;
    const CtvCameraParameters camera = Settings().outputCamera;
    kernel.Mosaic().ApplyPublishFormat(Settings(), false);
    // The lower right quarter of the 40 x 30 view, so that the crop ends exactly at the right and
    // bottom edges of the full image, where a loop that stops one pixel early would show.
    kernel.Mosaic().SetRenderArea(20, 15, 40, 30, 2, camera, kShotWidth, kShotHeight);
    ASSERT_TRUE(kernel.Mosaic().IsCropUsable(stitch, Settings()));
    // The shot turned half a turn: it straddles the cylinder's seam, so that the crop's last
    // column (the seam) and its last row both show it.
    CtvCameraParameters turned;
    CtvShot* added = kernel.GetDatabase().FindShot(shot);
    added->GetCamera().GetParameters(turned, -1);
    // Turns the shot by 180 degrees about the vertical axis: x and z change sign while y stays. It
    // is done after the render area is set, so the area keeps its place while the picture moves to
    // the seam.
    turned.rotation = CtvMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    added->GetCamera().SetParameters(turned, -1);
    // The crop alone (preference 1 shows it flat), then placed into the full image (a mode the
    // record accepts beyond 0 and 1).
    std::unique_ptr<CtvImageT<CtvColor>> rendered[2];
    int cropX = 0, cropY = 0;
    const int preferences[2] = {1, 2};
    // Renders the same scene twice: pass 0 gives the crop by itself, pass 1 the same crop inside
    // the full image. Comparing the two needs no known colours.
    for (int i = 0; i < 2; ++i) {
        recorder = RenderRecorder();
        kernel.preferences.preferences.SetSTPreviewModeCylinder(preferences[i]);
        kernel.Command(5000080);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
        const CtvSeamerRenderParams& prepared = kernel.Mosaic().GetRenderSettings();
        ASSERT_TRUE(prepared.cropEnabled);
        // The premise of the test: offset plus size reaches the full width and height. Without
        // these checks a crop that ends earlier would let the test pass without touching the
        // edges.
        ASSERT_EQ(prepared.cropX + prepared.cropWidth, prepared.width);
        ASSERT_EQ(prepared.cropY + prepared.cropHeight, prepared.height);
        cropX = prepared.cropX;
        cropY = prepared.cropY;
        kernel.Command(5000081);
        ASSERT_EQ(recorder.modes.size(), 1u);
        // Moved out at once, because the next pass replaces the recorder and the image in it.
        rendered[i] = std::move(recorder.last);
    }
    const CtvImageT<CtvColor>& crop = *rendered[0];
    const CtvImageT<CtvColor>& full = *rendered[1];
    // The full image is exactly the offset plus the crop, so the loop below stays inside both
    // images.
    ASSERT_EQ(full.GetWidth(), cropX + crop.GetWidth());
    ASSERT_EQ(full.GetHeight(), cropY + crop.GetHeight());
    auto pixel = [](const CtvImageT<CtvColor>& image, int x, int y) {
        return reinterpret_cast<const CtvColor*>(static_cast<const char*>(image.GetBits()) + image.GetRowBytes() * y)[x];
    };
    int differing = 0;
    int litColumn = 0;
    int litRow = 0;
    for (int y = 0; y < crop.GetHeight(); ++y)
        for (int x = 0; x < crop.GetWidth(); ++x) {
            const CtvColor a = pixel(crop, x, y);
            const CtvColor b = pixel(full, cropX + x, cropY + y);
            // Counts pixels that differ in at least one channel. Pixel (x, y) of the crop belongs
            // at (cropX + x, cropY + y) in the full image.
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
            const bool lit = a.r + a.g + a.b > 0;
            litColumn += lit && x == crop.GetWidth() - 1;
            litRow += lit && y == crop.GetHeight() - 1;
        }
    EXPECT_EQ(differing, 0);
    // Both edges carry picture, so an empty last column or row would show.
    EXPECT_GT(litColumn, 0);
    // Were the edges black in the crop, an edge left unfilled in the full image would be black too
    // and count as equal.
    EXPECT_GT(litRow, 0);
}

// Publishes one plane in each of the eight image formats and reads the width back with a decoder,
// so that a right name on a wrong file would fail. Formats count from 1, names from 0.
TEST_F(Render, AnImageOfEachFormatIsWrittenUnderItsName)
{
    const char* const names[] = {"hall.iff", "hall.jpg", "hall.pic", "hall.png", "hall.ppm", "hall.sgi", "hall.tga", "hall.tif"};
    for (int format = 1; format <= 8; ++format) {
        SCOPED_TRACE(names[format - 1]);
        Publish(5, format, 100);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
        const std::string path = Out(names[format - 1]);
        ASSERT_TRUE(Exists(path));
        if (format == 1 || format == 3) {
            // ImageMagick knows neither; our own loaders read them back.
            CtvImageLoaderList loaders;
            std::unique_ptr<CtvImage> loaded(loaders.LoadImage(CtvString(("D:\\pano\\" + std::string(names[format - 1])).c_str())));
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->GetWidth(), 100);
        } else {
            EXPECT_EQ(RunTool("identify -format '%w' '" + path + "'"), "100");
        }
    }
    // Lists the mapped root and not the output folder, so that a staging file put beside the
    // output folder would be found.
    EXPECT_EQ(Files(folder).size(), 1u);  // only the folder: no staging file is left
}

// Calls MakeOutputName with settings of its own, so nothing is rendered. The table shows the order
// of the rules: the publish format or the kind picks the extension, the naming picks the suffix of
// a face, and an unknown face gets no suffix.
TEST_F(Render, OutputNamesFollowTheSettings)
{
    struct Case {
        // `kind` tells the main file (0), an image (1) and the camera document (2) apart; `face`
        // matters for a cube. Face 3, for example, becomes "_r" under naming 0 and "2" under
        // naming 1.
        int publishFormat, imageFormat, renderType, kind, face, naming;
        // Switches the extension of images off. A camera document keeps its ".cam" even then, as
        // the two cases with false show.
        bool extension;
        const char* expected;
    };
    const Case cases[] = {
        {6, 2, 3, 1, 3, 0, true, "D:\\pano\\hall_r.jpg"},
        {6, 2, 3, 1, 3, 1, true, "D:\\pano\\hall2.jpg"},
        {1, 2, 2, 0, 0, 0, true, "D:\\pano\\hall.mov"},
        {4, 2, 3, 0, 0, 0, true, "D:\\pano\\hall.wrl"},
        {4, 4, 3, 1, 7, 0, true, "D:\\pano\\hall_d.png"},
        {3, 2, 3, 0, 0, 0, true, "D:\\pano\\hall.w3d"},
        {5, 8, 1, 2, 0, 0, true, "D:\\pano\\hall.cam"},
        {5, 8, 1, 0, 0, 0, true, "D:\\pano\\hall.tif"},
        {5, 8, 1, 1, 0, 0, true, "D:\\pano\\hall.tif"},
        {5, 8, 1, 1, 0, 0, false, "D:\\pano\\hall"},
        {5, 8, 1, 2, 0, 0, false, "D:\\pano\\hall.cam"},
        {6, 2, 3, 1, 9, 0, true, "D:\\pano\\hall.jpg"},  // no such face
    };
    CtvSeamerRenderParams settings;
    settings.outputFolder = CtvString("D:\\pano\\");  // ends with its backslash already
    settings.outputFileName = CtvString("hall");
    for (const Case& c : cases) {
        settings.publishFormat = c.publishFormat;
        settings.imageFormat = c.imageFormat;
        settings.renderType = c.renderType;
        settings.cxChoice = c.naming;
        settings.fxFlag = c.extension;
        EXPECT_EQ(CmosKernel::MakeOutputName(settings, c.kind, c.face).ToStdString(), c.expected) << c.expected;
    }
    // Without a file name there is no output name at all, not a bare folder or extension;
    // preparation relies on this to stop early.
    settings.outputFileName = CtvString();
    EXPECT_TRUE(CmosKernel::MakeOutputName(settings, 0, 0).IsEmpty());

    // Id 5000017 shows the first file of the edit copy's publication.
    Settings().publishFormat = 4;
    Settings().imageFormat = 2;
    // The scene file comes first in a VRML publication, so its name is shown although the settings
    // also lead to six face images.
    kernel.Mosaic().BeginRenderGroup();
    CtvDataControl control;
    control.SetData(5000017, 0, 0, 0);
    kernel.Mosaic().GetValue(&control);
    EXPECT_EQ(control.GetString().ToStdString(), "D:\\pano\\hall.wrl");
}

// Publishes the cube twice under one base name, so the lettered and the numbered set lie side by
// side. The lookups must then tell them apart by the given name alone.
TEST_F(Render, CubeFacesAreNamedInBothNamingsAndFoundAgain)
{
    Settings().cxChoice = 0;
    Publish(6, 8, 100);
    Settings().cxChoice = 1;
    Publish(6, 8, 100);
    for (const char* name : {"hall_f.tif", "hall_r.tif", "hall_b.tif", "hall_l.tif", "hall_u.tif", "hall_d.tif",
             "hall1.tif", "hall2.tif", "hall3.tif", "hall4.tif", "hall5.tif", "hall6.tif"})
        EXPECT_TRUE(Exists(Out(name))) << name;
    // 1 stands for a numbered set and 2 for a lettered one. The given file need not exist:
    // "hall_x.tif" is enough to find the lettered faces, as its last character is just a place to
    // fill.
    EXPECT_EQ(CmosKernel::FindCubeFaces(CtvString("D:\\pano\\hall3.tif")), 1);
    EXPECT_EQ(CmosKernel::FindCubeFaces(CtvString("D:\\pano\\hall_x.tif")), 2);
    // The last argument is the naming that FindCubeFaces returned. Face 6 is the upper one,
    // written "_u" in letters and "5" in numbers, because face numbers run one ahead of the
    // digits.
    EXPECT_EQ(CmosKernel::MakeCubeFaceName(CtvString("D:\\pano\\hall_f.tif"), 6, 2).ToStdString(), "D:\\pano\\hall_u.tif");
    EXPECT_EQ(CmosKernel::MakeCubeFaceName(CtvString("D:\\pano\\hall1.tif"), 6, 1).ToStdString(), "D:\\pano\\hall5.tif");
    std::remove(Out("hall6.tif").c_str());
    // With one digit missing the set no longer counts, and the complete lettered set beside it is
    // not taken instead.
    EXPECT_EQ(CmosKernel::FindCubeFaces(CtvString("D:\\pano\\hall3.tif")), 0);
    EXPECT_EQ(CmosKernel::FindCubeFaces(CtvString("D:\\pano\\x.tif")), 0);
}

// Two faces of six exist beforehand. A no to the first question has to end the preparation with
// both files unchanged; a yes has to hold for the second file without another question.
TEST_F(Render, TheOverwritePromptGuardsEveryFaceAndAProbeHarmsNothing)
{
    std::ofstream(Out("hall_f.jpg")) << "earlier";
    std::ofstream(Out("hall_b.jpg")) << "earlier";
    recorder.overwrite = false;
    Publish(6, 2, 100);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.questions, std::vector<std::string>{"D:\\pano\\hall_f.jpg"});
    EXPECT_EQ(ReadFile(Out("hall_f.jpg")), "earlier");
    // Checking whether a target can be written must leave no new file behind, so the two earlier
    // files are all there is.
    EXPECT_EQ(RunCommand("ls '" + Out("") + "' | wc -l"), "2\n");

    recorder = RenderRecorder();
    recorder.overwrite = true;
    Publish(6, 2, 100);
    EXPECT_EQ(recorder.questions.size(), 1u);  // one yes covers the other faces
    EXPECT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_NE(ReadFile(Out("hall_b.jpg")), "earlier");
}

// A folder under the target's name can be neither written nor replaced. The preparation finds this
// before anything is rendered and sends a message, not an overwrite question.
TEST_F(Render, ATargetHeldByADirectoryIsNotWritable)
{
    mkdir(Out("hall.jpg").c_str(), 0755);
    Publish(5, 2, 100);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"D:\\pano\\hall.jpg is not writable."});
    EXPECT_TRUE(recorder.questions.empty());
}

// An empty name is treated as nothing to do: the preparation is refused without a message and
// without a file, unlike a target that is not writable.
TEST_F(Render, AnEmptyOutputNameStopsSilently)
{
    Settings().outputFileName = CtvString();
    Publish(5, 2, 100);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(RunCommand("ls '" + Out("") + "' | wc -l"), "0\n");
}

// Compares the whole scene file byte by byte, since the order of the faces and the relative names
// are what a viewer depends on. The names carry no folder, so the scene can move together with its
// images.
TEST_F(Render, TheVrmlSceneNamesTheSixFacesInOrder)
{
    Publish(4, 2, 100);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(ReadFile(Out("hall.wrl")),
        "#VRML V2.0 utf8\n\nDEF Panorama Background {\n"
        "\tfrontUrl \"hall_f.jpg\"\n\trightUrl \"hall_r.jpg\"\n\tbackUrl \"hall_b.jpg\"\n"
        "\tleftUrl \"hall_l.jpg\"\n\ttopUrl \"hall_u.jpg\"\n\tbottomUrl \"hall_d.jpg\"\n}\n");
    // Quotes and backslashes in a face name are escaped.
    Settings().outputFileName = CtvString("a\"b");
    Publish(4, 2, 100);
    // The base name a"b must appear as a\"b inside the quoted string, or the quote would end the
    // string early. The file itself keeps the plain quote in its name.
    EXPECT_NE(ReadFile(Out("a\"b.wrl")).find("\tfrontUrl \"a\\\"b_f.jpg\""), std::string::npos);
}

// Looks for single attributes in the camera document, so a change elsewhere in it does not break
// the test, and has xmllint check that the whole is well formed.
TEST_F(Render, CameraDocumentsDescribeThePublishedImages)
{
    Settings().camFlag = true;
    Settings().cxChoice = 1;
    Publish(6, 8, 100);
    const std::string cube = ReadFile(Out("hall.cam"));
    EXPECT_NE(cube.find("fovx=\"90\""), std::string::npos) << cube;
    EXPECT_NE(cube.find("k=\"cube\""), std::string::npos) << cube;
    EXPECT_NE(cube.find("img=\"hall[143256].tif\""), std::string::npos) << cube;
    RunTool("xmllint --noout '" + Out("hall.cam") + "'");

    // A closed cylinder: the cylinder pass, then the caps pass with both shots.
    Settings().cxChoice = 0;
    Settings().imageFormat = 2;
    Settings().width = 100;
    // 5000084 prepares the pass for the cylinder and 5000085 the one for the caps; each needs its
    // own 5000082 to write. The order matters, because the document read after the second pass has
    // to describe both.
    kernel.Command(5000084);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    kernel.Command(5000082);
    EXPECT_TRUE(Exists(Out("hall.jpg")));
    Settings().width = 100;
    kernel.Command(5000085);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    kernel.Command(5000082);
    EXPECT_TRUE(kernel.Mosaic().IsRenderPrepared());
    const std::string caps = ReadFile(Out("hall.cam"));
    EXPECT_NE(caps.find("k=\"cyl\""), std::string::npos) << caps;
    EXPECT_NE(caps.find("k=\"ccyl\""), std::string::npos) << caps;
    EXPECT_NE(caps.find("img=\"hall_[ud].jpg\""), std::string::npos) << caps;
    EXPECT_NE(caps.find("fovx=\"360\""), std::string::npos) << caps;
    RunTool("xmllint --noout '" + Out("hall.cam") + "'");
    EXPECT_TRUE(Exists(Out("hall_u.jpg")));
    EXPECT_TRUE(Exists(Out("hall_d.jpg")));
    // The caps pass writes the upper and lower faces alone. The cube published above used numbers
    // and TIFF, so a "hall_f.jpg" could come just from this pass.
    EXPECT_FALSE(Exists(Out("hall_f.jpg")));
}

// The value of the first "img" attribute of a camera document.
std::string ImagePlaneName(const std::string& document)
{
    const std::string key = "img=\"";
    const size_t at = document.find(key);
    if (at == std::string::npos)
        return "";
    const size_t end = document.find('"', at + key.size());
    return document.substr(at + key.size(), end - at - key.size());
}

// The file names a pattern stands for: one per character of its bracket group, or itself.
std::vector<std::string> PatternFiles(const std::string& pattern)
{
    const size_t open = pattern.find('[');
    const size_t close = pattern.find(']');
    if (open == std::string::npos || close == std::string::npos)
        return {pattern};
    std::vector<std::string> names;
    for (size_t k = open + 1; k < close; ++k)
        names.push_back(pattern.substr(0, open) + pattern[k] + pattern.substr(close + 1));
    return names;
}

// Follows the reference from the document to the disk: the name in the document is expanded and
// every file it stands for has to exist. A document that named the faces of a movie, which are not
// kept as files, would fail here.
TEST_F(Render, CameraDocumentsNameOnlyFilesThePublicationWrote)
{
    Settings().camFlag = true;
    struct Case {
        int publishFormat, imageFormat, naming;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {2, 2, 0, "movie", "movie.mov"},  // cubic movie: the faces are inside the movie
        {3, 2, 0, "shock", "shock.w3d"},  // Shockwave cube: the same
        {6, 2, 0, "faces", "faces_[flbrud].jpg"},
        {6, 8, 1, "digits", "digits[143256].tif"},  // frame order: front 1, left 4, back 3, right 2
    };
    // Each case has a base name of its own, so files from an earlier case cannot satisfy the check
    // of a later one.
    for (const Case& c : cases) {
        Settings().outputFileName = CtvString(c.name);
        Settings().cxChoice = c.naming;
        Publish(c.publishFormat, c.imageFormat, 96);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared()) << c.name;
        const std::string cam = Out(std::string(c.name) + ".cam");
        RunTool("xmllint --noout '" + cam + "'");
        const std::string name = ImagePlaneName(ReadFile(cam));
        EXPECT_EQ(name, c.expected) << c.name;
        for (const std::string& file : PatternFiles(name))
            EXPECT_TRUE(Exists(Out(file))) << c.name << ": " << file;
    }
}

// The same cube is written once with letters and once with numbers, then both are read through
// their patterns and compared frame by frame. Equal frames mean that the digits in the document
// stand in the right order.
TEST_F(Render, NumberedFacesReadBackInTheirPlaces)
{
    // The shot turned a quarter to one side, so that one side face alone shows it: faces swapped
    // on reading would put it on the other side.
    CtvCameraParameters camera = Settings().outputCamera;
    CtvMatrix33 turn;
    // The angle is pi / 2 about the vertical axis. Left and right would look alike if the shot
    // stayed in front, and a swap of the two would go unnoticed.
    turn.SetFromAnglesZYX(0, 1.5707963267948966, 0);
    camera.rotation = turn * camera.rotation;
    kernel.Mosaic().SetRenderCamera(kShotWidth, kShotHeight, camera);
    Settings().camFlag = true;
    Settings().cxChoice = 0;
    Publish(6, 8, 64);
    Settings().outputFileName = CtvString("numbered");
    Settings().cxChoice = 1;
    Publish(6, 8, 64);
    const std::string pattern = ImagePlaneName(ReadFile(Out("numbered.cam")));
    ASSERT_FALSE(pattern.empty());

    // A cube shot reads its faces front, left, back, right, up, down through its pattern; the
    // lettered set says which face is which.
    CtvImageSequence letters(CtvString("D:\\pano\\hall_[flbrud].tif"), 0, 5, 1, 0, CtvImage::kRGB8);
    CtvImageSequence digits(CtvString(("D:\\pano\\" + pattern).c_str()), 0, 5, 1, 0, CtvImage::kRGB8);
    int shown = 0;
    for (int frame = 0; frame < 6; ++frame) {
        CtvImage* expected = letters.GetFrame(frame);
        CtvImage* read = digits.GetFrame(frame);
        ASSERT_TRUE(expected && read) << "frame " << frame;
        ASSERT_EQ(read->GetWidth(), expected->GetWidth());
        bool lit = false;
        for (int y = 0; y < expected->GetHeight(); ++y) {
            const auto* a = static_cast<const unsigned char*>(expected->GetBits()) + y * expected->GetRowBytes();
            const auto* b = static_cast<const unsigned char*>(read->GetBits()) + y * read->GetRowBytes();
            // Compares width * 3 bytes, the pixels of an RGB row, and leaves out any padding
            // behind them, whose content says nothing.
            ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(expected->GetWidth()) * 3), 0) << "frame " << frame << " row " << y;
            lit = lit || std::any_of(a, a + expected->GetWidth() * 3, [](unsigned char v) { return v > 0; });
        }
        // Frames 1 and 3 are left and right in the reading order. Counting those with any picture
        // shows that the test really had something that could be swapped.
        shown += lit && (frame == 1 || frame == 3);
    }
    EXPECT_EQ(shown, 1);  // the shot is on exactly one of left and right
}

// With reference width, height and focal length all 0 a plane or cylinder has no view to be built
// from. The render must fail with a message and keep the file that was there.
TEST_F(Render, APlaneOrCylinderWithoutRenderCameraFailsAndWritesNothing)
{
    std::ofstream(Out("hall.jpg")) << "earlier";
    recorder.overwrite = true;
    Settings().referenceWidth = 0;
    Settings().referenceHeight = 0;
    Settings().referenceFocal = 0;
    for (const int format : {8, 5}) {  // cylinder, plane
        recorder = RenderRecorder();
        // Set again because the new recorder would answer no, and the run would then stop at the
        // question and not at the missing camera.
        recorder.overwrite = true;
        Publish(format, 2, 100);
        EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared()) << "format " << format;
        EXPECT_EQ(recorder.messages,
            std::vector<std::string>{"Error during file save, check that QuickTime Player is not open."})
            << "format " << format;
        EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.jpg\n") << "format " << format;
        EXPECT_EQ(ReadFile(Out("hall.jpg")), "earlier");
    }
    // With the camera set again the cylinder succeeds.
    CtvCameraParameters camera;
    // Takes the camera from the shot, just as the fixture did, which shows that the missing camera
    // alone caused the failures above.
    kernel.GetDatabase().FindShot(shot)->GetCamera().GetParameters(camera, -1);
    kernel.Mosaic().SetRenderCamera(kShotWidth, kShotHeight, camera);
    Publish(8, 2, 100);
    EXPECT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_NE(ReadFile(Out("hall.jpg")), "earlier");

    // Cube faces and a sphere have shapes of their own and render without it as ever.
    Settings().referenceWidth = 0;
    Settings().referenceHeight = 0;
    Settings().referenceFocal = 0;
    for (const int format : {6, 7}) {
        Publish(format, 2, 96);
        EXPECT_TRUE(kernel.Mosaic().IsRenderPrepared()) << "format " << format;
    }
    EXPECT_TRUE(Exists(Out("hall_f.jpg")));
}

// Works on a 9 x 9 image with its centre c at (4, 4). A pixel is kept while the squares of its
// distances to the centre add up to no more than (4 + 1)^2 = 25.
TEST_F(Render, APolarCapIsBlackOutsideItsInscribedCircle)
{
    CtvImageT<CtvColor> cap(9, 9, true);
    for (int y = 0; y < 9; ++y) {
        auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(cap.GetBits()) + y * cap.GetRowBytes());
        for (int x = 0; x < 9; ++x)
            row[x] = CtvColor(200, 200, 200);
    }
    CmosKernel::MaskPolarCap(cap);
    auto at = [&](int x, int y) {
        return reinterpret_cast<CtvColor*>(static_cast<char*>(cap.GetBits()) + y * cap.GetRowBytes())[x].r;
    };
    EXPECT_EQ(at(0, 0), 0);  // (4^2 + 4^2 = 32) > 25
    EXPECT_EQ(at(8, 8), 0);
    EXPECT_EQ(at(4, 4), 200);
    EXPECT_EQ(at(0, 4), 200);  // 16 is inside (c + 1)^2 = 25
    EXPECT_EQ(at(1, 1), 200);  // 18 too
    EXPECT_EQ(at(0, 1), 200);  // 25, on the limit, is kept
}

// Publication is all or nothing: the front and right faces come before the failing one, yet
// neither may appear under its final name and the earlier front face stays.
TEST_F(Render, AFailedFaceKeepsTheEarlierFilesAndLeavesNothingOfTheRun)
{
    std::ofstream(Out("hall_f.jpg")) << "earlier";
    recorder.overwrite = true;
    Settings().publishFormat = 6;
    Settings().imageFormat = 2;
    Settings().width = 100;
    kernel.Mosaic().ApplyPublishFormat(Settings(), false);
    kernel.Command(5000079);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    // Has to happen between the two commands. A folder already there during the preparation would
    // be refused with the message about a target that is not writable, and the render would not
    // start.
    mkdir(Out("hall_b.jpg").c_str(), 0755);  // the third face's name, taken after the check
    kernel.Command(5000082);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Error during file save, check that QuickTime Player is not open."});
    EXPECT_EQ(ReadFile(Out("hall_f.jpg")), "earlier");
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall_b.jpg\nhall_f.jpg\n");
}

// Unlike a failure, a cancel is the user's own choice and brings no message; the earlier file
// stays and nothing of the run remains.
TEST_F(Render, ACancelledCubeShowsNothingAndKeepsTheEarlierFiles)
{
    std::ofstream(Out("hall_f.jpg")) << "earlier";
    recorder.overwrite = true;
    Settings().publishFormat = 6;
    Settings().imageFormat = 2;
    Settings().width = 100;
    kernel.Mosaic().ApplyPublishFormat(Settings(), false);
    kernel.Command(5000079);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    // Counted from the calls made so far, so the number of calls during preparation does not
    // matter: the third one from here on answers with a cancel, while the cube is being rendered.
    kernel.CancelAt(kernel.ContinueCalls() + 3);
    kernel.Command(5000082);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(ReadFile(Out("hall_f.jpg")), "earlier");
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall_f.jpg\n");
}

// The images could be written in both cases; it is the text file next to them that cannot. The
// render still has to fail as a whole, so the listing shows the blocking folder and no images.
TEST_F(Render, AnUnwritableSceneOrCameraDocumentFailsTheRender)
{
    struct Case {
        int publishFormat;
        bool cameraDocument;
        const char* taken;  // made a folder after the preparation
        const char* left;  // what the folder holds afterwards
    };
    const Case cases[] = {
        {4, false, "hall.wrl", "hall.wrl\n"},
        {5, true, "hall.cam", "hall.cam\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        recorder = RenderRecorder();
        Settings().camFlag = c.cameraDocument;
        Settings().publishFormat = c.publishFormat;
        Settings().imageFormat = 2;
        Settings().width = 100;
        kernel.Mosaic().ApplyPublishFormat(Settings(), false);
        kernel.Command(5000079);
        ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
        mkdir(Out(c.taken).c_str(), 0755);
        kernel.Command(5000082);
        EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
        EXPECT_EQ(recorder.messages, std::vector<std::string>{"Error during file save, check that QuickTime Player is not open."});
        EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), c.left);
        // Removed so that the next case starts from an empty folder; its expected listing names
        // nothing but its own blocking folder.
        rmdir(Out(c.taken).c_str());
    }
}

// Two of the results count as lack of memory and one as a cancel. The other three, among them the
// positive 1, end as a general failure.
TEST_F(Render, MovieResultsMapToTheRenderErrors)
{
    const struct {
        int16_t result;
        EtvRenderError error;
    } cases[] = {{-108, kRenderOutOfMemory}, {-4960, kRenderOutOfMemory}, {-128, kRenderCancelled},
        {-34, kRenderFailed}, {-50, kRenderFailed}, {1, kRenderFailed}};
    for (const auto& c : cases)
        EXPECT_EQ(CmosKernel::MovieFailure(c.result), c.error) << c.result;
}

// The fault comes late, after the faces have been rendered, so this covers the clean-up of a
// nearly finished movie. Lack of memory has a message of its own, different from the one for a
// failed save.
TEST_F(Render, AFailingFinishOfTheCubicMovieIsReportedAndKeepsNothing)
{
    std::ofstream(Out("hall.mov")) << "earlier";
    recorder.overwrite = true;
    // The movie runs out of memory while it is put together from its faces.
    recorder.onStatus = [](const std::string& status) {
        // The hook is armed at this status and not before the publication, so that earlier steps
        // are not the ones to fail.
        if (status == "Writing QuickTime file")
            QTFailNewMovieTrackForTesting(1);
    };
    Publish(2, 0, 100);
    // The hook is global and would reach into later movies, so it is switched off before any check
    // can leave the test.
    QTFailNewMovieTrackForTesting(0);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Insufficient memory. QuickTime export failed."});
    EXPECT_EQ(ReadFile(Out("hall.mov")), "earlier");
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.mov\n");
}

// The six faces are stored inside the scene, so the folder holds a single file. The scene is
// parsed again to check the number, size and quality of its textures.
TEST_F(Render, AShockwaveCubeIsOneSceneFileOfTheSixFaces)
{
    Publish(3, 0, 100);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.w3d\n");
    EXPECT_NE(std::find(recorder.statuses.begin(), recorder.statuses.end(), "Writing Shockwave 3D file"),
        recorder.statuses.end());
    std::string error;
    const auto scene = ifx_container::Read(ReadFile(Out("hall.w3d")), &error);
    ASSERT_TRUE(scene) << error;
    ASSERT_EQ(scene->textures.size(), 6u);
    for (const auto& texture : scene->textures) {
        EXPECT_EQ(texture.width, 100u);
        EXPECT_EQ(texture.quality, 75u);  // the preference's default
    }
    // Textures follow the order of the faces, so the last of the six has to be the bottom one. The
    // name is found through the texture's own index and not its place in the list.
    EXPECT_EQ(scene->Name(4, scene->textures[5].index), "Texture Bottom");
}

// Checks the movie twice: its atoms are parsed for the panorama's type and size, then an outside
// player library probes the file, which finds damage that the parser might overlook.
TEST_F(Render, ACubicMovieIsOneQuickTimeVrFile)
{
    Publish(2, 0, 100);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.mov\n");  // no tile, preview or staging file
    qtvr_test::QTVRMovie movie(Out("hall.mov"));
    ASSERT_TRUE(movie.IsRead()) << movie.Error();
    // The panorama's description is read from the first sample of track 2, where the "pdat" atom
    // holds its type and dimensions.
    const qtvr_test::PanoramaSample values(FindAtom(movie.SampleAtoms(2, 0), "pdat")->data);
    EXPECT_EQ(values.panoramaType, FourCharCode("cube"));
    EXPECT_EQ(values.imageSizeY, 100u);
    std::string errors;
    int status = -1;
    image_test::ProbeMovie(Out("hall.mov"), &errors, &status);
    EXPECT_EQ(status, 0) << errors;
}

// The preference asks for a preview taken from a file that does not exist. The movie is then
// refused as a whole and not written without its preview.
TEST_F(Render, AMissingPreviewFailsTheCubicMovieAndKeepsNothing)
{
    CtvPreferences& preferences = kernel.preferences.preferences;
    preferences.SetQTMakePreview(true);
    preferences.SetQTPreviewSource(1);
    preferences.SetQTPreviewFile(CtvString("D:\\pano\\none_f.jpg"));
    Publish(2, 0, 100);
    EXPECT_FALSE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Error during file save, check that QuickTime Player is not open."});
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "");
}

// Compares the picture track with the hot-spot track of the finished movie. Each white sample of
// the picture has to carry a hot-spot number, so a hot-spot image turned or mirrored differently
// from the picture would miss the mark.
TEST_F(Render, AHotSpotCoversTheTilesThatShowItsFeatureInACylindricalMovie)
{
    // A white mark in a corner of the shot (its rows 2 to 7 in memory, the picture's bottom), and a
    // hot spot drawn around its direction only: a hot-spot image turned or mirrored otherwise than
    // the movie's panorama lies elsewhere.
    for (int y = 2; y < 8; ++y) {
        auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(image.GetBits()) + y * image.GetRowBytes());
        for (int x = 4; x < 10; ++x)
            row[x] = CtvColor(255, 255, 255);
    }
    auto* spot = new CtvHotSpot;
    // The corners are directions at depth 1. With focal length 30 and centre (20, 15) the mark's
    // columns span (4 - 20) / 30 = -0.53 to (10 - 20) / 30 = -0.33 and its rows lie 0.23 to 0.43
    // from the centre. The hot spot reaches from -0.65 to -0.25 and from 0.1 to 0.55, which leaves
    // a margin on every side.
    for (const auto& [x, y] : {std::pair{-0.65, 0.1}, {-0.25, 0.1}, {-0.25, 0.55}, {-0.65, 0.55}})
        spot->AddNode(CtvVect3<double>(x, y, 1));
    kernel.Mosaic().CreateHotSpot(spot);

    Publish(1, 0, 120);
    ASSERT_TRUE(kernel.Mosaic().IsRenderPrepared());
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.mov\n");
    qtvr_test::QTVRMovie movie(Out("hall.mov"));
    ASSERT_TRUE(movie.IsRead()) << movie.Error();
    const qtvr_test::PanoramaSample values(FindAtom(movie.SampleAtoms(2, 0), "pdat")->data);
    EXPECT_EQ(values.panoramaType, FourCharCode("vcyl"));
    EXPECT_EQ(values.imageSizeY, 120u);  // the movie's panorama stands on its side
    const std::vector<uint32_t> tiles = movie.References(2, "imgt");
    const std::vector<uint32_t> hotSpots = movie.References(2, "hott");
    ASSERT_GE(tiles.size(), 1u);  // the tiles first, then a preview
    ASSERT_EQ(hotSpots.size(), 1u);
    // Every frame of both tracks at once: the tiles of the picture and of the hot-spot numbers
    // follow each other alike.
    auto decode = [&](uint32_t track, const char* format) {
        // Track numbers start at 1, while ffmpeg counts streams from 0, hence the minus one. Raw
        // output puts all frames one after the other without headers, so an index alone identifies
        // a sample.
        return RunCommand("ffmpeg -v error -i '" + Out("hall.mov") + "' -map 0:" + std::to_string(track - 1) +
            " -f rawvideo -pix_fmt " + format + " - 2>/dev/null");
    };
    const std::string pixels = decode(tiles[0], "rgb24");
    const std::string numbers = decode(hotSpots[0], "gray");
    ASSERT_FALSE(numbers.empty());
    // Three bytes for each picture sample against one for each hot-spot number. Equal counts are
    // needed before sample i of one can be compared with sample i of the other.
    ASSERT_EQ(pixels.size(), 3 * numbers.size());
    int marked = 0;
    int covered = 0;
    int hotSamples = 0;
    const size_t samples = numbers.size();
    for (size_t i = 0; i < numbers.size(); ++i) {
        hotSamples += numbers[i] != 0;
        const auto channel = [&](int c) { return static_cast<unsigned char>(pixels[3 * i + c]); };
        // The rest of the shot has a blue of 90, far below the limit, so samples that are bright
        // in all three channels come from the mark.
        if (channel(0) > 200 && channel(1) > 200 && channel(2) > 200) {
            ++marked;
            covered += numbers[i] != 0;
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(covered, marked);
    // The check above would also pass if the hot spot covered everything; this upper limit rules
    // that out.
    EXPECT_LT(hotSamples, static_cast<int>(samples) / 4);  // the hot spot is a small part
    std::string errors;
    int status = -1;
    image_test::ProbeMovie(Out("hall.mov"), &errors, &status);
    EXPECT_EQ(status, 0) << errors;
}

// A flat document scanned in parts keeps the tags of its first scan when it is saved as TIFF.
class SixteenBitKernel : public MosaicTestKernel {
public:
    // Makes the published TIFF hold 16 bits per sample, which the test below confirms with
    // tiffinfo.
    bool IsSixteenBitOutput() override { return true; }
};

// Little-endian TIFF pieces for a file no tool writes on request.
std::string Le(uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

// One directory entry before it is laid out. `count` is in units of the type and not in bytes, so
// three 16-bit numbers have a count of 3 and a value of six bytes.
struct TiffEntry {
    int tag, type;
    uint32_t count;
    std::string value;  // its bytes; more than four go before the directory
};

// Appends the directory of the entries (sorted by tag) to the file; its offset.
uint32_t AddTiffDirectory(std::string& file, std::vector<TiffEntry> entries, bool withNext)
{
    // TIFF asks for ascending tags, and readers may depend on it.
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    for (TiffEntry& entry : entries) {
        if (entry.value.size() <= 4) {
            // A short value sits in the entry itself, filled up with zeros to the four bytes of
            // the field.
            entry.value.resize(4, '\0');
            continue;
        }
        // Offsets have to be even, so a zero byte is added where the file has an odd length.
        file.resize(file.size() + file.size() % 2, '\0');
        const uint32_t offset = static_cast<uint32_t>(file.size());
        file += entry.value;
        entry.value = Le(offset, 4);
    }
    file.resize(file.size() + file.size() % 2, '\0');
    const uint32_t directory = static_cast<uint32_t>(file.size());
    file += Le(static_cast<uint32_t>(entries.size()), 2);
    for (const TiffEntry& entry : entries)
        file += Le(entry.tag, 2) + Le(entry.type, 2) + Le(entry.count, 4) + entry.value;
    if (withNext)
        file += Le(0, 4);
    return directory;
}

// A 40 x 30 scan as the scanner's software writes it: a Software entry and the preview set
// (entry 34954 pointing to a directory of entries 2000 and 2002), or neither.
std::string ScanFile(bool withTags)
{
    constexpr uint32_t kStripBytes = 40 * 30 * 3;
    std::string file = "II" + Le(42, 2) + Le(0, 4) + std::string(kStripBytes, '\x60');
    std::vector<TiffEntry> entries = {
        {256, 3, 1, Le(40, 2)}, {257, 3, 1, Le(30, 2)}, {258, 3, 3, Le(8, 2) + Le(8, 2) + Le(8, 2)},
        {259, 3, 1, Le(1, 2)}, {262, 3, 1, Le(2, 2)}, {273, 4, 1, Le(8, 4)}, {277, 3, 1, Le(3, 2)},
        {278, 3, 1, Le(30, 2)}, {279, 4, 1, Le(kStripBytes, 4)}, {284, 3, 1, Le(1, 2)},
    };
    if (withTags) {
        // The preview directory goes into the file before the main one, because entry 34954 needs
        // its offset as a value. Its two blocks take 16 and 300 bytes from 3608 on, so the offset
        // is 3924.
        const uint32_t preview = AddTiffDirectory(file,
            {{2000, 7, 16, std::string("scanner's block!")}, {2002, 1, 300, std::string(300, 'r')}}, false);
        // The length of 12 includes the closing zero after the eleven characters, as the ASCII
        // type counts it.
        entries.push_back({305, 2, 12, std::string("Flatbed 2.1", 12)});
        entries.push_back({34954, 13, 1, Le(preview, 4)});
    }
    const uint32_t first = AddTiffDirectory(file, entries, true);
    // The offset of the first directory is known only now; it replaces the four zero bytes written
    // into the header at the start.
    file.replace(4, 4, Le(first, 4));
    return file;
}

// Saves the same document from three sources and looks for the two tags in the result. Carrying
// tags is an extra: if the source has none or the copy cannot be made, the publication still
// succeeds, without a message and with a usable TIFF.
TEST_F(Render, AFlatDocumentsTiffCarriesTheSoftwareAndPreviewOfItsSource)
{
    struct Case {
        const char* what;
        bool sourceTags;
        bool copyBlocked;  // the copy's temporary name is taken by a folder
        bool carried;
    };
    const Case cases[] = {
        {"tags carried", true, false, true},
        {"a source without them", false, false, false},
        {"a copy that cannot be written", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder.Posix("scan.tif"), std::ios::binary) << ScanFile(c.sourceTags);
        // A kernel of its own for each case, because the output depth is decided by an override.
        // The fixture's recorder still hears its messages, and the fixture's drive mapping and
        // folder serve it too.
        SixteenBitKernel flat;
        CtvStitch* document = flat.AddSelectedStitch(kFocal);
        document->focalState = 2;
        const int id = flat.AddShot(&image, kFocal);
        CtvShot* scan = flat.GetDatabase().FindShot(id);
        scan->SetMark(1);
        // Names the file that the shot's picture stands for. The pixels come from the image in
        // memory; the tags can be found just in the file.
        ASSERT_TRUE(scan->SetImage(CtvString("D:\\scan.tif"), 1));
        document->shots[id] = scan;
        CtvCameraParameters camera;
        scan->GetCamera().GetParameters(camera, -1);
        flat.Mosaic().SetRenderCamera(kShotWidth, kShotHeight, camera);
        CtvSeamerRenderParams& settings = flat.GetDatabase().GetRenderParams();
        settings.outputFolder = CtvString("D:\\pano");
        settings.outputFileName = CtvString("hall");
        settings.fxFlag = true;
        settings.camFlag = false;
        settings.publishFormat = 5;
        settings.imageFormat = 8;
        settings.width = 100;
        settings.alignmentOff = 1;
        flat.Mosaic().ApplyPublishFormat(settings, false);
        // Takes the name of the temporary copy before the preparation, which does not object to
        // it, so the run gets as far as copying the tags.
        if (c.copyBlocked)
            mkdir(Out("hall~stagingtemp.tif").c_str(), 0755);
        flat.Command(5000079);
        ASSERT_TRUE(flat.Mosaic().IsRenderPrepared());
        flat.Command(5000082);
        ASSERT_TRUE(flat.Mosaic().IsRenderPrepared());
        // Checked in every case: a run whose tags could not be copied still has to leave the
        // 16-bit image in place.
        EXPECT_EQ(RunTool("tiffinfo '" + Out("hall.tif") + "' 2>/dev/null | grep -c 'Bits/Sample: 16'"), "1\n");
        const std::string dump = RunTool("tiffdump '" + Out("hall.tif") + "'");
        EXPECT_EQ(dump.find("Software (305) ASCII (2) 12<Flatbed 2.1\\0>") != std::string::npos, c.carried) << dump;
        // The preview set is recognised by its tag number alone, which tiffdump prints in both
        // decimal and hexadecimal form.
        EXPECT_EQ(dump.find("34954 (0x888a)") != std::string::npos, c.carried) << dump;
        EXPECT_TRUE(recorder.messages.empty());
        if (c.copyBlocked) {
            // The folder that stood in the way is not the kit's to remove.
            EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.tif\nhall~stagingtemp.tif\n");
            rmdir(Out("hall~stagingtemp.tif").c_str());
        } else {
            EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "hall.tif\n");
        }
        // The next case publishes under the same name, and an existing file would bring up the
        // overwrite question, which the recorder answers with no.
        std::remove(Out("hall.tif").c_str());
    }
}

// A conversion of the file into the publish format of the settings, named `name`.
class Conversion : public Render {
protected:
    // The source goes in through id 5000026 before CanConvert is asked, since the answer depends
    // on it. A failed assertion leaves this helper and not the calling test, so the callers check
    // the resulting files themselves.
    void Convert(const std::string& source, int publishFormat, int imageFormat, const char* name)
    {
        CtvDataControl control;
        control.SetData(5000026, 0, 0, 0);
        control.SetString(CtvString(("D:\\pano\\" + source).c_str()));
        kernel.Mosaic().SetValue(&control);
        Settings().outputFileName = CtvString(name);
        Settings().publishFormat = publishFormat;
        Settings().imageFormat = imageFormat;
        kernel.Mosaic().ApplyPublishFormat(Settings(), false);
        ASSERT_TRUE(kernel.Mosaic().CanConvert());
        kernel.Mosaic().ConvertPanorama();
    }
    // A panorama of the size, its colours changing along x, saved as PNG.
    void MakePanorama(const std::string& name, int width, int height)
    {
        CtvImageT<CtvColor> panorama(width, height, true);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<CtvColor*>(static_cast<char*>(panorama.GetBits()) + y * panorama.GetRowBytes());
            // The colour follows the position, which holds without wrapping up to 256 columns and
            // rows; the tests use at most 200 by 100.
            for (int x = 0; x < width; ++x)
                row[x] = CtvColor(static_cast<unsigned char>(x), static_cast<unsigned char>(y), 128);
        }
        CtvPNGSaver saver;
        ASSERT_TRUE(saver.Save(&panorama, CtvString(("D:\\pano\\" + name).c_str())));
    }
};

// One face is named as the source and the other five are found from it. Four faces of 100 pixels
// make up the full turn, hence a width of 400, and a sphere is half as high as it is wide.
TEST_F(Conversion, AFaceSetBecomesASphericalImage)
{
    Publish(6, 2, 100);
    Convert("hall_l.jpg", 7, 2, "sphere");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(RunTool("identify -format '%w %h' '" + Out("sphere.jpg") + "'"), "400 200");
}

// 130 / 43 is about 3.02, so a shape near three to one is enough to count as a cylinder.
TEST_F(Conversion, AThreeToOneImageBecomesACylindricalMovie)
{
    MakePanorama("wide.png", 130, 43);
    Convert("wide.png", 1, 2, "cylinder");
    EXPECT_TRUE(recorder.messages.empty());
    qtvr_test::QTVRMovie movie(Out("cylinder.mov"));
    ASSERT_TRUE(movie.IsRead()) << movie.Error();
    const qtvr_test::PanoramaSample values(FindAtom(movie.SampleAtoms(2, 0), "pdat")->data);
    EXPECT_EQ(values.panoramaType, FourCharCode("vcyl"));
    // The panorama stands on its side, so the Y size holds the width: 130 / 24 is about 5.4, and 5
    // * 24 = 120. The height is not scaled along, which would give about 40; 43 is just made even.
    EXPECT_EQ(values.imageSizeY, 120u);  // 130 to the nearer multiple of 24
    EXPECT_EQ(values.imageSizeX, 42u);  // an even height
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "cylinder.mov\nwide.png\n");
}

TEST_F(Conversion, ATwoToOneImageBecomesSixFaces)
{
    MakePanorama("sphere.png", 200, 100);
    Settings().cxChoice = 0;
    Convert("sphere.png", 6, 4, "hall");
    EXPECT_TRUE(recorder.messages.empty());
    // 200 / (2 pi) is about 31.8, cut to 31 and doubled to 62, the same for all six faces.
    for (const char* face : {"hall_f.png", "hall_r.png", "hall_b.png", "hall_l.png", "hall_u.png", "hall_d.png"})
        EXPECT_EQ(RunTool("identify -format '%w %h' '" + Out(face) + "'"), "62 62") << face;  // 2 trunc(200 / 2 pi)
}

// A three-to-one image cannot fill a sphere. CanConvert still allows the attempt, and the refusal
// comes as a message from the conversion itself, with no output file left.
TEST_F(Conversion, ARefusedCombinationSaysSo)
{
    MakePanorama("wide.png", 130, 43);
    Convert("wide.png", 7, 2, "sphere");
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Panorama conversion not supported"});
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "wide.png\n");
}

// A hot-spot document: one hot spot of four corners around the direction (0, 0, 1), drawn in the
// view of a shot with no turn.
constexpr const char* kHotSpotDocument =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<TVML>\n"
    "<SHOT i=\"1\" w=\"0\" h=\"0\"><CFRM><R x=\"0\" y=\"0\" z=\"0\"/></CFRM></SHOT>\n"
    "<MOSAIC sl=\"1\">\n"
    "<HS d=\"Door\" tg=\"new\"><CTR t=\"p3d\">"
    "<V x=\"-0.3\" y=\"-0.2\" z=\"1\"/><V x=\"0.3\" y=\"-0.2\" z=\"1\"/>"
    "<V x=\"0.3\" y=\"0.2\" z=\"1\"/><V x=\"-0.3\" y=\"0.2\" z=\"1\"/></CTR>"
    "<URL t=\"http\" a=\"www.example.com/door\"/></HS>\n"
    "</MOSAIC>\n"
    "</TVML>\n";

// Hot spots come from the document named through id 5000027. Its two good cases need a hot-spot
// track; the other two must have none, even though the project owns a hot spot that would fill
// one.
TEST_F(Conversion, AConvertedMovieCarriesTheHotSpotsOfItsDocumentOnly)
{
    std::ofstream(Out("spots.tvml")) << kHotSpotDocument;
    MakePanorama("wide.png", 130, 43);
    MakePanorama("sphere.png", 200, 100);
    // The project's own hot spot never goes into a conversion.
    auto* own = new CtvHotSpot;
    for (const auto& [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}})
        own->AddNode(CtvVect3<double>(x, y, 1));
    kernel.Mosaic().CreateHotSpot(own);
    struct Case {
        const char* source;
        int publishFormat;
        const char* name;
        const char* document;
        bool hotSpots;
    };
    const Case cases[] = {
        {"wide.png", 1, "cylinder", "D:\\pano\\spots.tvml", true},
        {"sphere.png", 2, "cube", "D:\\pano\\spots.tvml", true},
        {"wide.png", 1, "plain", "", false},
        {"wide.png", 1, "unread", "D:\\pano\\none.tvml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvDataControl document;
        document.SetData(5000027, 0, 0, 0);
        document.SetString(CtvString(c.document));
        // Set for every case, as the name stays in the kernel: the case without a document would
        // otherwise inherit that of the case before it.
        kernel.Mosaic().SetValue(&document);
        Convert(c.source, c.publishFormat, 2, c.name);
        EXPECT_TRUE(recorder.messages.empty());
        const std::string path = Out(std::string(c.name) + ".mov");
        qtvr_test::QTVRMovie movie(path);
        ASSERT_TRUE(movie.IsRead()) << movie.Error();
        const std::vector<uint32_t> tracks = movie.References(2, "hott");
        // A document that cannot be read costs the movie its hot spots but not its success, as
        // there is no message and the movie can be read.
        ASSERT_EQ(tracks.size(), c.hotSpots ? 1u : 0u);
        if (!c.hotSpots)
            continue;
        const std::string numbers = RunCommand("ffmpeg -v error -i '" + path + "' -map 0:" +
            std::to_string(tracks[0] - 1) + " -f rawvideo -pix_fmt gray - 2>/dev/null");
        ASSERT_FALSE(numbers.empty());
        const auto covered = std::count_if(numbers.begin(), numbers.end(), [](char n) { return n != 0; });
        EXPECT_GT(covered, 0);
        EXPECT_LT(covered, static_cast<long>(numbers.size() / 4));  // the hot spot is a small part
        std::string errors;
        int status = -1;
        image_test::ProbeMovie(path, &errors, &status);
        EXPECT_EQ(status, 0) << errors;
    }
}

// An output the memory cannot hold: at its allocation, or when the save copies it.
class OutOfMemoryKernel : public MosaicTestKernel {
public:
    // Picks the place of the fault: false fails the allocation of the output, true lets it through
    // and fails the save. A test can switch between the two on one kernel.
    bool failSave = false;

protected:
    void AllocateRenderOutput(CtvSeamerRenderParams& settings, bool withMask) override
    {
        if (!failSave)
            throw std::bad_alloc();
        MosaicTestKernel::AllocateRenderOutput(settings, withMask);
    }
    bool SaveImage(const CtvImage& image) override
    {
        if (failSave)
            throw std::bad_alloc();
        return MosaicTestKernel::SaveImage(image);
    }
};

// First the allocation fails during the preparation, then the save fails during the render. Both
// times the exception has to be caught inside the kernel and leave it unprepared, ready for
// another attempt.
TEST_F(Render, AnOutputTooLargeForMemoryLeavesThePreparationIdle)
{
    OutOfMemoryKernel small;
    CtvStitch* other = small.AddSelectedStitch(kFocal);
    const int id = small.AddShot(&image, kFocal);
    other->shots[id] = small.GetDatabase().FindShot(id);
    // Copies the fixture's settings, so that this kernel publishes into the same folder under the
    // same name and the listing at the end covers it.
    small.GetDatabase().GetRenderParams() = Settings();
    // The exception is thrown below this call. Nothing may be left half set up: no preparation and
    // no output pointer.
    small.Mosaic().PrepareRender(7, 64, true);
    EXPECT_FALSE(small.Mosaic().IsRenderPrepared());
    EXPECT_EQ(small.Mosaic().GetRenderSettings().output, nullptr);
    small.Mosaic().Render(true, false);  // nothing to render: no crash, nothing published

    // Inside a render the failure is reported and leaves no file.
    small.failSave = true;
    CtvSeamerRenderParams& settings = small.GetDatabase().GetRenderParams();
    settings.publishFormat = 5;
    settings.imageFormat = 2;
    settings.width = 100;
    small.Mosaic().ApplyPublishFormat(settings, false);
    small.Command(5000079);
    ASSERT_TRUE(small.Mosaic().IsRenderPrepared());
    small.Command(5000082);
    EXPECT_FALSE(small.Mosaic().IsRenderPrepared());
    // The recorder belongs to the fixture, yet hears the second kernel as well. The failed
    // allocation above added nothing to the list, so the single message comes from the save.
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Insufficient memory. QuickTime export failed."});
    EXPECT_EQ(RunCommand("ls '" + Out("") + "'"), "");
}

}  // namespace
