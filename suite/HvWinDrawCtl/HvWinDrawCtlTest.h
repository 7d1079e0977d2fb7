// Test interface of HvWinDrawCtl, for its own tests and for test hosts: the log of the method calls
// the controls received, and where to click or drag to hit a sash, a glazing bar or a dimension.
//
// `control` is the control's window or the window hosting it. Points are in the control window's
// client coordinates, for win::testing::Driver; each function returns 0 (point untouched) when the
// window is no control or the index is not shown.
#pragma once

#include <cstdint>

#include "HvWinDrawCtl/HvWinDrawCtl.h"

extern "C" {

// Every method call of every control, oldest first: "SetEditMode(1)",
// "LoadMakroFiles(Z:\tmp\a.afm,Z:\tmp\a.afm)".
HVWINDRAWCTL_API int32_t HvWinDrawCtlTest_CallCount();
HVWINDRAWCTL_API const char* HvWinDrawCtlTest_Call(int32_t index);
HVWINDRAWCTL_API void HvWinDrawCtlTest_ClearCalls();

// Inside the sash's first pane, away from its bars.
HVWINDRAWCTL_API int HvWinDrawCtlTest_SashPoint(HWND control, int32_t sash, POINT* point);
// On a glazing bar, numbered over all sashes in order, vertical bars of a sash before horizontal.
HVWINDRAWCTL_API int HvWinDrawCtlTest_BarPoint(HWND control, int32_t bar, POINT* point);
// On the dimension line at `length` cm from its start: its current length is the end handle, a
// drag from there to another length's point sets that length (rounded to whole cm).
HVWINDRAWCTL_API int HvWinDrawCtlTest_DimensionPoint(HWND control, int32_t dimension, double length, POINT* point);
// How often the control has painted its window.
HVWINDRAWCTL_API int32_t HvWinDrawCtlTest_PaintCount(HWND control);

}  // extern "C"
