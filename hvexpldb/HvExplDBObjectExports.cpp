// The exports that read catalogue objects for the host, one by one or prepared in batches per
// database, write animations, dropped groups and variants, and list, read and write the chunks
// stored with objects.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "com/CComPtr.h"
#include "com/Guid.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "hvexpldb/CObjInfoBatch.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/ChunkNames.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/ExportGuard.h"
#include "hvexpldb/HvExplDB.h"
#include "hvexpldb/ObjectReads.h"
#include "hvexpldb/WriteTableRow.h"
#include "win/WinHeap.h"

// Serves object reads from batches prepared beforehand or, failing those, through a reader for the
// single object. PrepareReadObjInfo sorts the wanted ids by database and loads one CObjInfoBatch
// for each; the read functions look there first, and once a database has a batch, an object
// missing from it is not read singly. Redirected objects and those of module databases go past the
// batches. GetChunksInfoFromDB remembers each non-empty list it hands out, and GetChunkFromDB
// finds its rows through that list, so the list has to be fetched first. Lists drawn from a batch
// end with it, on DoneReadObjInfo or the next prepare.
#define HVEXPLDB_DECLARE_EXPORT(name, result, arguments) \
    extern "C" __attribute__((visibility("default"))) result name arguments;
HVEXPLDB_OBJECT_EXPORTS(HVEXPLDB_DECLARE_EXPORT)
#undef HVEXPLDB_DECLARE_EXPORT

namespace {

// Ids 200 to 299, both included, are read through GetExtensionReader and are never batched.
constexpr LONG kFirstModuleDatabase = 200;
constexpr LONG kLastModuleDatabase = 299;
constexpr int32_t kPrepared = 1;  // the fourth word of an id batched in the last pass

std::vector<std::unique_ptr<CObjInfoBatch>>& Batches()
{
    static std::vector<std::unique_ptr<CObjInfoBatch>> batches;
    return batches;
}

// A chunk list handed to the host: its entries, and where their rows are (a recordset of its own,
// or the rows of a batch, which it dies with).
struct ChunkList {
    // The host receives a pointer straight into this vector, so it must not change once the list
    // is handed out.
    std::vector<ChunkInfo> entries;
    CComPtr<ICatRecordset> rows;
    // Runs parallel to entries: positions[i] is the row of entries[i], so both are always extended
    // together.
    std::vector<LONG> positions;  // of the entries' rows
    // Null for a list with a recordset of its own; DropBatches picks the lists to remove by this
    // field.
    const CObjInfoBatch* batch = nullptr;
    // The BLOB is column 4 in the direct query of ChunkID, Len, ChkSum and BLOB, and column 5 in a
    // batch's rows, where the ID comes first.
    LONG blobColumn = 4;
    DBItemId item{};
    ICatDatabase* database = nullptr;  // for the names of direct reads
};

std::vector<std::unique_ptr<ChunkList>>& ChunkLists()
{
    static std::vector<std::unique_ptr<ChunkList>> lists;
    return lists;
}

// The object-chunk list last handed out.
DBItemId*& ObjectChunkList()
{
    // Returned by reference so that callers can replace the pointer as well as read it. The block
    // itself is freed by the host through FreeObjectChunkList.
    static DBItemId* list = nullptr;
    return list;
}

constexpr size_t kObjectListStep = 100;  // entries the object-chunk list grows by

void DropBatches()
{
    // Lists that rest on a batch go first, since they point to it and hold its rows; the host's
    // pointers into them end here. Lists with their own recordset stay.
    auto& lists = ChunkLists();
    lists.erase(std::remove_if(lists.begin(), lists.end(), [](const auto& list) { return list->batch != nullptr; }),
                lists.end());
    Batches().clear();
}

bool IsModuleDatabase(LONG id) { return id >= kFirstModuleDatabase && id <= kLastModuleDatabase; }

// What answers for an object: a batch of its database (null when none was prepared), and
// whether that batch holds it.
struct BatchAnswer {
    const CObjInfoBatch* batch = nullptr;
    bool holds = false;
};

BatchAnswer FindBatch(const DBItemId& item)
{
    BatchAnswer answer;
    for (const auto& batch : Batches())
        if (batch->DatabaseId() == item.databaseId) {
            // Set even if the object is not held. Callers tell by it that the database was
            // prepared, and then refuse the object instead of reading it singly.
            answer.batch = batch.get();
            if (batch->Holds(CObjInfoBatch::kPartMain, item.objectId)) {
                answer.holds = true;
                return answer;
            }
        }
    return answer;
}

// The reader of a single read, with one reference for the caller; null when there is none.
ICatObjectReader* SingleReader(const DBItemId& item, LONG* attribute = nullptr)
{
    CDBManager& manager = TheDBManager();
    if (IsModuleDatabase(item.databaseId)) {
        ICatObjectReader* reader = nullptr;
        // Only S_OK counts; any other success code is taken as having no reader.
        return manager.GetExtensionReader(item, &reader) == S_OK ? reader : nullptr;
    }
    // The attribute is asked for only on this path, so for a module database it keeps the value
    // the caller gave it.
    return manager.GetObjectReader(item, attribute);
}

// Copies a block the reader selected into the caller's buffer, decoded; *size becomes the count.
bool CopyBlock(ICatObjectReader* reader, LONG block, LONG row, void* buffer, int32_t* size)
{
    // Whatever the way out, *size ends as the number of bytes copied, so every failure leaves 0 in
    // it.
    if (!buffer || !size || *size <= 0) {
        if (size)
            *size = 0;
        return false;
    }
    LONG length = 0;
    if (!reader || FAILED(reader->SelectBlock(block, row, &length))) {
        *size = 0;
        return false;
    }
    CBlobStream stream;
    // The block is read whole and closed before anything is copied, so each successful SelectBlock
    // is matched by EndBlock however small the caller's buffer is.
    stream.FillFromReader(reader);
    reader->EndBlock();
    // The smaller size wins: a buffer of 100 bytes gets the first 100 of a 250-byte block, without
    // an error, and all of a 40-byte one. The cast of *size holds because zero and negative sizes
    // were turned away above.
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(*size), stream.Size());
    if (count)
        std::memcpy(buffer, stream.Data(), count);
    *size = static_cast<int32_t>(count);
    // An empty block therefore answers false, like a missing one.
    return count > 0;
}

