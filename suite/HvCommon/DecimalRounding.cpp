#include "DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "HvCommon/HvCommon.h"

namespace hvcommon {

namespace {

constexpr int kSignificantDigits = 15;  // what a double holds for certain

}  // namespace

double RoundAtPowerOfTen(double value, int exponent)
{
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;

    // d.dddddddddddddde±x: the digits and the power of ten of the first one, free of the locale.
    char text[40];
    const std::to_chars_result printed =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, kSignificantDigits - 1);
    if (printed.ec != std::errc())
        return value;
    std::string digits;
    const char* p = text;
    for (; p < printed.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int firstPower = 0;  // written "e+05" or "e-05"
    std::from_chars(p + (p[1] == '+' ? 2 : 1), printed.ptr, firstPower);

    // Digits whose place is 10^exponent or above are kept; the next one decides.
    const long long kept = static_cast<long long>(firstPower) - exponent + 1;
    if (kept < 0)
        return 0.0;
    std::string rounded;
    if (kept >= kSignificantDigits) {
        rounded = digits + "e" + std::to_string(firstPower - (kSignificantDigits - 1));
    } else {
        uint64_t whole = kept == 0 ? 0 : std::stoull(digits.substr(0, static_cast<size_t>(kept)));
        if (digits[static_cast<size_t>(kept)] >= '5')
            ++whole;
        if (whole == 0)
            return 0.0;
        rounded = std::to_string(whole) + "e" + std::to_string(exponent);
    }
    double result = 0;
    const std::from_chars_result parsed = std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    if (parsed.ec != std::errc() || !std::isfinite(result))
        return value;
    return value < 0 ? -result : result;
}

}  // namespace hvcommon

double HvCommon_PRound(double value, int32_t exponent)
{
    return hvcommon::RoundAtPowerOfTen(value, exponent);
}
