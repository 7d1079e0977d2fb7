// The class object that a module hands out for each of its classes.
#pragma once

#include "com/CComModule.h"
#include "com/ComObject.h"

class CComClassFactory final : public com::ComObject<IClassFactory> {
public:
    using Create = decltype(ComClassEntry::createInstance);
    CComClassFactory(CComModule& module, Create create) : m_module(module), m_create(create) {}

    // Aggregation only with IID_IUnknown (CLASS_E_NOAGGREGATION), a null result is E_POINTER.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    CComModule& m_module;
    Create m_create;
};
