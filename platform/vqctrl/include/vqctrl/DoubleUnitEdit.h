// The number field with a unit (class "DoubleUnitEdit"): a double value with a minimum and a
// maximum, typed by the person into an edit and shown with its unit text after the number.
//
// Register the class once per process with RegisterDoubleUnitEdit; dialog templates then name it:
//     CONTROL "cm", IDC_WIDTH, "DoubleUnitEdit", WS_TABSTOP, 60, 20, 50, 13
// The creation text is the unit. The window text is the number as typed (so "12,5" reads as the
// person wrote it); numbers are written in the C locale and a decimal comma is accepted on input.
//
// The parent hears DUEN_VALUECHANGED (WM_COMMAND, the control's id and handle) each time the text
// becomes a value within the range, whether typed or set with DUEM_SETVALUE.
#pragma once

#include "win/WinTypes.h"

namespace vqctrl {

constexpr const char* kDoubleUnitEditClass = "DoubleUnitEdit";

// Messages. Values travel by pointer, as a double does not fit every WPARAM.
constexpr UINT DUEM_SETVALUE = 0x0400 + 0x51;  // lParam: const double*; the text shows it
constexpr UINT DUEM_GETVALUE = 0x0400 + 0x52;  // lParam: double*; TRUE when the text is a value in range
constexpr UINT DUEM_SETRANGE = 0x0400 + 0x53;  // lParam: const double[2], minimum and maximum
constexpr UINT DUEM_GETRANGE = 0x0400 + 0x54;  // lParam: double[2]
constexpr UINT DUEM_SETUNIT = 0x0400 + 0x55;   // lParam: const char*
// Notification code.
constexpr WORD DUEN_VALUECHANGED = 0x0A01;

// Registers the class as a global one; true when it is there (also when it was already).
bool RegisterDoubleUnitEdit();

// The value the text holds: false for a text that is no number or lies outside the range.
bool GetDoubleValue(HWND control, double& value);
void SetDoubleValue(HWND control, double value);
void SetDoubleRange(HWND control, double minimum, double maximum);

}  // namespace vqctrl
