// The material-polygon dialog as its host opens it: outlines drawn with the pointer, snapped to
// the grid and the first point, handed back in the host's record, and exchanged as DXF files that
// ezdxf writes and reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "hvdlg/core/SlapPolygon.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonDialogs.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvdlg_host::DialogScript;
using hvdlg_host::ExportRun;

// These are control ids. The thickness field holds hundredths of the record's unit: typing 39
// saves 0.39, and a record of 0.3 shows 30.
constexpr int kThickness = 1109, kZoom = 1020, kLoad = 1014, kSave = 1016;
constexpr const char* kPython = "/usr/bin/python3";  // Debian's, which python3-ezdxf installs into
// The run of spaces is part of the expected text, because the save test compares the whole filter
// name for equality.
constexpr const char* kFilter = "AutoCAD DXF-Datei                 (*.dxf)";

// A host record whose points the host allocated with malloc, as the library frees them.
struct Record {
    // Without points the array pointer stays null and the count 0, which is the empty outline most
    // tests start from. The outline may be passed open; the dialog's own results repeat the first
    // point at the end.
    explicit Record(const std::vector<SlapPunkt>& points = {}, double thickness = 0.25, double slope = 0)
    {
        // The destructor frees the pointer whatever happened, so it has to be null when no points
        // are given.
        std::memset(&polygon, 0, sizeof polygon);
        polygon.anzahl = static_cast<int32_t>(points.size());
        if (!points.empty()) {
            polygon.punkte = static_cast<SlapPunkt*>(std::malloc(points.size() * sizeof(SlapPunkt)));
            std::copy(points.begin(), points.end(), polygon.punkte);
        }
        polygon.dicke = thickness;
        polygon.neigung = slope;
    }
    // Frees whichever array the record holds by then, which after OK may be one that the dialog
    // put there. Freeing null does nothing.
    ~Record() { std::free(polygon.punkte); }
    // A copy would hold the same array and free it a second time.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    // Copies the points out, so a test can examine them apart from the array. A null pointer with
    // a count of 0 gives an empty vector.
    std::vector<SlapPunkt> Points() const { return {polygon.punkte, polygon.punkte + polygon.anzahl}; }
    SlapPolygon polygon;
};

constexpr int kDrawing = 1006;

HWND DrawingWindow(HWND dialog) { return GetDlgItem(dialog, kDrawing); }

// The world origin lies at the centre of the drawing window at first.
POINT Origin(HWND drawing)
{
    // The left and top of a client rectangle are 0, so right and bottom are its size and their
    // halves are the centre, rounded down.
    RECT client{};
    GetClientRect(drawing, &client);
    return {client.right / 2, client.bottom / 2};
}

