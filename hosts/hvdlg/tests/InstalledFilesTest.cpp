// The dialogs of the library over the files the host installs below its program folder (the build
// writes them beside the host program): each dialog opened through the host's exports lists what
// the files hold, and missing or damaged files leave the lists empty as the dialogs have it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hvdlg/core/KostenTypen.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/ProjectData.h"
#include "hvdlg_host/RecordBuilders.h"
#include "hvdlg_host/SampleFiles.h"
#include "win/Surface.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace hvdlg_host {
namespace {

constexpr int32_t kCostDialog = 181, kTableList = 1325, kMinimum = 1331, kMaximum = 1333, kDescription = 1510,
                  kTotal = 1384;
constexpr int32_t kTitleBlockDialog = 135, kModels = 1289, kRepresentation = 1590, kEditProjectData = 1464;
constexpr int32_t kLightWellDialog = 299, kWindowSizes = 1941, kLightWells = 1943;
constexpr int32_t kMacroEditor = 278, kMacroList = 1847, kMacroListUp = 1855;

// The cost tables as make-samples.py writes them: groups 300 and 400 per m3, minimum, mean, maximum.
struct CostTable {
    const char* name;
    // Index 0, 1 and 2 are minimum, mean and maximum in both arrays, the same order in which the
    // cost test compares totals and group prices.
    float structure[3], finishing[3];
};
// The order matters: the cost test expects the dialog's list to show these names in exactly this
// sequence, so a new row has to go in at its sorted place. That test also picks row 2 by index.
constexpr CostTable kCostTables[] = {
    {"Maison individuelle, maçonnerie", {215, 265, 330}, {150, 190, 245}},
    {"Maison individuelle, ossature bois", {195, 240, 300}, {160, 205, 260}},
    {"Petit collectif", {240, 290, 360}, {170, 215, 275}},
};
constexpr float kVolume = 420;  // m3, the host's quantity of groups 300 and 400
constexpr uint32_t kLogoRoof = 0xB23C28;  // the roof of Logo.bmp, (178, 60, 40), as a surface holds it

std::string Text(HWND dialog, int32_t id)
{
    // Starts empty, so a control that is absent or has no text yields an empty string. Longer
    // texts are cut to 511 characters plus the terminator.
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A control the dialog does not have counts as disabled, because IsWindowEnabled returns FALSE for
// a null handle.
bool Enabled(HWND dialog, int32_t id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The centre of item `index` of a list view, in its client coordinates.
POINT ItemCentre(HWND list, int index)
{
    RECT r{};
    // LVM_GETITEMRECT reads from `left` which part of the item is wanted before it overwrites the
    // rectangle, so this has to be set ahead of the message.
    r.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool SamePixels(const win::Surface& a, const win::Surface& b)
{
    // Sizes are compared first, since the loop below reads both surfaces with the width and height
    // of `a`.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y)))
            return false;
    return true;
}

// Finds the first exact match. The result serves as a list view index, so -1 for an absent text
// names no item, and the callers look up entries they expect to be there.
int IndexOf(const std::vector<std::string>& texts, const std::string& text)
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return static_cast<int>(i);
    return -1;
}

// The library in a host whose program folder holds the installed files.
class InstalledFiles : public ::testing::Test {
protected:
    // Every test starts from a loaded library, an environment prepared with its exports and a
    // fresh copy of the installed files. The order is fixed: the environment needs the exports,
    // and the copy needs the program folder of the environment.
    void SetUp() override
    {
        // Without a build folder there is no library to load, so the tests are reported as
        // skipped, not failed.
        if (HvDlgBuildFolder().empty())
            GTEST_SKIP() << "HvDlg is not built yet";
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, MakeStoreyBlock(0.12f, false));
        std::string error;
        ASSERT_TRUE(CopyInstalledFiles(HVDLG_HOST_INSTALLED_FOLDER, environment.ProgramFolder().PosixPath(), error))
            << error;
        // The test's name goes into the prefix, so the prefixes of two tests of this fixture
        // differ, for example "installed-TheProjectDataOpenCentredOnTheTitleBlock".
        options.prefix = std::string("installed-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    std::string Installed(const std::string& relative) const
    {
        return environment.ProgramFolder().Posix("Standard/" + relative);
    }

    // The dialog runs of these tests all pass through here and share the fixture's driver, link
    // and options. A test that needs another option has to set it before the call.
    ExportRun Run(const std::function<int64_t()>& call, const DialogScript& script)
    {
        return RunExport(driver, link, call, script, options);
    }

    // The cost dialog on a new document for the host's project, its result handed back.
    ExportRun RunCost(const DialogScript& script, tKostenErgebnis*& result)
    {
        // Only entries 2 and 3 of the quantities are filled. Entry 2 is group 300 and entry 3
        // group 400, so the other groups add nothing to a total whatever their price.
        const tKostenProjekt project{"Maison Dupont", 140.0f, kVolume, 110.0f, {0, 0, kVolume, kVolume, 0, 0, 0}};
        // The document lives only for this call. The result outlives it and belongs to the caller,
        // who releases it with VernichteErgebnisdaten.
        void* document = nullptr;
        EXPECT_EQ(host.exports.costEstimate.ErzeugeKostenschaetzung(&document), 1);
        const ExportRun run = Run(
            [&] {
                return host.exports.costEstimate.DialogKostenschaetzung(document, &project,
                                                                         reinterpret_cast<void**>(&result), 0);
            },
            script);
        host.exports.costEstimate.VernichteKostenschaetzung(&document);
        return run;
    }

    // A title block of the host's project data.
    void* NewTitleBlock()
    {
        // The caller owns the block and hands it to VernichteSchriftfeld when done.
        void* block = nullptr;
        EXPECT_EQ(host.exports.titleBlock.ErzeugeSchriftfeld(&block), 1);
        host.exports.titleBlock.SetzeAngabenSchriftfeld(block, client.get(), planner.get(), project.get(), "maison.hvp",
                                                        "Rez-de-chaussée", "1:50");
        return block;
    }

    ExportRun RunTitleBlock(void* block, const DialogScript& script)
    {
        // The dialog gets the address of the fixture's `visible`, so a value written there would
        // carry over into the next run of the same test.
        return Run([&] { return host.exports.titleBlock.DialogSchriftfeld(block, &visible, recorder.TitleEdit(), 0); },
                   script);
    }

    ExportRun RunWindow(WindowRecord& window, const DialogScript& script)
    {
        // The address of the record pointer is passed, not the record, which lets the dialog put
        // another record in its place. Tests therefore read the outcome through the WindowRecord
        // after the run and keep no pointer from before it.
        return Run([&] { return host.exports.elements.FensterPromptDialog(nullptr, window.Address(), recorder.Window(), 0); },
                   script);
    }

    // The entries of a list, combo box or list view.
    std::vector<std::string> Entries(HWND control) const { return driver.Inspect(control).items; }

    // Members are built from the top down and destroyed from the bottom up, so `host` goes before
    // the link, the recorder, the environment, the driver and the settings declared above it. Keep
    // that in mind when moving a line.
    win::testing::OwnSettings settings;
    win::testing::Driver driver;
    HostEnvironment environment;
    CallbackRecorder recorder;
    HostLink link;
    HvDlgHost host;
    RunOptions options;
    int32_t visible = 1;
    const PersonRecord client{{"Dupont", "", "Lyon"}}, planner{{"Martin", "", "Paris"}};
    const ProjectRecord project{{"Maison Dupont", "", "", "Lot 4"}};
};

TEST_F(InstalledFiles, TheCostTablesFillTheListAndPriceTheGroupsOfTheChosenTable)
{
    // The script steps only store what they see while the dialog is open. The checks follow after
    // the run, when the controls are gone and the run's result has shown that the script got
    // through.
    std::vector<std::string> tables;
    bool kindsEnabled = false;
    std::string description, total;
    bool repaintedAlike = false;
    DialogScript script;
    script.WaitFor(kCostDialog)
        .Do("tables",
            [&](HWND dialog) {
                tables = Entries(GetDlgItem(dialog, kTableList));
                kindsEnabled = Enabled(dialog, kTableList) && Enabled(dialog, kMinimum) && Enabled(dialog, kMaximum);
                // Read before a table is selected, so this is the description of the table the
                // dialog chose by itself.
                description = Text(dialog, kDescription);
            })
        .Select(kTableList, kCostTables[2].name)
        .Do("shown as painted whole",
            [&](HWND dialog) {
                // The shorter caption of the description's frame leaves nothing of the longer one.
                const win::Surface shown = driver.Capture(dialog);
                // The first capture has to precede this call: it holds what the change of table
                // left on the screen. Invalidating the dialog with its background and children
                // then gives the picture of a complete repaint, and any difference is a leftover.
                RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                repaintedAlike = SamePixels(shown, driver.Capture(dialog));
            })
        .Click(kMaximum)
        .Do("total", [&](HWND dialog) { total = Text(dialog, kTotal); })
        .End(IDOK);
    tKostenErgebnis* result = nullptr;
    const ExportRun run = RunCost(script, result);
    // The first script error is added to the message only if there is one, since front() on an
    // empty list is undefined.
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());

    // The tables sorted by name, the first chosen with its description.
    std::vector<std::string> names;
    for (const CostTable& table : kCostTables)
        names.push_back(table.name);
    EXPECT_EQ(tables, names);
    EXPECT_TRUE(kindsEnabled);
    EXPECT_TRUE(repaintedAlike) << "another table leaves a trace of the one before on the screen";
    // rfind with position 0 tries only the start of the string, so a result of 0 means "begins
    // with".
    EXPECT_EQ(description.rfind("Maison individuelle en maçonnerie, un ou deux niveaux,\r\n", 0), 0u) << description;

    // The table chosen prices groups 300 and 400 for the host's volume; the others have no price.
    const CostTable& chosen = kCostTables[2];
    // For "Petit collectif" this is (360 + 275) * 420 = 266700, and the dialog has to show it as
    // plain digits without separator or decimals.
    const float maximum = (chosen.structure[2] + chosen.finishing[2]) * kVolume;
    EXPECT_EQ(total, std::to_string(static_cast<int>(maximum)));
    ASSERT_NE(result, nullptr);
    // The maximum was clicked, yet the result carries all three kinds: (240 + 170) * 420 = 172200
    // at the minimum, (290 + 215) * 420 = 212100 for the mean and 266700 at the maximum.
    const float totals[3] = {result->summeMin, result->summeMittel, result->summeMax};
    const float structure[3] = {result->gruppen[2].minPreis, result->gruppen[2].mittelPreis, result->gruppen[2].maxPreis};
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_FLOAT_EQ(totals[kind], (chosen.structure[kind] + chosen.finishing[kind]) * kVolume) << "kind " << kind;
        EXPECT_FLOAT_EQ(structure[kind], chosen.structure[kind]) << "kind " << kind;
    }
    // The result's description joins the table's name and, after an opening bracket, the start of
    // its own description.
    EXPECT_EQ(std::string(result->beschreibung).rfind(std::string(chosen.name) + " ( Immeuble de quatre", 0), 0u)
        << result->beschreibung;
    // The result is released without a document, as RunCost has already destroyed the one it came
    // from.
    host.exports.costEstimate.VernichteErgebnisdaten(nullptr, reinterpret_cast<void**>(&result));
}

TEST_F(InstalledFiles, TheTitleBlockListsTheMacrosAndDrawsTheLogos)
{
    void* block = NewTitleBlock();
    std::vector<std::string> models;
    // Starts as true, so the EXPECT_FALSE below can pass only if the "macro" step really ran and
    // found the control disabled.
    bool representation = true;
    DialogScript script;
    script.WaitFor(kTitleBlockDialog)
        .Do("models", [&](HWND dialog) { models = Entries(GetDlgItem(dialog, kModels)); })
        .Select(kModels, "Cartouche bureau d'études")
        .Do("macro", [&](HWND dialog) { representation = Enabled(dialog, kRepresentation); })
        .End(IDOK);
    const ExportRun run = RunTitleBlock(block, script);
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    // The first five entries are there without macro files; the macros follow from index 5. The
    // count is asserted, so that begin() + 5 stays within the list.
    ASSERT_EQ(models.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(models.begin() + 5, models.end()),
              (std::vector<std::string>{"Cartouche bureau d'études", "Cartouche simple"}));
    EXPECT_FALSE(representation) << "the macro draws the block itself";
    // The streamed text is evaluated only if the check fails, and then there is a first message to
    // show.
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();

    // The block keeps the macro: its size, and its file in the stored form.
    int32_t height = 0, width = 0, size = 0;
    // The size comes first: it tells how many bytes the stored form takes, and the buffer for
    // SpeichereSchriftfeld is made exactly that long.
    ASSERT_EQ(host.exports.titleBlock.GroesseSchriftfeld(block, &height, &width, &size), 1);
    EXPECT_EQ(width, 260);
    EXPECT_EQ(height, 150);
    std::string stored(static_cast<size_t>(size), '\0');
    ASSERT_EQ(host.exports.titleBlock.SpeichereSchriftfeld(block, stored.data(), size), 1);
    EXPECT_EQ(stored[10], 6) << "kind";
    // The stored form ends with the macro's file name and its terminator: 20 characters plus the
    // zero byte make the 21 cut off here.
    EXPECT_EQ(stored.substr(stored.size() - 21), std::string("cartouche-bureau.ini") + '\0');
    host.exports.titleBlock.VernichteSchriftfeld(&block);

    // The standard block draws its logo beside the four values; "Rez-de-chaussée", which fills
    // its cell, stays clear of the border on its left and of the logo on its right.
    block = NewTitleBlock();
    ASSERT_EQ(host.exports.titleBlock.GroesseSchriftfeld(block, &height, &width, &size), 1);
    ASSERT_EQ(width, 150);
    // The test keeps its own share of the surface, so the pixels can still be read after the DC is
    // deleted.
    auto surface = std::make_shared<win::Surface>(width, height);
    // White everywhere first, so that black pixels found later come from the drawing.
    for (int y = 0; y < height; ++y)
        std::fill(surface->Row(y), surface->Row(y) + width, 0xFFFFFFu);
    HDC dc = win::CreateSurfaceDC(surface, POINT{0, 0}, {RECT{0, 0, width, height}});
    EXPECT_EQ(host.exports.titleBlock.ZeichneSchriftfeld(block, dc, 0, 0), 1);
    DeleteDC(dc);
    host.exports.titleBlock.VernichteSchriftfeld(&block);
    // The layout is worked out from the block's size. With the asserted width of 150, S is 147 and
    // logoLeft is 104. The height less the margins is split into four equal rows, one for each
    // value, with the remainder of the division dropped.
    const int S = width - 3, R = height - 3, row = (R - 10) / 4;
    const int logoLeft = S - 43;
    int roof = 0;
    // Counts roof-coloured pixels in the 40 columns from x = 104 to 143 and the 80 rows that end
    // just above R - 3.
    for (int y = R - 83; y < R - 3; ++y)
        for (int x = logoLeft; x < S - 3; ++x)
            roof += surface->Row(y)[x] == kLogoRoof;
    EXPECT_GT(roof, 40) << "the logo's roof";
    // Start values that no pixel can have: if no black one is found, `first` stays above `last`
    // and the ASSERT_LE below reports the missing text.
    int first = width, last = -1;
    // The second of the four rows, less a pixel at its top and bottom so that the separating lines
    // are not taken for text. Column 0 is left out for the same reason, being the border.
    for (int y = 5 + row + 1; y < 5 + 2 * row - 1; ++y)
        for (int x = 1; x < logoLeft; ++x)
            if (surface->Row(y)[x] == 0) {  // black
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LE(first, last) << "no storey text";
    // At least columns 1 and 2 have to stay free of black.
    EXPECT_GE(first, 3) << "touches the border at x = 0";
    // With logoLeft at 104 the text may reach x = 101, which leaves columns 102 and 103 free
    // before the logo.
    EXPECT_LE(last, logoLeft - 3) << "touches the logo at x = " << logoLeft;
}

TEST_F(InstalledFiles, TheProjectDataOpenCentredOnTheTitleBlock)
{
    void* block = NewTitleBlock();
    // Both rectangles are in screen coordinates and so can be compared directly. They start as
    // zero, and the width check after the run tells whether the second was filled.
    RECT owner{}, data{};
    DialogScript script;
    script.WaitFor(kTitleBlockDialog)
        .Do("title block", [&](HWND dialog) { GetWindowRect(dialog, &owner); })
        .Click(kEditProjectData)
        .WaitFor(kProjectDataDialog)
        .Do("project data", [&](HWND dialog) { GetWindowRect(dialog, &data); })
        .End(IDOK)
        .WaitFor(kTitleBlockDialog)
        .End(IDOK);
    // Has to be set before RunTitleBlock, which hands the options on with the call.
    options.unlinkedIds = {kProjectDataDialog};
    const ExportRun run = RunTitleBlock(block, script);
    host.exports.titleBlock.VernichteSchriftfeld(&block);
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    ASSERT_GT(data.right, data.left);
    // A tolerance of one pixel, since both centres are halved as integers: edges 100 and 301 give
    // 200, not 200.5.
    EXPECT_NEAR((data.left + data.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((data.top + data.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

TEST_F(InstalledFiles, TheLightWellListsOfferTheCataloguesSizesAndTheWellsThatFitThem)
{
    // The host's basement window is a 100 x 60 with the 125 well.
    WindowRecord window = MakeWindow(4);
    std::vector<std::string> sizes, wells, wellsOfTheNewSize;
    std::string size, well;
    DialogScript script;
    script.WaitFor(kLightWellDialog)
        .Do("lists",
            [&](HWND dialog) {
                sizes = Entries(GetDlgItem(dialog, kWindowSizes));
                wells = Entries(GetDlgItem(dialog, kLightWells));
                // The text of the control itself, as opposed to its entries, is the choice the
                // dialog shows for the record when it opens.
                size = Text(dialog, kWindowSizes);
                well = Text(dialog, kLightWells);
            })
        .Select(kWindowSizes, "100 x 80")
        .Do("wells", [&](HWND dialog) { wellsOfTheNewSize = Entries(GetDlgItem(dialog, kLightWells)); })
        .Select(kLightWells, "Soupirail 150 x 50, grille piétonne")
        .End(IDOK);
    const ExportRun run = RunWindow(window, script);
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    EXPECT_EQ(sizes, (std::vector<std::string>{"80 x 60", "100 x 60", "100 x 80", "120 x 80"}));
    EXPECT_EQ(size, "100 x 60");
    EXPECT_EQ(wells, (std::vector<std::string>{"Soupirail 125 x 40, grille standard", "Soupirail 150 x 50, grille standard"}));
    EXPECT_EQ(well, "Soupirail 125 x 40, grille standard");
    EXPECT_EQ(wellsOfTheNewSize.size(), 3u);
    // Read after the run through the record, which by then holds what OK accepted.
    const FENSTERKOPFSCHACHT& chosen = window->pParam->schacht;
    ASSERT_NE(chosen.pszFenster, nullptr);
    ASSERT_NE(chosen.pszSchacht, nullptr);
    // The record does not keep the texts of the lists but the catalogue's own names: "100 x 80"
    // becomes ">KS 100x80", and the well "Soupirail 150 x 50, grille piétonne" becomes ">LS 150
    // P".
    EXPECT_STREQ(chosen.pszFenster, ">KS 100x80");
    EXPECT_STREQ(chosen.pszSchacht, ">LS 150 P");
}

TEST_F(InstalledFiles, TheMacroEditorBrowsesTheWindowAndDoorMacroFolders)
{
    // Folders first, by the labels of their descriptions, then the macros by their designations.
    WindowRecord window = MakeWindow(3);
    std::vector<std::string> root, inside;
    DialogScript script;
    script.WaitFor(kMacroEditor)
        .Do("root",
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, kMacroList);
                root = Entries(list);
                // The position is looked up in the entries just read, so the step does not depend
                // on where the folder is sorted. The double click opens it, and the next step sees
                // its contents in the same list.
                driver.DoubleClick(list, ItemCentre(list, IndexOf(root, "Châssis fixes")));
            })
        .Do("inside",
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, kMacroList);
                inside = Entries(list);
                // The compressed macro.
                driver.Click(list, ItemCentre(list, IndexOf(inside, "Châssis fixe")));
            })
        .Click(kMacroListUp)
        .End(IDOK);
    ExportRun run = RunWindow(window, script);
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    EXPECT_EQ(root, (std::vector<std::string>{"Baies vitrées", "Châssis fixes", "Allège imposée", "Fenêtre 1 vantail",
                                              "Fenêtre 2 vantaux"}));
    EXPECT_EQ(inside, (std::vector<std::string>{"Châssis fixe", "Imposte fixe"}));
    const FENSTERKOPFMAKRO& chosen = window->pParam->makro;
    // The macro is a block of bytes with a length, not a terminated string, so the length is
    // asserted before the bytes are taken over.
    ASSERT_GT(chosen.lMakroLaenge, 0);
    const std::string bytes(reinterpret_cast<const char*>(chosen.pMakro), static_cast<size_t>(chosen.lMakroLaenge));
    // The record holds the macro as readable text although its file is compressed. The text is in
    // the ANSI code page, where â is the single byte E2, unlike the UTF-8 of the list entries
    // compared above.
    EXPECT_NE(bytes.find("Bezeichnung=Ch\xE2ssis fixe\r\n"), std::string::npos) << bytes;
    EXPECT_DOUBLE_EQ(chosen.dOeffnungBreite, 80);

    // In door mode the door macros.
    WindowRecord door = MakeWindow(6);
    std::vector<std::string> doors;
    run = RunWindow(door, DialogScript().WaitFor(kMacroEditor).Do("doors", [&](HWND dialog) {
        doors = Entries(GetDlgItem(dialog, kMacroList));
    }).End(IDOK));
    ASSERT_EQ(run.result, 1) << (run.errors.empty() ? "" : run.errors.front());
    // "Portes de service" is a folder and therefore stands before "Porte 1 vantail", which would
    // otherwise sort ahead of it.
    EXPECT_EQ(doors, (std::vector<std::string>{"Portes de service", "Porte 1 vantail", "Porte double", "Porte vitrée"}));
}

// The files gone, or each replaced by bytes that read as nothing: the dialogs open, list nothing of
// them and compute nothing from them.
TEST_F(InstalledFiles, MissingOrDamagedFilesLeaveTheListsEmptyAndTheTotalsZero)
{
    struct Case {
        const char* name;
        bool damaged;  // else missing
        std::vector<std::string> models;  // the title block's macro entries
        std::vector<std::string> macros;  // the macro editor's root
    };
    const Case cases[] = {
        {"missing", false, {}, {}},
        // A damaged macro file keeps its place in the lists, named by its file; a folder whose
        // description does not read is named by the folder.
        {"damaged", true, {"cartouche-bureau.ini", "cartouche-simple.ini"},
         {"Baies", "Fixes", "Allege-imposee.afm", "Fenetre-2-vantaux.afm", "Standard.afm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, because the one before has removed or overwritten
        // the files. Neither case depends on the order in which they run.
        const std::string standard = environment.ProgramFolder().Posix("Standard");
        std::filesystem::remove_all(standard);
        std::string error;
        ASSERT_TRUE(CopyInstalledFiles(HVDLG_HOST_INSTALLED_FOLDER, environment.ProgramFolder().PosixPath(), error));
        // Opening for output truncates, so nothing of the old contents stays behind the new bytes.
        // Their length is given explicitly since the first is a zero, at which a plain C string
        // would end.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(standard))
            if (entry.is_regular_file())
                std::ofstream(entry.path(), std::ios::binary) << std::string("\0\xFF\x01 not a sample\x7F", 17);
        // The missing case removes the whole Standard folder, so the folders are gone as well as
        // the files; the program folder itself remains.
        if (!c.damaged)
            std::filesystem::remove_all(standard);

        std::vector<std::string> tables;
        // Starts as true, so the EXPECT_FALSE below also proves that the step ran. One enabled
        // control of the two is enough to fail it.
        bool tablesEnabled = true;
        tKostenErgebnis* result = nullptr;
        ExportRun run = RunCost(DialogScript()
                                    .WaitFor(kCostDialog)
                                    .Do("tables",
                                        [&](HWND dialog) {
                                            tables = Entries(GetDlgItem(dialog, kTableList));
                                            tablesEnabled = Enabled(dialog, kTableList) || Enabled(dialog, kMinimum);
                                        })
                                    .End(IDOK),
                                result);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(tables.empty());
        EXPECT_FALSE(tablesEnabled);
        // Even without tables OK hands back a result, with totals of zero, and it has to be
        // released like any other.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->summeMin + result->summeMittel + result->summeMax, 0.0f);
        host.exports.costEstimate.VernichteErgebnisdaten(nullptr, reinterpret_cast<void**>(&result));

        // A logo or a macro's picture that does not read is told as it is loaded, one box each,
        // naming its file.
        const std::vector<std::string> logos{"Logo.bmp",   "Logo1.bmp",  "Logo2.bmp",  "Logo3a.bmp",
                                             "Logo3b.bmp", "Logo4a.bmp", "Logo4b.bmp", "Vaver.bmp"};
        const std::vector<std::string> macroPictures{"Allege-imposee.bmp", "Fenetre-2-vantaux.bmp", "Standard.bmp"};
        // The driver keeps the boxes of the whole test, so only the difference from this count
        // belongs to the block created below.
        const size_t boxes = driver.MessageBoxes().size();
        // These boxes appear while the block is created, outside any script, so their answers go
        // to the driver beforehand and in the order of the files. Missing files raise no box, and
        // nothing is queued for them.
        for (size_t i = 0; c.damaged && i < logos.size(); ++i)
            driver.AnswerMessageBox(IDOK, "Lesefehler\n" + standard + "/logos/" + logos[i]);
        void* block = NewTitleBlock();
        EXPECT_EQ(driver.MessageBoxes().size() - boxes, c.damaged ? logos.size() : 0u);
        std::vector<std::string> models;
        run = RunTitleBlock(block, DialogScript().WaitFor(kTitleBlockDialog).Do("models", [&](HWND dialog) {
            models = Entries(GetDlgItem(dialog, kModels));
        }).End(IDOK));
        host.exports.titleBlock.VernichteSchriftfeld(&block);
        EXPECT_EQ(run.result, 1);
        // The five entries that need no macro file have to be there in both cases; without them
        // begin() + 5 would leave the list.
        ASSERT_GE(models.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(models.begin() + 5, models.end()), c.models);

        WindowRecord basement = MakeWindow(4);
        // Filled with a dummy entry, so that an empty list afterwards can only come from the step
        // that read the control.
        std::vector<std::string> sizes{"?"}, wells{"?"};
        run = RunWindow(basement, DialogScript().WaitFor(kLightWellDialog).Do("lists", [&](HWND dialog) {
            sizes = Entries(GetDlgItem(dialog, kWindowSizes));
            wells = Entries(GetDlgItem(dialog, kLightWells));
        }).End(IDOK));
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(sizes.empty());
        EXPECT_TRUE(wells.empty());

        WindowRecord window = MakeWindow(3);
        std::vector<std::string> macros{"?"};
        DialogScript browse;
        // Here the pictures are loaded during the dialog call, so the answers belong to the
        // script, ahead of the wait for the editor.
        for (size_t i = 0; c.damaged && i < macroPictures.size(); ++i)
            browse.AnswerMessageBox(IDOK, "Lesefehler\n" + standard + "/Fen\xC3\xAAtres/Macros/" + macroPictures[i]);
        browse.WaitFor(kMacroEditor).Do("macros", [&](HWND dialog) { macros = Entries(GetDlgItem(dialog, kMacroList)); });
        run = RunWindow(window, browse.End(IDOK));
        EXPECT_EQ(run.result, 1);
        // One box for each of the three damaged pictures, none when the files are missing.
        EXPECT_EQ(run.messages.size(), c.damaged ? macroPictures.size() : 0u);
        EXPECT_EQ(macros, c.macros);
    }
}

}  // namespace
}  // namespace hvdlg_host
