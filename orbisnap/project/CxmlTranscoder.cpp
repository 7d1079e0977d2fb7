/*
 * Converts attribute text to numbers and lists, and the parser's UTF-16 text to single bytes.
 * ReadDigits does the scanning for ToInt and both list readers, while ToReal relies on strtod_l
 * with a fixed C locale. ToIndexList needs an object because its ranges draw on an allowance
 * shared by the calls since the last reset. The list readers append and leave what the list
 * already holds.
 */
#include "CxmlTranscoder.h"

#include <locale.h>

#include <cstdlib>

namespace {

bool TranscoderIsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The blanks that atoi and strtod skip in the C locale.
bool IsSpace(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Reads the digits at `position` onward, modulo 2^32, and leaves `position` after them.
uint32_t ReadDigits(const std::string& text, size_t& position)
{
    // Unsigned arithmetic wraps by definition, so 4294967296 reads as 0.
    uint32_t value = 0;
    for (; position < text.size() && TranscoderIsDigit(text[position]); ++position)
        value = value * 10 + static_cast<uint32_t>(text[position] - '0');
    return value;
}

locale_t ClassicLocale()
{
    // Created at the first call and kept until the process ends; a local static is initialised
    // once even when threads race.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

CxmlTranscoder::CxmlTranscoder() = default;

CxmlTranscoder::~CxmlTranscoder() = default;

int32_t CxmlTranscoder::ToInt(const std::string& text)
{
    size_t position = 0;
    while (position < text.size() && IsSpace(text[position]))
        ++position;
    bool negative = false;
    // At most one sign is taken: "--5" has no digit after the first sign and reads as 0.
    if (position < text.size() && (text[position] == '-' || text[position] == '+'))
        negative = text[position++] == '-';
    const uint32_t magnitude = ReadDigits(text, position);
    // Negating as unsigned avoids signed overflow: "-2147483648" gives 0x80000000, the smallest
    // int32_t.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

double CxmlTranscoder::ToReal(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, ClassicLocale());
}

bool CxmlTranscoder::ToBool(const std::string& text)
{
    return ToInt(text) != 0;
}

void CxmlTranscoder::ToIndexList(const std::string& text, std::vector<int32_t>& list)
{
    uint32_t rangeStart = 0;  // 0: no range open
    uint32_t lastValue = 0;
    auto append = [&](uint32_t value) {
        // Set for a range's end too, so ranges chain: "1-3-5" gives 1 2 3 4 5.
        lastValue = value;
        if (rangeStart == 0) {
            list.push_back(static_cast<int32_t>(value));
            return;
        }
        // The start is in the list already, so "5-7" adds 7 - 5 = 2 values. An end not above the
        // start adds nothing: "7-5" leaves only 7.
        if (value > rangeStart) {
            const uint64_t count = value - rangeStart;
            if (count <= kMaxValuesPerRange && count <= m_rangeAllowance) {
                m_rangeAllowance -= count;
                // The counter has 64 bits because a 32-bit one could never pass an end of
                // 4294967295.
                for (uint64_t v = uint64_t{rangeStart} + 1; v <= value; ++v)
                    list.push_back(static_cast<int32_t>(v));
            } else {
                list.push_back(static_cast<int32_t>(value));
            }
        }
        rangeStart = 0;
    };
    size_t position = 0;
    while (position < text.size()) {
        if (TranscoderIsDigit(text[position])) {
            append(ReadDigits(text, position));
            continue;
        }
        // Before any number, or after a 0, this leaves the range closed, so "0-3" gives 0 3.
        // Blanks around the sign do not matter: "5 - 7" is a range.
        if (text[position] == '-')
            rangeStart = lastValue;
        ++position;
    }
}

void CxmlTranscoder::ToByteList(const std::string& text, std::vector<uint8_t>& list)
{
    size_t position = 0;
    while (position < text.size()) {
        if (TranscoderIsDigit(text[position]))
            list.push_back(static_cast<uint8_t>(ReadDigits(text, position) & 0xFF));
        else
            ++position;
    }
}

std::string CxmlTranscodeToString(const char16_t* text)
{
    if (!text)
        return {};
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return CxmlTranscodeToLatin1(text, length);
}

std::string CxmlTranscodeToLatin1(const char16_t* text, size_t length)
{
    std::string latin1;
    if (!text)
        return latin1;
    latin1.reserve(length);
    for (size_t i = 0; i < length && text[i] != 0; ++i) {
        const char16_t unit = text[i];
        if (unit <= 0xFF) {
            latin1 += static_cast<char>(unit);
            continue;
        }
        latin1 += '?';
        // The bound keeps the look-ahead inside the text; a surrogate without its partner gives a
        // "?" of its own.
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1]))
            ++i;
    }
    return latin1;
}
