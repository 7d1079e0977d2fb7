// The editor opened on a picked element: its bars, the modes the engine's pointer reports drive,
// the engine's events and requests, the catalogue in its combos and its closing decisions.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "FormDoubles.h"
#include "TegulonFixture.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/DrawActions.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/FliesenProc.h"
#include "tegulon/Points.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "mfc/CWinApp.h"
#include "testsupport/OutputFolder.h"
#include "tools/TileCatalogue.h"
#include "win/ByteOrder.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinHelp.h"
#include "win/WinInput.h"
#include "win/WinCommonDialogs.h"
#include "win/WinMenu.h"
#include "win/WinMessageBox.h"
#include "win/WinWindowTree.h"
#include "zudedor_host/TileWindowActions.h"

namespace tegulon::testing {
namespace {

using Rows = std::vector<std::string>;

// Manufacturers A, B, C in table order: A with two series, B with one, C with none; two articles
// of A's first series.
class EditorTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        Forms() = FormAnswers();
        daotest::TileCatalogueRows rows;
        rows.hersteller = {{1, "A"}, {2, "B"}, {3, "C"}};
        rows.serien = {{11, 1, "Mare"}, {12, 1, "Aria"}, {21, 2, "Sol"}};
        rows.tiles = {{501, 11, "Wandfliese-weiss", RecordWithTexture("weiss"), 100, "W", 1, 1, 1, 1, 1},
                      {502, 11, "Bordüre-blau", RecordWithTexture("blau"), 100, "B", 1, 1, 1, 1, 1}};
        std::string error;
        ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
        UseScenario(ScenarioWithSuite(kWall));
    }

    // Picks the wall in the host and lets the editor's timer run.
    FSpiegel* OpenOnWall(double x = 2, double y = 0.05)
    {
        Pick(x, y);
        driver.AdvanceTime(10);
        return Editor();
    }
    FSpiegel& StartAndOpen()
    {
        EXPECT_TRUE(Start());
        FSpiegel* editor = OpenOnWall();
        if (!editor)
            throw std::runtime_error("the editor did not open");
        return *editor;
    }
    HWND TileWindow() { return Editor() ? FindWindowExA(Editor()->GetSafeHwnd(), nullptr, "Fliesenspiegel", nullptr) : nullptr; }
    // The tile window's middle, where the wall's area lies after the editor showed it all.
    POINT Middle()
    {
        RECT client;
        GetClientRect(TileWindow(), &client);
        return POINT{client.right / 2, client.bottom / 2};
    }
    int32_t Mode() const { return Program().lWorkingMode; }
    void Command(UINT id) { Editor()->SendMessage(WM_COMMAND, id, 0); }
    // The engine reports the pointer at (x, y) metres.
    static void Report(int32_t kind, float x, float y) { PositionCallback(kind, x, y); }
    // The engine's keyboard hook tells the editor of Escape.
    void Escape() { driver.PressKey(VK_ESCAPE); }
    size_t LiveSurfaces()
    {
        size_t live = 0;
        for (const halvo_host::SurfaceRecord& surface : Host()->Record().surfaces)
            live += surface.removed ? 0 : 1;
        return live;
    }
    void Close() { Command(ID_FILE_QUIT); }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The element's plan as the engine writes it into a file.
    std::string PlanBytes()
    {
        std::filesystem::remove(Folder("now.hfp"));
        Zudedor().fwSaveFliesenplan(WindowsFolder("now.hfp").c_str());
        return ReadBytes(Folder("now.hfp"));
    }
    // A free guide line from (0.5, 0.5) to (1, 1), as the pointer draws it.
    void DrawGuideLine()
    {
        Command(ID_MODE_HILFSLINIE);
        Report(7, 0.5f, 0.5f);
        Report(3, 1.0f, 1.0f);
        Report(7, 1.0f, 1.0f);
        Command(ID_MODE_SELECT);
    }

    // A plan of `count` elements without areas (ids from 100000), as the host hands a building's
    // plan over on loading: the header, the element table, each element's record with its one
    // empty area slot and its empty guide-line block, and the empty string table.
    void LoadBuildingPlan(uint32_t count)
    {
        constexpr uint32_t kHeader = 114, kElement = 70 + 4 + 2;
        const uint32_t tableAt = kHeader, firstElement = tableAt + 2 + count * 4;
        const uint32_t stringsAt = firstElement + count * kElement;
        std::string image(stringsAt + 4, '\0');
        auto bytes = reinterpret_cast<unsigned char*>(image.data());
        image.replace(0, 4, "VQFE");
        win::WriteLittleEndian32(bytes + 4, static_cast<uint32_t>(image.size()));
        win::WriteLittleEndian16(bytes + 8, 1);
        win::WriteLittleEndian32(bytes + 10, tableAt);
        win::WriteLittleEndian32(bytes + 14, stringsAt);
        win::WriteLittleEndian16(bytes + tableAt, static_cast<uint16_t>(count));
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = firstElement + i * kElement;
            win::WriteLittleEndian32(bytes + tableAt + 2 + i * 4, at);
            win::WriteLittleEndian32(bytes + at, 100000 + i);
            win::WriteLittleEndian32(bytes + at + 4, kKeyFloor);
            win::WriteLittleEndian32(bytes + at + 24, at + 74);
        }
        std::ofstream(Folder("building.hfp"), std::ios::binary) << image;
        ASSERT_NE(Zudedor().TransferFliesenplanInFile(WindowsFolder("building.hfp").c_str(), 1), 0);
        Zudedor().FreeLastLoadedPlan();
        std::filesystem::remove(Folder("building.hfp"));
    }
    static constexpr uint32_t kLargestPlanCount = 0xFFFF;  // elements a building's plan holds

    static constexpr const char* kWall = "storey 1 height 2.5\nwall 10 0 0 4 0\nwindow 11 at 1 width 0.4 height 1 sill 1\n";
};

TEST_F(EditorTest, OpensOnceTheHostsEventReturnedWithItsBarsAndTheCatalogue)
{
    ASSERT_TRUE(Start());
    Pick(2, 0.05);
    // The host's event has returned; the editor waits for the timer.
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Program().hEditorWnd, nullptr);
    driver.AdvanceTime(10);
    FSpiegel* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Program().hEditorWnd, editor->GetSafeHwnd());
    EXPECT_EQ(driver.Inspect(editor->GetSafeHwnd()).text, "Miroir Dalles");
    EXPECT_NE(TileWindow(), nullptr);
    EXPECT_EQ(editor->StatusText(1), "x = 0, y = 0");

    struct Tip {
        const char* key;
        const char* text;
    };
    const Tip tips[] = {
        {"Open", " Ouvrir calepinage"}, {"Save", "Enregistrer calepinage"}, {" DXF", "Importer DXF/HPGL"},
        {"Selektion", "Sélectionner"}, {"HLSenkrecht", "Lignes d'Aide perpendiculaires"},
        {"Drehung", "Rotation textures"}, {"SendBack", "Arriere plan"}, {"Zoom", ""},
        {"ShowHL", "Afficher  lignes d'aide"}, {"FliesenListe", "Afficher catalogue"},
    };
    for (const Tip& tip : tips) {
        EXPECT_NE(editor->ButtonCommand(tip.key), 0u) << tip.key;
        EXPECT_EQ(editor->ToolTip(tip.key), tip.text) << tip.key;
    }
    EXPECT_EQ(editor->ButtonCommand("Nothing"), 0u);
    EXPECT_EQ(driver.Inspect(editor->cmbHersteller.GetSafeHwnd()).items, (Rows{"<Tous les fabricants>", "C", "B", "A"}));
    EXPECT_EQ(driver.Inspect(editor->cmbSerie.GetSafeHwnd()).items, (Rows{"<Toutes les séries>"}));
    EXPECT_EQ(Zudedor().GetAnzFliesenInList(), 2);
    // The picked element again: the open editor comes forward, no second one.
    Pick(2, 0.05);
    driver.AdvanceTime(10);
    EXPECT_EQ(Editor(), editor);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    win::SavePng(driver.Capture(editor->GetSafeHwnd()), test_support::OutputPath("tegulon-editor.png"));
}

