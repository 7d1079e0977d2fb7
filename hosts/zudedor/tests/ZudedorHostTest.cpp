/*
 * Tests the tile-plan engine through its host in three ways: direct calls of the bound exports,
 * scripts run inside the test process, and the runner program started as a separate process.
 * Script tests compare the printed lines, whose leading numbers tie a result to its command, and
 * the number at which a script stops. The fixture gives each test a new runtime folder, on which
 * the engine's use count depends, so a test starts as the only user. Runner processes inherit that
 * folder unless a test hands them another one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/testing/Driver.h"
#include "zudedor_host/HostScript.h"
#include "zudedor_host/ZudedorHost.h"

namespace zudedor_host {
namespace {

// Expected when the folder holds no rendering library, and for an empty folder name. The line
// break is part of the box's text.
const char* const kMissingText =
    "Erreur : La bibliothèque Halvo HVRENDER.DLL n'a pas pu être chargée.\n"
    "Veuillez vérifier l'entrée [Settings] HalvoDir=... dans FP.INI.";
// Expected when the library is there but lacks entry points. LoadHalvoLibraries answers 0 in both
// cases, so only the text tells the two failures apart.
const char* const kIncompleteText =
    "Erreur : Impossible de trouver tous les points d'entrée nécessaires au fichier HVRENDER.DLL.";

// A script that must stop at `line`, saying `reason`, run on a host of its own.
struct RefusedScript {
    // Lines count from 1, and comments and empty lines count too: "load\n\ncall NoSuchExport\n"
    // stops at 3.
    const char* script;
    // Compared with RunHostScript's answer. It cannot be 0 for a refused script, because 0 means
    // that every line ran.
    int line;
    // Only a part of the report, found by searching, so a case may leave out the rest of a long
    // message.
    const char* reason;
};

// Checks the stopping line and the reason, then returns the whole report so that a caller can look
// for more. It uses EXPECT because ASSERT cannot be used in a function that returns a value; a
// failed case therefore does not keep the next ones from running.
std::string ExpectRefused(const RefusedScript& c)
{
    // A new host has no engine loaded, whatever the fixture's host has done. The "no engine
    // loaded" case depends on this, and the other scripts must begin with their own "load" if they
    // call the engine.
    ZudedorHost other;
    std::istringstream bad(c.script);
    std::ostringstream report;
    EXPECT_EQ(RunHostScript(bad, report, other), c.line) << c.script;
    EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    return report.str();
}

// The order of the members matters: they are destroyed in reverse, so the host unloads the library
// first, while the driver and both folders still exist.
class Host : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, but the engine is loaded later, in the test
    // bodies, so the variable is set in time. The last argument, 1, replaces a value inherited
    // from the caller. Programs started by a test inherit the setting.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.PosixPath().c_str(), 1); }

    // New for each test, so the first IncrFPRefCount answers 1. A folder shared with another
    // running host would give 2.
    win::TemporaryFolder runtime;
    // Scratch files of the test. Posix() names them for the script and the shell, Windows() gives
    // the form in which the engine takes and prints paths.
    win::TemporaryFolder folder;
    // Answers the engine's message boxes and records them. An answer has to be registered before
    // the call that opens the box.
    win::testing::Driver driver;
    // Declared last so that it is destroyed first.
    ZudedorHost host;
};

// Reads back what the copy's fp.ini says, which shows that the engine takes its settings from the
// folder it was loaded from and not from the build folder.
TEST_F(Host, PrivateCopyReadsItsOwnSettings)
{
    // ASSERT, because after a failed load the table holds null pointers and the calls below would
    // crash.
    ASSERT_TRUE(host.LoadCopy(folder.PosixPath(), "[Settings]\nDatabase=C:\\tiles.mdb\nDebug=2\n")) << host.Error();
    const ZudedorExports& engine = host.Exports();
    char buffer[260];
    // The export writes the text into the buffer and answers its length, which the string
    // constructor uses. A wrong length therefore fails the comparison even when the characters are
    // right.
    EXPECT_EQ(std::string(buffer, engine.GetININame(buffer)), folder.Windows("fp.ini"));
    EXPECT_EQ(std::string(buffer, engine.GetDatabaseName(buffer)), "C:\\tiles.mdb");
    EXPECT_EQ(std::string(buffer, engine.GetHelpFile(buffer)), folder.Windows("fp.hlp"));
    // The expected 2 is the Debug value of the fp.ini written above.
    EXPECT_EQ(engine.ShowDisconnectWnd(), 2);
    int32_t low = 0, high = 0;
    // The result is the upper 16 bits: 0x12345678 shifted right by 16 is 0x1234.
    EXPECT_EQ(engine.SplitLoHi(0x12345678, &low, &high), 0x1234);
    // The text C:\a\b has its last backslash as the fifth character, so 5 is the length of the
    // path with that backslash included.
    EXPECT_EQ(engine.ExtractPathFromString("C:\\a\\b"), 5);
}

// Runs two good folders and then three bad ones through the same loaded engine. The bad ones come
// last on purpose: they must answer 0 although a binding succeeded before them.
TEST_F(Host, BindingTheRenderingLibraryThroughTheHost)
{
    ASSERT_TRUE(host.Load()) << host.Error();
    const ZudedorExports& engine = host.Exports();
    const std::string render = win::ToWindowsPath(HvRenderBuildFolder());
    // A null message means that the engine must not open a box for this folder.
    struct Case {
        std::string folder;
        int32_t expected;
        const char* message;
    };
    const Case cases[] = {
        {render, 1, nullptr},
        {render + "\\", 1, nullptr},
        {folder.WindowsPath(), 0, kMissingText},
        {"", 0, kMissingText},
        {win::ToWindowsPath(PARTIAL_HVRENDER_FOLDER), 0, kIncompleteText},
    };
    // The number of boxes expected so far. The driver keeps all of them, so over the five cases it
    // runs 0, 0, 1, 2, 3.
    size_t boxes = 0;
    for (const Case& c : cases) {
        // The box opens inside LoadHalvoLibraries, so its answer must be waiting before that call.
        if (c.message)
            driver.AnswerMessageBox(IDOK, std::string(c.message));
        EXPECT_EQ(engine.LoadHalvoLibraries(c.folder.c_str()), c.expected) << c.folder;
        boxes += c.message != nullptr;
        // Also catches a box that a good folder should not open. ASSERT keeps back() below from
        // being called on an empty list.
        ASSERT_EQ(driver.MessageBoxes().size(), boxes) << c.folder;
        if (c.message) {
            EXPECT_EQ(driver.MessageBoxes().back().caption, "Halvo Fliesenplaner");
        }
    }
    // The first call shuts the engine down and answers 1; a repeated one has nothing left to do
    // and answers 0.
    EXPECT_EQ(engine.CleanupDLL(), 1);
    EXPECT_EQ(engine.CleanupDLL(), 0) << "once per process";
}

// Checks Start and End by their result lists, without a script in between.
TEST_F(Host, StartAndEndInTheEditorsOrder)
{
    ASSERT_TRUE(host.Load()) << host.Error();
    const std::vector<int64_t> start = host.Start(win::ToWindowsPath(HvRenderBuildFolder()));
    // Start stops after the use count when another host runs and then gives a single result.
    // ASSERT keeps start[8] from reading past the end in that case.
    ASSERT_EQ(start.size(), 10u);
    EXPECT_EQ(start[0], 1) << "the only editor";
    EXPECT_EQ(start[8], 1) << "the rendering library bound";
    const std::vector<int64_t> end = host.End();
    // The first result is the use count after this host gave its use back, the second the engine's
    // shutdown.
    EXPECT_EQ(end, (std::vector<int64_t>{0, 1}));
}

// Runs one script to its end, then short ones that must stop. Together they show that a result of
// 0 does not stop a script, while a line that cannot be read or run does.
TEST_F(Host, ScriptRunsAndStopsAtTheBadLine)
{
    // "-" stands for the folder where the rendering library was built. The doubled backslash is
    // one backslash in the script and asks for the folder with a trailing one.
    std::istringstream script(
        "# the editor's start\n"
        "load\n"
        "callbacks\n"
        "call IncrFPRefCount 1\n"
        "halvo -\n"
        "halvo - \\\n"
        "text GetHelpFile\n"
        "call GetAnzBereiche\n"
        "call RecalcZOrder\n"
        "call CleanupDLL\n"
        "call CleanupDLL\n");
    std::ostringstream out;
    // The answer is 0 although the last line prints "-> 0": the script goes on after a call whose
    // result is 0.
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    const std::string shown = out.str();
    EXPECT_NE(shown.find("3: callbacks -> set set set set"), std::string::npos) << shown;
    EXPECT_NE(shown.find("4: call IncrFPRefCount 1 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("5: halvo - -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("6: halvo - \\ -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("fp.hlp\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("10: call CleanupDLL -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("11: call CleanupDLL -> 0"), std::string::npos) << shown;

    // Covers unknown names, a missing engine, a wrong number of arguments and numbers that do not
    // fit. 3000000000 is above 2147483647, 1e39 is above the largest float, about 3.4e38, and
    // 1e-50 is below the smallest one above zero, about 1.4e-45, so it would silently become 0.
    const RefusedScript cases[] = {
        {"load\n\ncall NoSuchExport\ncall CleanupDLL\n", 3, "unknown export 'NoSuchExport'"},
        {"# nothing\nfly away\n", 2, "unknown command 'fly'"},
        {"call GetAnzBereiche\n", 1, "no engine loaded"},
        {"load\ncall IncrFPRefCount\n", 2, "takes 1 arguments"},
        {"load\ncall FPInitialize x\n", 2, "'x' is not a number"},
        {"text DllMain\n", 1, "unknown export 'DllMain'"},
        // Numbers beyond the 32-bit values they are handed over as are said to be so.
        {"load\ncall FPInitialize 3000000000\n", 2,
         "'3000000000' lies beyond a 32-bit integer's range, -2147483648 to 2147483647"},
        {"load\narea 5 1 0 0 1e39 0 1e39 1 0 1\n", 2, "'1e39' lies beyond a 32-bit float's range, -3.40282e+38 to "
                                                     "3.40282e+38"},
        {"load\nimport 3 1e-50\n", 2, "'1e-50' is nearer 0 than a 32-bit float holds, 1.4013e-45 at the least"},
        {"load\nexchange num 4 -1e39\n", 2, "'-1e39' lies beyond a 32-bit float's range"},
        {"load\nexchange long 46 x\n", 2, "'x' is not a long value"},
    };
    // The search includes the arrow, so it looks for a printed result and not for the command's
    // name. The first case has a CleanupDLL line after its bad line that would print one.
    for (const RefusedScript& c : cases)
        EXPECT_EQ(ExpectRefused(c).find("CleanupDLL ->"), std::string::npos) << "nothing runs after the bad line";
}

// Works on a real tile window: draws an area, selects it, points at it and moves a copy of it,
// then takes a picture.
TEST_F(Host, ScriptDrivesTheTileWindow)
{
    const std::string picture = folder.Posix("window.png");
    // The rubber band runs from (-1, -1) to (0.5, 0.5), so (0, 0) and (0.25, 0.25) lie inside the
    // new area and "select 0 0" hits it. The three phases of a gesture begin, continue and finish
    // it. Ctrl is held over the whole move and let go before the count, so the original stays and
    // a second area appears.
    std::istringstream script(
        "load\n"
        "start -\n"
        "window 400 300\n"
        "zoom 100 0\n"
        "track 0 0\n"
        "call fwSetMouseMode 123\n"
        "gesture rect 1 -1 -1\n"
        "gesture rect 2 0.5 0.5\n"
        "gesture rect 3 0.5 0.5\n"
        "call GetAnzBereiche\n"
        "select 0 0\n"
        "call IsSelectedBereichMoveable\n"
        "pointer move 0.25 0.25\n"
        "pointer down 0.25 0.25\n"
        "pointer up 0.25 0.25\n"
        "hold ctrl 1\n"
        "gesture move 1 0 0\n"
        "gesture move 2 1 1\n"
        "gesture move 3 1 1\n"
        "hold ctrl 0\n"
        "call GetAnzBereiche\n"
        "png " + picture + "\n"
        "end\n");
    std::ostringstream out;
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    const std::string shown = out.str();
    EXPECT_NE(shown.find("3: window 400 300 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("4: zoom 100 0 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("10: call GetAnzBereiche -> 1"), std::string::npos) << "a rubber band made an area\n" << shown;
    EXPECT_NE(shown.find("12: call IsSelectedBereichMoveable -> 1"), std::string::npos) << shown;
    // The number before the bracket is the kind of report: 2 for the move, 6 for the press, 9 for
    // the release. The host turns the plan point into a window point and the engine reports a plan
    // point back, so equal coordinates show that the two conversions agree.
    EXPECT_NE(shown.find("13: pointer move 0.25 0.25 -> 2(0.25,0.25)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("14: pointer down 0.25 0.25 -> 6(0.25,0.25)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("15: pointer up 0.25 0.25 -> 9(0.25,0.25)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("21: call GetAnzBereiche -> 2"), std::string::npos) << "Ctrl moved a copy\n" << shown;
    // The size of the picture is that of the client area asked for in "window 400 300", without
    // any frame of the form.
    EXPECT_NE(test_support::RunTool("identify -format '%w %h' '" + picture + "'").find("400 300"), std::string::npos);

    // All of these load the engine first and must stop at their second line. "pointer" is well
    // formed here and fails only because no window was opened.
    const RefusedScript cases[] = {
        {"load\ngesture spin 1 0 0\n", 2, "unknown gesture 'spin'"},
        {"load\nselect 1 y\n", 2, "'y' is not a number"},
        {"load\npointer move 1 1\n", 2, "no tile window"},
        {"load\nhold alt 1\n", 2, "unknown key 'alt'"},
    };
    for (const RefusedScript& c : cases)
        ExpectRefused(c);
}

// Gives the engine a wall outline, cuts openings into it and imports a polygon.
TEST_F(Host, ScriptHandsOverTheElementOutline)
{
    // The wall is 4 m wide and 2.5 m high. The window from x 1 to 2 lies inside it and is taken;
    // the wall hole and the door from x 5 to 6 lie beside it and answer 0. "import 2 0" comes
    // twice: it fails before mode 1 has handed over a polygon and succeeds afterwards.
    std::istringstream script(
        "load\n"
        "callbacks\n"
        "start -\n"
        "window 400 300\n"
        "area 7 1 0 0 4 0 4 2.5 0 2.5\n"
        "opening window 1 1 2 1 2 2 1 2\n"
        "opening wall 5 0 6 0 6 1 5 1\n"
        "opening door 5 0 6 0 6 2 5 2\n"
        "import 2 0\n"
        "import 1 0 100 200 300 200 300 350 100 350\n"
        "import 2 0\n"
        "import 3 100\n"
        "events\n"
        "end\n");
    std::ostringstream out;
    // Refused openings and imports print 0 and let the script go on, so the script as a whole
    // still answers 0. Only a refused "area" would stop it.
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    const std::string shown = out.str();
    for (const char* expected :
         {"5: area 7 1 0 0 4 0 4 2.5 0 2.5 -> 1", "6: opening window 1 1 2 1 2 2 1 2 -> 1",
          "7: opening wall 5 0 6 0 6 1 5 1 -> 0", "8: opening door 5 0 6 0 6 2 5 2 -> 0", "9: import 2 0 -> 0",
          "10: import 1 0 100 200 300 200 300 350 100 350 -> 1", "11: import 2 0 -> 1", "12: import 3 100 -> 1"})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    // "events" prints an event as its code followed by its two values in brackets.
    EXPECT_NE(shown.find("2015(0,0)"), std::string::npos) << "the sheet follows the pointer\n" << shown;

    // The first outline has five numbers and so a point without its y, the second names an unknown
    // opening, and the third has a scale that is not a number.
    const char* bad[] = {"load\narea 1 1 0 0 1 0 1\n", "load\nopening arch 0 0 1 0 1 1\n",
                         "load\nimport 1 x\n"};
    for (const char* text : bad) {
        ZudedorHost other;
        std::istringstream lines(text);
        std::ostringstream report;
        EXPECT_EQ(RunHostScript(lines, report, other), 2) << text << report.str();
    }
}

// Sets values through one id and reads them through another, on a private copy whose settings file
// the script prepares.
TEST_F(Host, ScriptExchangesSettings)
{
    const std::string engineFolder = folder.Posix("engine");
    // The "ini" lines must come before "copy", which writes them out and loads the engine. The
    // 0.25 written through number 4 is read back through number 3. The 100 is answered with 1 as
    // well, yet number 3 still gives 0.25 afterwards. In the same way the 126 written through long
    // 18 is read through long 17.
    std::istringstream script(
        "ini [Letzte Einstellungen]\n"
        "ini FugenBreite=150\n"
        "copy " + engineFolder + "\n"
        "call ReadLastSettings\n"
        "exchange num 3\n"
        "exchange num 4 0.25\n"
        "exchange num 4 100\n"
        "exchange num 3\n"
        "exchange long 18 126\n"
        "exchange long 17\n"
        "exchange long 9\n"
        "exchange str 2\n"
        "call WriteLastSettings\n"
        "exchange long 24\n");
    std::ostringstream out;
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    const std::string shown = out.str();
    // An id that the engine does not exchange answers 0 and leaves the value at 0, as long 9 does.
    for (const char* expected :
         {"4: call ReadLastSettings -> 1000", "5: exchange num 3 -> 1 0.5", "7: exchange num 4 100 -> 1 100",
          "8: exchange num 3 -> 1 0.25", "10: exchange long 17 -> 1 126", "11: exchange long 9 -> 0 0",
          "12: exchange str 2 -> 1 \"\"", "14: exchange long 24 -> 1 0"})
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;

    ZudedorHost other;
    std::istringstream bad("load\nexchange text 1\n");
    std::ostringstream report;
    EXPECT_EQ(RunHostScript(bad, report, other), 2);
    EXPECT_NE(report.str().find("unknown value kind 'text'"), std::string::npos) << report.str();
}

// A 376-byte record of a `size` x `size` cm tile whose texture is `texture` (Windows form).
std::string TileRecordBytes(const std::string& texture, float size = 10)
{
    // Starts with zeros, so fields not set below are 0 and the texture name is followed by a zero
    // byte.
    std::string bytes(376, '\0');
    // Writes the lowest byte first whatever the machine's own byte order: 376 is 0x178 and becomes
    // 78 01 00 00.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    // Copies the float's bits into an integer, since reading them through a cast pointer would be
    // undefined. 10.0 has the bits 0x41200000 and is stored as 00 00 20 41.
    auto putFloat = [&](size_t at, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        put32(at, bits);
    };
    // Replaces four bytes by four, so the record keeps its length.
    bytes.replace(0, 4, "VQFE");
    // The record states its own size.
    put32(4, 376);
    put32(8, 1);            // version 1, shape 0
    // 4u << 16 is 0x00040000: the upper half holds the four points, and the lower half stays 0.
    put32(12, 4u << 16);    // no square corners, four points
    // Overwrites as many bytes as the name has, which keeps the record at 376. The name has to end
    // before offset 288, where the sizes begin.
    bytes.replace(16, texture.size(), texture);
    putFloat(288, size);    // texture size
    putFloat(292, size);
    // The floats at 296 to 308 read size, 0, 0, size: one step to the right and one step up, each
    // a tile long. The two zeros come from the initial fill.
    putFloat(296, size);    // lattice
    putFloat(308, size);
    // The tile is centred on the origin, so a size of 10 gives corners at plus and minus 5.
    const float half = size / 2;
    // The corners go round the square in order, starting at the one where both coordinates are
    // positive.
    const float points[4][2] = {{half, half}, {-half, half}, {-half, -half}, {half, -half}};
    for (size_t i = 0; i < 4; ++i) {
        // A point takes eight bytes, x first: point 3 has its x at 336 and its y at 340, and the
        // bytes from 344 on stay 0.
        putFloat(312 + 8 * i, points[i][0]);
        putFloat(316 + 8 * i, points[i][1]);
    }
    return bytes;
}

// Follows the tile list from filling to clearing, with one good record and one that is a byte too
// short.
TEST_F(Host, ScriptFillsTheTileList)
{
    // The "BMP3:" prefix tells the converter which form of bitmap to write, independent of the
    // file's ending.
    test_support::RunTool("convert -size 8x8 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the script reads it.
    std::ofstream(folder.Posix("tile.rec"), std::ios::binary) << TileRecordBytes(folder.Windows("blue.bmp"));
    std::ofstream(folder.Posix("short.rec"), std::ios::binary) << TileRecordBytes("x").substr(0, 375);
    std::istringstream script("load\ncallbacks\nanswer 23 -1\nstart -\n"
                              "tile " + folder.Posix("tile.rec") + " 7 1\n"
                              "tile " + folder.Posix("short.rec") + " 8 1\n"
                              "call GetAnzFliesenInList\n"
                              "tile load\n"
                              "droptile 0.5 0.5\n"
                              "tile clear\n"
                              "call GetAnzFliesenInList\n"
                              "events\n"
                              "end\n");
    std::ostringstream out;
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    const std::string shown = out.str();
    EXPECT_NE(shown.find("tile.rec 7 1 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("short.rec 8 1 -> 0"), std::string::npos) << "a short record is refused\n" << shown;
    EXPECT_NE(shown.find("7: call GetAnzFliesenInList -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("9: droptile 0.5 0.5 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("11: call GetAnzFliesenInList -> 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2000(1,0)"), std::string::npos) << "the first article is announced\n" << shown;

    std::istringstream bad("load\ntile clear 3\n");
    std::ostringstream report;
    EXPECT_EQ(RunHostScript(bad, report, host), 2);
}

// First the wrongly written lines, then well-formed ones that have nothing to work on.
TEST_F(Host, ScriptRefusesBadPlanAndDragLines)
{
    // An unknown word, a missing file and a "count" without its key share one message that lists
    // what "plan" takes. A bad number in an otherwise complete line is reported by itself.
    const RefusedScript cases[] = {
        {"load\nplan keep a.hfp\n", 2, "'plan' takes save, load"},
        {"load\nplan save\n", 2, "'plan' takes save, load"},
        {"load\nplan count 7\n", 2, "'plan' takes save, load"},
        {"load\nplan count 7 x\n", 2, "'x' is not a number"},
        {"load\ndragtile 0 1\n", 2, "wrong number of arguments"},
        {"load\ndragtile 0 1 1\n", 2, "no tile window"},
    };
    for (const RefusedScript& c : cases)
        ExpectRefused(c);

    // Without a plan image nothing is saved; a missing file loads nothing.
    std::istringstream script("load\nplan save " + folder.Posix("none.hfp") + "\nplan load " +
                              folder.Posix("none.hfp") + "\nplan count 7 1\nplan free\n");
    std::ostringstream out;
    EXPECT_EQ(RunHostScript(script, out, host), 0) << out.str();
    EXPECT_NE(out.str().find("none.hfp -> 0\n    TransferFliesenplanInFile: " + folder.Windows("none.hfp") +
                             " refused: there is no plan image to write\n3: plan load"),
              std::string::npos)
        << out.str();
    // No plan was loaded, so the count has no plan to look into and answers 0.
    EXPECT_NE(out.str().find("4: plan count 7 1 -> 0"), std::string::npos) << out.str();
}

// Three articles in the list: the engine asks for the form's layout (event 2013) as the list
// fills, and the runner answers as the editor does, so every row has its place and can be dragged.
// Closing the form through FPWindowClosed leaves no tile window behind.
TEST_F(Host, ScriptDragsEveryRowOfTheTileListAndClosesTheForm)
{
    // Gives the record a texture that exists.
    test_support::RunTool("convert -size 8x8 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
    std::ofstream(folder.Posix("tile.rec"), std::ios::binary) << TileRecordBytes(folder.Windows("blue.bmp"));
    const std::string tile = "tile " + folder.Posix("tile.rec");
    // Rows count from 0, so rows 1 and 2 are the second and third article. Both targets, (1, 1)
    // and (3, 0.5), lie inside the 4 x 2.5 m area.
    std::istringstream script("load\ncallbacks\nstart -\n"
                              "area 7 1 0 0 4 0 4 2.5 0 2.5\n"
                              "window 400 300\n" +
                              tile + " 501 1\n" + tile + " 502 1\n" + tile + " 503 1\n"
                              "exchange long 25 0\n"
                              "call FPInitialize 0\n"
                              "dragtile 1 1 1\n"
                              "dragtile 2 3 0.5\n"
                              "events\n"
                              "call FPWindowClosed\n"
                              "pointer move 1 1\n");
    std::ostringstream out;
    EXPECT_EQ(RunHostScript(script, out, host), 15) << out.str();
    const std::string shown = out.str();
    EXPECT_NE(shown.find("11: dragtile 1 1 1 -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("12: dragtile 2 3 0.5 -> 1"), std::string::npos) << shown;
    // Needs the "callbacks" line of the script, because events are recorded by the host's
    // callbacks.
    EXPECT_NE(shown.find("2013(5,0)"), std::string::npos) << "the list asked for a layout\n" << shown;
    EXPECT_NE(shown.find("14: call FPWindowClosed -> 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("line 15: no tile window"), std::string::npos) << "the form is closed\n" << shown;
}

// The runner built with the sanitizers starts without the caller's ASAN_OPTIONS, and two runs at
// once, each with its own runtime and output folder, keep to their own: each is the only user of
// its engine, and its textures and quantities file land in its output folder, not at the root.
TEST_F(Host, TwoRunnersAtOnceKeepToTheirOwnFolders)
{
    test_support::RunTool("convert -size 8x8 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
    std::ofstream(folder.Posix("tile.rec"), std::ios::binary) << TileRecordBytes(folder.Windows("blue.bmp"));
    // The file names are relative on purpose. "tile.rec" is found beside the script, which both
    // runs share, while "engine" goes to the output folder, so each run gets its own copy.
    std::ofstream(folder.Posix("script.txt")) << "copy engine\ncallbacks\nstart -\n"
                                                 "area 7 1 0 0 4 0 4 2.5 0 2.5\n"
                                                 "window 400 300\n"
                                                 "tile tile.rec 501 1\n"
                                                 "exchange long 25 0\n"
                                                 "call FPInitialize 0\n"
                                                 "dragtile 0 2 1\n"
                                                 "call UpdateFP 1\n"
                                                 "texturefile 7 1 1\n"
                                                 "end\n";
    // Builds one shell command. The three variables are removed so that a run does not depend on
    // the caller's settings, and the runtime folder of the fixture is replaced by one for each
    // name. Standard error joins the log because "2>&1" follows the redirection of the output.
    auto run = [&](const std::string& name) {
        return "env -u ASAN_OPTIONS -u TMP -u TEMP XDG_RUNTIME_DIR='" + folder.Posix(name + "-runtime") + "' " +
               ZUDEDOR_HOST_PROGRAM + " '" + folder.Posix("script.txt") + "' '" + folder.Posix(name) + "' > '" +
               folder.Posix(name + ".log") + "' 2>&1";
    };
    // Only the runtime folders are created here; the names match the ones that run() builds.
    for (const char* name : {"a-runtime", "b-runtime"})
        std::filesystem::create_directories(folder.Posix(name));
    // Both commands go to the background, and "wait" holds the shell until both have ended, so the
    // logs are complete when they are read.
    test_support::RunTool("(" + run("a") + ") & (" + run("b") + ") & wait");
    for (const char* name : {"a", "b"}) {
        std::ifstream log(folder.Posix(std::string(name) + ".log"));
        const std::string shown((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // The first result of "start" is the use count. With a shared runtime folder one of the
        // runs could get 2 and stop. The blank after the 1 keeps a longer number from matching.
        EXPECT_NE(shown.find("3: start - -> 1 "), std::string::npos) << "the only user\n" << shown;
        EXPECT_NE(shown.find("9: dragtile 0 2 1 -> 1"), std::string::npos) << shown;
        // The search begins with the opening quote, so the name printed by "texturefile" must
        // start with this run's own output folder.
        const std::string texture = win::ToWindowsPath(folder.Posix(name)) + "\\~VQFE";
        EXPECT_NE(shown.find("\"" + texture), std::string::npos) << "its texture in its folder\n" << shown;
        EXPECT_NE(shown.find("12: end -> 0 1"), std::string::npos) << shown;
        EXPECT_TRUE(std::filesystem::exists(folder.Posix(std::string(name) + "/Zudedor.men"))) << name;
    }
}

// Starts the program without an output folder, so the script names the engine's folder in full.
TEST_F(Host, RunnerProgramPrintsEachResult)
{
    std::ofstream(folder.Posix("script.txt")) << "copy " << folder.Posix("engine") << "\n"
                                              << "callbacks\nstart -\ntext GetININame\nend\n";
    // Only the output is checked here; tests that need the exit status use RunCommand.
    const std::string shown = test_support::RunTool(std::string(ZUDEDOR_HOST_PROGRAM) + " " + folder.Posix("script.txt"));
    EXPECT_NE(shown.find("3: start - -> 1 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("engine\\fp.ini\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("5: end -> 0 1"), std::string::npos) << shown;
}

// A wall of ten thousand kilometres is more than a plan holds: the engine refuses it where it is
// given, the runner says so and stops, and no plan is written that could not be opened again.
TEST_F(Host, RunnerStopsAtAWallThePlanCannotHold)
{
    // The wall is 1e7 m wide, ten times the bound of 1000000 m. The lines after "area" are there
    // to show that they no longer run.
    std::ofstream(folder.Posix("script.txt")) << "copy " << folder.Posix("engine") << "\n"
                                              << "callbacks\nstart -\n"
                                              << "area 5 1 0 0 1e7 0 1e7 1e7 0 1e7\n"
                                              << "window 400 300\ncall FPInitialize 0\ncall fwShowAll\n"
                                              << "call UpdateFP 1\nplan save plan.hfp\nend\n";
    // Standard error goes to a file, so the reason expected below must have been printed by the
    // runner itself to its standard output.
    const test_support::CommandRun run = test_support::RunCommand(
        std::string(ZUDEDOR_HOST_PROGRAM) + " '" + folder.Posix("script.txt") + "' '" + folder.Posix("out") +
        "' 2> '" + folder.Posix("trace.txt") + "'");
    // The program ends with 1 and not with the number of the line; that number appears in the text
    // only.
    EXPECT_EQ(run.status, 1) << run.output;
    // Point 2 is the first one out of range, since point 1 is the origin.
    EXPECT_NE(run.output.find("line 4: the engine refused the working area\n"
                              "    fwSetWorkingArea: refused: point 2 (10000000, 0) m lies beyond -1000000 to "
                              "1000000 m\n"),
              std::string::npos)
        << "the engine's reason below the refusal\n"
        << run.output;
    EXPECT_EQ(run.output.find("plan save"), std::string::npos) << "nothing runs after the refusal\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("out/plan.hfp")));
}

// Each value the engine refuses is printed with its reason, the quantity and its bounds, below
// the "-> 0" of its line.
TEST_F(Host, RunnerPrintsTheReasonOfEachRefusal)
{
    // A size of 0 makes a record of the right length whose texture covers nothing, so it is
    // refused for its content.
    std::ofstream(folder.Posix("zero.rec"), std::ios::binary) << TileRecordBytes("x", 0);
    std::ofstream(folder.Posix("script.txt")) << "copy " << folder.Posix("engine") << "\n"
                                              << "callbacks\nstart -\n"
                                              << "tile zero.rec 8 1\n"
                                              << "import 3 1e-30\n"
                                              << "import 1 1 0 0 2 0 2 1\n"
                                              << "import 3 1e-30\n"
                                              << "area 5 1 0 0 4 0 4 2.5 0 2.5\n"
                                              << "opening window 0 0 2e6 0 2e6 1\n"
                                              << "zoom -5 0\n"
                                              << "end\n";
    const test_support::CommandRun run = test_support::RunCommand(
        std::string(ZUDEDOR_HOST_PROGRAM) + " '" + folder.Posix("script.txt") + "' '" + folder.Posix("out") + "'");
    // Refused values do not stop a script, so the status is 0 with five refusals printed.
    EXPECT_EQ(run.status, 0) << run.output;
    // The size is the drawing divided by the scale: 2 x 1 units at 1e-30 would be 2e30 x 1e30 m.
    // The expected texts include the line breaks, so each reason must stand right below its own
    // line.
    const char* const shown[] = {
        "4: tile zero.rec 8 1 -> 0\n    fwAddFliesenMetaData: refused: tile 8: the texture covers 0 x 0 cm; both "
        "must be above 0\n",
        "5: import 3 1e-30 -> 0\n    fwImportPolygonFromFile: refused: mode 3: no polygon was imported\n",
        "7: import 3 1e-30 -> 0\n    fwImportPolygonFromFile: refused: mode 3: at the scale 1e-30 the drawing of "
        "2 x 1 units would measure 2e+30 x 1e+30 m; a plan takes drawings of 0.001 to 1000000 m a side\n",
        "9: opening window 0 0 2e6 0 2e6 1 -> 0\n    fwAddFenster: refused: point 2 (2000000, 0) m lies beyond "
        "-1000000 to 1000000 m\n",
        "10: zoom -5 0 -> 0\n    fwSetZoom: refused: the factor -5 is not a positive number\n",
    };
    for (const char* line : shown)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// Another host holds the engine's runtime folder (here this test): the runner says that the engine
// refused to start, runs nothing after it and ends with a status that tells of the stop.
TEST_F(Host, RunnerStopsWhenAnotherHostUsesTheEngine)
{
    // This process is the other host. The runner inherits the runtime folder set by the fixture
    // and so meets this use of the engine.
    ASSERT_TRUE(host.Load()) << host.Error();
    ASSERT_EQ(host.Start(win::ToWindowsPath(HvRenderBuildFolder())).front(), 1);
    // The runner loads a private copy from another folder and is still counted as the second user:
    // the count goes by the runtime folder, not by the library file.
    std::ofstream(folder.Posix("script.txt")) << "copy " << folder.Posix("engine") << "\n"
                                              << "callbacks\nstart -\n"
                                              << "area 5 1 0 0 4 0 4 2.5 0 2.5\ncall UpdateFP 1\n"
                                              << "plan save plan.hfp\nend\n";
    const test_support::CommandRun run = test_support::RunCommand(
        std::string(ZUDEDOR_HOST_PROGRAM) + " '" + folder.Posix("script.txt") + "' '" + folder.Posix("out") + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    // Start gives up after the use count, so the 2 in the message is that count, this test's use
    // included.
    EXPECT_NE(run.output.find("line 3: the engine refused to start: another host uses it (IncrFPRefCount answered 2)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("area 5"), std::string::npos) << "nothing runs after the refusal\n" << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("out/plan.hfp")));
    // The use is given back only after the runner has ended; earlier, the runner would have found
    // the engine free.
    host.End();
}

// A plan the engine cannot write, or opens without an article, answers 0 with the reason below.
TEST_F(Host, RunnerPrintsWhyAPlanIsNotWrittenOrOpenedWhole)
{
    test_support::RunTool("convert -size 8x8 xc:blue BMP3:'" + folder.Posix("blue.bmp") + "'");
    std::ofstream(folder.Posix("tile.rec"), std::ios::binary) << TileRecordBytes(folder.Windows("blue.bmp"));
    std::ofstream(folder.Posix("script.txt")) << "copy " << folder.Posix("engine") << "\n"
                                              << "callbacks\nstart -\n"
                                              << "area 7 1 0 0 4 0 4 2.5 0 2.5\n"
                                              << "window 400 300\n"
                                              << "tile tile.rec 502 1\n"
                                              << "exchange long 25 0\n"
                                              << "call FPInitialize 0\n"
                                              << "droptile 1 1\n"
                                              << "plan write missing/wall.hfp\n"
                                              << "plan write /proc/wall.hfp\n"
                                              << "plan save missing/building.hfp\n"
                                              << "plan write wall.hfp\n"
                                              << "tile clear\n"
                                              << "plan open wall.hfp\n"
                                              << "end\n";
    const test_support::CommandRun run = test_support::RunCommand(
        std::string(ZUDEDOR_HOST_PROGRAM) + " '" + folder.Posix("script.txt") + "' '" + folder.Posix("out") + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // Relative plan names lead to the output folder, and the engine prints them in Windows form,
    // so the expected texts are built from the same folder.
    const std::string wall = win::ToWindowsPath(folder.Posix("out/missing/wall.hfp"));
    const std::string building = win::ToWindowsPath(folder.Posix("out/missing/building.hfp"));
    const std::string opened = win::ToWindowsPath(folder.Posix("out/wall.hfp"));
    const std::string shown[] = {
        "9: droptile 1 1 -> 1\n",
        "10: plan write missing/wall.hfp -> 0\n    fwSaveFliesenplan: " + wall +
            " refused: the file cannot be written: No such file or directory\n",
        "11: plan write /proc/wall.hfp -> 0\n    fwSaveFliesenplan: Z:\\proc\\wall.hfp refused: the file cannot be "
        "written: ",
        "12: plan save missing/building.hfp -> 0\n    TransferFliesenplanInFile: " + building +
            " refused: there is no plan image to write\n",
        "13: plan write wall.hfp -> 1\n",
        "15: plan open wall.hfp -> 0\n    fwOpenFliesenplan: " + opened +
            ": opened without the tile article 502: not in the tile list\n",
    };
    for (const std::string& line : shown)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

}  // namespace
}  // namespace zudedor_host
