// The manager's object records: readers (through the redirects to changed copies), and what is
// written into the write database.
#include <cstdio>
#include <cstring>

#include "com/CComPtr.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/WriteTableRow.h"
#include "win/WinHeap.h"

namespace {

// Posted to the frame at the end of DropGroup and WriteVariant, once new rows may have to be
// shown.
constexpr UINT kShowGroupsCommand = 15204;

}  // namespace

// Reads in two calls, one for the size and one for the text. `text` is written on success alone,
// so a caller keeps its old value after a failure. Unlike ReadLongValue, this one doesn't test
// `recordset`, so the caller must pass a live one.
bool CDBManager::ReadTextValue(ICatRecordset* recordset, LONG column, LONG position, std::string& text)
{
    // A first call with no room asks for the text's size.
    char probe[1];
    LONG size = 0;
    const HRESULT result = recordset->GetValue(column, probe, &size, position);
    if (result != dao::kCatBufferTooSmall && result != S_OK)
        return false;
    // The extra zeroed byte ends the text: a reported size of 5 gives a buffer of 6, and a size of
    // 0 or less still gives 2.
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1) + 1, 0);
    size = static_cast<LONG>(buffer.size());
    if (recordset->GetValue(column, buffer.data(), &size, position) != S_OK)
        return false;
    text = buffer.data();
    return true;
}

// `value` stays untouched unless the read answers S_OK, so callers can preset a default. A null
// recordset counts as a failed read.
bool CDBManager::ReadLongValue(ICatRecordset* recordset, LONG column, LONG position, LONG& value)
{
    LONG read = 0;
    LONG size = sizeof read;
    if (!recordset || recordset->GetValue(column, &read, &size, position) != S_OK)
        return false;
    value = read;
    return true;
}

// Answers column 1 of the first row. A failed query, an empty result and a stored 0 all come back
// as 0, which is why callers that want the next free id simply add 1 and get 1 when there is no
// row.
LONG CDBManager::QueryFirstLong(const char* sql, ICatDatabase* database)
{
    if (!sql || !database)
        return 0;
    CComPtr<ICatRecordset> recordset;
    if (FAILED(database->Execute(sql, &recordset, 3)) || !recordset)
        return 0;
    // Starting from -1 lets the test below tell an empty result from a row, since MoveFirst may
    // succeed without setting a position.
    LONG position = -1;
    LONG value = 0;
    if (FAILED(recordset->MoveFirst(&position)) || position < 0 || !ReadLongValue(recordset, 1, position, value))
        return 0;
    return value;
}

// `text` is emptied before anything can fail, so a caller that ignores the answer holds an empty
// string rather than stale characters. `guid` is optional and is set only together with the text.
int CDBManager::NewGuidText(GUID* guid, char* text, size_t size)
{
    if (text && size)
        text[0] = 0;
    GUID made{};
    if (!text || size == 0 || FAILED(CoCreateGuid(&made)))
        return 0;
    const std::string registryText = com::GuidToString(made);
    // The terminator needs room too; a text that doesn't fit is refused whole, not cut.
    if (registryText.size() + 1 > size)
        return 0;
    std::memcpy(text, registryText.c_str(), registryText.size() + 1);
    if (guid)
        *guid = made;
    return 1;
}