// Every button of the tool bar shows a picture of its own: one that fills the button (13 pixels
// one way and 7 the other at least, where a short label is a line of small letters), unlike every
// other button's.
TEST_F(EditorTest, ToolBarShowsAPictureOfItsOwnOnEveryButton)
{
    FSpiegel& editor = StartAndOpen();
    const win::Surface bar = driver.Capture(editor.tbToolBar.GetSafeHwnd());
    win::SavePng(bar, test_support::OutputPath("tegulon-toolbar.png"));
    const uint32_t face = bar.Row(0)[0] & 0xFFFFFF;
    // The picture holds the bar's frame too: client points move by the frame's width.
    CRect frame;
    editor.tbToolBar.GetWindowRect(&frame);
    CPoint origin(0, 0);
    editor.tbToolBar.ClientToScreen(&origin);
    const CSize border = origin - frame.TopLeft();
    const char* keys[] = {"Open",      "Save",     "DXF",         "Selektion",   "Hilfslinie", "HLParallel",
                          "HLSenkrecht", "HLHoriz", "HLVert",      "Bereich",     "PolyBereich", "Offset",
                          "Drehung",   "SendBack", "BringFront",  "Loeschen",    "Zoom",       "ShowAll",
                          "Raster",    "ShowHL",   "Farbdarstellung", "FliesenListe"};
    struct Shown {
        const char* key;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;  // row by row over the picture's extent
    };
    std::vector<Shown> shown;
    for (const char* key : keys) {
        const int index = editor.tbToolBar.CommandToIndex(editor.ButtonCommand(key));
        ASSERT_GE(index, 0) << key;
        CRect button;
        editor.tbToolBar.GetItemRect(index, &button);
        button.OffsetRect(border);
        // Inside the button's edges: the extent of what is not the bar's face.
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = button.top + 3; y < button.bottom - 3; ++y)
            for (int x = button.left + 3; x < button.right - 3; ++x)
                if ((bar.Row(y)[x] & 0xFFFFFF) != face) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        Shown picture{key};
        if (right >= 0) {
            picture.width = right - left + 1;
            picture.height = bottom - top + 1;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    picture.pixels.push_back(bar.Row(y)[x] & 0xFFFFFF);
        }
        EXPECT_GE(std::max(picture.width, picture.height), 13) << key;
        EXPECT_GE(std::min(picture.width, picture.height), 7) << key;
        shown.push_back(picture);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown &a = shown[i], &b = shown[j];
            if (a.width != b.width || a.height != b.height)
                continue;  // of another extent: another picture
            size_t differing = 0;
            for (size_t k = 0; k < a.pixels.size(); ++k)
                differing += a.pixels[k] != b.pixels[k];
            EXPECT_GE(differing, 10u) << a.key << " and " << b.key << " look alike";
        }
}

TEST_F(EditorTest, MissingCatalogueIsReportedAndTheEditorOpensWithAnEmptyList)
{
    std::filesystem::remove(Folder("Fliesen.mdb"));
    ASSERT_TRUE(Start());
    // The reason, then the engine's own message.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK, kNoDatabaseText);
    FSpiegel* editor = OpenOnWall();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("Fliesen.mdb"), std::string::npos) << driver.MessageBoxes()[0].text;
    EXPECT_EQ(Zudedor().GetAnzFliesenInList(), 0);
    EXPECT_TRUE(driver.Inspect(editor->cmbHersteller.GetSafeHwnd()).items.empty());
}

TEST_F(EditorTest, LastModeDecidesTheModeTheEditorStartsIn)
{
    ASSERT_TRUE(Start());
    struct Case {
        int32_t last, expected;
    };
    const Case cases[] = {
        {130, kModeSelect},      // horizontal guide lines
        {131, kModeSelect},      // vertical guide lines
        {127, kModeSelect},      // texture origin, but no textured area is selected
        {128, kModeSelect},
        {120, kModeGuideFirst},  // free guide line
        {126, kModePolygon},
    };
    for (const Case& c : cases) {
        WriteEngineSettings(DefaultEngineSettings() + "[Letzte Einstellungen]\nArbeitsmodus=" + std::to_string(c.last) + "\n");
        FSpiegel* editor = OpenOnWall();
        ASSERT_NE(editor, nullptr) << c.last;
        EXPECT_EQ(Mode(), c.expected) << c.last;
        if (c.expected == kModeSelect) {
            EXPECT_TRUE(editor->IsMenuItemChecked(ID_MODE_SELECT)) << c.last;
            EXPECT_TRUE(editor->IsButtonPressed("Selektion")) << c.last;
            EXPECT_FALSE(editor->IsButtonPressed("HLHoriz")) << c.last;
        }
        Close();
        ASSERT_EQ(Editor(), nullptr) << c.last;
    }
}

TEST_F(EditorTest, JitterIsIgnoredAndZoomReturnsToTheModeBeforeIt)
{
    FSpiegel& editor = StartAndOpen();
    editor.MenuModeSelect_Click();
    Report(2, 1.0f, 1.0f);
    EXPECT_EQ(editor.StatusText(1), "x = 1.00, y = 1.00");
    Report(2, 1.005f, 0.995f);  // within 0.005 on both axes
    EXPECT_EQ(editor.StatusText(1), "x = 1.00, y = 1.00");
    EXPECT_FLOAT_EQ(Program().fLastX, 1.0f);
    EXPECT_FLOAT_EQ(Program().fLastY, 1.0f);
    Report(2, 1.5f, 2.25f);
    EXPECT_EQ(editor.StatusText(1), "x = 1.50, y = 2.25");

    // Zooming twice in a row still returns to select once the rectangle is released.
    editor.OnZoomButton();
    editor.OnZoomButton();
    EXPECT_EQ(Mode(), kModeZoom);
    EXPECT_TRUE(editor.IsButtonPressed("Zoom"));
    zudedor_host::Hold("left", true);
    Report(6, 0.5f, 0.5f);
    Report(2, 2.0f, 1.5f);
    zudedor_host::Hold("left", false);
    Report(9, 2.0f, 1.5f);
    EXPECT_EQ(Mode(), kModeSelect);
    EXPECT_FALSE(editor.IsButtonPressed("Zoom"));

    // A kind the engine does not define is shown.
    driver.AnswerMessageBox(IDOK, "Zudedor-Ereignis 10");
    Report(10, 1.5f, 2.25f);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Calepinages Halvos");
}

