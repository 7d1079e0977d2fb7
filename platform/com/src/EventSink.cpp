/*
 * Connects to an event source's connection point and hands each event that arrives through Invoke
 * to the handler stored under its DISPID. Advise keeps the point and the cookie, and Unadvise
 * needs both to end the connection. A sink holds one connection at a time.
 */
#include "com/EventSink.h"

namespace com {

HRESULT EventSink::Advise(IUnknown* source)
{
    if (!source)
        return E_POINTER;
    // Ends the old connection before the new source is examined, so a failed Advise leaves the
    // sink unconnected.
    Unadvise();
    CComPtr<IConnectionPointContainer> container;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return CONNECT_E_NOCONNECTION;
    CComPtr<IConnectionPoint> point;
    HRESULT result = container->FindConnectionPoint(m_events, &point);
    if (FAILED(result))
        return result;
    result = point->Advise(static_cast<IDispatch*>(this), &m_cookie);
    if (SUCCEEDED(result))
        m_point = point;
    return result;
}

HRESULT EventSink::Unadvise()
{
    if (!m_point)
        return S_FALSE;
    // Moved out before the call, so a second or nested Unadvise returns S_FALSE and does not give
    // the same cookie back twice.
    CComPtr<IConnectionPoint> point = std::move(m_point);
    return point->Unadvise(m_cookie);
}

HRESULT EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;  // events arrive by DISPID
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    if (result)
        VariantInit(result);
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end())
        return DISP_E_MEMBERNOTFOUND;
    const DispatchArguments arguments = params ? DispatchArguments(params->rgvarg, params->cArgs) : DispatchArguments();
    found->second(arguments);
    return S_OK;
}

}  // namespace com
