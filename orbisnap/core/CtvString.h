// The text type of every component: file names, element names, messages, preference values.
#pragma once

#include <cstdio>
#include <string>

// A sequence of UTF-16 code units with value semantics. A "wide character" is one 16-bit unit
// here (char16_t), never wchar_t, which is 32 bits wide on this system; lengths and positions
// count units, not characters. The system's multibyte text is UTF-8: strings are built from it,
// hand out a copy of themselves in it, and format with printf on it. The conversions do not
// depend on the process locale. "Not found" is -1.
class CtvString {
public:
    CtvString() = default;
    // Multibyte text; invalid UTF-8 gives the empty text, and so does a null pointer.
    CtvString(const char* text);
    CtvString(const std::string& text);
    // Wide text up to its terminator; a null pointer gives the empty text.
    CtvString(const char16_t* text);
    CtvString(const std::u16string& text);
    CtvString(unsigned count, char16_t unit);
    // `count` copies of one multibyte byte; empty when the byte is not a character on its own.
    CtvString(unsigned count, char byte);
    CtvString(const CtvString& other);  // copies the text only, not the multibyte copy
    CtvString(CtvString&& other) noexcept;
    virtual ~CtvString();

    // Every assignment drops the multibyte copy. A null wide pointer leaves the text as it was.
    CtvString& operator=(const CtvString& other);
    CtvString& operator=(CtvString&& other) noexcept;
    CtvString& operator=(const char* text);
    CtvString& operator=(const std::string& text);
    CtvString& operator=(const char16_t* text);
    CtvString& operator=(const std::u16string& text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // index in 0..length; the length itself reads as 0. Throws std::out_of_range beyond.
    char16_t GetAt(int index) const;
    // index in 0..length-1; throws std::out_of_range beyond. Writes change only this string.
    char16_t& operator[](int index);
    const char16_t* GetBuffer() const { return m_text.c_str(); }

    // The text as UTF-8, kept in the string: valid until the next GetMultiByte, assignment or
    // destruction. A text with an unpaired surrogate has the empty text as its multibyte copy.
    char* GetMultiByte();
    operator const char*() { return GetMultiByte(); }
    std::string ToStdString() const;  // the same conversion, as a value
    std::u16string ToStdWString() const;  // the units up to the first zero unit

    // Decimal number at the start of the text (leading white space skipped); 0 when there is none.
    // The decimal point is '.' whatever the locale.
    double ToDouble() const;
    int ToInt() const;  // saturates at the limits of int
    CtvString& SetInt(int value);  // "%d"
    CtvString& SetDouble(double value);  // "%lf": six decimals

    // printf into `out` through one process-wide buffer of 32768 bytes: longer output is cut at a
    // character boundary. %s takes a char* (such as another string's GetMultiByte). Not reentrant:
    // the user-interface thread formats.
    static CtvString& Format(CtvString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

    CtvString& operator+=(const CtvString& other);
    CtvString& operator+=(const char16_t& unit);

    // Case mapping unit by unit through the C.UTF-8 locale, whatever the process locale.
    CtvString& MakeUpper();
    CtvString& MakeLower();

    // Comparisons are on unsigned 16-bit units; multibyte operands are converted first.
    bool operator==(const CtvString& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const;
    bool operator==(const std::string& text) const;
    bool operator==(const char16_t* text) const;
    bool operator==(const std::u16string& text) const { return m_text == text; }
    bool operator<(const CtvString& other) const { return m_text < other.m_text; }
    bool operator<=(const CtvString& other) const { return m_text <= other.m_text; }
    bool operator>(const CtvString& other) const { return m_text > other.m_text; }
    bool operator>=(const CtvString& other) const { return m_text >= other.m_text; }
    bool EqualsNoCase(const CtvString& other) const;

    // At most `count` units from `start` (a negative count: to the end); empty when start is past
    // the end. A negative start throws std::out_of_range.
    CtvString Mid(int start, int count) const;
    CtvString Left(int count) const { return Mid(0, count); }
    CtvString Right(int count) const;

    int Find(const CtvString& sub, int start) const;
    // Searches back from the end (fromEnd 0) or from unit length - fromEnd - 1.
    int ReverseFind(const CtvString& sub, int fromEnd) const;
    int FindOneOf(const CtvString& set, int start) const;
    int ReverseFindOneOf(const CtvString& set, int start) const;  // a negative start: from the end
    int FindNoneOf(const CtvString& set, int start) const;

    // Both throw std::out_of_range for a position outside 0..length.
    void Truncate(int pos);
    void Delete(int index, int count);
    CtvString& TrimLeft(CtvString set);
    CtvString& TrimRight(CtvString set);

    // Stream form, little-endian: a signed 32-bit length, then, when it is not 0, the units and
    // one zero unit. Both return false on a short write or read; a failed Read leaves the text as
    // it was.
    bool Write(FILE* stream) const;
    bool Read(FILE* stream);

private:
    std::u16string m_text;
    std::string m_multiByte;  // the last result of GetMultiByte
};

CtvString operator+(const CtvString& first, const CtvString& second);
CtvString operator+(const CtvString& text, const char16_t& unit);
