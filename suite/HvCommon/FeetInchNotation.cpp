/*
 * Converts lengths between feet-and-inches text and doubles. Reading moves one cursor over the
 * text from left to right, adds the parts up in inches and divides by 12 where the code's unit is
 * feet. Writing turns the value into a whole count of the smallest step and splits that count with
 * integer division. Both look up the precision code first, and the C functions at the end turn the
 * resulting status into a number.
 */
#include "FeetInchNotation.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <system_error>

#include "DecimalRounding.h"
#include "HvCommon/HvCommon.h"
#include "TextBuffer.h"

namespace hvcommon {

namespace {

constexpr int kFeetFormat = 4;
constexpr int kInchFormat = 5;
constexpr double kInchesPerFoot = 12;
// Counts of steps above this are no longer whole numbers in a double.
constexpr double kLargestStepCount = 9007199254740992.0;  // 2^53

// One accepted precision code; stepsPerInch is also the largest denominator that Format can write
// for it.
struct Code {
    int precision;
    int format;
    int64_t stepsPerInch;
};
constexpr Code kCodes[] = {
    {0, kFeetFormat, 1},
    {2, kFeetFormat, 4},
    {18, kFeetFormat, 16},
    {5, kInchFormat, 32},
};

const Code* FindCode(int precisionCode)
{
    for (const Code& code : kCodes)
        if (code.precision == precisionCode)
            return &code;
    return nullptr;
}

// A cursor over the text that reads the notation's parts.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    bool Take(char c)
    {
        if (AtEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    bool NextIsDigit() const { return !AtEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9'; }

    // digits [('.' | ',') digits] or ('.' | ',') digits; hadSeparator tells which.
    bool Decimal(double& value, bool& hadSeparator)
    {
        // The digits are collected without the separator and the decimals counted, so 2,75 is read
        // as 275e-2, free of the locale. A second separator ends the number and stays unread.
        std::string digits;
        size_t decimals = 0;
        hadSeparator = false;
        for (; !AtEnd(); ++m_at) {
            const char c = m_text[m_at];
            if (c >= '0' && c <= '9') {
                digits += c;
                decimals += hadSeparator ? 1 : 0;
            } else if ((c == '.' || c == ',') && !hadSeparator) {
                hadSeparator = true;
            } else {
                break;
            }
        }
        if (digits.empty())
            return false;
        digits += "e-" + std::to_string(decimals);
        const std::from_chars_result parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (parsed.ec == std::errc::result_out_of_range)
            value = HUGE_VAL;  // refused as out of range once the whole text is read
        return parsed.ec == std::errc() || parsed.ec == std::errc::result_out_of_range;
    }

    bool Whole(double& value)
    {
        bool hadSeparator = false;
        // Even the bare separator in "5." is refused; the cursor has moved by then, so callers
        // must give up.
        return NextIsDigit() && Decimal(value, hadSeparator) && !hadSeparator;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

// After the whole inches: " N/D" and the optional '"'. A proper fraction only.
bool ReadFractionAndQuote(Reader& reader, bool wholeIsInteger, double& inches)
{
    reader.SkipBlanks();
    if (reader.NextIsDigit()) {
        double numerator = 0;
        double denominator = 0;
        if (!wholeIsInteger || !reader.Whole(numerator))
            return false;
        reader.SkipBlanks();
        if (!reader.Take('/'))
            return false;
        reader.SkipBlanks();
        // The zero test keeps the division below defined; 16/16 is refused because it makes
        // another whole inch.
        if (!reader.Whole(denominator) || denominator == 0 || numerator >= denominator)
            return false;
        inches += numerator / denominator;
        reader.SkipBlanks();
    }
    reader.Take('"');
    reader.SkipBlanks();
    return reader.AtEnd();
}

}  // namespace

// With code 18, 5'-3 5/16" adds up to 60 + 3 + 0.3125 = 63.3125 inches, or about 5.27604 feet.
// value is written only on Ok.
FeetInchNotation::Status FeetInchNotation::Parse(std::string_view text, int precisionCode, double& value)
{
    const Code* code = FindCode(precisionCode);
    if (!code)
        return Status::BadCode;
    Reader reader(text);
    reader.SkipBlanks();
    const bool negative = reader.Take('-');
    if (!negative)
        reader.Take('+');
    reader.SkipBlanks();

    double first = 0;
    bool firstHasDecimals = false;
    if (!reader.Decimal(first, firstHasDecimals))
        return Status::BadText;
    reader.SkipBlanks();

    double result = 0;  // in the code's unit
    const double unitInches = code->format == kFeetFormat ? kInchesPerFoot : 1;
    // What follows the first number decides its unit: a foot mark means feet, the end of the text
    // the code's unit, anything else inches. With code 0, 63 is 63 feet but 63" is 5.25 feet.
    if (reader.Take('\'')) {
        double inches = first * kInchesPerFoot;
        reader.SkipBlanks();
        const bool dash = reader.Take('-');
        reader.SkipBlanks();
        // Feet may stand alone, but a dash must be followed by inches, so 5'- fails.
        if (!reader.AtEnd() || dash) {
            double whole = 0;
            bool wholeHasDecimals = false;
            if (!reader.Decimal(whole, wholeHasDecimals))
                return Status::BadText;
            inches += whole;
            if (!ReadFractionAndQuote(reader, !wholeHasDecimals, inches))
                return Status::BadText;
        }
        result = inches / unitInches;
    } else if (reader.AtEnd()) {
        result = first;
    } else {
        double inches = first;
        if (!ReadFractionAndQuote(reader, !firstHasDecimals, inches))
            return Status::BadText;
        result = inches / unitInches;
    }
    if (!std::isfinite(result))
        return Status::OutOfRange;
    // Applied last so that the sign covers all parts: -5'-3" is -5.25 feet, not -4.75.
    value = negative ? -result : result;
    return Status::Ok;
}

// Rounds once, on the total number of steps, and splits afterwards, so carries need no extra care:
// with code 0, 5.99 feet is 71.88 inches, hence 72 steps and 6'-0", not 5'-12".
FeetInchNotation::Status FeetInchNotation::Format(double value, int formatCode, int precisionCode, std::string& text)
{
    const Code* code = FindCode(precisionCode);
    if (!code || code->format != formatCode)
        return Status::BadCode;
    if (!std::isfinite(value))
        return Status::OutOfRange;
    const double inches = std::fabs(value) * (formatCode == kFeetFormat ? kInchesPerFoot : 1);
    const double steps = std::round(inches * static_cast<double>(code->stepsPerInch));
    // Must precede the cast, which is undefined beyond the int64_t range; the multiplications may
    // also have overflowed to infinity.
    if (!(steps <= kLargestStepCount))
        return Status::OutOfRange;
    const int64_t count = static_cast<int64_t>(steps);

    // With code 18 a foot has 192 steps, so 1013 steps are 5 feet and 53 over: 3 inches and 5/16.
    const int64_t stepsPerFoot = code->stepsPerInch * 12;
    const int64_t feet = formatCode == kFeetFormat ? count / stepsPerFoot : 0;
    const int64_t rest = formatCode == kFeetFormat ? count % stepsPerFoot : count;
    const int64_t wholeInches = rest / code->stepsPerInch;
    int64_t numerator = rest % code->stepsPerInch;
    int64_t denominator = code->stepsPerInch;
    // gcd(0, n) is n, so without a fraction the divisor is still not zero.
    const int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;

    text.clear();
    // A negative value that rounds to zero steps is written without a sign.
    if (value < 0 && count > 0)
        text += '-';
    if (formatCode == kFeetFormat)
        text += std::to_string(feet) + "'-";
    text += std::to_string(wholeInches);
    if (numerator != 0)
        text += " " + std::to_string(numerator) + "/" + std::to_string(denominator);
    text += '"';
    return Status::Ok;
}

}  // namespace hvcommon

// ---- The C exports

namespace {

int32_t ConversionResult(hvcommon::FeetInchNotation::Status status)
{
    using Status = hvcommon::FeetInchNotation::Status;
    switch (status) {
    case Status::Ok: return HVCOMMON_CONV_OK;
    case Status::BadText: return HVCOMMON_CONV_BAD_TEXT;
    case Status::BadCode: return HVCOMMON_CONV_BAD_CODE;
    case Status::OutOfRange: return HVCOMMON_CONV_OUT_OF_RANGE;
    }
    return HVCOMMON_CONV_BAD_TEXT;
}

}  // namespace

// Null is refused before Parse, whose string_view has to measure the text. On failure *value keeps
// its content.
int32_t ConvStringToDouble(const char* text, int32_t precisionCode, double* value)
{
    if (!text || !value)
        return HVCOMMON_CONV_NULL_ARGUMENT;
    return ConversionResult(hvcommon::FeetInchNotation::Parse(text, precisionCode, *value));
}

// Rounds twice: to 10^roundingExponent in the value's own unit, then to the fraction step. With
// code 18 and exponent -2, 5.276 feet becomes 5.28, or 1013.76 steps, so 1014 and 5'-3 3/8". The
// buffer must hold HVCOMMON_CONV_BUFFER_SIZE bytes and is untouched on failure.
int32_t ConvDoubleToString(double value, int32_t formatCode, int32_t precisionCode, int32_t roundingExponent,
                           char* buffer)
{
    if (!buffer)
        return HVCOMMON_CONV_NULL_ARGUMENT;
    std::string text;
    const hvcommon::FeetInchNotation::Status status = hvcommon::FeetInchNotation::Format(
        hvcommon::RoundAtPowerOfTen(value, roundingExponent), formatCode, precisionCode, text);
    if (status == hvcommon::FeetInchNotation::Status::Ok)
        hvcommon::CopyToBuffer(text, buffer, HVCOMMON_CONV_BUFFER_SIZE);
    return ConversionResult(status);
}
