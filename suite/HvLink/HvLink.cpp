// One state for the whole process: the registered tables, the stack of open dialogs, the host's
// listener, the call log and the protocol faults. Calls out (to the listener or a table) are made
// with no lock held and on copies, so a callee may call back at once and nothing it changes can
// disturb a walk in progress.
#include "HvLink/HvLink.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "HvLink/HvLinkHost.h"

namespace hvlink {
namespace {

struct RegisteredTable {
    const HvLinkDialogCallbacks* table;
    int32_t first;
    int32_t second;
};

struct State {
    std::recursive_mutex mutex;
    std::vector<RegisteredTable> tables;   // in the order they were added
    std::vector<OpenDialog> open;          // bottom of the stack first
    int32_t loads = 0;
    HostListener* listener = nullptr;
    std::vector<Call> log;
    std::vector<ProtocolFault> faults;
};

State& TheState()
{
    static State state;
    return state;
}

intptr_t Arg(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
intptr_t Arg(int32_t value) { return value; }

void Log(const char* function, std::initializer_list<intptr_t> arguments)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.log.push_back(Call{function, arguments});
}

void Fault(ProtocolError error, const char* function)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.faults.push_back(ProtocolFault{error, function});
}

bool IsOpenLocked(const State& s, const void* dialog)
{
    return std::any_of(s.open.begin(), s.open.end(), [&](const OpenDialog& d) { return d.dialog == dialog; });
}

// The listener to tell of a notice about `dialog`, or nothing when the notice breaks the protocol
// (which is then recorded).
std::optional<HostListener*> ListenerForNotice(void* dialog, const char* function)
{
    if (!dialog) {
        Fault(ProtocolError::NullPointer, function);
        return std::nullopt;
    }
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (!IsOpenLocked(s, dialog)) {
        s.faults.push_back(ProtocolFault{ProtocolError::DialogNotOpen, function});
        return std::nullopt;
    }
    return s.listener;
}

// The table a host call for `dialog` goes to: the one added last, and only while the dialog is open.
const HvLinkDialogCallbacks* TableFor(const void* dialog)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (!dialog || s.tables.empty() || !IsOpenLocked(s, dialog))
        return nullptr;
    return s.tables.back().table;
}

template <typename Function, typename... Args>
int32_t CallTable(Function HvLinkDialogCallbacks::*slot, void* dialog, Args... args)
{
    const HvLinkDialogCallbacks* table = TableFor(dialog);
    return table && table->*slot ? (table->*slot)(dialog, args...) : 0;
}

template <typename Tell>
int32_t Notice(void* dialog, const char* function, Tell tell)
{
    std::optional<HostListener*> listener = ListenerForNotice(dialog, function);
    if (!listener)
        return 0;
    if (*listener)
        tell(**listener);
    return 1;
}

}  // namespace

void SetHostListener(HostListener* listener)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.listener = listener;
}

std::vector<OpenDialog> GetOpenDialogs()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return std::vector<OpenDialog>(s.open.rbegin(), s.open.rend());
}

int32_t Join(void* dialog, HWND window, HICON icon, int32_t select, int32_t external)
{
    Log("Join", {Arg(dialog), Arg(window), Arg(icon), Arg(select), Arg(external)});
    return CallTable(&HvLinkDialogCallbacks::JoinDialog, dialog, window, icon, select, external);
}

int32_t SetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value)
{
    Log("SetData", {Arg(dialog), Arg(object), Arg(controlId), Arg(value)});
    return CallTable(&HvLinkDialogCallbacks::SetData, dialog, object, controlId, value);
}

int32_t GetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value)
{
    Log("GetData", {Arg(dialog), Arg(object), Arg(controlId), Arg(value)});
    return CallTable(&HvLinkDialogCallbacks::GetData, dialog, object, controlId, value);
}

int32_t ExternalDlgClosed(void* dialog, int32_t result)
{
    Log("ExternalDlgClosed", {Arg(dialog), Arg(result)});
    return CallTable(&HvLinkDialogCallbacks::ExternalDlgClosed, dialog, result);
}

int32_t EnableCalculation(void* dialog, int32_t flag)
{
    Log("EnableCalculation", {Arg(dialog), Arg(flag)});
    return CallTable(&HvLinkDialogCallbacks::EnableCalculation, dialog, flag);
}

std::vector<Call> GetCallLog()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.log;
}