// Gathers a blob of unknown length chunk by chunk. The block returned belongs to the caller, who
// must free it with HeapFree on the process heap, as EditVariant does. An empty blob gives null
// and a size of 0, the same as a failure.
void* CDBManager::ReadBlobToHeap(ICatRecordset* recordset, LONG column, LONG position, LONG* size)
{
    if (size)
        *size = 0;
    if (!recordset)
        return nullptr;
    LONG length = 0;
    // ReadChunk takes neither column nor position, so this call has to come first to name the blob
    // being read. The length it reports isn't used.
    if (FAILED(recordset->GetValue(column, nullptr, &length, position)))
        return nullptr;
    const HANDLE heap = GetProcessHeap();
    SIZE_T capacity = dao::kCatChunkSize;
    auto* block = static_cast<char*>(HeapAlloc(heap, 0, capacity));
    SIZE_T used = 0;
    while (block) {
        LONG read = 0;
        if (FAILED(recordset->ReadChunk(block + used, &read)) || read <= 0)
            break;
        used += static_cast<SIZE_T>(read);
        // ReadChunk isn't told how much room is left, so a full chunk must be free before each
        // call. After a first full chunk nothing is left and the block grows to two chunks; after
        // half a chunk it grows as well, leaving one and a half.
        if (capacity - used < static_cast<SIZE_T>(dao::kCatChunkSize)) {
            capacity += dao::kCatChunkSize;
            auto* grown = static_cast<char*>(HeapReAlloc(heap, 0, block, capacity));
            // A failed HeapReAlloc leaves the old block allocated, so it has to be freed here
            // before the pointer is dropped.
            if (!grown) {
                HeapFree(heap, 0, block);
                block = nullptr;
                break;
            }
            block = grown;
        }
    }
    // Reached on every way out of the loop, including a failed allocation, so that the blob opened
    // above is closed again.
    recordset->EndBlob();
    if (!block || used == 0) {
        HeapFree(heap, 0, block);
        return nullptr;
    }
    // Gives back the unused tail. If shrinking fails the larger block is still valid and is
    // returned as it is.
    void* shrunk = HeapReAlloc(heap, 0, block, used);
    if (shrunk)
        block = static_cast<char*>(shrunk);
    if (size)
        *size = static_cast<LONG>(used);
    return block;
}

// Rows with hierid 0 are the ones AddNewObjectRow writes for copies, as PrepareNewObjectId gives
// those folder 0. Each becomes a redirect from the source item to its copy: dbid 3, objid 12,
// objtype 2, ForeignobjID 40 maps {3, 40, 2} to 12. The map isn't cleared first, so entries
// already there stay unless a row replaces them.
void CDBManager::LoadRedirects()
{
    CComPtr<ICatRecordset> rows;
    if (!m_writeDatabase ||
        FAILED(m_writeDatabase->Execute("SELECT dbid,objid,objtype,ForeignobjID from tblNewObj WHERE hierid=0;", &rows, 3)) || !rows)
        return;
    LONG position = -1;
    for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0; moved = rows->MoveNext(&position)) {
        LONG databaseId = 0, objectId = 0, objectType = 0, foreignId = 0;
        if (ReadLongValue(rows, 1, position, databaseId) && ReadLongValue(rows, 2, position, objectId) && ReadLongValue(rows, 3, position, objectType) &&
            ReadLongValue(rows, 4, position, foreignId))
            m_redirects[{databaseId, foreignId, objectType}] = objectId;
    }
}

// 0 means that the item has no copy. This works because NextId hands out 1 as the first id of an
// empty table.
LONG CDBManager::FindRedirect(LONG databaseId, LONG objectId, LONG objectType) const
{
    if (m_redirects.empty())
        return 0;
    const auto found = m_redirects.find({databaseId, objectId, objectType});
    return found == m_redirects.end() ? 0 : found->second;
}

// Looks in the cache, then for a copy in the write database, then in the item's own database. The
// reader returned carries a reference that the caller must release. Type 5 is accepted but has no
// cache slot.
ICatObjectReader* CDBManager::GetObjectReader(const DBItemId& item, LONG* attribute)
{
    if (item.objectType < 0 || item.objectType > 5)
        return nullptr;
    // The whole item is compared byte by byte, so a difference in any field, not just the ids,
    // misses the cache.
    if (item.objectType < 5 && std::memcmp(&item, &m_cachedItem, sizeof item) == 0 && m_cachedReaders[item.objectType]) {
        m_cachedReaders[item.objectType]->AddRef();
        return m_cachedReaders[item.objectType];
    }
    ICatDatabase* database = nullptr;
    LONG objectId = item.objectId;
    if (const LONG copy = FindRedirect(item.databaseId, item.objectId, item.objectType); copy && m_writeDatabase) {
        // A changed item is read from its copy in the write database, under the copy's own id.
        database = m_writeDatabase;
        objectId = copy;
    } else {
        // `attribute` is passed on for kObjectHVO alone. A reader from the cache or from a copy
        // leaves it unwritten, so callers should preset it.
        database = FindDatabase(item.databaseId, nullptr, item.objectType == kObjectHVO ? attribute : nullptr);
    }
    if (!database)
        return nullptr;
    ICatObjectReader* reader = nullptr;
    if (FAILED(database->GetObjectReader(item.objectType, &reader)) || !reader)
        return nullptr;
    if (FAILED(reader->Select(objectId))) {
        reader->Release();
        return nullptr;
    }
    return reader;
}

