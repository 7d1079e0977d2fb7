// The host program's number functions, which the catalogue looks up by name in the running
// program: reading a number field (a formula is allowed), writing one in the host's form, and the
// spin step of the digit at the caret. A program that lacks one of them still gets working fields:
// plain numbers are then read and written in the C locale and stepped digit by digit here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which of the five functions the running program exports.
struct HostNumberPresence {
    bool stringToDouble, doubleToString, digitStep, repeatFactor, changeValue;
};
HostNumberPresence HostNumbersPresent();

// The value of a text, or none when it is no number (nor a formula the host accepts).
std::optional<double> HostStringToDouble(const std::string& text);
// The text of a value with its two precision codes: significant digits, fewest decimals.
std::string HostDoubleToString(double value, int32_t significantDigits, int32_t fewestDecimals);
// The step of the digit at the caret (1 for the units, 10 for the tens, 0.1 for the first decimal).
double HostDigitStep(const std::string& text, int32_t selectionStart, int32_t selectionEnd);
// The acceleration of a held spin button; `up` is 1 for a positive delta.
double HostRepeatFactor(int32_t up);

// A stepped field: its new text and selection.
struct SteppedText {
    std::string text;
    int32_t selectionStart, selectionEnd;
};
// Adds `step` to the value of `text`, kept within [minimum, maximum], written with 6 significant
// digits and at least one decimal; a text that is no number is left as it is.
SteppedText HostChangeValue(const std::string& text, int32_t selectionStart, int32_t selectionEnd, double minimum,
                            double maximum, double step);

// The C-locale forms the fallbacks use, for the tests and for callers that want them.
std::optional<double> ReadPlainNumber(const std::string& text);
std::string WritePlainNumber(double value, int32_t significantDigits, int32_t fewestDecimals);