// The module of a class id, with one reference for the caller, or null.
ICatExtModule* ModuleOf(const CLSID* clsid)
{
    return clsid ? TheDBManager().FindExtensionModule(*clsid) : nullptr;
}

}  // namespace

// Unlike DropBatches this drops every chunk list, also those with their own recordset, because the
// shutdown closes the databases next. Lists go before batches since they may point to them.
void ReleaseObjectReads()
{
    ChunkLists().clear();
    Batches().clear();
}

// ---- reading objects ----

int32_t DoneReadObjInfo()
{
    return GuardedExport<int32_t>(1, [] {
        DropBatches();
        return 1;
    });
}

// Works in passes, one database each: the first id whose database was not handled yet chooses it,
// the pass gathers all ids of that database, and pending asks for another pass when others remain.
// For ids in databases 5, 7, 5 the first pass batches the outer two and the second the middle one.
// The answer is 1 even if no batch came about.
int32_t PrepareReadObjInfo(DBItemId* ids, int32_t count, int32_t mask)
{
    return GuardedExport<int32_t>(0, [&] {
        // The old batches go before the arguments are checked, so a refused call clears them as
        // well.
        DropBatches();
        if (!ids || count <= 0)
            return 0;
        CDBManager& manager = TheDBManager();
        std::vector<LONG> handled;
        for (bool pending = true; pending;) {
            pending = false;
            LONG current = 0;
            ICatDatabase* database = nullptr;
            std::vector<int32_t> marked;
            for (int32_t i = 0; i < count; ++i) {
                DBItemId& id = ids[i];
                // Cleared anew in each pass, so marks of an earlier pass do not last: with
                // databases 5, 7, 5 only the middle id ends up marked.
                id.extra = 0;
                if (id.databaseId == 0 || id.objectId == 0 || IsModuleDatabase(id.databaseId))
                    continue;
                if (!database) {
                    if (std::find(handled.begin(), handled.end(), id.databaseId) != handled.end())
                        continue;
                    database = manager.DatabaseOfItem(id);
                    // A database that cannot be found does not end the pass; a later id may still
                    // choose another.
                    if (!database)
                        continue;
                    current = id.databaseId;
                    // Every pass that chooses a database adds it here, and only such a pass can
                    // set pending, so the loop comes to an end.
                    handled.push_back(current);
                }
                if (id.databaseId == current) {
                    id.extra = kPrepared;
                    marked.push_back(id.objectId);
                } else if (std::find(handled.begin(), handled.end(), id.databaseId) == handled.end()) {
                    pending = true;
                }
            }
            if (marked.empty())
                continue;
            auto batch = std::make_unique<CObjInfoBatch>();
            // The object type of the first id is used for every batch, so the array is expected to
            // hold ids of one type.
            batch->Load(manager, database, current, mask, ids[0].objectType, marked);
            Batches().push_back(std::move(batch));
        }
        return 1;
    });
}