TEST_F(EditorTest, FreeGuideLinesStayOnlyWhenFinished)
{
    FSpiegel& editor = StartAndOpen();
    editor.MenuModeHilfslinie_Click();
    ASSERT_EQ(Mode(), kModeGuideFirst);
    Report(7, 1.0f, 0.5f);
    EXPECT_EQ(Mode(), kModeGuideSecond);
    EXPECT_EQ(editor.StatusText(0), "Cliquez sur le deuxième point de la ligne d'aide");
    EXPECT_EQ(Zudedor().GetAnzHilfslinien(), 0);  // temporary
    Report(3, 2.0f, 1.5f);
    Report(7, 2.0f, 1.5f);
    EXPECT_EQ(Zudedor().GetAnzHilfslinien(), 1);
    EXPECT_EQ(Mode(), kModeGuideFirst);  // ready for the next line
    EXPECT_TRUE(editor.IsButtonPressed("Hilfslinie"));

    // Escape deletes an unfinished line and starts the mode again.
    Report(7, 3.0f, 0.5f);
    ASSERT_TRUE(GuideLinePending());
    Escape();
    EXPECT_FALSE(GuideLinePending());
    EXPECT_EQ(Zudedor().GetAnzHilfslinien(), 1);
    EXPECT_EQ(Mode(), kModeGuideFirst);

    // A horizontal line made meanwhile takes the freed slot; a later cancel leaves it.
    editor.MenuModeHLHoriz_Click();
    Report(3, 1.0f, 2.0f);  // the line follows the pointer; the click places it
    Report(7, 1.0f, 2.0f);
    ASSERT_EQ(Zudedor().GetAnzHilfslinien(), 2);
    editor.MenuModeHilfslinie_Click();
    Escape();
    editor.MenuModeSelect_Click();
    EXPECT_EQ(Zudedor().GetAnzHilfslinien(), 2);
}

TEST_F(EditorTest, EscapeClosesAPolygonButDiscardsARectangle)
{
    FSpiegel& editor = StartAndOpen();
    const int32_t areas = Zudedor().GetAnzBereiche();
    editor.MenuModeBereich_Click();
    Report(7, 0.5f, 0.5f);
    EXPECT_EQ(Mode(), kModeRectDrag);
    Report(3, 1.5f, 1.5f);
    Escape();
    EXPECT_EQ(Zudedor().GetAnzBereiche(), areas);
    EXPECT_EQ(Mode(), kModeRectFirst);  // ready for the next rectangle

    editor.MenuModePolyBereich_Click();
    for (const auto& [x, y] : {std::pair{0.5f, 0.5f}, std::pair{2.0f, 0.5f}, std::pair{1.0f, 1.8f}})
        Report(7, x, y);
    Escape();
    EXPECT_EQ(Zudedor().GetAnzBereiche(), areas + 1);
    EXPECT_EQ(Mode(), kModePolygon);
    EXPECT_TRUE(editor.IsButtonPressed("PolyBereich"));
}

TEST_F(EditorTest, HelpSaysOverTheEditorThatTheEnginesHelpFileIsMissing)
{
    FSpiegel& editor = StartAndOpen();
    HWND owner = nullptr;
    driver.Then([&] { owner = GetWindow(driver.FindTopLevel("#32770", "Help"), GW_OWNER); });
    // The help file lies beside the engine's settings file, where this test installed none.
    driver.AnswerMessageBox(IDOK, "Cannot find the " + WindowsFolder("engine\\fp.hlp") + " file.");
    Command(ID_HELP_CONTENTS);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(owner, editor.GetSafeHwnd());
}

TEST_F(EditorTest, F1InTheEditorOpensTheProgramsHelpFile)
{
    // As in the program: an application whose main window is the start-up form. The editor has no
    // help of its own for F1: the main window's help command opens the program's help file.
    struct ProgramApp : CWinApp {
        ProgramApp() : CWinApp("Tegulon") { InitApplication(); }
    } app;
    FSpiegel& editor = StartAndOpen();
    app.m_pMainWnd = main.get();
    std::vector<win::HelpRequest> requests;
    win::SetHelpObserver([](const win::HelpRequest& r, void* c) { static_cast<std::vector<win::HelpRequest>*>(c)->push_back(r); },
                         &requests);
    HWND owner = nullptr;
    driver.Then([&] { owner = GetWindow(driver.FindTopLevel("#32770", "Help"), GW_OWNER); });
    driver.AnswerMessageBox(IDOK, "Cannot find the " + WindowsFolder("engine\\fp.hlp") + " file.");
    SetFocus(TileWindow());
    driver.PressKey(VK_F1);
    win::SetHelpObserver(nullptr, nullptr);
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(owner, editor.GetSafeHwnd());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].helpFile, WindowsFolder("engine\\fp.hlp"));
}

TEST_F(EditorTest, WithOnlyGuideLinesTheSaveButtonIsOffWhileTheMenuSaves)
{
    // An element without an outline has no area at all.
    ASSERT_TRUE(Start());
    ScopedPointList nothing;
    Zudedor().fwSetWorkingArea(&nothing.List(), 99, kKeyWallSide);
    main->StartTimer();
    driver.AdvanceTime(10);
    ASSERT_NE(Editor(), nullptr);
    FSpiegel& editor = *Editor();
    ASSERT_EQ(Zudedor().GetAnzBereiche(), 0);
    editor.MenuModeHLVert_Click();
    Report(3, 1.0f, 1.0f);
    Report(7, 1.0f, 1.0f);
    ASSERT_EQ(Zudedor().GetAnzHilfslinien(), 1);
    editor.CheckWorkingModeItems();
    EXPECT_FALSE(editor.IsButtonEnabled("Save"));
    EXPECT_TRUE(editor.IsMenuItemEnabled(ID_FILE_SAVE_PLAN));
    EXPECT_FALSE(editor.IsButtonEnabled("Loeschen"));
    // The menu's save asks for the file (the engine writes no plan of an element without outline).
    driver.CancelCommonDialog();
    Command(ID_FILE_SAVE_PLAN);
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    const win::CommonDialogRecord& dialog = driver.CommonDialogs()[0];
    EXPECT_EQ(dialog.kind, win::CommonDialogRecord::Kind::Save);
    ASSERT_FALSE(dialog.filters.empty());
    EXPECT_EQ(dialog.filters[0], (std::pair<std::string, std::string>{"Plans dallés Halvos (*.hfp)", "*.hfp"}));
    EXPECT_EQ(dialog.flags & 0x280806u, 0x280806u);
    // Without a guide line there is nothing to save and no dialog.
    Zudedor().fwToggleObjektSelAtPoint(1.0f, 1.0f);
    ASSERT_EQ(Zudedor().fwDeleteSelectedObjects(), 1);
    Command(ID_FILE_SAVE_PLAN);
    EXPECT_EQ(driver.CommonDialogs().size(), 1u);
}

