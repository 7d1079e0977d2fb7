// Calls an object's members late-bound, by DISPID or by name (UTF-8), with arguments in the order
// written. Failed calls that raised an exception leave its description in LastException().
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "com/CComPtr.h"
#include "com/CComVariant.h"
#include "com/Dispatch.h"

class CComDispatchDriver : public CComPtr<IDispatch> {
public:
    CComDispatchDriver() = default;
    CComDispatchDriver(IDispatch* object) : CComPtr<IDispatch>(object) {}  // NOLINT: as the raw pointer
    // Asks the object for IDispatch.
    explicit CComDispatchDriver(IUnknown* object);

    HRESULT GetIDOfName(const char* name, DISPID* id) const;

    // `arguments` may hold references (VT_BYREF) for outputs. `result` may be null.
    HRESULT Invoke(DISPID id, std::span<VARIANT> arguments, VARIANT* result = nullptr, WORD flags = DISPATCH_METHOD);
    HRESULT Invoke(DISPID id, std::initializer_list<CComVariant> arguments = {}, VARIANT* result = nullptr);
    HRESULT Invoke(const char* name, std::initializer_list<CComVariant> arguments = {}, VARIANT* result = nullptr);
    HRESULT GetProperty(DISPID id, VARIANT* value);
    HRESULT GetPropertyByName(const char* name, VARIANT* value);
    HRESULT PutProperty(DISPID id, const VARIANT& value);
    HRESULT PutPropertyByName(const char* name, const VARIANT& value);

    const std::string& LastException() const { return m_exception; }

private:
    std::string m_exception;
};