int32_t ReadObjInfoFromDB(const DBItemId* item, void* a, void* b, void* c, void* d)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item)
            return 0;
        // The untyped pointers do not follow the reader's order: c is the item, a the extent, b
        // the block and d the texture information, and the host must pass matching structures. The
        // row is a position in the batch's main part, or -1 for a single reader.
        const auto read = [&](ICatObjectReader* reader, LONG row) {
            return SUCCEEDED(reader->ReadInfo(static_cast<CatItemInfo*>(c), static_cast<CatExtentInfo*>(a),
                                              static_cast<CatBlockInfo*>(b), row, static_cast<CatTextureInfo*>(d)));
        };
        // A redirected object is looked up afresh even if its database has a batch, because the
        // batch goes by the database id in the item.
        const bool direct = IsModuleDatabase(item->databaseId) ||
                            TheDBManager().FindRedirect(item->databaseId, item->objectId, item->objectType);
        if (!direct) {
            const BatchAnswer answer = FindBatch(*item);
            if (answer.batch) {
                // A prepared database answers for its objects alone: one it lacks is not read.
                ICatObjectReader* reader = answer.batch->Reader();
                size_t index = 0;
                // Holds is asked again because FindBatch tells only that the object is there, not
                // its index, which is needed for the row position.
                if (!answer.holds || !reader || !answer.batch->Holds(CObjInfoBatch::kPartMain, item->objectId, &index) ||
                    FAILED(reader->Select(item->objectId)))
                    return 0;
                return read(reader, answer.batch->PartOf(CObjInfoBatch::kPartMain).positions[index]) ? 1 : 0;
            }
        }
        CComPtr<ICatObjectReader> reader;
        // SingleReader already gives a reference to its caller, so it is attached, not assigned.
        reader.Attach(SingleReader(*item));
        return reader && read(reader, -1) ? 1 : 0;
    });
}

