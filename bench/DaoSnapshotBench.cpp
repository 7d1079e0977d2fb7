// Reading a tile article catalogue of 10,000 tiles through one snapshot, as the tile editor fills
// its tile list: every row's ID, series, description and 376-byte tile record. Expected well
// under 100 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "dao/CDaoDatabase.h"
#include "dao/CDaoRecordset.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kTiles = 10000;
constexpr int kTileRecordSize = 376;

// Throws SQLite's own message on failure. SQLITE_DONE passes as well as SQLITE_OK, because that is
// what sqlite3_step returns for a finished INSERT.
void Check(int result, sqlite3* database)
{
    if (result != SQLITE_OK && result != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(database));
}

// The catalogue's tile table, written with SQLite itself.
void WriteCatalogue(const std::string& path)
{
    sqlite3* database = nullptr;
    Check(sqlite3_open(path.c_str(), &database), database);
    // The script ends by opening a transaction that lasts until the COMMIT below. Without it each
    // of the 10,000 inserts would be a transaction of its own, which is far slower on disk.
    Check(sqlite3_exec(database,
                       "CREATE TABLE tblFliesen (ID LONG, SerienID LONG, Beschreibung TEXT(100), Geometrie LONGBINARY,"
                       " Preis CURRENCY, Bestellnummer TEXT(30), Lieferzeit SHORT, Typ LONG, MaterialID LONG,"
                       " StrukturID LONG, [Glanz/Matt] LONG);"
                       "BEGIN;",
                       nullptr, nullptr, nullptr),
          database);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(database, "INSERT INTO tblFliesen VALUES (?, ?, ?, ?, 12.5, 'B-1', 14, 1, 1, 1, 1);", -1,
                             &insert, nullptr),
          database);
    std::string record(kTileRecordSize, '\0');
    for (int id = 1; id <= kTiles; ++id) {
        record.replace(0, 4, "VQFE");
        // Keeps only the low byte of the ID, so the records differ but repeat every 256 tiles: 1
        // and 257 both store 1.
        record[8] = static_cast<char>(id);
        const std::string description = "Fliese " + std::to_string(id);
        sqlite3_bind_int(insert, 1, id);
        // Spreads the tiles over series 0 to 49, 200 tiles in each.
        sqlite3_bind_int(insert, 2, id % 50);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go at the end of this
        // pass and the record buffer may be changed in the next.
        sqlite3_bind_text(insert, 3, description.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 4, record.data(), kTileRecordSize, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), database);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(insert);
    Check(sqlite3_exec(database, "COMMIT;", nullptr, nullptr, nullptr), database);
    sqlite3_close(database);
}

void ReadTileCatalogue(benchmark::State& state)
{
    win::TemporaryFolder folder;
    // SQLite takes the POSIX path and the DAO class the Windows path of the same file. Writing it
    // happens once, outside the measured loop.
    WriteCatalogue(folder.Posix("Fliesen.mdb"));
    const std::string path = folder.Windows("Fliesen.mdb");
    for (auto _ : state) {
        // Opened inside the loop, so the time covers opening the database and the snapshot as well
        // as reading the rows. The recordset is declared after the database it uses and is
        // therefore destroyed before it.
        CDaoDatabase database;
        database.Open(path.c_str(), FALSE, TRUE);
        CDaoRecordset tiles(&database);
        tiles.Open(dbOpenSnapshot, "tblFliesen");
        LONG bytes = 0;
        for (tiles.MoveFirst(); !tiles.IsEOF(); tiles.MoveNext()) {
            // The size is asked first so that one GetChunk from offset 0 fetches the whole record.
            const LONG size = tiles.GetFieldSize("Geometrie");
            const CComVariant record = tiles.GetChunk("Geometrie", 0, size);
            // The null checks come first because lVal and bstrVal are read below without looking
            // at the variant's type.
            if (!tiles.IsFieldNull("SerienID") && !tiles.IsFieldNull("Beschreibung")) {
                const CComVariant id = tiles.GetFieldValue("ID");
                const CComVariant series = tiles.GetFieldValue("SerienID");
                const CComVariant description = tiles.GetFieldValue("Beschreibung");
                benchmark::DoNotOptimize(description.bstrVal);
                // Uses the values read, so that the reads count. The total is 3,760,000 for sizes,
                // 50,005,000 for IDs and 245,000 for series, which fits a 32-bit LONG.
                bytes += size + id.lVal + series.lVal;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(ReadTileCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