TEST_F(EditorTest, TheCatalogueSelectorsAndOkStayDrawnWhenTheBarChanges)
{
    // The two catalogue lists and OK stand on the tool bar: a bar button pressed by the mouse, a
    // mode chosen and the grid toggled draw the bar again, and must not draw over them.
    FSpiegel& editor = StartAndOpen();
    const HWND frame = editor.GetSafeHwnd();
    auto rectOf = [frame](HWND control) {
        RECT r{}, f{};
        GetWindowRect(control, &r);
        GetWindowRect(frame, &f);
        return RECT{r.left - f.left, r.top - f.top, r.right - f.left, r.bottom - f.top};
    };
    auto pixels = [](const win::Surface& picture, const RECT& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            out.insert(out.end(), picture.Row(y) + r.left, picture.Row(y) + r.right);
        return out;
    };
    const struct {
        const char* name;
        HWND window;
    } controls[] = {{"manufacturers", editor.cmbHersteller.GetSafeHwnd()},
                    {"series", editor.cmbSerie.GetSafeHwnd()},
                    {"OK", editor.Command1.GetSafeHwnd()}};
    const win::Surface shown = driver.Capture(frame);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a bar button clicked",
         [&] {
             const CRect button = editor.ButtonRect("HLSenkrecht");
             POINT at = button.CenterPoint();
             MapWindowPoints(frame, editor.tbToolBar.GetSafeHwnd(), &at, 1);
             driver.Click(editor.tbToolBar.GetSafeHwnd(), at);
         }},
        {"the selection mode", [&] { Command(ID_MODE_SELECT); }},
        {"the grid shown", [] { HandleEngineRequest(19, 1); }},
        {"the grid hidden", [] { HandleEngineRequest(19, 0); }},
    };
    for (const auto& c : changes) {
        c.change();
        driver.RunUntilIdle();
        const win::Surface after = driver.Capture(frame);
        for (const auto& control : controls)
            EXPECT_TRUE(pixels(after, rectOf(control.window)) == pixels(shown, rectOf(control.window)))
                << control.name << " drawn over after " << c.what;
    }
}

TEST_F(EditorTest, EngineEventsAndRequestsReachTheEditor)
{
    FSpiegel& editor = StartAndOpen();
    for (int32_t code : {2005, 2009, 2001, 2018})
        EXPECT_EQ(EngineEventCallback(code, 1, 2), 0) << code;
    EXPECT_TRUE(Forms().opened.empty());
    // The requests answer the chosen rows, -1 for the "all" rows.
    EXPECT_EQ(EngineEventCallback(2006, 23, 0), -1);
    EXPECT_EQ(EngineEventCallback(2006, 24, 0), -1);
    EXPECT_EQ(EngineEventCallback(2006, 99, 0), 0);

    // A manufacturer chosen in the combo fills the series (the engine's event 2008).
    driver.Pick(editor.cmbHersteller.GetSafeHwnd(), "A");
    EXPECT_EQ(driver.Inspect(editor.cmbSerie.GetSafeHwnd()).items, (Rows{"<Toutes les séries>", "Mare", "Aria"}));
    EXPECT_EQ(EngineEventCallback(2006, 23, 0), 1);
    driver.Pick(editor.cmbSerie.GetSafeHwnd(), "Aria");
    EXPECT_EQ(EngineEventCallback(2006, 24, 0), 12);
    // The current manufacturer again does not refill.
    editor.cmbSerie.InsertString(-1, "marker");
    EngineEventCallback(2008, 0, 0);
    EXPECT_EQ(driver.Inspect(editor.cmbSerie.GetSafeHwnd()).items.back(), "marker");
    driver.Pick(editor.cmbHersteller.GetSafeHwnd(), "C");
    EXPECT_EQ(driver.Inspect(editor.cmbSerie.GetSafeHwnd()).items, (Rows{"<Toutes les séries>"}));

    // Events that open the small forms, and the right button on the tool bar.
    EngineEventCallback(2004, 501, 0);
    const CRect raster = editor.ButtonRect("Raster"), selection = editor.ButtonRect("Selektion"),
                guideLines = editor.ButtonRect("HLVert"), open = editor.ButtonRect("Open");
    EngineEventCallback(2017, raster.left, raster.top);               // an edge is a hit
    EngineEventCallback(2017, selection.left, selection.bottom);
    EngineEventCallback(2017, guideLines.CenterPoint().x, guideLines.CenterPoint().y);
    EngineEventCallback(2017, open.CenterPoint().x, open.CenterPoint().y);  // no options here
    EngineEventCallback(2012, 0, 0);
    EXPECT_EQ(Forms().opened, (Rows{"FliesenProp 501", "Raster", "DefaultSettings", "HLinienOpt2", "HLinienOpt2"}));

    // The view toggles as the engine asks for them.
    struct Toggle {
        int32_t what;
        const char* button;
        bool* state;
    };
    const Toggle toggles[] = {{13, "Farbdarstellung", &Program().bContourShown},
                              {15, "FliesenListe", &Program().bTileListShown},
                              {19, "Raster", &Program().bGridShown}};
    for (const Toggle& toggle : toggles)
        for (int32_t value : {1, 1, 0}) {
            EXPECT_EQ(HandleEngineRequest(toggle.what, value), 0);
            EXPECT_EQ(*toggle.state, value != 0) << toggle.what;
            EXPECT_EQ(editor.IsButtonPressed(toggle.button), value != 0) << toggle.what;
        }
}

TEST_F(EditorTest, DroppedTileIsAppliedToTheBuildingOnClosing)
{
    FSpiegel* editor = &StartAndOpen();
    // The dropped tile textures the wall's area.
    ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    ASSERT_TRUE(Zudedor().IsDirty());
    win::SavePng(driver.Capture(editor->GetSafeHwnd()), test_support::OutputPath("tegulon-editor-tiled.png"));

    // The tiled area selected, the angle's field shows its angle and takes a new one.
    editor->MenuModeSelect_Click();
    Report(7, 2.0f, 0.5f);
    Report(9, 2.0f, 0.5f);
    ASSERT_TRUE(Zudedor().HasSelectedBereichTextur());
    editor->CheckWorkingModeItems();
    EXPECT_TRUE(editor->IsMenuItemEnabled(ID_OPTIONS_BEREICH));
    editor->MenuModeDrehung_Click();
    EXPECT_EQ(Mode(), kModeAngle);
    EXPECT_TRUE(driver.Inspect(editor->txtY.GetSafeHwnd()).visible);
    EXPECT_FALSE(driver.Inspect(editor->txtX.GetSafeHwnd()).visible);
    EXPECT_EQ(driver.Inspect(editor->lblY.GetSafeHwnd()).text, "Angle :");
    EXPECT_EQ(driver.Inspect(editor->txtY.GetSafeHwnd()).text, "0.000");
    editor->txtY.SetWindowText("30");
    float angle = 0;
    Zudedor().ExchangeNumValue(32, &angle);
    EXPECT_FLOAT_EQ(angle, 30);
    editor->txtY.SetWindowText("trente");  // no number: nothing is sent
    Zudedor().ExchangeNumValue(32, &angle);
    EXPECT_FLOAT_EQ(angle, 30);
    editor->MenuModeOffset_Click();
    EXPECT_TRUE(driver.Inspect(editor->txtX.GetSafeHwnd()).visible);
    EXPECT_EQ(driver.Inspect(editor->lblY.GetSafeHwnd()).text, "y:");
    editor->MenuModeSelect_Click();
    EXPECT_FALSE(driver.Inspect(editor->statusPic.GetSafeHwnd()).visible);
    Forms().askSave = {kApply};
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 1);
    EXPECT_EQ(Program().hEditorWnd, nullptr);
    const std::vector<halvo_host::SurfaceRecord>& surfaces = Host()->Record().surfaces;
    ASSERT_EQ(surfaces.size(), 2u);  // the tiles with their back, and the rim
    for (const halvo_host::SurfaceRecord& surface : surfaces) {
        EXPECT_TRUE(surface.made3D);
        ASSERT_FALSE(surface.faces.empty());
    }
    bool textured = false;
    for (const halvo_host::SurfaceRecord& surface : surfaces)
        for (const auto& face : surface.faces) {
            if (!face.texture.empty()) {
                textured = true;
                EXPECT_FLOAT_EQ(face.vertices[0][2], 0.005f);  // tiles 5 mm in front
            } else {
                EXPECT_NE(face.style, 0);  // the grey back and rim
            }
        }
    EXPECT_TRUE(textured);
    // Each surface is known to the engine as the wall's.
    HostObject outline = main->Halvo.Object("Drawing2D").Item(1);
    const CComVariant userData = outline.Property("UserData");
    EXPECT_EQ(Zudedor().Find3DObjectInFP(static_cast<intptr_t>(userData.llVal), 1), 10);

    // Ctrl+click on Command1 applies without asking.
    editor = OpenOnWall();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), TileWindow(), 1, Middle()));
    driver.RunUntilIdle();
    driver.KeyDown(VK_CONTROL);
    driver.Click(editor->Command1.GetSafeHwnd());
    driver.KeyUp(VK_CONTROL);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 1);
    EXPECT_EQ(LiveSurfaces(), 2u);  // the old surfaces went with the new
    EXPECT_EQ(Host()->Record().surfaces.size(), 4u);
}

