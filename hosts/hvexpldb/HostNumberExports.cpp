// The number functions under the names the catalogue looks up in the running program. Built into
// the host programs themselves (not their library), whose symbols are exported.
#include "hvexpldb_host/NumberFunctions.h"

// C linkage keeps the names unmangled, so a lookup by plain name finds them, and default
// visibility keeps them exported even when the build hides symbols.
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))

HOST_EXPORT int32_t StringToDouble(const char* text, double* value) { return hvexpldb_host::ReadNumber(text, value); }

HOST_EXPORT void DoubleToString(double value, int32_t significantDigits, int32_t fewestDecimals, char* buffer,
                                int32_t size)
{
    hvexpldb_host::WriteNumber(value, significantDigits, fewestDecimals, buffer, size);
}

HOST_EXPORT double PMFaktor(const char* text, int32_t selectionStart, int32_t selectionEnd)
{
    return hvexpldb_host::DigitStep(text, selectionStart, selectionEnd);
}

HOST_EXPORT double AutoRepeatFaktor(int32_t up) { return hvexpldb_host::RepeatFactor(up); }

// C linkage carries no parameter types: a caller that looks the name up would still find a
// function whose signature had changed, and would pass it the wrong arguments. The order and
// widths here therefore have to stay as the catalogue expects them, the two reserved arguments
// included.
HOST_EXPORT double ChangeValue(const char* text, int32_t selectionStart, int32_t selectionEnd, int32_t reserved,
                               double reservedValue, double minimum, double maximum, double step,
                               int32_t significantDigits, int32_t fewestDecimals, char* buffer, int32_t size,
                               int32_t* newStart, int32_t* newEnd)
{
    return hvexpldb_host::StepValue(text, selectionStart, selectionEnd, reserved, reservedValue, minimum, maximum,
                                    step, significantDigits, fewestDecimals, buffer, size, newStart, newEnd);
}
