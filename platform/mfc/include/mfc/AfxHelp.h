// The class library's help: ids of help topics and the request to a window for its help. The
// help program itself, its commands and its observer are the window system's (win/WinHelp.h).
#pragma once

#include "win/WinHelp.h"
#include "win/WinTypes.h"

constexpr DWORD HID_BASE_COMMAND = 0x00010000;
// The class library's request to the active window (a property sheet's page) for its help; a
// nonzero answer says it was given.
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr DWORD HID_BASE_RESOURCE = 0x00020000;

namespace mfc {

using HelpRequest = win::HelpRequest;
using HelpObserver = win::HelpObserver;
using win::SetHelpObserver;

}  // namespace mfc
