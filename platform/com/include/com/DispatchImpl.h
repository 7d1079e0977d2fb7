// IDispatch (or a dual interface that extends it) answered from a member table: list
// com::DispatchImpl<Derived> among the interfaces of com::ComObject, and give Derived
//
//     static const com::DispatchTable& DispatchMembers();
//
// GetTypeInfo gives a description built from the same table (com/Dispatch.h says what it answers).
#pragma once

#include "com/Dispatch.h"
#include "com/DispatchTable.h"

namespace com {

// A type description over `table` for the object `owner`, which it keeps alive.
HRESULT CreateTableTypeInfo(const DispatchTable& table, IDispatch* owner, ITypeInfo** typeInfo);

template <class Derived, class Interface = IDispatch>
class DispatchImpl : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override
    {
        if (!typeInfo)
            return E_POINTER;
        *typeInfo = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return CreateTableTypeInfo(Derived::DispatchMembers(), this, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return Derived::DispatchMembers().GetIDsOfNames(iid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) override
    {
        return Derived::DispatchMembers().Invoke(static_cast<Derived*>(this), id, iid, flags, params, result,
                                                 exception, argumentError);
    }

protected:
    ~DispatchImpl() = default;
};

}  // namespace com
