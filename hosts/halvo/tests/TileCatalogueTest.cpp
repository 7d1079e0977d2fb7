// The host's tile catalogue from its description: the tiles' records as the engine reads them,
// the refusals, and halvo-tiles writing the shipped sample beside an engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fliesen/TileRecord.h"
#include "halvo_host/TileCatalogueText.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"

namespace {

using halvo_host::ParseTileCatalogue;
using halvo_host::TileCatalogueText;

const std::string kLabels = "manufacturer 1 \"Céramiques Vérandel\"\nseries 11 1 \"Brume Océane\"\n";

// Reads a tile's geometry bytes back through the engine's own record reader, so the tests judge
// what the engine would see. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failed read the record is still returned and the test goes on.
fliesen::TileRecord RecordOf(const daotest::CatalogueTile& tile)
{
    fliesen::TileRecord record;
    std::string why;
    EXPECT_TRUE(fliesen::ReadTileRecord(tile.geometrie.data(), tile.geometrie.size(), record, &why)) << why;
    return record;
}

TEST(TileCatalogueText, TilesBecomeRecordsOfTheirShapeNamingTheirBitmaps)
{
    TileCatalogueText catalogue;
    std::string error;
    ASSERT_TRUE(ParseTileCatalogue(kLabels +
                                       "type 1 Mural\ntype 2 Sol\nfinish 4 Mat\n"
                                       "tile 101 11 \"Bleu 10×20\" rectangle 10 20 texture t/bleu.bmp price 34.5 "
                                       "order VER-1 delivery 7 type 2\n"
                                       "tile 102 11 Cabochon chamfered 15 15 11 11 texture olive.bmp\n"
                                       "tile 103 11 Tomette hexagon 8 texture terre.bmp\n",
                                   "Z:\\cat", catalogue, error))
        << error;
    const auto& tiles = catalogue.rows.tiles;
    ASSERT_EQ(tiles.size(), 3u);
    // The bitmaps keep the spelling and the order of the description; only the path inside the
    // record is turned into a Windows one.
    EXPECT_EQ(catalogue.bitmaps, (std::vector<std::string>{"t/bleu.bmp", "olive.bmp", "terre.bmp"}));

    const fliesen::TileRecord rectangle = RecordOf(tiles[0]);
    EXPECT_EQ(rectangle.shape, fliesen::kShapeRectangle);
    EXPECT_FLOAT_EQ(rectangle.latticeA.x, 10);
    EXPECT_FLOAT_EQ(rectangle.latticeB.y, 20);
    EXPECT_FLOAT_EQ(rectangle.texturWidth, 10);  // one bitmap a tile
    // The folder given to the parser is put before the name and the slash becomes a backslash:
    // Z:\cat and t/bleu.bmp give Z:\cat\t\bleu.bmp.
    EXPECT_EQ(rectangle.TexturFile(), "Z:\\cat\\t\\bleu.bmp");
    EXPECT_EQ(RecordOf(tiles[1]).shape, fliesen::kShapeChamfered);
    // Cutting the four corners of a rectangle leaves two points at each, hence 8.
    EXPECT_EQ(RecordOf(tiles[1]).pointCount, 8);
    EXPECT_EQ(RecordOf(tiles[2]).shape, fliesen::kShapeHexagon);

    EXPECT_EQ(tiles[0].id, 101);
    EXPECT_EQ(tiles[0].serienId, 11);
    EXPECT_EQ(tiles[0].beschreibung, "Bleu 10×20");
    // Prices are held as whole ten-thousandths: 34.5 times 10000 is 345000.
    EXPECT_EQ(tiles[0].preisTenThousandths, 345000);
    EXPECT_EQ(tiles[0].bestellnummer, "VER-1");
    EXPECT_EQ(tiles[0].lieferzeit, 7);
    EXPECT_EQ(tiles[0].typ, 2);
    // Left out: the first of their table, or none.
    EXPECT_EQ(tiles[1].typ, 1);
    // Tile 102 names neither type nor finish, so it gets type 1, the first of the two declared,
    // and finish 4, the only one. No material is declared at all, so its id is 0.
    EXPECT_EQ(tiles[1].glanzMatt, 4);
    EXPECT_EQ(tiles[1].materialId, 0);
}

TEST(TileCatalogueText, RefusalsNameTheLineAndTheReason)
{
    struct Case {
        std::string text;
        int line;
        const char* reason;
    };
    // Has no newline at its end, so that a case can add a further key to the same line.
    const std::string tile = "tile 101 11 Bleu rectangle 10 10 texture bleu.bmp";
    const Case cases[] = {
        {kLabels + "tile 101 12 Bleu rectangle 10 10 texture bleu.bmp\n", 3, "no series has the id 12"},
        {kLabels + tile + "\n" + tile + "\n", 4, "tile id 101 is used twice"},
        {kLabels + "tile 101 11 Bleu rectangle 0 10 texture bleu.bmp\n", 3, "a size of 0 cm"},
        {kLabels + "tile 101 11 Bleu rectangle 10 2000 texture bleu.bmp\n", 3, "at most 1000 cm"},
        {kLabels + "tile 101 11 Bleu chamfered 10 10 10 5 texture bleu.bmp\n", 3, "takes the whole side"},
        {kLabels + "tile 101 11 Bleu circle 10 texture bleu.bmp\n", 3, "unknown shape 'circle'"},
        {kLabels + "tile 101 11 Bleu rectangle 10 10\n", 3, "names no texture"},
        {kLabels + "tile 101 11 Bleu rectangle 10 10 texture ../bleu.bmp\n", 3, "not a name within"},
        {kLabels + "tile 101 11 Bleu rectangle 10 10 texture /tmp/bleu.bmp\n", 3, "not a name within"},
        {kLabels + tile + " colour red\n", 3, "unknown key 'colour'"},
        {kLabels + tile + " price -3\n", 3, "no price"},
        {kLabels + tile + " type 9\n", 3, "no type has the id 9"},
        {kLabels + tile + " order " + std::string(31, 'X') + "\n", 3, "longer than 30 characters"},
        {"manufacturer 1 \"" + std::string(51, 'A') + "\"\n", 1, "longer than 50 characters"},
        {"series 11 1 Mare\n", 1, "no manufacturer has the id 1"},
        {"manufacturer 1 \"A\n", 1, "quote is not closed"},
        {"carreau 1 A\n", 1, "unknown statement"},
        {kLabels, 2, "no tile"},
    };
    for (const Case& c : cases) {
        TileCatalogueText catalogue;
        std::string error;
        EXPECT_FALSE(ParseTileCatalogue(c.text, "Z:\\cat", catalogue, error)) << c.text;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refusal hands out no partial result: in the case of the repeated id the first tile is
        // valid, yet it must not be left in the rows.
        EXPECT_TRUE(catalogue.rows.tiles.empty());
    }
}

TEST(TileCatalogueText, ToolWritesTheSampleBesideTheEngineAndNamesIt)
{
    win::TemporaryFolder engine;
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the tool starts. The old Database entry is there to be replaced, the other one
    // to survive.
    std::ofstream(engine.Posix("fp.ini")) << "[Settings]\nDatabase=old.mdb\nTmpTexturDir=C:\\temp\\\n";
    const std::string written =
        test_support::RunTool(std::string(HALVO_TILES_PROGRAM) + " " + HALVO_TILES_SAMPLE + " " + engine.PosixPath());
    // The whole output is compared, so the tool may print nothing but the path of the database and
    // a newline.
    EXPECT_EQ(written, engine.Posix("carrelages.mdb") + "\n");

    // The engine's settings name it; what else they held stays.
    std::ifstream settings(engine.Posix("fp.ini"));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string ini((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // The settings take the path in its Windows form, while the tool prints the POSIX one.
    EXPECT_NE(ini.find("Database=" + engine.Windows("carrelages.mdb")), std::string::npos) << ini;
    EXPECT_NE(ini.find("TmpTexturDir=C:\\temp\\"), std::string::npos) << ini;

    // The tables the editor reads, with the manufacturers' accented names.
    const test_support::CommandRun rows =
        test_support::RunCommand("sqlite3 " + engine.Posix("carrelages.mdb") +
                                 " 'SELECT Hersteller FROM tblHersteller ORDER BY ID; SELECT COUNT(*) FROM tblFliesen "
                                 "INNER JOIN tblSerie ON tblSerie.ID = tblFliesen.SerienID;'");
    ASSERT_EQ(rows.status, 0) << rows.output;
    EXPECT_EQ(rows.output, "Céramiques Vérandel\nFaïencerie Sainte-Élodie\nGrès de Lémoncourt\n7\n");

    // A description naming a bitmap that is not there writes nothing.
    win::TemporaryFolder other;
    std::ofstream(other.Posix("bad.txt")) << kLabels << "tile 101 11 Bleu rectangle 10 10 texture missing.bmp\n";
    // The error stream is joined to the output so that the reason can be searched for in it; the
    // exit status is checked as well.
    const test_support::CommandRun refused = test_support::RunCommand(std::string(HALVO_TILES_PROGRAM) + " " +
                                                                      other.Posix("bad.txt") + " " +
                                                                      other.PosixPath() + " 2>&1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("missing.bmp is no bitmap file"), std::string::npos) << refused.output;
    // The folder started without either file, so finding one here would mean that the tool wrote
    // before it had checked the bitmaps.
    EXPECT_FALSE(std::filesystem::exists(other.Posix("bad.mdb")));
    EXPECT_FALSE(std::filesystem::exists(other.Posix("fp.ini")));
}

}  // namespace