int32_t ReadObjGeoPixLinFromDB(const DBItemId* item, void* buffer1, int32_t* size1, void* buffer2, int32_t* size2,
                               void* buffer3, int32_t* size3, DBItemId* links, int32_t* linkCount)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item)
            return 0;
        CComPtr<ICatObjectReader> reader;
        const CObjInfoBatch* batch = nullptr;
        LONG row = -1;
        const bool direct = IsModuleDatabase(item->databaseId) ||
                            TheDBManager().FindRedirect(item->databaseId, item->objectId, item->objectType);
        if (!direct) {
            const BatchAnswer answer = FindBatch(*item);
            if (answer.batch) {
                size_t index = 0;
                if (!answer.holds || !answer.batch->Reader() ||
                    !answer.batch->Holds(CObjInfoBatch::kPartMain, item->objectId, &index))
                    return 0;
                batch = answer.batch;
                // A plain assignment adds a reference, so letting go of this pointer at the end
                // leaves the batch its own reader.
                reader = batch->Reader();
                row = batch->PartOf(CObjInfoBatch::kPartMain).positions[index];
            }
        }
        // Stays 0 for batches and module databases, which selects the ordinary texture call
        // further down.
        LONG attribute = 0;
        if (!reader)
            reader.Attach(SingleReader(*item, &attribute));
        if (!reader || FAILED(reader->Select(item->objectId)))
            return 0;
        switch (item->objectType) {
        case kObjectHVO:
        case kObjectGroup: {
            void* buffers[3] = {buffer1, buffer2, buffer3};
            int32_t* sizes[3] = {size1, size2, size3};
            // Blocks count from 1, so buffers[0] takes block 1 and buffers[2] block 3. A block
            // that is missing does not fail the call; its size just becomes 0.
            for (int block = 0; block < 3; ++block)
                if (buffers[block] && sizes[block])
                    CopyBlock(reader, block + 1, row, buffers[block], sizes[block]);
                else if (sizes[block])
                    *sizes[block] = 0;
            // Only this object type has links. A caller who gives no room for them still gets the
            // blocks and a success.
            if (item->objectType != kObjectHVO || !links || !linkCount || *linkCount <= 0)
                return 1;
            const int32_t capacity = *linkCount;
            size_t first = 0;
            // The index found is that of the object's first link row. Its rows lie together, so
            // the loop ends at the first row with another id.
            if (batch && batch->Holds(CObjInfoBatch::kPartLinks, item->objectId, &first)) {
                // Links are placed by their position and may leave gaps, which must read as zero:
                // positions 0 and 3 in an array of 4 leave entries 1 and 2 blank.
                std::memset(links, 0, sizeof(DBItemId) * static_cast<size_t>(capacity));
                const CObjInfoBatch::Part& part = batch->PartOf(CObjInfoBatch::kPartLinks);
                for (size_t index = first; index < part.positions.size(); ++index) {
                    LONG id = 0, texture = 0, position = 0;
                    if (!CDBManager::ReadLongValue(part.rows, 1, part.positions[index], id) || id != item->objectId)
                        break;
                    // A link whose position lies outside the caller's array is left out.
                    if (CDBManager::ReadLongValue(part.rows, 2, part.positions[index], texture) &&
                        CDBManager::ReadLongValue(part.rows, 3, part.positions[index], position) && position >= 0 &&
                        position < capacity)
                        links[position] = {item->databaseId, texture, kObjectTexture, 0};
                }
                return 1;
            }
            // A prepared database is not asked again for links its batch does not hold.
            if (batch)
                return 1;
            // The reader is asked for all its links; those beyond the caller's array are left out.
            // A database whose attribute is set keeps them by slot, read by the other call.
            const auto textureIdsOf = attribute ? &ICatObjectReader::GetAltTextureIds : &ICatObjectReader::GetTextureIds;
            // The call with a null array asks for the number, the second fetches the ids. At least
            // one slot is made, so that data() is not null even for zero links, and found then
            // tells the reader how much room there is.
            LONG found = 0;
            std::vector<LONG> textureIds;
            if (SUCCEEDED((reader->*textureIdsOf)(nullptr, &found)) && found >= 0) {
                textureIds.resize(static_cast<size_t>(std::max<LONG>(found, 1)));
                found = static_cast<LONG>(textureIds.size());
            }
            // An empty vector means the counting call failed. A number larger than the vector is
            // refused too, since the copy below would read past its end.
            if (textureIds.empty() || FAILED((reader->*textureIdsOf)(textureIds.data(), &found)) || found < 0 ||
                found > static_cast<LONG>(textureIds.size())) {
                *linkCount = 0;
                return 1;
            }
            // On this path the links are packed in the reader's order: with 10 found and room for
            // 4, the first 4 are kept.
            for (LONG i = 0; i < std::min<LONG>(found, capacity); ++i)
                links[i] = {item->databaseId, textureIds[static_cast<size_t>(i)], kObjectTexture, 0};
            return 1;
        }
        case kObjectTexture:
        case kObjectAnimation:
        case kObjectVariant:
            // These types consist of one block, so here a missing or empty block does fail the
            // call, unlike the blocks of the types above.
            return CopyBlock(reader, 1, row, buffer1, size1) ? 1 : 0;
        default:
            return 0;
        }
    });
}

// ---- writing ----

int32_t WriteAnimationInfo(DBItemId* item, const char* name, const void* data, int32_t size, const void* picture,
                           int32_t pictureSize)
{
    return GuardedExport<int32_t>(0, [&] {
        // Null data is allowed only together with size 0, and likewise for the picture.
        if (!item || (!data && size > 0) || (!picture && pictureSize > 0) || size < 0 || pictureSize < 0)
            return 0;
        if (!TheDBManager().WriteAnimation(*item, name, data, size, picture, pictureSize))
            return 0;
        // The explorer shows the animations with the new one; without the window there is nothing to show.
        if (CMainFrame* frame = ExploreApp().LiveFrame())
            frame->ShowAnimationsAgain();
        return 1;
    });
}