TEST_F(EditorTest, PlanSavedUnderANameIsListedByOpenAndClosingAfterTheSaveAsksNothing)
{
    StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    // Saved under a name typed without an extension.
    driver.AnswerFileDialog({Folder("mur-salon")});
    Command(ID_FILE_SAVE_PLAN);
    EXPECT_TRUE(std::filesystem::exists(Folder("mur-salon.hfp")));
    EXPECT_FALSE(std::filesystem::exists(Folder("mur-salon")));

    // The other article laid, then the saved plan chosen by its name in the open dialog's list.
    const std::string saved = ReadBytes(Folder("mur-salon.hfp"));
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 1, Middle()));
    driver.RunUntilIdle();
    ASSERT_NE(PlanBytes(), saved);
    Rows listed;
    driver.Then([&] {
        HWND dialog = driver.FindTopLevel("#32770");
        ASSERT_NE(dialog, nullptr);
        listed = driver.Inspect(driver.FindControl(dialog, lst1)).items;
    });
    driver.AnswerFileDialog({Folder("mur-salon.hfp")});
    Command(ID_FILE_OPEN_PLAN);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "mur-salon.hfp"), listed.end()) << ::testing::PrintToString(listed);
    EXPECT_EQ(PlanBytes(), saved);

    // The plan is the saved one: closing asks nothing and the building takes it.
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 0);
    EXPECT_EQ(LiveSurfaces(), 2u);

    // Changed after a save, it is asked about again.
    ASSERT_NE(OpenOnWall(), nullptr);
    DrawGuideLine();
    Forms().askSave = {kDiscard};
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 1);
}

TEST_F(EditorTest, SavingFromTheClosePromptKeepsTheEditorOpenAndTheNextCloseApplies)
{
    FSpiegel* editor = &StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    Forms().askSave = {kSaveToFile};
    driver.AnswerFileDialog({Folder("wall.hfp")});
    Close();
    EXPECT_TRUE(std::filesystem::exists(Folder("wall.hfp")));
    EXPECT_EQ(Editor(), editor);
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 1);
    EXPECT_EQ(LiveSurfaces(), 2u);
}

// A building whose tile plan already holds as many elements as a plan can: applying the wall's
// first tiles would add one more. The engine refuses, the editor says so and stays open with the
// tiles; once the building's plan has room, the next close applies them.
TEST_F(EditorTest, ApplyingThatTheEngineRefusesIsToldAndTheEditorKeepsItsEdits)
{
    ASSERT_TRUE(Start());
    LoadBuildingPlan(kLargestPlanCount);
    FSpiegel* editor = OpenOnWall();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    const std::string laid = "Wandfliese-weiss\tweiss.bmp";
    ASSERT_NE(PlanBytes().find(laid), std::string::npos);

    Forms().askSave = {kApply};
    driver.AnswerMessageBox(IDOK, "Les modifications n'ont pas pu être reportées dans le bâtiment : une valeur "
                                  "dépasse ce qu'un calepinage peut contenir ; il ne pourrait plus être ouvert.\n"
                                  "L'éditeur reste ouvert avec vos modifications.");
    Close();
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(Editor(), editor);
    EXPECT_TRUE(Zudedor().IsDirty());
    EXPECT_NE(PlanBytes().find(laid), std::string::npos) << "the laid tile stays in the editor";
    EXPECT_EQ(Zudedor().HasElementIDInFliesenplan(10), 0);
    EXPECT_EQ(LiveSurfaces(), 0u);

    // With one element fewer in the building's plan, the wall's tiles go into it.
    LoadBuildingPlan(kLargestPlanCount - 1);
    Forms().askSave = {kApply};
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 2);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(Zudedor().HasElementIDInFliesenplan(10), kKeyWallSide);
    EXPECT_EQ(LiveSurfaces(), 2u);
}

// A plan that the engine refuses to take when it adapts a changed element without the editor is
// told; the building keeps its plan and nothing is rebuilt.
TEST_F(EditorTest, AnAdaptationThatTheEngineRefusesIsTold)
{
    ASSERT_TRUE(Start());
    LoadBuildingPlan(kLargestPlanCount);
    driver.AnswerMessageBox(IDOK, "Le calepinage de l'élément modifié n'a pas pu être adapté : une valeur dépasse ce "
                                  "qu'un calepinage peut contenir ; il ne pourrait plus être ouvert.");
    OpenElementPlan(10, kKeyWallSide);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(Zudedor().HasElementIDInFliesenplan(10), 0);
    EXPECT_EQ(Zudedor().GetAnzBereicheInPlan(nullptr, 100000, kKeyFloor), 0) << "the building's plan stays";
    EXPECT_TRUE(Host()->Record().surfaces.empty());
}

// A wall of ten thousand kilometres is beyond what a plan holds: picking it tells the engine's
// reason in French, in a box over the host's window, and opens no editor; the program keeps no
// such element, and the next wall opens as usual.
TEST_F(EditorTest, AWallTheEngineRefusesIsToldAndOpensNoEditor)
{
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 10000000 0\nwall 12 0 5 4 5\n"));
    ASSERT_TRUE(Start());
    const HWND host = GetAncestor(Program().hHostMainWnd, GA_ROOT);
    ASSERT_NE(host, nullptr);
    driver.Then([&] {
        const HWND box = driver.FindTopLevel(nullptr, kMessageCaption);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(GetWindow(box, GW_OWNER), host) << "the host waits for the box";
        RECT over{}, under{};
        GetWindowRect(box, &over);
        GetWindowRect(host, &under);
        EXPECT_NEAR((over.left + over.right) / 2, (under.left + under.right) / 2, 1) << "centred over the host";
        EXPECT_NEAR((over.top + over.bottom) / 2, (under.top + under.bottom) / 2, 1);
    });
    driver.AnswerMessageBox(IDOK, "Cet élément ne peut pas être dallé : le point 2 (10000000, 0) m dépasse les limites "
                                  "de -1000000 à 1000000 m.");
    Pick(2, 0.05);
    driver.AdvanceTime(10);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Program().hEditorWnd, nullptr);
    EXPECT_EQ(Program().lCurrentElementID, 0);

    ASSERT_NE(OpenOnWall(2, 5.05), nullptr);
    EXPECT_EQ(Program().lCurrentElementID, 12);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

