/*
 * Reads, writes and steps the numbers of text fields through functions that the running program
 * exports, with C-locale replacements for those it lacks. Each Host function asks Lookup for one
 * shared table of function pointers and tests just the pointer it needs, so host functions and
 * replacements can be mixed. The stepping replacement chains the plain reader, a clamp and the
 * plain writer, then places the caret by its distance from the decimal point.
 */
#include "hvexpldb/HostNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "win/WinModule.h"

namespace {

using StringToDoubleFunction = int32_t (*)(const char* text, double* value);
using DoubleToStringFunction = void (*)(double value, int32_t significantDigits, int32_t fewestDecimals, char* buffer,
                                        int32_t size);
using DigitStepFunction = double (*)(const char* text, int32_t selectionStart, int32_t selectionEnd);
using RepeatFactorFunction = double (*)(int32_t up);
using ChangeValueFunction = double (*)(const char* text, int32_t selectionStart, int32_t selectionEnd,
                                       int32_t reserved, double reservedValue, double minimum, double maximum,
                                       double step, int32_t significantDigits, int32_t fewestDecimals, char* buffer,
                                       int32_t size, int32_t* newStart, int32_t* newEnd);

constexpr int32_t kNumberTextSize = 256;

struct Functions {
    StringToDoubleFunction read = nullptr;
    DoubleToStringFunction write = nullptr;
    DigitStepFunction digitStep = nullptr;
    RepeatFactorFunction repeat = nullptr;
    ChangeValueFunction change = nullptr;
    bool looked = false;
};

// A null module name means the program's executable, not this library. The result is null when the
// name is not exported, and the cast is unchecked, so the function type must match the export
// exactly.
template <typename Function>
Function ProgramFunction(const char* name)
{
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleA(nullptr), name));
}

// Looked up at the first use, and again while a reader or writer is missing (a program may
// export them later, through a library it loads).
const Functions& Lookup()
{
    static Functions functions;
    // A missing step, repeat or change function does not start a new search by itself; it is
    // looked for again only along with a missing reader or writer.
    if (!functions.looked || !functions.read || !functions.write) {
        functions.read = ProgramFunction<StringToDoubleFunction>("StringToDouble");
        functions.write = ProgramFunction<DoubleToStringFunction>("DoubleToString");
        functions.digitStep = ProgramFunction<DigitStepFunction>("PMFaktor");
        functions.repeat = ProgramFunction<RepeatFactorFunction>("AutoRepeatFaktor");
        functions.change = ProgramFunction<ChangeValueFunction>("ChangeValue");
        functions.looked = true;
    }
    return functions;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Where the integer part of a number text ends: its decimal point, or the end of its digits.
size_t DecimalPosition(const std::string& text)
{
    // "12.5" gives 2. Without a point, trailing non-digits are skipped, so "120 mm" gives 3, and a
    // text without digits gives 0.
    const size_t point = text.find('.');
    if (point != std::string::npos)
        return point;
    size_t end = text.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1])))
        --end;
    return end;
}

}  // namespace

HostNumberPresence HostNumbersPresent()
{
    const Functions& f = Lookup();
    return {f.read != nullptr, f.write != nullptr, f.digitStep != nullptr, f.repeat != nullptr, f.change != nullptr};
}