// The cache serves one item at a time: GetObjectReader uses a slot only while the item asked for
// equals m_cachedItem. A type outside 0 to 4 replaces the item but fills no slot.
void CDBManager::SetCachedReader(const DBItemId& item, int objectType, ICatObjectReader* reader)
{
    m_cachedItem = item;
    if (objectType >= 0 && objectType < 5)
        m_cachedReaders[objectType] = reader;
}

// The number isn't reserved. Until a row with it is written, another call with the same word
// answers the same id, so the write has to follow before the next id is taken.
LONG CDBManager::NextId(const char* word)
{
    return QueryFirstLong(MaxIdQuery(word).c_str(), m_writeDatabase) + 1;
}

// Callers pass finished SQL, so texts from outside must already have gone through SqlQuoted.
int CDBManager::RunCommand(const std::string& sql) const
{
    return m_writeDatabase && SUCCEEDED(m_writeDatabase->ExecuteCommand(sql.c_str())) ? 1 : 0;
}

// Decides where a write goes and under which id. With 17 as the highest material id, item 40 of
// database 3 without a redirect gives id 18, databaseId 3, foreignId 40, folder 0 and
// kPlaceFirstCopy. Once AddNewObjectRow has recorded that, the same item gives 18 again with
// kPlaceCopy. The outputs are meaningful only when the answer isn't kPlaceNone.
int CDBManager::PrepareNewObjectId(const char* idText, const char* word, int objectType, LONG* id, LONG* folderId, LONG* databaseId,
                                   LONG* foreignId)
{
    if (!idText || !word || !id || !folderId || !databaseId || !foreignId)
        return kPlaceNone;
    LONG selectedDatabase = 0, selectedFolder = 0;
    // Materials need a selected folder even when the outcome is a copy, which doesn't use it.
    // Other types go on with folder and database 0.
    if (objectType == kObjectMaterial && !GetSelectedFolder(&selectedDatabase, &selectedFolder))
        return kPlaceNone;
    if (std::strcmp(idText, kNewItemText) == 0) {
        *id = NextId(word);
        *folderId = selectedFolder;
        *databaseId = selectedDatabase;
        *foreignId = 0;
        return kPlaceNewItem;
    }
    DBItemId item{};
    if (!ParseItemIdText(idText, item))
        return kPlaceNone;
    // An item that already lives in the write database is changed in place under its own id, so no
    // new id is drawn.
    if (m_writeDatabase && item.databaseId == m_writeDatabaseId) {
        *id = item.objectId;
        *folderId = selectedFolder;
        *databaseId = selectedDatabase;
        *foreignId = 0;
        return kPlaceOwnItem;
    }
    // A copy's row names its source item, so that the redirect is found under that item.
    *folderId = 0;
    *databaseId = item.databaseId;
    *foreignId = item.objectId;
    if (const LONG copy = FindRedirect(item.databaseId, item.objectId, objectType)) {
        *id = copy;
        return kPlaceCopy;
    }
    *id = NextId(word);
    return kPlaceFirstCopy;
}

// Records a new item or a first copy in tblNewObj. The other two places are already settled and
// succeed without a write; kPlaceNone or an unknown value fails.
int CDBManager::AddNewObjectRow(int place, LONG id, LONG folderId, LONG databaseId, LONG foreignId, int objectType)
{
    if (place == kPlaceOwnItem || place == kPlaceCopy)
        return 1;
    if (place != kPlaceNewItem && place != kPlaceFirstCopy)
        return 0;
    char sql[256];
    // Only numbers go in, so nothing needs quoting, and five of them take at most 55 characters,
    // which fits the buffer beside the fixed text.
    std::snprintf(sql, sizeof sql, "INSERT INTO tblNewObj (dbid,hierid,objid,objtype,ForeignobjID) VALUES (%d,%d,%d,%d,%d);",
                  static_cast<int>(databaseId), static_cast<int>(folderId), static_cast<int>(id), objectType, static_cast<int>(foreignId));
    if (!RunCommand(sql))
        return 0;
    // The map is updated only after the row is stored, with the same key order as LoadRedirects,
    // so memory and table agree from here on.
    if (place == kPlaceFirstCopy)
        m_redirects[{databaseId, foreignId, objectType}] = id;
    return 1;
}

