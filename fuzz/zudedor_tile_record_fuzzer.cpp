// The tile engine's reader of 376-byte tile records (the catalogue's and plan files' articles).
// Seeds: a rectangle and a hexagon record, written by
// fuzz/seeds/zudedor_tile_record/README holds the command that made them.
#include <cstring>

#include "FuzzInput.h"
#include "fliesen/TileRecord.h"
#include "win/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fliesen::TileRecord record;
    if (!fliesen::ReadTileRecord(data, size, record))
        return 0;
    // Accepted only whole, tagged, of the stated size and a known version.
    fuzz::Require(size >= fliesen::kTileRecordSize, "a short record was accepted");
    fuzz::Require(std::memcmp(data, "VQFE", 4) == 0, "a record without its tag was accepted");
    fuzz::Require(win::ReadLittleEndian32(data + 4) == fliesen::kTileRecordSize, "a record of another size was accepted");
    fuzz::Require(record.version <= fliesen::kTileRecordVersion, "a later version was accepted");
    fuzz::Require(record.pointCount <= fliesen::kTileRecordMaxPoints, "more outline points than the record holds");
    fuzz::Require(record.TexturFile().size() < fliesen::kTileTexturNameSize, "the texture name ran past its field");
    // Written again, the record keeps every byte but the forced end of the texture name.
    uint8_t written[fliesen::kTileRecordSize];
    fliesen::WriteTileRecord(record, written);
    for (size_t i = 0; i < fliesen::kTileRecordSize; ++i)
        fuzz::Require(i == 275 || written[i] == data[i], "a field was misread or misplaced");
    return 0;
}
