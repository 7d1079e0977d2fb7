/*
 * Opens the library's dialogs the way a host program does and checks what comes back: the export's
 * result, the edited record, the recorded callbacks, the pictures written and the layout of the
 * controls. The fixture loads a probe library first, then prepares the environment from its
 * exports, and hands a script to RunExport, which plays it while the export is running. Further
 * tests look at the parts around that path by themselves: previews, layout checks, textures,
 * sample records and export tables. The last tests start the runner as a separate process and read
 * its printed lines and picture files, comparing some of them with what RunExport wrote
 * in-process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "HvFitout/HvFitoutTest.h"
#include "testsupport/RunTool.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HostPreview.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/LayoutCheck.h"
#include "hvdlg_host/RecordBuilders.h"
#include "hvdlg_host/SampleFiles.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/TemporaryFolder.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace hvdlg_host {
namespace {

// Ids looked up on dialog 137. The number also stands in literal strings below (picture names such
// as "-137-tab1.png" and faults such as "dialog 137 has no control 4711"), so those have to change
// along with it.
constexpr int32_t kDialog = 137;
constexpr int32_t kSill = 1010;
constexpr int32_t kSillLabel = 1100;
constexpr int32_t kHeightLabel = 1101;
constexpr int32_t kDrawing = 1200;
constexpr int32_t kDefaults = 1064;
constexpr int32_t kPreview = 1030;
// The ground the renderer draws the host's previews on, RGB(26, 51, 153), and the host preview's
// frame before an element is drawn, RGB(0, 90, 160), in either order of the channels in a pixel.
constexpr uint32_t kRendererGround = 0x1A3399, kRendererGroundSwapped = 0x99331A;
// 90 is 0x5A and 160 is 0xA0, so the frame reads 0x005AA0 in one channel order and 0xA05A00 in the
// other. Pixels are masked with 0xFFFFFF before they are compared, which drops the top byte.
constexpr uint32_t kPreviewFrame = 0x005AA0, kPreviewFrameSwapped = 0xA05A00;
constexpr const char* kDefaultsQuestion = "Enregistrer ces valeurs comme valeurs par défaut ?";

// Works only while a test is running, because current_test_info() is null outside one. The name
// becomes the prefix of the pictures, which keeps tests that write into the same working folder
// from overwriting each other's files.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Declared ahead because the first test compares pictures, long before the definition beside the
// runner's helpers.
std::string FileBytes(const std::string& path);

using win::testing::OwnSettings;

// The host with the probe in the place of the library.
class Host : public ::testing::Test {
protected:
    // The order matters: the environment is set up from the exports that Load binds. A fatal
    // failure here makes GoogleTest skip the test body, so no test goes on with an unbound
    // library.
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, MakeStoreyBlock(0.12f, false));
        options.prefix = TestName();
    }

    // The window export on a window of kind 0 with the recording table.
    ExportRun OpenWindow(WindowRecord& window, const DialogScript& script)
    {
        // The export returns once its dialog has ended, so the script has to be played from inside
        // the call; hence the lambda and not a finished result. The 7 is the connection context,
        // which comes back as the second argument of the link's "load" notice.
        return RunExport(
            driver, link,
            [&] { return host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 7); },
            script, options);
    }

    // Members are built in this order and destroyed in reverse. The settings therefore exist
    // before the driver and the library, and outlast both, and the host goes before the
    // environment, the recorder and the link declared above it.
    OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    CallbackRecorder recorder;
    HostLink link;
    HvDlgHost host{PROBE_FOLDER};
    // A fresh set for each test, since the fixture is built anew; a test changes the fields it
    // needs before it calls OpenWindow.
    RunOptions options;
};

// One pass over the whole path: type a height, check the labels, save defaults through a message
// box, end with OK. Everything is judged after the dialog has closed.
TEST_F(Host, RunExportTypesClicksAnswersAndCapturesEveryTab)
{
    WindowRecord window = MakeWindow(0);
    ASSERT_TRUE(window);
    // Read before the run, because OK writes the new height into this same record and the first
    // recorded copy still has to be compared with the old one.
    const double sillBefore = window->pParam->dBruestung;
    // Filled inside the scripted step and judged after the run. A fatal assertion within the
    // lambda would leave just the lambda, not the test.
    std::vector<std::string> textFaults, fixedFaults;
    DialogScript script;
    script.WaitFor(kDialog)
        .Type(kSill, "92.5")
        .Do("texts",
            [&](HWND dialog) {
                // The "137" is the name the faults carry for the dialog, as in "dialog 137 control
                // 1100" below. With the dialog's own font both labels have to pass.
                textFaults = CheckTexts(driver, dialog, "137",
                                        {{kSillLabel, "Hauteur d'allège"}, {kHeightLabel, "Höhe"}});
                // Zeroing the structure leaves the other font attributes at their defaults, and
                // snprintf cuts a long face name to the array and still terminates it.
                LOGFONTA face{};
                face.lfHeight = 13;
                std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", win::kFixedMetricTestFace);
                HFONT boxes = CreateFontIndirectA(&face);
                // The same label with the same text is checked again in the test face, so the one
                // thing that differs between the two checks is the font.
                SendMessageA(GetDlgItem(dialog, kSillLabel), WM_SETFONT, reinterpret_cast<WPARAM>(boxes), FALSE);
                fixedFaults = CheckTexts(driver, dialog, "137", {{kSillLabel, "Hauteur d'allège"}});
                // A static control does not own the font it is given. The label goes back to the
                // default font before DeleteObject, so that it does not hold a deleted handle
                // while the dialog lives on.
                SendMessageA(GetDlgItem(dialog, kSillLabel), WM_SETFONT, 0, FALSE);
                DeleteObject(boxes);
            })
        .Click(kDefaults)
        .AnswerMessageBox(IDOK, kDefaultsQuestion)
        .Click(IDOK);
    const ExportRun run = OpenWindow(window, script);
    EXPECT_EQ(run.result, 1);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_DOUBLE_EQ(window->pParam->dBruestung, 92.5) << "the edited copy replaced the host's record";

    // The order is part of the check: the dialog as it stands first, then its tabs from left to
    // right.
    const std::string name = TestName();
    const std::vector<std::string> expected{"./" + name + "-137.png", "./" + name + "-137-tab1.png",
                                            "./" + name + "-137-tab2.png"};
    EXPECT_EQ(run.captures, expected);
    for (const std::string& file : expected)
        EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
    // Equal bytes would mean that the same tab was pictured twice under two names. The sizes were
    // checked above, so two empty files do not reach this as a valid answer.
    EXPECT_NE(FileBytes(expected[1]), FileBytes(expected[2])) << "each tab is pictured selected";

    EXPECT_TRUE(textFaults.empty()) << textFaults.front();
    // Stops the test here on another count, since the next lines index the first fault. "Hauteur
    // d'allège" has one character beyond ASCII, U+00E8, so one label gives one fault.
    ASSERT_EQ(fixedFaults.size(), 1u) << "only 'è' lies outside ASCII";
    EXPECT_NE(fixedFaults[0].find("dialog 137 control 1100"), std::string::npos) << fixedFaults[0];
    EXPECT_NE(fixedFaults[0].find("'è' (U+00E8)"), std::string::npos) << fixedFaults[0];

    // The two SetHandle calls frame the editing: the first comes as the dialog opens, the second
    // with OK, before ExitDialog.
    EXPECT_EQ(recorder.Operations(Table::Window),
              (std::vector<std::string>{"InitDialog", "SetHandle", "GetTextures", "SetHandle", "ExitDialog"}));
    ASSERT_EQ(recorder.Records().size(), 2u) << "a copy at each SetHandle";
    // The recorder keeps a copy of the record at each call, so the first still shows the old
    // height although the host's record has since become 92.5. The cast fits because these copies
    // came through the window table.
    EXPECT_DOUBLE_EQ(static_cast<FENSTERALLG*>(recorder.Records()[0].record.get())->pParam->dBruestung, sillBefore);
    EXPECT_DOUBLE_EQ(static_cast<FENSTERALLG*>(recorder.Records()[1].record.get())->pParam->dBruestung, 92.5);
    std::vector<std::string> notices;
    for (const LinkNotice& notice : link.Notices())
        notices.push_back(notice.kind);
    // Kinds are compared apart from their arguments, so a failure shows the order of the notices
    // first.
    EXPECT_EQ(notices, (std::vector<std::string>{"load", "standard", "end"}));
    EXPECT_EQ(link.Notices()[0].arguments, (std::vector<intptr_t>{kDialog, 7})) << "the connection context";
}

TEST_F(Host, AMessageBoxOpenedWhileThePersonWorksWaitsForThePersonToo)
{
    // Handed over, the run waits for the person; what the display brings may open a message box
    // inside that wait (a field refused as the keyboard moves). Its loop waits for the person as
    // well, who answers it and then ends the dialog.
    WindowRecord window = MakeWindow(0);
    DialogScript script;
    script.WaitFor(kDialog);
    // Counts the calls of waitForPerson and serves as the test's clock. Call 1 comes from the run
    // and opens the box; call 2 comes from the box's own loop, inside call 1; call 3 comes from
    // the run again, after the box has closed.
    int waits = 0;
    int boxAnswer = 0;
    // The script ends after its wait and names no button to end with, so the dialog stays open
    // until the third wait posts OK.
    options.endWith = 0;
    options.captureTabs = false;
    options.handOver = [] {};
    options.waitForPerson = [&] {
        ++waits;
        if (waits == 1) {
            // MessageBoxA does not return until the box is answered, so this assignment completes
            // after the second wait has run. No box is open yet, and the class alone finds the
            // dialog.
            boxAnswer = MessageBoxA(FindWindowA("#32770", nullptr), "Saisie non autorisée.", "HvDlg.dll", MB_OK);
        } else if (waits == 2) {
            // Two windows of class #32770 are open now, so the caption picks out the message box.
            // The message is posted rather than sent, which leaves the box's own loop to fetch it
            // once this callback has returned.
            PostMessageA(FindWindowA("#32770", "HvDlg.dll"), WM_COMMAND, IDOK, 0);
        } else if (waits == 3) {
            PostMessageA(FindWindowA("#32770", nullptr), WM_COMMAND, IDOK, 0);
        }
    };
    const ExportRun run = OpenWindow(window, script);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(boxAnswer, IDOK);
    EXPECT_EQ(run.result, 1);
    // The box opened by hand is listed in the run's messages too, by its text and without its
    // caption.
    EXPECT_EQ(run.messages, std::vector<std::string>{"Saisie non autorisée."});
}

// First a cancelled dialog whose first attempt to close is refused, then a call that comes too
// late, then slots of other tables called directly. The recorder answers from its script and files
// the calls in one list, in order.
TEST_F(Host, TablesRecordArgumentsInSlotOrderAndAnswerFromTheScript)
{
    WindowRecord window = MakeWindow(0);
    const double sillBefore = window->pParam->dBruestung;
    // One answer for one refusal: the first Cancel gets 0 and the dialog stays open, the second
    // finds the list used up, gets the default consent and closes it. That is why the script
    // clicks IDCANCEL twice.
    recorder.Script().canClose = {0};
    options.captureTabs = false;
    DialogScript script;
    script.WaitFor(kDialog).Type(kSill, "40").Click(IDCANCEL).Click(IDCANCEL);
    const ExportRun run = OpenWindow(window, script);
    EXPECT_EQ(run.result, 0);
    EXPECT_DOUBLE_EQ(window->pParam->dBruestung, sillBefore) << "cancel leaves the host's record";
    EXPECT_EQ(recorder.Operations(Table::Window),
              (std::vector<std::string>{"InitDialog", "SetHandle", "GetTextures", "CanClose", "CanClose",
                                        "ExitDialog"}));
    // InitDialog has five arguments. The first two are passed over and the last three are
    // compared: the number of texture parts and the two arrays of controls, all 0 because this
    // dialog hands over no parts.
    const CallbackCall& init = recorder.Calls().front();
    ASSERT_EQ(init.arguments.size(), 5u);
    EXPECT_EQ(std::vector<double>(init.arguments.begin() + 2, init.arguments.end()), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(recorder.Calls().back().arguments, std::vector<double>{0});
    // Checked before the late call, so that the single error expected afterwards can only come
    // from that call.
    EXPECT_TRUE(recorder.Errors().empty());

    using LateCall = void (*)();
    // Makes the probe use the window table once more although ExitDialog has been recorded. The
    // recorder notes an error naming the table and the slot, and the test carries on.
    reinterpret_cast<LateCall>(GetProcAddress(host.Library(), "ProbeCallAfterEnd"))();
    ASSERT_EQ(recorder.Errors().size(), 1u);
    EXPECT_EQ(recorder.Errors()[0], "Fenster::SelChange called after its dialog ended");

    // Each table's slots, called as a library calls them.
    recorder.Clear();
    // Answers are keyed by the part asked for. Part 5 is given a value and part 6 is left out, so
    // the two GetData calls below show both outcomes.
    recorder.Script().data[5] = HostLink::Float(2.5f);
    recorder.Script().setTexture = 4;
    const tTreppenDialogCallBacks* stair = recorder.Stair();
    DlgTransferVariant value{};
    EXPECT_EQ(stair->GetData(nullptr, 0, 5, &value), 1);
    EXPECT_FLOAT_EQ(value.value.real, 2.5f);
    EXPECT_EQ(stair->GetData(nullptr, 0, 6, &value), 0) << "a part the host does not serve";
    // A writable array, because the slot takes a char* and a string literal does not convert to
    // one.
    char name[] = "Chêne";
    EXPECT_EQ(stair->SetTexture(2, name), 4);
    EXPECT_EQ(stair->CanClose(), 1);
    EXPECT_EQ(recorder.Roof()->RotiereAnimiert(90.0f, 1), 0);
    // The roof call above is missing from this list because operations are filtered by table, yet
    // it is the last entry of the common list of calls.
    EXPECT_EQ(recorder.Operations(Table::Stair), (std::vector<std::string>{"GetData", "GetData", "SetTexture", "CanClose"}));
    // Index 2 is SetTexture, after the two GetData calls. Text is kept beside the numeric
    // arguments, not among them.
    EXPECT_EQ(recorder.Calls()[2].text, "Chêne");
    EXPECT_EQ(recorder.Calls()[2].arguments[0], 2);
    EXPECT_EQ(recorder.Calls().back().arguments, (std::vector<double>{90.0, 1}));
}

// Works on the open dialog from outside, as a host does. The script has no closing click, because
// link.End ends the dialog.
TEST_F(Host, HostLinkJoinsSetsAndGetsThroughTheLibrarysExports)
{
    WindowRecord window = MakeWindow(0);
    options.captureTabs = false;
    int32_t joined = 0, taken = 0;
    // The starting values are the opposite of what is expected. If the step leaves early, at its
    // null check for instance, the expectations after the run fail instead of passing by chance.
    bool served = false, unserved = true;
    DlgTransferVariant value{};
    int tabs = 0;
    DialogScript script;
    script.WaitFor(kDialog).Do("host link", [&](HWND dialog) {
        // The handle is asked for by dialog number and used within this step, while the dialog is
        // open.
        void* open = link.OpenDialog(kDialog);
        ASSERT_NE(open, nullptr);
        joined = link.Join(open, link.MakePage("Page de l'hôte"), true);
        // Counted from the tab control itself and not from the link's answer: the dialog has two
        // tabs of its own, and the joined page makes three.
        tabs = static_cast<int>(SendMessageA(GetDlgItem(dialog, 1387), TCM_GETITEMCOUNT, 0, 0));
        // Set returns how many values were taken. 1010 is a field of the dialog and 4242 is not,
        // so two pairs give 1, and the unknown id does not hold back the known one.
        taken = link.Set(open, {{kSill, HostLink::Float(120)}, {4242, HostLink::Float(1)}});
        served = link.Get(open, kSill, value);
        DlgTransferVariant other{};
        unserved = link.Get(open, 4242, other);
        // The 1 becomes the export's result, and the edited copy is handed over as it would be
        // with the OK button, so the 120 set above reaches the host's record.
        link.End(open, 1);
    });
    const ExportRun run = OpenWindow(window, script);
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(tabs, 3) << "the page joined as a third tab";
    EXPECT_EQ(taken, 1) << "the dialog serves one of the two ids";
    EXPECT_TRUE(served);
    EXPECT_FALSE(unserved);
    EXPECT_FLOAT_EQ(value.value.real, 120);
    EXPECT_EQ(run.result, 1) << "ended from outside as OK";
    EXPECT_DOUBLE_EQ(window->pParam->dBruestung, 120);
}

// Checks that host and library share one window system, registry and clock: what one side does
// through them has to be seen by the other.
TEST_F(Host, TheLibraryLivesInTheHostsWindowSystemRegistryAndClock)
{
    WindowRecord window = MakeWindow(0);
    options.captureTabs = false;
    using Ticks = int32_t (*)();
    // A helper that the probe exports for this test; it reads the probe's own count of timer
    // ticks.
    const auto ticks = reinterpret_cast<Ticks>(GetProcAddress(host.Library(), "ProbeTimerTicks"));
    HWND found = nullptr, shown = nullptr;
    int32_t before = 0, ticked = 0;
    uint32_t controlPixel = 0;
    bool previewDrawn = false;
    DialogScript script;
    script.WaitFor(kDialog)
        .Do("one layer",
            [&](HWND dialog) {
                shown = dialog;
                // Searched for by class and title and compared after the run with the handle the
                // step was given. Equal handles mean that driver and library look at the same
                // window.
                found = driver.FindTopLevel("#32770", "Fenêtre paramétrable simple");
                before = ticks();
                // Virtual time, so the test does not wait a real second. A 500 ms timer falls due
                // at 500 and at 1000, which makes 2 ticks. They are read in the following step, so
                // ticks delivered by the message loop in between are counted.
                driver.AdvanceTime(1000);
                const win::Surface picture = driver.Capture(dialog);
                // GetWindowRect gives screen coordinates while the picture starts at the dialog's
                // corner, so the dialog's origin is subtracted. A control from 100 to 200 in a
                // dialog at 40 has its middle at 150 - 40 = 110.
                RECT outer, control;
                GetWindowRect(dialog, &outer);
                GetWindowRect(driver.FindControl(dialog, kDrawing), &control);
                const int x = (control.left + control.right) / 2 - outer.left;
                const int y = (control.top + control.bottom) / 2 - outer.top;
                controlPixel = picture.Row(y)[x] & 0xFFFFFF;
                // The host's preview shows the window it was handed where the dialog asked.
                RECT preview;
                GetWindowRect(driver.FindControl(dialog, kPreview), &preview);
                // Looks at the first two columns on the middle row, at the preview's left edge,
                // where the ground shows beside the drawn element. One matching pixel is enough.
                const int middle = (preview.top + preview.bottom) / 2 - outer.top;
                for (int column = preview.left - outer.left; column < preview.left - outer.left + 2; ++column) {
                    const uint32_t pixel = picture.Row(middle)[column] & 0xFFFFFF;
                    previewDrawn |= pixel == kRendererGround || pixel == kRendererGroundSwapped;
                }
            })
        .Do("timer", [&](HWND) { ticked = ticks() - before; })
        .Click(IDOK);
    EXPECT_EQ(OpenWindow(window, script).result, 1);
    EXPECT_EQ(found, shown);
    EXPECT_EQ(ticked, 2) << "a 500 ms timer over one virtual second";
    EXPECT_EQ(controlPixel, 0xFFFFFFu) << "the drawing control painted its white ground";
    EXPECT_TRUE(previewDrawn) << "the host drew its preview where the dialog asked";
    HKEY key = nullptr;
    // The key is read from this side after the dialog has closed, so it has to come from the same
    // registry the probe wrote to. The test stops if it is absent, because the handle is used
    // next.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Ternwick\\HvDlgProbe", 0, KEY_READ, &key), ERROR_SUCCESS);
    // On entry size tells how much room the buffer has, and on return how much was written; it
    // therefore has to be set before the query.
    DWORD opened = 0, size = sizeof opened, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Opened", nullptr, &type, reinterpret_cast<BYTE*>(&opened), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(opened, 1u);
}

TEST_F(Host, MissingExportsAndAWaitThatNeverEndsAreNamed)
{
    // A missing export does not keep the library from loading. It shows when it is called, as an
    // exception that carries its name.
    try {
        void* document = nullptr;
        host.exports.costEstimate.ErzeugeKostenschaetzung(&document);
        ADD_FAILURE() << "the probe has no cost estimate";
    } catch (const MissingExport& missing) {
        EXPECT_EQ(missing.Name(), "ErzeugeKostenschaetzung");
    }
    // Present() asks without calling, so a host can find out beforehand and needs no exception for
    // it.
    EXPECT_TRUE(host.exports.setup.GetIniPath.Present());
    EXPECT_EQ(std::string(host.exports.setup.GetIniPath()), environment.IniPath());

    WindowRecord window = MakeWindow(0);
    options.captureTabs = false;
    // A short limit keeps the test quick; it also appears in the expected message as "within 500
    // ms".
    options.waitLimit = 500;
    DialogScript script;
    // Dialog 137 does open, but the script waits for 999. When the limit passes, the harness
    // cancels the open dialog so that the export can return, and the result is 0.
    script.WaitFor(999).Click(IDOK);
    const ExportRun run = OpenWindow(window, script);
    EXPECT_EQ(run.result, 0) << "the harness cancelled the dialog it did not wait for";
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors[0], "step 1 (wait for dialog 999): dialog 999 did not show within 500 ms");

    DialogScript missingControl;
    // Steps are counted from 1 and the wait is one of them, so the click on 4711 is step 2. The
    // same record can be used again because a cancelled dialog leaves it unchanged.
    missingControl.WaitFor(kDialog).Click(4711).Click(IDCANCEL);
    const ExportRun second = OpenWindow(window, missingControl);
    ASSERT_FALSE(second.errors.empty());
    EXPECT_EQ(second.errors[0], "step 2 (click 4711): dialog 137 has no control 4711");
}

// The module is looked up before unloading as well; otherwise a name that was not found at all
// would let the second check pass.
TEST_F(Host, UnloadingTakesTheLibraryOutOfTheProcess)
{
    EXPECT_NE(GetModuleHandleA("HvDlg.dll"), nullptr);
    EXPECT_TRUE(host.Unload());
    EXPECT_EQ(GetModuleHandleA("HvDlg.dll"), nullptr);
}

// The dialog's placeholder paints nothing inside: a caption that changes (the stair's kind after a
// recalculation) must not leave the old one under the new.
TEST(HostPreview, TheOutlineIsDrawnByTheRendererOverAnyBeforeAndAnEmptyOneKeepsWhatShows)
{
    // Takes a preview through its states in order: framed while empty, a tall element, a flat one,
    // then an empty outline, and last detached.
    win::testing::Driver driver;
    HWND parent =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    // A child of the popup, so destroying the parent at the end takes it along. Its 160 by 120
    // pixels are the basis of the pixel counts below.
    HWND frame = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, 10, 10, 160, 120, parent,
                                 nullptr, nullptr, nullptr);
    // How many pixels of the frame, the renderer's ground and anything else the preview shows.
    struct Count {
        int frame = 0, ground = 0, other = 0;
    };
    // Lets pending paint messages run before the picture is taken. A pixel lands in exactly one of
    // the three counts, so together they make up the whole picture of 19200 pixels.
    auto count = [&] {
        driver.RunUntilIdle();
        const win::Surface shown = driver.Capture(frame);
        Count c;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) {
                const uint32_t pixel = shown.Row(y)[x] & 0xFFFFFF;
                if (pixel == kPreviewFrame || pixel == kPreviewFrameSwapped)
                    ++c.frame;
                else if (pixel == kRendererGround || pixel == kRendererGroundSwapped)
                    ++c.ground;
                else
                    ++c.other;
            }
        return c;
    };
    // The rectangle is the frame's full size, counted from its own corner.
    AttachHostPreview(frame, RECT{0, 0, 160, 120});
    const Count framed = count();
    EXPECT_GT(framed.frame, 0) << "a frame until an element comes";
    EXPECT_EQ(framed.ground, 0);

    // The last three numbers of a box are its size: the tall one stands 2 high on a base of 1 by
    // 0.2, the flat one 0.3 high on a base of 3 by 2. Shapes so unlike cannot give nearly the same
    // picture.
    const std::vector<OutlineBox> tall{{0, 0, 0, 1, 0.2f, 2}}, flat{{0, 0, 0, 3, 2, 0.3f}};
    ShowInHostPreview(frame, tall);
    const Count drawn = count();
    EXPECT_EQ(drawn.frame, 0);
    // Of 19200 pixels, more than 4800 have to be ground and, on the next line, more than 960
    // something else. These are loose floors that leave room for the renderer's shading and scale.
    EXPECT_GT(drawn.ground, 160 * 120 / 4) << "the renderer's ground around the element";
    EXPECT_GT(drawn.other, 160 * 120 / 20) << "the element itself";
    // Kept before the next outline is shown, since the frame itself holds just the latest picture.
    const win::Surface tallPicture = driver.Capture(frame);
    ShowInHostPreview(frame, flat);
    // Compares the centre pixel and one 40 rows above it. The check fails only if both are
    // unchanged, so one of them may happen to have the same colour in both pictures.
    EXPECT_FALSE(driver.Capture(frame).Row(60)[80] == tallPicture.Row(60)[80] &&
                 driver.Capture(frame).Row(20)[80] == tallPicture.Row(20)[80])
        << "another outline replaces the one before";
    ShowInHostPreview(frame, {});
    EXPECT_GT(count().ground, 0) << "nothing to draw leaves what shows";

    // The preview is taken off while its window still exists, and the window is destroyed
    // afterwards.
    DetachHostPreview(frame);
    EXPECT_FALSE(HasHostPreview(frame));
    DestroyWindow(parent);
}

// The layout check finds what a person sees wrong in a dialog, and nothing in one laid out well.
TEST(LayoutCheck, FindsCutTextsControlsOverFramesAndCombosWhoseEntriesLookAlike)
{
    // Builds a small dialog for each case: a group box and one control, with at most the one fault
    // the case is about.
    win::testing::Driver driver;
    struct Case {
        const char* name;
        const char* className;
        const char* text;
        DWORD style;
        RECT place;  // in the dialog: left, top, right, bottom
        std::vector<std::string> entries;
        const char* found;  // what the check says of it; empty for nothing
    };
    // It begins like the third entry of the combo box, so in a narrow box both show the same
    // start. "Non coupé" differs from its first letter.
    const std::string twoLike = "Coupé avec représentation d'escalier inf.";
    // The group box covers x 10 to 210 and y 20 to 100. The unit from 180 to 210 reaches its right
    // border and the label from 90 to 104 crosses its bottom one. The combo boxes and lists start
    // at y 110, clear of the frame, so frame faults do not mix with theirs. The same entries pass
    // at 280 pixels wide and fail at 100.
    const Case cases[] = {
        {"a label that fits", "Static", "Angle :", SS_LEFT, {20, 40, 120, 56}, {}, ""},
        {"a label cut at the right", "Static", "Coupé avec représentation", SS_LEFTNOWORDWRAP, {20, 40, 60, 56}, {},
         "text cut at the right"},
        {"a label of two lines in the room of one", "Static", "Hauteur chanfrein :", SS_LEFT, {20, 40, 70, 50}, {},
         "text cut at the bottom"},
        {"a unit over the group's right border", "Static", "Degr.", SS_LEFT, {180, 40, 210, 56}, {},
         "lies over the frame of"},
        {"a label over the group's bottom border", "Static", "cm", SS_LEFT, {20, 90, 60, 104}, {},
         "lies over the frame of"},
        {"a check box cut", "Button", "Têtes de pannes visibles", BS_AUTOCHECKBOX, {20, 40, 80, 56}, {},
         "text cut at the right"},
        {"a combo box as wide as its entries", "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 110, 290, 190},
         {"Non coupé", twoLike, "Coupé avec représentation au-dessus"}, ""},
        {"a combo box whose entries look alike closed", "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL,
         {10, 110, 110, 190}, {"Non coupé", twoLike, "Coupé avec représentation au-dessus"}, "both show as"},
        // A list view's one column, 160 pixels wide, with its heading and a text.
        {"a list view whose column shows its texts", "SysListView32", "", LVS_REPORT | WS_BORDER, {10, 110, 290, 190},
         {"Matériaux", "Bois massif"}, ""},
        {"a list view whose column cuts a text", "SysListView32", "", LVS_REPORT | WS_BORDER, {10, 110, 290, 190},
         {"Matériaux", "Bois lamellé-collé, en lamelles de résineux"}, "its column 0 cuts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                      nullptr, nullptr);
        // For a child window the menu parameter carries the control's id, hence the cast of 1 here
        // and 2 below.
        CreateWindowExA(0, "Button", "Caissons", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 20, 200, 80, dialog,
                        reinterpret_cast<HMENU>(1), nullptr, nullptr);
        HWND control = CreateWindowExA(0, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, c.place.left,
                                       c.place.top, c.place.right - c.place.left, c.place.bottom - c.place.top,
                                       dialog, reinterpret_cast<HMENU>(2), nullptr, nullptr);
        // A list view reads its two entries differently: the first is the heading of its column,
        // the second the text of its one row.
        if (std::string(c.className) == "SysListView32") {
            LVCOLUMNA column{};
            // The mask tells the control which fields are filled in; text or width not named here
            // would be ignored.
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 160;
            // The structure has a plain char* because it also serves for reading texts back; an
            // insertion only reads from it.
            column.pszText = const_cast<char*>(c.entries[0].c_str());
            SendMessageA(control, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.pszText = const_cast<char*>(c.entries[1].c_str());
            SendMessageA(control, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        } else {
            // Labels and buttons have no entries, so this loop sends combo box messages to combo
            // boxes alone.
            for (const std::string& entry : c.entries)
                SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        driver.RunUntilIdle();
        const std::vector<std::string> faults = CheckLayout(dialog, "test");
        std::string all;
        for (const std::string& fault : faults)
            all += fault + "\n";
        // With an expected text, it is enough that one of the faults contains it. Without one
        // there must be no fault at all, which is the stricter half of the test.
        if (*c.found)
            EXPECT_NE(all.find(c.found), std::string::npos) << all;
        else
            EXPECT_TRUE(faults.empty()) << all;
        // Takes the group box and the control along, so the next case starts with an empty screen.
        DestroyWindow(dialog);
    }
}

// Two labels one above the other read as one text when nothing parts them; a label may go on in
// the text below it, though.
TEST(LayoutCheck, FindsLabelsWhoseTextsTouch)
{
    // Both labels have the same width, height and left edge; the cases differ in the texts and in
    // where the lower one starts.
    win::testing::Driver driver;
    struct Case {
        const char* name;
        const char* upper;
        const char* lower;
        int lowerTop;  // the upper label stands at 40, two lines high
        bool found;
    };
    // With the upper label at 40, two lines end at 66. A lower label at 66 touches it and one at
    // 70 does not. The third starts at 53, right under the single line of an upper text whose
    // closing line break marks it as going on.
    const int lines = 2 * 13;  // two lines of the dialogs' font
    // The literals are split after \xA9 because a hexadecimal escape takes in all hex digits that
    // follow, and the b of "bord" is one. Before the r of "ral" no split is needed.
    const Case cases[] = {
        {"two labels of two lines, no room between", "D\xC3\xA9" "bord lat\xC3\xA9ral\ngauche :",
         "D\xC3\xA9" "bord lat\xC3\xA9ral\ndroit :", 40 + lines, true},
        {"the same, a few pixels apart", "D\xC3\xA9" "bord lat\xC3\xA9ral\ngauche :",
         "D\xC3\xA9" "bord lat\xC3\xA9ral\ndroit :", 40 + lines + 4, false},
        {"a label going on below", "Maxi. entre chevrons\n", "par rapport au pignon :", 40 + 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                      nullptr, nullptr);
        // Both tuples have to be of the same type for the braced list, which works because the
        // texts are both const char* and the rest are int. The id is widened to pointer size
        // before it is cast to a handle.
        for (const auto& [text, top, id] : {std::tuple{c.upper, 40, 1}, std::tuple{c.lower, c.lowerTop, 2}})
            CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | SS_LEFT, 20, top, 120, lines, dialog,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        driver.RunUntilIdle();
        std::string all;
        for (const std::string& fault : CheckLayout(dialog, "test"))
            all += fault + "\n";
        // Compares two truth values, so a fault that is missing and one that is not wanted both
        // fail.
        EXPECT_EQ(all.find("touches the text of") != std::string::npos, c.found) << all;
        DestroyWindow(dialog);
    }
}

// Calls the window table's slots directly in place of a library, on combo boxes made here, and
// follows two texture parts from their first texture to the names read back.
TEST(HostTextures, TheHostOffersItsSamplesAndAnswersParcourirWithItsFileDialog)
{
    const OwnSettings settings;
    win::testing::Driver driver;
    // Two folders, because a file chosen outside the host's texture folder has to be accepted as
    // well.
    win::TemporaryFolder program, elsewhere;
    CallbackRecorder recorder;
    const std::string folder = program.Posix("Textures");
    ASSERT_TRUE(recorder.Textures().UseFolder(folder));
    ASSERT_TRUE(WriteSampleFile(elsewhere.Posix("Marbre.bmp"), SolidBitmap(250, 250, 245)));

    HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                  nullptr);
    // InitDialog takes both arrays with one count, so the combo box and the button of a part share
    // an index.
    HWND combos[2], buttons[2];
    for (int part = 0; part < 2; ++part) {
        combos[part] = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10 + 30 * part,
                                       150, 100, dialog, nullptr, nullptr, nullptr);
        // Added before InitDialog, so "<Aucun>" is entry 0 and the host's textures follow it:
        // Hetre at 1, Chene at 2, Crepi at 3.
        SendMessageA(combos[part], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<Aucun>"));
        buttons[part] = CreateWindowExA(0, "Button", "Parcourir...", WS_CHILD | WS_VISIBLE, 170, 10 + 30 * part, 80, 20,
                                        dialog, nullptr, nullptr, nullptr);
    }
    const tFensterDialogCallBacks& table = *recorder.Window();
    // The host appends its texture names to both combo boxes here and selects one for each part.
    ASSERT_EQ(table.InitDialog(nullptr, nullptr, 2, combos, buttons), 1);
    auto shown = [&](int part) { return driver.Inspect(combos[part]).text; };
    EXPECT_EQ(driver.Inspect(combos[0]).items,
              (std::vector<std::string>{"<Aucun>", "Hetre", "Chene", "Crepi", "Tuiles", "Ardoise", "Verre"}));
    EXPECT_EQ(shown(0), "Hetre") << "each part shows the texture the host gives it";
    EXPECT_EQ(shown(1), "Chene");

    // A choice in the list, then one through the file dialog, among the samples and elsewhere.
    SendMessageA(combos[0], CB_SETCURSEL, 3, 0);
    // CB_SETCURSEL sends no notification to the parent, so the change is passed on by hand, as a
    // dialog procedure would. Entry 3 is Crepi.
    EXPECT_EQ(table.SelChange(0, 3), 1);
    // The answer is left ready beforehand, because QueryTexture opens the file dialog and returns
    // after it has closed.
    driver.AnswerFileDialog({folder + "/Ardoise.bmp"});
    EXPECT_EQ(table.QueryTexture(1), 1);
    EXPECT_EQ(shown(1), "Ardoise");
    ASSERT_FALSE(driver.CommonDialogs().empty());
    EXPECT_EQ(driver.CommonDialogs().back().kind, win::CommonDialogRecord::Kind::Open);
    EXPECT_EQ(driver.CommonDialogs().back().initialFolder, folder) << "it opens on the host's textures";
    driver.AnswerFileDialog({elsewhere.Posix("Marbre.bmp")});
    EXPECT_EQ(table.QueryTexture(0), 1);
    EXPECT_EQ(shown(0), "Marbre");
    driver.CancelCommonDialog();
    // Returns 0 and leaves the part with its earlier texture, as the next line shows.
    EXPECT_EQ(table.QueryTexture(0), 0) << "cancelled: nothing chosen";
    EXPECT_EQ(shown(0), "Marbre");
    // The latest choice of each part, in order of the parts: Marbre has taken the place of Crepi
    // in part 0.
    EXPECT_EQ(recorder.Textures().Chosen(static_cast<int>(Table::Window)), (std::vector<std::string>{"Marbre", "Ardoise"}));

    // The dialog reads back what the host knows, and gives textures by name.
    char** names = nullptr;
    int32_t count = 0;
    // Both results stop the test on failure, since the names are indexed right after.
    ASSERT_EQ(table.GetTextures(&names, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "Marbre");
    EXPECT_STREQ(names[1], "Ardoise");
    // A name given by the dialog may carry a path set off by '>'. What is kept is the last piece
    // with its extension, "Chene.bmp", whereas names chosen through the list or the file dialog
    // are shown without one. The slot answers 0 and the name is taken all the same.
    EXPECT_EQ(table.SetTexture(1, const_cast<char*>(">Texturen>Chene.bmp")), 0);
    EXPECT_EQ(recorder.Textures().Chosen(static_cast<int>(Table::Window))[1], "Chene.bmp");
    DestroyWindow(dialog);
}

// In metres, as the outlines are, while many of the records they come from hold centimetres.
struct Extent {
    float width, depth, height;
};

// How far an outline reaches along x, y and z, its boxes turned and sloped as they stand.
Extent ExtentOf(const std::vector<OutlineBox>& boxes)
{
    // Starts far outside any real size, so the first corner replaces both limits. For an empty
    // outline the limits stay crossed and the extent comes out negative, which is why callers
    // check for boxes first.
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (const OutlineBox& b : boxes)
        for (const auto& corner : Corners(b))
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], corner[static_cast<size_t>(i)]);
                high[i] = std::max(high[i], corner[static_cast<size_t>(i)]);
            }
    return Extent{high[0] - low[0], high[1] - low[1], high[2] - low[2]};
}

// Each element's outline at its dimensions: the extent of its boxes against the record's sizes.
TEST(HostPreview, EachElementsOutlineHasItsDimensions)
{
    const auto extent = ExtentOf;
    const WindowRecord window = MakeWindow(0);
    const WindowRecord macro = MakeWindow(3);
    const WindowRecord fixed = MakeCatalogueWindow("C:\\Modeles\\F100.mod");
    const DoorRecord door = MakeDoor("C:\\Modeles\\porte.hvo");
    const StairRecord stair = MakeStair(0);
    const RoofRecord roof = MakeRoof(3);
    const DormerRecord dormer = MakeDormer(2);
    // Stops before any of the records is dereferenced below. The dormer's holder is tested through
    // its member, the others by themselves.
    ASSERT_TRUE(window && macro && fixed && door && stair && roof && dormer.dormer);
    struct Case {
        const char* element;
        std::vector<OutlineBox> outline;
        Extent expected;  // metres; a negative height: at least that high
    };
    const GAUBE& d = *dormer.dormer.get();
    // Sizes held in centimetres are divided by 100; those of the catalogue window and the door are
    // in metres already and go in unchanged. For the stair, 16 steps of 28 cm give a depth of 4.48
    // m.
    const Case cases[] = {
        {"window", WindowOutline(*window.get()),
         {float(window->pParam->kopf0.dBreite) / 100, float(window->pParam->dRahmenDicke) / 100,
          float(window->pParam->kopf0.dHoehe) / 100}},
        {"window macro", WindowOutline(*macro.get()),
         {float(macro->pParam->makro.dOeffnungBreite) / 100, float(macro->pParam->dRahmenDicke) / 100,
          float(macro->pParam->makro.dOeffnungHoehe) / 100}},
        {"catalogue window", WindowOutline(*fixed.get()), {fixed->pFest->fBreite, 0.07f, fixed->pFest->fHoehe}},
        {"door", DoorOutline(*door.get()), {door->pParam->fBreite, 0.12f, door->pParam->fHoehe + 0.08f}},
        {"stair", StairOutline(*stair.get()),
         {stair->fLaufbreite / 100, stair->lAnzahlStufen * stair->fAuftritt / 100, stair->fGesamthoehe / 100}},
        // The dormer's window pane stands a centimetre in front of its body.
        {"dormer", DormerOutline(d), {float(d.dBreite) / 100, float(d.dTiefe) / 100 + 0.01f, float(d.dHoehe) / 100}},
        // A hipped roof over 10 x 8 m at 35 degrees, its eaves at 2.5 m: the ridge 4 m tan 35 higher.
        {"roof", RoofOutline(*roof.get()), {10, 8, -(2.5f + 4 * 0.7f - 0.1f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Keeps an empty outline from reaching the extent, whose limits would then be meaningless.
        ASSERT_FALSE(c.outline.empty());
        const Extent e = extent(c.outline);
        EXPECT_NEAR(e.width, c.expected.width, 1e-3);
        EXPECT_NEAR(e.depth, c.expected.depth, 1e-3);
        // The roof expects -(2.5 + 2.8 - 0.1) = -5.2, so its height has to be at least 5.2 m, just
        // under the ridge at about 5.3 m. The other elements are compared to the millimetre.
        if (c.expected.height < 0)
            EXPECT_GE(e.height, -c.expected.height);
        else
            EXPECT_NEAR(e.height, c.expected.height, 1e-3);
    }
    // Records without a sound size give none.
    TREPPE flat = *stair.get();
    flat.fGesamthoehe = 0;
    EXPECT_TRUE(StairOutline(flat).empty());
    // No boxes give no object, and the caller can test the result for that.
    EXPECT_FALSE(MakeOutlineObject({}, nullptr));
}

// Each kind of stair in the plan its record gives: flights turning at landings or winders, treads
// round a centre, a sloped ramp, steps along the plan polygon. Metres; the samples are 90 cm
// wide, 16 steps of 28 cm (8 in the last flight), 280 cm high.
TEST(HostPreview, EachStairKindIsDrawnInItsOwnPlan)
{
    struct Case {
        int32_t kind;
        float width, depth, tolerance;  // the plan's extent
        const char* shape;
    };
    // The width of a flight and the going of a step, from which the plans are worked out. A flight
    // of 16 steps is 16 * 0.28 = 4.48 m long.
    const float w = 0.9f, g = 0.28f;
    // Kind 2 is 0.9 + 8 * 0.28 = 3.14 m wide and 4.48 + 0.9 = 5.38 m deep. Kind 4 puts two flights
    // side by side with 0.1 m between them, 1.9 m. Kind 12 goes round the whole circle, so twice
    // the 1.2 m radius. Kind 14 adds half a width beyond the polygon's line. The tolerances grow
    // where treads are turned and their corners do not end exactly on the ideal plan.
    const Case cases[] = {
        {0, w, 16 * g, 0.01f, "one straight flight"},
        {2, w + 8 * g, 16 * g + w, 0.01f, "a landing, then the last flight to the right"},
        {4, 2 * w + 0.1f, 16 * g + w, 0.01f, "two flights side by side over a landing"},
        {6, w + 3 * g, 4 * g + w, 0.05f, "winders round the corner between the start and end runs"},
        {8, 1.2f, 1.2f, 0.1f, "treads radiating over a quarter circle of 1.2 m"},
        {12, 2.4f, 2.4f, 0.1f, "treads round the core over a whole turn of 1.2 m"},
        {14, 3 + w / 2, 2 + w / 2, 0.15f, "steps along the polygon of 3 m and 2 m"},
        {16, w + 3 * g, 4 * g + w, 0.05f, "the catalogue's Quart_Tournant turns as a quarter turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const StairRecord stair = MakeStair(c.kind);
        ASSERT_TRUE(stair);
        const std::vector<OutlineBox> outline = StairOutline(*stair.get());
        ASSERT_FALSE(outline.empty());
        const Extent e = ExtentOf(outline);
        EXPECT_NEAR(e.width, c.width, c.tolerance);
        EXPECT_NEAR(e.depth, c.depth, c.tolerance);
        EXPECT_NEAR(e.height, 2.8f, 0.01f);
    }
    // The ramp is one slab rising by the height to climb over its length.
    const StairRecord ramp = MakeStair(13);
    ASSERT_TRUE(ramp);
    const std::vector<OutlineBox> slab = StairOutline(*ramp.get());
    // Stops on any other count, because the slab is then read by index.
    ASSERT_EQ(slab.size(), 1u);
    // The slope is held as a rise over the box and not as a height of steps, hence a check of its
    // own and no row in the table above.
    EXPECT_NEAR(slab[0].rise, ramp->fGesamthoehe / 100, 1e-4);
    EXPECT_NEAR(slab[0].depth, ramp->fLauflaenge / 100, 1e-4);

    // On the screen: the straight flight and the helical stair are two different pictures.
    win::testing::Driver driver;
    HWND parent =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    HWND frame = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, 10, 10, 160, 120, parent,
                                 nullptr, nullptr, nullptr);
    AttachHostPreview(frame, RECT{0, 0, 160, 120});
    // Shows one kind after the other in the same frame and lets it paint before taking the
    // picture. The surface is returned, so the first picture survives the second.
    auto picture = [&](int32_t kind) {
        const StairRecord stair = MakeStair(kind);
        ShowInHostPreview(frame, StairOutline(*stair.get()));
        driver.RunUntilIdle();
        return driver.Capture(frame);
    };
    const win::Surface straight = picture(0), helical = picture(12);
    int differ = 0;
    // One pair of limits serves both pictures, as both were taken from the same frame. More than
    // 1920 of the 19200 pixels have to differ.
    for (int y = 0; y < straight.Height(); ++y)
        for (int x = 0; x < straight.Width(); ++x)
            differ += (straight.Row(y)[x] & 0xFFFFFF) != (helical.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(differ, 160 * 120 / 10) << "the helical stair shows as the straight flight";
    DetachHostPreview(frame);
    DestroyWindow(parent);
}

// Loading fails without an exception: Load returns false and Error names the folders in the order
// they were searched, the program's own first.
TEST(HostLoad, AMissingLibraryNamesTheFoldersSearched)
{
    const OwnSettings settings;
    HvDlgHost host("/nonexistent/hvdlg");
    EXPECT_FALSE(host.Load());
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(host.Error(), "the library HvDlg.dll does not load from " + program + " or /nonexistent/hvdlg");
    // After a failed load the tables still exist but hold no addresses, so a call ends in the same
    // exception as a single missing export.
    EXPECT_THROW(host.exports.setup.GetIniPath(), MissingExport);

    const std::vector<std::string> names = HvDlgExportNames();
    // binary_search below needs this order, and in a sorted list a name that occurs twice stands
    // beside itself, which is what adjacent_find looks for.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "no export in two families";
    for (const char* name : {"FensterPromptDialog", "SlapShowDialog", "vqICCompressorFree", "LoadStrID_n"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
}

// The defined functions with C names that a shared object exports.
std::set<std::string> CExports(const std::string& path)
{
    // nm prints three columns for a defined symbol: address, type and name. Undefined symbols have
    // no address and would shift the reading by one word, so they are left out.
    std::istringstream lines(test_support::RunTool("nm -D --defined-only " + path));
    std::set<std::string> names;
    std::string address, type, name;
    // T marks a function in the text section that is visible outside. Names starting with _Z are
    // mangled C++ names, and other names with a leading underscore, such as _init, are passed over
    // too.
    while (lines >> address >> type >> name)
        if (type == "T" && name.rfind("_Z", 0) != 0 && name[0] != '_')
            names.insert(name);
    return names;
}

// The library's own C exports: the platform layer it carries exports C names too, as the program
// that carries the same layer does.
std::vector<std::string> OwnCExports(const std::string& folder)
{
    const std::set<std::string> platform = CExports("/proc/self/exe");
    // Names are taken from a set and so arrive sorted, which lets the caller compare them with a
    // plain list in alphabetical order.
    std::vector<std::string> own;
    for (const std::string& name : CExports(folder + "/libHvDlg.so"))
        if (!platform.count(name))
            own.push_back(name);
    return own;
}

TEST(HostExports, TheTablesHoldEveryCExportOfTheLibrary)
{
    EXPECT_EQ(OwnCExports(PROBE_FOLDER),
              (std::vector<std::string>{"DachEditDialog", "DialogSetzeMassEinheit", "FensterPromptDialog", "GetIniPath",
                                        "HalvoDlgSetStartOptions", "ProbeCallAfterEnd", "ProbeTimerTicks",
                                        "SetGeschossInfo"}))
        << "the probe's exports, read as the library's are";
    // The probe has been checked by now, so a build without the library still tests the reading of
    // exports before it skips the rest.
    if (HvDlgBuildFolder().empty())
        GTEST_SKIP() << "HvDlg is not built yet";
    // The library grows family by family: each of its C exports is one the host binds.
    const std::vector<std::string> names = HvDlgExportNames();
    for (const std::string& name : OwnCExports(HvDlgBuildFolder()))
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name << " is not in the host's tables";
}

TEST(HostRecords, EveryKindIsMadeCopiedAndFreedByItsLibrary)
{
    // The count is compared with its value at the start and not with zero, so blocks that others
    // hold in the same process do not matter.
    const int32_t liveBefore = HvFitoutTest_LiveBlocks();
    for (int32_t kind = 0; kind <= 6; ++kind) {
        WindowRecord window = MakeWindow(kind);
        ASSERT_TRUE(window) << "window kind " << kind;
        FENSTERALLG* copy = nullptr;
        // The copy belongs to this test and goes back to the library that made it. Note the two
        // forms: the window's release takes the address of the pointer, the stair's the pointer
        // itself. The record frees itself at the end of the round.
        ASSERT_TRUE(FensterKopiereHandle(window.get(), &copy));
        FensterLoesche(&copy);
    }
    for (int32_t kind = 0; kind <= 18; ++kind) {
        StairRecord stair = MakeStair(kind);
        ASSERT_TRUE(stair) << "stair kind " << kind;
        TREPPE* copy = nullptr;
        ASSERT_TRUE(Treppen32CopyHandle(stair.get(), &copy));
        Treppen32FreeHandle(copy);
    }
    // Covers the windows and stairs above. The roofs and dormers below are made after this
    // comparison and are not part of it.
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), liveBefore);
    for (int32_t type = 1; type <= 14; ++type) {
        RoofRecord roof = MakeRoof(type);
        ASSERT_TRUE(roof) << "roof type " << type;
        DACH_Struktur* copy = nullptr;
        ASSERT_TRUE(Dach32CopyHandle(roof.get(), &copy));
        EXPECT_EQ(copy->lDachTyp, type);
        Dach32FreeHandle(&copy);
    }
    for (int32_t kind = 1; kind <= 8; ++kind) {
        DormerRecord dormer = MakeDormer(kind);
        ASSERT_TRUE(dormer.dormer) << "dormer kind " << kind;
        EXPECT_EQ(dormer.dormer->lGaubenArt, kind);
    }
    // One past the last kind gives an empty holder instead of some default dormer.
    EXPECT_FALSE(MakeDormer(9).dormer);

    // Empty strings keep their place, so "Lyon" stays at index 2, and the first entry beyond those
    // given is null.
    const PersonRecord client({"Dupont", "", "Lyon"});
    EXPECT_STREQ(client.get()->entries[2], "Lyon");
    EXPECT_EQ(client.get()->entries[3], nullptr);
    const ProjectRecord project({"Maison", "", "", "Lot 4"}, 1, 2, 3);
    EXPECT_STREQ(project.get()->entries[3], "Lot 4");
    // The last of the three numbers handed over, which shows that they arrive in order.
    EXPECT_EQ(project.get()->value1780, 3);
}

using test_support::CommandRun;
using test_support::RunCommand;

// The runner as a person starts it, on the probe.
CommandRun RunRunner(const std::string& arguments)
{
    // The command goes through a shell, which splits the arguments at spaces and merges the error
    // output into the text the tests search.
    return RunCommand(std::string(HVDLG_HOST_PROGRAM) + " --library " + PROBE_FOLDER + " " + arguments + " 2>&1");
}

std::string FileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string and no error. Callers therefore check
    // that the bytes are not empty before taking two equal results as equal pictures.
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators read the bytes as they are; formatted reading would skip white
    // space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The runner's own process, started once per case: each case is a test of its own.
using HvDlgRunner = Host;

TEST_F(HvDlgRunner, EndsTheDialogAndWritesThePicturesRunExportWrites)
{
    // The same dialog through RunExport, ended as the runner ends it.
    win::TemporaryFolder here;
    WindowRecord window = MakeWindow(0);
    // Without a prefix the files are called "137.png", "137-tab1.png" and so on, which is the part
    // that follows "window-0-" in the runner's names.
    options.prefix.clear();
    options.folder = here.PosixPath();
    options.endWith = IDOK;
    // An empty script touches nothing in the dialog, so endWith alone ends it, with OK.
    const ExportRun run = OpenWindow(window, DialogScript());
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    // The library is let go here before the runner loads it in a process of its own.
    host.Unload();

    win::TemporaryFolder out;
    const CommandRun ok = RunRunner("--ok --out " + out.PosixPath() + " --window 0");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("--window 0: result 1\n"), std::string::npos) << ok.output;
    EXPECT_NE(ok.output.find("--window 0: record window catalogue 0 roof 0 kind 0\n"
                             "--window 0: record window shape: width "),
              std::string::npos)
        << ok.output;
    EXPECT_NE(ok.output.find("--window 0: record window sill: height 0 cm,"), std::string::npos) << ok.output;
    // The runner's pictures are named after the element; each is the one RunExport writes.
    for (const char* name : {"137.png", "137-tab1.png", "137-tab2.png"}) {
        // The runner's file is checked for content first; otherwise two files that are both
        // missing would count as equal.
        const std::string picture = FileBytes(out.Posix(std::string("window-0-") + name));
        EXPECT_FALSE(picture.empty()) << name;
        EXPECT_TRUE(picture == FileBytes(here.Posix(name))) << name << " differs from RunExport's";
    }
    EXPECT_NE(ok.output.find("\n3 pictures written to " + out.PosixPath() + "\n"), std::string::npos) << ok.output;

    // Writes into the same folder again. Ending with Cancel is a normal outcome, so the exit
    // status stays 0 while the printed result is 0 instead of 1.
    const CommandRun cancel = RunRunner("--cancel --out " + out.PosixPath() + " --window 0");
    EXPECT_EQ(cancel.status, 0) << cancel.output;
    EXPECT_NE(cancel.output.find("--window 0: result 0\n"), std::string::npos) << cancel.output;

    // A message box raised by the library is printed as a report. It makes that element's result 0
    // but not the run a failure, and the next element follows.
    const CommandRun reported = RunRunner("--out " + out.PosixPath() + " --roof 2 --window 0");
    EXPECT_EQ(reported.status, 0) << reported.output;
    EXPECT_NE(reported.output.find("--roof 2: report: Aucun dialogue n'est enregistré pour ce type de toit.\n"
                                   "--roof 2: result 0\n"),
              std::string::npos)
        << reported.output;
    EXPECT_NE(reported.output.find("--window 0: result 1\n"), std::string::npos) << reported.output;

    // An export that is missing does make the status 1, yet only after the remaining elements have
    // run.
    const CommandRun missing = RunRunner("--out " + out.PosixPath() + " --polygon --window 0");
    EXPECT_EQ(missing.status, 1) << "the probe has no polygon export\n" << missing.output;
    EXPECT_NE(missing.output.find("--polygon: error: the library has no export SlapShowDialog"), std::string::npos)
        << missing.output;
    EXPECT_NE(missing.output.find("--window 0: result 1"), std::string::npos) << "the next element still runs\n"
                                                                            << missing.output;
}

TEST(HvDlgRunnerCommandLine, BadOptionsAndOutputFolders)
{
    win::TemporaryFolder folder;
    // A plain file where a folder would be needed: no folder can be made beneath it, whatever the
    // rights of the user.
    std::ofstream(folder.Posix("file")) << "not a folder";
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    // A bad command line ends with 64, an output folder that cannot be made with 73. A run that
    // names no element, as with "--ok" alone, gets the usage.
    const Case cases[] = {
        {"--window 0 --fly", 64, "unknown option or element --fly"},
        {"--window 9", 64, "unknown window kind '9' (0-6)"},
        {"--catalogue-window round", 64, "unknown catalogue window kind 'round'"},
        {"--stair", 64, "--stair needs a value"},
        {"--ok", 64, "usage: hvdlg-host"},
        {"--out " + folder.Posix("file/below") + " --window 0", 73, "cannot make"},
    };
    for (const Case& c : cases) {
        const CommandRun ran = RunRunner(c.arguments);
        EXPECT_EQ(ran.status, c.status) << c.arguments << "\n" << ran.output;
        EXPECT_NE(ran.output.find(c.says), std::string::npos) << c.arguments << "\n" << ran.output;
    }

    // Asked for, the usage alone goes to the standard output, and nothing runs.
    const CommandRun help = RunCommand(std::string(HVDLG_HOST_PROGRAM) + " --help --window 0 2>/dev/null");
    EXPECT_EQ(help.status, 0) << help.output;
    // rfind with position 0 matches at the very start alone, so nothing may be printed before the
    // usage.
    EXPECT_EQ(help.output.rfind("usage: hvdlg-host ", 0), 0u) << help.output;
    EXPECT_EQ(help.output.find("unknown"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("result"), std::string::npos) << help.output;
}

// The runner on the library itself, in one run ending every dialog with OK and one ending them with
// Cancel: for each element, the lines it prints in this order (each found after the one before)
// and the pictures named after it. Every picture counted is written once, and is a picture. The OK
// run speaks English and the Cancel run French: the system's own texts follow the locale.
TEST(HvDlgRunnerOnTheLibrary, EachFamilyOpensFromTheRunner)
{
    if (HvDlgBuildFolder().empty())
        GTEST_SKIP() << "HvDlg is not built yet";
    struct Case {
        std::string element;
        std::vector<std::string> lines;  // after "<element>: ", in this order
        std::vector<std::string> pictures;  // after "<element as named>-", sorted
    };
    // Names the pictures of one dialog, with the plain one last. That is sorted order already,
    // because '-' comes before '.' and "137-tab1.png" so precedes "137.png".
    auto tabs = [](const std::string& dialog, int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back(dialog + "-tab" + std::to_string(i) + ".png");
        names.push_back(dialog + ".png");
        return names;
    };
    // Takes its first list by value and sorts the joined result, so calls can be nested without
    // changing their inputs.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    };
    // Shared by both runs: the door's record reads the same after OK and after Cancel, since the
    // runner changes nothing in it.
    const std::string door = "record door: model \"Standard\\Portes\\porte.hvo\", width 0.9 m, height 2.15 m";
    // The lines are beginnings, not whole lines, so what follows them in the output is free.
    // Pictures are listed completely, and one too many fails like one too few.
    const std::vector<Case> ok = {
        {"--door", {"result 1", "record door catalogue 1", door}, {"197.png"}},
        // The window dialogs: the record's shape and sill, in cm, whatever the kind.
        {"--window 0", {"result 1", "record window catalogue 0 roof 0 kind 0", "record window shape: width 100 cm",
                        "record window sill: height 90 cm",
                        "record host textures Fenster: part 0 \"Hetre\", part 1 \"Chene\", part 2 \"Crepi\""},
         tabs("137", 1)},
        {"--window 1", {"result 1", "record window catalogue 0 roof 0 kind 1", "record window bars: vertical"},
         tabs("139", 1)},
        {"--window 2", {"result 1", "record window catalogue 0 roof 0 kind 2", "record window top light: on"},
         tabs("185", 1)},
        {"--window 4", {"result 1", "record window catalogue 0 roof 0 kind 4", "record light well: window \">"},
         tabs("299", 1)},
        {"--window 5", {"result 1", "record window catalogue 0 roof 0 kind 5"}, tabs("143", 1)},
        {"--catalogue-window fixed", {"result 1", "record window catalogue 1 roof 0", "record catalogue window: model"},
         tabs("143", 1)},
        {"--catalogue-window roof", {"result 1", "record window catalogue 1 roof 1", "record roof window angles: top"},
         tabs("151", 1)},
        // The general roof settings, every tab written.
        {"--roof-general",
         {"result 1", "record roof settings slope 45 overhang 50 knee wall 250 covering 8 classic 0"}, tabs("133", 5)},
        // The stair dialogs; the two-quarter-turn stairs, the helical stair and the ramp join the host
        // link with the straight concrete stair's number.
        {"--stair 0", {"result 1", "record stair kind 0 height 280 steps 16",
                       "record stair: width 90 cm, start level 0 cm, height 280 cm, going 28 cm, riser 17.5 cm"},
         tabs("101", 1)},
        {"--stair 4", {"result 1", "record stair kind 4 height 280 steps 16"}, tabs("113", 1)},
        {"--stair 10", {"result 1", "record stair kind 10"}, tabs("150", 1)},
        {"--stair 12", {"result 1", "record stair kind 12"}, tabs("156", 1)},
        {"--stair 13", {"result 1", "record stair kind 13 height 280", "record ramp: slab"}, tabs("105", 1)},
        {"--stair 14", {"result 1", "record stair kind 14 height 280 steps 16", "record stair polygon: points 3"},
         tabs("217", 1)},
        {"--stair 15", {"result 1", "record stair kind 15 height 280 steps 16"}, tabs("215", 1)},
        {"--stair 18", {"result 1", "record stair kind 18 height 280 steps 16"}, tabs("275", 1)},
        // The catalogue stairs after their note: the height and start level typed, the model picked.
        {"--stair 16", {"result 1", "record stair kind 16 height 295 steps 16",
                        "record stair: width 90 cm, start level 12 cm, height 295 cm, going 28 cm, riser 18.4375 cm",
                        "record stair catalogue: model \"GEN Droit\", class 6"},
         {"219.png", "220.png", "274.png"}},
        {"--stair 17", {"result 1", "record stair kind 17 height 295 steps 16",
                        "record stair catalogue: model \"GEN Droit\""},
         {"219.png", "220.png", "274.png"}},
        // The dormers: every kind prints all its fields.
        {"--dormer 1", {"result 1", "record dormer kind 1", "record dormer: face 0"}, tabs("173", 1)},
        {"--dormer 2", {"result 1", "record dormer kind 2", "record dormer windows: count"}, tabs("175", 1)},
        {"--dormer 3", {"result 1", "record dormer kind 3"}, tabs("177", 1)},
        {"--dormer 4", {"result 1", "record dormer kind 4"}, tabs("174", 1)},
        {"--dormer 5", {"result 1", "record dormer kind 5"}, tabs("176", 1)},
        {"--dormer 6", {"result 1", "record dormer kind 6"}, tabs("178", 1)},
        {"--dormer 7", {"result 1", "record dormer kind 7"}, tabs("179", 1)},
        {"--dormer 8", {"result 1", "record dormer kind 8"}, tabs("180", 1)},
        // The roof editor of faces (it joins the host link as 127) with its quantities, timber list
        // and knee-wall sheet; a roof without faces offers no sheet. The first editor, chosen in the
        // general settings (shown before and after it), opens the roof assistant, whose new eaves
        // height asks which eaves follow.
        {"--roof 8", {"result 1", "record roof type 8 faces 4", "record roof face 3: overhang 50 cm"},
         join(tabs("127", 5), join({"184.png", "218.png"}, tabs("280", 2)))},
        {"--roof 13", {"result 1", "record roof type 13 faces 4"}, join(tabs("127", 4), {"184.png", "218.png"})},
        {"--roof-classic", {"result 1", "record roof type 8 faces 4"},
         join(join(tabs("127", 5), tabs("133", 5)),
              join(tabs("133-2", 5), {"184.png", "198.png", "200.png", "218.png"}))},
        // The editor of the other roof types (it joins the host link as 127 too).
        {"--roof 2", {"result 1", "record roof type 2 faces 4", "record roof sections: overhang 1 50 cm"},
         tabs("127", 1)},
        {"--roof 11", {"result 1", "record roof type 11 faces 4"}, tabs("127", 1)},
        // The title block on an installed macro with a free text, its project data given by the host's
        // own dialog.
        {"--titleblock",
         {"result 1", "record title block: tag \"SF-V01.02\", kind 6,",
          "record title block texts: date \"(today)\", text \"Plan de dépôt\", macro \"cartouche-simple.ini\"",
          "record host project data: client \"Dupont\", planner \"Martin\""},
         join(tabs("135", 1), {"9100.png"})},
        // The window-macro editor on a window and, in door mode, on a door; both tabs written.
        {"--window 3", {"result 1", "record window catalogue 0 roof 0 kind 3", "record window macro: bytes"},
         tabs("278", 2)},
        {"--window 6", {"result 1", "record window catalogue 0 roof 0 kind 6"}, tabs("278", 2)},
    };
    // Fewer lines than above, because a cancelled dialog hands back nothing new. Some stair kinds
    // appear in this run and not in the OK run, so the two together cover more dialogs than
    // either.
    const std::vector<Case> cancel = {
        {"--door", {"result 0", "record door catalogue 1", door}, {"197.png"}},
        {"--window 0", {"result 0"}, tabs("137", 1)},
        {"--window 2", {"result 0"}, tabs("185", 1)},
        {"--window 4", {"result 0"}, tabs("299", 1)},
        {"--catalogue-window fixed", {"result 0"}, tabs("143", 1)},
        {"--catalogue-window roof", {"result 0"}, tabs("151", 1)},
        {"--roof-general", {"result 0"}, tabs("133", 5)},
        {"--stair 0", {"result 0"}, tabs("101", 1)},
        {"--stair 5", {"result 0"}, tabs("112", 1)},
        {"--stair 11", {"result 0"}, tabs("149", 1)},
        {"--stair 13", {"result 0"}, tabs("105", 1)},
        {"--stair 14", {"result 0"}, tabs("217", 1)},
        {"--stair 15", {"result 0"}, tabs("215", 1)},
        {"--stair 18", {"result 0"}, tabs("275", 1)},
        // Cancelled, the catalogue stair hands back nothing: the host's record stays as it was.
        {"--stair 16", {"result 0", "record stair kind 16 height 280 steps 16",
                        "record stair catalogue: model \"Quart_Tournant\""},
         {"219.png", "220.png", "274.png"}},
        {"--stair 17", {"result 0"}, {"219.png", "220.png", "274.png"}},
        {"--dormer 2", {"result 0"}, tabs("175", 1)},
        {"--roof 8", {"result 0", "record roof type 8 faces 4"},
         join(tabs("127", 5), join({"184.png", "218.png"}, tabs("280", 2)))},
        {"--roof-classic", {"result 0", "record roof type 8 faces 4"},
         join(join(tabs("127", 5), tabs("133", 5)), join(tabs("133-2", 5), {"184.png", "198.png", "218.png"}))},
        {"--roof 2", {"result 0", "record roof type 2 faces 4"}, tabs("127", 1)},
        {"--window 3", {"result 0"}, tabs("278", 2)},
        {"--window 6", {"result 0"}, tabs("278", 2)},
    };
    // The roof editor's texts are all its own; the roof assistant's buttons are the system's.
    struct RoofPictures {
        std::string editor, assistant;  // the files' bytes
    };
    // Filled once per run and compared after both, as the comparison needs the pictures of both
    // locales.
    std::map<std::string, RoofPictures> roofPictures;  // by locale
    const std::tuple<std::string, std::vector<Case>, std::string> runs[] = {{"--ok", ok, "C.UTF-8"},
                                                                              {"--cancel", cancel, "fr_FR.UTF-8"}};
    for (const auto& [end, cases, locale] : runs) {
        SCOPED_TRACE(end);
        win::TemporaryFolder out;
        // All elements go into one command line, so one process opens them one after another and
        // an element that leaves something behind can disturb those after it.
        std::string arguments;
        for (const Case& c : cases)
            arguments += " " + c.element;
        // The run keeps its settings (the control's registration) in a folder of its own: runs of
        // other tests at the same time would otherwise register into the same one.
        const CommandRun ran = RunCommand("env -u HALVO_CONFIG_DIR LC_ALL=" + locale + " " +
                                          std::string(HVDLG_HOST_PROGRAM) + " " + end + " --out " + out.PosixPath() +
                                          arguments + " 2>&1");
        EXPECT_EQ(ran.status, 0) << ran.output;
        EXPECT_EQ(ran.output.find(": error: "), std::string::npos) << ran.output;
        EXPECT_EQ(ran.output.find(": layout: "), std::string::npos)
            << "a text cut or over a frame, or a list narrower than its entries:\n" << ran.output;
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out.PosixPath()))
            if (entry.path().extension() == ".png")
                written.push_back(entry.path().filename().string());
        std::sort(written.begin(), written.end());
        size_t expectedPictures = 0;
        for (const Case& c : cases) {
            // The place where the search goes on. It moves past each line found, which enforces
            // the order; a missing line leaves it where it was, so the lines after it are still
            // looked for.
            size_t at = 0;
            for (const std::string& line : c.lines) {
                const std::string whole = c.element + ": " + line;
                const size_t found = ran.output.find(whole, at);
                EXPECT_NE(found, std::string::npos) << "no line '" << whole << "'\n" << ran.output;
                if (found != std::string::npos)
                    at = found + whole.size();
            }
            // Turns an option into the start of its file names: "--window 0" loses its dashes and
            // becomes "window-0".
            std::string name = c.element.substr(2);
            std::replace(name.begin(), name.end(), ' ', '-');
            std::vector<std::string> mine;
            // Keeps files where the name is followed by a dash and a dialog number: for "roof-8",
            // the file "roof-8-127-tab1.png" counts as "127-tab1.png".
            for (const std::string& file : written)
                if (file.rfind(name + "-", 0) == 0 &&
                    std::isdigit(static_cast<unsigned char>(file[name.size() + 1])))  // not "roof-8" of "roof-80"
                    mine.push_back(file.substr(name.size() + 1));
            std::vector<std::string> expected = c.pictures;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(mine, expected) << c.element;
            expectedPictures += expected.size();
        }
        // The lists above were compared element by element; this total catches a picture that
        // belongs to none of them.
        EXPECT_EQ(written.size(), expectedPictures) << "no picture of another name";
        EXPECT_NE(ran.output.find(std::to_string(written.size()) + " pictures written to " + out.PosixPath()),
                  std::string::npos)
            << ran.output;
        // One reader for all the run's pictures (each start costs a tenth of a second); it fails
        // when any of them is no picture, and its output names the one.
        std::string pictures;
        for (const std::string& picture : written)
            pictures += " '" + out.Posix(picture) + "'";
        const CommandRun read = test_support::RunCommand("identify" + pictures + " 2>&1");
        EXPECT_EQ(read.status, 0) << read.output;

        // Every dialog with a preview shows the element drawn there: by the host, or by the
        // library's preview the host gave the element, both on the renderer's blue ground. A
        // parametric window of kind 5 carries no size of its own to draw.
        const std::set<std::string> withPreview{"101", "105", "112", "113", "127", "137", "139", "143", "149", "150",
                                                "151", "156", "173", "174", "175", "176", "177", "178", "179", "180",
                                                "185", "197", "215", "217", "219", "275", "278", "299"};
        std::string previews;
        for (const std::string& picture : written) {
            // Reads the dialog's number between the last dash and ".png". In "roof-8-127.png" the
            // dash is at 6 of 14 characters, and 14 - 6 - 5 = 3 leaves "127"; the 5 stands for the
            // dash and the extension.
            const size_t dash = picture.rfind('-');
            const std::string dialog = picture.substr(dash + 1, picture.size() - dash - 5);
            if (withPreview.count(dialog) && picture.find("-tab") == std::string::npos &&
                picture.rfind("window-5-", 0) != 0)
                previews += " '" + out.Posix(picture) + "'";
        }
        // Without a file name the converter would have nothing to read, so the test stops here.
        ASSERT_FALSE(previews.empty());
        // Everything that is not the ground colour is painted black and the ground white, so the
        // mean of the picture is the share of ground: 0.05 means 5 percent. One line with name and
        // share comes out per picture.
        const CommandRun ground = test_support::RunCommand(
            "convert" + previews +
            " -fill black +opaque 'rgb(26,51,153)' -fill white -opaque 'rgb(26,51,153)' -format '%f %[fx:mean]\\n' info:");
        ASSERT_EQ(ground.status, 0) << ground.output;
        std::istringstream shares(ground.output);
        std::string file;
        double share = 0;
        int looked = 0;
        // The loop ends quietly at the first line that does not parse, so the pictures are counted
        // and more than ten are required afterwards.
        while (shares >> file >> share) {
            ++looked;
            EXPECT_GT(share, 0.02) << file << " shows no drawn preview";
        }
        EXPECT_GT(looked, 10);
        roofPictures[locale] = {FileBytes(out.Posix("roof-8-127.png")), FileBytes(out.Posix("roof-8-280.png"))};
    }
    // Looking up a locale that is absent would insert an empty entry, and the checks for content
    // below would then fail. The first reference stays valid through the second lookup, since a
    // map does not move its entries.
    const RoofPictures& english = roofPictures["C.UTF-8"];
    const RoofPictures& french = roofPictures["fr_FR.UTF-8"];
    EXPECT_FALSE(english.editor.empty());
    // Equal editors and different assistants belong together: the first shows that the locale
    // leaves the library's own texts alone, the second that it did take effect in the runs.
    EXPECT_TRUE(english.editor == french.editor) << "the roof editor's own texts are French in both runs";
    EXPECT_FALSE(english.assistant.empty());
    EXPECT_FALSE(english.assistant == french.assistant) << "the roof assistant's buttons are the same in both";
}

}  // namespace
}  // namespace hvdlg_host