// Stores the name in the column of the current language and answers what WriteTableRow answers.
// Callers compare that with the id they passed; a missing name or table gives 0.
LONG CDBManager::WriteNameRow(const char* name, LONG id, const char* table)
{
    if (!name || !table)
        return 0;
    // The column array holds a pointer to this local, which therefore has to outlive the
    // WriteTableRow call.
    const int32_t idValue = id;
    const TableColumn columns[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &idValue, 0},
        {m_language.c_str(), kColumnOnNew | kColumnOnUpdate, dao::kCatTypeText, name, 0},
    };
    return WriteTableRow(m_writeDatabase, table, columns, 2);
}

// With word MAT and id 7 this updates the row with ID 7 in tblLogNamesMAT. `word` and the language
// become parts of identifiers and aren't quoted, so they must be plain category and column names;
// only the name itself is escaped.
int CDBManager::RenameEntry(const char* word, LONG id, const char* name)
{
    if (!word || !*word || !name)
        return 0;
    return RunCommand("UPDATE tblLogNames" + std::string(word) + " SET " + m_language + "='" + SqlQuoted(name) +
                      "' WHERE ID=" + std::to_string(id) + ";");
}

// Stores a group in tblGRP and its name in tblLogNamesGRP. `item` and `guid` are filled only once
// the name is stored too, so they stay as they were on a 0 answer.
int CDBManager::DropGroup(const char* name, const GroupBlobRecord* record, DBItemId* item, GUID* guid)
{
    if (!m_writeDatabase || !name || !record || !item || !guid)
        return 0;
    const int32_t id = QueryFirstLong("SELECT MAX (ID) FROM tblGRP;", m_writeDatabase) + 1;
    CComPtr<ICatRecordset> table;
    if (FAILED(m_writeDatabase->Execute("tblGRP", &table, 0)) || !table)
        return 0;
    // SetValue and WriteBlob below address these columns by their 1-based place in this list:
    // Blob0 is 2, BMP is 8, GUID is 16. Moving or adding a name means renumbering those calls.
    static const char* const kColumns[] = {"ID",     "Blob0", "Blob0Len", "Blob0Sum", "Blob1", "Blob1Len", "Blob1Sum", "BMP",
                                           "BMPLen", "BMPSum", "dx",      "dy",       "dz",    "DefaultZ", "Flags",    "GUID"};
    if (FAILED(table->Bind(kColumns, 16)))
        return 0;
    GUID made{};
    char guidText[64];
    if (!NewGuidText(&made, guidText, sizeof guidText))
        return 0;
    const auto setInteger = [&](LONG column, int32_t value) {
        return SUCCEEDED(table->SetValue(column, dao::kCatTypeInteger, &value, sizeof value));
    };
    const auto setFloat = [&](LONG column, float value) {
        return SUCCEEDED(table->SetValue(column, dao::kCatTypeFloat, &value, sizeof value));
    };
    LONG position = -1;
    // The chain stops at the first failure, so AddNew runs only when all the plain values were
    // accepted. It also yields the position that the blob writes need.
    bool ok = setInteger(1, id) && setInteger(3, record->blob0Length) && setInteger(4, record->blob0Sum) &&
              setInteger(6, record->blob1Length) && setInteger(7, record->blob1Sum) && setInteger(9, record->bmpLength) &&
              setInteger(10, record->bmpSum) && setFloat(11, record->dx) && setFloat(12, record->dy) && setFloat(13, record->dz) &&
              setFloat(14, record->defaultZ) && setInteger(15, record->flags) &&
              SUCCEEDED(table->SetValue(16, dao::kCatTypeText, guidText, 0)) && SUCCEEDED(table->AddNew(&position));
    // Blobs can be written only after AddNew, as they are addressed by the new row's position. A
    // null blob is skipped, though its length and sum are already in the row.
    if (ok && record->blob0)
        ok = SUCCEEDED(table->WriteBlob(2, record->blob0, record->blob0Length, position));
    if (ok && record->blob1)
        ok = SUCCEEDED(table->WriteBlob(5, record->blob1, record->blob1Length, position));
    if (ok && record->bmp)
        ok = SUCCEEDED(table->WriteBlob(8, record->bmp, record->bmpLength, position));
    table->Complete();
    if (!ok)
        return 0;
    const std::string insert = "INSERT INTO tblLogNamesGRP (ID," + m_language + ") VALUES (" + std::to_string(id) + ",'" +
                               SqlQuoted(name) + "');";
    const int named = RunCommand(insert);
    if (named) {
        *guid = made;
        *item = {m_writeDatabaseId, id, kObjectGroup, 0};
    }
    // Sent whether or not the name was stored, since the group's row is in the table by now.
    PostFrameCommand(kShowGroupsCommand);
    return named;
}

