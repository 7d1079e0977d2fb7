// Objects bound to a file: the class id they report and the file they load and save.
#pragma once

#include "com/ComTypes.h"
#include "com/Unknown.h"

// Access modes of Load (the STGM_ flags that matter for reading).
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;

struct IPersist : IUnknown {
    static constexpr IID kIid{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistFile : IPersist {
    static constexpr IID kIid{0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using Base = IPersist;

    // S_OK when the object changed since it was saved, S_FALSE otherwise.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
    // A null name saves to the current file; `remember` makes `fileName` the current file.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
    // The name is task memory (com/Malloc.h) the caller frees.
    virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

protected:
    ~IPersistFile() = default;
};

constexpr IID IID_IPersist = IPersist::kIid;
constexpr IID IID_IPersistFile = IPersistFile::kIid;
