/*
 * Keeps text as 16-bit units and converts at the edges: narrow text is decoded from UTF-8 on the
 * way in and encoded again on the way out, and a conversion that fails gives empty text. Searches
 * work on unit indexes and report -1 for no match, while the editing methods change the text in
 * place. A second, narrow buffer exists just to back the pointer from GetMultiByte, and the
 * assignments drop it. Write and Read are a pair that share one binary layout.
 */
#include "CtvString.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace {

constexpr size_t kFormatBufferSize = 32768;
// Because the buffer is shared, two Format calls must not run at the same time.
char g_formatBuffer[kFormatBufferSize];  // shared by every Format call

// Stream form: units are written and read in chunks of this many bytes, so that a length the
// stream cannot back is never allocated up front.
constexpr size_t kStreamChunkBytes = 8192;

// Case mapping must not follow the process locale (the same text must compare the same in CI and
// on a desktop), so it goes through a locale object of its own.
locale_t CaseLocale()
{
    // Created once, on first use, and kept for the life of the process. If C.UTF-8 is not
    // available, the plain C locale still maps the ASCII letters.
    static const locale_t locale = [] {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", locale_t{});
    }();
    return locale;
}

locale_t NumberLocale()
{
    // With the C numeric locale the decimal separator is a point, whatever locale the process has
    // set.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    return locale;
}

