// Object controls in the class library's windows: creation by class id, late-bound calls and the
// event sinks of the windows' maps.
#include "mfc/AfxControlContainer.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ControlSites.h"
#include "com/AxHost.h"
#include "com/Bstr.h"
#include "com/CComDispatchDriver.h"
#include "com/ConnectionInterfaces.h"
#include "com/EventSink.h"
#include "com/Guid.h"
#include "mfc/COleException.h"
#include "mfc/CWnd.h"
#include "win/WinText.h"

// Hosts COM controls in AtlAxWin child windows and joins them to the class library in both
// directions. Outgoing calls go through InvokeHelperV, which turns typed arguments into VARIANTs,
// invokes the control's IDispatch and converts the result back, reporting failures as thrown
// COleException pointers. Incoming events reach a com::EventSink that ConnectSinks attaches for
// controls named in the owner's event sink map; AfxDispatchControlEvent then walks that map to
// find the handler. The sinks are kept in the owner window's ControlSites slot.
// AfxEnableControlContainer has to run before a control is created, since it registers the host
// window class and installs the dialog hook.
IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPSTR message, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    CString text;
    // A description supplied with the exception wins; otherwise the code is shown in hex, so
    // DISP_E_OVERFLOW reads as 0x8002000A.
    if (!m_description.IsEmpty())
        text = m_description;
    else
        text.Format("The control's call failed (error 0x%08X).", static_cast<unsigned>(m_sc));
    return AfxCopyErrorMessage(text, message, maxLength);
}

// Throws a heap object by pointer, so handlers catch CException* or COleException* and take over
// its deletion.
void AfxThrowOleException(SCODE code) { throw new COleException(code); }

namespace mfc::detail {

// Returns the slot by reference so that ConnectSinks can fill it on first use.
ControlSites*& ControlSites::Of(CWnd& window) { return window.m_pCtrlCont; }

const AFX_EVENTSINKMAP* ControlSites::MapOf(const CCmdTarget& target) { return target.GetEventSinkMap(); }

// Stays null until AfxEnableControlContainer sets it, so a caller has to test it first.
void (*g_connectDialogControls)(CWnd* dialog) = nullptr;

}  // namespace mfc::detail

