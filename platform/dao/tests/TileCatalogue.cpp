#include "TileCatalogue.h"

#include "SqliteTool.h"

namespace daotest {

namespace {

// A tile record: its tag, then bytes that differ from tile to tile and hold zeros.
std::string TileRecord(LONG id)
{
    std::string record = "VQFE";
    for (size_t i = record.size(); i < kTileRecordSize; ++i)
        record += static_cast<char>((id * 7 + static_cast<LONG>(i) * 13) & 0xFF);
    return record;
}

std::string Quoted(const std::optional<std::string>& text) { return text ? "'" + *text + "'" : "NULL"; }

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
    std::string sql =
        "BEGIN;\n"
        "CREATE TABLE tblHersteller (ID LONG, Hersteller TEXT(50));\n"
        "INSERT INTO tblHersteller VALUES (1, 'Keramo'), (2, 'Fliesenwerk'), (3, 'Azulejo');\n"
        "CREATE TABLE tblSerie (ID LONG, HerstellerID LONG, Serie TEXT(50));\n"
        "INSERT INTO tblSerie VALUES (10, 2, 'Mare'), (11, 1, 'Chaise'), (12, 2, 'Aria'), (13, 2, 'Vento'),"
        " (14, 3, 'Sol');\n"
        "CREATE TABLE tblTyp (ID LONG, Typ TEXT(50));\n"
        "INSERT INTO tblTyp VALUES (1, 'Bodenfliese'), (2, 'Wandfliese');\n"
        "CREATE TABLE tblStrukturen (ID LONG, Struktur TEXT(50));\n"
        "INSERT INTO tblStrukturen VALUES (1, 'glatt'), (2, 'strukturiert');\n"
        "CREATE TABLE tblGlanzMatt (ID LONG, Eigenschaft TEXT(50));\n"
        "INSERT INTO tblGlanzMatt VALUES (1, 'glänzend'), (2, 'matt');\n"
        "CREATE TABLE tblMaterialien (ID LONG, Material TEXT(50));\n"
        "INSERT INTO tblMaterialien VALUES (1, 'Steingut'), (2, 'Feinsteinzeug');\n"
        "CREATE TABLE tblFliesen (ID LONG, SerienID LONG, Beschreibung TEXT(100), Geometrie LONGBINARY,"
        " Preis CURRENCY, Bestellnummer TEXT(30), Lieferzeit SHORT, Typ LONG, MaterialID LONG, StrukturID LONG,"
        " [Glanz/Matt] LONG);\n";
    for (const CatalogueTile& t : CatalogueTiles()) {
        sql += "INSERT INTO tblFliesen VALUES (" + std::to_string(t.id) + ", " +
               (t.serienId ? std::to_string(*t.serienId) : "NULL") + ", " + Quoted(t.beschreibung) + ", " +
               BlobLiteral(t.geometrie) + ", " + std::to_string(t.preisTenThousandths / 10000) + "." +
               std::to_string(t.preisTenThousandths % 10000 + 10000).substr(1) + ", '" + t.bestellnummer + "', " +
               std::to_string(t.lieferzeit) + ", " + std::to_string(t.typ) + ", " + std::to_string(t.materialId) +
               ", " + std::to_string(t.strukturId) + ", " + std::to_string(t.glanzMatt) + ");\n";
    }
    RunSqlite(posixPath, sql + "COMMIT;\n");
}

}  // namespace daotest
