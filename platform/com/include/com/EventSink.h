// Receiving events: a sink that maps the DISPIDs of one event interface to handlers.
//
//     CComPtr<com::EventSink> sink;
//     sink.Attach(com::NewObject<com::EventSink>(DIID_ControlEvents));
//     sink->On(1, [&](const com::DispatchArguments& args) { clicked = args.Long(0); });
//     sink->Advise(control);
//     ...
//     sink->Unadvise();  // the source holds the sink until then
#pragma once

#include <functional>
#include <map>

#include "com/CComPtr.h"
#include "com/ComObject.h"
#include "com/ConnectionInterfaces.h"
#include "com/DispatchArguments.h"

namespace com {

class EventSink final : public ComObject<IDispatch> {
public:
    using Handler = std::function<void(const DispatchArguments& arguments)>;

    explicit EventSink(REFIID events) : m_events(events) {}

    // The handler of one event; an event without a handler is answered DISP_E_MEMBERNOTFOUND.
    void On(DISPID id, Handler handler) { m_handlers[id] = std::move(handler); }

    // Connects to the source's connection point for the event interface (and disconnects from
    // an earlier source): CONNECT_E_NOCONNECTION when the source raises no such events.
    HRESULT Advise(IUnknown* source);
    HRESULT Unadvise();  // S_FALSE when not connected
    bool IsConnected() const { return m_point != nullptr; }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

protected:
    // The event interface is a dispinterface: the sink's IDispatch answers for it.
    void* QueryExtraInterface(REFIID iid) override { return iid == m_events ? static_cast<IDispatch*>(this) : nullptr; }

private:
    IID m_events;
    std::map<DISPID, Handler> m_handlers;
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

}  // namespace com
