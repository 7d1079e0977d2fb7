// Scalar types shared by the COM layer: OLE text, dispatch ids, locale ids, 64-bit counts.
#pragma once

#include "win/WinLocale.h"  // LCID and the default locales, shared with the window layer
#include "win/WinTypes.h"

// OLE text is UTF-16 on every side of the layer; win::Utf8ToUtf16 and win::Utf16ToUtf8 convert.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A length-prefixed OLE string from SysAllocString (com/Bstr.h); null stands for the empty string.
using BSTR = OLECHAR*;

using SCODE = LONG;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = WORD;
using VARIANT_BOOL = SHORT;
using DATE = double;  // days since 1899-12-30

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a count of ten-thousandths, so that 12.34 is 123400 and sums of money stay exact.
union CY {
    struct {
        ULONG Lo;
        LONG Hi;
    };
    LONGLONG int64;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

static_assert(sizeof(OLECHAR) == 2 && sizeof(VARIANT_BOOL) == 2 && sizeof(DISPID) == 4);
static_assert(sizeof(ULARGE_INTEGER) == 8 && sizeof(CY) == 8);