// A plan file the engine will not open or write is told with its reason, and the plan in the
// editor stays as it was.
TEST_F(EditorTest, PlansTheEngineRefusesAreToldWithTheirReason)
{
    StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    const std::string plan = PlanBytes();
    ASSERT_GT(plan.size(), 200u);
    std::ofstream(Folder("coupe.hfp"), std::ios::binary) << plan.substr(0, plan.size() - 100);
    std::ofstream(Folder("texte.hfp"), std::ios::binary) << "un texte, pas un calepinage";
    std::string damaged = plan;
    damaged[10] = '\xFF';  // the element table's offset, now beyond the file
    std::ofstream(Folder("abime.hfp"), std::ios::binary) << damaged;
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"coupe.hfp", "la taille inscrite dans son en-tête diffère de celle du fichier (fichier tronqué ou endommagé)."},
        {"texte.hfp", "ce fichier n'est pas un calepinage."},
        {"abime.hfp", "son contenu est endommagé."},
    };
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 1, Middle()));
    driver.RunUntilIdle();
    const std::string edited = PlanBytes();
    for (const Case& c : cases) {
        driver.AnswerFileDialog({Folder(c.file)});
        driver.AnswerMessageBox(IDOK, std::string("Le calepinage n'a pas pu être ouvert : ") + c.reason);
        Command(ID_FILE_OPEN_PLAN);
        EXPECT_TRUE(driver.ScriptDone()) << c.file;
        EXPECT_EQ(PlanBytes(), edited) << c.file;
    }

    // A name longer than the file system takes: the engine cannot write it.
    const std::string tooLong = Folder(std::string(300, 'x') + ".hfp");
    driver.AnswerFileDialog({tooLong});
    driver.AnswerMessageBox(IDOK, "Le calepinage n'a pas pu être enregistré : le fichier n'a pas pu être écrit.");
    Command(ID_FILE_SAVE_PLAN);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(driver.MessageBoxes().size(), 4u);

    // The same from the close prompt's "save to file": told, and the editor stays with its edits.
    Forms().askSave = {kSaveToFile};
    driver.AnswerFileDialog({tooLong});
    driver.AnswerMessageBox(IDOK, "Le calepinage n'a pas pu être enregistré : le fichier n'a pas pu être écrit.");
    Close();
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(PlanBytes(), edited);
}

// A plan whose article the catalogue lacks (502) opens without that article's tiles, told as
// opened incompletely with the article's id. A plan of another element is refused and leaves the
// wall as it was, with nothing to ask on closing.
TEST_F(EditorTest, PlansOpenedIncompletelyOrOfAnotherElementAreTold)
{
    daotest::TileCatalogueRows rows;
    rows.hersteller = {{1, "A"}};
    rows.serien = {{11, 1, "Mare"}};
    rows.tiles = {{501, 11, "Wandfliese-weiss", RecordWithTexture("weiss"), 100, "W", 1, 1, 1, 1, 1}};
    std::string error;
    ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
    StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    const std::string laid = PlanBytes();
    // The same plan laid with article 502: in the area's tile-id list and the article texts.
    std::string plan = laid;
    const std::string id501("\xF5\x01\x00\x00", 4), id502("\xF6\x01\x00\x00", 4);
    size_t replaced = 0;
    for (size_t at = plan.find(id501); at != std::string::npos; at = plan.find(id501, at + 4), ++replaced)
        plan.replace(at, 4, id502);
    ASSERT_EQ(replaced, 2u);
    std::ofstream(Folder("bordure.hfp"), std::ios::binary) << plan;
    // The wall's plan under the id of another wall (the element record's first field).
    std::string other = laid;
    const uint32_t table = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(other.data()) + 10);
    const uint32_t element = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(other.data()) + table + 2);
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(other.data()) + element, 77);
    std::ofstream(Folder("autre-mur.hfp"), std::ios::binary) << other;

    driver.AnswerFileDialog({Folder("bordure.hfp")});
    driver.AnswerMessageBox(IDOK, "Le calepinage a été ouvert incomplètement : la dalle d'identifiant 502 manque au "
                                  "catalogue ; ses surfaces restent sans dalle.");
    Command(ID_FILE_OPEN_PLAN);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(PlanBytes().find("Wandfliese-weiss"), std::string::npos) << "the area stays without tile";

    // A fresh editor on the wall: the other wall's plan changes nothing.
    Forms().askSave = {kDiscard};
    Close();
    ASSERT_NE(OpenOnWall(), nullptr);
    const std::string before = PlanBytes();
    driver.AnswerFileDialog({Folder("autre-mur.hfp")});
    driver.AnswerMessageBox(IDOK, "Le calepinage n'a pas pu être ouvert : ce fichier est le calepinage d'un autre "
                                  "élément.");
    Command(ID_FILE_OPEN_PLAN);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(PlanBytes(), before);
    EXPECT_EQ(Zudedor().IsDirty(), 0);
    Close();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 1) << "only the first editor asked";
}

TEST_F(EditorTest, ErrorsOfCommandsAndHostEventsAreToldAndTheEditorGoesOn)
{
    WriteEngineSettings(DefaultEngineSettings() + "[Letzte Einstellungen]\nNotifyFlag=2\n");
    FSpiegel* editor = &StartAndOpen();
    // A drawing the host cannot read.
    std::ofstream(Folder("broken.dxf"), std::ios::binary) << std::string("\x01\x02PK\x00garbage", 12);
    driver.AnswerFileDialog({Folder("broken.dxf")});
    // With the host's reason.
    driver.AnswerMessageBox(IDOK, "L'importation n'a pas pu se terminer correctement.\nLe dessin " +
                                      WindowsFolder("broken.dxf") + " n'a pas pu être lu.");
    Command(ID_FILE_IMPORT);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);

    // A change notification of an object that carries no id.
    driver.AnswerMessageBox(IDOK);
    Raise(halvo_host::kChangeNotify, {CComVariant(main->Halvo.Object("View2D").Get()), LONG{0x8}});
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_FALSE(Program().bChangePending);

    // The editor and the program go on: a drawing mode still works.
    EXPECT_FALSE(ProgramEnded());
    EXPECT_EQ(Editor(), editor);
    Command(ID_MODE_BEREICH);
    EXPECT_EQ(Mode(), kModeRectFirst);
}

