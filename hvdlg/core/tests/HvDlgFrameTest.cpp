// The library as its host sees it: loaded by name, set up, its strings, storey block, message
// hooks, cancel box, newel posts and video wrappers, and unloaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvLink/HvLinkHost.h"
#include "HvRoof/HvRoofTest.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "vfw/AviFile.h"
#include "vfw/VideoCompressor.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinTime.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvdlg_host::HostEnvironment;
using hvdlg_host::HvDlgHost;
using hvdlg_host::MakeStoreyBlock;
using hvdlg_host::StoreyBlock;

constexpr int32_t kCancelBox = 148;
// FindBox tests for this same control number as a literal, so the two must change together.
constexpr int32_t kCancelText = 1182;

// The names are copied into strings, so a list taken here still holds after HvFitoutTest_ClearLog.
// It keeps the order of the calls, which lets a test compare a whole sequence at once.
std::vector<std::string> FitoutCalls()
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < HvFitoutTest_CallCount(); ++i)
        names.push_back(HvFitoutTest_CallName(i));
    return names;
}

// Works as FitoutCalls does, on a log of its own. The two logs are separate, so the order between
// a fitout call and a roof call cannot be read from them.
std::vector<std::string> RoofCalls()
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < HvRoofTest_CallCount(); ++i)
        names.push_back(HvRoofTest_CallName(i));
    return names;
}

using win::testing::OwnSettings;

// The host with the library loaded, before any set-up call.
class Frame : public ::testing::Test {
protected:
    // The three logs are emptied before Load because loading itself makes calls, and the first
    // test checks exactly those. When Load fails, the fatal assertion keeps the test body from
    // running, while TearDown still runs.
    void SetUp() override
    {
        HvFitoutTest_ClearLog();
        HvRoofTest_ClearLog();
        hvlink::ClearCallLog();
        ASSERT_TRUE(host.Load()) << host.Error();
    }
    // Puts back what outlives a test: the loaded library, the log switch and the calendar time.
    // CancelBox sets the time and has no TearDown of its own, so it relies on the reset here.
    void TearDown() override
    {
        // Some tests have already unloaded the library themselves, so this can be a second Unload
        // in a row and its result is not checked.
        host.Unload();
        HvCommon_SetWriteToLogfile(0, nullptr, 0);
        win::SetCalendarTimeOverride(std::nullopt);
    }

    // Members are built in this order and destroyed in reverse. The settings are in place before
    // the driver and the host exist, and the host goes first, while the link, environment and
    // driver it works with are still there.
    OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    hvdlg_host::HostLink link;
    HvDlgHost host;
};

// The library's own C exports: those of the shared object that the program (which carries the
// platform layer) does not export too.
std::vector<std::string> OwnCExports()
{
    // Each line nm prints for a defined symbol has three words: address, type and name. Undefined
    // symbols have no address and would throw the reading out of step, which is why --defined-only
    // matters. Type T keeps global functions; names with a leading underscore, mangled C++ names
    // among them, are dropped.
    auto exports = [](const std::string& path) {
        std::istringstream lines(test_support::RunTool("nm -D --defined-only " + path));
        std::set<std::string> names;
        std::string address, type, name;
        while (lines >> address >> type >> name)
            if (type == "T" && name.rfind("_Z", 0) != 0 && name[0] != '_')
                names.insert(name);
        return names;
    };
    const std::set<std::string> program = exports("/proc/self/exe");
    // Going through a std::set yields the names in sorted order, so the result is sorted without a
    // further step. The test that compares it sorts its own list to match.
    std::vector<std::string> own;
    for (const std::string& name : exports(hvdlg_host::HvDlgBuildFolder() + "/libHvDlg.so"))
        if (!program.count(name))
            own.push_back(name);
    return own;
}

