/*
 * Drives a CtvPreferencesKernel through requests to a recording data server and checks what it
 * stores, refreshes, announces and saves. BeginGroup copies the live preferences into an edit
 * record, submitted requests change and read that record, and ApplyGroup makes it live and saves
 * it once a file is set. The server logs refreshes and the recorder logs notifiers, so a test
 * empties both logs before the step it examines. Tests that write to the live record directly must
 * begin the group again before requests show the change. The rest covers switching and renaming
 * the file, failed saves, and the savers set up from the preferences.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/CtvCacheManager.h"
#include "core/CtvDataControl.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvSGISaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "image/tests/ImageTestSupport.h"
#include "testsupport/WholeFile.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "publish/CtvPreferencesKernel.h"
#include "publish/CtvPreferencesSaveImpossibleNotifier.h"
#include "publish/CtvSgPrefsChangeNotifier.h"
#include "win/TemporaryFolder.h"
#include "win/WinSystem.h"

namespace {

using Log = std::vector<std::string>;
using test_support::ReadWholeFile;
using image_test::RunTool;

// Both ends are included: Range(0, 2) gives 0, 1 and 2. A last id below the first gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Holds one kernel on its own recording server, with a recorder for the two notifiers followed
// here. Tests that run through a table call Restart for each case, so a case does not inherit the
// values of the one before.
class PreferencesKernel : public ::testing::Test {
protected:
    PreferencesKernel() : recorder({1000001, 1000002})
    {
        // The memory size is set before Restart builds the first kernel, so its defaults come from
        // the same size on any machine.
        win::SetTotalPhysicalMemoryOverride(512ull << 20);
        Restart();
        // Sorts notifiers by their type: the scene items of the latest one replace those before,
        // while refusal texts and failed paths are collected in order.
        recorder.answer = [this](const CtvNotifier& notifier) {
            if (auto* scene = dynamic_cast<const CtvSgPrefsChangeNotifier*>(&notifier))
                sceneItems = scene->GetItems();
            if (auto* refusal = dynamic_cast<const CtvDataRejectedNotifier*>(&notifier))
                refusals.push_back(refusal->GetText().ToStdString());
            if (auto* failure = dynamic_cast<const CtvPreferencesSaveImpossibleNotifier*>(&notifier)) {
                failedPaths.push_back(failure->GetPath().ToStdString());
                // The subscriber answers a failed save by setting a path on the notifier itself.
                // With no function set, the notifier goes back unanswered.
                if (anotherPath)
                    failure->SetPath(anotherPath());
            }
        };
    }
    // Lifts the override, which would otherwise last into other tests of the process.
    ~PreferencesKernel() override { win::SetTotalPhysicalMemoryOverride(std::nullopt); }

    // A new kernel on a new server, its page group begun, the logs empty.
    void Restart()
    {
        // The old kernel goes before the server it is attached to is replaced.
        kernel.reset();
        server = std::make_unique<RecordingDataServer>();
        kernel = std::make_unique<CtvPreferencesKernel>();
        // The third argument is the kernel that supplies the preferences, which here is the kernel
        // itself.
        kernel->Attach(nullptr, server.get(), kernel.get());
        // Fills the edit record, so requests can be submitted at once. Whatever this step logs is
        // dropped below. The scene items, failed paths and the answer function stay as they are,
        // so tests that need them fresh set them again.
        kernel->BeginGroup(2000001);
        server->TakeLog();
        recorder.TakeLog();
        refusals.clear();
    }

    // Builds a request for an id with an optional argument. The value to store is filled in by the
    // caller.
    static CtvDataControl Request(int id, int argument = 0)
    {
        CtvDataControl request;
        request.SetData(id, -1, argument, -1);
        return request;
    }
    // Works on a copy, so the caller can change its own request and submit it again.
    void Submit(CtvDataControl request) { server->Submit(&request); }
    // Returns the request as the kernel has answered it. The values come from the edit record, not
    // from the live one.
    CtvDataControl Get(int id, int argument = 0)
    {
        CtvDataControl request = Request(id, argument);
        server->Update(&request, 0);
        return request;
    }
    CtvString Path(const std::string& name) const { return CtvString(folder.Windows(name)); }
    // The live record. A change made through it skips the requests, so nothing is refreshed,
    // announced or saved.
    CtvPreferences& Live() { return kernel->GetPreferences(); }

    // Declared first, so it exists before the first kernel is built and is destroyed after the
    // last one.
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    NotifierRecorder recorder;
    // Declared before the kernel, so it is destroyed after it, in the same order as Restart keeps.
    std::unique_ptr<RecordingDataServer> server;
    std::unique_ptr<CtvPreferencesKernel> kernel;

    // The items of the latest scene notifier. A notifier that reports another set replaces them.
    std::set<int> sceneItems;
    Log refusals;
    Log failedPaths;
    // The path offered after a failed save. Left empty, no path is offered.
    std::function<CtvString()> anotherPath;
};

// This helper and the next two each return a step that puts one kind of value into a request: a
// whole number, a position in a list, or a real.
std::function<void(CtvDataControl&)> Int(int value)
{
    return [value](CtvDataControl& r) { r.SetInt(value); };
}
std::function<void(CtvDataControl&)> Index(int value)
{
    return [value](CtvDataControl& r) { r.SetIntValue2(value); };
}
std::function<void(CtvDataControl&)> Real(double value)
{
    return [value](CtvDataControl& r) { r.SetDouble(value); };
}

TEST_F(PreferencesKernel, SetRequestsStoreWhatTheyOffer)
{
    // One request, the preference it should change, the value expected after the apply, and the
    // refreshes that the submit alone causes.
    struct Case {
        int id;
        std::function<void(CtvDataControl&)> fill;
        int argument;
        std::function<int32_t(const CtvPreferences&)> field;
        int32_t expected;
        Log refreshes;
    };
    auto texture3D = [](const CtvPreferences& p) { return p.GetST3DTextureSize(); };
    auto thumbnail = [](const CtvPreferences& p) { return p.GetThumbnailSize(); };
    auto transparency = [](const CtvPreferences& p) { return p.GetObjectTransparency(); };
    auto objectTexture = [](const CtvPreferences& p) { return p.GetSWObjectTextureSize(); };
    // For 2000019 the positions 0 to 3 stand for 128, 256, 512 and 1024, so position 2 gives 512,
    // while 4 and -1 keep the 256 set beforehand. Numbers outside their range are moved to the
    // nearest bound instead: a transparency of 150 becomes 100 and -5 becomes 0. The requests from
    // 2000070 to 2000074 refresh twice when the number had to be moved.
    const Case cases[] = {
        {2000019, Index(2), 0, texture3D, 512, {"refresh 2000019"}},
        {2000019, Index(0), 0, texture3D, 128, {"refresh 2000019"}},
        {2000019, Index(4), 0, texture3D, 256, {"refresh 2000019"}},  // not offered: kept, shown again
        {2000019, Index(-1), 0, texture3D, 256, {"refresh 2000019"}},
        {2000021, Index(0), 0, thumbnail, 64, {"refresh 2000021"}},
        {2000021, Index(3), 0, thumbnail, 128, {"refresh 2000021"}},
        {2000024, Int(150), 0, transparency, 100, {"refresh 2000024"}},
        {2000024, Int(-5), 0, transparency, 0, {"refresh 2000024"}},
        {2000025, Int(150), 0, [](auto& p) { return p.GetCacheSize(); }, 100, {"refresh 2000025"}},
        {2000070, Int(3), 0, [](auto& p) { return p.GetIMMaxTextureExtractSize(); }, 16,
         {"refresh 2000070", "refresh 2000070"}},
        {2000072, Int(181), 0, [](auto& p) { return p.GetIMDegreesPerTexture(); }, 180,
         {"refresh 2000072", "refresh 2000072"}},
        {2000073, Int(360), 0, [](auto& p) { return p.GetIMEdgeAngle(); }, 359, {"refresh 2000073", "refresh 2000073"}},
        {2000074, Int(-1), 0, [](auto& p) { return p.GetIMSnappingTolerance(); }, 0,
         {"refresh 2000074", "refresh 2000074"}},
        {2000094, Index(3), 0, objectTexture, 200, {"refresh 2000094"}},
        {2000094, Index(7), 0, objectTexture, 0, {"refresh 2000094"}},
        {2000061, nullptr, 3, [](auto& p) { return p.GetManipLineWidth(); }, 3, {"refresh 2000061"}},
        {2000062, nullptr, 2, [](auto& p) { return p.GetManipSize(); }, 2, {"refresh 2000062"}},
        {2000066, Index(4), 0, [](auto& p) { return p.GetIMMeasurementUnits(); }, 4, {"refresh 2000066"}},
        {2000033, Int(5), 0, [](auto& p) { return p.GetSTGridStep(); }, 5, {"refresh 2000033"}},
        {2000020, Int(5), 0, texture3D, 256, {"refresh 2000020"}},  // a list's items take nothing
    };
    for (const Case& c : cases) {
        Restart();
        // The 3D textures start at 256, apart from their default.
        CtvDataControl texture = Request(2000019);
        // Position 1 is 256, a value that the cases for positions outside the list can recognise
        // as kept.
        texture.SetIntValue2(1);
        Submit(texture);
        server->TakeLog();
        CtvDataControl request = Request(c.id, c.argument);
        if (c.fill)
            c.fill(request);
        Submit(request);
        EXPECT_EQ(server->TakeLog(), c.refreshes) << c.id;
        // Submitting changes the edit record alone, so the live field must still equal that of a
        // fresh record.
        EXPECT_EQ(c.field(Live()), c.field(CtvPreferences())) << "the live record waits for the apply: " << c.id;
        kernel->ApplyGroup(2000001);
        EXPECT_EQ(c.field(Live()), c.expected) << c.id;
        // A value that is clamped or not offered is corrected without a notifier, unlike the
        // ranges that are refused with a message.
        EXPECT_TRUE(refusals.empty()) << c.id;
    }
}

TEST_F(PreferencesKernel, GetRequestsShowTheEditedValues)
{
    Live().SetST3DTextureSize(1024);
    Live().SetSWObjectTextureSize(2048);  // as an older file kept it
    Live().SetThumbnailSize(256);
    // Copies the values just set into the edit record. Without it, the requests below would show
    // the record copied by Restart.
    kernel->BeginGroup(2000001);
    // The answer is the position of the value in its list: 1024 is the fourth 3D size, and 256 is
    // the third thumbnail size after 64 and 128.
    EXPECT_EQ(Get(2000019).GetIntValue2(), 3);
    EXPECT_EQ(Get(2000021).GetIntValue2(), 2);
    EXPECT_EQ(Get(2000094).GetIntValue2(), 2);

    CtvDataControl range = Request(2000024);
    // With this flag the answer carries the allowed range besides the value.
    range.SetStateFlags(CtvDataControl::kRequestStateBit5);
    server->Update(&range, 0);
    // Starts outside the expected range, so bounds that were not filled in would fail the checks.
    int low = -1, high = -1;
    range.GetRange(low, high);
    EXPECT_EQ(range.GetInt(), 30);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);

    EXPECT_FALSE(Get(2000009).IsEnabled());
    EXPECT_FALSE(Get(2000039).IsEnabled());
    EXPECT_FALSE(Get(2000010, 1).IsEnabled()) << "no page to keep";
    EXPECT_TRUE(Get(2000010, 0).IsEnabled());
    // The second choice of 2000010 keeps the values of a page, so it becomes available once a page
    // is known.
    kernel->SetPreferencesPage(CtvPreferencesKernel::kStitchingPage);
    EXPECT_TRUE(Get(2000010, 1).IsEnabled());
    Submit(Request(2000010, 2));
    EXPECT_EQ(Get(2000010).GetListSelection(), 2);

    const CtvDataControl sizes = Get(2000022);
    EXPECT_EQ(sizes.GetItemText(0).ToStdString(), "Small");
    EXPECT_EQ(sizes.GetItemText(2).ToStdString(), "Large");
    EXPECT_EQ(Get(2000100).GetItemText(7).ToStdString(), "URL Link");
    EXPECT_EQ(Get(2000067).GetItemText(4).ToStdString(), "inches");
    EXPECT_TRUE(Get(2000011).IsUndefined()) << "an id without content answers nothing";
}

TEST_F(PreferencesKernel, AnnotationsAreEditedOneKindAtATime)
{
    // 2000099 chooses the annotation and 2000101 carries the text of the one chosen, so the choice
    // has to come first.
    CtvDataControl kind = Request(2000099);
    kind.SetIntValue2(6);
    Submit(kind);
    // A new choice shows another text, which is why the text is refreshed along with the list.
    EXPECT_EQ(server->TakeLog(), (Log{"refresh 2000101", "refresh 2000099"}));
    EXPECT_EQ(Get(2000101).GetString().ToStdString(), "Tarvell Software");
    CtvDataControl text = Request(2000101);
    text.SetString(CtvString("Orbisnap 1.0"));
    Submit(text);
    // The text edited through the choice is the same one that 2000108 answers on its own.
    EXPECT_EQ(Get(2000108).GetString().ToStdString(), "Orbisnap 1.0");

    // The positions run from 0 to 7, so 8 is one too far and the choice stays at 6.
    kind.SetIntValue2(8);  // there are eight annotations
    Submit(kind);
    EXPECT_EQ(Get(2000099).GetIntValue2(), 6);
    // Beginning the group again sets the choice back to the first annotation.
    kernel->BeginGroup(2000001);
    EXPECT_EQ(Get(2000099).GetIntValue2(), 0);
}

TEST_F(PreferencesKernel, RefusedValuesKeepTheModelAndSayWhy)
{
    // A value outside its range, the message expected for it, and the refreshes that follow the
    // refusal.
    struct Case {
        int id;
        std::function<void(CtvDataControl&)> fill;
        const char* text;
        Log refreshes;
    };
    // The values lie just outside their bounds: 1.0000001 and -0.0001 for a range of 0 to 1 show
    // that no tolerance is applied.
    const Case cases[] = {
        {2000027, Real(1.0000001), "Blending factor must be between 0 and 1.", {}},
        {2000027, Real(-0.0001), "Blending factor must be between 0 and 1.", {}},
        {2000029, Real(2), "Equalization must be between 0 and 1.", {}},
        {2000028, Int(101), "Border must be an integer between 0 and 100.", {}},
        {2000033, Int(0), "Grid step must be an integer greater or equal to 1.", {}},
        // The format pages show the kept value again.
        {2000078, Int(101), "JPEG Image Quality must be an integer between 0 and 100.", {"refresh 2000078"}},
        {2000081, Int(-1), "JPEG Smoothing must be an integer between 0 and 100.", {"refresh 2000081"}},
        {2000082, Int(10), "PNG Compression Factor must be an integer between 0 and 9.", {"refresh 2000082"}},
        {2000086, Int(101), "SW3D Textures Compression Factor must be an integer between 0 and 100.",
         {"refresh 2000086"}},
        {2000087, Int(-1), "SW3D Geometry Compression Factor must be an integer between 0 and 100.",
         {"refresh 2000087"}},
    };
    for (const Case& c : cases) {
        Restart();
        // Read before the submit, so the kept value is compared with what the record really held
        // rather than with a number repeated here.
        const CtvDataControl before = Get(c.id);
        CtvDataControl request = Request(c.id);
        c.fill(request);
        Submit(request);
        EXPECT_EQ(recorder.TakeLog(), Log{"1000002/0"}) << c.id;
        EXPECT_EQ(refusals, Log{c.text});
        EXPECT_EQ(server->TakeLog(), c.refreshes) << c.id;
        const CtvDataControl after = Get(c.id);
        // A case holds either a whole number or a real, so both readings are compared.
        EXPECT_EQ(after.GetInt(), before.GetInt()) << c.id;
        EXPECT_EQ(after.GetDouble(), before.GetDouble()) << c.id;
    }

    Restart();
    CtvDataControl edge = Request(2000027);
    // The bound itself belongs to the range, so 1.0 is stored without a message.
    edge.SetDouble(1.0);
    Submit(edge);
    EXPECT_TRUE(recorder.TakeLog().empty());
    EXPECT_EQ(Get(2000027).GetDouble(), 1.0);
    CtvDataControl quality = Request(2000078);
    quality.SetInt(40);
    server->TakeLog();
    Submit(quality);
    // A new quality can change whether the reset commands are available, so the five of them are
    // refreshed before the value.
    EXPECT_EQ(server->TakeLog(), (Log{"command-refresh 2000113", "command-refresh 2000114", "command-refresh 2000115",
                                      "command-refresh 2000116", "command-refresh 2000117", "refresh 2000078"}));
}

TEST_F(PreferencesKernel, ApplyingAnnouncesWhatChangedAndSaves)
{
    // The file does not exist yet. Setting it gives the applies below a place to save to.
    kernel->SetPreferencesFile(Path("prefs.ini"));
    struct Case {
        std::function<void()> edit;
        Log notifiers;
        std::set<int> items;
    };
    // Each expected log starts with the notifier of the setting that changed, followed by /3 and
    // /4. The last case changes nothing, and still /3 and /4 are sent and the file is written.
    const Case cases[] = {
        {[&] {
             CtvDataControl color = Request(2000046);
             // The bytes are in the order blue, green, red, so {3, 2, 1} is stored as red 1, green
             // 2 and blue 3.
             const uint8_t blueGreenRed[] = {3, 2, 1};
             color.SetColor(blueGreenRed);
             Submit(color);
         },
         {"1000001/8", "1000001/3", "1000001/4"},
         {6}},
        {[&] { Submit([&] {
             CtvDataControl r = Request(2000029);
             r.SetDouble(0.5);
             return r;
         }()); },
         {"1000001/6", "1000001/3", "1000001/4"},
         {}},
        {[&] { Submit([&] {
             CtvDataControl r = Request(2000024);
             r.SetInt(10);
             return r;
         }()); },
         {"1000001/7", "1000001/3", "1000001/4"},
         {}},
        {[] {}, {"1000001/3", "1000001/4"}, {}},
    };
    for (const Case& c : cases) {
        // Begins from the live record, so the changes applied by earlier cases are kept and do not
        // count as changes again.
        kernel->BeginGroup(2000001);
        sceneItems.clear();
        recorder.TakeLog();
        // Removes the file of the previous case, so the read below can succeed only if this apply
        // has saved.
        std::remove(folder.Posix("prefs.ini").c_str());
        c.edit();
        server->ApplyGroup(2000001);
        EXPECT_EQ(recorder.TakeLog(), c.notifiers);
        EXPECT_EQ(sceneItems, c.items);
        CtvPreferences saved;
        ASSERT_TRUE(saved.ReadFile(Path("prefs.ini"))) << "applying saves";
        EXPECT_TRUE(saved.GetXAxisColor().r == Live().GetXAxisColor().r && saved.GetSTEqualization() ==
                    Live().GetSTEqualization());
    }
    EXPECT_EQ(Live().GetXAxisColor().r, 1);
    EXPECT_EQ(Live().GetXAxisColor().b, 3);

    // The cache takes a new share at once.
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    // The cache manager is one object for the whole process, so its share is remembered here and
    // put back at the end.
    const int previous = cache.GetBudgetPercent();
    kernel->BeginGroup(2000001);
    Submit([&] {
        CtvDataControl r = Request(2000025);
        // Picks a share that differs from the present one, 41 if it is already 40 and 40
        // otherwise, so the check cannot pass without a change.
        r.SetInt(previous == 40 ? 41 : 40);
        return r;
    }());
    server->ApplyGroup(2000001);
    EXPECT_EQ(cache.GetBudgetPercent(), previous == 40 ? 41 : 40);
    cache.SetBudgetPercent(previous);
}

TEST_F(PreferencesKernel, FormatPagesApplyTheirBlockQuietly)
{
    kernel->SetPreferencesFile(Path("prefs.ini"));
    // Setting the file sends notifiers of its own. They are dropped so that the check for silence
    // below covers the apply alone.
    recorder.TakeLog();
    server->BeginGroup(2000003);
    CtvDataControl compression = Request(2000082);
    compression.SetInt(3);
    Submit(compression);
    CtvDataControl interlace = Request(2000083);
    interlace.SetByte(1);
    Submit(interlace);
    // The submitted 3 waits in the edit record, while the live value is still the default of 6.
    EXPECT_EQ(Live().GetPNGCompression(), 6);
    server->ApplyGroup(2000003);
    EXPECT_EQ(Live().GetPNGCompression(), 3);
    EXPECT_TRUE(Live().GetPNGInterlace());
    EXPECT_TRUE(recorder.TakeLog().empty());
    CtvPreferences saved;
    ASSERT_TRUE(saved.ReadFile(Path("prefs.ini")));
    EXPECT_EQ(saved.GetPNGCompression(), 3);

    server->BeginGroup(2000005);
    // The compressions are numbered 0 to 2, so an argument of 7 ends as 2.
    Submit(Request(2000085, 7));  // the argument, clamped to the three compressions
    server->ApplyGroup(2000005);
    EXPECT_EQ(Live().GetTIFFCompression(), 2);
}

TEST_F(PreferencesKernel, TheResetCommandIsEnabledOnlyAwayFromTheDefaults)
{
    server->BeginGroup(2000002);
    // Right after the group is begun the edit record equals the defaults, so there is nothing to
    // reset.
    EXPECT_FALSE(server->IsCommandEnabled(2000113, 0));
    // One change for each of the four JPEG settings, so a setting that the comparison with the
    // defaults overlooked would show under its own id. 84 is just one below the default.
    const std::vector<std::pair<int, std::function<void(CtvDataControl&)>>> changes = {
        {2000078, Int(84)},
        {2000079, [](CtvDataControl& r) { r.SetByte(1); }},
        {2000080, [](CtvDataControl& r) { r.SetByte(1); }},
        {2000081, Int(1)},
    };
    for (const auto& [id, fill] : changes) {
        server->BeginGroup(2000002);
        CtvDataControl request = Request(id);
        fill(request);
        Submit(request);
        EXPECT_TRUE(server->IsCommandEnabled(2000113, 0)) << id;
        // The command of another format must not react to a JPEG change.
        EXPECT_FALSE(server->IsCommandEnabled(2000114, 0)) << id;
        server->TakeLog();
        // Requesting the value of a command runs it. The four settings are refreshed, and then the
        // command itself, which is no longer available.
        server->RequestValue(2000113, 0);
        EXPECT_EQ(server->TakeLog(), (Log{"refresh 2000078", "refresh 2000079", "refresh 2000080", "refresh 2000081",
                                          "command-refresh 2000113"}));
        EXPECT_FALSE(server->IsCommandEnabled(2000113, 0)) << id;
        EXPECT_EQ(Get(2000078).GetInt(), 85);
    }
}

// Writes a preferences file that differs from the defaults and returns its path.
CtvString WriteOtherPreferences(const win::TemporaryFolder& folder, const std::string& name)
{
    CtvPreferences other;
    // The values differ from the defaults, so a test can tell whether they came from this file.
    other.SetSTBlending(0.25);
    other.SetJPEGQuality(40);
    other.SetSWObjectTextureSize(1024);  // as older files kept it: 50
    other.SetThumbnailSize(64);
    const CtvString path(folder.Windows(name));
    // An EXPECT, because the fatal ASSERT macros of GoogleTest work only in functions that return
    // void.
    EXPECT_TRUE(other.WriteFile(path));
    return path;
}

TEST_F(PreferencesKernel, SwitchingFilesReadsAndAnnouncesTheNewValues)
{
    const CtvString other = WriteOtherPreferences(folder, "other.ini");
    kernel->SetPreferencesFile(other);
    EXPECT_EQ(Live().GetSTBlending(), 0.25);
    EXPECT_EQ(Live().GetJPEGQuality(), 40);
    // The kernel converts the old size of 1024 to 50 when it loads the file.
    EXPECT_EQ(Live().GetSWObjectTextureSize(), 50);
    EXPECT_EQ(Get(2000027).GetDouble(), 0.25) << "the edit record follows";
    // Refreshes are expected for 2000009 and for 2000012 to 2000074 in rising order, 64 in all.
    // The ids of the format pages, from 2000078 on, are not among them.
    std::vector<int> announced = {2000009};
    for (int id : Range(2000012, 2000074))
        announced.push_back(id);
    EXPECT_EQ(server->Ids("refresh"), announced);
    EXPECT_EQ(recorder.TakeLog(), (Log{"1000001/1", "1000001/8", "1000001/5", "1000001/9", "1000001/3", "1000001/4"}));
    // The items run from 0 to 37 without 34, which makes 37 of them.
    std::set<int> items;
    for (int item : Range(0, 37))
        if (item != 34)
            items.insert(item);
    EXPECT_EQ(sceneItems, items);

    // The same path again does nothing.
    server->TakeLog();
    kernel->SetPreferencesFile(other);
    EXPECT_TRUE(recorder.TakeLog().empty());
    EXPECT_TRUE(server->TakeLog().empty());

    // A file that cannot be read leaves the defaults, and says so as any switch does.
    kernel->SetPreferencesFile(Path("missing.ini"));
    // The quality returns to the default of 85 and does not stay at the 40 of the file used
    // before.
    EXPECT_EQ(Live().GetJPEGQuality(), 85);
    EXPECT_EQ(recorder.TakeLog(), (Log{"1000001/1", "1000001/8", "1000001/5", "1000001/9", "1000001/3", "1000001/4"}));
    EXPECT_FALSE(ReadWholeFile(folder.Posix("other.ini")).empty());
    struct stat status;
    EXPECT_NE(stat(folder.Posix("missing.ini").c_str(), &status), 0) << "a switch saves nothing";
}

TEST_F(PreferencesKernel, SwitchingModes)
{
    const CtvString other = WriteOtherPreferences(folder, "other.ini");

    // Rename: the values stay and are saved under the new name.
    Live().SetJPEGQuality(12);
    kernel->SetPreferencesFile(Path("renamed.ini"), CtvPreferencesKernel::kRenameFile);
    EXPECT_EQ(kernel->GetFileName().ToStdString(), folder.Windows("renamed.ini"));
    // A rename leaves the values alone, so only the change of file is announced and only 2000009
    // is refreshed.
    EXPECT_EQ(recorder.TakeLog(), Log{"1000001/1"});
    EXPECT_EQ(server->TakeLog(), Log{"refresh 2000009"});
    CtvPreferences renamed;
    ASSERT_TRUE(renamed.ReadFile(Path("renamed.ini")));
    EXPECT_EQ(renamed.GetJPEGQuality(), 12);

    // Keeping the stitching page: its values stay, the others come from the file.
    Live().SetSTBlending(0.9);
    // The blending and thumbnail values set here differ from those in other.ini, so it shows which
    // side each value came from.
    Live().SetThumbnailSize(256);
    kernel->SetPreferencesPage(CtvPreferencesKernel::kStitchingPage);
    kernel->SetPreferencesFile(other, CtvPreferencesKernel::kLoadKeepingPage);
    EXPECT_EQ(Live().GetSTBlending(), 0.9);
    EXPECT_EQ(Live().GetThumbnailSize(), 256);
    // The quality is not on the stitching page, so the 40 of the file replaces the 12 set before.
    EXPECT_EQ(Live().GetJPEGQuality(), 40);

    // With no page, it loads as a plain switch.
    Live().SetSTBlending(0.9);
    kernel->SetPreferencesPage(CtvPreferencesKernel::kNoPage);
    // other.ini is the current file, and setting the same path again does nothing. The detour
    // through renamed.ini makes the next line a real switch.
    kernel->SetPreferencesFile(Path("renamed.ini"), CtvPreferencesKernel::kLoadKeepingPage);
    kernel->SetPreferencesFile(other, CtvPreferencesKernel::kLoadKeepingPage);
    EXPECT_EQ(Live().GetSTBlending(), 0.25);
}

TEST_F(PreferencesKernel, AFailedSaveTriesOnlyThePlacesOffered)
{
    // A folder stands at this path, so it can be offered as a place where saving fails.
    mkdir(folder.Posix("folder.ini").c_str(), 0777);
    const CtvString unwritable = Path("missing\\prefs.ini");
    struct Case {
        std::vector<CtvString> offers;  // the subscriber's answers, in turn
        Log notifiers;
        std::string finalPath;
        bool writtenThere;
    };
    // Saving is tried again only at a path that differs from the one that just failed. With
    // folder.ini offered twice, the first offer is tried and fails, and the second repeats it and
    // ends the attempts: two /2, then one /1 for the changed name. An empty offer ends them at
    // once and leaves an empty file name.
    const Case cases[] = {
        {{}, {"1000001/2"}, folder.Windows("missing\\prefs.ini"), false},
        {{Path("chosen.ini")}, {"1000001/2", "1000001/1"}, folder.Windows("chosen.ini"), true},
        {{Path("folder.ini"), Path("folder.ini")},
         {"1000001/2", "1000001/2", "1000001/1"},
         folder.Windows("folder.ini"),
         false},
        {{CtvString()}, {"1000001/2", "1000001/1"}, "", false},
    };
    for (const Case& c : cases) {
        Restart();
        // A chosen.ini left by an earlier case would make the check of the content pass wrongly.
        std::remove(folder.Posix("chosen.ini").c_str());
        kernel->SetPreferencesFile(unwritable);
        // The switch to the unwritable path is announced too. Those entries are dropped, and only
        // the notifiers of the save remain.
        recorder.TakeLog();
        failedPaths.clear();
        size_t next = 0;
        // Hands out the offers in turn and afterwards the unwritable path. For the case without
        // offers this repeats the path that failed, so no other place is tried.
        anotherPath = [&]() -> CtvString { return next < c.offers.size() ? c.offers[next++] : unwritable; };
        server->ApplyGroup(2000004);
        EXPECT_EQ(recorder.TakeLog(), c.notifiers);
        EXPECT_EQ(kernel->GetFileName().ToStdString(), c.finalPath);
        // A file that does not exist reads as empty text, so one comparison covers both outcomes.
        EXPECT_EQ(!ReadWholeFile(folder.Posix("chosen.ini")).empty(), c.writtenThere);
        // The first failure names the original path, whatever is offered afterwards.
        EXPECT_EQ(failedPaths.front(), folder.Windows("missing\\prefs.ini"));
    }
    // Saving has ended: later applies write nothing and ask nothing.
    anotherPath = nullptr;
    server->ApplyGroup(2000004);
    EXPECT_TRUE(recorder.TakeLog().empty());
}

TEST_F(PreferencesKernel, DescriptionsOfTheFormatSettings)
{
    struct Case {
        std::function<void(CtvPreferences&)> set;
        std::function<CtvString(const CtvPreferencesKernel&)> describe;
        const char* text;
    };
    // A compression of 9 is not among the known ones and is described as "None". The JPEG and PNG
    // texts name an option only when it is on.
    const Case cases[] = {
        {[](auto& p) { p.SetTIFFCompression(1); }, [](auto& k) { return k.GetTIFFDescription(); }, "Compression: LZW"},
        {[](auto& p) { p.SetTIFFCompression(9); }, [](auto& k) { return k.GetTIFFDescription(); }, "Compression: None"},
        {[](auto& p) {
             p.SetJPEGOptimize(true);
             p.SetJPEGProgressive(true);
         },
         [](auto& k) { return k.GetJPEGDescription(); }, "Quality 85 - Smoothing 0 - Optimized - Progressive"},
        {[](auto& p) { p.SetJPEGSmoothing(5); }, [](auto& k) { return k.GetJPEGDescription(); },
         "Quality 85 - Smoothing 5"},
        {[](auto& p) { p.SetPNGInterlace(true); }, [](auto& k) { return k.GetPNGDescription(); },
         "Compression 6 - Interlaced"},
        {[](auto& p) { p.SetTGACompression(true); }, [](auto& k) { return k.GetTGADescription(); }, "Compressed"},
        {[](auto&) {}, [](auto& k) { return k.GetTGADescription(); }, "Uncompressed"},
        {[](auto&) {}, [](auto& k) { return k.GetSW3DDescription(); }, "Quality 75"},
    };
    for (const Case& c : cases) {
        Restart();
        // The descriptions read the live record, so no request or apply is needed.
        c.set(Live());
        EXPECT_EQ(c.describe(*kernel).ToStdString(), c.text);
    }
}

TEST_F(PreferencesKernel, SaversTakeTheSettingsOfTheirFormat)
{
    std::unique_ptr<CtvImageT<CtvColor>> image(image_test::RandomImage<CtvColor>(32, 24, 7));
    // Two qualities, so a saver that kept a fixed one would fail at least once.
    for (int quality : {40, 90}) {
        Live().SetJPEGQuality(quality);
        CtvJPGSaver saver;
        kernel->ConfigureSaver(&saver);
        const std::string name = "q" + std::to_string(quality) + ".jpg";
        ASSERT_TRUE(saver.Save(image.get(), Path(name)));
        // The quality is read back from the saved file with ImageMagick, which tests the setting
        // through to the output and not just in the saver's field.
        EXPECT_EQ(RunTool("identify -format %Q '" + folder.Posix(name) + "'"), std::to_string(quality));
    }

    Live().SetPNGCompression(2);
    Live().SetPNGInterlace(true);
    Live().SetTGACompression(true);
    Live().SetTIFFCompression(2);
    CtvPNGSaver png;
    CtvTGASaver tga;
    CtvTIFFSaver tiff;
    CtvSGISaver sgi;
    // All savers go through the base pointer, so the kernel has to find out the format itself. An
    // SGI saver and a null pointer are accepted as well.
    for (CtvImageSaver* saver : std::initializer_list<CtvImageSaver*>{&png, &tga, &tiff, &sgi, nullptr})
        kernel->ConfigureSaver(saver);
    EXPECT_EQ(png.compression, 2);
    EXPECT_TRUE(png.interlace);
    EXPECT_TRUE(tga.runLength);
    EXPECT_EQ(tiff.compression, 2);
}

TEST_F(PreferencesKernel, DirectChangesAnnounceWithoutSaving)
{
    kernel->SetPreferencesFile(Path("prefs.ini"));
    recorder.TakeLog();
    kernel->ToggleDisplayGrid();
    EXPECT_TRUE(Live().GetSTDisplayGrid());
    // The toggle sends both /3 and /4, while the transparency below sends /4 alone.
    EXPECT_EQ(recorder.TakeLog(), (Log{"1000001/3", "1000001/4"}));
    kernel->SetObjectTransparency(55);
    EXPECT_EQ(Live().GetObjectTransparency(), 55);
    EXPECT_EQ(recorder.TakeLog(), Log{"1000001/4"});
    kernel->ToggleLookAtAfterStitch();
    kernel->SetClearUndoBufferOnSave(false);
    kernel->SetSoftwareAnnotation(CtvString("Orbisnap 1.0"));
    EXPECT_FALSE(Live().GetSTLookAtAfterStitch());
    EXPECT_FALSE(Live().GetClearUndoBufferOnSave());
    EXPECT_EQ(Live().GetAnnotationSoftware().ToStdString(), "Orbisnap 1.0");
    EXPECT_TRUE(recorder.TakeLog().empty());
    // None of the direct changes has created the file, which therefore still reads as empty.
    EXPECT_TRUE(ReadWholeFile(folder.Posix("prefs.ini")).empty());

    kernel->BeginGroup(2000001);
    Live().SetJPEGQuality(1);
    // Committing copies the whole edit record over the live one, so a direct change made after the
    // group was begun is lost: the quality goes from 1 back to 85.
    kernel->CommitEdit();  // the edit record, begun before, comes back
    EXPECT_EQ(Live().GetJPEGQuality(), 85);
    EXPECT_TRUE(ReadWholeFile(folder.Posix("prefs.ini")).empty());
}

// A kernel that reads the preferences through the base.
class ReadingKernel : public CtvSubKernel {
public:
    // Has no ids of its own. It is overridden so that the class can be instantiated.
    void DeclareIds() override {}
};

TEST(PreferencesKernelInstance, OneKernelServesTheProcess)
{
    CtvPreferencesKernel& kernel = GetPreferencesKernel();
    EXPECT_EQ(&GetPreferencesKernel(), &kernel);
    // Addresses are compared, not values, because callers must share the one record and not a copy
    // of it.
    EXPECT_EQ(&GetPreferences(), &kernel.GetPreferences());
    EXPECT_EQ(&kernel.GetPreferencesConst(), &kernel.GetPreferences());
    ReadingKernel reader;
    // Neither a server nor the first argument is needed to reach the preferences, only the kernel
    // that holds them.
    reader.Attach(nullptr, nullptr, &kernel);
    EXPECT_EQ(&reader.GetPreferences(), &kernel.GetPreferences());
}

}  // namespace
