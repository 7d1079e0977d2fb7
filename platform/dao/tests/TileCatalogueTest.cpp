// The tile article catalogue read through the data access objects as the tile editor reads it.
#include <gtest/gtest.h>

#include <string>

#include "SqliteTool.h"
#include "TileCatalogue.h"
#include "VariantText.h"
#include "dao/CDaoDatabase.h"
#include "dao/CDaoException.h"
#include "dao/CDaoRecordset.h"
#include "win/TemporaryFolder.h"

namespace {

using daotest::CatalogueTiles;
using daotest::CatalogueTile;
using daotest::VariantText;

// The catalogue is opened once per test and only read, through the m_database that the recordsets
// share.
class TileCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file must exist before the next line opens it.
        daotest::WriteTileCatalogue(m_folder.Posix("Fliesen.mdb"));
        m_database.Open(m_folder.Windows("Fliesen.mdb").c_str(), FALSE, TRUE);
    }

    // Declared before m_database, because members are destroyed in reverse order: the database
    // object goes first, and the folder with its file after it.
    win::TemporaryFolder m_folder;
    CDaoDatabase m_database;
};

TEST_F(TileCatalogueTest, ReadsEveryTileInTableOrderWithItsRecordInOneChunk)
{
    CDaoRecordset tiles(&m_database);
    tiles.Open(dbOpenSnapshot, "tblFliesen");
    // The rows as the sqlite3 tool prints them, to check against the tool's own reading.
    std::string seen;
    // Counts along with the recordset, so the comparison depends on the snapshot giving the rows
    // in the order in which they were inserted: 7, 3, 12, 5, 9.
    size_t row = 0;
    for (tiles.MoveFirst(); !tiles.IsEOF(); tiles.MoveNext(), ++row) {
        // Ends the test on a surplus row before the next line would index past the list. Missing
        // rows are caught by the comparison of the count after the loop.
        ASSERT_LT(row, CatalogueTiles().size());
        const CatalogueTile& tile = CatalogueTiles()[row];
        EXPECT_EQ(VariantText(tiles.GetFieldValue("ID")), "I4:" + std::to_string(tile.id));
        EXPECT_EQ(tiles.IsFieldNull("SerienID"), !tile.serienId) << tile.id;
        EXPECT_EQ(tiles.IsFieldNull("Beschreibung"), !tile.beschreibung) << tile.id;
        // The price is held in ten-thousandths on both sides: 123400 stands for 12.34.
        EXPECT_EQ(VariantText(tiles.GetFieldValue("Preis")), "CY:" + std::to_string(tile.preisTenThousandths));

        // The size is asked first and then passed as the length, so that a single GetChunk from
        // offset 0 has to deliver the whole record.
        const LONG size = tiles.GetFieldSize("Geometrie");
        ASSERT_EQ(size, static_cast<LONG>(daotest::kTileRecordSize));
        const CComVariant record = tiles.GetChunk("Geometrie", 0, size);
        EXPECT_EQ(VariantText(record), "BYTES:" + daotest::Hex(tile.geometrie)) << tile.id;

        const CComVariant serie = tiles.GetFieldValue("SerienID");
        const CComVariant text = tiles.GetFieldValue("Beschreibung");
        // Rebuilds the line the tool prints for this row. substr removes the type prefix: 3
        // characters for "I4:", 5 for "BSTR:", 6 for "BYTES:". Tile 12 gives "12|NULL|'Muster ohne
        // Serie'|" and then the hex digits. Text gets single quotes because quote() prints it so;
        // none of the descriptions contains an apostrophe, which quote() would double.
        seen += VariantText(tiles.GetFieldValue("ID")).substr(3) + "|" +
                (serie.vt == VT_NULL ? "NULL" : VariantText(serie).substr(3)) + "|" +
                (text.vt == VT_NULL ? "NULL" : "'" + VariantText(text).substr(5) + "'") + "|" +
                VariantText(record).substr(6) + "\n";
    }
    EXPECT_EQ(row, CatalogueTiles().size());
    EXPECT_EQ(daotest::RunSqlite(m_folder.Posix("Fliesen.mdb"),
                                 "SELECT ID, quote(SerienID), quote(Beschreibung), hex(Geometrie) FROM tblFliesen;"),
              seen);
}

