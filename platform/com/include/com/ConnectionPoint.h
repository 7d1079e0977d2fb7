// Raising events: an object that is a source lists com::ConnectionPointContainerImpl among its
// interfaces and holds one com::ConnectionPoint per event interface (a dispinterface: sinks are
// called through IDispatch::Invoke with the event's DISPID).
//
//     class Control final : public com::ComObject<com::DispatchImpl<Control>, com::ConnectionPointContainerImpl> {
//     public:
//         Control() { AddConnectionPoint(m_events); }
//         void Clicked(LONG index) { m_events.Fire(1, {CComVariant(index)}); }
//     private:
//         com::ConnectionPoint m_events{*this, DIID_ControlEvents};
//     };
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "com/CComVariant.h"
#include "com/ConnectionInterfaces.h"
#include "com/Dispatch.h"

namespace com {

// A connection point that lives inside its container: its reference count is the container's.
class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& container, REFIID events) : m_container(container), m_events(events) {}
    ~ConnectionPoint();  // gives back the sinks still connected
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_container.AddRef(); }
    ULONG Release() override { return m_container.Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    REFIID EventInterface() const { return m_events; }
    size_t SinkCount() const { return m_sinks.size(); }
    // Calls event `id` on every sink connected when the call starts, the arguments in the order
    // written. A sink may disconnect (itself or others) while it handles the event.
    void Fire(DISPID id, std::span<const VARIANT> arguments);
    void Fire(DISPID id, std::initializer_list<CComVariant> arguments = {});

private:
    IConnectionPointContainer& m_container;
    IID m_events;
    std::vector<CONNECTDATA> m_sinks;  // the event interface of each sink, with a reference
    DWORD m_nextCookie = 1;
};

// IConnectionPointContainer over the points the object adds in its constructor.
class ConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    ~ConnectionPointContainerImpl() = default;
    void AddConnectionPoint(ConnectionPoint& point) { m_points.push_back(&point); }

private:
    std::vector<ConnectionPoint*> m_points;
};

}  // namespace com