// The calls made by loading are already in the logs when the body starts, as SetUp loaded the
// library. The body checks them, empties the logs, unloads, and then checks the calls of the
// unloading alone.
TEST_F(Frame, LoadsByNameStartsAndEndsWithItsCallsInOrder)
{
    EXPECT_NE(GetModuleHandleA("HvDlg.dll"), nullptr);
    // Before any set-up the paths are the host program's folder.
    EXPECT_EQ(std::string(host.exports.setup.GetIniPath()), environment.IniPath());
    EXPECT_EQ(std::string(host.exports.setup.GetHelpPath()), environment.ProgramFolder().Windows("Halvo.hlp"));
    EXPECT_EQ(host.exports.setup.GetHalvoTyp(), 0);

    const std::vector<std::string> fitout = FitoutCalls();
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(fitout.empty());
    EXPECT_EQ(fitout.front(), "FensterSetKonstruierbareTypen");
    EXPECT_EQ(HvFitoutTest_CallArgument(0, 0), 3);
    EXPECT_EQ(HvFitoutTest_CallArgument(0, 1), -1);
    EXPECT_EQ(RoofCalls(), std::vector<std::string>{"Dach32SetzeAbbruchCallBacks"});
    // A copy, not a view of the log: the third argument of this registration is needed again
    // below, after the log has been cleared, to show that the removal names the same table.
    const std::vector<hvlink::Call> link = hvlink::GetCallLog();
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].function, "lmConAddDialogCallbacks");
    EXPECT_EQ(link[0].arguments[0], 101);
    EXPECT_EQ(link[0].arguments[1], 1000);
    EXPECT_NE(link[0].arguments[2], 0);

    // From here on the logs hold only what unloading does, so whole sequences can be compared
    // without the calls of the start in front.
    HvFitoutTest_ClearLog();
    HvRoofTest_ClearLog();
    hvlink::ClearCallLog();
    EXPECT_TRUE(host.Unload());
    EXPECT_EQ(GetModuleHandleA("HvDlg.dll"), nullptr);
    EXPECT_EQ(FitoutCalls(), (std::vector<std::string>{"FensterFreeAll", "Treppen32FreeTexture"}));
    EXPECT_EQ(RoofCalls(), (std::vector<std::string>{"GaubenFreeAll", "Dach32InvalidiereGenerelles"}));
    ASSERT_EQ(hvlink::GetCallLog().size(), 1u);
    EXPECT_EQ(hvlink::GetCallLog()[0].function, "lmConRemoveDialogCallbacks");
    EXPECT_EQ(hvlink::GetCallLog()[0].arguments[0], link[0].arguments[2]) << "the table registered at start";
}

TEST_F(Frame, ItsCExportsAreTheFamiliesOfTheFrame)
{
    // Each list macro applies NAME to its entries, and NAME turns the first argument into a
    // string. An export added to one of the lists is therefore expected here without a change to
    // the test, while a new list needs a line of its own.
    std::vector<std::string> expected;
#define NAME(name, signature) expected.push_back(#name);
    HVDLG_SETUP_EXPORTS(NAME)
    HVDLG_STRING_EXPORTS(NAME)
    HVDLG_STOREY_EXPORTS(NAME)
    HVDLG_MESSAGE_HOOK_EXPORTS(NAME)
    HVDLG_AVI_EXPORTS(NAME)
    HVDLG_ELEMENT_EXPORTS(NAME)
    HVDLG_HOST_CONNECTION_EXPORTS(NAME)
    HVDLG_PICTURE_EXPORTS(NAME)
    HVDLG_CANCEL_BOX_EXPORTS(NAME)
    HVDLG_POST_EXPORTS(NAME)
    HVDLG_COST_ESTIMATE_EXPORTS(NAME)
    HVDLG_POLYGON_EXPORTS(NAME)
    HVDLG_TITLE_BLOCK_EXPORTS(NAME)
#undef NAME
    std::sort(expected.begin(), expected.end());
    // Equality works both ways: a listed function that the library does not export fails, and so
    // does an exported one that no list names. The sort above is needed because the lists come
    // family by family.
    EXPECT_EQ(OwnCExports(), expected);
}

