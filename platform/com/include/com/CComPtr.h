// Smart pointers that hold one reference on a COM object.
#pragma once

#include <memory>
#include <utility>

#include "com/ComRuntime.h"
#include "com/Unknown.h"

template <class T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* object) : p(object)  // NOLINT: converts like the raw pointer it stands for
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(T* object)
    {
        if (object)
            object->AddRef();
        Release();
        p = object;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            Release();
            p = std::exchange(other.p, nullptr);
        }
        return *this;
    }

    operator T*() const { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    // For functions that hand out a reference: the old one is given back first.
    T** operator&()
    {
        Release();
        return &p;
    }
    explicit operator bool() const { return p != nullptr; }

    void Release()
    {
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    // Takes over a reference the caller owns / hands the reference over without releasing it.
    void Attach(T* object)
    {
        Release();
        p = object;
    }
    T* Detach() { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T** out) const
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q>
    HRESULT QueryInterface(Q** out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return p ? p->QueryInterface(Q::kIid, reinterpret_cast<void**>(out)) : E_POINTER;
    }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL)
    {
        Release();
        return ::CoCreateInstance(clsid, outer, context, T::kIid, reinterpret_cast<void**>(&p));
    }
    // By ProgID ("Vendor.Class" or "Vendor.Class.1").
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL)
    {
        CLSID clsid;
        const HRESULT result = CLSIDFromProgID(progId, &clsid);
        return FAILED(result) ? result : CoCreateInstance(clsid, outer, context);
    }

    T* p = nullptr;
};

// A pointer that asks the object it is given for T.
template <class T>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() = default;
    CComQIPtr(IUnknown* object)  // NOLINT: converts like the raw pointer it stands for
    {
        if (object)
            object->QueryInterface(T::kIid, reinterpret_cast<void**>(&this->p));
    }
    CComQIPtr& operator=(IUnknown* object)
    {
        CComQIPtr other(object);
        std::swap(this->p, other.p);
        return *this;
    }
};
