// Globally unique ids: interface ids, class ids and their text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/ComTypes.h"
#include "win/WinError.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
constexpr BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr BOOL IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr IID IID_NULL = GUID_NULL;
constexpr CLSID CLSID_NULL = GUID_NULL;

// Writes the braced upper-case text with its terminating zero; answers the characters written
// (39), or 0 when the buffer holds fewer.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferLength);
// Braced text in any letter case. CO_E_CLASSSTRING for anything else (E_POINTER without output).
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// The same text rules; E_INVALIDARG for anything else.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
// A random (version 4) id.
HRESULT CoCreateGuid(GUID* guid);

namespace com {

// The braced upper-case text of a GUID, and the reverse (any letter case, braces required).
std::string GuidToString(REFGUID guid);
std::optional<GUID> GuidFromString(std::string_view text);

}  // namespace com