int32_t DropHVGIntoDB(int32_t, int32_t, int32_t, const char* name, const GroupBlobRecord* record, DBItemId* item,
                      GUID* guid)
{
    return GuardedExport<int32_t>(0, [&] { return TheDBManager().DropGroup(name, record, item, guid); });
}

int32_t FindDBHandleForGUID(DBItemId* item, const GUID* guid)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item || !guid)
            return 0;
        return TheDBManager().FindObjectByGuid(*item, com::GuidToString(*guid).c_str());
    });
}

// ---- variants ----

int32_t ConvertVariantBlob(const void* data, int32_t size, void** newData, int32_t* newSize, const CLSID* clsid)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!data || size <= 0 || !newData || !newSize)
            return 0;
        CComPtr<ICatExtModule> module;
        module.Attach(ModuleOf(clsid));
        void* converted = nullptr;
        LONG convertedSize = 0;
        // The caller's pointers are written only after a successful conversion and otherwise keep
        // their values.
        if (!module || FAILED(module->Convert(data, size, &converted, &convertedSize)))
            return 0;
        *newData = converted;
        *newSize = convertedSize;
        return 1;
    });
}

int32_t ModifyVariant_Blob(const void* data, int32_t size, void** newData, int32_t* newSize, const CLSID* clsid)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!data || size <= 0 || !newData || !newSize)
            return 0;
        CComPtr<ICatExtModule> module;
        module.Attach(ModuleOf(clsid));
        if (!module)
            return 0;
        // Goes in pointing at the caller's own block; the manager may set it to another one.
        void* modified = const_cast<void*>(data);
        LONG modifiedSize = size;
        const HRESULT answer = TheDBManager().ModifyVariantData(module, &modified, &modifiedSize);
        if (FAILED(answer))
            return 0;
        // Any success other than S_OK hands out null and 0 but still answers 1, so the host has to
        // look at *newData and not only at the answer.
        if (answer == S_OK) {
            *newData = modified;
            *newSize = modifiedSize;
        } else {
            *newData = nullptr;
            *newSize = 0;
        }
        return 1;
    });
}

int32_t LaunchVariantenDlg(const DBItemId* item)
{
    return GuardedExport<int32_t>(0, [&] { return item ? TheDBManager().EditVariant(*item) : 0; });
}

int32_t ModifyVariant_ID(const DBItemId* item) { return LaunchVariantenDlg(item); }

// ---- chunks ----

namespace {

const char* ChunkTable(int objectType)
{
    // Only these two types have a chunk table. For any other the null makes the callers answer 0
    // before a query is built.
    return objectType == kObjectHVO ? "tblChunkUnknown" : objectType == kObjectGroup ? "tblChunkGRP" : nullptr;
}

bool ReadNameText(ICatRecordset* rows, LONG column, LONG position, std::string& text)
{
    char buffer[kChunkEntryNameSize * 4] = {};
    LONG size = sizeof buffer;
    const HRESULT read = rows->GetValue(column, buffer, &size, position);
    // The last byte is forced to zero, so a value that fills the buffer still ends inside it.
    buffer[sizeof buffer - 1] = 0;
    text = read == S_OK ? buffer : "";
    return true;
}

// The names of the object's chunk 20 from rows of (ID, ChunkID, Offset, name) in order.
std::vector<std::string> ChunkNamesOf(ICatRecordset* rows, LONG objectId)
{
    std::vector<std::string> names;
    LONG position = -1;
    // Relies on rows sorted by ID and then ChunkID: smaller keys are passed over and the first
    // greater one ends the walk. A null recordset starts as a failure and gives an empty result.
    for (HRESULT moved = rows ? rows->MoveFirst(&position) : E_FAIL; SUCCEEDED(moved) && position >= 0;
         moved = rows->MoveNext(&position)) {
        LONG id = 0, chunkId = 0, offset = 0;
        if (!CDBManager::ReadLongValue(rows, 1, position, id) || id < objectId)
            continue;
        if (id > objectId)
            break;
        if (!CDBManager::ReadLongValue(rows, 2, position, chunkId))
            continue;
        if (chunkId > kNamedEntriesChunk)
            break;
        // Offsets index the entries; a row far beyond any entry a chunk can hold names none.
        if (chunkId < kNamedEntriesChunk || !CDBManager::ReadLongValue(rows, 3, position, offset) || offset < 0 ||
            offset > 0xFFFF)
            continue;
        // The vector grows to the highest offset seen and the gaps stay empty: offsets 0 and 3
        // give four names, with 1 and 2 blank. The limit above keeps it to 65536 entries.
        if (names.size() <= static_cast<size_t>(offset))
            names.resize(static_cast<size_t>(offset) + 1);
        ReadNameText(rows, 4, position, names[static_cast<size_t>(offset)]);
    }
    return names;
}

}  // namespace

