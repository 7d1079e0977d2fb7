/*
 * Fetches the database rows of many objects of one type with a few queries instead of one query
 * per object. Load runs a query for each part asked for and keeps its recordset, its row positions
 * and an index from object id to first row. Holds then answers from that index without touching
 * the database. A part whose query fails is passed over and the remaining parts are still tried.
 */
#include "hvexpldb/CObjInfoBatch.h"

#include <cstdio>

#include "dao/ICatDatabase.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CatalogSchema.h"

namespace {

// The SQL text of an object type's main rows.
int MainTextOfType(int objectType)
{
    switch (objectType) {
    case kObjectHVO: return 0;
    case kObjectTexture: return 1;
    case kObjectMaterial: return 2;
    case kObjectAnimation: return 3;
    case kObjectGroup: return 4;
    case kObjectVariant: return 5;
    default: return -1;
    }
}

// Puts the language code in place of the first %s; a text without that mark is returned unchanged.
std::string WithLanguage(const std::string& format, const std::string& language)
{
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + language + format.substr(at + 2);
}

}  // namespace

// Completes a query whose head ends in an open bracket. For ids 4 and 9 the link and chunk parts
// end in "(4,9) ORDER BY ID;". An empty head or id list gives an empty string, which Load takes as
// nothing to run.
std::string CObjInfoBatch::PartQuery(const std::string& head, int part, int objectType, const std::vector<int32_t>& ids)
{
    if (head.empty() || ids.empty())
        return {};
    if (part == kPartMain)
        return CompleteIdList(head, ids, objectType);
    // The list grows with the ids: any number of ids of any size fits.
    std::string text = head;
    for (int32_t id : ids)
        text += std::to_string(id) + ",";
    // The last comma becomes the closing bracket; the list is not empty here, so there is always a
    // comma to replace.
    text.back() = ')';
    return text + " ORDER BY ID;";
}

void CObjInfoBatch::Load(CDBManager& manager, ICatDatabase* database, LONG databaseId, int mask, int objectType,
                         const std::vector<int32_t>& ids)
{
    m_databaseId = databaseId;
    m_objectType = objectType;
    if ((mask & 0xFFFF) == 0 || ids.empty() || !database)
        return;
    for (int part = kPartMain; part <= kPartChunks; ++part) {
        // Each part has its own bit in the mask, at the position of its part number.
        if (!(mask & (1 << part)))
            continue;
        std::string head;
        if (part == kPartMain && MainTextOfType(objectType) >= 0)
            head = WithLanguage(manager.SelectSqlText(database, MainTextOfType(objectType)), manager.LanguageCode());
        else if (part == kPartLinks && objectType == kObjectHVO)
            head = "SELECT * FROM tblRefBMP WHERE ID in (";
        else if (part == kPartChunks && objectType == kObjectHVO)
            head = "SELECT * FROM tblChunkUnknown WHERE ID in (";
        else if (part == kPartChunks && objectType == kObjectGroup)
            head = "SELECT * FROM tblChunkGRP WHERE ID in (";
        const std::string sql = PartQuery(head, part, objectType, ids);
        if (sql.empty())
            continue;
        Part& rows = m_parts[part];
        CComPtr<ICatRecordset> recordset;
        if (FAILED(database->Execute(sql.c_str(), &recordset, 1)) || !recordset)
            continue;
        LONG count = 0;
        // The first call only counts the rows; the second fills a list of that size.
        if (FAILED(recordset->GetPositions(nullptr, &count)) || count < 0)
            continue;
        std::vector<LONG> positions(static_cast<size_t>(count));
        if (count > 0 && FAILED(recordset->GetPositions(positions.data(), &count)))
            continue;
        positions.resize(static_cast<size_t>(count));
        if (part == kPartMain) {
            CComPtr<ICatObjectReader> reader;
            // The reader is made from the first row, so a main query without rows gives neither a
            // reader nor a main part.
            if (positions.empty() || FAILED(recordset->GetReader(objectType, positions.front(), &reader)) || !reader)
                continue;
            m_reader = reader;
        }
        static const char* const kMainHvo[] = {"tblHVO.ID"};
        static const char* const kMain[] = {"ID"};
        static const char* const kLinks[] = {"ID", "bmpID", "Pos"};
        static const char* const kChunks[] = {"ID", "ChunkID", "Len", "ChkSum", "BLOB"};
        // ID comes first in each of these lists, because the loop below takes value 1 as the row's
        // object id.
        const HRESULT bound = part == kPartMain ? recordset->Bind(objectType == kObjectHVO ? kMainHvo : kMain, 1)
                              : part == kPartLinks ? recordset->Bind(kLinks, 3)
                                                   : recordset->Bind(kChunks, 5);
        if (FAILED(bound)) {
            // Without bound columns the part is not stored, so the reader made from it must go
            // too.
            if (part == kPartMain)
                m_reader.Release();
            continue;
        }
        if (part == kPartChunks && objectType == kObjectHVO) {
            // Chunk names come from a second query in the current language. The chunk rows are
            // kept whether or not it succeeds.
            std::string names = "SELECT ID, ChunkID, Offset, " + manager.LanguageCode() + " FROM tblLogNamesChunk WHERE ID in (";
            for (int32_t id : ids)
                names += std::to_string(id) + ",";
            names.back() = ')';
            names += " ORDER BY ID, ChunkID, Offset;";
            database->Execute(names.c_str(), &m_names, 3);
        }
        LONG previous = 0;
        for (size_t index = 0; index < positions.size(); ++index) {
            LONG id = 0;
            if (!CDBManager::ReadLongValue(recordset, 1, positions[index], id))
                continue;
            // Rows of one id are expected next to each other, and only the first is noted: ids 4,
            // 4, 9 give 4 at index 0 and 9 at index 2. The test for index 0 is needed because
            // previous starts at 0, which could equal a real id.
            if (index == 0 || id != previous)
                rows.firstRow.emplace(id, index);
            previous = id;
        }
        rows.positions = std::move(positions);
        rows.rows = recordset;
    }
}

// True if the part has at least one row for the object. The index is a place in that part's
// positions, where the object's rows begin, and may be left out by passing null.
bool CObjInfoBatch::Holds(int part, LONG objectId, size_t* index) const
{
    const auto found = m_parts[part].firstRow.find(objectId);
    if (found == m_parts[part].firstRow.end())
        return false;
    if (index)
        *index = found->second;
    return true;
}
