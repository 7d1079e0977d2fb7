// The database exchange component an engine module may offer, and the help-path interface a
// module may offer beside it.
#pragma once

#include "com/Unknown.h"

struct IDBExchange : IUnknown {
    static constexpr IID kIid{0x156293FD, 0xE8CE, 0x4EB2, {0xB3, 0xE6, 0xD5, 0x09, 0x57, 0xA9, 0xE6, 0x42}};

    virtual HRESULT Reserved() = 0;  // never called by the catalogue
    virtual HRESULT ShowDefinitionDialog(LONG a, LONG b, LONG* c) = 0;
    virtual HRESULT Apply(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
    // The exchange list as one text allocated with CoTaskMemAlloc; the caller frees it.
    virtual HRESULT GetList(char** list) = 0;

protected:
    ~IDBExchange() = default;
};

struct IExtHelpPath : IUnknown {
    static constexpr IID kIid{0xE8E3255D, 0xA508, 0x40DD, {0x8C, 0x61, 0xD7, 0x77, 0xFE, 0x3D, 0x60, 0x6F}};

    virtual HRESULT SetHelpPath(const char* path) = 0;

protected:
    ~IExtHelpPath() = default;
};