// The tolerance is absolute and far below one pixel, which is 0.01 at zoom level 1, so a point
// that missed its snap by a pixel is told apart.
bool Near(const SlapPunkt& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

// Serves the failure messages only, so that a failed count shows the whole outline.
std::string Points(const std::vector<SlapPunkt>& points)
{
    std::string text;
    for (const SlapPunkt& p : points)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return text;
}

// Each test fills a Record, describes the user's steps in a DialogScript and passes both to Run,
// which opens the dialog through the host's export and plays the steps while it is up. The record
// and any variables the steps write to are then checked after Run returns.
class Polygon : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test calls through exports
        // that were not loaded.
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, hvdlg_host::MakeStoreyBlock(0.12f, false));
        // The message list belongs to the process, not to the fixture, so messages of an earlier
        // test would otherwise still be in it.
        HvCommonTest_ClearMessages();
    }
    void TearDown() override { host.Unload(); }

    // The export gets the address of the caller's own SlapPolygon as an integer, so the dialog's
    // result lands directly in that record, which must outlive the call. A null record is passed
    // on as 0. The result is 1 when OK hands an outline back and 0 for Cancel or an outline that
    // is too small.
    ExportRun Run(Record* record, const DialogScript& script)
    {
        hvdlg_host::RunOptions options;
        options.captureTabs = false;
        options.folder = files.PosixPath();
        return hvdlg_host::RunExport(
            driver, link,
            [&] { return host.exports.polygon.SlapShowDialog(nullptr, reinterpret_cast<intptr_t>(record ? &record->polygon : nullptr)); },
            script, options);
    }
    // Clicks at pixel offsets from the origin of the drawing window.
    std::function<void(HWND)> ClickAt(std::vector<POINT> offsets)
    {
        // The offsets are copied into the step, because it runs later, inside Run. The drawing
        // window is looked up there too, since it does not exist while the script is being
        // written.
        return [this, offsets](HWND dialog) {
            HWND drawing = DrawingWindow(dialog);
            // A failure leaves only this step; the script itself goes on with the next one.
            ASSERT_NE(drawing, nullptr);
            const POINT o = Origin(drawing);
            for (const POINT& d : offsets)
                driver.Click(drawing, POINT{o.x + d.x, o.y + d.y});
        };
    }
    // Runs the Python lines with ezdxf already imported and the target path as sys.argv[1]; the
    // lines have to save the document there themselves.
    std::string WriteDxf(const std::string& name, const std::string& python)
    {
        const std::string path = files.Posix(name);
        // The quoted EOF keeps the shell from expanding anything in the Python text, so quotes and
        // dollar signs reach Python as written. The text must not contain a line that is just EOF.
        test_support::RunTool(std::string(kPython) + " - '" + path + "' <<'EOF'\nimport sys, ezdxf\n" + python + "\nEOF");
        return path;
    }

    // Members are built in this order and destroyed in reverse, so the settings are there before
    // the driver and the host and outlast both.
    win::testing::OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    win::TemporaryFolder files;
};

TEST_F(Polygon, ClicksSnapToTheGridAndTheFirstPointAndOkHandsTheOutlineBack)
{
    // Starts with no points and a thickness of 0.25, so whatever points are found afterwards come
    // from the clicks.
    Record record;
    bool drawn = false;
    DialogScript script;
    script
        .Do("outline",
            ClickAt({{-33, -28},  // 3 before and 2 after grid lines: snapped to (-30, -30)
                     {32, -33},  // (30, -30)
                     {34, 30},  // 4 after a line in x: where it is
                     {-24, 36},  // 6 after lines: where it is
                     {-28, -32}}))  // within 3 of the first point in x and y: the first point again
        .Do("picture",
            [&](HWND dialog) {
                HWND drawing = DrawingWindow(dialog);
                const win::Surface surface = driver.Capture(drawing);
                RECT frame{}, client{};
                GetWindowRect(drawing, &frame);
                GetClientRect(drawing, &client);
                // The captured picture starts at the window's outer corner, while Origin counts
                // from the client area. The frame is equally wide on both sides, so half the
                // difference in width is the shift between the two.
                const int border = ((frame.right - frame.left) - client.right) / 2;
                // The pixel examined below is straight above the origin by 30, which is the middle
                // of the first segment, away from its corners. The mask drops the top byte, so
                // only the colour is compared with black.
                const POINT o = Origin(drawing);
                // The segment from (-30, -30) to (30, -30) is drawn; the grid dots are not black.
                drawn = (surface.Row(o.y - 30 + border)[o.x + border] & 0xFFFFFF) == 0;
                win::SavePng(driver.Capture(dialog), test_support::OutputPath("polygon-130.png"));
            })
        .Click(IDOK);
    const ExportRun run = Run(&record, script);
    // The text after the macro is evaluated only when the check fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(drawn) << "the outline is drawn";
    const std::vector<SlapPunkt> points = record.Points();
    // Five clicks give four corners and the closing point. The check is fatal because front(),
    // back() and end() - 1 below need points to be there.
    ASSERT_EQ(points.size(), 5u) << Points(points);
    EXPECT_TRUE(Near(points.front(), points.back().x, points.back().y)) << "closed";
    // One pixel is 0.01 here and y grows downwards as on the screen: the third click at (34, 30)
    // becomes (0.34, 0.3).
    const double expected[4][2] = {{-0.3, -0.3}, {0.3, -0.3}, {0.34, 0.3}, {-0.24, 0.36}};
    // The last point is left out of the count because it repeats the first. Counting each corner
    // instead of comparing by index leaves the start and the direction of the outline open.
    for (const auto& e : expected)
        EXPECT_EQ(std::count_if(points.begin(), points.end() - 1, [&](const SlapPunkt& p) { return Near(p, e[0], e[1]); }),
                  1)
            << e[0] << ", " << e[1] << " in " << Points(points);
    // The thickness went into its field as text and came back from it unchanged.
    EXPECT_DOUBLE_EQ(record.polygon.dicke, 0.25);
}

