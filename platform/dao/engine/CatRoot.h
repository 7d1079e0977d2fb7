// The engine's root: configuration, version and the modules listed in the registry.
#pragma once

#include "com/ComObject.h"
#include "dao/ICatRoot.h"

namespace vqdb {

class CatRoot final : public com::ComObject<ICatRoot> {
public:
    CatRoot() = default;  // made through com::NewObject or com::CreateInstance
    HRESULT Configure(const DBManagerConfig* config) override;
    HRESULT GetVersion(LONG* version) override;
    HRESULT EnumModules(LONG index, IUnknown** module) override;

};

}  // namespace vqdb
