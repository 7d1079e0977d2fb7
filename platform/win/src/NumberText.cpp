/*
 * Converts text to integers and reals and reals back to text, using the locale-independent
 * from_chars and to_chars. The parsers share one path: trim blanks, take off a sign, check the
 * characters, then convert. Malformed or out-of-range text gives nullopt, not a partial or clamped
 * value.
 */
#include "win/NumberText.h"

#include <charconv>
#include <cmath>

namespace win {

namespace {

// The result is a view into the caller's characters, so it lives no longer than they do.
std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<int64_t> ParseSignedInteger(std::string_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!AllDigits(text))
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The negative side reaches one further than the positive: "-9223372036854775808" passes, the
    // same digits without the minus do not.
    if (parsed.ec != std::errc() || magnitude > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull))
        return std::nullopt;
    // Unsigned negation wraps without overflow, which keeps the lowest value representable.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::optional<uint64_t> ParseUnsignedInteger(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    // A minus sign is not a digit, so even "-0" is refused here.
    if (!AllDigits(text))
        return std::nullopt;
    uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The character list keeps out "inf" and "nan", which from_chars would accept; the sign tests
    // refuse a second sign, as in "+-1".
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
        text[0] == '+' || text[0] == '-')
        return std::nullopt;
    double value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The end check catches leftovers: "1e" converts as 1 and stops at the "e", so it is refused.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// General format switches to an exponent when the digits run short: 1234567 with 3 significant
// digits gives "1.23e+06".
std::string FormatReal(double value, int significantDigits)
{
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    return std::string(buffer, written.ptr);
}

}  // namespace win
