// The host's side of HvLink: what a host program (or a test standing for one) sees of the dialogs
// that are open, and how it reaches them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvLink/HvLink.h"

namespace hvlink {

// Told of every notice the dialogs send, with the arguments as they were passed. A listener may call
// back into HvLink at once (join a page from inside OnLoad).
class HVLINK_API HostListener {
public:
    virtual ~HostListener() = default;
    virtual void OnLoad(int32_t resourceId, void* dialog, int32_t context) = 0;
    virtual void OnActivate(void* dialog, HWND window, int32_t zero, int32_t show) = 0;
    virtual void OnHelp(void* dialog, HWND page) = 0;
    virtual void OnAsStandard(void* dialog) = 0;
    virtual void OnChangedSubObject(void* dialog, int32_t index) = 0;
    virtual void OnEnd(void* dialog, int32_t result) = 0;
};

// The listener stays the caller's; null removes it.
HVLINK_API void SetHostListener(HostListener* listener);

struct OpenDialog {
    int32_t resourceId;
    void* dialog;
    int32_t context;
    int32_t loadOrder;  // counts loads since the library started, from 1
};

// The dialogs open now, the one loaded last first.
HVLINK_API std::vector<OpenDialog> GetOpenDialogs();

// Calls of the registered table (the one added last) for an open dialog. A dialog that is not open,
// or no table, gives 0 without reaching the table.
HVLINK_API int32_t Join(void* dialog, HWND window, HICON icon, int32_t select, int32_t external);
HVLINK_API int32_t SetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value);
HVLINK_API int32_t GetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value);
HVLINK_API int32_t ExternalDlgClosed(void* dialog, int32_t result);
HVLINK_API int32_t EnableCalculation(void* dialog, int32_t flag);

// Every call of the dialog library's eight functions and of the host calls above, in call order.
// Pointers and handles are logged as their addresses.
struct Call {
    std::string function;
    std::vector<intptr_t> arguments;
    bool operator==(const Call&) const = default;
};
HVLINK_API std::vector<Call> GetCallLog();
HVLINK_API void ClearCallLog();

// Calls that broke the order of the protocol (a second load of one dialog; an end or a notice for a
// dialog that is not open; removing a table never added; a null table or dialog). The call itself
// did nothing harmful; these say what it was.
enum class ProtocolError { DoubleLoad, DialogNotOpen, UnknownTable, NullPointer };
struct ProtocolFault {
    ProtocolError error;
    std::string function;
    bool operator==(const ProtocolFault&) const = default;
};
HVLINK_API std::vector<ProtocolFault> GetProtocolFaults();
HVLINK_API void ClearProtocolFaults();

}  // namespace hvlink