// A unit whose mapping leaves the 16-bit range keeps its own value.
char16_t LowerUnit(char16_t unit)
{
    const wint_t mapped = towlower_l(unit, CaseLocale());
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

char16_t UpperUnit(char16_t unit)
{
    const wint_t mapped = towupper_l(unit, CaseLocale());
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

// Multibyte text to units: empty for invalid UTF-8, cut at the first zero unit.
std::u16string FromMultiByte(std::string_view text)
{
    std::optional<std::u16string> units = win::Utf8ToUtf16Strict(text);
    if (!units)
        return {};
    const size_t zero = units->find(u'\0');
    if (zero != std::u16string::npos)
        units->resize(zero);
    return std::move(*units);
}

std::string ToMultiByte(std::u16string_view units)
{
    std::optional<std::string> text = win::Utf16ToUtf8Strict(units);
    return text ? std::move(*text) : std::string();
}

// Length of the longest prefix of `text` that does not end inside a UTF-8 sequence.
size_t CompleteUtf8Length(const char* text, size_t length)
{
    // Steps back over continuation bytes (binary 10xxxxxx) until start - 1 is the index of the
    // last lead byte.
    size_t start = length;
    for (int back = 0; back < 4 && start > 0; ++back) {
        const unsigned char byte = static_cast<unsigned char>(text[start - 1]);
        if ((byte & 0xC0) != 0x80)
            break;
        --start;
    }
    // There is no lead byte at all, so there is no sequence to cut off.
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t sequence = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    // If 10 bytes end in E2 82, the lead E2 at index 8 announces 3 bytes but 2 are there, so the
    // result is 8. With AC as an eleventh byte the sequence is whole and 11 is returned.
    return length - (start - 1) >= sequence ? length : start - 1;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int SaturateToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

int IndexOrNotFound(size_t position) { return position == std::u16string::npos ? -1 : static_cast<int>(position); }

}  // namespace

CtvString::CtvString(const char* text) : m_text(text ? FromMultiByte(text) : std::u16string()) {}

CtvString::CtvString(const std::string& text) : m_text(FromMultiByte(text)) {}

CtvString::CtvString(const char16_t* text) : m_text(text ? text : u"") {}

CtvString::CtvString(const std::u16string& text) : m_text(text) {}

CtvString::CtvString(unsigned count, char16_t unit) : m_text(count, unit) {}

CtvString::CtvString(unsigned count, char byte)
{
    // In UTF-8 only the ASCII bytes are characters on their own.
    const unsigned char value = static_cast<unsigned char>(byte);
    // For any other byte the text stays empty, whatever the count.
    if (value != 0 && value < 0x80)
        m_text.assign(count, static_cast<char16_t>(value));
}

CtvString::CtvString(const CtvString& other) : m_text(other.m_text) {}

// A moved-from standard string has an unspecified value, so it is cleared to leave the source
// reliably empty.
CtvString::CtvString(CtvString&& other) noexcept : m_text(std::move(other.m_text)) { other.m_text.clear(); }

CtvString::~CtvString() = default;

CtvString& CtvString::operator=(const CtvString& other)
{
    // Swapping with a temporary also releases the buffer's storage, so a pointer obtained from
    // GetMultiByte must not be used after an assignment. This happens on self-assignment too.
    std::string().swap(m_multiByte);
    if (this != &other)
        m_text = other.m_text;
    return *this;
}

CtvString& CtvString::operator=(CtvString&& other) noexcept
{
    std::string().swap(m_multiByte);
    if (this != &other) {
        m_text = std::move(other.m_text);
        other.m_text.clear();
    }
    return *this;
}

CtvString& CtvString::operator=(const char* text)
{
    std::string().swap(m_multiByte);
    m_text = text ? FromMultiByte(text) : std::u16string();
    return *this;
}

CtvString& CtvString::operator=(const std::string& text)
{
    std::string().swap(m_multiByte);
    m_text = FromMultiByte(text);
    return *this;
}

CtvString& CtvString::operator=(const char16_t* text)
{
    std::string().swap(m_multiByte);
    // Null leaves the text as it was, whereas assigning a null char pointer empties it.
    if (text)
        m_text = text;
    return *this;
}

CtvString& CtvString::operator=(const std::u16string& text)
{
    std::string().swap(m_multiByte);
    m_text = text;
    return *this;
}

// The index equal to the length reads as a terminating 0; a negative or larger one throws
// std::out_of_range.
char16_t CtvString::GetAt(int index) const
{
    if (index == GetLength())
        return 0;
    if (index < 0)
        throw std::out_of_range("CtvString::GetAt: negative index");
    return m_text.at(static_cast<size_t>(index));
}

// Unlike GetAt, this also throws at the index equal to the length, since the caller gets a
// reference it may write through.
char16_t& CtvString::operator[](int index)
{
    if (index < 0)
        throw std::out_of_range("CtvString::operator[]: negative index");
    return m_text.at(static_cast<size_t>(index));
}

// The text is encoded afresh on each call, so the pointer from an earlier call on the same object
// is no longer valid. Writing through the pointer changes the narrow buffer and not the text.
char* CtvString::GetMultiByte()
{
    m_multiByte = ToMultiByte(m_text);
    return m_multiByte.data();
}

std::string CtvString::ToStdString() const { return ToMultiByte(m_text); }

// Cuts at the first zero unit; when there is none, find returns npos and substr takes the whole
// text.
std::u16string CtvString::ToStdWString() const { return m_text.substr(0, m_text.find(u'\0')); }

double CtvString::ToDouble() const
{
    const std::string text = ToStdString();
    return strtod_l(text.c_str(), nullptr, NumberLocale());
}

// Reads the leading number and ignores what follows: "12abc" gives 12, text without a number gives
// 0, and values outside int are clamped.
int CtvString::ToInt() const
{
    const std::string text = ToStdString();
    return SaturateToInt(std::strtoll(text.c_str(), nullptr, 10));
}

CtvString& CtvString::SetInt(int value) { return Format(*this, "%d", value); }

// This format writes six decimals, so 0.0000001 comes out as zero.
CtvString& CtvString::SetDouble(double value) { return Format(*this, "%lf", value); }

// The result is assigned to out after the formatting is done, so an argument may point into out's
// own narrow buffer. A null format or a formatting error leaves out empty.
CtvString& CtvString::Format(CtvString& out, const char* format, ...)
{
    if (!format) {
        out = CtvString();
        return out;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(g_formatBuffer, kFormatBufferSize, format, arguments);
    va_end(arguments);
    if (written < 0) {
        out = CtvString();
        return out;
    }
    // The return value of vsnprintf is the length the full text needs, so 32768 or more means that
    // the buffer holds just the first 32767 bytes and a terminator.
    if (static_cast<size_t>(written) >= kFormatBufferSize) {
        // Cut: drop a character that the buffer's end split, which would make the text invalid.
        g_formatBuffer[CompleteUtf8Length(g_formatBuffer, kFormatBufferSize - 1)] = 0;
    }
    out = g_formatBuffer;
    return out;
}

CtvString& CtvString::operator+=(const CtvString& other)
{
    m_text += other.m_text;
    return *this;
}

CtvString& CtvString::operator+=(const char16_t& unit)
{
    m_text += unit;
    return *this;
}

CtvString& CtvString::MakeUpper()
{
    // Units are mapped one for one, so the length never changes; the halves of a surrogate pair
    // are not combined for the mapping.
    for (char16_t& unit : m_text)
        unit = UpperUnit(unit);
    return *this;
}

CtvString& CtvString::MakeLower()
{
    for (char16_t& unit : m_text)
        unit = LowerUnit(unit);
    return *this;
}

// The narrow text is decoded before comparing, and null counts as empty text.
bool CtvString::operator==(const char* text) const { return m_text == (text ? FromMultiByte(text) : std::u16string()); }

bool CtvString::operator==(const std::string& text) const { return m_text == FromMultiByte(text); }

bool CtvString::operator==(const char16_t* text) const { return text ? m_text == text : m_text.empty(); }

bool CtvString::EqualsNoCase(const CtvString& other) const
{
    // The form of std::equal with both ends given returns false for different lengths instead of
    // reading past the shorter text.
    return std::equal(m_text.begin(), m_text.end(), other.m_text.begin(), other.m_text.end(),
                      [](char16_t a, char16_t b) { return LowerUnit(a) == LowerUnit(b); });
}

// A negative count means up to the end, and a count past the end is cut there: Mid(2, 3) of
// "abcdef" is "cde", Mid(4, 9) is "ef".
CtvString CtvString::Mid(int start, int count) const
{
    if (start < 0)
        throw std::out_of_range("CtvString::Mid: negative start");
    if (start > GetLength())
        return CtvString();
    return CtvString(m_text.substr(static_cast<size_t>(start), count < 0 ? std::u16string::npos : static_cast<size_t>(count)));
}

CtvString CtvString::Right(int count) const
{
    // Computed in long long so that a very negative count cannot overflow. A count above the
    // length gives the whole text, and a negative one puts start past the end, which gives empty
    // text.
    const long long start = std::max<long long>(static_cast<long long>(GetLength()) - count, 0);
    return start > GetLength() ? CtvString() : Mid(static_cast<int>(start), -1);
}

int CtvString::Find(const CtvString& sub, int start) const
{
    start = std::max(start, 0);
    // Empty text is found right at start, the position just past the last unit included.
    if (sub.IsEmpty())
        return start <= GetLength() ? start : -1;
    if (start >= GetLength())
        return -1;
    return IndexOrNotFound(m_text.find(sub.m_text, static_cast<size_t>(start)));
}

int CtvString::ReverseFind(const CtvString& sub, int fromEnd) const
{
    const long long length = GetLength();
    // The limit is the last index at which a match may begin. In "abcabc", searching "abc" with
    // fromEnd 0 finds 3; with fromEnd 3 the limit is 2, so the match at 0 is found.
    const long long limit = fromEnd == 0 ? length : length - fromEnd - 1;
    if (sub.GetLength() > length || limit < 0)
        return -1;
    if (sub.IsEmpty())
        return static_cast<int>(std::min(limit, length));
    const long long from = std::min(limit, length - sub.GetLength());
    return IndexOrNotFound(m_text.rfind(sub.m_text, static_cast<size_t>(from)));
}

int CtvString::FindOneOf(const CtvString& set, int start) const
{
    start = std::max(start, 0);
    if (set.IsEmpty() || start >= GetLength())
        return -1;
    return IndexOrNotFound(m_text.find_first_of(set.m_text, static_cast<size_t>(start)));
}

int CtvString::ReverseFindOneOf(const CtvString& set, int start) const
{
    if (set.IsEmpty() || IsEmpty())
        return -1;
    // Here start counts from the front and the search runs backwards from it; a negative start
    // means the last unit.
    const int from = start < 0 ? GetLength() - 1 : std::min(start, GetLength() - 1);
    return IndexOrNotFound(m_text.find_last_of(set.m_text, static_cast<size_t>(from)));
}

int CtvString::FindNoneOf(const CtvString& set, int start) const
{
    start = std::max(start, 0);
    if (start >= GetLength())
        return -1;
    if (set.IsEmpty())
        return start;
    return IndexOrNotFound(m_text.find_first_not_of(set.m_text, static_cast<size_t>(start)));
}

// Cutting at the length itself changes nothing; positions outside the text throw.
void CtvString::Truncate(int pos)
{
    if (pos < 0 || pos > GetLength())
        throw std::out_of_range("CtvString::Truncate: position outside the text");
    m_text.resize(static_cast<size_t>(pos));
}

void CtvString::Delete(int index, int count)
{
    if (index < 0 || index > GetLength())
        throw std::out_of_range("CtvString::Delete: index outside the text");
    // A count that runs past the end deletes up to the end; zero or less deletes nothing, though
    // the index is still checked.
    if (count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
}

CtvString& CtvString::TrimLeft(CtvString set)
{
    const size_t first = m_text.find_first_not_of(set.m_text);
    // No unit outside the set means that the whole text goes.
    m_text.erase(0, first == std::u16string::npos ? m_text.size() : first);
    return *this;
}

CtvString& CtvString::TrimRight(CtvString set)
{
    const size_t last = m_text.find_last_not_of(set.m_text);
    // Erases from just behind the last unit to keep: trimming spaces from "ab  " finds index 1 and
    // erases from 2.
    m_text.erase(last == std::u16string::npos ? 0 : last + 1);
    return *this;
}

// The layout is a 32-bit little-endian unit count without the terminator, then the units as 16-bit
// little-endian values, then a zero unit. Empty text is the count alone. "ab" takes 4 + 4 + 2 = 10
// bytes. After a failure, part of this may already be in the stream.
bool CtvString::Write(FILE* stream) const
{
    if (!stream)
        return false;
    const uint32_t length = static_cast<uint32_t>(m_text.size());
    unsigned char header[4];
    win::WriteLittleEndian32(header, length);
    if (std::fwrite(header, 1, sizeof header, stream) != sizeof header)
        return false;
    if (length == 0)
        return true;

    unsigned char chunk[kStreamChunkBytes];
    size_t used = 0;
    for (size_t i = 0; i <= m_text.size(); ++i) {  // the units, then the zero unit
        const char16_t unit = i < m_text.size() ? m_text[i] : u'\0';
        win::WriteLittleEndian16(chunk + used, unit);
        used += 2;
        // The chunk size is even, so a chunk fills exactly after 4096 units; the second condition
        // flushes the remainder together with the zero unit.
        if (used == sizeof chunk || i == m_text.size()) {
            if (std::fwrite(chunk, 1, used, stream) != used)
                return false;
            used = 0;
        }
    }
    return true;
}

// The text is replaced only once everything has been read, so a failed read leaves it as it was.
bool CtvString::Read(FILE* stream)
{
    if (!stream)
        return false;
    unsigned char header[4];
    if (std::fread(header, 1, sizeof header, stream) != sizeof header)
        return false;
    const int32_t length = static_cast<int32_t>(win::ReadLittleEndian32(header));
    // A count above the int32_t range turns negative in the cast and is refused here.
    if (length < 0)
        return false;
    if (length == 0) {
        m_text.clear();
        return true;
    }

    // The units grow with what the stream really holds: a length that a short stream cannot back
    // fails after reading that stream, not after allocating the length.
    const uint64_t total = static_cast<uint64_t>(length) + 1;
    std::u16string units;
    unsigned char chunk[kStreamChunkBytes];
    for (uint64_t done = 0; done < total;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(sizeof chunk / 2, total - done));
        // Elements of two bytes make got a number of units; a lone last byte does not count, so it
        // shows up as a short read.
        const size_t got = std::fread(chunk, 2, wanted, stream);
        for (size_t i = 0; i < got; ++i)
            units += static_cast<char16_t>(win::ReadLittleEndian16(chunk + 2 * i));
        if (got != wanted)
            return false;
        done += got;
    }
    // Drops the terminator and anything from an earlier zero unit on. For a length of 2 and units
    // a, b, 0 the zero is at 2 and two units stay; without any zero, npos loses to length.
    units.resize(std::min(units.find(u'\0'), static_cast<size_t>(length)));
    m_text = std::move(units);
    return true;
}

CtvString operator+(const CtvString& first, const CtvString& second)
{
    CtvString result(first);
    result += second;
    return result;
}

CtvString operator+(const CtvString& text, const char16_t& unit)
{
    CtvString result(text);
    result += unit;
    return result;
}
