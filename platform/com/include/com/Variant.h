// VARIANT: one value of any automation type, tagged by its VARTYPE.
//
// Text conversions (VariantChangeType) always use the C locale: "3.5" is three and a half
// whatever the user's locale says, so that values survive a trip through text unchanged.
#pragma once

#include "com/ComTypes.h"
#include "win/WinError.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_RECORD = 36,
    VT_ARRAY = 0x2000,  // with an element type: parray holds a SAFEARRAY of it
    VT_BYREF = 0x4000,  // with a type: the value lives where the pointer member points
    VT_TYPEMASK = 0x0FFF,
};

// The layout of 64-bit Windows: the tag, three reserved words and 16 bytes of value.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        CY cyVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        void* recordPair[2];  // a record and its description: not offered here, kept for the size
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
static_assert(sizeof(VARIANT) == 24);

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // an object is not asked for its value property
constexpr USHORT VARIANT_ALPHABOOL = 0x02;  // VT_BOOL becomes "True" / "False" rather than "-1" / "0"

void VariantInit(VARIANTARG* value);  // VT_EMPTY, without freeing what was there
// Frees what the value owns (text, interface references, arrays; nothing behind VT_BYREF) and
// leaves VT_EMPTY. DISP_E_BADVARTYPE for an unknown tag, DISP_E_ARRAYISLOCKED for a locked array.
HRESULT VariantClear(VARIANTARG* value);
// A deep copy: text and arrays duplicated, interfaces referenced once more; VT_BYREF copies the
// pointer. The destination is cleared first.
HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source);
// As VariantCopy, but a VT_BYREF source gives the value it points at.
HRESULT VariantCopyInd(VARIANT* destination, const VARIANTARG* source);
// Converts between VT_EMPTY, VT_NULL, the integer types, VT_R4, VT_R8, VT_BOOL, VT_BSTR,
// VT_DISPATCH and VT_UNKNOWN; arrays only to arrays of their own type; a VT_BYREF source by the
// value it points at; an object to a value through its value property (DISPID_VALUE). Destination
// and source may be the same. DISP_E_TYPEMISMATCH when the value does not convert,
// DISP_E_OVERFLOW when it does not fit, DISP_E_BADVARTYPE for a type not handled; the destination
// is left as it was on failure.
HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE type);
// The locale is not used: see above.
HRESULT VariantChangeTypeEx(VARIANTARG* destination, const VARIANTARG* source, LCID locale, USHORT flags,
                            VARTYPE type);