int32_t GetChunksInfoFromDB(const DBItemId* item, int32_t* count, ChunkInfo** list)
{
    return GuardedExport<int32_t>(0, [&] {
        // Both results are cleared before any check, so every refusal leaves the host with 0 and
        // null.
        if (count)
            *count = 0;
        if (list)
            *list = nullptr;
        if (!item || !count || !list)
            return 0;
        CDBManager& manager = TheDBManager();
        auto made = std::make_unique<ChunkList>();
        made->item = *item;
        ICatDatabase* database = nullptr;
        LONG objectId = item->objectId;
        // A redirected object is read from the write database, and the batch of its nominal
        // database is not consulted.
        if (manager.FindRedirect(item->databaseId, item->objectId, item->objectType)) {
            database = manager.WriteDatabase();
        } else {
            for (const auto& batch : Batches()) {
                if (batch->DatabaseId() != item->databaseId)
                    continue;
                size_t first = 0;
                // The batch speaks for its whole database: no chunk rows for the object means
                // success with an empty list, not a fresh query.
                if (!batch->Holds(CObjInfoBatch::kPartChunks, item->objectId, &first))
                    return 1;
                const CObjInfoBatch::Part& part = batch->PartOf(CObjInfoBatch::kPartChunks);
                for (size_t index = first; index < part.positions.size(); ++index) {
                    LONG id = 0, chunkId = 0, length = 0, checksum = 0;
                    const LONG position = part.positions[index];
                    if (!CDBManager::ReadLongValue(part.rows, 1, position, id) || id != item->objectId)
                        break;
                    if (CDBManager::ReadLongValue(part.rows, 2, position, chunkId) &&
                        CDBManager::ReadLongValue(part.rows, 3, position, length) &&
                        CDBManager::ReadLongValue(part.rows, 4, position, checksum)) {
                        // A row with an unreadable column is left out of both vectors, which keeps
                        // their indices in step.
                        made->entries.push_back({chunkId, 0, length, checksum});
                        made->positions.push_back(position);
                    }
                }
                // Set even if no row could be read, which keeps the direct query below from
                // running.
                made->batch = batch.get();
                made->rows = part.rows;
                made->blobColumn = 5;
                break;
            }
            if (!made->batch)
                database = manager.DatabaseOfItem(*item);
            if (!made->batch && !database)
                return 0;
        }
        if (!made->batch) {
            const char* table = ChunkTable(item->objectType);
            if (!database || !table)
                return 0;
            // The columns are read by number, so their order here must match the reads below and
            // blobColumn's default of 4.
            const std::string sql = std::string("SELECT ChunkID,Len,ChkSum,BLOB FROM ") + table +
                                    " WHERE ID=" + std::to_string(objectId) + ";";
            CComPtr<ICatRecordset> rows;
            if (database->Execute(sql.c_str(), &rows, 1) != S_OK || !rows)
                return 0;
            LONG position = -1;
            for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0;
                 moved = rows->MoveNext(&position)) {
                LONG chunkId = 0, length = 0, checksum = 0;
                if (CDBManager::ReadLongValue(rows, 1, position, chunkId) &&
                    CDBManager::ReadLongValue(rows, 2, position, length) &&
                    CDBManager::ReadLongValue(rows, 3, position, checksum)) {
                    made->entries.push_back({chunkId, 0, length, checksum});
                    made->positions.push_back(position);
                }
            }
            // The recordset stays open with the list, because GetChunkFromDB later fetches the
            // BLOBs from it by position.
            made->rows = rows;
            made->database = database;
        }
        *count = static_cast<int32_t>(made->entries.size());
        *list = made->entries.empty() ? nullptr : made->entries.data();
        // Moving the unique_ptr leaves the entries where they are, so the pointer just handed out
        // stays valid. An empty list is not kept, as the host received null for it.
        if (!made->entries.empty())
            ChunkLists().push_back(std::move(made));
        return 1;
    });
}