TEST_F(Polygon, DraggingAddsAPointEachHalfGridAndTwoPointsLeaveTheRecord)
{
    Record dragged;
    DialogScript drag;
    drag.Do("drag",
            [&](HWND dialog) {
                HWND drawing = DrawingWindow(dialog);
                const POINT o = Origin(drawing);
                // 40 pixels in 8 steps are moves of 5. The first ends exactly 5 from the start,
                // which is not enough; the second is 10 away and adds a point, and so on at 20, 30
                // and 40.
                driver.Drag(drawing, o, POINT{o.x + 40, o.y}, win::testing::Button::Left, 8);
                // A corner off the line gives the outline an area. Its y of 0.4 keeps it out of
                // the list collected below.
                driver.Click(drawing, POINT{o.x + 40, o.y + 40});
            })
        .Click(IDOK);
    ASSERT_EQ(Run(&dragged, drag).result, 1);
    // Rounding to whole hundredths lets the lists be compared exactly. Sorting puts the closing
    // point's 0 beside the first point's, hence two zeros.
    std::vector<double> xs;
    for (const SlapPunkt& p : dragged.Points())
        if (std::fabs(p.y) < 1e-9)
            xs.push_back(std::round(p.x * 100));
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{0, 0, 10, 20, 30, 40})) << "every 5-pixel step more than 5 away, and the close";

    const std::vector<SlapPunkt> before{{1, 2}, {3, 4}, {5, 6}};
    Record kept(before, 0.5, 12);
    // Kept to show later that the record still has the very same array, not an equal one made
    // anew.
    const SlapPunkt* array = kept.polygon.punkte;
    DialogScript two;
    two.Do("two points",
           [&](HWND dialog) {
               HWND drawing = DrawingWindow(dialog);
               // These positions count from the corner of the drawing window, not from the origin.
               // Whatever they draw is cleared by the next step, so only the two clicks after it
               // decide the result.
               driver.Click(drawing, POINT{5, 5});
               driver.Click(drawing, POINT{5, 5});  // the same pixel: no second point
               driver.DoubleClick(drawing, POINT{25, 5});
           })
        .Click(1018)  // Supprimer
        .Do("after clearing", ClickAt({{0, 0}, {20, 0}}))
        .Click(IDOK);
    const ExportRun run = Run(&kept, two);
    EXPECT_EQ(run.result, 0) << "two points end as Cancel does";
    // With fewer than three points nothing is written back: array, count and thickness are all as
    // the host gave them.
    EXPECT_EQ(kept.polygon.punkte, array);
    EXPECT_EQ(kept.polygon.anzahl, 3);
    EXPECT_DOUBLE_EQ(kept.polygon.dicke, 0.5);
}

