// The exports that read catalogue objects for the host, one by one or prepared in batches per
// database, and write animations, dropped groups and variants.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "com/CComPtr.h"
#include "com/Guid.h"
#include "com/Malloc.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CBlobStream.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CObjInfoBatch.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/ExportGuard.h"
#include "hvexpldb/HvExplDB.h"

#define HVEXPLDB_DECLARE_EXPORT(name, result, arguments) \
    extern "C" __attribute__((visibility("default"))) result name arguments;
HVEXPLDB_OBJECT_EXPORTS(HVEXPLDB_DECLARE_EXPORT)
#undef HVEXPLDB_DECLARE_EXPORT

namespace {

constexpr LONG kFirstModuleDatabase = 200;
constexpr LONG kLastModuleDatabase = 299;
constexpr int32_t kPrepared = 1;  // the fourth word of an id batched in the last pass

std::vector<std::unique_ptr<CObjInfoBatch>>& Batches()
{
    static std::vector<std::unique_ptr<CObjInfoBatch>> batches;
    return batches;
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
        return manager.GetExtensionReader(item, &reader) == S_OK ? reader : nullptr;
    }
    return manager.GetObjectReader(item, attribute);
}

// Copies a block the reader selected into the caller's buffer, decoded; *size becomes the count.
bool CopyBlock(ICatObjectReader* reader, LONG block, LONG row, void* buffer, int32_t* size)
{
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
    stream.FillFromReader(reader);
    reader->EndBlock();
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(*size), stream.Size());
    if (count)
        std::memcpy(buffer, stream.Data(), count);
    *size = static_cast<int32_t>(count);
    return count > 0;
}

// The module of a class id, with one reference for the caller, or null.
ICatExtModule* ModuleOf(const CLSID* clsid)
{
    return clsid ? TheDBManager().FindExtensionModule(*clsid) : nullptr;
}

}  // namespace

// ---- reading objects ----

int32_t DoneReadObjInfo()
{
    return GuardedExport<int32_t>(1, [] {
        Batches().clear();
        return 1;
    });
}

int32_t PrepareReadObjInfo(DBItemId* ids, int32_t count, int32_t mask)
{
    return GuardedExport<int32_t>(0, [&] {
        Batches().clear();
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
                id.extra = 0;
                if (id.databaseId == 0 || id.objectId == 0 || IsModuleDatabase(id.databaseId))
                    continue;
                if (!database) {
                    if (std::find(handled.begin(), handled.end(), id.databaseId) != handled.end())
                        continue;
                    database = manager.DatabaseOfItem(id);
                    if (!database)
                        continue;
                    current = id.databaseId;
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
        const auto read = [&](ICatObjectReader* reader, LONG row) {
            return SUCCEEDED(reader->ReadInfo(static_cast<CatItemInfo*>(c), static_cast<CatExtentInfo*>(a),
                                              static_cast<CatBlockInfo*>(b), row, static_cast<CatTextureInfo*>(d)));
        };
        const bool direct = IsModuleDatabase(item->databaseId) ||
                            TheDBManager().FindRedirect(item->databaseId, item->objectId, item->objectType);
        if (!direct) {
            const BatchAnswer answer = FindBatch(*item);
            if (answer.batch) {
                // A prepared database answers for its objects alone: one it lacks is not read.
                ICatObjectReader* reader = answer.batch->Reader();
                size_t index = 0;
                if (!answer.holds || !reader || !answer.batch->Holds(CObjInfoBatch::kPartMain, item->objectId, &index) ||
                    FAILED(reader->Select(item->objectId)))
                    return 0;
                return read(reader, answer.batch->PartOf(CObjInfoBatch::kPartMain).positions[index]) ? 1 : 0;
            }
        }
        CComPtr<ICatObjectReader> reader;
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
                reader = batch->Reader();
                row = batch->PartOf(CObjInfoBatch::kPartMain).positions[index];
            }
        }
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
            for (int block = 0; block < 3; ++block)
                if (buffers[block] && sizes[block])
                    CopyBlock(reader, block + 1, row, buffers[block], sizes[block]);
                else if (sizes[block])
                    *sizes[block] = 0;
            if (item->objectType != kObjectHVO || !links || !linkCount || *linkCount <= 0)
                return 1;
            const int32_t capacity = *linkCount;
            size_t first = 0;
            if (batch && batch->Holds(CObjInfoBatch::kPartLinks, item->objectId, &first)) {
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
            if (batch)
                return 1;
            // The reader is asked for all its links; those beyond the caller's array are left out.
            LONG found = 0;
            std::vector<LONG> textureIds;
            if (SUCCEEDED(reader->GetTextureIds(nullptr, &found)) && found >= 0) {
                textureIds.resize(static_cast<size_t>(std::max<LONG>(found, 1)));
                found = static_cast<LONG>(textureIds.size());
            }
            if (textureIds.empty() || FAILED(reader->GetTextureIds(textureIds.data(), &found)) || found < 0 ||
                found > static_cast<LONG>(textureIds.size())) {
                *linkCount = 0;
                return 1;
            }
            for (LONG i = 0; i < std::min<LONG>(found, capacity); ++i)
                links[i] = {item->databaseId, textureIds[static_cast<size_t>(i)], kObjectTexture, 0};
            return 1;
        }
        case kObjectTexture:
        case kObjectAnimation:
        case kObjectVariant:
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
        if (!item || (!data && size > 0) || (!picture && pictureSize > 0) || size < 0 || pictureSize < 0)
            return 0;
        // The explorer window shows the new state once it exists; without it there is nothing to show.
        return TheDBManager().WriteAnimation(*item, name, data, size, picture, pictureSize);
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
        CDBManager& manager = TheDBManager();
        // The context the modules get: the host's word and the host's remove-preview callback.
        struct VariantContext {
            int32_t hostWord;
            void (*removePreview)();
        } context{manager.HostRecord() ? manager.HostRecord()->variantContext : 0,
                  manager.HostCallbacks() ? manager.HostCallbacks()->removePreview : nullptr};
        void* modified = const_cast<void*>(data);
        LONG modifiedSize = size;
        const HRESULT answer = module->Modify(nullptr, &context, &modified, &modifiedSize);
        if (FAILED(answer))
            return 0;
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
