// Late-bound members over the early-bound methods of the host's objects: a property get or put
// is one line of a table, `{"ID", 1, DISPATCH_PROPERTYGET, {}, &Get<Wall, &Wall::get_ID>}`.
#pragma once

#include <type_traits>

#include "com/CComVariant.h"
#include "com/DispatchTable.h"

namespace halvo_host {

// A value into a caller's out parameter.
template <class V>
HRESULT Give(V value, V* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// VARIANT_TRUE is -1, with all bits set, so a C++ true converted directly would give 1 instead.
inline VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The value type of a get method (its out parameter points at one) and of a put method.
template <class Method>
struct GotValue;
// Matches a non-const method with a single pointer parameter. Other signatures find only the
// undefined primary template and fail to compile.
template <class T, class V>
struct GotValue<HRESULT (T::*)(V*)> {
    using type = V;
};
template <class Method>
struct PutValue;
template <class T, class V>
struct PutValue<HRESULT (T::*)(V)> {
    using type = V;
};

// The overload is picked by the getter's value type and sets the tag and the matching union field
// together. The old content of out is overwritten without being cleared.
inline void Store(VARIANT& out, LONG value)
{
    out.vt = VT_I4;
    out.lVal = value;
}
inline void Store(VARIANT& out, float value)
{
    out.vt = VT_R4;
    out.fltVal = value;
}
inline void Store(VARIANT& out, double value)
{
    out.vt = VT_R8;
    out.dblVal = value;
}
inline void Store(VARIANT& out, VARIANT_BOOL value)
{
    out.vt = VT_BOOL;
    out.boolVal = value;
}
// The string is not copied: the VARIANT takes over the BSTR that the getter handed out.
inline void Store(VARIANT& out, BSTR value)
{
    out.vt = VT_BSTR;
    out.bstrVal = value;
}
inline void Store(VARIANT& out, LONG_PTR value)
{
    out.vt = VT_I8;
    out.llVal = value;
}
// The constraint keeps this to interfaces derived from IDispatch, so the pointer converts to the
// base that pdispVal holds. No AddRef is made.
template <class I>
    requires std::is_base_of_v<IDispatch, I>
void Store(VARIANT& out, I* object)  // takes over the reference
{
    out.vt = VT_DISPATCH;
    out.pdispVal = object;
}

// Must stay in step with Argument: the tag given here for V names the union field read there.
// Types not listed count as VT_DISPATCH.
template <class V>
constexpr VARTYPE VarTypeOf()
{
    if constexpr (std::is_same_v<V, LONG>)
        return VT_I4;
    else if constexpr (std::is_same_v<V, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<V, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<V, VARIANT_BOOL>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<V, BSTR>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<V, LONG_PTR>)
        return VT_I8;
    else
        return VT_DISPATCH;
}

// Reads the field chosen by V without looking at vt, so the table entry must ask for VarTypeOf<V>,
// as HALVO_PROPERTY does. Strings and objects are returned as borrowed pointers, without a copy or
// an AddRef.
template <class V>
V Argument(const com::DispatchArguments& arguments, UINT index)
{
    const VARIANT& value = arguments[index];
    if constexpr (std::is_same_v<V, LONG>)
        return value.lVal;
    else if constexpr (std::is_same_v<V, float>)
        return value.fltVal;
    else if constexpr (std::is_same_v<V, double>)
        return value.dblVal;
    else if constexpr (std::is_same_v<V, VARIANT_BOOL>)
        return value.boolVal;
    else if constexpr (std::is_same_v<V, BSTR>)
        return value.bstrVal;
    else if constexpr (std::is_same_v<V, LONG_PTR>)
        return static_cast<LONG_PTR>(value.llVal);
    else
        return value.pdispVal;
}

// Calls the getter on a local value and stores it only on success, so a failed call leaves the
// result alone. A LONG getter that yields 7 gives VT_I4 with lVal 7.
template <class T, auto Method>
HRESULT Get(T& self, com::DispatchCall& call)
{
    using V = typename GotValue<decltype(Method)>::type;
    V value{};
    const HRESULT result = (self.*Method)(&value);
    if (SUCCEEDED(result))
        Store(call.Result(), value);
    return result;
}

// The new value of a property put is read as argument 0, and the method's own HRESULT goes back to
// the caller.
template <class T, auto Method>
HRESULT Put(T& self, com::DispatchCall& call)
{
    using V = typename PutValue<decltype(Method)>::type;
    return (self.*Method)(Argument<V>(call.Arguments(), 0));
}

// For methods without parameters; the call's result is not written.
template <class T, auto Method>
HRESULT Call0(T& self, com::DispatchCall&)
{
    return (self.*Method)();
}

// A by-reference output of a late-bound call.
template <class V>
HRESULT Output(com::DispatchCall& call, UINT index, V value)
{
    // The type tag comes from the CComVariant constructor that V selects, not from VarTypeOf.
    return call.Arguments().SetOutput(index, CComVariant(value));
}

// The table entries of a property with a get and a put.
#define HALVO_PROPERTY(T, name, id)                                                     \
    {#name, id, DISPATCH_PROPERTYGET, {}, &Get<T, &T::get_##name>},                    \
    {                                                                                   \
        #name, id, DISPATCH_PROPERTYPUT,                                                \
            {VarTypeOf<typename PutValue<decltype(&T::put_##name)>::type>()},        \
            &Put<T, &T::put_##name>                                                     \
    }
// Has no put entry, so the type needs no put method of that name.
#define HALVO_GETTER(T, name, id) {#name, id, DISPATCH_PROPERTYGET, {}, &Get<T, &T::get_##name>}

}  // namespace halvo_host
