/*
 * Loads one database object and hands out its parts from memory. Make fixes the object type, which
 * decides the tables and columns used; Select then runs the queries and keeps the results in
 * snapshots, from which the info, texture and chunk methods answer without going back to the
 * database. Bulk data takes a second path: SelectBlock copies one block aside, ReadChunk hands it
 * out piece by piece and EndBlock drops it. Select has to succeed before the object can be read,
 * and calling it again ends the open block.
 */
#include "CatObjectReader.h"

#include <algorithm>
#include <cstring>

#include "EngineSettings.h"
#include "dao/CatEngine.h"
#include "dao/SqlConnection.h"

namespace vqdb {

namespace {

// Data blocks 1 to 3 of each object type, by column name (empty: no such block).
const char* const kBlockColumns[6][3] = {
    {"Geo", "Pix", "Lin"},  // objects
    {"Blob0", "Blob1", "BMP"},  // groups
    {"BLOB", "", ""},  // textures
    {"BLOB", "BMP", ""},  // materials
    {"BLOB", "", ""},  // animations
    {"BLOB", "", ""},  // variants
};
// The picture column of each type.
const char* const kPictureColumns[6] = {"Pix", "BMP", "BLOB", "BMP", "BMP", "BMP"};

// A failed query counts as a missing table, so Select skips the optional data instead of failing.
// SQLite matches table names without regard to case, hence NOCASE. The name goes into the SQL text
// as it stands, so it must hold no quote; the callers here pass fixed names.
bool TableExists(dao::SqlConnection& connection, const std::string& table)
{
    dao::SqlSnapshot rows;
    return connection.Select("SELECT name FROM sqlite_master WHERE type='table' AND name='" + table + "' COLLATE NOCASE", rows) &&
           rows.RowCount() > 0;
}

}  // namespace

// On success the caller owns the reader and gives it up with Release, as CatRecordset::GetReader
// does when its Select fails. The reader has no object yet at this point.
HRESULT CatObjectReader::Make(std::shared_ptr<dao::SqlConnection> connection, LONG objectType, CatObjectReader** made)
{
    *made = nullptr;
    // BlockBytes indexes the column tables with m_type and makes no check of its own, so other
    // types have to be turned away here.
    if (objectType < dao::kCatObject || objectType > dao::kCatVariant)
        return E_INVALIDARG;
    CatObjectReader* reader = com::NewObject<CatObjectReader>();
    if (!reader)
        return E_OUTOFMEMORY;
    reader->m_connection = std::move(connection);
    reader->m_type = objectType;
    *made = reader;
    return S_OK;
}

// Only the main row is required: without it the call fails and the reader stays unselected. The
// other queries may fail or find nothing without changing the result.
HRESULT CatObjectReader::Select(LONG objectId)
{
    // Cleared first, so that after a failed Select the readers refuse to answer rather than mix
    // two objects.
    m_selected = false;
    EndBlock();
    const std::string word = WordOfObjectType(m_type);
    const std::string id = std::to_string(objectId);
    if (!m_connection->Select("SELECT * FROM tbl" + word + " WHERE ID=" + id, m_row))
        return dao::kCatSqlFailed;
    if (m_row.RowCount() == 0)
        return dao::kCatNoRow;
    // Some queries below run only for certain types or when a table exists; without clearing, a
    // skipped one would leave the former object's rows in place.
    m_name.Clear();
    m_bulk.Clear();
    m_links.Clear();
    m_chunks.Clear();
    // Parts an object may lack (no name row, no extent) leave their records empty.
    m_connection->Select("SELECT " + LanguageColumn() + " FROM tblLogNames" + word + " WHERE ID=" + id, m_name);
    if (m_type == dao::kCatObject) {
        // The extent is found through the bulkID of the row just read, so this query must follow
        // the one that fills m_row.
        m_connection->Select("SELECT dx, dy, dz FROM tblHVOBulk WHERE ID=" + std::to_string(Integer("bulkID")), m_bulk);
        if (TableExists(*m_connection, "tblRefBMP"))
            m_connection->Select("SELECT bmpID, Pos FROM tblRefBMP WHERE ID=" + id + " ORDER BY Pos", m_links);
    }
    const std::string chunkTable = m_type == dao::kCatGroup ? "tblChunkGRP" : "tblChunkUnknown";
    if ((m_type == dao::kCatObject || m_type == dao::kCatGroup) && TableExists(*m_connection, chunkTable))
        m_connection->Select("SELECT ChunkID, Len, ChkSum, BLOB FROM " + chunkTable + " WHERE ID=" + id + " ORDER BY ChunkID",
                             m_chunks);
    m_id = objectId;
    m_selected = true;
    return S_OK;
}

// The result points into m_row and is good only until the next Select. An empty name gives null,
// which is how the empty entries of kBlockColumns turn into empty blocks.
const dao::SqlValue* CatObjectReader::Field(const char* name) const
{
    if (!*name || m_row.RowCount() == 0)
        return nullptr;
    const int column = m_row.FindColumn(name);
    return column < 0 ? nullptr : &m_row.Value(0, static_cast<size_t>(column));
}

LONG CatObjectReader::Integer(const char* name) const
{
    const dao::SqlValue* value = Field(name);
    if (!value)
        return 0;
    // Reals are cut toward zero, so 2.9 reads as 2. Callers can't tell a missing column from a
    // stored 0.
    return static_cast<LONG>(value->kind == dao::SqlValue::Kind::Real ? static_cast<int64_t>(value->real) : value->integer);
}

// Numbers from kChunkBase up address chunks by their place in ChunkID order, not by the ChunkID
// itself: kChunkBase + 2 is the third chunk. An unknown block, a missing column or a numeric value
// all give an empty string.
std::string CatObjectReader::BlockBytes(LONG block) const
{
    if (block >= ICatObjectReader::kChunkBase) {
        const size_t index = static_cast<size_t>(block - ICatObjectReader::kChunkBase);
        return index < m_chunks.RowCount() ? m_chunks.Value(index, 3).bytes : std::string();
    }
    const char* column = "";
    if (block == ICatObjectReader::kPicture)
        column = kPictureColumns[m_type];
    else if (block >= 1 && block <= 3)
        column = kBlockColumns[m_type][block - 1];
    else if (block == ICatObjectReader::kText1)
        column = "Notes";
    else if (block == ICatObjectReader::kText2)
        column = "Details";
    const dao::SqlValue* value = Field(column);
    return value && (value->kind == dao::SqlValue::Kind::Blob || value->kind == dao::SqlValue::Kind::Text) ? value->bytes
                                                                                                           : std::string();
}

// Each pointer may be null to leave that part out. The structures are zeroed before filling, so
// whatever the object lacks reads as 0 or an empty string.
HRESULT CatObjectReader::ReadInfo(CatItemInfo* item, CatExtentInfo* extent, CatBlockInfo* blocks, LONG, CatTextureInfo* texture)
{
    if (!m_selected)
        return dao::kCatNoRow;
    if (item) {
        std::memset(item, 0, sizeof *item);
        item->id = m_id;
        item->objectType = m_type;
        item->dirId = Integer("DirID");
        // Cut to one byte less than the field, which leaves room for the terminating zero.
        if (m_name.RowCount())
            CopyText(m_name.Value(0, 0).bytes.substr(0, sizeof item->name - 1), item->name, sizeof item->name);
        if (const dao::SqlValue* file = Field("Dateiname"))
            CopyText(file->bytes.substr(0, sizeof item->fileName - 1), item->fileName, sizeof item->fileName);
        if (const dao::SqlValue* guid = Field("GUID"))
            CopyText(guid->bytes.substr(0, sizeof item->guid - 1), item->guid, sizeof item->guid);
    }
    if (extent) {
        std::memset(extent, 0, sizeof *extent);
        // An object's measurements come from its bulk row, a group's from its own row.
        const dao::SqlSnapshot& source = m_type == dao::kCatObject ? m_bulk : m_row;
        auto real = [&](const char* name) -> float {
            const int column = source.RowCount() ? source.FindColumn(name) : -1;
            if (column < 0)
                return 0;
            const dao::SqlValue& value = source.Value(0, static_cast<size_t>(column));
            // SQLite may hold a whole number as an integer even in a column of reals, so both
            // kinds are accepted.
            return static_cast<float>(value.kind == dao::SqlValue::Kind::Integer ? static_cast<double>(value.integer) : value.real);
        };
        if (m_type == dao::kCatObject || m_type == dao::kCatGroup) {
            extent->dx = real("dx");
            extent->dy = real("dy");
            extent->dz = real("dz");
        }
        if (m_type == dao::kCatGroup) {
            extent->defaultZ = real("DefaultZ");
            extent->flags = Integer("Flags");
        }
    }
    if (blocks) {
        std::memset(blocks, 0, sizeof *blocks);
        // Sizes are measured on the actual bytes, which copies each block once; ask for this part
        // only when it is needed.
        for (LONG b = 1; b <= 3; ++b)
            blocks->blockSize[b - 1] = static_cast<LONG>(BlockBytes(b).size());
        blocks->pictureSize = static_cast<LONG>(BlockBytes(ICatObjectReader::kPicture).size());
        blocks->textureCount = static_cast<LONG>(m_links.RowCount());
    }
    if (texture) {
        std::memset(texture, 0, sizeof *texture);
        if (m_type == dao::kCatTexture) {
            texture->cx = Integer("cx");
            texture->cy = Integer("cy");
            // Packed with red in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. The
            // masks keep a larger value from spilling into the next colour.
            texture->colour = (Integer("col_r") & 0xFF) | (Integer("col_g") & 0xFF) << 8 | (Integer("col_b") & 0xFF) << 16;
            texture->blobSize = Integer("blobSize");
        }
    }
    return S_OK;
}

// Replaces the block opened before and starts at its beginning. An empty or unknown block is no
// error but gives S_FALSE with size 0.
HRESULT CatObjectReader::SelectBlock(LONG block, LONG, LONG* size)
{
    if (!size)
        return E_POINTER;
    if (!m_selected)
        return dao::kCatNoRow;
    m_block = BlockBytes(block);
    m_blockOffset = 0;
    *size = static_cast<LONG>(m_block.size());
    return m_block.empty() ? S_FALSE : S_OK;
}

// The buffer's size isn't passed, so it must have room for kCatChunkSize bytes. The end shows as a
// read count of 0 with S_OK: a block of kCatChunkSize + 10 bytes comes as a full piece, then 10
// bytes, then 0.
HRESULT CatObjectReader::ReadChunk(void* buffer, LONG* read)
{
    if (!buffer || !read)
        return E_POINTER;
    const size_t count = std::min<size_t>(dao::kCatChunkSize, m_block.size() - m_blockOffset);
    std::memcpy(buffer, m_block.data() + m_blockOffset, count);
    m_blockOffset += count;
    *read = static_cast<LONG>(count);
    return S_OK;
}

HRESULT CatObjectReader::EndBlock()
{
    m_block.clear();
    m_blockOffset = 0;
    return S_OK;
}

// Call with null ids to learn the count, then again with an array. If the array is too small,
// nothing is written to it and count returns the length needed.
HRESULT CatObjectReader::GetTextureIds(LONG* ids, LONG* count)
{
    if (!count)
        return E_POINTER;
    if (!m_selected)
        return dao::kCatNoRow;
    const LONG links = static_cast<LONG>(m_links.RowCount());
    if (ids) {
        if (*count < links) {
            *count = links;
            return dao::kCatBufferTooSmall;
        }
        for (LONG i = 0; i < links; ++i)
            ids[i] = static_cast<LONG>(m_links.Value(static_cast<size_t>(i), 0).integer);
    }
    *count = links;
    return S_OK;
}

// Unlike GetTextureIds, this places each ID at the index given by its Pos, so gaps stay visible.
// Links (7, Pos 0) and (9, Pos 2) give the three entries 7, 0, 9.
HRESULT CatObjectReader::GetAltTextureIds(LONG* ids, LONG* count)
{
    if (!count)
        return E_POINTER;
    if (!m_selected)
        return dao::kCatNoRow;
    // Slots below 0 name no slot; a slot far beyond any object's (a damaged row) is refused.
    constexpr int64_t kMostSlots = 4096;
    int64_t slots = 0;
    for (size_t i = 0; i < m_links.RowCount(); ++i) {
        const int64_t slot = m_links.Value(i, 1).integer;
        if (slot >= kMostSlots)
            return dao::kCatCorrupt;
        // The array must reach the highest slot, so its length is that slot plus one, not the
        // number of links.
        if (slot >= 0)
            slots = std::max(slots, slot + 1);
    }
    if (ids) {
        if (*count < slots) {
            *count = static_cast<LONG>(slots);
            return dao::kCatBufferTooSmall;
        }
        // Slots without a link must read 0, as the loop below writes only those that have one. If
        // two links share a slot, the later row wins.
        std::fill(ids, ids + slots, 0);
        for (size_t i = 0; i < m_links.RowCount(); ++i)
            if (const int64_t slot = m_links.Value(i, 1).integer; slot >= 0)
                ids[slot] = static_cast<LONG>(m_links.Value(i, 0).integer);
    }
    *count = static_cast<LONG>(slots);
    return S_OK;
}

HRESULT CatObjectReader::GetChunkCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    if (!m_selected)
        return dao::kCatNoRow;
    *count = static_cast<LONG>(m_chunks.RowCount());
    return S_OK;
}

// The length is the stored Len value, not a measurement of the chunk's bytes. Without a selected
// object this gives E_INVALIDARG, where GetChunkCount gives kCatNoRow.
HRESULT CatObjectReader::GetChunkInfo(LONG index, LONG* chunkId, LONG* length, LONG* checksum)
{
    if (!chunkId || !length || !checksum)
        return E_POINTER;
    if (!m_selected || index < 0 || index >= static_cast<LONG>(m_chunks.RowCount()))
        return E_INVALIDARG;
    const size_t row = static_cast<size_t>(index);
    *chunkId = static_cast<LONG>(m_chunks.Value(row, 0).integer);
    *length = static_cast<LONG>(m_chunks.Value(row, 1).integer);
    *checksum = static_cast<LONG>(m_chunks.Value(row, 2).integer);
    return S_OK;
}

}  // namespace vqdb
