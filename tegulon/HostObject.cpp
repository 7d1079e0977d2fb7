/*
 * Calls members of a late-bound object by name and turns failures into TegulonError. Each call or
 * property access first runs Require, then invokes through the dispatch driver, and hands a failed
 * HRESULT to Fail. Results come back as variants, which the static conversions turn into plain
 * values.
 */
#include "tegulon/HostObject.h"

#include <cstdio>

#include "com/Bstr.h"
#include "tegulon/TegulonError.h"

namespace tegulon {

// Matches the type exactly, so a by-reference variant gives an empty object, as does an IUnknown
// that does not answer IDispatch.
HostObject HostObject::From(const VARIANT& value)
{
    if (value.vt == VT_DISPATCH)
        return HostObject(value.pdispVal);
    if (value.vt == VT_UNKNOWN && value.punkVal) {
        IDispatch* object = nullptr;
        if (SUCCEEDED(value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)))) {
            HostObject result(object);
            // Gives back the reference QueryInterface added; `result` must already hold its own by
            // then.
            object->Release();
            return result;
        }
    }
    return {};
}

// Two empty objects count as the same, an empty and a filled one do not.
bool HostObject::SameObject(const HostObject& other) const
{
    if (!m_object || !other.m_object)
        return !m_object && !other.m_object;
    // Identity is the IUnknown an object answers.
    IUnknown* mine = nullptr;
    IUnknown* theirs = nullptr;
    m_object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
    other.m_object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
    // Compared before the releases, while both pointers are still held; a failed query leaves null
    // and so never matches.
    const bool same = mine && mine == theirs;
    if (mine)
        mine->Release();
    if (theirs)
        theirs->Release();
    return same;
}

void HostObject::Require(const char* member) const
{
    if (!m_object)
        throw TegulonError(kErrorObjectRequired, std::string("Objet requis (") + member + ")");
}

// Prefers the description the object raised; without one the message carries the code, for example
// 0x80004005 for E_FAIL.
void HostObject::Fail(const char* member, HRESULT result) const
{
    std::string description = m_object.LastException();
    if (description.empty()) {
        char code[16];
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
        description = std::string("La méthode '") + member + "' de l'objet a échoué (0x" + code + ")";
    }
    throw TegulonError(kErrorAutomation, description);
}

CComVariant HostObject::Call(const char* member, std::initializer_list<CComVariant> arguments)
{
    Require(member);
    CComVariant result;
    const HRESULT status = m_object.Invoke(member, arguments, &result);
    if (FAILED(status))
        Fail(member, status);
    return result;
}

CComVariant HostObject::CallWithOutputs(const char* member, std::span<VARIANT> arguments)
{
    Require(member);
    DISPID id = 0;
    HRESULT status = m_object.GetIDOfName(member, &id);
    CComVariant result;
    // Skipped when the name lookup failed, so the lookup's own status reaches the check below.
    if (SUCCEEDED(status))
        status = m_object.Invoke(id, arguments, &result);
    if (FAILED(status))
        Fail(member, status);
    return result;
}

std::vector<CComVariant> HostObject::CallForOutputs(const char* member, std::initializer_list<CComVariant> inputs,
                                                    std::initializer_list<CComVariant> outputs, CComVariant* result)
{
    // Filled completely before addresses are taken, since growing it later would leave the
    // references dangling. With two inputs and one output the call gets three arguments, the last
    // pointing at written[0].
    std::vector<CComVariant> written(outputs.begin(), outputs.end());
    std::vector<VARIANT> arguments(inputs.begin(), inputs.end());  // shallow: `inputs` owns them
    for (CComVariant& output : written) {
        VARIANT reference;
        VariantInit(&reference);
        reference.vt = VT_BYREF | VT_VARIANT;
        reference.pvarVal = &output;
        arguments.push_back(reference);
    }
    CComVariant answer = CallWithOutputs(member, arguments);
    if (result)
        *result = answer;
    return written;
}

bool HostObject::Supports(REFIID iid) const
{
    if (!m_object)
        return false;
    IUnknown* object = nullptr;
    if (FAILED(m_object->QueryInterface(iid, reinterpret_cast<void**>(&object))) || !object)
        return false;
    // Only the answer matters, so the reference is dropped at once; every COM interface starts
    // with IUnknown, so this works for whatever `iid` was asked.
    object->Release();
    return true;
}

CComVariant HostObject::Property(const char* name)
{
    Require(name);
    CComVariant value;
    const HRESULT status = m_object.GetPropertyByName(name, &value);
    if (FAILED(status))
        Fail(name, status);
    return value;
}

void HostObject::SetProperty(const char* name, const CComVariant& value)
{
    Require(name);
    const HRESULT status = m_object.PutPropertyByName(name, value);
    if (FAILED(status))
        Fail(name, status);
}

namespace {

// Converts into a fresh variant, leaving the caller's value unchanged.
CComVariant Converted(const VARIANT& value, VARTYPE type)
{
    CComVariant converted;
    if (FAILED(converted.ChangeType(type, &value)))
        throw TegulonError(13, "Type incompatible");
    return converted;
}

}  // namespace

LONG HostObject::Long(const VARIANT& value) { return Converted(value, VT_I4).lVal; }

double HostObject::Double(const VARIANT& value) { return Converted(value, VT_R8).dblVal; }

// Compared with VARIANT_FALSE because a true VARIANT_BOOL is -1, not 1.
bool HostObject::Bool(const VARIANT& value) { return Converted(value, VT_BOOL).boolVal != VARIANT_FALSE; }

std::string HostObject::Text(const VARIANT& value)
{
    // Keeps the string alive while it is copied to UTF-8.
    const CComVariant text = Converted(value, VT_BSTR);
    return com::Utf8FromBstr(text.bstrVal);
}

CComVariant PointerVariant(LONG_PTR value)
{
    CComVariant variant;
    // The tag is 64-bit whatever the pointer size; a 32-bit value is sign-extended.
    variant.vt = VT_I8;
    variant.llVal = value;
    return variant;
}

}  // namespace tegulon
