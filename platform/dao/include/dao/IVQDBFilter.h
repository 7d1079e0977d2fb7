// A filter of catalogue objects: the catalogue's default filter and the filters a database offers
// through ICatDatabase::GetFilter.
#pragma once

#include "com/Unknown.h"
#include "win/WinTypes.h"

// The page procedure of a filter page: called with the page's value, the page window, the message
// and its parameters; a procedure that handles the message sets *handled and its result stands.
using FilterPageProc = LRESULT (*)(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

struct FilterPageInfo {
    DWORD reserved;  // not touched by the filter
    UINT templateId;
    HINSTANCE instance;  // the module holding the template
    FilterPageProc procedure;
    LPARAM value;
    char title[256];
};

struct IVQDBFilter : IUnknown {
    // The catalogue hands filters around only as this interface; the id is the engine's own, for
    // the objects that implement it.
    static constexpr IID kIid{0xF131F56B, 0x4045, 0x48AF, {0x93, 0xE2, 0x82, 0x24, 0x33, 0xD3, 0x66, 0xD1}};

    // Verdicts of IsGoodItem: 0 passes, 1 the filter holds nothing, 2 the category is not served,
    // 3 rejected.
    virtual HRESULT EnumPages(LONG category, LONG parentPage, LONG index, LONG* page, char* name, LONG nameSize) = 0;
    virtual HRESULT GetPage(LONG category, LONG page, FilterPageInfo** info) = 0;
    virtual HRESULT ShowHelp(HWND parent, LONG page) = 0;
    virtual HRESULT IsGoodItem(LONG databaseId, LONG objectId, LONG category, LONG* verdict) = 0;
    virtual HRESULT IsGoodAnyItem(LONG databaseId, const LONG* objectIds, LONG count, LONG category, LONG* verdict) = 0;
    virtual HRESULT Build(LONG category) = 0;
    virtual HRESULT GetClassId(GUID* clsid) = 0;
    virtual HRESULT Reserved1(LONG a, LONG b) = 0;
    virtual HRESULT Reserved2(LONG a, LONG b) = 0;
    virtual HRESULT HandlesCategory(LONG category, LONG* handles) = 0;

protected:
    ~IVQDBFilter() = default;
};
