// The engine's test module: an engine module with every interface the catalogue asks of one.
#include "CatTestModule.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "com/CComModule.h"
#include "com/ComObject.h"
#include "com/Malloc.h"
#include "dao/CatEngine.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatHierarchy.h"
#include "dao/ICatObjectReader.h"
#include "dao/IDBExchange.h"

namespace {

CComModule g_module;
// Settings and records are kept per module, not per object: the exported functions at the end
// reach them without holding an object, and they outlast each TestModule.
HRESULT g_modifyAnswer = S_OK;
HRESULT g_applyAnswer = S_OK;
std::string g_helpPath;
HWND g_modifyParent = nullptr;

constexpr unsigned kScript = 1;

// A copy of `bytes` in task memory, or null.
void* TaskCopy(const void* bytes, size_t size)
{
    // An empty input still gets one byte, so that null can only mean that memory ran out.
    void* copy = CoTaskMemAlloc(size ? size : 1);
    if (copy && size)
        std::memcpy(copy, bytes, size);
    return copy;
}

// The object answers with fixed data, so a caller's handling of each interface can be checked
// against known results. Blocks of memory it hands out come from TaskCopy, and the receiver has to
// free them as task memory.
class TestModule final : public com::ComObject<ICatExtModule, ICatObjectReader, ICatHierarchy, IDBExchange, IExtHelpPath> {
public:
    // ICatExtModule
    HRESULT GetClassId(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = daotest::kTestModuleClass;
        return S_OK;
    }
    HRESULT SetNumber(LONG number) override
    {
        m_number = number;
        return S_OK;
    }
    // S_OK: the data reversed, in new task memory.
    HRESULT Modify(HWND parent, const void*, void** data, LONG* size) override
    {
        // Recorded before the arguments are checked, so the window is known even when the call is
        // refused.
        g_modifyParent = parent;
        if (!data || !size || *size < 0 || (!*data && *size > 0))
            return E_POINTER;
        // An answer other than S_OK is returned before anything is allocated, with the caller's
        // pointer and size untouched.
        if (g_modifyAnswer != S_OK)
            return g_modifyAnswer;
        auto* copy = static_cast<char*>(TaskCopy(*data, static_cast<size_t>(*size)));
        if (!copy)
            return E_OUTOFMEMORY;
        // Works on the copy, so the caller's block keeps its content: "abc" stays as it is and
        // "cba" is returned. The pointer is replaced but the old block is not freed here, so the
        // caller must keep its own pointer to it. The size stays the same.
        std::reverse(copy, copy + *size);
        *data = copy;
        return S_OK;
    }
    // "converted:" followed by the data, in task memory.
    HRESULT Convert(const void* data, LONG size, void** converted, LONG* convertedSize) override
    {
        if (!converted || !convertedSize || (!data && size > 0) || size < 0)
            return E_POINTER;
        // The prefix has 10 characters, so 3 bytes of data give a size of 13. No terminating zero
        // is added; the size alone marks the end.
        const std::string text = "converted:" + std::string(static_cast<const char*>(data), static_cast<size_t>(size));
        *converted = TaskCopy(text.data(), text.size());
        *convertedSize = *converted ? static_cast<LONG>(text.size()) : 0;
        return *converted ? S_OK : E_OUTOFMEMORY;
    }

