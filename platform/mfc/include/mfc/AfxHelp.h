// Help requests. There is no help viewer here: WinHelp records each request, and tests (or a
// program that shows help its own way) read them through an observer.
#pragma once

#include <string>

#include "win/WinHelp.h"
#include "win/WinTypes.h"

constexpr DWORD HID_BASE_COMMAND = 0x00010000;
// The class library's request to the active window (a property sheet's page) for its help; a
// nonzero answer says it was given.
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr DWORD HID_BASE_RESOURCE = 0x00020000;

namespace mfc {

struct HelpRequest {
    std::string helpFile;  // the application's help file (a Windows path)
    UINT command = 0;  // HELP_CONTEXT, HELP_INDEX...
    DWORD_PTR data = 0;  // the context id for HELP_CONTEXT
};

using HelpObserver = void (*)(const HelpRequest& request, void* context);
// Null removes the observer.
void SetHelpObserver(HelpObserver observer, void* context);
void RecordHelpRequest(const HelpRequest& request);

}  // namespace mfc