// The editor's boxes and file dialogs stand over the editor, wherever it lies on the screen.
TEST_F(EditorTest, BoxesAndFileDialogsAreCentredOnTheEditor)
{
    WriteEngineSettings(DefaultEngineSettings() + "[Letzte Einstellungen]\nNotifyFlag=2\n");
    FSpiegel* editor = &StartAndOpen();
    editor->MoveWindow(10, 10, 600, 450);
    driver.RunUntilIdle();
    CRect frame;
    editor->GetWindowRect(&frame);
    ASSERT_EQ(frame.left, 10);
    const CPoint centre = frame.CenterPoint();
    auto centred = [&](HWND window, const char* what) {
        ASSERT_NE(window, nullptr) << what;
        RECT r;
        ::GetWindowRect(window, &r);
        EXPECT_NEAR((r.left + r.right) / 2, centre.x, 1) << what;
        EXPECT_NEAR((r.top + r.bottom) / 2, centre.y, 1) << what;
    };
    // The editor's message, for a drawing the host cannot read.
    std::ofstream(Folder("casse.dxf")) << "casse\n";
    driver.AnswerFileDialog({Folder("casse.dxf")});
    driver.Then([&] {
        const HWND box = driver.FindTopLevel("#32770", kMessageCaption);
        centred(box, "the import's message");
        driver.Click(driver.FindControl(box, IDOK));
    });
    Command(ID_FILE_IMPORT);
    EXPECT_TRUE(driver.ScriptDone());
    // An error box: a change notification of an object that carries no id.
    driver.Then([&] {
        const HWND box = driver.FindTopLevel("#32770", "Tegulon");
        centred(box, "an error box");
        driver.Click(driver.FindControl(box, IDOK));
    });
    Raise(halvo_host::kChangeNotify, {CComVariant(main->Halvo.Object("View2D").Get()), LONG{0x8}});
    EXPECT_TRUE(driver.ScriptDone());
    // The editor's own file dialog.
    driver.Then([&] {
        const HWND dialog = driver.FindTopLevel("#32770");
        centred(dialog, "the open dialog");
        driver.Click(driver.FindControl(dialog, IDCANCEL));
    });
    Command(ID_FILE_OPEN_PLAN);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

// Reopened on the wall it tiled, the editor's tile list shows the article laid there.
TEST_F(EditorTest, ReopenedOnATiledWallTheTileListShowsTheLaidArticle)
{
    FSpiegel* editor = &StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(editor->GetSafeHwnd(), TileWindow(), 1, Middle()));
    driver.RunUntilIdle();
    Forms().askSave = {kApply};
    Close();
    ASSERT_EQ(Editor(), nullptr);
    editor = OpenOnWall();
    ASSERT_NE(editor, nullptr);
    const HWND list = ::GetDlgItem(editor->GetSafeHwnd(), 0xFFFF);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    // Both articles fit the list: it shows them from the first, with no space past the last.
    Command(ID_VIEW_FLIESENLISTE);
    EXPECT_EQ(::SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(EditorTest, ToolBarControlsStayPaintedWhateverTheEditorDoes)
{
    FSpiegel& editor = StartAndOpen();
    // The pixels of the manufacturer and series lists and of the OK button, as the window shows them.
    auto controls = [&] {
        RECT frame, first, last;
        editor.GetWindowRect(&frame);
        ::GetWindowRect(editor.cmbHersteller.GetSafeHwnd(), &first);
        ::GetWindowRect(editor.Command1.GetSafeHwnd(), &last);
        const win::Surface picture = driver.Capture(editor.GetSafeHwnd());
        std::vector<uint32_t> pixels;
        for (int y = first.top; y < std::max(first.bottom, last.bottom) && y - frame.top < picture.Height(); ++y)
            for (int x = first.left; x < last.right && x - frame.left < picture.Width(); ++x)
                pixels.push_back(picture.Row(y - frame.top)[x - frame.left]);
        return pixels;
    };
    const std::vector<uint32_t> opened = controls();
    ASSERT_FALSE(opened.empty());
    // The OK button's label and the lists' frames are there to lose.
    ASSERT_GT(std::count(opened.begin(), opened.end(), 0u), 20);

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the tile list shown", [&] { Command(ID_VIEW_FLIESENLISTE); }},
        {"the tile list hidden", [&] { Command(ID_VIEW_FLIESENLISTE); }},
        {"a file dialog cancelled",
         [&] {
             driver.CancelCommonDialog();
             Command(ID_FILE_OPEN_PLAN);
         }},
        {"a message box answered",
         [&] {
             driver.AnswerMessageBox(IDOK);
             editor.FliesenEvent(10);
         }},
        {"a rectangle drawn",
         [&] {
             Command(ID_MODE_BEREICH);
             HWND tiles = TileWindow();
             ASSERT_TRUE(zudedor_host::Pointer(tiles, "down", POINT{100, 100}));
             ASSERT_TRUE(zudedor_host::Pointer(tiles, "up", POINT{100, 100}));
             ASSERT_TRUE(zudedor_host::Pointer(tiles, "move", POINT{200, 160}));
             ASSERT_TRUE(zudedor_host::Pointer(tiles, "down", POINT{200, 160}));
             ASSERT_TRUE(zudedor_host::Pointer(tiles, "up", POINT{200, 160}));
         }},
    };
    for (const Case& c : cases) {
        c.act();
        driver.RunUntilIdle();
        EXPECT_EQ(controls(), opened) << c.what;
        win::SavePng(driver.Capture(editor.GetSafeHwnd()),
                     test_support::OutputPath(std::string("tegulon-toolbar-") +
                                              std::to_string(&c - cases) + ".png"));
    }
}

TEST_F(EditorTest, MenuBarShowsTheMenusAndRunsTheirCommands)
{
    FSpiegel& editor = StartAndOpen();
    HMENU bar = ::GetMenu(editor.GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    const auto text = [](HMENU menu, UINT position) {
        char buffer[128] = {};
        GetMenuStringA(menu, position, buffer, sizeof buffer, MF_BYPOSITION);
        return std::string(buffer);
    };
    const Rows titles = {"&Fichier", "&Mode de Travail", "A&ffichage", "&Options", "&Aide"};
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(titles.size()));
    RECT window{}, item{};
    editor.GetWindowRect(&window);
    for (UINT i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(text(bar, i), titles[i]);
        // Each on the bar, inside the window, above the tool bar.
        ASSERT_TRUE(GetMenuItemRect(editor.GetSafeHwnd(), bar, i, &item)) << titles[i];
        EXPECT_GT(item.right, item.left) << titles[i];
        EXPECT_LE(item.right, window.right) << titles[i];
    }
    EXPECT_EQ(text(GetSubMenu(bar, 0), 0), "&Ouvrir...\tCtrl+O");
    EXPECT_EQ(text(GetSubMenu(bar, 2), 2), "&Grille\tCtrl+R");

    // A press on "A&ffichage" and its "&Grille": the grid shows.
    ASSERT_TRUE(GetMenuItemRect(editor.GetSafeHwnd(), bar, 2, &item));
    POINT press{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    editor.ScreenToClient(&press);
    ASSERT_FALSE(Program().bGridShown);
    driver.ChooseMenuItem(ID_VIEW_RASTER);
    driver.Click(editor.GetSafeHwnd(), press);
    driver.RunUntilIdle();
    EXPECT_TRUE(Program().bGridShown);
    EXPECT_TRUE(editor.IsMenuItemChecked(ID_VIEW_RASTER));
    win::SavePng(driver.Capture(editor.GetSafeHwnd()), test_support::OutputPath("tegulon-editor-menu-bar.png"));
}

TEST_F(EditorTest, ClosedProjectClosesTheEditorWithoutAskingAndTheProgramGoesOn)
{
    StartAndOpen();
    ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 0, Middle()));
    driver.RunUntilIdle();
    Raise(halvo_host::kProjectClosed, {});
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Program().hEditorWnd, nullptr);
    EXPECT_EQ(Forms().askSaveCalls, 0);
    EXPECT_TRUE(Host()->Record().surfaces.empty());  // nothing applied to a building that is gone
    EXPECT_FALSE(ProgramEnded());
    // The next project's element opens as before.
    ASSERT_NE(OpenOnWall(), nullptr);
}