    // ICatObjectReader: objects 1 to 3, named "Objet <id>", without blocks.
    HRESULT Select(LONG objectId) override
    {
        // A refused number leaves the earlier selection in place.
        if (objectId < 1 || objectId > 3)
            return dao::kCatNoRow;
        m_selected = objectId;
        return S_OK;
    }
    HRESULT ReadInfo(CatItemInfo* item, CatExtentInfo* extent, CatBlockInfo* blocks, LONG, CatTextureInfo* texture) override
    {
        // Select has to succeed first. Since the valid numbers start at 1, 0 can stand for no
        // selection.
        if (!m_selected)
            return dao::kCatNoRow;
        // Each output is optional, and a null pointer skips it. The structures are cleared whole,
        // so only the ID and name of the item carry values.
        if (item) {
            std::memset(item, 0, sizeof *item);
            item->id = m_selected;
            std::snprintf(item->name, sizeof item->name, "Objet %d", static_cast<int>(m_selected));
        }
        if (extent)
            std::memset(extent, 0, sizeof *extent);
        if (blocks)
            std::memset(blocks, 0, sizeof *blocks);
        if (texture)
            std::memset(texture, 0, sizeof *texture);
        return S_OK;
    }
    HRESULT SelectBlock(LONG, LONG, LONG* size) override
    {
        if (!size)
            return E_POINTER;
        *size = 0;
        // S_FALSE with size 0 tells the caller that there is no such block, without counting as a
        // failure.
        return S_FALSE;
    }
    HRESULT ReadChunk(void*, LONG* read) override
    {
        if (!read)
            return E_POINTER;
        *read = 0;
        return S_OK;
    }
    HRESULT EndBlock() override { return S_OK; }
    HRESULT GetTextureIds(LONG*, LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetAltTextureIds(LONG* ids, LONG* count) override { return GetTextureIds(ids, count); }
    HRESULT GetChunkCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetChunkInfo(LONG, LONG*, LONG*, LONG*) override { return E_INVALIDARG; }

    // ICatHierarchy: one tree of two folders in every category.
    HRESULT SelectCategory(const char* word) override { return word ? S_OK : E_POINTER; }
    HRESULT GetTreeCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTree(LONG index, CatFolderEntry* entries, LONG* count) override
    {
        if (!count)
            return E_POINTER;
        // Index 0 is the only one, in keeping with the count of 1 from GetTreeCount.
        if (index != 0)
            return E_INVALIDARG;
        return Folders(0, entries, count);
    }
    HRESULT GetChildren(LONG folderId, CatFolderEntry* entries, LONG* count) override
    {
        if (!count)
            return E_POINTER;
        // Only folder 1 has a child. Any other number, known or not, gives an empty list and S_OK.
        if (folderId == 1)
            return Folders(1, entries, count);
        *count = 0;
        return S_OK;
    }
    HRESULT ListItems(LONG, const char*) override
    {
        m_walk = 0;
        return S_OK;
    }
    HRESULT ListSubfolders(LONG, const char*) override
    {
        m_walk = 0;
        return S_OK;
    }
    HRESULT ListIds(const LONG*, LONG, const char*) override
    {
        m_walk = 0;
        return S_OK;
    }
    // The walk is over at the first call, whichever List method started it, so a caller's loop
    // ends without an item.
    HRESULT Next(LONG* id, void*, LONG*, char*, LONG) override { return id ? S_FALSE : E_POINTER; }
    HRESULT FolderItemIds(LONG folderId, const char*, LONG** pairs, LONG* count) override
    {
        if (!pairs || !count)
            return E_POINTER;
        *pairs = nullptr;
        *count = 0;
        // The outputs are already cleared here, so for other folders the caller sees null and 0
        // together with S_OK.
        if (folderId != 2 && folderId != -1)
            return S_OK;
        // The count is in pairs, not in LONGs: these two numbers are reported as 1.
        const LONG pair[2] = {5, 2};
        *pairs = static_cast<LONG*>(TaskCopy(pair, sizeof pair));
        *count = *pairs ? 1 : 0;
        return *pairs ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT BeginFilter(const char*) override { return S_OK; }
    HRESULT EndFilter() override { return S_OK; }

    // IDBExchange
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT ShowDefinitionDialog(LONG a, LONG b, LONG* c) override
    {
        if (!c)
            return E_POINTER;
        *c = a + b;
        return S_OK;
    }
    HRESULT Apply(LONG, LONG, LONG, LONG, LONG) override { return g_applyAnswer; }
    HRESULT GetList(char** list) override
    {
        if (!list)
            return E_POINTER;
        // sizeof includes the terminating zero, which the caller needs because no length is
        // returned: 15 characters, 16 bytes.
        static const char kList[] = "Liste A\nListe B";
        *list = static_cast<char*>(TaskCopy(kList, sizeof kList));
        return *list ? S_OK : E_OUTOFMEMORY;
    }

    // IExtHelpPath
    HRESULT SetHelpPath(const char* path) override
    {
        // The text is copied, so the caller may free its own at once. Null sets the path to empty.
        g_helpPath = path ? path : "";
        return S_OK;
    }

protected:
    void* QueryExtraInterface(REFIID iid) override
    {
        // The cast is needed because the object has several interface bases: it moves the pointer
        // to the ICatObjectReader part, which a plain conversion of this to void* would not do.
        return iid == dao::kCatModuleReaderIid ? static_cast<ICatObjectReader*>(this) : nullptr;
    }

private:
    // Serves both a question for the size and the reading itself. With null entries only the count
    // is set. Otherwise *count must hold the capacity on entry; if it is too small, it receives
    // the number needed and nothing is copied. Parent 0 gives the whole tree of 2 entries, and
    // parent 1 only the second: first = 1, wanted = 1.
    HRESULT Folders(LONG parent, CatFolderEntry* entries, LONG* count)
    {
        const CatFolderEntry all[] = {{1, 0, "Extension"}, {2, 1, "Sous-dossier"}};
        const LONG first = parent == 0 ? 0 : 1;
        const LONG wanted = 2 - first;
        if (entries) {
            if (*count < wanted) {
                *count = wanted;
                return dao::kCatBufferTooSmall;
            }
            std::copy(all + first, all + 2, entries);
        }
        *count = wanted;
        return S_OK;
    }

    LONG m_number = 0;
    LONG m_selected = 0;
    LONG m_walk = 0;
};

const ComClassEntry kClasses[] = {{&daotest::kTestModuleClass, &com::CreateInstance<TestModule>, 0}};

// The constructor runs when the library is loaded, so the class table is in place before an
// exported function can be called. g_module is defined further up in the same file and is
// therefore constructed earlier.
struct Attach {
    Attach() { g_module.Init(kClasses, com::ModuleOf(&g_module)); }
} g_attach;

}  // namespace

extern "C" {

// The exports have C names and default visibility, so that a loader can look them up by name.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_module.GetClassObject(clsid, iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

__attribute__((visibility("default"))) HRESULT DllRegisterServer() { return g_module.UpdateRegistryFromResource(kScript, TRUE); }

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return g_module.UpdateRegistryFromResource(kScript, FALSE);
}

// Holds for all objects of the module until the next call; a test that changes the answers has to
// set S_OK again for those that follow.
__attribute__((visibility("default"))) void CatTestModuleSetAnswers(HRESULT modify, HRESULT apply)
{
    g_modifyAnswer = modify;
    g_applyAnswer = apply;
}

// The pointer belongs to the module's string and is good only until the next SetHelpPath, so a
// caller that needs the text longer must copy it.
__attribute__((visibility("default"))) const char* CatTestModuleHelpPath() { return g_helpPath.c_str(); }

// Null until the first Modify, then the window of the latest call.
__attribute__((visibility("default"))) HWND CatTestModuleModifyParent() { return g_modifyParent; }

}  // extern "C"