void ClearCallLog()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.log.clear();
}

std::vector<ProtocolFault> GetProtocolFaults()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.faults;
}

void ClearProtocolFaults()
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.faults.clear();
}

}  // namespace hvlink

using namespace hvlink;

extern "C" {

int32_t lmConAddDialogCallbacks(int32_t first, int32_t second, const HvLinkDialogCallbacks* table)
{
    Log("lmConAddDialogCallbacks", {Arg(first), Arg(second), Arg(table)});
    if (!table) {
        Fault(ProtocolError::NullPointer, "lmConAddDialogCallbacks");
        return 0;
    }
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.tables.push_back(RegisteredTable{table, first, second});
    return 1;
}

int32_t lmConRemoveDialogCallbacks(const HvLinkDialogCallbacks* table)
{
    Log("lmConRemoveDialogCallbacks", {Arg(table)});
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // The last registration of that pointer goes; a table added twice stays until removed twice.
    auto found = std::find_if(s.tables.rbegin(), s.tables.rend(),
                              [&](const RegisteredTable& t) { return t.table == table; });
    if (!table || found == s.tables.rend()) {
        s.faults.push_back(ProtocolFault{table ? ProtocolError::UnknownTable : ProtocolError::NullPointer,
                                         "lmConRemoveDialogCallbacks"});
        return 0;
    }
    s.tables.erase(std::next(found).base());
    return 1;
}

int32_t lmConLoadDialog(int32_t resourceId, void* dialog, int32_t context)
{
    Log("lmConLoadDialog", {Arg(resourceId), Arg(dialog), Arg(context)});
    if (!dialog) {
        Fault(ProtocolError::NullPointer, "lmConLoadDialog");
        return 0;
    }
    HostListener* listener = nullptr;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        if (IsOpenLocked(s, dialog)) {
            s.faults.push_back(ProtocolFault{ProtocolError::DoubleLoad, "lmConLoadDialog"});
            return 0;
        }
        s.open.push_back(OpenDialog{resourceId, dialog, context, ++s.loads});
        listener = s.listener;
    }
    // The dialog is open before the host hears of it, so the host may join its pages at once.
    if (listener)
        listener->OnLoad(resourceId, dialog, context);
    return 1;
}

int32_t lmConDlgEnd(void* dialog, int32_t result)
{
    Log("lmConDlgEnd", {Arg(dialog), Arg(result)});
    if (!dialog) {
        Fault(ProtocolError::NullPointer, "lmConDlgEnd");
        return 0;
    }
    HostListener* listener = nullptr;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        // Dialogs nest, but one may end below another (a child left open): close its entry where it is.
        auto found = std::find_if(s.open.begin(), s.open.end(), [&](const OpenDialog& d) { return d.dialog == dialog; });
        if (found == s.open.end()) {
            s.faults.push_back(ProtocolFault{ProtocolError::DialogNotOpen, "lmConDlgEnd"});
            return 0;
        }
        s.open.erase(found);
        listener = s.listener;
    }
    if (listener)
        listener->OnEnd(dialog, result);
    return 1;
}

int32_t lmConDlgActivateWnd(void* dialog, HWND window, int32_t zero, int32_t show)
{
    Log("lmConDlgActivateWnd", {Arg(dialog), Arg(window), Arg(zero), Arg(show)});
    return Notice(dialog, "lmConDlgActivateWnd",
                  [&](HostListener& listener) { listener.OnActivate(dialog, window, zero, show); });
}

int32_t lmConDlgHelp(void* dialog, HWND page)
{
    Log("lmConDlgHelp", {Arg(dialog), Arg(page)});
    return Notice(dialog, "lmConDlgHelp",
                  [&](HostListener& listener) { listener.OnHelp(dialog, page); });
}

int32_t lmConDlgAsStandard(void* dialog)
{
    Log("lmConDlgAsStandard", {Arg(dialog)});
    return Notice(dialog, "lmConDlgAsStandard",
                  [&](HostListener& listener) { listener.OnAsStandard(dialog); });
}

int32_t lmConDlgChangedSubObject(void* dialog, int32_t index)
{
    Log("lmConDlgChangedSubObject", {Arg(dialog), Arg(index)});
    return Notice(dialog, "lmConDlgChangedSubObject",
                  [&](HostListener& listener) { listener.OnChangedSubObject(dialog, index); });
}

}  // extern "C"