TEST_F(Polygon, ZoomLevelsScaleTheDrawingAndBadFieldsKeepTheRecord)
{
    Record record;
    std::vector<std::string> texts;
    std::string zoom;
    DialogScript script;
    script
        .Do("texts",
            [&](HWND dialog) {
                // The list holds a line for each text that differs, so an empty list is the good
                // result. It is examined after the run.
                texts = hvdlg_host::CheckTexts(driver, dialog, "130",
                                               {{1012, "Magnétisme"}, {1018, "Supprimer"}, {kSave, "Enregistrer"}});
            })
        .Type(kZoom, "-1")
        .Focus(kThickness)
        .Do("level -1 draws as level 1", ClickAt({{30, 0}}))
        .Do("one step down",
            [&](HWND dialog) {
                // Sends what the arrow control would send when pressed: one line down, with the
                // control's own handle as the sender.
                SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1023)));
                char text[16] = "";
                GetDlgItemTextA(dialog, kZoom, text, sizeof text);
                zoom = text;
            })
        .Do("at level -2", ClickAt({{30, 30}, {0, 30}}))
        .Type(kThickness, "abc")
        .Click(IDOK)
        .AnswerMessageBox(IDOK, "Saisie non autorisée.")
        .Do("record untouched", [&](HWND) { EXPECT_EQ(record.polygon.anzahl, 0); })
        .Type(kThickness, "12")
        .Click(IDOK);
    // The first OK, with abc as thickness, brings up the message and leaves the dialog open with
    // the record still at 0 points. Only the second OK, with 12, ends it and writes 0.12.
    const ExportRun run = Run(&record, script);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_TRUE(texts.empty()) << texts.front();
    EXPECT_EQ(zoom, "-2") << "from the member's 1, down past 0 and -1";
    EXPECT_EQ(run.result, 1);
    const std::vector<SlapPunkt> points = record.Points();
    ASSERT_EQ(points.size(), 4u) << Points(points);
    // At level -2 a pixel is worth 0.02, so the click at (30, 30) gives (0.6, 0.6), while the
    // first click at level -1 gave 0.3 for the same 30 pixels. That first point is counted twice
    // because the closing point repeats it.
    for (const auto& e : {std::pair{0.3, 0.0}, std::pair{0.6, 0.6}, std::pair{0.0, 0.6}})
        EXPECT_EQ(std::count_if(points.begin(), points.end(), [&](const SlapPunkt& p) { return Near(p, e.first, e.second); }),
                  e.first == 0.3 ? 2 : 1)
            << e.first << ", " << e.second << " in " << Points(points);
    EXPECT_DOUBLE_EQ(record.polygon.dicke, 0.12);
}

TEST_F(Polygon, SavedOutlinesAreClosedPolylinesThatEzdxfReads)
{
    Record record({{0, 0}, {0, 1}, {1, 1}, {1, 0}});  // clockwise on screen: saved the other way round
    const std::string path = files.Posix("square.dxf");
    DialogScript script;
    script.Type(kThickness, "39")
        .Focus(kZoom)
        .Do("save in a locale with a decimal comma",
            [&](HWND dialog) {
                // The name is copied into a string because the next setlocale call may overwrite
                // the text the pointer refers to.
                const std::string old = std::setlocale(LC_NUMERIC, nullptr);
                // Fails where this locale is not installed; the locale is then unchanged and needs
                // no restoring.
                ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.utf8"), nullptr);
                // The locale is for the whole process, so it is put back as soon as the click
                // returns and does not reach later tests.
                driver.Click(GetDlgItem(dialog, kSave));
                std::setlocale(LC_NUMERIC, old.c_str());
            })
        .AnswerFileDialog({path})
        .Click(IDCANCEL);
    const ExportRun run = Run(&record, script);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    // Fatal, because the first entry is read right after.
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    const win::CommonDialogRecord& dialog = driver.CommonDialogs()[0];
    EXPECT_EQ(dialog.kind, win::CommonDialogRecord::Kind::Save);
    EXPECT_EQ(dialog.title, "SLAP-Polygon speichern");
    ASSERT_FALSE(dialog.filters.empty());
    EXPECT_EQ(dialog.filters[0], (std::pair<std::string, std::string>{kFilter, "*.dxf"}));

    const std::string text = test_support::ReadWholeFile(path);
    // The group code stands on one line and its value on the next, both ended by CR LF. The value
    // has a decimal point although the locale was using a comma.
    EXPECT_NE(text.find(" 39\r\n0.39\r\n"), std::string::npos) << text;
    // The script prints one line for every entity in the model space, so comparing the whole
    // output also shows that the file holds nothing but this polyline.
    const std::string seen = test_support::RunTool(std::string(kPython) + " - '" + path + "' <<'EOF'\n"
                                                   "import sys, ezdxf\n"
                                                   "doc = ezdxf.readfile(sys.argv[1])\n"
                                                   "for e in doc.modelspace():\n"
                                                   "    v = [(round(p.dxf.location.x, 4), round(p.dxf.location.y, 4)) for p in e.vertices]\n"
                                                   "    print(e.dxftype(), e.dxf.layer, e.dxf.thickness, v[0] == v[-1], v)\n"
                                                   "EOF");
    // The record's (0, 0), (0, 1), (1, 1), (1, 0) comes out in reverse with the first point
    // repeated, although the record had been left open.
    EXPECT_EQ(seen, "POLYLINE SLAP 0.39 True [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0), (0.0, 0.0)]\n");
}

