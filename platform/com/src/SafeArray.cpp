/*
 * Creates, copies, resizes, indexes and frees automation arrays, each a descriptor with bounds and
 * flags plus a separate block of elements. Building goes descriptor, bounds, then data; teardown
 * goes data first, then descriptor. The feature flags choose how CopyElement duplicates an element
 * and how ReleaseElements gives it up, and unfilled elements are kept as zero bytes so that
 * releasing them does nothing. The lock count is shared by the calls: destroying and resizing are
 * refused while it is above zero, but reading and writing elements do not look at it.
 */
#include "com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "TypeSizes.h"
#include "com/Bstr.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace {

// 16 bytes stand before every descriptor: an interface id, or the element type in the last four.
constexpr size_t kSafeArrayPrefixBytes = 16;
// Element memory under any of these flags is neither freed nor reallocated here; SafeArrayCopy
// clears them, because a copy gets memory of its own.
constexpr USHORT kDataNotOurs = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;
// Elements of these kinds hold a string, a reference or a variant, so they need a real copy and
// release. An array with none of the flags is handled as plain bytes.
constexpr USHORT kElementKinds = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
constexpr ULONG kMaxLocks = 0xFFFF;

// Size is in bytes; features holds the flag that later steers copying and releasing, or 0 for
// plain bytes.
struct ElementType {
    ULONG size;
    USHORT features;
};

// The element size and features of an automation type; size 0 for a type arrays do not hold.
ElementType ElementTypeOf(VARTYPE type)
{
    switch (type) {
    case VT_BSTR: return {sizeof(BSTR), FADF_BSTR};
    case VT_UNKNOWN: return {sizeof(IUnknown*), FADF_UNKNOWN};
    case VT_DISPATCH: return {sizeof(IUnknown*), FADF_DISPATCH};
    case VT_VARIANT: return {sizeof(VARIANT), FADF_VARIANT};
    default: return {com::detail::SizeOfType(type), 0};
    }
}

// Reads or writes the last four prefix bytes, just below the descriptor. The value means something
// only while FADF_HAVEVARTYPE is set, so test or set that flag along with it.
VARTYPE& StoredType(SAFEARRAY* array)
{
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<BYTE*>(array) - sizeof(DWORD));
}

// SAFEARRAY already contains one bound, hence dims - 1 more. dims must be at least 1, since the
// unsigned subtraction would wrap at 0; SafeArrayAllocDescriptor rejects 0 before coming here.
size_t DescriptorBytes(UINT dims) { return sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND); }

// The number of elements, or nullopt-like false when the bytes would not fit a size_t.
bool CountElements(const SAFEARRAY* array, size_t& count)
{
    count = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const ULONG n = array->rgsabound[d].cElements;
        // Dividing first tests the product without overflowing; n is checked for 0 to avoid a
        // division by zero. One empty dimension makes the whole count 0.
        if (n != 0 && count > std::numeric_limits<size_t>::max() / n)
            return false;
        count *= n;
    }
    return array->cbElements == 0 || count <= std::numeric_limits<size_t>::max() / array->cbElements;
}

// Frees the elements from `first` on (count of them); the memory itself stays.
void ReleaseElements(SAFEARRAY* array, size_t first, size_t count)
{
    // Plain-byte elements own nothing, so there is nothing to walk.
    if (!array->pvData || !(array->fFeatures & kElementKinds))
        return;
    BYTE* data = static_cast<BYTE*>(array->pvData);
    for (size_t i = first; i < first + count; ++i) {
        void* element = data + i * array->cbElements;
        if (array->fFeatures & FADF_BSTR) {
            BSTR& text = *static_cast<BSTR*>(element);
            SysFreeString(text);
            // Clearing the slot makes a second release harmless. SafeArrayCopy counts on this when
            // it fails: it releases the finished elements, then destroys the array, which walks
            // them again.
            text = nullptr;
        } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            IUnknown*& object = *static_cast<IUnknown**>(element);
            if (object)
                object->Release();
            object = nullptr;
        } else if (array->fFeatures & FADF_VARIANT) {
            VariantClear(static_cast<VARIANT*>(element));
        }
    }
}

