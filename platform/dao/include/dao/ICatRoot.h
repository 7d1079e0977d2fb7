// The engine's root object (class of kind 1): configuration, version and the engine's modules.
#pragma once

#include "com/Unknown.h"

struct DBManagerConfig;

struct ICatRoot : IUnknown {
    static constexpr IID kIid{0x948CDA1A, 0x920B, 0x4A60, {0x8C, 0xEF, 0xE8, 0x5C, 0x55, 0x74, 0xCF, 0x8D}};

    // Keeps a copy of the record (its texts copied) for every engine object of the process: the
    // language code names the name column the hierarchies and readers read. E_POINTER for null.
    virtual HRESULT Configure(const DBManagerConfig* config) = 0;
    virtual HRESULT GetVersion(LONG* version) = 0;  // kCatEngineVersion
    // The index-th module listed under kCatModulesKey, created by its class id (one reference);
    // E_INVALIDARG past the last, the creation's failure for a module that does not load.
    virtual HRESULT EnumModules(LONG index, IUnknown** module) = 0;

protected:
    ~ICatRoot() = default;
};
