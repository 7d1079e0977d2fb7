// The arguments of a late-bound call, and the call itself as a member of an object sees it.
#pragma once

#include <string>
#include <string_view>

#include "com/Dispatch.h"

namespace com {

// The arguments in the order the caller wrote them (DISPPARAMS holds them in reverse).
class DispatchArguments {
public:
    DispatchArguments() = default;
    DispatchArguments(VARIANT* reversed, UINT count) : m_reversed(reversed), m_count(count) {}

    UINT Count() const { return m_count; }
    // The index must be below Count().
    VARIANT& operator[](UINT index) const { return m_reversed[m_count - 1 - index]; }

    // An argument converted (through a reference when it is one); 0, false or "" when there is no
    // such argument or it does not convert.
    LONG Long(UINT index) const;
    double Double(UINT index) const;
    bool Bool(UINT index) const;
    std::string Text(UINT index) const;  // UTF-8

    // Stores `value` where a by-reference argument points, converted to the referenced type (the
    // text or object that was there is freed). DISP_E_TYPEMISMATCH for an argument passed by value.
    HRESULT SetOutput(UINT index, const VARIANT& value) const;

private:
    // The argument converted to `type` into `out`; false when it does not.
    bool Converted(UINT index, VARTYPE type, VARIANT& out) const;

    VARIANT* m_reversed = nullptr;
    UINT m_count = 0;
};

// One call of a member: its arguments, already of the types the member declares, its result and
// the way to fail with an exception that the caller reads from EXCEPINFO.
class DispatchCall {
public:
    DispatchCall(DispatchArguments arguments, VARIANT& result, EXCEPINFO* exception)
        : m_arguments(arguments), m_result(result), m_exception(exception)
    {
    }

    const DispatchArguments& Arguments() const { return m_arguments; }
    VARIANT& Result() { return m_result; }  // VT_EMPTY until the member sets it

    // Fills the caller's EXCEPINFO and answers DISP_E_EXCEPTION, for the member to return.
    HRESULT Raise(std::string_view description, SCODE code = E_FAIL, std::string_view source = {});

private:
    DispatchArguments m_arguments;
    VARIANT& m_result;
    EXCEPINFO* m_exception;
};

}  // namespace com