// An objectId of 0 asks for a new animation; any other is taken as an id in the write database,
// whatever databaseId says. On success `item` is rewritten to name the stored animation.
int CDBManager::WriteAnimation(DBItemId& item, const char* name, const void* data, LONG length, const void* picture, LONG pictureLength)
{
    if (!m_writeDatabase)
        return 0;
    int32_t id = item.objectId;
    char guidText[64] = "";
    // A GUID is made for a new row only. On an update the text stays empty, and its column is
    // flagged kColumnOnNew.
    if (id == 0) {
        id = QueryFirstLong("SELECT MAX (ID) FROM tblANI;", m_writeDatabase) + 1;
        NewGuidText(nullptr, guidText, sizeof guidText);
    }
    const int32_t size = length;
    const BYTE withData = data ? 14 : 0;
    // BLOB and BlobSize hang on the same test of `data`, so the size isn't flagged for writing
    // without the bytes it describes.
    const TableColumn columns[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &id, 0},
        {"BLOB", withData, dao::kCatTypeBinary, data, length},
        {"BlobSize", static_cast<BYTE>(data ? 6 : 0), dao::kCatTypeInteger, &size, 0},
        {"BMP", static_cast<BYTE>(picture ? 14 : 0), dao::kCatTypeBinary, picture, pictureLength},
        {"GUID", kColumnOnNew, dao::kCatTypeText, guidText, 0},
    };
    // The answer is the id of the written row; any other value than ours is a failure.
    if (WriteTableRow(m_writeDatabase, "tblANI", columns, 5) != id)
        return 0;
    if (name && WriteNameRow(name, id, "tblLogNamesANI") != id)
        return 0;
    item = {m_writeDatabaseId, id, kObjectAnimation, 0};
    return 1;
}

// `data64` must point to 64 readable bytes. `idText` is read and, for a new item, overwritten with
// the new id's text; its size isn't passed, so the caller's buffer must have room for that text
// and its terminator.
int CDBManager::WriteMaterial(const void* data64, char* idText, const char* name, const char* pictureFile, const char* testTexture)
{
    if (!data64 || !idText || !*idText || !name || !m_writeDatabase)
        return 0;
    LONG id = 0, folderId = 0, databaseId = 0, foreignId = 0;
    const int place = PrepareNewObjectId(idText, "MAT", kObjectMaterial, &id, &folderId, &databaseId, &foreignId);
    if (place == kPlaceNone)
        return 0;
    char guidText[64] = "";
    if (place == kPlaceNewItem || place == kPlaceFirstCopy)
        NewGuidText(nullptr, guidText, sizeof guidText);
    const int32_t idValue = id;
    constexpr LONG kMaterialRecordSize = 64;
    // BMP is handed a file name here, with length 0 and other flags than in WriteAnimation, where
    // it gets the picture's bytes.
    const TableColumn columns[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &idValue, 0},
        {"BLOB", 14, dao::kCatTypeBinary, data64, kMaterialRecordSize},
        {"BMP", static_cast<BYTE>(pictureFile && *pictureFile ? 22 : 0), dao::kCatTypeBinary, pictureFile, 0},
        {"GUID", kColumnOnNew, dao::kCatTypeText, guidText, 0},
        {"PreviewBMP", static_cast<BYTE>(testTexture ? 6 : 0), dao::kCatTypeText, testTexture, 0},
    };
    if (WriteTableRow(m_writeDatabase, "tblMAT", columns, 5) != id)
        return 0;
    if (WriteNameRow(name, id, "tblLogNamesMAT") != id)
        return 0;
    // Comes last, so that a redirect is recorded only when the copy's data and name rows are
    // already there to be read.
    if (!AddNewObjectRow(place, id, folderId, databaseId, foreignId, kObjectMaterial))
        return 0;
    // A first copy keeps its source's id text, because the redirect leads from there to the copy.
    if (place == kPlaceNewItem) {
        const std::string text = ItemIdText(m_writeDatabaseId, id, kObjectMaterial);
        std::memcpy(idText, text.c_str(), text.size() + 1);
    }
    return 1;
}

