// The number functions a host program exports for the catalogue's number fields: reading a field
// (a formula is allowed), writing one, and the spin step of the digit at the caret.
//
// Precision codes of the writers: the first is the number of significant digits (0: the value's
// own digits), the second the fewest digits shown after the decimal point ("14" with 7 and 1 is
// "14.0"). Texts are in the C locale: a point before the fraction, no grouping.
#pragma once

#include <cstdint>

namespace hvexpldb_host {

// Nonzero, with the value in *value, when `text` reads as a number or a formula.
int32_t ReadNumber(const char* text, double* value);
// Writes `value` into `buffer` (`size` bytes, cut at the end when too small).
void WriteNumber(double value, int32_t significantDigits, int32_t fewestDecimals, char* buffer, int32_t size);
// The step of the digit at the caret (`selectionStart`; the digit behind it, or the one before it
// at a point or the end): 1 for the units, 10 for the tens, 0.1 for the first decimal... 1 for a
// text without digits there.
double DigitStep(const char* text, int32_t selectionStart, int32_t selectionEnd);
// The acceleration of a held spin button: the catalogue's steps are one digit at a time.
double RepeatFactor(int32_t up);
// Adds `step` to the value of `text`, kept within `minimum` and `maximum`, writes the result with
// the precision codes and puts the caret on the same digit (counted from the decimal point).
// Answers the new value; a text that does not read is left as it is and answers 0.
double StepValue(const char* text, int32_t selectionStart, int32_t selectionEnd, int32_t reserved,
                 double reservedValue, double minimum, double maximum, double step, int32_t significantDigits,
                 int32_t fewestDecimals, char* buffer, int32_t size, int32_t* newStart, int32_t* newEnd);

}  // namespace hvexpldb_host