// One pass over state that the calls share, so the order of the steps counts: each block of checks
// builds on what the calls before it left in the library.
TEST_F(Frame, SetUpStringsAndTheStoreyBlock)
{
    const auto& setup = host.exports.setup;
    // Taken as a string, since the path is compared again after the next HalvoDlgSetStartOptions
    // and the returned pointer alone would not show a change.
    const std::string help = setup.GetHelpPath();
    // With an empty INI folder the path is the bare file name, with no backslash in front. The
    // second call below gives the folder C:\Suite\ini, and there the separator is added:
    // C:\Suite\ini\Halvo.ini.
    EXPECT_EQ(setup.HalvoDlgSetStartOptions(1, nullptr, "", nullptr), 1);
    EXPECT_STREQ(setup.GetIniPath(), "Halvo.ini") << "an empty INI folder";
    EXPECT_EQ(std::string(setup.GetHelpPath()), help) << "a null help path leaves the help path";
    EXPECT_EQ(setup.GetHalvoTyp(), 1) << "the variant is the first argument";
    // The second call replaces all that the first one set, this time with a help path that is not
    // null and so takes effect.
    EXPECT_EQ(setup.HalvoDlgSetStartOptions(0, "C:\\Suite", "C:\\Suite\\ini", "C:\\Suite\\h.hlp"), 1);
    EXPECT_STREQ(setup.GetIniPath(), "C:\\Suite\\ini\\Halvo.ini");
    EXPECT_STREQ(setup.GetHelpPath(), "C:\\Suite\\h.hlp");

    // When numbered is set the text is asked for through LoadStrID_n with n, otherwise through
    // LoadStringID, and n is not used.
    struct Text {
        int32_t id, n;
        bool numbered;
        const char* expected;
    };
    // The number follows the text directly, sign included: the text of 61788 with -3 gives mm-3.
    // An id without a text gives an empty string even with a number, so 1 with 5 is not "5".
    const Text texts[] = {
        {61946, 0, false, "Saisie non autorisée."},
        {62331, 0, false, "La valeur saisie doit être comprise entre %1 et %2."},
        {61788, -3, true, "mm-3"},
        {61793, 12, true, "ft12"},
        {1, 5, true, ""},  // no such text
        {1, 0, false, ""},
    };
    for (const Text& t : texts) {
        const char* got = t.numbered ? host.exports.strings.LoadStrID_n(t.id, t.n) : host.exports.strings.LoadStringID(t.id);
        // An unknown id must still give a string, so null is a failure of its own, reported with
        // the id before the texts are compared.
        ASSERT_NE(got, nullptr) << t.id;
        EXPECT_STREQ(got, t.expected) << t.id;
    }

    // Until the host sets it: 2.8, 0.16, 0.1 and 0.1 m, zeros from byte 20.
    const auto& storey = host.exports.storey;
    StoreyBlock block{};
    // Filled with a byte that is not zero, so the check for zeros from byte 20 on proves that the
    // library wrote them. On a zeroed block it would pass even if nothing had been copied.
    block.fill(0xAB);
    storey.GetGeschossInfo(block.data());
    const float defaults[4] = {2.8f, 0.16f, 0.1f, 0.1f};
    // Four floats of four bytes from byte 4 fill bytes 4 to 19, which is why the zeros are looked
    // for from byte 20. Bytes 0 to 3 are not compared here.
    EXPECT_EQ(std::memcmp(block.data() + 4, defaults, sizeof defaults), 0);
    EXPECT_TRUE(std::all_of(block.begin() + 20, block.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(storey.IsGeschossAbOKRohdecke(), 0);

    // Copied whole; the flag bit alone changes.
    StoreyBlock set = MakeStoreyBlock(0.12f, true, 2);
    // Each byte from 24 on holds its own index, so a byte that is lost or shifted on the way in or
    // out shows in the comparison below.
    for (size_t i = 24; i < set.size(); ++i)
        set[i] = static_cast<uint8_t>(i);
    // Marks the first byte too, which lies in front of the floats and would otherwise not be seen
    // to travel.
    set[0] = 0x11;
    storey.SetGeschossInfo(set.data());
    EXPECT_EQ(storey.IsGeschossAbOKRohdecke(), 1);
    // Clears the flag through its own setter, after the whole block has been copied in. The getter
    // and the block must then agree on the change.
    storey.SetzeGeschossAbOKRohdecke(0);
    EXPECT_EQ(storey.IsGeschossAbOKRohdecke(), 0);
    storey.GetGeschossInfo(block.data());
    // The expected block is the one handed in with byte 20 replaced by 2: the flag, set by
    // MakeStoreyBlock's second argument, is gone, and the 2 given as its third argument has to
    // survive.
    StoreyBlock expected = set;
    expected[20] = 2;
    EXPECT_EQ(block, expected) << "the word at byte 20 holds 2, every other byte as set";
    // Set with 5, the flag reads back as 1: the argument counts as on or off and is not stored as
    // a number.
    storey.SetzeGeschossAbOKRohdecke(5);
    EXPECT_EQ(storey.IsGeschossAbOKRohdecke(), 1);
    // Null is accepted in both directions. The flag was on before these two calls, and reading it
    // once more shows that the stored block was left alone.
    storey.SetGeschossInfo(nullptr);  // nothing copied
    storey.GetGeschossInfo(nullptr);
    EXPECT_EQ(storey.IsGeschossAbOKRohdecke(), 1);

    // The message hooks: nothing of the library's takes an ordinary message.
    MSG message{};
    message.message = WM_NULL;
    EXPECT_EQ(host.exports.messageHooks.FilterDllMsg(&message), 0);
    // A null message gets the same answer as an ordinary one: not taken.
    EXPECT_EQ(host.exports.messageHooks.FilterDllMsg(nullptr), 0);
    host.exports.messageHooks.ProcessDllIdle();
}

// The log switch as ShowStartup reads it from the INI file it brings: absent 1, 2 with detail,
// 0 off; read once per process.
TEST_F(Frame, ShowStartupReadsTheLogSwitchOnce)
{
    // name and log are written with forward slashes, since they serve as paths below the folder on
    // disk; the loop turns name into backslashes for the call.
    struct Case {
        const char* ini;  // the INI file's text; null: no INI file
        const char* name;  // the INI file in the folder, and its log
        const char* log;
        bool logged;
        bool detail;
    };
    // The log stands beside the INI file and takes its name with the extension replaced.
    // Suite.v2.ini loses only what follows its last dot and becomes Suite.v2.log. In v8.1/Halvo
    // the only dot belongs to the folder, so .log is added to the file name.
    const Case cases[] = {
        {nullptr, "Suite.v2.ini", "Suite.v2.log", true, false},
        {"[Divers]\nEnregistrer messages dans le fichier Log=2\n", "Suite.v2.ini", "Suite.v2.log", true, true},
        {"[Divers]\nEnregistrer messages dans le fichier Log=0\n", "Suite.v2.ini", "Suite.v2.log", false, false},
        // A dot in a folder's name is no extension.
        {nullptr, "v8.1/Halvo", "v8.1/Halvo.log", true, false},
    };
    for (const Case& c : cases) {
        // SetUp has loaded the library already, and the switch is read only at the first
        // ShowStartup after a load. Without a fresh load the second case would keep the setting of
        // the first and write no detail.
        host.Unload();
        ASSERT_TRUE(host.Load()) << host.Error();
        win::TemporaryFolder folder;
        std::filesystem::create_directories(folder.Posix("v8.1"));
        // The first and last cases leave the INI file out altogether, which has to count as switch
        // 1.
        if (c.ini)
            std::ofstream(folder.Posix(c.name), std::ios::binary) << c.ini;
        // ShowStartup gets a Windows path, so v8.1/Halvo becomes v8.1\Halvo before the folder is
        // put in front.
        std::string relative = c.name;
        std::replace(relative.begin(), relative.end(), '/', '\\');
        const std::string ini = folder.Windows(relative);
        // The first argument is 0, so no window is asked for; the call is made for the INI path it
        // brings and the log switch that is read with it.
        host.exports.setup.ShowStartup(0, 0, "", ini.c_str(), nullptr, nullptr);
        EXPECT_EQ(std::string(host.exports.setup.GetIniPath()), ini);
        HvCommon_Message("written", 0, 0, "Test", 1);
        // Another INI file later switches nothing.
        win::TemporaryFolder other;
        std::ofstream(other.Posix("Halvo.ini"), std::ios::binary) << "[Divers]\nEnregistrer messages dans le fichier Log=0\n";
        // The path now names a file whose switch is 0. If it were read again, the second message
        // would be missing from the log in the cases that write one.
        host.exports.setup.ShowStartup(0, 0, "", other.Windows("Halvo.ini").c_str(), nullptr, nullptr);
        HvCommon_Message("still", 0, 0, "Test", 2);
        // Logging is turned off while the folder still exists. It is removed at the end of this
        // pass, and TearDown would come too late for every case but the last.
        HvCommon_SetWriteToLogfile(0, nullptr, 0);

        const std::string log = folder.Posix(c.log);
        ASSERT_EQ(std::filesystem::exists(log), c.logged) << c.name << ": " << (c.ini ? c.ini : "no INI file");
        // With the switch at 0 there is no log file to read, and its absence was the check.
        if (!c.logged)
            continue;
        const std::string text = test_support::ReadWholeFile(log);
        EXPECT_NE(text.find("Test(1): written"), std::string::npos) << text;
        EXPECT_NE(text.find("Test(2): still"), std::string::npos) << text;
        // rfind with position 0 finds the text only at the very start. Without detail the log
        // begins with Test(1), the result is 0 and the comparison is false; with detail something
        // stands in front, the result is npos and the comparison is true.
        EXPECT_EQ(text.rfind("Test(1)", 0) != 0, c.detail) << "a time stamp in front with detail: " << text;
    }
}

// Knows the startup window by three marks: the system's dialog class #32770, being visible, and a
// client width of 464. The client size is that of the last match, or 0 by 0 when there is none.
// The pointer may be null when only the count matters.
int CountStartupWindows(SIZE* client)
{
    // The callback cannot capture anything, as EnumWindows takes a plain function pointer, so
    // count and size travel through the LPARAM.
    struct Found {
        int count = 0;
        SIZE client{0, 0};
    } found;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* f = reinterpret_cast<Found*>(param);
            char name[64] = "";
            GetClassNameA(window, name, sizeof name);
            RECT rect;
            GetClientRect(window, &rect);
            if (std::string(name) == "#32770" && IsWindowVisible(window) && rect.right == 464) {
                ++f->count;
                f->client = {rect.right, rect.bottom};
            }
            // TRUE keeps the enumeration going. Stopping at the first match would hide a second
            // startup window, and the test for one window could not fail.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (client)
        *client = found.client;
    return found.count;
}

TEST_F(Frame, ShowStartupShowsOneWindowOfThePicturesSize)
{
    const auto& setup = host.exports.setup;
    setup.ShowStartup(0, 0, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(CountStartupWindows(nullptr), 0) << "hiding what is not shown does nothing";
    // Shown twice on purpose: the second call must not open another window, and the count below
    // has to stay at 1.
    setup.ShowStartup(1, 0, "Version 8.0", nullptr, nullptr, nullptr);
    setup.ShowStartup(1, 0, "Version 8.0", nullptr, nullptr, nullptr);
    // Lets the window handle its waiting messages before it is measured and captured.
    driver.RunUntilIdle();
    SIZE client{};
    EXPECT_EQ(CountStartupWindows(&client), 1);
    EXPECT_EQ(client.cy, 315);
    // The count does not give the handle, so the windows are gone through again, this time by
    // visibility and width alone.
    HWND shown = nullptr;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            RECT rect;
            GetClientRect(window, &rect);
            if (IsWindowVisible(window) && rect.right == 464)
                *reinterpret_cast<HWND*>(param) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(win::SavePng(driver.Capture(shown), test_support::OutputPath("hvdlg-129.png")));
    // One hiding call is enough although the window was asked for twice: the calls are not
    // counted.
    setup.ShowStartup(0, 0, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(CountStartupWindows(nullptr), 0);
}

// The calendar time the cancel box reads, moved by the test.
class CancelBox : public Frame {
protected:
    // The clock is fixed only after the library is loaded. From then on time stands still until a
    // test calls At, so the two-second limit can be met exactly and without waiting.
    void SetUp() override
    {
        Frame::SetUp();
        At(0);
    }
    // The override counts nanoseconds since 1970. At(2) gives 1700000002 times 1000000000, about
    // 1.7e18, which still fits in 64 bits, where the limit is about 9.2e18.
    void At(int64_t seconds) { win::SetCalendarTimeOverride((kStart + seconds) * 1000000000LL); }
    HWND Box() const { return FindBox(); }
    // Knows the box by its text control rather than by a title, and passes over hidden windows.
    // Null therefore means that no box can be seen, whether or not one has been started.
    static HWND FindBox()
    {
        HWND found = nullptr;
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                if (GetDlgItem(window, 1182) && IsWindowVisible(window))
                    *reinterpret_cast<HWND*>(param) = window;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static constexpr int64_t kStart = 1700000000;  // seconds since 1970
};

// Follows one box from start to end. Moving the clock does nothing by itself: the window appears
// inside the poll, AbbruchDialogWurdeAbgebrochen, so each At is followed by a poll before the
// window is looked for.
TEST_F(CancelBox, ShowsAfterTwoSecondsAndStaysCancelledUntilEnded)
{
    const auto& box = host.exports.cancelBox;
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 0) << "no box";
    EXPECT_EQ(box.BeendeAbbruchDialog(), 0) << "no box";
    // Starting only notes the text and the time. The second start is refused with 0 and must not
    // replace the text, which is checked once the window is there.
    EXPECT_EQ(box.ZeigeAbbruchDialog("Calcul de la charpente"), 1);
    EXPECT_EQ(box.ZeigeAbbruchDialog("Autre calcul"), 0) << "one box at a time";
    At(1);
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 0);
    EXPECT_EQ(Box(), nullptr) << "a short computation shows nothing";
    // Exactly two seconds are enough: one second after the start the poll shows nothing, at two it
    // shows the window. The poll that shows it still answers 0.
    At(2);
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 0);
    HWND window = Box();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(driver.Inspect(GetDlgItem(window, kCancelText)).text, "Calcul de la charpente") << "the first text";
    const std::vector<std::string> faults =
        hvdlg_host::CheckTexts(driver, window, "148", {{kCancelText, "Calcul de la charpente"}, {IDCANCEL, "Annuler"}});
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_TRUE(win::SavePng(driver.Capture(window), test_support::OutputPath("hvdlg-148.png")));

    driver.Click(GetDlgItem(window, IDCANCEL));
    EXPECT_TRUE(IsWindowVisible(window)) << "cancelling does not close the box";
    // Asking does not use the cancellation up: a computation may poll several times on its way out
    // and gets 1 each time, until BeendeAbbruchDialog.
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 1);
    EXPECT_EQ(box.BeendeAbbruchDialog(), 1);
    // Ending destroys the window instead of hiding it, and the cancelled state goes with it, as
    // the next poll shows.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 0);

    // Ended before its window came: the box goes all the same, and Escape cancels as Annuler does.
    EXPECT_EQ(box.ZeigeAbbruchDialog(nullptr), 1);
    EXPECT_EQ(box.BeendeAbbruchDialog(), 1);
    // The clock still stands at two seconds, so this box starts there and is eight seconds old at
    // At(10), well past the limit.
    EXPECT_EQ(box.ZeigeAbbruchDialog(nullptr), 1);
    At(10);
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 0);
    ASSERT_NE(Box(), nullptr);
    // The key waits in the queue: the next poll pumps it through the box's dialog keys.
    PostMessageA(GetDlgItem(Box(), IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
    // This one poll both handles the key and reports the result; no separate message loop runs in
    // between.
    EXPECT_EQ(box.AbbruchDialogWurdeAbgebrochen(), 1);
    EXPECT_EQ(box.BeendeAbbruchDialog(), 1);
}

// Both windows are open when the library goes: the startup window, and the cancel box, which needs
// the moved clock and a poll to appear at all.
TEST_F(CancelBox, UnloadingTakesTheLibrarysWindowsAlong)
{
    host.exports.setup.ShowStartup(1, 0, "", nullptr, nullptr, nullptr);
    ASSERT_EQ(host.exports.cancelBox.ZeigeAbbruchDialog("Calcul"), 1);
    At(5);
    host.exports.cancelBox.AbbruchDialogWurdeAbgebrochen();
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(host.Unload());
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(CountStartupWindows(nullptr), 0);
    // Handles messages still waiting after the unload, so that one left for a window of the
    // library would show here and not in a later test.
    driver.RunUntilIdle();
}

// Kept at file level because a hook procedure is a plain function and has no other way to reach
// the handle it passes on.
HHOOK g_refuseWindows = nullptr;

// A computer-based training hook that answers HCBT_CREATEWND with a nonzero value makes the system
// give up creating the window. Other codes go on to the next hook unchanged.
LRESULT RefuseEveryWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        return 1;
    return CallNextHookEx(g_refuseWindows, code, wParam, lParam);
}

TEST_F(CancelBox, AWindowThatCannotBeMadeStopsTheWork)
{
    const auto& box = host.exports.cancelBox;
    ASSERT_EQ(box.ZeigeAbbruchDialog("Calcul"), 1);
    At(3);
    // Emptied just before the poll, so the last message read below comes from the failed window
    // and not from earlier work.
    HvCommonTest_ClearMessages();
    g_refuseWindows = SetWindowsHookExA(WH_CBT, RefuseEveryWindow, nullptr, 0);
    const int32_t answer = box.AbbruchDialogWurdeAbgebrochen();
    // Removed before the first check: a fatal assertion leaves the test at once, and a hook left
    // in place would refuse the windows of every later test.
    UnhookWindowsHookEx(g_refuseWindows);
    EXPECT_EQ(answer, 1) << "the computation is told to stop";
    // Fatal, because the last message is read at count minus 1, which would be -1 for an empty
    // list.
    ASSERT_GE(HvCommonTest_MessageCount(), 1);
    EXPECT_NE(std::string(HvCommonTest_Message(HvCommonTest_MessageCount() - 1)).find("Internal Error: Abbruch-Dialog"),
              std::string::npos);
    EXPECT_EQ(box.BeendeAbbruchDialog(), 0) << "the box is gone";
    // A new box can be started straight away, so the failed one has left nothing behind that
    // counts as running.
    EXPECT_EQ(box.ZeigeAbbruchDialog("again"), 1);
    EXPECT_EQ(box.BeendeAbbruchDialog(), 1);
}

// The standard folder of newel posts below the host program's folder.
class Posts : public Frame {
protected:
    // The files are laid out before Frame::SetUp loads the library. Only a.HVO and b.hvo count as
    // posts: the extension is matched in either case, c.txt has the wrong one, and sub.hvo is a
    // folder in spite of its name.
    void SetUp() override
    {
        folder = environment.ProgramFolder().Posix("Standard/Objets/Poteaux");
        std::filesystem::create_directories(folder + "/sub.hvo");
        for (const char* name : {"a.HVO", "b.hvo", "c.txt"})
            std::ofstream(folder + "/" + name) << "object";
        // Settings files hold Windows-1252 text.
        std::ofstream(folder + "/a.INI", std::ios::binary) << "[Standard]\r\nNom=Poteau carr\xE9\r\n";
        // The escape \xC9 ends before the p, which is no hexadecimal digit, so the key starts with
        // the single byte for É. This file gives all three measures, while a.INI gives only a name
        // and leaves the measures to the defaults.
        std::ofstream(folder + "/b.ini", std::ios::binary)
            << "[Standard]\r\nNom=Poteau rond\r\nLarg.=12.5\r\n\xC9pais.=8\r\nLong.=95\r\n";
        Frame::SetUp();
    }
    std::string folder;
};

TEST_F(Posts, TheListIsReadOnceFromTheStandardFolder)
{
    const auto& posts = host.exports.posts;
    // Values no post has, so a refused call that wrote to its outputs anyway would be noticed.
    double width = -1, thickness = -1, length = -1;
    EXPECT_EQ(posts.GetTreppenPfostenObjektAbmessungen(0, &width, &thickness, &length), 0) << "not read yet";
    EXPECT_EQ(width, -1);
    // This call reads the folder. The measures asked for before it were refused, so a host has to
    // ask for the number first.
    ASSERT_EQ(posts.GetTreppenAnzahlPfostenObjekte(), 2);
    std::ofstream(folder + "/d.hvo") << "object";
    EXPECT_EQ(posts.GetTreppenAnzahlPfostenObjekte(), 2) << "the folder is read once";

    struct Post {
        const char* object;
        const char* display;
        double width, thickness, length;
    };
    // Post a has no measures in its INI file and gets 10, 10 and 110. The names come back in
    // readable accents although the files hold single bytes.
    const Post expected[] = {{"a", "Poteau carré", 10, 10, 110}, {"b", "Poteau rond", 12.5, 8, 95}};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(posts.GetTreppenPfostenObjektNamen(i), expected[i].object);
        EXPECT_STREQ(posts.GetTreppenPfostenBezeichnung(i), expected[i].display);
        ASSERT_EQ(posts.GetTreppenPfostenObjektAbmessungen(i, &width, &thickness, &length), 1);
        EXPECT_EQ(width, expected[i].width);
        EXPECT_EQ(thickness, expected[i].thickness);
        EXPECT_EQ(length, expected[i].length);
    }
    // The nearest indices outside the valid 0 and 1. The names are then empty strings, not null,
    // and the measures are refused with 0.
    for (int32_t index : {-1, 2}) {
        EXPECT_STREQ(posts.GetTreppenPfostenObjektNamen(index), "");
        EXPECT_STREQ(posts.GetTreppenPfostenBezeichnung(index), "");
        EXPECT_EQ(posts.GetTreppenPfostenObjektAbmessungen(index, &width, &thickness, &length), 0);
    }
}