// Lets the extension module that owns the variant edit its data, then stores the outcome through
// WriteVariant. The module is found by the class id text in the row.
int CDBManager::EditVariant(const DBItemId& item)
{
    ICatDatabase* database = DatabaseOfItem(item);
    if (!database)
        return 0;
    const std::string format = SelectSqlText(database, 11);
    if (format.empty())
        return 0;
    char sql[512];
    // The format must take the language text first and the object id second. Its result columns
    // are blob size, class id, blob and name, numbered from 1.
    std::snprintf(sql, sizeof sql, format.c_str(), m_language.c_str(), static_cast<int>(item.objectId));
    CComPtr<ICatRecordset> row;
    LONG position = -1;
    if (FAILED(database->Execute(sql, &row, 3)) || !row || FAILED(row->MoveFirst(&position)) || position < 0)
        return 0;
    std::string classText, name;
    LONG blobSize = 0;
    if (!ReadTextValue(row, 2, position, classText))
        return 0;
    const auto clsid = com::GuidFromString(classText);
    if (!clsid)
        return 0;
    CComPtr<ICatExtModule> module;
    module.Attach(FindExtensionModule(*clsid));
    // The blob size and the name serve only as a check that the row is complete; neither is used
    // afterwards.
    if (!module || !ReadLongValue(row, 1, position, blobSize) || !ReadTextValue(row, 4, position, name))
        return 0;
    LONG length = 0;
    void* block = ReadBlobToHeap(row, 3, position, &length);
    if (!block)
        return 0;
    // The module may put a block of its own in `data`. Keeping `block` apart shows afterwards
    // which one it is, since the module's is freed with CoTaskMemFree and ours with HeapFree.
    void* data = block;
    LONG size = length;
    const HRESULT modified = ModifyVariantData(module, &data, &size);
    int result = 0;
    // S_OK alone means changed data. Another success code reports 1 without writing.
    if (modified == S_OK) {
        result = WriteVariant(item, module, data, size);
        if (data != block)
            CoTaskMemFree(data);
    } else if (SUCCEEDED(modified)) {
        result = 1;
    }
    HeapFree(GetProcessHeap(), 0, block);
    return result;
}

// Stores the variant's data with the class id of its module, which EditVariant later needs to find
// the module again.
int CDBManager::WriteVariant(const DBItemId& item, ICatExtModule* module, const void* data, LONG length)
{
    if (!m_writeDatabase || !module || !data)
        return 0;
    CLSID clsid{};
    if (FAILED(module->GetClassId(&clsid)))
        return 0;
    const std::string classText = com::GuidToString(clsid);
    if (classText.empty())
        return 0;
    // An objectId of 0 stands for a new variant. Otherwise the ids are turned into text because
    // PrepareNewObjectId takes its item in that form.
    const std::string idText = item.objectId != 0 ? ItemIdText(item.databaseId, item.objectId, kObjectVariant) : kNewItemText;
    LONG id = 0, folderId = 0, databaseId = 0, foreignId = 0;
    const int place = PrepareNewObjectId(idText.c_str(), "VAR", kObjectVariant, &id, &folderId, &databaseId, &foreignId);
    if (place == kPlaceNone)
        return 0;
    char guidText[64] = "";
    if (place == kPlaceNewItem || place == kPlaceFirstCopy)
        NewGuidText(nullptr, guidText, sizeof guidText);
    const int32_t idValue = id;
    const int32_t size = length;
    const TableColumn columns[] = {
        {"ID", kColumnOnNew, dao::kCatTypeInteger, &idValue, 0},
        {"BLOB", 14, dao::kCatTypeBinary, data, length},
        {"BlobSize", 6, dao::kCatTypeInteger, &size, 0},
        {"BMP", 0, dao::kCatTypeBinary, nullptr, 0},
        {"GUID", kColumnOnNew, dao::kCatTypeText, guidText, 0},
        {"GUIDModule", 6, dao::kCatTypeText, classText.c_str(), 0},
    };
    if (WriteTableRow(m_writeDatabase, "tblVAR", columns, 6) != id)
        return 0;
    if (WriteNameRow("Variation", id, "tblLogNamesVAR") != id)
        return 0;
    PostFrameCommand(kShowGroupsCommand);
    return 1;
}