namespace {

using mfc::detail::ControlSites;

// The sinks of one window: one per control whose events its map takes.
struct Sinks final : ControlSites {
    ~Sinks() override
    {
        // A connected control holds its own reference to the sink, so releasing ours would not
        // stop events. Unadvise ends them before the raw target pointer in the handlers goes
        // stale.
        for (auto& sink : sinks)
            sink->Unadvise();
    }
    std::vector<CComPtr<com::EventSink>> sinks;
};

bool IsControlHost(HWND window)
{
    // A longer class name is cut to 15 characters, which still cannot equal the 8 of AtlAxWin.
    char className[16] = "";
    return ::GetClassNameA(window, className, sizeof className) && std::strcmp(className, "AtlAxWin") == 0;
}

bool MapHasControl(const AFX_EVENTSINKMAP* map, UINT controlId, std::vector<DISPID>& dispids)
{
    // Walks from the most derived map to its bases; a null invoke ends each table. The dispids
    // gathered tell ConnectSinks which events to register.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry->invoke; ++entry)
            if (entry->controlId == controlId)
                dispids.push_back(entry->dispid);
    return !dispids.empty();
}

// The event interface of a control: that of its first connection point.
bool EventInterfaceOf(IUnknown* control, IID& events)
{
    CComQIPtr<IConnectionPointContainer> container(control);
    CComPtr<IEnumConnectionPoints> points;
    if (!container || FAILED(container->EnumConnectionPoints(&points)) || !points)
        return false;
    CComPtr<IConnectionPoint> first;
    ULONG fetched = 0;
    if (points->Next(1, &first, &fetched) != S_OK || !first)
        return false;
    return SUCCEEDED(first->GetConnectionInterface(&events));
}

// Joins the control in `host` to `owner`'s event sink map, when the map takes its events.
void ConnectSinks(CWnd& owner, HWND host)
{
    const UINT controlId = static_cast<UINT>(::GetDlgCtrlID(host));
    std::vector<DISPID> dispids;
    if (!MapHasControl(ControlSites::MapOf(owner), controlId, dispids))
        return;
    CComPtr<IUnknown> control;
    IID events{};
    if (FAILED(AtlAxGetControl(host, &control)) || !EventInterfaceOf(control, events))
        return;
    CComPtr<com::EventSink> sink;
    sink.Attach(com::NewObject<com::EventSink>(events));
    if (!sink)
        return;
    CCmdTarget* target = &owner;
    // Handlers are registered before Advise, so an event fired at once already finds them. The
    // captures are copies because the handlers outlive this call.
    for (DISPID dispid : dispids)
        sink->On(dispid, [target, controlId, dispid](const com::DispatchArguments& arguments) {
            AfxDispatchControlEvent(target, controlId, dispid, arguments);
        });
    if (FAILED(sink->Advise(control)))
        return;
    ControlSites*& sites = ControlSites::Of(owner);
    if (!sites)
        sites = new Sinks;
    // The cast holds as long as nothing but a Sinks is put in this window's slot. Storing the sink
    // keeps it reachable for the later Unadvise.
    static_cast<Sinks*>(sites)->sinks.push_back(sink);
}

void ConnectDialogControls(CWnd* dialog)
{
    // Visits direct children; controls nested in a further child window are not joined.
    for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (IsControlHost(child))
            ConnectSinks(*dialog, child);
}

// The control of a host window, for a call.
CComDispatchDriver DispatchOf(HWND host)
{
    CComPtr<IUnknown> control;
    if (!host || FAILED(AtlAxGetControl(host, &control)))
        AfxThrowOleException(E_FAIL);
    // The driver asks the control for IDispatch and stays empty if there is none, hence
    // E_NOINTERFACE.
    CComDispatchDriver methods(control.p);
    if (!methods)
        AfxThrowOleException(E_NOINTERFACE);
    return methods;
}

// One argument as the parameter list wants it.
VARIANT ArgumentVariant(BYTE type, const AfxInvokeArgument& argument)
{
    VARIANT value;
    VariantInit(&value);
    const bool number = !argument.isText && !argument.isReal;
    switch (type) {
    case VT_BSTR:
        if (!argument.isText)
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        value.vt = VT_BSTR;
        value.bstrVal = com::BstrFromUtf8(argument.text);
        return value;
    case VT_I2:
    case VT_I4:
    case VT_BOOL: {
        if (!number)
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        const long long low = type == VT_I2 ? std::numeric_limits<SHORT>::min() : std::numeric_limits<LONG>::min();
        const long long high = type == VT_I2 ? std::numeric_limits<SHORT>::max() : std::numeric_limits<LONG>::max();
        // Rejects values the narrowing cast would wrap: 40000 as VT_I2 exceeds 32767 and would
        // otherwise become -25536. VT_BOOL skips the check because just zero or nonzero matters.
        if (type != VT_BOOL && (argument.number < low || argument.number > high))
            AfxThrowOleException(DISP_E_OVERFLOW);
        value.vt = type;
        if (type == VT_I2)
            value.iVal = static_cast<SHORT>(argument.number);
        else if (type == VT_I4)
            value.lVal = static_cast<LONG>(argument.number);
        else
            value.boolVal = argument.number ? VARIANT_TRUE : VARIANT_FALSE;
        return value;
    }
    case VT_R4:
    case VT_R8:
        if (argument.isText)
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        value.vt = type;
        if (type == VT_R4)
            value.fltVal = static_cast<float>(argument.isReal ? argument.real : static_cast<double>(argument.number));
        else
            value.dblVal = argument.isReal ? argument.real : static_cast<double>(argument.number);
        return value;
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

// Frees the texts of the arguments on every way out.
struct ControlContainerArguments {
    ~ControlContainerArguments()
    {
        for (VARIANT& value : values)
            VariantClear(&value);
    }
    std::vector<VARIANT> values;
};

void StoreResult(const VARIANT& result, WORD type, void* returned)
{
    if (type == VT_EMPTY || !returned)
        return;
    VARIANT converted;
    VariantInit(&converted);
    // Lets the control answer in a related type, such as a VT_I2 of 7 where VT_I4 is wanted.
    if (FAILED(VariantChangeType(&converted, &result, 0, type)))
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    switch (type) {
    case VT_I2: *static_cast<SHORT*>(returned) = converted.iVal; break;
    case VT_I4: *static_cast<LONG*>(returned) = converted.lVal; break;
    // VARIANT_TRUE is -1, so the comparison turns it into a BOOL of 1.
    case VT_BOOL: *static_cast<BOOL*>(returned) = converted.boolVal != VARIANT_FALSE; break;
    case VT_R8: *static_cast<double*>(returned) = converted.dblVal; break;
    case VT_BSTR: *static_cast<CString*>(returned) = com::Utf8FromBstr(converted.bstrVal).c_str(); break;
    // The throw bypasses the clearing at the end, so the converted value is freed here first.
    default: VariantClear(&converted); AfxThrowOleException(DISP_E_BADVARTYPE);
    }
    VariantClear(&converted);
}

}  // namespace

void AfxEnableControlContainer()
{
    AtlAxWinInit();
    mfc::detail::g_connectDialogControls = ConnectDialogControls;
}

BOOL AfxDispatchControlEvent(CCmdTarget* target, UINT controlId, DISPID dispid, const com::DispatchArguments& arguments)
{
    if (!target)
        return FALSE;
    for (const AFX_EVENTSINKMAP* map = ControlSites::MapOf(*target); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry->invoke; ++entry)
            if (entry->controlId == controlId && entry->dispid == dispid && entry->invoke(target, arguments))
                return TRUE;
    return FALSE;
}

BOOL CWnd::CreateControl(const GUID& clsid, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const std::string name = com::GuidToString(clsid);
    // AtlAxWin creates the control named by its window text, which is why the class id is passed
    // as the title.
    if (!CreateEx(0, "AtlAxWin", name.c_str(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    CComPtr<IUnknown> control;
    if (FAILED(AtlAxGetControl(m_hWnd, &control))) {
        // Without a control the host would remain as an empty child window.
        DestroyWindow();
        return FALSE;
    }
    // Events go to the parent's map, not this window's. A failed connection is not reported: the
    // control exists and the call still returns TRUE.
    if (parent)
        ConnectSinks(*parent, m_hWnd);
    return TRUE;
}

void CWnd::InvokeHelperV(LONG dispid, WORD flags, WORD returnType, void* returned, const BYTE* parameterInfo,
                         const AfxInvokeArgument* arguments, size_t count)
{
    CComDispatchDriver methods = DispatchOf(m_hWnd);
    // The parameter list is a zero-terminated string with one VARTYPE byte per argument: VT_I4,
    // VT_BSTR is 3, 8, 0 and declares two. Null declares none.
    const size_t declared = parameterInfo ? std::strlen(reinterpret_cast<const char*>(parameterInfo)) : 0;
    if (declared != count)
        AfxThrowOleException(DISP_E_BADPARAMCOUNT);
    ControlContainerArguments list;
    // With room reserved, push_back cannot fail on reallocation and lose a text just allocated.
    // Earlier values are freed by the list if a later argument throws.
    list.values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        list.values.push_back(ArgumentVariant(parameterInfo[i], arguments[i]));
    VARIANT result;
    VariantInit(&result);
    const HRESULT outcome = methods.Invoke(dispid, std::span<VARIANT>(list.values), &result, flags);
    if (FAILED(outcome)) {
        VariantClear(&result);
        throw new COleException(outcome, methods.LastException().c_str());
    }
    // StoreResult can throw on a type mismatch, and a raw VARIANT has no destructor, so the result
    // is cleared before passing the same exception on.
    try {
        StoreResult(result, returnType, returned);
    } catch (CException*) {
        VariantClear(&result);
        throw;
    }
    VariantClear(&result);
}
