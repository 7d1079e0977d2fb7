/*
 * Calls an object's methods and properties through IDispatch, taking arguments in their natural
 * order. The name-based calls first resolve the name with GetIDOfName, and calls on the object
 * then meet in the span overload of Invoke, which builds the DISPPARAMS and keeps the text of a
 * raised exception in m_exception. Argument values stay owned by the caller throughout, since just
 * the VARIANT heads are copied.
 */
#include "com/CComDispatchDriver.h"

#include <vector>

#include "com/Bstr.h"
#include "win/WinText.h"

CComDispatchDriver::CComDispatchDriver(IUnknown* object)
{
    if (object)
        object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&p));
}

HRESULT CComDispatchDriver::GetIDOfName(const char* name, DISPID* id) const
{
    if (!id)
        return E_POINTER;
    *id = DISPID_UNKNOWN;
    if (!p || !name)
        return E_POINTER;
    std::u16string wide = win::Utf8ToUtf16(name);
    LPOLESTR names[1] = {wide.data()};
    return p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT CComDispatchDriver::Invoke(DISPID id, std::span<VARIANT> arguments, VARIANT* result, WORD flags)
{
    // Emptied first, so that the text can't outlive the call it belongs to.
    m_exception.clear();
    if (!p)
        return E_POINTER;
    if (result)
        VariantClear(result);  // a value of an earlier call is freed, not lost
    // The caller's order reversed; the callee only reads them (and writes through references).
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    // A put must name its new value with DISPID_PROPERTYPUT. For the arguments (3, "x") the
    // reversed array is ("x", 3), and the one named argument covers its first entry, "x"; the
    // index 3 stays positional.
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT outcome =
        p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &argumentError);
    if (outcome == DISP_E_EXCEPTION) {
        // A server may put off filling in the texts until asked, so this comes before the
        // description is read.
        if (exception.pfnDeferredFillIn)
            exception.pfnDeferredFillIn(&exception);
        m_exception = com::Utf8FromBstr(exception.bstrDescription);
    }
    // The caller owns these texts whatever the outcome; those not filled in are still null from
    // the zeroed struct.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return outcome;
}

HRESULT CComDispatchDriver::Invoke(DISPID id, std::initializer_list<CComVariant> arguments, VARIANT* result)
{
    // The initializer list owns the values and outlives the call, so these copies must not be
    // cleared.
    std::vector<VARIANT> values(arguments.begin(), arguments.end());  // copies of the heads only
    return Invoke(id, std::span<VARIANT>(values), result, DISPATCH_METHOD);
}

HRESULT CComDispatchDriver::Invoke(const char* name, std::initializer_list<CComVariant> arguments, VARIANT* result)
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = GetIDOfName(name, &id);
    return FAILED(found) ? found : Invoke(id, arguments, result);
}

// Invoke clears the value before the call, so it must already be an initialised VARIANT.
HRESULT CComDispatchDriver::GetProperty(DISPID id, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    return Invoke(id, std::span<VARIANT>(), value, DISPATCH_PROPERTYGET);
}

HRESULT CComDispatchDriver::GetPropertyByName(const char* name, VARIANT* value)
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = GetIDOfName(name, &id);
    return FAILED(found) ? found : GetProperty(id, value);
}

HRESULT CComDispatchDriver::PutProperty(DISPID id, const VARIANT& value)
{
    VARIANT argument = value;  // the head only: the callee copies what it keeps
    return Invoke(id, std::span<VARIANT>(&argument, 1), nullptr, DISPATCH_PROPERTYPUT);
}

HRESULT CComDispatchDriver::PutPropertyByName(const char* name, const VARIANT& value)
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = GetIDOfName(name, &id);
    return FAILED(found) ? found : PutProperty(id, value);
}