TEST_F(EditorTest, ShortcutsRunTheirMenuCommands)
{
    FSpiegel& editor = StartAndOpen();
    struct Case {
        int key;
        int32_t mode;
    };
    const Case cases[] = {{'H', kModeGuideFirst}, {'E', kModeRectFirst}, {'P', kModePolygon}, {'K', kModeSelect}};
    driver.KeyDown(VK_CONTROL);
    for (const Case& c : cases) {
        MSG message{editor.GetSafeHwnd(), WM_KEYDOWN, static_cast<WPARAM>(c.key), 0, 0, {0, 0}};
        EXPECT_TRUE(static_cast<CWnd&>(editor).PreTranslateMessage(&message)) << char(c.key);
        EXPECT_EQ(Mode(), c.mode) << char(c.key);
    }
    driver.KeyUp(VK_CONTROL);
    // Without Ctrl the key is the control's.
    MSG plain{editor.GetSafeHwnd(), WM_KEYDOWN, 'H', 0, 0, {0, 0}};
    EXPECT_FALSE(static_cast<CWnd&>(editor).PreTranslateMessage(&plain));
    EXPECT_EQ(Mode(), kModeSelect);
}

TEST_F(EditorTest, TiledFloorCeilingAndWallComeBackWhenTheBuildingLoads)
{
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\n"
                                  "wall 40 0 3 4 3\nwall 41 4 3 4 6\nwall 42 4 6 0 6\nwall 43 0 6 0 3\n"
                                  "room 50 40 41 42 43\n"));
    ASSERT_TRUE(Start());
    Forms().askSave = {kApply};
    const struct {
        LONG button;
        double x, y;
    } picks[] = {{main->fpBodenBtn, 2, 4.5}, {main->fpDeckenBtn, 2, 4.5}, {main->fpWandBtn, 2, 3.05}};
    for (const auto& pick : picks) {
        PressButton(pick.button);
        Pick(pick.x, pick.y);
        driver.AdvanceTime(10);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(zudedor_host::DragTile(Editor()->GetSafeHwnd(), TileWindow(), 0, Middle()));
        driver.RunUntilIdle();
        Close();
        ASSERT_EQ(Editor(), nullptr);
    }
    ASSERT_EQ(Host()->Record().surfaces.size(), 6u);

    std::string error;
    ASSERT_TRUE(Host()->SaveBuilding(Folder("room.hvb"), error)) << error;
    ASSERT_TRUE(Host()->LoadBuilding(Folder("room.hvb"), error)) << error;
    driver.RunUntilIdle();
    const std::vector<halvo_host::SurfaceRecord>& surfaces = Host()->Record().surfaces;
    ASSERT_EQ(surfaces.size(), 12u);
    // The new surfaces' outlines are the last drawing objects, in the same order.
    HostObject drawing = main->Halvo.Object("Drawing2D");
    const LONG count = drawing.Count();
    ASSERT_GE(count, 6);
    std::map<int32_t, int> byKey;
    for (size_t i = 6; i < surfaces.size(); ++i) {
        HostObject outline = drawing.Item(count - 6 + static_cast<LONG>(i - 6) + 1);
        const CComVariant userData = outline.Property("UserData");
        const int32_t key = Zudedor().Find3DObjectInFP(static_cast<intptr_t>(userData.llVal), 2);
        ++byKey[key];
        const LONG points = HostObject::Long(outline.Property("PointCount"));
        // Floors and ceilings are drawn in the plan; walls have no outline there.
        EXPECT_EQ(points > 2, key != kKeyWallSide) << "key " << key << " points " << points;
        if (key == kKeyWallSide)
            continue;
        // The height the first vertex lands at (the matrix's last row is its translation): the
        // tiles' or the back's plane, 5 mm off the surface.
        const halvo_host::SurfaceRecord& surface = surfaces[i];
        ASSERT_TRUE(surface.hasMatrix);
        ASSERT_FALSE(surface.faces.empty());
        const float* v = surface.faces[0].vertices[0];
        const float* m = surface.matrix;
        const float z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
        const float level = key == kKeyCeiling ? 2.5f : 0.0f;
        EXPECT_NEAR(z, level, 0.0051f) << "key " << key;
    }
    EXPECT_EQ(byKey, (std::map<int32_t, int>{{kKeyWallSide, 2}, {kKeyCeiling, 2}, {kKeyFloor, 2}}));
    Host()->SaveSurfacePicture(test_support::OutputPath("tegulon-room-loaded.png"), 400);
}

TEST_F(EditorTest, SupportFoldLinesLieBetweenItsFaces)
{
    // Faces 0.3, 0.5, 0.3 and 0.5 wide side by side: folds at 0.3, 0.8 and 1.1.
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\nsupport 20 at 1 1 width 0.5 thickness 0.3\n"));
    ASSERT_TRUE(Start());
    Pick(1, 1);
    driver.AdvanceTime(10);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Program().lCurrentElementKey, kKeySupport);
    HWND tile = TileWindow();
    // The view's scale from two untracked pointer reports.
    Zudedor().fwSetMouseTrack(0, 0, 0);
    constexpr int kFar = 400;
    ASSERT_TRUE(zudedor_host::Pointer(tile, "move", POINT{0, 0}));
    const float x0 = Program().fLastX;
    ASSERT_TRUE(zudedor_host::Pointer(tile, "move", POINT{kFar, 0}));
    const float x1 = Program().fLastX;
    ASSERT_GT(x1, x0);
    const float pixelsPerMetre = kFar / (x1 - x0);

    // The fold lines are the dash-dot lines of colour (120, 60, 120): the columns that hold them.
    const win::Surface picture = driver.Capture(tile);
    std::vector<int> columns;
    for (int x = 0; x < picture.Width(); ++x) {
        int marks = 0;
        for (int y = 0; y < picture.Height(); ++y)
            marks += picture.Row(y)[x] == 0x783C78u ? 1 : 0;
        if (marks >= 10)
            columns.push_back(x);
    }
    std::vector<float> folds;
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || columns[i] > columns[i - 1] + 1)
            folds.push_back(x0 + static_cast<float>(columns[i]) / pixelsPerMetre);
    ASSERT_EQ(folds.size(), 3u);
    const float expected[] = {0.3f, 0.8f, 1.1f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(folds[i], expected[i], 2.0f / pixelsPerMetre) << i;
    win::SavePng(picture, test_support::OutputPath("tegulon-support-folds.png"));
}

}  // namespace
}  // namespace tegulon::testing