// Copies one element value into `to` (raw memory) the way its features say.
HRESULT CopyElement(const SAFEARRAY* array, const void* from, void* to)
{
    if (array->fFeatures & FADF_BSTR) {
        const BSTR text = *static_cast<const BSTR*>(from);
        BSTR copy = nullptr;
        if (text) {
            // Copying by byte length keeps embedded zero characters and odd byte counts, which a
            // copy up to the terminator would lose.
            copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(to) = copy;
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* object = *static_cast<IUnknown* const*>(from);
        if (object)
            object->AddRef();
        *static_cast<IUnknown**>(to) = object;
    } else if (array->fFeatures & FADF_VARIANT) {
        // The target is raw memory, and VariantCopy clears its destination first, so it must be a
        // valid empty variant by then.
        VariantInit(static_cast<VARIANT*>(to));
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    } else {
        std::memcpy(to, from, array->cbElements);
    }
    return S_OK;
}

// The element's offset in elements, or false for an index outside the bounds.
bool OffsetOf(const SAFEARRAY* array, const LONG* indices, size_t& offset)
{
    offset = 0;
    size_t stride = 1;
    for (USHORT i = 0; i < array->cDims; ++i) {
        // Bounds are stored last dimension first while indices come first dimension first, so the
        // walk runs backwards. The first dimension varies fastest: with 3 elements from 1 and 4
        // elements from 0, indices {2, 3} give 1 + 3 * 3 = 10.
        const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - 1 - i];
        // The subtraction is done in 64 bits because an index far from the lower bound could
        // overflow a LONG.
        const int64_t k = static_cast<int64_t>(indices[i]) - bound.lLbound;
        if (k < 0 || k >= static_cast<int64_t>(bound.cElements))
            return false;
        offset += static_cast<size_t>(k) * stride;
        stride *= bound.cElements;
    }
    return true;
}

// Creates a descriptor and data for `dims` bounds given first dimension first.
SAFEARRAY* CreateArray(ULONG elementSize, USHORT features, VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds)
{
    SAFEARRAY* array = nullptr;
    // A zero element size is how an unsupported type from ElementTypeOf ends up as a null result.
    if (elementSize == 0 || !bounds || FAILED(SafeArrayAllocDescriptor(dims, &array)))
        return nullptr;
    array->cbElements = elementSize;
    array->fFeatures = features;
    if (features & FADF_HAVEVARTYPE)
        StoredType(array) = type;
    // Reverses the order for storage: bounds of 3 and 4 elements become rgsabound[0] = 4 and
    // rgsabound[1] = 3. OffsetOf, the bound getters and SafeArrayRedim depend on this layout.
    for (UINT d = 0; d < dims; ++d)
        array->rgsabound[dims - 1 - d] = bounds[d];
    if (FAILED(SafeArrayAllocData(array))) {
        SafeArrayDestroyDescriptor(array);
        return nullptr;
    }
    return array;
}

}  // namespace

HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** array)
{
    if (!array)
        return E_POINTER;
    *array = nullptr;
    // cDims is a USHORT, so a larger count would be cut off when stored.
    if (dims == 0 || dims > 0xFFFF)
        return E_INVALIDARG;
    // Zeroed memory gives a descriptor with no flags, no locks and a null pvData, which
    // SafeArrayAllocData requires. The caller gets the address after the prefix, so only
    // SafeArrayDestroyDescriptor, which steps back over it, can free the block.
    auto* block = static_cast<BYTE*>(std::calloc(1, kSafeArrayPrefixBytes + DescriptorBytes(dims)));
    if (!block)
        return E_OUTOFMEMORY;
    *array = reinterpret_cast<SAFEARRAY*>(block + kSafeArrayPrefixBytes);
    (*array)->cDims = static_cast<USHORT>(dims);
    return S_OK;
}

