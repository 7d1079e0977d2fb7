/*
 * Resolves a path to a registered handler class and turns that class into an object bound to the
 * path. The path yields an ordered list of registry keys, each key is searched for the wanted
 * service, and the first class found wins. FindHandler stops there, while BindHandler walks the
 * list itself because it also needs the winning key. It then creates the object, binds it, and
 * only after that asks for the caller's interface. A failed lookup moves the search on; a failed
 * creation or binding ends it with that result.
 */
#include "shell/FileManager.h"

#include <vector>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/DataObject.h"
#include "shell/PersistFile.h"
#include "shell/ShellExtensions.h"
#include "win/WinFile.h"
#include "win/WinRegistry.h"
#include "win/WinText.h"

namespace shell {

namespace {

// These two spell the ids of IExtractImage and IQueryInfo, and have to stay equal to the kIid
// values of those interfaces.
constexpr const char* kThumbnailEntry = "{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
constexpr const char* kInfoTipEntry = "{00021500-0000-0000-C000-000000000046}";

// A key's default text, or nullopt when the key or its value is not there.
std::optional<std::string> DefaultText(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char text[512] = {};
    // The byte held back stays zero, so the text is terminated even when the stored value is not.
    // A value of more than 511 bytes makes the query fail and counts as absent.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG error = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::string(text);
}

// Passes a missing text through, so callers can chain it to DefaultText and test one result.
std::optional<CLSID> ClassIn(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return com::GuidFromString(*text);
}

// The first property-sheet handler under `keyPath`\ShellEx\PropertySheetHandlers.
std::optional<CLSID> FirstSheetHandler(const std::string& keyPath)
{
    const std::string handlers = keyPath + "\\ShellEx\\PropertySheetHandlers";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, handlers.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // Names are gathered before any lookup, so the key is closed once, ahead of the early returns
    // below.
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The call overwrites length with the name's length, so it must be set to the buffer size
        // again on each pass.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    for (const std::string& name : names) {
        // The value goes before the name: a key called "Named" serves through the class id in its
        // value, and a key named by a class id serves by name when its value gives none.
        if (auto clsid = ClassIn(DefaultText(handlers + "\\" + name)))
            return clsid;
        if (auto clsid = com::GuidFromString(name))
            return clsid;
    }
    return std::nullopt;
}

std::optional<CLSID> HandlerIn(const std::string& keyPath, HandlerService service)
{
    switch (service) {
    case HandlerService::Thumbnail:
        return ClassIn(DefaultText(keyPath + "\\ShellEx\\" + kThumbnailEntry));
    case HandlerService::InfoTip:
        return ClassIn(DefaultText(keyPath + "\\ShellEx\\" + kInfoTipEntry));
    case HandlerService::Icon:
        return ClassIn(DefaultText(keyPath + "\\ShellEx\\IconHandler"));
    case HandlerService::PropertySheet:
        return FirstSheetHandler(keyPath);
    }
    return std::nullopt;
}

bool IsFolder(const std::string& windowsPath)
{
    const DWORD attributes = GetFileAttributesA(windowsPath.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The keys that describe the file or folder, in the order they are asked.
std::vector<std::string> TypeKeys(const std::string& windowsPath)
{
    // A folder leaves here, so a dot in its own name is not taken for an extension.
    if (IsFolder(windowsPath))
        return {"Directory", "Folder"};
    const size_t name = windowsPath.find_last_of("\\/");
    const size_t dot = windowsPath.find_last_of('.');
    // In C:\x.abc\a the last dot is at 4 and the last separator at 8, so the dot belongs to a
    // folder and the file has no type keys.
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return {};
    const std::string extension = windowsPath.substr(dot);
    std::vector<std::string> keys;
    // The type goes in front of the extension so that its entries win. An empty ProgID is skipped,
    // as it would make a key path that starts with a backslash.
    if (auto progId = DefaultText(extension); progId && !progId->empty())
        keys.push_back(*progId);
    keys.push_back(extension);
    return keys;
}

}  // namespace

const char* ServiceName(HandlerService service)
{
    switch (service) {
    case HandlerService::Thumbnail:
        return "thumbnail";
    case HandlerService::Icon:
        return "icon";
    case HandlerService::InfoTip:
        return "tip";
    case HandlerService::PropertySheet:
        return "pages";
    }
    return "";
}

std::optional<HandlerService> ServiceFromName(std::string_view name)
{
    // Going through ServiceName keeps the spellings in one place, but a new service has to be
    // added to this list as well as to that switch.
    for (HandlerService service : {HandlerService::Thumbnail, HandlerService::Icon, HandlerService::InfoTip,
                                   HandlerService::PropertySheet})
        if (name == ServiceName(service))
            return service;
    return std::nullopt;
}

std::optional<CLSID> FindHandler(const std::string& windowsPath, HandlerService service)
{
    // The search is per service: a type key that has an icon handler but no info tip does not keep
    // the extension's info tip from being found.
    for (const std::string& key : TypeKeys(windowsPath))
        if (auto clsid = HandlerIn(key, service))
            return clsid;
    return std::nullopt;
}

HRESULT BindHandler(const std::string& windowsPath, HandlerService service, REFIID iid, void** object)
{
    // The null test comes first because the next step writes through the pointer; clearing it
    // there leaves the caller with null when no handler is found or creation fails.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    std::optional<CLSID> clsid;
    std::string typeKey;
    for (const std::string& key : TypeKeys(windowsPath)) {
        if ((clsid = HandlerIn(key, service))) {
            typeKey = key;
            break;
        }
    }
    if (!clsid)
        return REGDB_E_CLASSNOTREG;
    // Held as IUnknown because the binding interface depends on the service; the smart pointer
    // releases the object on each early return.
    CComPtr<IUnknown> handler;
    HRESULT result = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&handler));
    if (FAILED(result))
        return result;
    if (service == HandlerService::PropertySheet) {
        CComPtr<IShellExtInit> init;
        if (FAILED(result = handler->QueryInterface(&init)))
            return result;
        CComPtr<IDataObject> data;
        // Attach takes over the reference the new object comes with, without adding another.
        data.Attach(com::CreateFileDataObject({windowsPath}, POINT{0, 0}));
        if (!data)
            return E_OUTOFMEMORY;
        // The result of opening goes unchecked because Initialize may be given a null key. The
        // handler can use the key only during that call, as it is closed right after.
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_CLASSES_ROOT, typeKey.c_str(), 0, KEY_READ, &key);
        result = init->Initialize(nullptr, data, key);
        if (key)
            RegCloseKey(key);
    } else {
        CComPtr<IPersistFile> file;
        if (FAILED(result = handler->QueryInterface(&file)))
            return result;
        // The converted path is a temporary that lives until the whole statement ends, long enough
        // for Load.
        result = file->Load(win::Utf8ToUtf16(windowsPath).c_str(), STGM_READ);
    }
    if (FAILED(result))
        return result;
    // The caller receives a reference of its own; the local one is released on return.
    return handler->QueryInterface(iid, object);
}

}  // namespace shell