TEST_F(Polygon, LoadedPolylinesTakeTheirThicknessAndAreFitted)
{
    // Four vertices and the closed flag, lying well away from the origin, so that both the closing
    // and the move to the centre show in the result.
    const std::string path = WriteDxf("plate.dxf",
                                      "doc = ezdxf.new('R12')\n"
                                      "p = doc.modelspace().add_polyline2d([(10, 10), (16, 10), (16, 14), (10, 14)],"
                                      " dxfattribs={'layer': 'SLAP', 'thickness': 0.3})\n"
                                      "p.close(True)\n"
                                      "doc.saveas(sys.argv[1])");
    Record record;
    std::string thickness, zoom;
    DialogScript script;
    script.Click(kLoad)
        .AnswerFileDialog({path})
        .Do("fields",
            [&](HWND dialog) {
                char text[64] = "";
                GetDlgItemTextA(dialog, kThickness, text, sizeof text);
                thickness = text;
                GetDlgItemTextA(dialog, kZoom, text, sizeof text);
                zoom = text;
            })
        .Click(IDOK);
    const ExportRun run = Run(&record, script);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 1);
    // Compared as a number, so the count of decimals in the field does not matter. The file's 0.3
    // is shown as 30.
    EXPECT_EQ(std::stod(thickness), 30);
    EXPECT_LT(std::stoi(zoom), -1) << "6 m by 4 m is zoomed out to fit";
    EXPECT_EQ(driver.CommonDialogs().at(0).title, "SLAP-Polygon laden");
    EXPECT_DOUBLE_EQ(record.polygon.dicke, 0.3);
    const std::vector<SlapPunkt> points = record.Points();
    ASSERT_EQ(points.size(), 5u) << Points(points);
    double minX = 1e9, maxX = -1e9;
    for (const SlapPunkt& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // The plate runs from 10 to 16 in x, with its middle at 13, so its left edge moves to 10 - 13
    // = -3 and its right edge to 3.
    EXPECT_NEAR(minX, -3, 0.05) << "centred on the origin";
    EXPECT_NEAR(maxX, 3, 0.05);
}