TEST_F(Posts, WithoutTheFolderOrACompanionTheDefaultsHold)
{
    // The library is already loaded here, but the folder is read only with the first count, so
    // removing the files now still takes effect.
    std::filesystem::remove(folder + "/b.ini");
    std::filesystem::remove(folder + "/a.INI");
    EXPECT_EQ(host.exports.posts.GetTreppenAnzahlPfostenObjekte(), 2);
    EXPECT_STREQ(host.exports.posts.GetTreppenPfostenBezeichnung(0), "a.HVO") << "the file name with its extension";
    double width = 0, thickness = 0, length = 0;
    ASSERT_EQ(host.exports.posts.GetTreppenPfostenObjektAbmessungen(1, &width, &thickness, &length), 1);
    // Post b had 95 in its INI file; without the file it falls back to the default length of 110.
    EXPECT_EQ(length, 110);

    // The list is read once per load, so the missing folder can be seen only after the library has
    // been loaded again.
    host.Unload();
    std::filesystem::remove_all(environment.ProgramFolder().Posix("Standard"));
    ASSERT_TRUE(host.Load());
    EXPECT_EQ(host.exports.posts.GetTreppenAnzahlPfostenObjekte(), 0);
    EXPECT_STREQ(host.exports.posts.GetTreppenPfostenBezeichnung(0), "");
}