// With `checkOnly` set it answers whether the item could be deleted and changes nothing. Items of
// any database but the write database are refused.
int CDBManager::DeleteWriteObject(const DBItemId& item, int checkOnly)
{
    const char* word = ObjectTypeWord(item.objectType);
    if (!m_writeDatabase || !word || FindDatabase(item.databaseId) != m_writeDatabase)
        return 0;
    if (checkOnly)
        return 1;
    const int deleted = RunCommand("DELETE FROM tbl" + std::string(word) + " WHERE ID=" + std::to_string(item.objectId) + ";");
    // Clears the folder entry of an item created here. The conditions spare the rows of copies,
    // which have a ForeignobjID and hierid 0. The result of this command doesn't affect the
    // answer.
    RunCommand("DELETE FROM tblNewObj WHERE objid=" + std::to_string(item.objectId) + " AND objtype=" + std::to_string(item.objectType) +
               " AND ForeignobjID=0 AND hierID<>0;");
    return deleted;
}

// Tries the item's own database first and the others afterwards. `item` changes on a hit only, and
// its databaseId only when the hit is in another database.
int CDBManager::FindObjectByGuid(DBItemId& item, const char* guidText)
{
    if (!guidText || item.objectType < 0 || item.objectType > 4)
        return 0;
    const std::string sql =
        "SELECT ID FROM tbl" + std::string(ObjectTypeWord(item.objectType)) + " WHERE GUID = '" + SqlQuoted(guidText) + "';";
    // Only a row found counts; an empty answer is a miss.
    const auto lookup = [&](ICatDatabase* database, LONG& id) {
        CComPtr<ICatRecordset> rows;
        LONG position = -1;
        return database && database->Execute(sql.c_str(), &rows, 3) == S_OK && rows && SUCCEEDED(rows->MoveFirst(&position)) &&
               position >= 0 && ReadLongValue(rows, 1, position, id);
    };
    ICatDatabase* own = FindDatabase(item.databaseId);
    LONG id = 0;
    if (lookup(own, id)) {
        item.objectId = id;
        return 1;
    }
    // Goes from the last database to the first, so when several hold the GUID the one registered
    // last wins.
    for (auto record = m_databases.rbegin(); record != m_databases.rend(); ++record) {
        if ((*record)->database == own)
            continue;
        if (lookup((*record)->database, id)) {
            item.databaseId = (*record)->id;
            item.objectId = id;
            return 1;
        }
    }
    return 0;
}

// `data` and `size` are passed through to the module, which may replace both; EditVariant shows
// who frees what. Without a module the answer is E_POINTER.
HRESULT CDBManager::ModifyVariantData(ICatExtModule* module, void** data, LONG* size) const
{
    // The context the modules get: the host's word and the host's remove-preview callback; their
    // windows stand over the host's window.
    struct VariantContext {
        // The module receives the bare address of this struct, so the order and types of the two
        // fields must stay. It lives on the stack and ends with this call.
        int32_t hostWord;
        void (*removePreview)();
    } context{m_hostRecord ? m_hostRecord->variantContext : 0, m_hostCallbacks ? m_hostCallbacks->removePreview : nullptr};
    return module ? module->Modify(ExploreApp().HostWindow(), &context, data, size) : E_POINTER;
}
