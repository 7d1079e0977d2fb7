// Windows that hold object controls: AfxEnableControlContainer, the parameter types of
// CWnd::InvokeHelper and event sink maps.
//
// A control is an in-process COM object in a host window of the class "AtlAxWin" (com/AxHost.h):
// a dialog template places one with a class id in braces as the class of a CONTROL statement,
// CWnd::CreateControl makes one by class id. The CWnd of such a control is its host window;
// InvokeHelper calls the control's methods through it.
//
// A window's event sink map joins a control id and an event's DISPID to a handler. The handler's
// parameters take the event's arguments (integers, reals, BOOL, LPCSTR or CString), and the
// VTS_ list of the entry must count as many as the handler has, which the compiler checks.
// A handler answering BOOL that answers FALSE lets the search go on to the base classes' maps.
//
//     BEGIN_EVENTSINK_MAP(CMacroEditor, CDialog)
//         ON_EVENT(CMacroEditor, IDC_DRAWING, 1, OnSashClicked, VTS_I4)
//     END_EVENTSINK_MAP()
//
// The sinks connect to the control's first connection point (its events) when a dialog is
// initialised (before OnInitDialog) and when CWnd::CreateControl made the control, and go when
// the window that holds the map is destroyed.
#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/DispatchArguments.h"
#include "com/Variant.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"

// Registers the host window class of the controls, for dialog templates and CreateControl. COM
// must be initialised on the thread that makes controls.
void AfxEnableControlContainer();

// Parameter lists of InvokeHelper and ON_EVENT: one character per argument.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"

struct AFX_EVENTSINKMAP_ENTRY {
    UINT controlId;
    DISPID dispid;
    // Calls the handler with the event's arguments; FALSE when the handler let the event pass.
    BOOL (*invoke)(CCmdTarget* target, const com::DispatchArguments& arguments);
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;  // ends with an entry of invoke == nullptr
};

// Offers an event of control `controlId` to `target`'s sink map and its bases': TRUE when a
// handler took it.
BOOL AfxDispatchControlEvent(CCmdTarget* target, UINT controlId, DISPID dispid,
                             const com::DispatchArguments& arguments);

namespace mfc::detail {

// One argument of an event as the handler's parameter type wants it.
template <class T>
struct EventArgument {
    static_assert(std::is_arithmetic_v<T>, "an event handler takes numbers, BOOL, LPCSTR or CString");
    explicit EventArgument(const com::DispatchArguments& arguments, UINT index)
    {
        if constexpr (std::is_floating_point_v<T>)
            value = static_cast<T>(arguments.Double(index));
        else if constexpr (std::is_same_v<T, bool>)
            value = arguments.Bool(index);
        else
            value = static_cast<T>(arguments.Long(index));
    }
    T Get() const { return value; }
    T value{};
};

template <>
struct EventArgument<const char*> {
    explicit EventArgument(const com::DispatchArguments& arguments, UINT index) : text(arguments.Text(index)) {}
    const char* Get() const { return text.c_str(); }
    std::string text;
};

template <>
struct EventArgument<CString> {
    explicit EventArgument(const com::DispatchArguments& arguments, UINT index)
        : text(arguments.Text(index).c_str())
    {
    }
    const CString& Get() const { return text; }
    CString text;
};

template <class Member>
struct EventHandler;

template <class Class, class Result, class... Parameters>
struct EventHandler<Result (Class::*)(Parameters...)> {
    static constexpr size_t kCount = sizeof...(Parameters);
    static_assert(std::is_void_v<Result> || std::is_same_v<Result, BOOL>, "an event handler answers void or BOOL");

    template <Result (Class::*Member)(Parameters...)>
    static BOOL Invoke(CCmdTarget* target, const com::DispatchArguments& arguments)
    {
        return Call<Member>(static_cast<Class*>(target), arguments, std::index_sequence_for<Parameters...>());
    }

private:
    template <Result (Class::*Member)(Parameters...), size_t... Index>
    static BOOL Call(Class* object, const com::DispatchArguments& arguments, std::index_sequence<Index...>)
    {
        std::tuple<EventArgument<std::remove_cvref_t<Parameters>>...> values{
            EventArgument<std::remove_cvref_t<Parameters>>(arguments, static_cast<UINT>(Index))...};
        (void)arguments;
        if constexpr (std::is_void_v<Result>) {
            (object->*Member)(std::get<Index>(values).Get()...);
            return TRUE;
        } else {
            return (object->*Member)(std::get<Index>(values).Get()...);
        }
    }
};

}  // namespace mfc::detail

#define DECLARE_EVENTSINK_MAP()                                \
protected:                                                     \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();      \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                  \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap()                                     \
    {                                                                                           \
        using TheSinkBaseClass = baseClass;                                                     \
        static const AFX_EVENTSINKMAP_ENTRY eventEntries[] = {

#define END_EVENTSINK_MAP()                                                                   \
    {0, 0, nullptr}                                                                           \
    }                                                                                         \
    ;                                                                                         \
    static const AFX_EVENTSINKMAP eventSinkMap = {&TheSinkBaseClass::GetThisEventSinkMap, &eventEntries[0]}; \
    return &eventSinkMap;                                                                     \
    }

#define ON_EVENT(theClass, id, dispid, memberFxn, vtsParams)                                                      \
    {static_cast<UINT>(id), static_cast<DISPID>(dispid),                                                          \
     [] {                                                                                                         \
         using Handler = mfc::detail::EventHandler<decltype(&theClass::memberFxn)>;                                \
         static_assert(Handler::kCount == sizeof(vtsParams) - 1, "the VTS_ list and the handler's parameters differ"); \
         return &Handler::template Invoke<&theClass::memberFxn>;                                                  \
     }()},