// Frames of a film: a gradient that moves with the frame, bottom-up BGR rows.
constexpr int kFilmWidth = 64, kFilmHeight = 48, kFilmFrames = 10, kFilmStride = kFilmWidth * 3;

// Colour channel c of a pixel is x*4 + y*3*c + frame*20, cut to a byte: frame 1, x 1, y 1, channel
// 2 gives 4 + 6 + 20 = 30. Rows, columns, channels and frames all differ, so a swap or shift
// shows. A row has 64*3 = 192 bytes, a multiple of four, and needs no padding; another width
// might.
std::vector<unsigned char> FilmFrame(int frame)
{
    std::vector<unsigned char> rows(size_t(kFilmStride) * kFilmHeight);
    for (int y = 0; y < kFilmHeight; ++y)
        for (int x = 0; x < kFilmWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rows[size_t(y) * kFilmStride + size_t(x) * 3 + size_t(c)] =
                    static_cast<unsigned char>((x * 4 + y * 3 * c + frame * 20) & 0xFF);
    return rows;
}

// Writes a film through the library's wrappers, then reads it twice by other ways: ffprobe judges
// the container, and the platform's own reader gives back the pixels.
TEST_F(Frame, TheVideoWrappersWriteAFilmOtherToolsRead)
{
    const auto& avi = host.exports.avi;
    win::TemporaryFolder folder;
    const std::string name = folder.Windows("anim.avi");
    avi.vqAVIFileInit();
    void* file = nullptr;
    ASSERT_EQ(avi.vqAVIFileOpen(&file, name.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    // The frame rate is rate divided by scale, here 25 frames per second.
    info.dwScale = 1;
    info.dwRate = 25;
    void* stream = nullptr;
    ASSERT_EQ(avi.vqAVIFileCreateStream(file, &stream, &info), AVIERR_OK);
    BITMAPINFOHEADER format{};
    format.biSize = sizeof format;
    format.biWidth = kFilmWidth;
    format.biHeight = kFilmHeight;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biSizeImage = kFilmStride * kFilmHeight;
    COMPVARS vars{};
    vars.cbSize = sizeof vars;
    ASSERT_TRUE(avi.vqICCompressorChoose(nullptr, 0, &format, nullptr, &vars, "Compression"));
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    // The choice made in vqICCompressorChoose reaches the stream only through this handler code.
    options.fccHandler = vars.fccHandler;
    void* compressed = nullptr;
    // The compressed stream stands in front of the plain one: format and frames are handed to it,
    // and it passes them on to the stream in the file.
    ASSERT_EQ(avi.vqAVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
    // The format has to be known before the first frame is written.
    ASSERT_EQ(avi.vqAVIStreamSetFormat(compressed, 0, &format, sizeof format), AVIERR_OK);
    for (int f = 0; f < kFilmFrames; ++f) {
        std::vector<unsigned char> rows = FilmFrame(f);
        ASSERT_EQ(avi.vqAVIStreamWrite(compressed, f, 1, rows.data(), int32_t(rows.size()), AVIIF_KEYFRAME, nullptr,
                                       nullptr),
                  AVIERR_OK);
    }
    avi.vqICCompressorFree(&vars);
    AVIFILEINFOA fileInfo{};
    ASSERT_EQ(avi.vqAVIFileInfo(file, &fileInfo, sizeof fileInfo), AVIERR_OK);
    EXPECT_EQ(fileInfo.dwLength, DWORD(kFilmFrames));
    // Released from the outside in: the compressed stream, the plain stream, then the file. Each
    // call returns the references left, and 0 shows that nothing still holds the file, which must
    // be complete before the other readers open it.
    EXPECT_EQ(avi.vqAVIStreamRelease(compressed), 0u);
    EXPECT_EQ(avi.vqAVIStreamRelease(stream), 0u);
    EXPECT_EQ(avi.vqAVIFileRelease(file), 0u);

    // Bad handles and formats are refused with the library's codes.
    EXPECT_EQ(avi.vqAVIStreamWrite(nullptr, 0, 1, nullptr, 0, 0, nullptr, nullptr), AVIERR_BADHANDLE);
    EXPECT_EQ(avi.vqAVIFileInfo(nullptr, &fileInfo, sizeof fileInfo), AVIERR_BADHANDLE);
    avi.vqAVIFileExit();

    const std::string probe = test_support::RunTool(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames "
        "-of csv=p=0 '" + folder.Posix("anim.avi") + "'");
    // Uncompressed, 64 by 48, and ten frames that ffprobe really decoded, since -count_frames does
    // not rely on the number in the header.
    EXPECT_EQ(probe, "rawvideo,64,48,10\n");

    // The platform's reader gives back every pixel.
    AVIFileInit();
    PAVIFILE read = nullptr;
    ASSERT_EQ(AVIFileOpenA(&read, name.c_str(), OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileGetStream(read, &video, streamtypeVIDEO, 0), AVIERR_OK);
    PGETFRAME frames = AVIStreamGetFrameOpen(video, nullptr);
    ASSERT_NE(frames, nullptr);
    for (int f = 0; f < kFilmFrames; ++f) {
        const auto* packed = static_cast<const unsigned char*>(AVIStreamGetFrame(frames, f));
        ASSERT_NE(packed, nullptr) << "frame " << f;
        const std::vector<unsigned char> expected = FilmFrame(f);
        // A frame comes back as a packed bitmap, header first. With 24 bits there is no colour
        // table, so the pixels start right after the 40 bytes of the BITMAPINFOHEADER.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), packed + sizeof(BITMAPINFOHEADER))) << "frame " << f;
    }
    // The frame reader uses the stream and the stream uses the file, so they are closed in that
    // order.
    AVIStreamGetFrameClose(frames);
    AVIStreamRelease(video);
    AVIFileRelease(read);
    AVIFileExit();
}

}  // namespace