TEST_F(TileCatalogueTest, PropertiesQueryJoinsOneTileWithItsLabels)
{
    // The tile properties form's query, built as the form builds it.
    auto query = [](LONG fliesenId) {
        // The joins are nested in parentheses, and tblFliesen sits innermost with tblGlanzMatt.
        // The column Glanz/Matt needs its brackets, as the slash would otherwise read as a
        // division.
        return std::string("SELECT tblFliesen.ID, tblFliesen.Beschreibung, tblFliesen.Preis, tblFliesen.Bestellnummer, "
                           "tblFliesen.Lieferzeit, tblHersteller.Hersteller, ") +
               "tblStrukturen.Struktur, tblTyp.Typ, tblGlanzMatt.Eigenschaft, tblMaterialien.Material, tblSerie.Serie " +
               "FROM (tblHersteller INNER JOIN tblSerie ON tblHersteller.ID = tblSerie.HerstellerID) INNER JOIN (tblTyp "
               "INNER JOIN " +
               "(tblStrukturen INNER JOIN (tblMaterialien INNER JOIN (tblGlanzMatt INNER JOIN tblFliesen ON "
               "tblGlanzMatt.ID = tblFliesen.[Glanz/Matt]) " +
               "ON tblMaterialien.ID = tblFliesen.MaterialID) ON tblStrukturen.ID = tblFliesen.StrukturID) ON tblTyp.ID "
               "= tblFliesen.Typ) ON tblSerie.ID = tblFliesen.SerienID " +
               " WHERE tblFliesen.ID=" + std::to_string(fliesenId) + ";";
    };
    CDaoRecordset tile(&m_database);
    // Tile 3 names series 12, which is "Aria" of manufacturer 2, "Fliesenwerk"; the manufacturer
    // is reached only by way of the series.
    tile.Open(dbOpenSnapshot, query(3).c_str());
    ASSERT_EQ(tile.GetRecordCount(), 1);
    const struct {
        const char* field;
        const char* value;
    } labels[] = {
        {"ID", "I4:3"},
        {"Beschreibung", "BSTR:Aria weiß 30x60"},
        {"Serie", "BSTR:Aria"},
        {"Hersteller", "BSTR:Fliesenwerk"},
        {"Preis", "CY:455000"},
        {"Bestellnummer", "BSTR:AW-3060"},
        {"Lieferzeit", "I2:21"},
        {"Struktur", "BSTR:strukturiert"},
        {"Typ", "BSTR:Wandfliese"},
        {"Eigenschaft", "BSTR:matt"},
        {"Material", "BSTR:Steingut"},
    };
    for (const auto& label : labels)
        EXPECT_EQ(VariantText(tile.GetFieldValue(label.field)), label.value) << label.field;

    // A tile without a series has no row to show.
    CDaoRecordset withoutSeries(&m_database);
    // Tile 12 has a Null SerienID. Null equals no ID, so the inner join with tblSerie drops the
    // tile altogether.
    withoutSeries.Open(dbOpenSnapshot, query(12).c_str());
    // Both ends being true at once is how a recordset shows that it is empty.
    EXPECT_TRUE(withoutSeries.IsBOF() && withoutSeries.IsEOF());
}

TEST_F(TileCatalogueTest, SeriesQueryListsTheManufacturersSeriesByName)
{
    struct Case {
        LONG hersteller;
        std::string expected;
    };
    // Manufacturer 2 owns series 10 Mare, 12 Aria and 13 Vento; sorted by name, 12 comes first, so
    // the expected text would not match a list in ID order.
    const Case cases[] = {
        {2, "12 Aria,10 Mare,13 Vento,"},
        {1, "11 Chaise,"},
        {99, ""},  // a manufacturer without series
    };
    for (const Case& c : cases) {
        CDaoRecordset series(&m_database);
        series.Open(dbOpenSnapshot,
                    ("SELECT * FROM tblSerie WHERE HerstellerID=" + std::to_string(c.hersteller) + " ORDER BY Serie;").c_str());
        std::string listed;
        // For a manufacturer without series the recordset opens at its end, the loop does not run,
        // and the text stays empty.
        for (; !series.IsEOF(); series.MoveNext())
            listed += VariantText(series.GetFieldValue("ID")).substr(3) + " " +
                      VariantText(series.GetFieldValue("Serie")).substr(5) + ",";
        EXPECT_EQ(listed, c.expected) << c.hersteller;
    }
}

}  // namespace
