// A VARIANT that frees what it holds.
#pragma once

#include <string_view>

#include "com/Bstr.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

// Owns the value in a VARIANT: constructors start from VT_EMPTY and then fill in a tag and
// payload, and the destructor runs VariantClear. Copies go through VariantCopy and duplicate or
// reference what is held, while moves, Attach and Detach transfer the raw bits and empty the
// giver, so one side frees the value.
class CComVariant : public VARIANT {
public:
    CComVariant() { VariantInit(this); }
    CComVariant(const VARIANT& other)  // NOLINT: a deep copy
    {
        // VariantCopy clears its destination first, so the tag must be valid before the call.
        VariantInit(this);
        VariantCopy(this, &other);
    }
    CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
    CComVariant(CComVariant&& other) noexcept
    {
        *static_cast<VARIANT*>(this) = other;
        // Both now hold the same pointer; emptying the source keeps its destructor from freeing
        // it.
        VariantInit(&other);
    }
    // True is stored as -1, not 1.
    CComVariant(bool value) : CComVariant() { Set(VT_BOOL).boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    CComVariant(SHORT value) : CComVariant() { Set(VT_I2).iVal = value; }
    CComVariant(LONG value) : CComVariant() { Set(VT_I4).lVal = value; }
    CComVariant(float value) : CComVariant() { Set(VT_R4).fltVal = value; }
    CComVariant(double value) : CComVariant() { Set(VT_R8).dblVal = value; }
    CComVariant(LPCOLESTR text) : CComVariant() { Set(VT_BSTR).bstrVal = SysAllocString(text); }
    // From the layer's UTF-8.
    CComVariant(const char* utf8) : CComVariant() { Set(VT_BSTR).bstrVal = com::BstrFromUtf8(utf8 ? utf8 : ""); }
    CComVariant(IDispatch* object) : CComVariant()
    {
        Set(VT_DISPATCH).pdispVal = object;
        // Balances the Release that VariantClear does; a null object keeps the VT_DISPATCH tag.
        if (object)
            object->AddRef();
    }
    CComVariant(IUnknown* object) : CComVariant()
    {
        Set(VT_UNKNOWN).punkVal = object;
        if (object)
            object->AddRef();
    }
    ~CComVariant() { VariantClear(this); }

    CComVariant& operator=(const CComVariant& other)
    {
        VariantCopy(this, &other);
        return *this;
    }
    CComVariant& operator=(CComVariant&& other) noexcept
    {
        // Moving onto itself would otherwise clear the value.
        if (this != &other) {
            VariantClear(this);
            *static_cast<VARIANT*>(this) = other;
            VariantInit(&other);
        }
        return *this;
    }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* source) { return VariantCopy(this, source); }
    HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr)
    {
        // Without a source the value is converted in place.
        return VariantChangeType(this, source ? source : this, 0, type);
    }
    // Takes over / hands over the value without copying it.
    HRESULT Attach(VARIANT* source)
    {
        const HRESULT result = VariantClear(this);
        // If clearing fails, the source keeps its value and ownership.
        if (SUCCEEDED(result)) {
            *static_cast<VARIANT*>(this) = *source;
            VariantInit(source);
        }
        return result;
    }
    HRESULT Detach(VARIANT* destination)
    {
        // The destination must already be an initialised VARIANT, since its old content is freed.
        const HRESULT result = VariantClear(destination);
        if (SUCCEEDED(result)) {
            *destination = *this;
            VariantInit(this);
        }
        return result;
    }

private:
    // Overwrites the tag without freeing anything, so it suits only an empty variant, as in the
    // constructors.
    VARIANT& Set(VARTYPE type)
    {
        vt = type;
        return *this;
    }
};
static_assert(sizeof(CComVariant) == sizeof(VARIANT), "arrays of CComVariant are arrays of VARIANT");
