/*
 * Drives a CqtPrefsKernel with the requests a data server passes to it and checks what it stores,
 * refuses, announces and disables. Values enter through Submit, are read back through Update and
 * stay in the kernel until ApplyGroup writes their group to the live preferences. The fixture's
 * Restart builds a new kernel over those same preferences. Tests that set a QuickTime hook call
 * Restart afterwards, so the new kernel attaches with the hook already in force.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/CqtPrefsKernel.h"
#include "publish/CtvPreferencesKernel.h"
#include "quicktime/TestHooks.h"

namespace {

using Log = std::vector<std::string>;

class QuickTimeSettingsKernel : public ::testing::Test {
protected:
    QuickTimeSettingsKernel() : recorder({1000002})
    {
        // Keeps the text of data refusals and drops every other notifier, so a test can compare
        // the whole list with the one message it expects.
        recorder.answer = [this](const CtvNotifier& notifier) {
            if (auto* refusal = dynamic_cast<const CtvDataRejectedNotifier*>(&notifier))
                refusals.push_back(refusal->GetText().ToStdString());
        };
        Restart();
    }
    ~QuickTimeSettingsKernel() override
    {
        // The kernel goes before the hooks are put back, so it lives its whole life under the
        // conditions of its test. The hooks are global state, and without the two resets the next
        // test would inherit them.
        kernel.reset();
        QTSetUnavailableForTesting(false);
        QTSetCodecNameListForTesting(nullptr, -1);
    }

    // A new kernel over the live preferences, both groups begun, the logs empty.
    void Restart()
    {
        // The old kernel is destroyed before the new one is made, so two kernels are never
        // attached to the server at the same time.
        kernel.reset();
        kernel = std::make_unique<CqtPrefsKernel>();
        kernel->Attach(nullptr, &server, &preferences);
        kernel->BeginGroup(9000001);
        kernel->BeginGroup(9000002);
        // Attaching and beginning the groups may leave entries behind. They are thrown away here
        // because tests compare the log with an exact list.
        server.TakeLog();
        refusals.clear();
    }

    static CtvDataControl Request(int id, int argument = 0)
    {
        CtvDataControl request;
        request.SetData(id, -1, argument, -1);
        return request;
    }
    // Reads what the kernel holds now, which can differ from Live() while a group has not been
    // applied.
    CtvDataControl Get(int id)
    {
        CtvDataControl request = Request(id);
        server.Update(&request, 0);
        return request;
    }
    void SetReal(int id, double value)
    {
        CtvDataControl request = Request(id);
        request.SetDouble(value);
        server.Submit(&request);
    }
    void SetInt(int id, int value)
    {
        CtvDataControl request = Request(id);
        request.SetInt(value);
        server.Submit(&request);
    }
    // List choices travel in the second integer value and plain numbers in the first, so SetInt
    // and SetChoice cannot stand in for each other.
    void SetChoice(int id, int value)
    {
        CtvDataControl request = Request(id);
        request.SetIntValue2(value);
        server.Submit(&request);
    }
    void SetFlag(int id, bool value)
    {
        CtvDataControl request = Request(id);
        request.SetByte(value ? 1 : 0);
        server.Submit(&request);
    }
    CtvPreferences& Live() { return preferences.GetPreferences(); }

    // The order of the members matters: the kernel is handed the addresses of the server and the
    // preferences, so it is declared after them and destroyed before them.
    DefaultMessagesInServer messages;
    NotifierRecorder recorder;
    RecordingDataServer server;
    CtvPreferencesKernel preferences;
    std::unique_ptr<CqtPrefsKernel> kernel;
    Log refusals;
};

// A photo JPEG name wins over Sorenson Video, which wins over Cinepak, wherever they stand in the
// list. With none of them the choice is index 0.
TEST_F(QuickTimeSettingsKernel, TheDefaultCodecFollowsTheNameRulesInOrder)
{
    // The choice reaches the live preferences at once: no ApplyGroup stands between this call and
    // the check.
    kernel->SelectDefaultCodec();
    EXPECT_EQ(Live().GetQTCodecType(), static_cast<int32_t>(FourCharCode("jpeg")));
    EXPECT_EQ(Get(9000005).GetIntValue2(), 1);

    struct Case {
        std::vector<QTTestCodecName> names;
        int chosen;  // the list index; 0: the default codec, 'cvid'
    };
    // The first row shows that case does not matter and that the JPEG entry wins from the last
    // place. In the second and third rows "Motion JPEG A" loses, so the word JPEG alone is not
    // enough.
    const Case cases[] = {
        {{{FourCharCode("cvid"), "Cinepak"}, {FourCharCode("SVQ1"), "Sorenson Video"}, {FourCharCode("jpeg"), "PHOTO - jpeg"}}, 3},
        {{{FourCharCode("cvid"), "Cinepak"}, {FourCharCode("mjpa"), "Motion JPEG A"}, {FourCharCode("SVQ1"), "Sorenson Video"}}, 3},
        {{{FourCharCode("mjpa"), "Motion JPEG A"}, {FourCharCode("cvid"), "Cinepak"}}, 2},
        {{{FourCharCode("rle "), "Animation"}, {FourCharCode("raw "), "None"}}, 0},
    };
    for (const Case& c : cases) {
        // The list has to be in place before Restart, so that the new kernel starts with it.
        QTSetCodecNameListForTesting(c.names.data(), static_cast<int>(c.names.size()));
        Restart();
        kernel->SelectDefaultCodec();
        EXPECT_EQ(Get(9000005).GetIntValue2(), c.chosen) << c.names[0].name;
        // List indexes start at 1, so index 3 is names[2]. Index 0 has no entry in the list and
        // must store 'cvid' instead.
        const OSType type = c.chosen == 0 ? FourCharCode("cvid") : c.names[c.chosen - 1].type;
        EXPECT_EQ(Live().GetQTCodecType(), static_cast<int32_t>(type)) << c.names[0].name;
    }
}

// Zero means something different to each selection: by index it gives 'cvid', by type it gives
// 'jpeg'.
TEST_F(QuickTimeSettingsKernel, TheTwoDefaultsOfTheSelections)
{
    ASSERT_TRUE(kernel->SelectCodecByIndex(CqtPrefsKernel::kTiles, 0));
    kernel->ApplyGroup(9000001);
    EXPECT_EQ(Live().GetQTCodecType(), static_cast<int32_t>(FourCharCode("cvid")));
    ASSERT_TRUE(kernel->SelectCodecByType(CqtPrefsKernel::kTiles, 0));
    kernel->ApplyGroup(9000001);
    EXPECT_EQ(Live().GetQTCodecType(), static_cast<int32_t>(FourCharCode("jpeg")));

    EXPECT_FALSE(kernel->SelectCodecByIndex(CqtPrefsKernel::kTiles, 4)) << "three compressors";
    // 'cvid' is refused as a type because no compressor of the list has it, although index 0
    // stores that very type.
    EXPECT_FALSE(kernel->SelectCodecByType(CqtPrefsKernel::kTiles, static_cast<int32_t>(FourCharCode("cvid"))));
    EXPECT_FALSE(kernel->SelectCodecByIndex(3, 1)) << "no such slot";
    // 'smc ' is the third compressor, so the preview's choice reads back as 3. It is read from the
    // kernel without applying the preview group.
    ASSERT_TRUE(kernel->SelectCodecByType(CqtPrefsKernel::kPreview, static_cast<int32_t>(FourCharCode("smc "))));
    EXPECT_EQ(Get(9000041).GetIntValue2(), 3);
}

TEST_F(QuickTimeSettingsKernel, QualityNamesAndTheCodecDescription)
{
    struct Case {
        int quality;
        bool longForm;
        const char* name;
    };
    // Qualities outside 0 to 5 are clamped to the nearest end, so 7 reads as the name of 5 and -1
    // as the name of 0. The long form adds the word "Quality", except in the description's own
    // wording it is joined to the codec name by a dash.
    const Case cases[] = {{7, false, "Lossless"}, {-1, false, "Minimum"}, {3, true, "High Quality"}, {0, true, "Minimum Quality"}};
    for (const Case& c : cases)
        EXPECT_EQ(kernel->GetQualityName(c.quality, c.longForm).ToStdString(), c.name) << c.quality;
    EXPECT_EQ(kernel->GetCodecDescription().ToStdString(), "Photo - JPEG - High Quality");
    SetInt(9000007, 5);
    EXPECT_EQ(Get(9000008).GetString().ToStdString(), "Lossless");
    SetChoice(9000005, 0);  // the default codec, which no compressor of the list is
    EXPECT_EQ(kernel->GetCodecDescription().ToStdString(), "Unknown codec - Lossless Quality");

    // The item keys are the same numbers that a choice of codec takes: 0 for the default, then 1
    // to 3 for the compressors in list order.
    const CtvDataControl items = Get(9000006);
    const char* names[] = {"Default Component", "Photo - JPEG", "None", "Graphics"};
    for (int key = 0; key < 4; ++key)
        EXPECT_EQ(items.GetItemText(key).ToStdString(), names[key]);
    CtvDataControl quality = Request(9000007);
    quality.SetStateFlags(CtvDataControl::kRequestStateBit5);
    server.Update(&quality, 0);
    // Both start at -1, a value outside the expected range, so a range that was never filled in
    // fails the checks.
    int low = -1, high = -1;
    quality.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5);
}

// Each value in turn, on the same kernel: what each refusal says, and that an accepted value is
// stored and announced while a refused one is neither.
TEST_F(QuickTimeSettingsKernel, ValuesAreCheckedInOrder)
{
    struct Case {
        int id;
        double value;
        const char* refusal;  // null: accepted
    };
    // The rows depend on each other. Default FOV 5 is accepted first, which then lets the maximum
    // come down to 5, and after that a minimum of 6 is refused because it exceeds the default.
    // Maximum FOV 4 breaks both the fixed range and the order against the default, and its message
    // shows that the range is checked first.
    const Case cases[] = {
        {9000013, -200, "Minimum Pan Angle must be between -180 and 180."},
        {9000013, 10, "Minimum Pan Angle cannot be greater than Default Pan Angle"},
        {9000013, -180, nullptr},
        {9000014, -10, "Maximum Pan Angle cannot be lower than Default Pan Angle"},
        {9000016, -95, "Minimum Tilt Angle must be between -90 and 90."},
        {9000018, 91, "Default Tilt Angle must be between -90 and 90."},
        {9000020, 4, "Maximum FOV Angle must be between 5 and 180."},
        {9000020, 5, "Maximum FOV Angle cannot be lower than Default FOV Angle"},
        {9000021, 130, "Default FOV Angle cannot be greater than Maximum FOV Angle"},
        {9000021, 5, nullptr},  // equal to the minimum
        {9000020, 5, nullptr},  // equal to the minimum and the default
        {9000019, 6, "Minimum FOV Angle cannot be greater than Default FOV Angle"},
        {9000024, 0, "Minimum Pixel Zooming must be greater than 0."},
        {9000025, 0.5, nullptr},
        {9000026, 0, "Window Width must be an integer greater or equal to 1."},
        {9000031, 0, "Auto-tile Size must be an integer greater or equal to 1."},
        {9000029, 1, nullptr},
        {9000037, 0, "Preview Width must be an integer between 1 and 1000000."},
        {9000037, 1000001, "Preview Width must be an integer between 1 and 1000000."},
        {9000037, 1, nullptr},
        {9000037, 1000000, nullptr},
    };
    for (const Case& c : cases) {
        // The rows below 9000026 hold real values and the others integers, and each kind has to be
        // sent and read through its own accessor.
        const bool integer = c.id >= 9000026;
        const double before = integer ? Get(c.id).GetInt() : Get(c.id).GetDouble();
        if (integer)
            SetInt(c.id, static_cast<int>(c.value));
        else
            SetReal(c.id, c.value);
        const double after = integer ? Get(c.id).GetInt() : Get(c.id).GetDouble();
        if (c.refusal) {
            // Comparing the whole list also proves that a bad value gives one message and not
            // several.
            EXPECT_EQ(refusals, Log{c.refusal}) << c.id << " " << c.value;
            EXPECT_EQ(after, before) << c.id << " " << c.value;
            EXPECT_TRUE(server.TakeLog().empty()) << c.id << " " << c.value;
        } else {
            // The message after the check is evaluated only when the check fails, and then the
            // list has a first element to show.
            EXPECT_TRUE(refusals.empty()) << c.id << " " << c.value << ": " << refusals[0];
            EXPECT_EQ(after, c.value) << c.id;
            EXPECT_EQ(server.TakeLog(), Log{"refresh " + std::to_string(c.id)}) << c.id;
        }
        refusals.clear();
    }
}

TEST_F(QuickTimeSettingsKernel, WithoutAPreviewItsIdsAreDisabled)
{
    SetFlag(9000033, false);
    std::vector<int> announced = server.Ids("refresh");
    // The switch's own id is expected twice: once for itself and once as the start of the run
    // 9000033 to 9000044, which makes 13 entries.
    std::vector<int> expected{9000033};
    for (int id = 9000033; id <= 9000044; ++id)
        expected.push_back(id);
    EXPECT_EQ(announced, expected);
    for (int id = 9000034; id <= 9000044; ++id)
        EXPECT_FALSE(Get(id).IsEnabled()) << id;

    SetFlag(9000033, true);
    // The source is picked by the request's argument and not by a value, so none of the setters
    // above fits.
    CtvDataControl source = Request(9000034, 1);  // the caller's image
    server.Submit(&source);
    EXPECT_TRUE(Get(9000035).IsEnabled()) << "the preview file of source 1";
    EXPECT_FALSE(Get(9000037).IsEnabled()) << "the size of a reduced copy";
    EXPECT_FALSE(Get(9000044).IsEnabled()) << "no compressor here has settings";
    EXPECT_FALSE(Get(9000009).IsEnabled());
}

// Edits of both groups are mixed on purpose, to show that applying one group leaves the other
// one's edits waiting.
TEST_F(QuickTimeSettingsKernel, ApplyingTheGroupsWritesTheLivePreferences)
{
    SetReal(9000013, -90);
    SetInt(9000029, 12);
    SetFlag(9000030, true);
    SetChoice(9000005, 2);  // 'raw '
    SetInt(9000007, 4);
    SetInt(9000037, 120);
    SetChoice(9000041, 3);  // 'smc '
    SetFlag(9000039, false);
    EXPECT_EQ(Live().GetQTPanMinimum(), -180) << "nothing reaches the live preferences before the group is applied";

    kernel->ApplyGroup(9000001);
    EXPECT_EQ(Live().GetQTPanMinimum(), -90);
    EXPECT_EQ(Live().GetQTTileHeight(), 12);
    EXPECT_TRUE(Live().GetQTAutoTiling());
    EXPECT_EQ(Live().GetQTCodecType(), static_cast<int32_t>(FourCharCode("raw ")));
    EXPECT_EQ(Live().GetQTCodecQuality(), 4);
    EXPECT_EQ(Live().GetQTPreviewSize(), 90) << "the preview group is not applied yet";
    kernel->ApplyGroup(9000002);
    EXPECT_EQ(Live().GetQTPreviewSize(), 120);
    EXPECT_EQ(Live().GetQTPreviewCodecType(), static_cast<int32_t>(FourCharCode("smc ")));
    EXPECT_FALSE(Live().GetQTGrayPreview());
    // The size starts at -1, so the 0 checked below must have been written by the call.
    const uint8_t* settings = nullptr;
    int32_t size = -1;
    Live().GetQTCodecSettings(settings, size);
    EXPECT_EQ(size, 0) << "these compressors keep no settings";
}

TEST_F(QuickTimeSettingsKernel, TheWriterGetsTheLiveSettings)
{
    // These values go straight into the live preferences with no Restart after them, so finding
    // them in the writer shows that it is filled from there and not from the kernel's pending
    // values.
    Live().SetQTWindowsWidth(800);
    Live().SetQTPreviewCodecQuality(1);
    CqtPanoramaWriter writer;
    kernel->FillPanoramaWriter(writer);
    EXPECT_EQ(writer.tileCodec.type, static_cast<int32_t>(FourCharCode("jpeg")));
    // The writer's scale has 256 units to a quality step: the preview's quality 1 becomes 256, and
    // 768 is three steps.
    EXPECT_EQ(writer.tileCodec.quality, 768);
    EXPECT_NE(writer.tileCodec.instance, nullptr);
    EXPECT_EQ(writer.previewCodec.quality, 256);
    EXPECT_EQ(writer.hotSpotCodec.type, static_cast<int32_t>(FourCharCode("smc ")));
    EXPECT_EQ(writer.hotSpotCodec.quality, 1024);
    EXPECT_EQ(writer.qtvr.windowWidth, 800);
    EXPECT_TRUE(writer.preview.makePreview);
    EXPECT_EQ(writer.annotations.texts[6].ToStdString(), "Tarvell Software");
}

TEST_F(QuickTimeSettingsKernel, WithoutTheToolboxNothingIsOffered)
{
    QTSetUnavailableForTesting(true);
    Restart();
    EXPECT_FALSE(kernel->IsQuickTimeAvailable());
    EXPECT_EQ(kernel->GetCodecCount(), 0);
    // Even index 0 and type 0, which succeed in the earlier test without any matching entry, are
    // refused here.
    EXPECT_FALSE(kernel->SelectCodecByIndex(CqtPrefsKernel::kTiles, 0));
    EXPECT_FALSE(kernel->SelectCodecByType(CqtPrefsKernel::kTiles, 0));
    // One real byte is passed, so the refusal cannot be put down to empty input.
    const uint8_t byte = 1;
    EXPECT_FALSE(kernel->SetCodecSettings(true, 1, &byte));
    EXPECT_FALSE(Get(9000009).IsEnabled());
    EXPECT_FALSE(Get(9000044).IsEnabled());
    const CtvDataControl items = Get(9000006);
    EXPECT_EQ(std::distance(items.BeginItems(), items.EndItems()), 1);
    EXPECT_EQ(items.GetItemText(0).ToStdString(), "Default Component");
    // The quality is still named because it comes from the preferences, while the codec's name
    // needs the list, which is now empty.
    EXPECT_EQ(kernel->GetCodecDescription().ToStdString(), "Unknown codec - High Quality");
}

}  // namespace