int32_t GetChunkFromDB(const DBItemId* item, int32_t index, void* buffer)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item || !buffer || index < 0)
            return 0;
        auto& lists = ChunkLists();
        // Searched from the newest list back, so a repeated request uses the latest one. The whole
        // id is compared, the extra word included, so the host must pass the same item it gave to
        // GetChunksInfoFromDB.
        const auto found = std::find_if(lists.rbegin(), lists.rend(), [&](const auto& list) {
            return std::memcmp(&list->item, item, sizeof *item) == 0;
        });
        if (found == lists.rend() || static_cast<size_t>(index) >= (*found)->entries.size())
            return 0;
        const ChunkList& list = **found;
        const ChunkInfo& entry = list.entries[static_cast<size_t>(index)];
        const LONG position = list.positions[static_cast<size_t>(index)];
        LONG size = 0;
        // With a null buffer this selects the BLOB and reports its size; the stream then reads the
        // contents, and EndBlob closes the selection.
        const HRESULT selected = list.rows->GetValue(list.blobColumn, nullptr, &size, position);
        if (FAILED(selected) || selected == dao::kCatNoValue || entry.length < 0)
            return 0;
        CBlobStream stream;
        stream.FillFromRecordset(list.rows);
        list.rows->EndBlob();
        // The caller's buffer must hold the length given in the list. With a length of 64, a
        // stored BLOB of 80 bytes is cut to 64 and succeeds, while one of 40 is copied but answers
        // 0.
        const uint32_t copied = std::min<uint32_t>(stream.Size(), static_cast<uint32_t>(entry.length));
        if (copied)
            std::memcpy(buffer, stream.Data(), copied);
        if (copied != static_cast<uint32_t>(entry.length))
            return 0;
        // The names of this chunk's entries are stored apart from it, by language, and are written
        // into the copied bytes. A batch brings its name rows along; a direct list queries them
        // here.
        if (entry.chunkId == kNamedEntriesChunk) {
            CComPtr<ICatRecordset> names;
            ICatRecordset* rows = list.batch ? list.batch->Names() : nullptr;
            if (!list.batch && list.database) {
                const std::string sql = "SELECT ID, ChunkID, Offset, " + TheDBManager().LanguageCode() +
                                        " FROM tblLogNamesChunk WHERE ID=" + std::to_string(item->objectId) +
                                        " AND ChunkID=" + std::to_string(entry.chunkId) + " ORDER BY Offset;";
                if (SUCCEEDED(list.database->Execute(sql.c_str(), &names, 3)))
                    rows = names;
            }
            // If no name rows could be had, an empty list of names is passed and the chunk still
            // counts as read.
            WriteChunkNames(static_cast<uint8_t*>(buffer), copied, ChunkNamesOf(rows, item->objectId));
        }
        return 1;
    });
}

int32_t FreeGotChunkListFromDB(ChunkInfo** list)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!list || !*list)
            return 0;
        // A list is recognised by the address of its entries. If none matches, for example because
        // its batch was dropped, the host's pointer is still cleared and the answer is 1.
        auto& lists = ChunkLists();
        for (auto it = lists.rbegin(); it != lists.rend(); ++it)
            if ((*it)->entries.data() == *list) {
                // The base of a reverse iterator lies one element further on, so the iterator is
                // advanced once to erase the element it refers to.
                lists.erase(std::next(it).base());
                break;
            }
        *list = nullptr;
        return 1;
    });
}

int32_t FreeObjectChunkList(DBItemId** list)
{
    return GuardedExport<int32_t>(1, [&] {
        if (list && *list) {
            // Pairs with the HeapAlloc in GetObjectsWithChunk; a block from another allocator must
            // not be passed in.
            HeapFree(GetProcessHeap(), 0, *list);
            if (ObjectChunkList() == *list)
                ObjectChunkList() = nullptr;
            *list = nullptr;
        }
        return 1;
    });
}

