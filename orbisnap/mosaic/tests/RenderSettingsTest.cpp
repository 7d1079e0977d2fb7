/*
 * Checks how render settings are sized, offered, edited and stored. The fixture ties a mosaic
 * kernel to a QuickTime settings kernel and selects a stitch with one shot. Some tests call the
 * sizing and crop functions directly on a settings object of their own. The others open a render
 * group, which makes an edit copy of the stored settings, change or read that copy through value
 * requests, and in one case apply it to the database. What a test stores or selects must be in
 * place before BeginRenderGroup, because the copy is made there.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "image/CtvImage.h"
#include "image/tests/ImageTestSupport.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/tests/support/MosaicTestKernel.h"
#include "publish/CqtPrefsKernel.h"
#include "quicktime/TestHooks.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// A selected stitch with one member of 3000 x 2000 pixels, and the QuickTime settings kernel.
class RenderSettings : public ::testing::Test {
protected:
    // QuickTime is found or not when the settings kernel is made.
    struct QuickTimeSwitch {
        // Sets a process-wide state, which the destructor puts back so that later tests find
        // QuickTime again.
        explicit QuickTimeSwitch(bool on) { QTSetUnavailableForTesting(!on); }
        ~QuickTimeSwitch() { QTSetUnavailableForTesting(false); }
    };

    // The default argument lets the test framework build the fixture without arguments, while the
    // derived fixture passes false. In the initialiser the outer name is the member and the inner
    // one the parameter.
    explicit RenderSettings(bool quickTime = true) : quickTime(quickTime)
    {
        quickTimeKernel.Attach(&kernel.Document(), &kernel.server, &kernel.preferences);
        kernel.Mosaic().SetQuickTimeKernel(&quickTimeKernel);
        stitch = kernel.AddSelectedStitch(1000);
        shot = kernel.AddShotOfSize(3000, 2000, 1000);
        // Adding the shot to the database does not make it a member; this entry in the stitch's
        // map does.
        stitch->shots[shot] = kernel.GetDatabase().FindShot(shot);
        // Drops what the setup itself logged, so tests see just their own requests.
        kernel.server.TakeLog();
    }

    // The state flags say what else the request wants; the slider test passes 0x20 to get the
    // range as well.
    CtvDataControl Get(int id, uint32_t stateFlags = 0)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetStateFlags(stateFlags);
        kernel.Mosaic().GetValue(&control);
        return control;
    }

    // The map sorts by key, so comparisons check which items are offered and their texts, but not
    // their order.
    static std::map<int, std::string> Items(const CtvDataControl& control)
    {
        std::map<int, std::string> items;
        for (auto item = control.BeginItems(); item != control.EndItems(); ++item)
            items[item->first] = control.GetItemText(item->first).ToStdString();
        return items;
    }

    void SetInt(int id, int value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetInt(value);
        kernel.Mosaic().SetValue(&control);
    }

    // A choice from a list travels in the control's second integer, not in the one SetInt uses.
    void SetChoice(int id, int value)
    {
        CtvDataControl control;
        control.SetData(id, 0, 0, 0);
        control.SetIntValue2(value);
        kernel.Mosaic().SetValue(&control);
    }

    DefaultMessagesInServer messages;
    // Declared before quickTimeKernel, because members are built in order of declaration and the
    // switch must be set by the time that kernel is constructed.
    QuickTimeSwitch quickTime;
    MosaicTestKernel kernel;
    CqtPrefsKernel quickTimeKernel;
    CtvStitch* stitch = nullptr;
    int shot = 0;
};

class RenderSettingsWithoutQuickTime : public RenderSettings {
protected:
    RenderSettingsWithoutQuickTime() : RenderSettings(false) {}
};

TEST_F(RenderSettings, WidthsMoveToTheStepOfThePublishFormatWithinTheBounds)
{
    struct Case {
        int publishFormat, width, expected;
    };
    // Format 1 moves in steps of 24: 1000 is 41 x 24 + 16, and 16 is more than half, so it becomes
    // 42 x 24 = 1008. The bounds apply before the rounding, so 50 becomes 124 and then 5 x 24 =
    // 120, which is below the raised value. Format 7 moves in steps of 4.
    const Case cases[] = {
        {1, 1000, 1008},  // remainder 16 of 24 rounds up
        {1, 50, 120},  // raised to 124, then rounded down
        {1, 1000000, 999984},  // lowered to 999976, then rounded up
        {7, 102, 100},  // a remainder of exactly half rounds down
        {7, 103, 104},
        {5, 99, 100},
        {6, 1000001, 1000000},
    };
    for (const Case& c : cases) {
        CtvSeamerRenderParams settings;
        settings.publishFormat = c.publishFormat;
        settings.renderType = 3;
        kernel.Mosaic().SetOutputWidth(settings, c.width, false);
        EXPECT_EQ(settings.width, c.expected) << c.publishFormat << ", " << c.width;
    }
}

TEST_F(RenderSettings, HeightsFollowTheAspectOfTheRenderType)
{
    struct Case {
        const char* what;
        int renderType, publishFormat, referenceWidth, referenceHeight;
        double referenceFocal;
        int width, expectedHeight;
    };
    // Heights are cut down to whole pixels: 1234 x 2000 / 3000 is 822.67 and gives 822. The first
    // cylinder follows its angle, 4000 x 53.13 / 360 = 590.3, and the closed one is pi times as
    // wide as high, so 3142 gives 1000.
    const Case cases[] = {
        {"planar 3000 x 2000", 1, 5, 3000, 2000, 0, 1234, 822},
        {"cylinder, 53.13 degrees high", 2, 8, 0, 1000, 1000, 4000, 590},
        {"cube", 3, 6, 0, 0, 0, 1000, 1000},
        {"closed cylinder", 2, 9, 0, 1000, 1000, 3142, 1000},
        {"sphere", 4, 7, 0, 0, 0, 4000, 2000},
        // No reference size: the aspect is not a number, and the height is 1.
        {"planar without reference", 1, 5, 0, 0, 0, 1000, 1},
        {"cylinder without reference", 2, 8, 0, 0, 0, 1000, 1},
    };
    for (const Case& c : cases) {
        CtvSeamerRenderParams settings;
        settings.publishFormat = c.publishFormat;
        settings.renderType = c.renderType;
        settings.referenceWidth = c.referenceWidth;
        settings.referenceHeight = c.referenceHeight;
        settings.referenceFocal = c.referenceFocal;
        // The height is both returned and stored in the settings, and the two must agree.
        EXPECT_EQ(kernel.Mosaic().SetOutputWidth(settings, c.width, false), c.expectedHeight) << c.what;
        EXPECT_EQ(settings.height, c.expectedHeight) << c.what;
    }
}

TEST_F(RenderSettings, TheSizeSliderIsLogarithmicBothWays)
{
    // The middle position gives 2686, well below the 5050 that a linear slider from 100 to 10000
    // would give.
    const std::pair<int, int> positions[] = {{0, 100}, {100, 10000}, {50, 2686}};
    kernel.Mosaic().BeginRenderGroup();
    for (auto [position, width] : positions) {
        EXPECT_EQ(CmosKernel::SliderToSize(position), width);
        SetInt(5000005, width);
        EXPECT_EQ(Get(5000006).GetInt(), position) << width;
    }
    // Both limits start at -1, so a range that was not filled in would fail the comparison.
    const CtvDataControl withRange = Get(5000006, 0x20);
    int low = -1;
    int high = -1;
    withRange.GetRange(low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 100));
}

TEST_F(RenderSettings, EachSetAnnouncesTheIdsThatDependOnIt)
{
    kernel.Mosaic().BeginRenderGroup();
    kernel.server.TakeLog();
    // The lists are compared exactly, with order and repeats: setting 5000005 announces that id
    // twice. A change in the order of the refresh calls therefore shows up here.
    const std::pair<int, std::vector<int>> cases[] = {
        {5000005, {5000005, 5000019, 5000005, 5000006, 5000007}},
        {5000009, {5000009, 5000019, 5000018, 5000019, 5000020, 5000010, 5000011, 5000012, 5000016, 5000017,
                      5000005, 5000006, 5000007}},
        {5000011, {5000011, 5000019, 5000018, 5000019, 5000017}},
        {5000014, {5000014, 5000019, 5000017}},
        {5000021, {5000021, 5000019}},
    };
    for (const auto& [id, announced] : cases) {
        SetChoice(id, 5);
        EXPECT_EQ(kernel.server.Ids("refresh"), announced) << id;
        kernel.server.TakeLog();
    }
}

TEST_F(RenderSettings, AFlatDocumentOffersOnlyPlanar)
{
    // The stored format 8 is not among the choices of a flat stitch, so opening the group puts 5
    // into the edit copy, and the render type becomes 1 with it.
    stitch->focalState = 2;
    kernel.GetDatabase().GetRenderParams().publishFormat = 8;
    kernel.Mosaic().BeginRenderGroup();
    EXPECT_EQ(Items(Get(5000008)), (std::map<int, std::string>{{5, "Planar"}}));
    EXPECT_EQ(Get(5000009).GetIntValue2(), 5);
    EXPECT_EQ(kernel.Mosaic().GetEditSettings().renderType, 1);
}

// A set changes the edit copy alone, and the database keeps its folder until ApplyGroup. The
// closing backslash is added on that way: "C:\out" is stored as "C:\out\".
TEST_F(RenderSettings, AnApplyStoresTheEditCopyWithAClosedFolder)
{
    kernel.GetDatabase().GetRenderParams().publishFormat = 5;
    kernel.Mosaic().BeginRenderGroup();
    CtvDataControl folder;
    folder.SetData(5000014, 0, 0, 0);
    folder.SetString(CtvString("C:\\out"));
    kernel.Mosaic().SetValue(&folder);
    EXPECT_EQ(kernel.GetDatabase().GetRenderParams().outputFolder, CtvString(""));
    kernel.Mosaic().ApplyGroup(5000001);
    EXPECT_EQ(kernel.GetDatabase().GetRenderParams().outputFolder, CtvString("C:\\out\\"));
    EXPECT_TRUE(kernel.GetDatabase().IsModified());
}

TEST_F(RenderSettings, NothingIsAnsweredWithoutAStitchAndNoImageGivesNoDefaults)
{
    kernel.GetDatabase().ClearSelection(2);
    EXPECT_FALSE(Get(5000005).HasInt());
    kernel.GetDatabase().SelectOnly(stitch->GetId());
    // The member has no image: the defaults drawn from it are left out, without a crash.
    kernel.Mosaic().BeginRenderGroup();
    EXPECT_EQ(kernel.Mosaic().GetEditSettings().publishFormat, 0);

    win::TemporaryFolder folder;
    MakePatternPicture(folder, "view.ppm", 30, 20);
    ASSERT_TRUE(kernel.GetDatabase().FindShot(shot)->SetImage(CtvString(folder.Windows("view.ppm")), 1));
    // The defaults are drawn when a group opens, so it has to be opened again now that the shot
    // has an image. The three channels of 8 bits are those of the small picture.
    kernel.Mosaic().BeginRenderGroup();
    const CtvSeamerRenderParams& edit = kernel.Mosaic().GetEditSettings();
    EXPECT_EQ(std::make_tuple(edit.publishFormat, edit.imageFormat, edit.camFlag, edit.channels, edit.bitsPerChannel),
        std::make_tuple(9, 8, true, 3, 8));
}

TEST_F(RenderSettingsWithoutQuickTime, TheMovieFormatsAreGoneAndAStoredOneShowsAsVrml)
{
    // Format 1 is a movie format, which cannot be offered here. The edit copy shows 4 in its
    // place, and the lists leave the movie entries out.
    kernel.GetDatabase().GetRenderParams().publishFormat = 1;
    kernel.Mosaic().BeginRenderGroup();
    EXPECT_EQ(Get(5000009).GetIntValue2(), 4);
    const std::map<int, std::string> formats = Items(Get(5000008));
    EXPECT_EQ(formats.size(), 7u);
    EXPECT_FALSE(formats.contains(1));
    EXPECT_FALSE(formats.contains(2));
    EXPECT_FALSE(Items(Get(5000025)).contains(1));
}

TEST_F(RenderSettings, TheRenderAreaCropsOnlyTheViewAndFormatItWasMadeFor)
{
    CtvSeamerRenderParams settings;
    settings.publishFormat = 5;
    settings.outputCamera.focal = 800;
    stitch->renderAreaKind = 1;
    // Copied after the focal length is set, so the area's camera equals the output camera exactly,
    // as the crop requires.
    stitch->renderAreaCamera = settings.outputCamera;
    stitch->renderAreaWidth = 1000;
    stitch->renderAreaHeight = 500;
    // The values are edges, left, top, right and bottom: 600 - 100 by 300 - 50 is 500 by 250, an
    // aspect of 2.
    const float rect[4] = {100, 50, 600, 300};
    std::copy(rect, rect + 4, stitch->renderAreaRect);
    EXPECT_TRUE(kernel.Mosaic().IsCropUsable(stitch, settings));
    EXPECT_DOUBLE_EQ(kernel.Mosaic().GetOutputAspect(settings, true), 2.0);

    struct Case {
        const char* what;
        void (*change)(CtvStitch&, CtvSeamerRenderParams&);
    };
    // Each entry breaks one condition. The cameras are compared without tolerance, so even 1e-12
    // in the rotation refuses the crop, and a right edge of 100.5 leaves a width of 0.5.
    const Case refused[] = {
        {"another focal", [](CtvStitch&, CtvSeamerRenderParams& s) { s.outputCamera.focal = 801; }},
        {"another rotation", [](CtvStitch&, CtvSeamerRenderParams& s) { s.outputCamera.rotation.m01 = 1e-12; }},
        {"another format", [](CtvStitch&, CtvSeamerRenderParams& s) { s.publishFormat = 8; }},
        {"less than a pixel wide", [](CtvStitch& st, CtvSeamerRenderParams&) { st.renderAreaRect[2] = 100.5f; }},
        {"no reference height", [](CtvStitch& st, CtvSeamerRenderParams&) { st.renderAreaHeight = 0; }},
    };
    for (const Case& c : refused) {
        // Fresh copies keep one case's change from reaching the next.
        CtvStitch copy = *stitch;
        CtvSeamerRenderParams changed = settings;
        c.change(copy, changed);
        EXPECT_FALSE(kernel.Mosaic().IsCropUsable(&copy, changed)) << c.what;
    }
    EXPECT_FALSE(kernel.Mosaic().IsCropUsable(nullptr, settings));
}

}  // namespace
