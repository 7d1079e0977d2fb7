/*
 * Builds a database of seven tables from rows held in memory and moves it into place under the
 * requested path. WriteTileCatalogue opens a connection on a neighbouring file and runs one
 * transaction, inside which Fill creates the tables and then inserts labels, series and tiles
 * through bound parameters. The small value helpers turn the row fields into SqlValue parameters.
 * The first statement to fail stops the run, and its error text becomes the caller's reason.
 */
#include "tools/TileCatalogue.h"

#include <cstdio>

#include "dao/SqlConnection.h"
#include "dao/SqlValue.h"

namespace daotest {

namespace {

using dao::SqlConnection;
using dao::SqlValue;

SqlValue IntegerValue(int64_t value) { return {SqlValue::Kind::Integer, value, 0, {}}; }
SqlValue TextValue(const std::optional<std::string>& text)
{
    // An absent text becomes a default SqlValue, while an empty string stays a Text value. Plain
    // strings convert to a filled optional, so labels always take the Text branch.
    return text ? SqlValue{SqlValue::Kind::Text, 0, 0, *text} : SqlValue{};
}
SqlValue BlobValue(const std::string& bytes) { return {SqlValue::Kind::Blob, 0, 0, bytes}; }
SqlValue CurrencyValue(LONGLONG tenThousandths)
{
    // Preis is stored in whole units: 125000 ten-thousandths become 12.5.
    return {SqlValue::Kind::Real, 0, static_cast<double>(tenThousandths) / 10000.0, {}};
}

// The column types are the catalogue's own type names, which the data access layer maps back.
const char* const kTables[] = {
    "CREATE TABLE tblHersteller (ID LONG, Hersteller TEXT(50))",
    "CREATE TABLE tblSerie (ID LONG, HerstellerID LONG, Serie TEXT(50))",
    "CREATE TABLE tblTyp (ID LONG, Typ TEXT(50))",
    "CREATE TABLE tblStrukturen (ID LONG, Struktur TEXT(50))",
    "CREATE TABLE tblGlanzMatt (ID LONG, Eigenschaft TEXT(50))",
    "CREATE TABLE tblMaterialien (ID LONG, Material TEXT(50))",
    ("CREATE TABLE tblFliesen (ID LONG, SerienID LONG, Beschreibung TEXT(100), Geometrie LONGBINARY, Preis CURRENCY,"
     " Bestellnummer TEXT(30), Lieferzeit SHORT, Typ LONG, MaterialID LONG, StrukturID LONG, [Glanz/Matt] LONG)"),
};

bool InsertLabels(SqlConnection& connection, const char* table, const std::vector<CatalogueLabel>& labels)
{
    // A placeholder cannot stand for a table name, so the name is joined into the statement; Fill
    // passes literals only.
    for (const CatalogueLabel& label : labels)
        if (!connection.Execute(std::string("INSERT INTO ") + table + " VALUES (?, ?)",
                                {IntegerValue(label.id), TextValue(label.text)}))
            return false;
    return true;
}

bool Fill(SqlConnection& connection, const TileCatalogueRows& rows)
{
    for (const char* statement : kTables)
        if (!connection.Execute(statement))
            return false;
    if (!InsertLabels(connection, "tblHersteller", rows.hersteller) || !InsertLabels(connection, "tblTyp", rows.typen) ||
        !InsertLabels(connection, "tblStrukturen", rows.strukturen) ||
        !InsertLabels(connection, "tblGlanzMatt", rows.glanzMatt) ||
        !InsertLabels(connection, "tblMaterialien", rows.materialien))
        return false;
    // The tables declare no keys, so the IDs go in as given, without a check that HerstellerID has
    // its manufacturer.
    for (const CatalogueSeries& s : rows.serien)
        if (!connection.Execute("INSERT INTO tblSerie VALUES (?, ?, ?)",
                                {IntegerValue(s.id), IntegerValue(s.herstellerId), TextValue(s.serie)}))
            return false;
    for (const CatalogueTile& t : rows.tiles) {
        // The INSERT names no columns, so these eleven values must keep the column order of
        // tblFliesen in kTables.
        const std::vector<SqlValue> values = {
            IntegerValue(t.id),         t.serienId ? IntegerValue(*t.serienId) : SqlValue{},
            TextValue(t.beschreibung),  BlobValue(t.geometrie),
            CurrencyValue(t.preisTenThousandths), TextValue(t.bestellnummer),
            IntegerValue(t.lieferzeit), IntegerValue(t.typ),
            IntegerValue(t.materialId), IntegerValue(t.strukturId),
            IntegerValue(t.glanzMatt)};
        if (!connection.Execute("INSERT INTO tblFliesen VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values))
            return false;
    }
    return true;
}

}  // namespace

bool WriteTileCatalogue(const std::string& posixPath, const TileCatalogueRows& rows, std::string& error)
{
    const std::string temporary = posixPath + ".new";
    // A file left by an interrupted run must not be mixed with the new tables; that there is
    // usually none is no error.
    std::remove(temporary.c_str());
    bool ok;
    {
        SqlConnection connection(dao::SqlDialect::Standard);
        ok = connection.Create(temporary) && connection.Execute("BEGIN TRANSACTION") && Fill(connection, rows) &&
             connection.Execute("COMMIT TRANSACTION");
        // The text is fetched before Close, while the connection still holds the failed
        // statement's error.
        if (!ok)
            error = posixPath + ": " + connection.Error().text;
        connection.Close();
    }
    // Source and target share a folder, so the rename replaces an existing catalogue in one step.
    if (ok && std::rename(temporary.c_str(), posixPath.c_str()) != 0) {
        error = posixPath + ": cannot replace the file";
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

}  // namespace daotest