int32_t GetObjectsWithChunk(const int32_t* chunkIds, int32_t count, DBItemId** list, int32_t* found)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!chunkIds || count <= 0 || !list || !found)
            return 0;
        *found = 0;
        *list = nullptr;
        // The query grows with the ids: no number of chunk ids overflows it.
        std::string sql = "SELECT DISTINCT ID FROM tblChunkUnknown WHERE ChunkID IN ( ";
        // Each id leaves a comma behind and the last one is removed afterwards; count is at least
        // 1, so there is one to remove. Ids 20 and 31 give "IN ( 20,31 );".
        for (int32_t i = 0; i < count; ++i)
            sql += std::to_string(chunkIds[i]) + ",";
        sql.pop_back();
        sql += " );";
        const HANDLE heap = GetProcessHeap();
        size_t capacity = kObjectListStep;
        // Taken from the process heap because the block passes to the host and comes back through
        // FreeObjectChunkList.
        auto* entries = static_cast<DBItemId*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, capacity * sizeof(DBItemId)));
        if (!entries)
            return 0;
        ObjectChunkList() = entries;
        size_t used = 0;
        CDBManager& manager = TheDBManager();
        for (size_t index = 0; index < manager.DatabaseCount(); ++index) {
            const CRegisteredDB* record = manager.Database(index);
            CComPtr<ICatRecordset> rows;
            // A database that is closed or fails the query is passed over, and the others still
            // contribute.
            if (!record || !record->database || FAILED(record->database->Execute(sql.c_str(), &rows, 3)) || !rows)
                continue;
            LONG position = -1;
            for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0;
                 moved = rows->MoveNext(&position)) {
                // The 101st object makes the block grow from 100 to 200 entries. A failed
                // HeapReAlloc leaves the old block allocated, so it is freed here before giving
                // up.
                if (used == capacity) {
                    auto* grown = static_cast<DBItemId*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, entries,
                                                                     (capacity + kObjectListStep) * sizeof(DBItemId)));
                    if (!grown) {
                        HeapFree(heap, 0, entries);
                        ObjectChunkList() = nullptr;
                        return 0;
                    }
                    // The block may have moved, so both the local pointer and the remembered one
                    // are renewed before the next entry is written.
                    entries = grown;
                    ObjectChunkList() = entries;
                    capacity += kObjectListStep;
                }
                LONG id = 0;
                if (CDBManager::ReadLongValue(rows, 1, position, id))
                    entries[used++] = {record->id, id, 0, 0};
            }
        }
        *found = static_cast<int32_t>(used);
        *list = entries;
        // Without any match *found is 0, but *list is still a block the host has to free.
        return 1;
    });
}

int32_t WriteChunk(const DBItemId* item, int32_t chunkId, int32_t length, int32_t checksum, const void* data)
{
    return GuardedExport<int32_t>(0, [&] {
        if (!item || length < 0 || (!data && length > 0))
            return 0;
        const char* table = ChunkTable(item->objectType);
        ICatDatabase* database = table ? TheDBManager().DatabaseOfItem(*item) : nullptr;
        if (!database)
            return 0;
        const int32_t id = item->objectId;
        // ID and ChunkID are set only in a new row, since they identify an existing one; length,
        // checksum and contents are written in both cases. The values are passed by address, so
        // the variables must live until WriteTableRow returns.
        const TableColumn columns[] = {
            {"ID", kColumnOnNew, dao::kCatTypeInteger, &id, 0},
            {"ChunkID", kColumnOnNew, dao::kCatTypeInteger, &chunkId, 0},
            {"Len", kColumnOnNew | kColumnOnUpdate, dao::kCatTypeInteger, &length, 0},
            {"ChkSum", kColumnOnNew | kColumnOnUpdate, dao::kCatTypeInteger, &checksum, 0},
            {"BLOB", kColumnBlob | kColumnOnNew | kColumnOnUpdate, dao::kCatTypeBinary, data, length},
        };
        // An object can have several chunk rows under one ID, so the chunk id is needed to single
        // out the row to update.
        const std::string condition = " AND ChunkID=" + std::to_string(chunkId);
        return WriteTableRow(database, table, columns, 5, condition.c_str()) != 0 ? 1 : 0;
    });
}