TEST_F(Polygon, BadFilesEndTheReadingWithWhatWasRead)
{
    // The lines alternate between a group code and its value. Each case puts its own vertices
    // between this head and the tail.
    const std::string head = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nSLAP\n 70\n1\n";
    auto vertex = [](const std::string& x, const std::string& y) {
        return "  0\nVERTEX\n 10\n" + x + "\n 20\n" + y + "\n";
    };
    const std::string tail = "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
    // Three good corners give 4 points once closed. A case that starts with them and ends at 4 has
    // lost only its bad vertex; one at 5 has kept it.
    const std::string three = vertex("0", "0") + vertex("1", "0") + vertex("1", "1");
    struct Case {
        const char* name;
        std::string text;
        int32_t points;  // in the record after OK; 0: OK ends as Cancel
        const char* message;
    };
    // The value of 200 characters is all zeros, so it reads as x = 0 and makes a fourth corner,
    // though a message is still given. The coordinate of 1e300 is dropped without one. The last
    // three cases leave no outline, so OK returns 0.
    const Case cases[] = {
        {"a value of 300 characters", head + three + "  0\nVERTEX\n 10\n" + std::string(300, '7') + "\n 20\n2\n" + tail, 4,
         "mslapdlg(244): String zu groß !!!"},
        {"a value of 200 characters is taken", head + three + vertex("0" + std::string(199, '0'), "1") + tail, 5,
         "mslapdlg(248): String zu groß !!!"},
        {"coordinates of 1e300", head + three + vertex("1e300", "0") + tail, 4, nullptr},
        {"all points on one spot", head + vertex("2", "2") + vertex("2", "2") + vertex("2", "2") + tail, 0, nullptr},
        {"one vertex", head + vertex("5", "5") + tail, 0, nullptr},
        {"no group code", head + "x\n" + tail, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Without this the messages of the case before would count towards this one.
        HvCommonTest_ClearMessages();
        const std::string path = files.Posix("bad.dxf");
        test_support::WriteWholeFile(path, c.text);
        // A new empty record for each case, so a count of 0 means that nothing was written.
        Record record;
        DialogScript script;
        script.Click(kLoad).AnswerFileDialog({path}).Click(IDOK);
        const ExportRun run = Run(&record, script);
        EXPECT_TRUE(run.errors.empty()) << c.name << ": " << run.errors.front();
        EXPECT_EQ(run.result, c.points ? 1 : 0) << c.name;
        EXPECT_EQ(record.polygon.anzahl, c.points) << c.name << ": " << Points(record.Points());
        std::vector<std::string> messages;
        for (int32_t i = 0; i < HvCommonTest_MessageCount(); ++i)
            messages.push_back(HvCommonTest_Message(i));
        // The whole list is compared, so a second message fails the case as much as a missing one.
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
    }
}

}  // namespace

namespace {

// The host's runner opens both documents' dialogs from their exports and ends each once with OK
// and once with Cancel.
TEST(DocumentRunner, OpensTheCostEstimateAndThePolygonWithOkAndCancel)
{
    win::TemporaryFolder out;
    // The runner keeps its registry in the output folder when none is given, away from other tests.
    const std::string program = std::string("env -u HALVO_CONFIG_DIR ") + HVDLG_HOST_PROGRAM;
    // Error output is merged into the text, so a failure message shows what the program complained
    // about.
    const test_support::CommandRun ok =
        test_support::RunCommand(program + " --ok --out " + out.PosixPath() + " --cost --polygon 2>&1");
    EXPECT_EQ(ok.status, 0) << ok.output;
    for (const char* line : {"--cost: result 1\n", "--cost: record cost estimate result record handed back",
                             "--polygon: result 1\n", "--polygon: record polygon 5 points, 0.20 m thick"})
        EXPECT_NE(ok.output.find(line), std::string::npos) << line << " in\n" << ok.output;
    // Each picture is named by its element and dialog.
    for (const char* picture : {"cost-181.png", "cost-181-tab1.png", "polygon-130.png"})
        EXPECT_TRUE(std::filesystem::exists(out.Posix(picture)) && std::filesystem::file_size(out.Posix(picture)) > 0)
            << picture << " in\n" << ok.output;
    // The line break in front ties the 3 to the start of its line, so 13 pictures would not pass.
    EXPECT_NE(ok.output.find("\n3 pictures written to "), std::string::npos) << ok.output;

    // Writes to the same folder, which is why the pictures are checked before this run.
    const test_support::CommandRun cancel =
        test_support::RunCommand(program + " --cancel --out " + out.PosixPath() + " --cost --polygon 2>&1");
    EXPECT_EQ(cancel.status, 0) << cancel.output;
    // The polygon line is the same as after OK, since the runner's outline already has its 5
    // points when the dialog opens. For the cost estimate, Cancel shows in the record too: none is
    // handed back.
    for (const char* line : {"--cost: result 0\n", "--cost: record cost estimate result record none\n",
                             "--polygon: result 0\n", "--polygon: record polygon 5 points, 0.20 m thick"})
        EXPECT_NE(cancel.output.find(line), std::string::npos) << line << " in\n" << cancel.output;
}

}  // namespace
