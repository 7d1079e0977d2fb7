// An engine module (listed by ICatRoot::EnumModules): extends the catalogue with hierarchies,
// readers of its own objects and variants. A module may also answer ICatHierarchy (its extension
// hierarchy, ICatDatabase::GetExtHierarchy), ICatObjectReader (kCatModuleReaderIid), IDBExchange
// and IExtHelpPath.
#pragma once

#include "com/Unknown.h"

namespace dao {
// The object-reading interface of a module: an ICatObjectReader answering this id.
constexpr IID kCatModuleReaderIid{0xB4E2FA92, 0x0356, 0x405C, {0xA3, 0xF3, 0x3B, 0x7D, 0x09, 0x06, 0x5C, 0x83}};
}  // namespace dao

struct ICatExtModule : IUnknown {
    static constexpr IID kIid{0x8F994EAF, 0xDD51, 0x4BAB, {0x8F, 0x04, 0xE8, 0x50, 0xCB, 0x6C, 0x56, 0xE8}};

    virtual HRESULT GetClassId(CLSID* clsid) = 0;
    // The database id the catalogue gives the module's objects (200 and up).
    virtual HRESULT SetNumber(LONG number) = 0;
    // Edits a variant's data. S_OK: `data` and `size` are replaced by new data allocated with
    // CoTaskMemAlloc, which the caller frees; S_FALSE: nothing changed; a failure changes nothing.
    virtual HRESULT Modify(HWND parent, const void* context, void** data, LONG* size) = 0;
    // Converts a variant's data into the object data it stands for, allocated with CoTaskMemAlloc.
    virtual HRESULT Convert(const void* data, LONG size, void** converted, LONG* convertedSize) = 0;

protected:
    ~ICatExtModule() = default;
};