// Sets element size, flags and type but leaves the bounds zero; the caller fills them in before
// SafeArrayAllocData, or the array has no elements.
HRESULT SafeArrayAllocDescriptorEx(VARTYPE type, UINT dims, SAFEARRAY** array)
{
    const ElementType element = ElementTypeOf(type);
    if (element.size == 0) {
        if (array)
            *array = nullptr;
        return E_INVALIDARG;
    }
    const HRESULT result = SafeArrayAllocDescriptor(dims, array);
    if (FAILED(result))
        return result;
    (*array)->cbElements = element.size;
    (*array)->fFeatures = element.features | FADF_HAVEVARTYPE;
    StoredType(*array) = type;
    return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* array)
{
    // Existing data is refused, as replacing the pointer would lose the old block.
    if (!array || array->pvData)
        return E_INVALIDARG;
    size_t count = 0;
    if (!CountElements(array, count))
        return E_OUTOFMEMORY;
    const size_t bytes = count * array->cbElements;
    // At least one byte is requested, so an empty array still has a non-null pvData and null keeps
    // meaning that no data was allocated. Zero bytes read as null strings, null objects and empty
    // variants.
    array->pvData = std::calloc(bytes ? bytes : 1, 1);
    return array->pvData ? S_OK : E_OUTOFMEMORY;
}

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds)
{
    const ElementType element = ElementTypeOf(type);
    return CreateArray(element.size, element.features | FADF_HAVEVARTYPE, type, dims, bounds);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    size_t count = 0;
    CountElements(array, count);
    // Elements are released even when the memory is not ours; only the freeing below depends on
    // the flags.
    ReleaseElements(array, 0, count);
    if (!(array->fFeatures & kDataNotOurs)) {
        std::free(array->pvData);
        array->pvData = nullptr;
    }
    return S_OK;
}

// Does not touch pvData, so the data has to be destroyed beforehand or its block is lost.
HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    if (!(array->fFeatures & (FADF_AUTO | FADF_STATIC)))
        std::free(reinterpret_cast<BYTE*>(array) - kSafeArrayPrefixBytes);
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    // Null counts as success here, unlike in the two partial destroy calls.
    if (!array)
        return S_OK;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    SafeArrayDestroyData(array);
    return SafeArrayDestroyDescriptor(array);
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    if (!source)
        return E_INVALIDARG;
    SAFEARRAY* array = nullptr;
    HRESULT result = SafeArrayAllocDescriptor(source->cDims, &array);
    if (FAILED(result))
        return result;
    std::memcpy(array, source, DescriptorBytes(source->cDims));
    // The memcpy also brought over the source's ownership flags, locks and data pointer. Left in
    // place, they would tie the copy to the source's memory, and SafeArrayAllocData would refuse
    // the non-null pointer.
    array->fFeatures &= ~kDataNotOurs;
    array->cLocks = 0;
    array->pvData = nullptr;
    // The type lies in the prefix, below the bytes copied by memcpy, so it is carried over
    // separately.
    if (source->fFeatures & FADF_HAVEVARTYPE)
        StoredType(array) = StoredType(source);
    if (!source->pvData) {
        *copy = array;
        return S_OK;
    }
    result = SafeArrayAllocData(array);
    if (FAILED(result)) {
        SafeArrayDestroyDescriptor(array);
        return result;
    }
    size_t count = 0;
    CountElements(source, count);
    const BYTE* from = static_cast<const BYTE*>(source->pvData);
    BYTE* to = static_cast<BYTE*>(array->pvData);
    for (size_t i = 0; i < count; ++i) {
        result = CopyElement(source, from + i * source->cbElements, to + i * source->cbElements);
        if (FAILED(result)) {
            ReleaseElements(array, 0, i);  // the later ones are still zero
            SafeArrayDestroy(array);
            return result;
        }
    }
    *copy = array;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type)
{
    if (!type)
        return E_POINTER;
    if (!array || !(array->fFeatures & FADF_HAVEVARTYPE))
        return E_INVALIDARG;
    *type = StoredType(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound)
{
    if (!lowerBound)
        return E_POINTER;
    if (!array)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *lowerBound = array->rgsabound[array->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound)
{
    if (!upperBound)
        return E_POINTER;
    if (!array)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // The upper bound is inclusive: 5 elements from 1 give 5, while an empty dimension from 0
    // gives -1.
    const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - dim];
    *upperBound = static_cast<LONG>(static_cast<int64_t>(bound.lLbound) + bound.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks >= kMaxLocks)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

// Each successful call holds a lock until SafeArrayUnaccessData; until then the array cannot be
// resized or destroyed, so the pointer stays valid.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!data)
        return E_POINTER;
    *data = nullptr;
    const HRESULT result = SafeArrayLock(array);
    if (SUCCEEDED(result))
        *data = array->pvData;
    return result;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

// Takes no lock, so the returned address holds only until the data is resized or destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element)
{
    if (!element)
        return E_POINTER;
    *element = nullptr;
    if (!array || !indices || !array->pvData)
        return E_INVALIDARG;
    size_t offset = 0;
    if (!OffsetOf(array, indices, offset))
        return DISP_E_BADINDEX;
    *element = static_cast<BYTE*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    void* element = nullptr;
    HRESULT result = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(result))
        return result;
    if (!value && !(array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)))
        return E_INVALIDARG;  // null is a valid text or object, not a valid address of bytes
    // A new value in a scratch element first, so that a failed copy leaves the old one.
    alignas(VARIANT) BYTE scratch[sizeof(VARIANT)];
    void* source = value;
    if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
        source = &value;  // the pointer is the value
    if (array->fFeatures & kElementKinds) {
        result = CopyElement(array, source, scratch);
        if (FAILED(result))
            return result;
        // Turns the address back into an element index, which is what ReleaseElements takes. The
        // old value goes only after the new one is copied, so storing an element's own string back
        // into it works.
        const size_t offset = (static_cast<BYTE*>(element) - static_cast<BYTE*>(array->pvData)) / array->cbElements;
        ReleaseElements(array, offset, 1);
        // Ownership moves from scratch to the slot with these bytes, so scratch must not be
        // released afterwards.
        std::memcpy(element, scratch, array->cbElements);
    } else {
        // memmove, because the value may lie inside this same array.
        std::memmove(element, source, array->cbElements);
    }
    return S_OK;
}

