// The manager's extension modules: the engine's modules that offer ICatExtModule, numbered from
// 200, and the user's choice of disabled modules.
#include "com/CComPtr.h"
#include "com/Guid.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatExtModule.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRoot.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CString.h"

namespace {

// Keeps the list of extension modules and answers questions about them. LoadExtensionModules asks
// the engine for its modules, keeps those that offer the extension interface and numbers them by
// their place in m_modules; GetExtensionReader turns such a number back into a module. The
// remaining functions read and write registry values: which modules are disabled, a program mask
// and the display names.
constexpr const char* kModuleNamesKey = "VQ_Explorer_Ext";

}  // namespace

// Each pointer in the result carries a reference that the caller must release. The enumeration
// ends at the first failure or null module.
std::vector<IUnknown*> CDBManager::EnumEngineModules()
{
    std::vector<IUnknown*> modules;
    ICatRoot* root = Root();
    if (!root)
        return modules;
    for (LONG index = 0;; ++index) {
        IUnknown* module = nullptr;
        if (FAILED(root->EnumModules(index, &module)) || !module)
            break;
        modules.push_back(module);
    }
    return modules;
}

void CDBManager::ReleaseModules()
{
    for (ICatExtModule* module : m_modules)
        module->Release();
    m_modules.clear();
}

// A non-zero argument only drops the modules held. Otherwise they are dropped and loaded afresh,
// so a repeated call doesn't double the list.
void CDBManager::LoadExtensionModules(int release)
{
    ReleaseModules();
    if (release != 0)
        return;
    std::vector<IUnknown*> modules = EnumEngineModules();
    // Taken from last to first. With modules A, B and C, where B lacks the interface, C becomes
    // 200 and A becomes 201.
    for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
        ICatExtModule* extension = nullptr;
        if (SUCCEEDED((*module)->QueryInterface(ICatExtModule::kIid, reinterpret_cast<void**>(&extension))) && extension) {
            // The number is the first number plus the index in m_modules. GetExtensionReader
            // depends on this, so the order must not change after loading.
            extension->SetNumber(kFirstModuleNumber + static_cast<LONG>(m_modules.size()));
            m_modules.push_back(extension);
        }
    }
    // Drops the enumeration's references only; the accepted modules stay alive through the ones
    // QueryInterface added.
    for (IUnknown* module : modules)
        module->Release();
}

// Searches the engine's modules directly, so it doesn't depend on what is loaded. The caller must
// release the result.
ICatExtModule* CDBManager::FindExtensionModule(const CLSID& clsid)
{
    std::vector<IUnknown*> modules = EnumEngineModules();
    ICatExtModule* found = nullptr;
    for (auto module = modules.rbegin(); module != modules.rend() && !found; ++module) {
        CComPtr<ICatExtModule> extension;
        CLSID own{};
        if (SUCCEEDED((*module)->QueryInterface(ICatExtModule::kIid, reinterpret_cast<void**>(&extension))) && extension &&
            SUCCEEDED(extension->GetClassId(&own)) && own == clsid)
            found = extension.Detach();
    }
    for (IUnknown* module : modules)
        module->Release();
    return found;
}

HRESULT CDBManager::GetExtensionReader(const DBItemId& item, ICatObjectReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = nullptr;
    // The database id doubles as the module number: 203 selects m_modules[3]. An id outside the
    // range answers 1, which SUCCEEDED accepts, so callers must compare with 0.
    const LONG index = item.databaseId - kFirstModuleNumber;
    if (index < 0 || index >= static_cast<LONG>(m_modules.size()))
        return 1;
    ICatObjectReader* made = nullptr;
    if (FAILED(m_modules[static_cast<size_t>(index)]->QueryInterface(dao::kCatModuleReaderIid, reinterpret_cast<void**>(&made))) || !made)
        return E_FAIL;
    made->Select(item.objectId);
    *reader = made;
    return 0;
}

// A module counts as enabled unless a proper DWORD value other than 0 says otherwise; a missing
// value or one of the wrong type or size leaves it on.
int CDBManager::IsExtensionModuleEnabled(ICatDatabase* database, LONG index)
{
    CLSID clsid{};
    if (!database || FAILED(database->GetExtClassId(index, &clsid)))
        return 1;
    DWORD disabled = 0;
    DWORD type = REG_NONE;
    const std::string key = m_catalogueKey + "\\Extensions\\Disabled";
    if (m_registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), com::GuidToString(clsid).c_str(), &disabled, sizeof disabled, &type) !=
            sizeof disabled ||
        type != REG_DWORD)
        return 1;
    return disabled != 0 ? 0 : 1;
}

void CDBManager::SetExtensionEnabled(const char* classIdText, int enabled)
{
    if (!classIdText)
        return;
    const std::string key = m_catalogueKey + "\\Extensions\\Disabled";
    // The stored value means disabled, hence the inversion. The text must have the form
    // GuidToString gives, or the lookup above won't find it.
    m_registry.WriteDword(HKEY_CURRENT_USER, key.c_str(), classIdText, enabled ? 0 : 1);
}

// Answers the previous mask, or -1 if there was none. Since -1 deletes the value, passing the
// answer back restores the earlier state.
LONG CDBManager::SetExtensionProgMask(LONG value)
{
    const std::string name = std::string(kFurnitureModuleClass) + "_ProgMask";
    DWORD old = 0;
    DWORD type = REG_NONE;
    const LONG read = m_registry.ReadValue(HKEY_CLASSES_ROOT, kModuleNamesKey, name.c_str(), &old, sizeof old, &type);
    const LONG previous = read == sizeof old && type == REG_DWORD ? static_cast<LONG>(old) : -1;
    if (value == -1)
        m_registry.DeleteValue(HKEY_CLASSES_ROOT, kModuleNamesKey, name.c_str());
    else
        m_registry.WriteDword(HKEY_CLASSES_ROOT, kModuleNamesKey, name.c_str(), static_cast<DWORD>(value));
    return previous;
}

std::string CDBManager::ModuleDisplayName(const CLSID& clsid)
{
    // One byte longer than the read allows and zeroed, so the text is terminated even when the
    // value fills all 512 bytes.
    char name[513] = "";
    DWORD type = REG_NONE;
    if (m_registry.ReadValue(HKEY_CLASSES_ROOT, kModuleNamesKey, com::GuidToString(clsid).c_str(), name, 512, &type) > 0 &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && name[0])
        return name;
    CString unnamed;
    unnamed.LoadString(IDS_UNNAMED_MODULE);
    return static_cast<const char*>(unnamed);
}
