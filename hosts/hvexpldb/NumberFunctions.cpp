/*
 * Turns formula text into numbers and back, and steps a number by one digit while keeping a text
 * caret in place. StepValue chains the others: it reads through ReadNumber, adds the step, limits
 * the result, formats it and copies it into the caller's buffer. DigitStep derives a step from the
 * caret's place. Both count from DecimalPosition, so the weight of a digit and the shift of the
 * caret refer to the same point.
 */
#include "hvexpldb_host/NumberFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "HvCommon/HvCommon.h"
#include "win/NumberText.h"

namespace hvexpldb_host {

namespace {

constexpr int32_t kFormulaStatusWords = 5;

// Where the integer part of a number text ends: its decimal point (either mark), or behind its
// last digit when it has none.
size_t DecimalPosition(const std::string& text)
{
    const size_t mark = text.find_first_of(".,");
    if (mark != std::string::npos)
        return mark;
    // Text behind the last digit does not count: "30 m" gives 2, the place right behind the 0.
    const size_t last = text.find_last_of("0123456789");
    return last == std::string::npos ? text.size() : last + 1;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Format(double value, int32_t significantDigits, int32_t fewestDecimals)
{
    // Code 0 asks for no particular precision: the value's own digits (30 stays 30, not 3e+01).
    constexpr int32_t kOwnDigits = 15;
    if (significantDigits <= 0)
        significantDigits = kOwnDigits;
    std::string text = win::FormatReal(value, std::clamp(significantDigits, 1, 17));
    // Zeros put behind an exponent would change the number (1e+20 would become 1e+2000), so such
    // text stays as it is.
    if (text.find_first_of("eE") != std::string::npos || fewestDecimals <= 0)
        return text;
    size_t point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
        point = text.size() - 1;
    }
    // With two decimals asked for, "30" became "30." above, has 0 decimals here and ends as
    // "30.00"; longer fractions are not cut.
    const size_t decimals = text.size() - point - 1;
    if (decimals < static_cast<size_t>(fewestDecimals))
        text.append(static_cast<size_t>(fewestDecimals) - decimals, '0');
    return text;
}

void Copy(const std::string& text, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    // Text too long for the buffer is cut, with one byte kept for the terminator.
    const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

int32_t ReadNumber(const char* text, double* value)
{
    if (!text || !value)
        return 0;
    int32_t status[kFormulaStatusWords] = {};
    // A local result leaves the caller's value untouched when the formula fails.
    double result = 0;
    if (!calc_expression(text, &result, status))
        return 0;
    *value = result;
    return 1;
}

void WriteNumber(double value, int32_t significantDigits, int32_t fewestDecimals, char* buffer, int32_t size)
{
    Copy(Format(value, significantDigits, fewestDecimals), buffer, size);
}

double DigitStep(const char* text, int32_t selectionStart, int32_t)
{
    if (!text)
        return 1;
    const std::string number = text;
    size_t digit = static_cast<size_t>(std::clamp<int32_t>(selectionStart, 0, static_cast<int32_t>(number.size())));
    // A caret behind a digit, as at the end of the text, counts for that digit; with no digit on
    // either side the step is 1.
    if (digit >= number.size() || !IsDigit(number[digit])) {
        if (digit == 0 || !IsDigit(number[digit - 1]))
            return 1;
        --digit;
    }
    const size_t point = DecimalPosition(number);
    // In "12.5" the point is at 2: the digit at 0 gives 10, the one at 1 gives 1 and the one at 3
    // gives 0.1.
    const int exponent = digit < point ? static_cast<int>(point - digit) - 1 : -static_cast<int>(digit - point);
    return std::pow(10.0, exponent);
}

double RepeatFactor(int32_t) { return 1.0; }

double StepValue(const char* text, int32_t selectionStart, int32_t selectionEnd, int32_t, double, double minimum,
                 double maximum, double step, int32_t significantDigits, int32_t fewestDecimals, char* buffer,
                 int32_t size, int32_t* newStart, int32_t* newEnd)
{
    double value = 0;
    if (!ReadNumber(text, &value)) {
        if (text)
            Copy(text, buffer, size);
        if (newStart)
            *newStart = selectionStart;
        if (newEnd)
            *newEnd = selectionEnd;
        return 0;
    }
    value += step;
    // A maximum below the minimum means no limits; std::clamp must not be called with such a pair.
    if (maximum >= minimum)
        value = std::clamp(value, minimum, maximum);
    const std::string old = text;
    const std::string written = Format(value, significantDigits, fewestDecimals);
    Copy(written, buffer, size);
    // The caret keeps its distance from the decimal point, so it stays on the digit it stepped.
    const auto length = static_cast<int32_t>(written.size());
    // Stepping "9.5" by 1 writes "10.5": the point moves from 1 to 2, so a caret at 0 moves to 1,
    // before the units digit again.
    const int32_t shift = static_cast<int32_t>(DecimalPosition(written)) - static_cast<int32_t>(DecimalPosition(old));
    if (newStart)
        *newStart = std::clamp(selectionStart + shift, 0, length);
    if (newEnd)
        *newEnd = std::clamp(selectionEnd + shift, 0, length);
    return value;
}

}  // namespace hvexpldb_host
