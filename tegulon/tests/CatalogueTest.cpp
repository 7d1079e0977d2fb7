// The tile article catalogue read into the engine's tile list and the editor's combos.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TegulonFixture.h"
#include "mfc/CComboBox.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"
#include "tools/TileCatalogue.h"
#include "win/WinControlStyles.h"
#include "win/WinMessageBox.h"

namespace tegulon::testing {
namespace {

// Reads the whole file in binary mode, so the record bytes arrive unchanged. A file that can't be
// opened yields an empty string rather than an error, which the size check on weiss in SetUp would
// catch.
std::string TestdataFile(const std::string& name)
{
    std::ifstream file(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/zudedor/" + name,
                       std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes a small catalogue into the test's folder before each test, so a test can still remove it
// ahead of Start() or between two loads. Tests call Start() first, then MakeCombos(), because the
// combos are children of the main form.
class CatalogueTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        daotest::TileCatalogueRows rows;
        // Manufacturers A, B, C in table order; A has no series.
        rows.hersteller = {{1, "A"}, {2, "B"}, {3, "C"}};
        // Each row holds the series id, its manufacturer's id and its name: Mare and Aria belong
        // to B, Sol to C.
        rows.serien = {{10, 2, "Mare"}, {12, 2, "Aria"}, {14, 3, "Sol"}};
        rows.typen = {{1, "Wandfliese"}};
        rows.strukturen = {{1, "glatt"}};
        rows.glanzMatt = {{1, "matt"}};
        rows.materialien = {{1, "Steingut"}};
        const std::string weiss = TestdataFile("weiss.rec"), blau = TestdataFile("blau.rec");
        ASSERT_EQ(weiss.size(), daotest::kTileRecordSize);
        // Only 501 and 502 are expected in the tile list: 503 has no series, 504 no description,
        // and the record of 505 is too long.
        rows.tiles = {
            {501, 10, "Weiss 20x20", weiss, 123400, "W-20", 14, 1, 1, 1, 1},
            {502, 12, "Blau 10x10", blau, 99900, "B-10", 7, 1, 1, 1, 1},
            {503, std::nullopt, "Ohne Serie", weiss, 100, "O-1", 1, 1, 1, 1, 1},
            {504, 14, std::nullopt, blau, 100, "O-2", 1, 1, 1, 1, 1},
            {505, 14, "Zu gross", weiss + std::string(700, 'x'), 100, "Z-1", 1, 1, 1, 1, 1},  // above 1024 bytes
        };
        std::string error;
        ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
    }

    // Combos under the start-up form, as the editor's tool bar holds them.
    void MakeCombos()
    {
        // Without CBS_SORT the control keeps the order in which rows are inserted, so the order
        // the tests check comes from the filling code.
        ASSERT_TRUE(hersteller.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VSCROLL, CRect(0, 0, 150, 200), main.get(), 2001));
        ASSERT_TRUE(serie.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VSCROLL, CRect(0, 0, 150, 200), main.get(), 2002));
    }
    std::vector<std::string> Listed(CComboBox& combo) { return driver.Inspect(combo.GetSafeHwnd()).items; }
    // SetCurSel sends no selection change notification, so the series combo has to be filled by a
    // direct call.
    void Choose(int row)
    {
        hersteller.SetCurSel(row);
        FillSerieCombo(hersteller, serie);
    }

    CComboBox hersteller, serie;
};

TEST_F(CatalogueTest, ArticlesWithSeriesDescriptionAndAFittingRecordReachTheTileList)
{
    ASSERT_TRUE(Start());
    LoadSerieTiles(false);
    EXPECT_EQ(Zudedor().GetAnzFliesenInList(), 2);
    // A filled list is not read again.
    std::filesystem::remove(Folder("Fliesen.mdb"));
    LoadSerieTiles(false);
    EXPECT_EQ(Zudedor().GetAnzFliesenInList(), 2);
    // With the file gone, a second read would have raised the message boxes that the missing
    // catalogue test expects.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(CatalogueTest, CombosListManufacturersAndTheChosenOnesSeries)
{
    ASSERT_TRUE(Start());
    MakeCombos();
    LoadSerieTiles(true, {&hersteller, &serie});
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Listed(hersteller), (Rows{"<Tous les fabricants>", "C", "B", "A"}));
    EXPECT_EQ(SelectedItemData(hersteller), -1);
    // 0 is neither the -1 of the row for all manufacturers nor one of the ids 1 to 3, so the first
    // choice below differs from it.
    Program().lCurrentHersteller = 0;

    struct Case {
        int row;  // of the manufacturer combo
        Rows series;
    };
    // Rows count from the top of the list checked above, so 2 is B and 3 is A. The last case
    // leaves C chosen, which the repeated Choose(1) relies on.
    const Case cases[] = {
        {2, {"<Toutes les séries>", "Mare", "Aria"}},  // B: its series, the last by name first
        {3, {"<Toutes les séries>"}},                  // A has none
        {0, {"<Toutes les séries>"}},                  // all manufacturers
        {1, {"<Toutes les séries>", "Sol"}},
    };
    for (const Case& c : cases) {
        Choose(c.row);
        EXPECT_EQ(Listed(serie), c.series) << c.row;
        EXPECT_EQ(SelectedItemData(serie), -1) << c.row;
    }
    // Choosing the current manufacturer again does not refill.
    serie.InsertString(-1, "marker");
    // A refill would drop the marker row, so finding it still last shows the list was left alone.
    Choose(1);
    EXPECT_EQ(Listed(serie).back(), "marker");

    // C is current here and its list lacks series 12, so the call has to refill the series for B
    // before it can select Aria.
    EXPECT_TRUE(SelectHerstellerAndSerie(hersteller, serie, 2, 12));
    EXPECT_EQ(SelectedItemData(hersteller), 2);
    EXPECT_EQ(SelectedItemData(serie), 12);
    // Unknown ids still return true; both combos fall back to their first rows, whose item data is
    // -1.
    EXPECT_TRUE(SelectHerstellerAndSerie(hersteller, serie, 9, 99));  // gone from the catalogue
    EXPECT_EQ(SelectedItemData(hersteller), -1);
    EXPECT_EQ(SelectedItemData(serie), -1);
}

TEST_F(CatalogueTest, MissingCatalogueIsReportedAndLeavesAnEmptyList)
{
    std::filesystem::remove(Folder("Fliesen.mdb"));
    ASSERT_TRUE(Start());
    MakeCombos();
    // The reason, then the engine's own message.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK, kNoDatabaseText);
    LoadSerieTiles(true, {&hersteller, &serie});
    // Stops the test here if no box appeared, since the next check indexes the first one.
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("Fliesen.mdb"), std::string::npos) << driver.MessageBoxes()[0].text;
    EXPECT_EQ(Zudedor().GetAnzFliesenInList(), 0);
    // Not even the row for all manufacturers is added when the catalogue can't be read.
    EXPECT_TRUE(Listed(hersteller).empty());
}

}  // namespace
}  // namespace tegulon::testing
