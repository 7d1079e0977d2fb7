// The base of the layer's COM objects: a reference count, QueryInterface over a list of
// interfaces, aggregation and the lock an object holds on its server module.
//
//     class Filter final : public com::ComObject<IFilter, IPersistFile> { ... };
//
// QueryInterface answers IID_IUnknown, the id of every listed interface and the ids of their
// Base chains (IStream answers for ISequentialStream too); a class may answer more by overriding
// QueryExtraInterface. Objects live on the heap and are created through com::NewObject or
// com::CreateInstance; the last Release deletes them. Aggregated into an outer object, the listed
// interfaces pass QueryInterface, AddRef and Release on to it, and the outer object holds the
// object through InnerUnknown, which does not.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "com/Unknown.h"

class CComModule;

namespace com {

namespace detail {

void LockModule(CComModule& module);
void UnlockModule(CComModule& module);

// The interface pointer for `iid` when Interface or one of its bases has that id.
template <class Interface>
void* FindInterface(Interface* object, REFIID iid)
{
    if (iid == Interface::kIid)
        return object;
    if constexpr (requires { typename Interface::Base; }) {
        using Base = typename Interface::Base;
        static_assert(std::is_base_of_v<Base, Interface>, "an interface's Base is the interface it extends");
        static_assert(!(Base::kIid == Interface::kIid), "an interface declares an id of its own");
        return FindInterface<Base>(static_cast<Base*>(object), iid);
    }
    return nullptr;
}

}  // namespace detail

template <class... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object offers at least one interface");

public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return m_outer ? m_outer->QueryInterface(iid, object) : InternalQueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_outer ? m_outer->AddRef() : InternalAddRef(); }
    ULONG Release() override { return m_outer ? m_outer->Release() : InternalRelease(); }

    // Runs once the object is constructed and referenced, before anyone else sees it; a failure
    // destroys the object and is the creation's result.
    virtual HRESULT FinalConstruct() { return S_OK; }

    // The non-delegating side, used by the creation helpers and by an outer object.
    HRESULT InternalQueryInterface(REFIID iid, void** object)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown)
            *object = m_outer ? static_cast<IUnknown*>(&m_inner) : PrimaryUnknown();
        if (!*object)
            *object = FindListed<Interfaces...>(iid);
        if (!*object)
            *object = QueryExtraInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        // Through the interface handed out: aggregated, that counts on the outer object.
        static_cast<IUnknown*>(*object)->AddRef();
        return S_OK;
    }
    ULONG InternalAddRef() { return ++m_references; }
    ULONG InternalRelease()
    {
        const ULONG left = --m_references;
        if (left == 0) {
            m_references = kDestroying;  // references taken and given back while destroying do no harm
            delete this;
        }
        return left;
    }
    // Before the first reference: the outer object this one is aggregated into.
    void SetOuter(IUnknown* outer) { m_outer = outer; }
    IUnknown* InnerUnknown() { return &m_inner; }
    // Keeps the module loaded while the object lives.
    void HoldModule(CComModule& module)
    {
        if (m_module)
            return;
        m_module = &module;
        detail::LockModule(module);
    }

protected:
    ComObject() = default;
    virtual ~ComObject()
    {
        if (m_module)
            detail::UnlockModule(*m_module);
    }

    // Interfaces not in the list (an event interface answered by IDispatch); null for none. The
    // caller adds the reference.
    virtual void* QueryExtraInterface(REFIID) { return nullptr; }

    // The object's identity: the outer object's when aggregated.
    IUnknown* ControllingUnknown() { return m_outer ? m_outer : PrimaryUnknown(); }

private:
    static constexpr ULONG kDestroying = 1u << 30;

    class Inner final : public IUnknown {
    public:
        explicit Inner(ComObject& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return m_owner.InternalQueryInterface(iid, object); }
        ULONG AddRef() override { return m_owner.InternalAddRef(); }
        ULONG Release() override { return m_owner.InternalRelease(); }

    private:
        ComObject& m_owner;
    };

    template <class First, class... Rest>
    IUnknown* PrimaryUnknownOf()
    {
        return static_cast<First*>(this);
    }
    IUnknown* PrimaryUnknown() { return PrimaryUnknownOf<Interfaces...>(); }

    template <class First, class... Rest>
    void* FindListed(REFIID iid)
    {
        if (void* found = detail::FindInterface<First>(static_cast<First*>(this), iid))
            return found;
        if constexpr (sizeof...(Rest) > 0)
            return FindListed<Rest...>(iid);
        return nullptr;
    }

    Inner m_inner{*this};
    IUnknown* m_outer = nullptr;
    std::atomic<ULONG> m_references{0};
    CComModule* m_module = nullptr;
};

// A new T constructed from `args`, holding one reference for the caller; null when memory runs
// out or FinalConstruct fails.
template <class T, class... Args>
T* NewObject(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object)
        return nullptr;
    object->InternalAddRef();
    if (FAILED(object->FinalConstruct())) {
        object->InternalRelease();
        return nullptr;
    }
    return object;
}

// Creation as class factories do it: with an outer object only IID_IUnknown may be asked for
// (CLASS_E_NOAGGREGATION), a null result pointer is E_POINTER; the object holds a lock on
// `module` when one is given, and answers `iid` (or is destroyed again).
template <class T>
HRESULT CreateInstance(CComModule* module, IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    T* created = new (std::nothrow) T();
    if (!created)
        return E_OUTOFMEMORY;
    created->SetOuter(outer);
    if (module)
        created->HoldModule(*module);
    created->InternalAddRef();
    HRESULT result = created->FinalConstruct();
    if (SUCCEEDED(result))
        result = created->InternalQueryInterface(iid, object);
    created->InternalRelease();
    return result;
}

}  // namespace com
