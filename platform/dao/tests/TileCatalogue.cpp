/*
 * Supplies the fixed rows of the test catalogue and stores them in a database file. The tiles come
 * from one shared list that the writer stores and the tests compare against, so expected and
 * stored values cannot drift apart. The label tables are filled only while writing.
 */
#include "TileCatalogue.h"

#include <gtest/gtest.h>

namespace daotest {

namespace {

// A tile record: its tag, then bytes that differ from tile to tile and hold zeros.
std::string TileRecord(LONG id)
{
    std::string record = "VQFE";
    // The byte at position i is id * 7 + i * 13, cut to 8 bits: for tile 7 the first byte after
    // the tag is 49 + 52 = 101.
    for (size_t i = record.size(); i < kTileRecordSize; ++i)
        record += static_cast<char>((id * 7 + static_cast<LONG>(i) * 13) & 0xFF);
    return record;
}

}  // namespace

const std::vector<CatalogueTile>& CatalogueTiles()
{
    static const std::vector<CatalogueTile> tiles = {
        {7, 10, "Mare blau 20x20", TileRecord(7), 123400, "MB-2020", 14, 1, 2, 1, 1},
        {3, 12, "Aria weiß 30x60", TileRecord(3), 455000, "AW-3060", 21, 2, 1, 2, 2},
        {12, std::nullopt, "Muster ohne Serie", TileRecord(12), 99900, "MO-1", 5, 1, 1, 1, 1},
        {5, 13, std::nullopt, TileRecord(5), 200000, "V-1", 7, 2, 2, 2, 2},
        {9, 11, "Chaise grau", TileRecord(9), 331000, "CG-9", 30, 1, 2, 2, 1},
    };
    return tiles;
}

void WriteTileCatalogue(const std::string& posixPath)
{
    TileCatalogueRows rows;
    // The numbers in the tiles refer to the IDs in these lists, and the properties query joins
    // over them: a tile whose number is missing here would drop out of its result.
    rows.hersteller = {{1, "Keramo"}, {2, "Fliesenwerk"}, {3, "Azulejo"}};
    rows.serien = {{10, 2, "Mare"}, {11, 1, "Chaise"}, {12, 2, "Aria"}, {13, 2, "Vento"}, {14, 3, "Sol"}};
    rows.typen = {{1, "Bodenfliese"}, {2, "Wandfliese"}};
    rows.strukturen = {{1, "glatt"}, {2, "strukturiert"}};
    rows.glanzMatt = {{1, "glänzend"}, {2, "matt"}};
    rows.materialien = {{1, "Steingut"}, {2, "Feinsteinzeug"}};
    rows.tiles = CatalogueTiles();
    std::string error;
    EXPECT_TRUE(WriteTileCatalogue(posixPath, rows, error)) << error;
}

}  // namespace daotest
