/*
 * Connects event sources to their listeners. A client finds the point for an event interface
 * through the container, passes its sink to Advise and keeps the cookie for Unadvise; Fire then
 * calls each connected sink through IDispatch. m_sinks owns one reference per connection until
 * Unadvise or the point's destruction. Nothing here locks that list, so calls on one point must
 * not overlap between threads.
 */
#include "com/ConnectionPoint.h"

#include <algorithm>

#include "Enumerator.h"
#include "com/ComObject.h"

namespace com {

namespace {

// What connection and point lists hold references to.
struct HeldInterfaces {
    static IUnknown* Reference(const CONNECTDATA& connection) { return connection.pUnk; }
    static IUnknown* Reference(IConnectionPoint* point) { return point; }
};

using ConnectionEnumerator = detail::Enumerator<IEnumConnections, CONNECTDATA, HeldInterfaces>;
using PointEnumerator = detail::Enumerator<IEnumConnectionPoints, IConnectionPoint*, HeldInterfaces>;

}  // namespace

ConnectionPoint::~ConnectionPoint()
{
    // Emptied before the releases, so that a sink calling back as it goes finds no connections.
    std::vector<CONNECTDATA> sinks;
    sinks.swap(m_sinks);
    for (CONNECTDATA& sink : sinks)
        sink.pUnk->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_events;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = &m_container;
    // The point itself holds its container by plain reference; this count belongs to the caller.
    m_container.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    IUnknown* events = nullptr;
    // The reference kept is the one this query returns, for the event interface itself. Fire
    // relies on that when it casts the pointer to IDispatch, so m_events must name an interface
    // derived from it.
    if (FAILED(sink->QueryInterface(m_events, reinterpret_cast<void**>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    m_sinks.push_back({events, *cookie});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    const auto found = std::find_if(m_sinks.begin(), m_sinks.end(),
                                    [cookie](const CONNECTDATA& c) { return c.dwCookie == cookie; });
    if (found == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    // Copied out first, because erasing invalidates the iterator.
    IUnknown* sink = found->pUnk;
    m_sinks.erase(found);
    sink->Release();  // after the list no longer shows it: the sink may call back in as it goes
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (!connections)
        return E_POINTER;
    *connections = NewObject<ConnectionEnumerator>(m_sinks, 0);
    return *connections ? S_OK : E_OUTOFMEMORY;
}

void ConnectionPoint::Fire(DISPID id, std::span<const VARIANT> arguments)
{
    // The caller's order reversed, as DISPPARAMS holds it; the sinks only read the values.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // The sinks of this moment, held while they run, so that one that disconnects is not lost.
    std::vector<CONNECTDATA> sinks = m_sinks;
    // A sink may connect or disconnect others while it runs, which would upset a loop over m_sinks
    // itself. These references keep each copied pointer valid until the round ends.
    for (CONNECTDATA& sink : sinks)
        sink.pUnk->AddRef();
    for (CONNECTDATA& sink : sinks) {
        // Compares cookies, not pointers, since one object may be connected twice. With cookies 1,
        // 2 and 3, if sink 1 disconnects 2, then 2 is skipped and 3 is still called; a sink
        // connected during the round waits for the next event.
        const bool stillConnected = std::any_of(m_sinks.begin(), m_sinks.end(), [&sink](const CONNECTDATA& c) {
            return c.dwCookie == sink.dwCookie;
        });
        // The sink's result is dropped, so one failing sink doesn't stop the others.
        if (stillConnected)
            static_cast<IDispatch*>(sink.pUnk)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                                      nullptr, nullptr, nullptr);
    }
    for (CONNECTDATA& sink : sinks)
        sink.pUnk->Release();
}

void ConnectionPoint::Fire(DISPID id, std::initializer_list<CComVariant> arguments)
{
    // The initializer list keeps ownership and outlives the call, so nothing is cleared here.
    std::vector<VARIANT> values(arguments.begin(), arguments.end());  // copies of the heads only
    Fire(id, std::span<const VARIANT>(values));
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (!points)
        return E_POINTER;
    // Converts each pointer to the interface type that the enumerator hands out.
    std::vector<IConnectionPoint*> all(m_points.begin(), m_points.end());
    *points = NewObject<PointEnumerator>(std::move(all), 0);
    return *points ? S_OK : E_OUTOFMEMORY;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : m_points) {
        if (candidate->EventInterface() == iid) {
            *point = candidate;
            // The caller's own reference, to be released by it.
            candidate->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

}  // namespace com