// Hands out a copy that the caller must release. Whatever value held before is overwritten without
// being released.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!value)
        return E_POINTER;
    void* element = nullptr;
    const HRESULT result = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(result))
        return result;
    return CopyElement(array, element, value);
}

// Replaces the bound of the last dimension, stored at index 0. That dimension varies slowest, so
// the remaining elements keep their offsets: going from 3 by 4 to 3 by 2 drops elements 6 to 11
// and moves none.
HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* newBound)
{
    if (!array || !newBound)
        return E_INVALIDARG;
    if (array->fFeatures & FADF_FIXEDSIZE)
        return E_INVALIDARG;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    if (array->fFeatures & kDataNotOurs)
        return E_INVALIDARG;  // memory we did not allocate cannot be moved
    size_t oldCount = 0;
    CountElements(array, oldCount);
    const SAFEARRAYBOUND oldBound = array->rgsabound[0];
    array->rgsabound[0] = *newBound;
    size_t newCount = 0;
    // Checked before anything is released, so a size that overflows leaves the array as it was.
    if (!CountElements(array, newCount)) {
        array->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    // Must come before realloc, which may cut off the tail holding these strings and references.
    if (newCount < oldCount)
        ReleaseElements(array, newCount, oldCount - newCount);
    const size_t newBytes = newCount * array->cbElements;
    void* data = std::realloc(array->pvData, newBytes ? newBytes : 1);
    if (!data) {
        array->rgsabound[0] = oldBound;  // the dropped elements are zero now, the rest intact
        return E_OUTOFMEMORY;
    }
    // realloc leaves the added tail uninitialised, and a later release would take those bytes for
    // pointers.
    if (newCount > oldCount)
        std::memset(static_cast<BYTE*>(data) + oldCount * array->cbElements, 0,
                    (newCount - oldCount) * array->cbElements);
    array->pvData = data;
    return S_OK;
}

namespace com {

// With no feature flags, elements are copied as bytes and nothing inside them is released. No type
// is recorded either, so SafeArrayGetVartype returns E_INVALIDARG for such an array.
SAFEARRAY* CreateRecordArray(ULONG elementSize, UINT dims, SAFEARRAYBOUND* bounds)
{
    return CreateArray(elementSize, 0, VT_EMPTY, dims, bounds);
}

SAFEARRAY* CreateRecordVector(ULONG elementSize, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return CreateRecordArray(elementSize, 1, &bound);
}

}  // namespace com
