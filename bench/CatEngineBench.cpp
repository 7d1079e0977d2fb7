// The catalogue's database engine (VQDB.dll) as the catalogue drives it, through COM:
// - a batch query of 5,000 ids (the object query, joined with names and extents, in both SQL forms)
//   on a tblHVO of 50,000 named rows, reading each row's ID, name and height; target <= 200 ms;
// - streaming a 32 MB BLOB in 4096-byte chunks; target >= 100 MB/s.
// The catalogue is written by the fixture builder into a temporary folder, and the engine is
// registered in a temporary registry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"

#include "RegisterCatalogueEngine.h"

namespace {

constexpr int kObjects = 50000;
constexpr int kBatch = 5000;
constexpr int kBlobId = kObjects + 1;
constexpr int kBlobBytes = 32 << 20;

void Require(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// The engine registered in a temporary registry, with the catalogue file it reads.
class Catalogue {
public:
    static Catalogue& Instance()
    {
        static Catalogue catalogue;
        return catalogue;
    }
    std::string Path() const { return m_files.Posix("objects.mdb"); }

private:
    Catalogue()
    {
        RegisterCatalogueEngine(m_config, VQDB_FOLDER);

        std::string description = "database objects.mdb id=1 name=Objects\n";
        for (int id = 1; id <= kObjects; ++id)
            description += "object " + std::to_string(id) + " DE=\"Object " + std::to_string(id) + "\" extent=100,50," +
                           std::to_string(id % 250) + " file=o" + std::to_string(id) + ".hvo\n";
        description += "object " + std::to_string(kBlobId) + " geo=size:" + std::to_string(kBlobBytes) + "\n";
        dao::CatFixture fixture;
        std::string error;
        Require(fixture.Parse(description, error) && fixture.Write(m_files.PosixPath(), error), error);
    }

    win::TemporaryFolder m_config, m_files;
};

CComPtr<ICatDatabase> Open(int kind)
{
    const std::string path = Catalogue::Instance().Path();  // registers the engine first
    CComPtr<ICatDatabase> database;
    Require(dao::CreateCatEngineObject(kind, ICatDatabase::kIid, reinterpret_cast<void**>(&database)) == S_OK,
            "the engine class of kind " + std::to_string(kind));
    Require(database->Open(kind == 2 ? "ORA" : "JET", path.c_str(), "", "", 0) == S_OK, "Open");
    return database;
}

// Object query 0 in the INNER JOIN form (kind 1) or the comma-join form (kind 2), every tenth id.
std::string BatchQuery(int kind)
{
    std::string sql = kind == 2 ? "SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.DE FROM tblHVO, tblLogNamesHVO, tblHVOBulk WHERE "
                                  "tblHVO.ID=tblLogNamesHVO.ID AND tblHVO.bulkID=tblHVOBulk.ID AND tblHVO.ID in ("
                                : "SELECT tblHVO.*,tblHVOBulk.*,tblLogNamesHVO.DE FROM (tblHVO INNER JOIN tblLogNamesHVO ON "
                                  "tblHVO.ID=tblLogNamesHVO.ID) INNER JOIN tblHVOBulk ON tblHVO.bulkID=tblHVOBulk.ID WHERE "
                                  "tblHVO.ID in (";
    for (int i = 0; i < kBatch; ++i) {
        if (i)
            sql += ',';
        sql += std::to_string(i * (kObjects / kBatch) + 1);
    }
    return sql + ");";
}

void BM_BatchQuery(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    CComPtr<ICatDatabase> database = Open(kind);
    const std::string sql = BatchQuery(kind);
    for (auto _ : state) {
        CComPtr<ICatRecordset> rows;
        Require(database->Execute(sql.c_str(), &rows, 1) == S_OK, "the batch query");
        LONG id = 0, name = 0, dz = 0;
        Require(rows->ColumnIndex("tblHVO.ID", &id) == S_OK && rows->ColumnIndex("DE", &name) == S_OK &&
                    rows->ColumnIndex("dz", &dz) == S_OK,
                "the batch query's columns");
        int count = 0;
        LONG position = -1;
        for (HRESULT moved = rows->MoveFirst(&position); moved == S_OK; moved = rows->MoveNext(&position)) {
            LONG value = 0;
            LONG size = sizeof value;
            char text[64];
            LONG textSize = sizeof text;
            float height = 0;
            LONG heightSize = sizeof height;
            rows->GetValue(id, &value, &size, position);
            rows->GetValue(name, text, &textSize, position);
            rows->GetValue(dz, &height, &heightSize, position);
            benchmark::DoNotOptimize(value);
            ++count;
        }
        Require(count == kBatch, "the batch gave " + std::to_string(count) + " rows");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BatchQuery)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BlobStreaming(benchmark::State& state)
{
    CComPtr<ICatDatabase> database = Open(1);
    const std::string sql = "SELECT Geo FROM tblHVO WHERE ID=" + std::to_string(kBlobId);
    std::vector<char> chunk(dao::kCatChunkSize);
    for (auto _ : state) {
        CComPtr<ICatRecordset> rows;
        Require(database->Execute(sql.c_str(), &rows, 1) == S_OK, "the BLOB query");
        LONG length = 0;
        Require(rows->GetValue(1, nullptr, &length, 0) == S_OK && length == kBlobBytes, "the BLOB's length");
        long long total = 0;
        for (LONG read = 1; read > 0; total += read)
            Require(rows->ReadChunk(chunk.data(), &read) == S_OK, "ReadChunk");
        rows->EndBlob();
        Require(total == kBlobBytes, "the BLOB streamed short");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBlobBytes));
}
BENCHMARK(BM_BlobStreaming)->Unit(benchmark::kMillisecond);

}  // namespace