std::optional<double> ReadPlainNumber(const std::string& text)
{
    std::string plain = Trimmed(text);
    // std::from_chars accepts a leading minus but no plus, so "+5" would fail without this.
    if (!plain.empty() && plain[0] == '+')
        plain.erase(0, 1);
    if (plain.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text has to be used up, which refuses "12mm" and "1,5"; "inf" and "nan" do parse
    // and are refused by the last test.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string WritePlainNumber(double value, int32_t significantDigits, int32_t fewestDecimals)
{
    char buffer[kNumberTextSize] = {};
    const int digits = std::clamp(significantDigits, 1, 17);
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, digits);
    if (error != std::errc())
        return {};
    std::string text(buffer, end);
    // Zeros appended to an exponent would change the value: 1234567 with 6 digits is written
    // "1.23457e+06" and stays so.
    if (text.find_first_of("eE") != std::string::npos || !std::isfinite(value))
        return text;
    size_t point = text.find('.');
    // With at least 3 decimals, "2.5" counts one and gains two zeros, "2.500"; with at least 1,
    // "3" first gets its point and becomes "3.0".
    int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (decimals < fewestDecimals && point == std::string::npos)
        text += '.';
    for (; decimals < fewestDecimals; ++decimals)
        text += '0';
    return text;
}

std::optional<double> HostStringToDouble(const std::string& text)
{
    const Functions& f = Lookup();
    if (!f.read)
        return ReadPlainNumber(text);
    double value = 0;
    // Zero from the host means that it could not read the text.
    if (!f.read(text.c_str(), &value))
        return std::nullopt;
    return value;
}

std::string HostDoubleToString(double value, int32_t significantDigits, int32_t fewestDecimals)
{
    const Functions& f = Lookup();
    if (!f.write)
        return WritePlainNumber(value, significantDigits, fewestDecimals);
    char buffer[kNumberTextSize] = {};
    f.write(value, significantDigits, fewestDecimals, buffer, kNumberTextSize);
    // Ends the text even if the host filled all 256 bytes.
    buffer[kNumberTextSize - 1] = 0;
    return buffer;
}

double HostDigitStep(const std::string& text, int32_t selectionStart, int32_t selectionEnd)
{
    const Functions& f = Lookup();
    if (f.digitStep)
        return f.digitStep(text.c_str(), selectionStart, selectionEnd);
    // The digit behind the caret, or the one before it at a point or at the end.
    auto isDigit = [&](long i) {
        return i >= 0 && i < static_cast<long>(text.size()) && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    // In "12.5" the point is at 2: caret 0 gives 10, caret 2 stands on the point and falls back to
    // the 2, giving 1, and carets 3 and 4 both give 0.1. The selection's end plays no part here.
    long at = std::clamp<long>(selectionStart, 0, static_cast<long>(text.size()));
    if (!isDigit(at))
        --at;
    // No digit on either side of the caret, as in an empty text: step by units.
    if (!isDigit(at))
        return 1.0;
    const long point = static_cast<long>(DecimalPosition(text));
    return at < point ? std::pow(10.0, static_cast<double>(point - at - 1)) : std::pow(10.0, static_cast<double>(point - at));
}

double HostRepeatFactor(int32_t up)
{
    const Functions& f = Lookup();
    // A factor of 1 leaves the step without acceleration.
    return f.repeat ? f.repeat(up) : 1.0;
}

SteppedText HostChangeValue(const std::string& text, int32_t selectionStart, int32_t selectionEnd, double minimum,
                            double maximum, double step)
{
    const Functions& f = Lookup();
    if (f.change) {
        char buffer[kNumberTextSize] = {};
        // Preset to the caller's selection, which therefore stands if the host does not write
        // them.
        int32_t start = selectionStart, end = selectionEnd;
        f.change(text.c_str(), selectionStart, selectionEnd, 0, 0.0, minimum, maximum, step, 6, 1, buffer, kNumberTextSize,
                 &start, &end);
        buffer[kNumberTextSize - 1] = 0;
        return {buffer, start, end};
    }
    const std::optional<double> value = ReadPlainNumber(text);
    if (!value)
        return {text, selectionStart, selectionEnd};
    // std::clamp requires a lower bound not above the upper one; with a maximum below the minimum,
    // the result is the minimum.
    const double stepped = std::clamp(*value + step, minimum, std::max(minimum, maximum));
    std::string written = WritePlainNumber(stepped, 6, 1);
    // The caret stays on the same digit, counted from the decimal point.
    const long fromPoint = static_cast<long>(DecimalPosition(text)) - selectionStart;
    // "9.5" with the caret at 0 is 1 before its point; stepped to "10.5" the caret moves to 1,
    // still on the units. From "10.5" at 0 down to "9.5" the sum is -1, hence the clamp.
    const long caret = std::clamp<long>(static_cast<long>(DecimalPosition(written)) - fromPoint, 0,
                                        static_cast<long>(written.size()));
    return {written, static_cast<int32_t>(caret), static_cast<int32_t>(caret)};
}
