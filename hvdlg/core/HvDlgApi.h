// What leaves the dialog library: C exports and the classes hosts and later dialogs derive from.
// Everything else is built hidden.
#pragma once

#define HVDLG_API __attribute__((visibility("default")))
#define HVDLG_EXPORT extern "C" HVDLG_API
