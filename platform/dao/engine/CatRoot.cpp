/*
 * Passes the configured language on to the process-wide EngineSettings, reports a constant version
 * and creates modules, one per call, from class ids kept as registry value names.
 */
#include "CatRoot.h"

#include <vector>

#include "EngineSettings.h"
#include "com/ComRuntime.h"
#include "dao/CatEngine.h"
#include "dao/DBManagerConfig.h"
#include "win/WinRegistry.h"

namespace vqdb {

HRESULT CatRoot::Configure(const DBManagerConfig* config)
{
    if (!config)
        return E_POINTER;
    // A null code is passed on as empty text, which SetLanguageCode turns into "DE"; it does not
    // keep the earlier language.
    EngineSettings::Instance().SetLanguageCode(config->languageCode ? config->languageCode : "");
    return S_OK;
}

HRESULT CatRoot::GetVersion(LONG* version)
{
    if (!version)
        return E_POINTER;
    *version = dao::kCatEngineVersion;
    return S_OK;
}

HRESULT CatRoot::EnumModules(LONG index, IUnknown** module)
{
    if (!module)
        return E_POINTER;
    *module = nullptr;
    if (index < 0)
        return E_INVALIDARG;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, dao::kCatModulesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return E_INVALIDARG;
    char name[256];
    DWORD nameLength = sizeof name;
    // Going in, nameLength is the buffer size; coming out, it is the length without the zero. An
    // index past the last value ends here as E_INVALIDARG.
    const LONG found = RegEnumValueA(key, static_cast<DWORD>(index), name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (found != ERROR_SUCCESS)
        return E_INVALIDARG;
    const auto clsid = com::GuidFromString(std::string(name, nameLength));
    if (!clsid)
        return REGDB_E_CLASSNOTREG;
    return CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(module));
}

}  // namespace vqdb
