// Attribute text to numbers, flags and lists, and the parser's UTF-16 text to ISO-8859-1.
//
// Conversions never fail: text that is not a number reads as 0, or as the value of its longest
// valid start. None depends on the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CxmlTranscoder {
public:
    CxmlTranscoder();
    virtual ~CxmlTranscoder();

    // Decimal digits after leading blanks and an optional sign, taken modulo 2^32, so
    // "4294967295" reads as -1 and unsigned values written in full read back.
    static int32_t ToInt(const std::string& text);
    // As strtod in the C locale: "1.5e2abc" reads as 150.
    static double ToReal(const std::string& text);
    // ToInt of the text is not 0 ("true" is false).
    static bool ToBool(const std::string& text);
    // Appends the numbers of a list such as "2 5-7" (2 5 6 7). Any byte but a digit separates; a
    // "-" between two numbers stands for the values between them when the second is the greater,
    // so a minus sign never makes a number negative. A range that would add more values than the
    // bounds below appends only its end.
    void ToIndexList(const std::string& text, std::vector<int32_t>& list);
    // Appends every run of digits, cut to its low 8 bits: "255 256 -3" is 255 0 3.
    static void ToByteList(const std::string& text, std::vector<uint8_t>& list);

    // Bounds on what ranges of index lists may add, against texts made to exhaust memory.
    static constexpr uint32_t kMaxValuesPerRange = 1u << 24;
    static constexpr uint64_t kMaxRangeValuesPerParse = 1u << 26;

protected:
    // Gives a new parse its whole allowance of range values.
    void ResetRangeAllowance() { m_rangeAllowance = kMaxRangeValuesPerParse; }

private:
    uint64_t m_rangeAllowance = kMaxRangeValuesPerParse;
};

// UTF-16 as the parser hands it over to ISO-8859-1: a unit up to 0xFF is that byte, any other
// character one "?" (a surrogate pair counts once). Stops at a zero unit; null gives "".
std::string CxmlTranscodeToString(const char16_t* text);
std::string CxmlTranscodeToLatin1(const char16_t* text, size_t length);
