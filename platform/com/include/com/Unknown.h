// The root interface and class objects.
//
// Interfaces are abstract classes whose virtual functions stand in the order of the Windows
// declarations, so that a table of them lines up with what callers expect. Each declares its id as
// kIid; one that extends another interface than IUnknown names it as Base, which lets an object
// answer QueryInterface for the base as well (com/ComObject.h). Objects are released, never deleted
// through an interface, hence the protected destructors.
#pragma once

#include "com/Guid.h"
#include "win/WinError.h"

struct IUnknown {
    static constexpr IID kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // E_POINTER for a null `object`; E_NOINTERFACE (and *object null) for an interface not offered.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Typed form: the id comes from the interface type.
    template <class Interface>
    HRESULT QueryInterface(Interface** object)
    {
        return QueryInterface(Interface::kIid, reinterpret_cast<void**>(object));
    }

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
    static constexpr IID kIid{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // With an outer object only IID_IUnknown may be asked for (CLASS_E_NOAGGREGATION otherwise).
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // TRUE keeps the server loaded until a matching FALSE.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

constexpr IID IID_IUnknown = IUnknown::kIid;
constexpr IID IID_IClassFactory = IClassFactory::kIid;
