// SAFEARRAY: an array of one or more dimensions, each with its own lower bound, that knows its
// element size and how to free its elements.
//
// The bounds in the descriptor (rgsabound) stand in reverse order: the last one describes the
// first dimension. Index lists (rgIndices) give the first dimension first; it varies fastest in
// memory. Redimensioning changes the last dimension, whose elements are the last in memory, so the
// others keep their places. Null arrays give E_INVALIDARG, null outputs E_POINTER, indices outside
// the bounds DISP_E_BADINDEX.
#pragma once

#include "com/ComTypes.h"
#include "win/WinError.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];  // cDims of them
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;  // the data belongs to someone else: never freed here
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;  // refuses SafeArrayRedim
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Arrays of an automation type (VT_UI1 to VT_VARIANT, VT_BSTR, VT_UNKNOWN, VT_DISPATCH), their data
// zeroed; null for another type, no dimension or too large a size.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// A descriptor of `dims` dimensions, all zero: the caller sets cbElements and the bounds, then
// calls SafeArrayAllocData. The Ex form also sets the element size and features of `type`.
HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** array);
HRESULT SafeArrayAllocDescriptorEx(VARTYPE type, UINT dims, SAFEARRAY** array);
HRESULT SafeArrayAllocData(SAFEARRAY* array);  // zeroed; E_INVALIDARG when data is already there
// Frees the elements, the data and the descriptor; DISP_E_ARRAYISLOCKED while locked. Null: S_OK.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayDestroyData(SAFEARRAY* array);
HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);  // deep, unlocked

UINT SafeArrayGetDim(SAFEARRAY* array);  // 0 for null
UINT SafeArrayGetElemsize(SAFEARRAY* array);  // 0 for null
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);  // E_INVALIDARG for record arrays
// Dimensions count from 1 (the first dimension).
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound);

// A lock keeps the data where it is: no Redim, no Destroy. E_UNEXPECTED when unlocking an unlocked array.
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);  // locks
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element);

// Element values: a BSTR or an interface pointer itself, the address of a VARIANT, or the address
// of the element's bytes. Put copies (text duplicated, interfaces referenced) and frees the old
// value; Get hands out a copy that the caller frees.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
// New bounds for the last dimension. Elements kept where they were; new ones zero, dropped ones
// freed. E_INVALIDARG for FADF_FIXEDSIZE arrays, DISP_E_ARRAYISLOCKED for locked ones.
HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* newBound);

namespace com {

// Arrays of plain records of `elementSize` bytes (the point and surface records that callers
// exchange), zeroed; the elements own nothing. Null for a zero size or dimension count.
SAFEARRAY* CreateRecordArray(ULONG elementSize, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* CreateRecordVector(ULONG elementSize, LONG lowerBound, ULONG elements);

}  // namespace com
