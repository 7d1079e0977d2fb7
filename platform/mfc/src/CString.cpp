/*
 * Implements a string value over one std::string, m_text, together with the free operators and the
 * numbered-place formatting that build on it. Positions, lengths and counts are bytes of UTF-8
 * text, while lower-casing and reversal detour through UTF-16 to work on whole letters. Left and
 * the Span methods end in Mid, both Format overloads end in FormatV, and the comparison operators
 * rest on Compare. Editing and substring methods clamp their positions instead of failing, whereas
 * the Find methods report -1.
 */
#include "mfc/CString.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "mfc/AfxModuleState.h"
#include "win/WinResource.h"
#include "win/WinText.h"

namespace {

// Brings a signed argument into the range 0 to size: with size 5, -3 gives 0, 3 stays 3 and 9
// gives 5. The sign is tested before the cast, which would turn -3 into a huge number and so into
// 5.
size_t Clamp(int value, size_t size) { return value < 0 ? 0 : std::min(static_cast<size_t>(value), size); }

// The lower-case form of a text: ASCII and the Latin letters of U+00C0 to U+00DE, the letters the
// suite's texts use.
std::string Lower(const std::string& text)
{
    // A letter such as U+00C9 takes two bytes in UTF-8, so the arithmetic below needs UTF-16
    // units.
    std::u16string units = win::Utf8ToUtf16(text);
    for (char16_t& c : units) {
        // In both ranges the small letter lies 32 above the capital: U+00C9 becomes U+00E9. U+00D7
        // is the multiplication sign amid the letters and has to stay.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            c = static_cast<char16_t>(c + 32);
    }
    return win::Utf16ToUtf8(units);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

locale_t ClassicLocale()
{
    // Made on first use and kept until the process ends, so callers must not free it.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

}  // namespace

CString::CString(LPCSTR text)
{
    // A resource id passed as a pointer is a small number and no address, so it has to be
    // recognised before anything reads through it. If the load fails, the string stays empty.
    if (text && IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
    else if (text)
        m_text = text;
}

CString::CString(LPCSTR text, int length)
{
    // Copies exactly length bytes without looking for a terminator, so zero bytes inside are kept
    // and the caller must have that many to read.
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char c, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), c);
}

CString& CString::operator=(LPCSTR text)
{
    // Unlike the constructor, assignment does not recognise resource ids; the pointer must be null
    // or real text.
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char c)
{
    m_text.assign(1, c);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char c)
{
    m_text += c;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    return r += b;
}
CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    return r += b;
}
CString operator+(LPCSTR a, const CString& b)
{
    // The constructor makes null an empty left side and loads a resource id given as a.
    CString r(a);
    return r += b;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    return r += b;
}
CString operator+(char a, const CString& b)
{
    CString r(a);
    return r += b;
}

// Compares bytes, so case matters and nothing after a zero byte counts. Null ranks as the empty
// text, and the operators further down inherit these rules.
int CString::Compare(LPCSTR text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

int CString::CompareNoCase(LPCSTR text) const
{
    // Both sides are folded alike first, so a difference in case alone gives 0.
    const std::string a = win::FoldCase(m_text), b = win::FoldCase(text ? text : "");
    return a < b ? -1 : a > b ? 1 : 0;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    const size_t start = Clamp(first, m_text.size());
    // The count is limited to what follows start: Mid(4, 10) of "abcdef" takes 2 bytes and gives
    // "ef". A start past the end leaves 0 bytes. Cuts go by bytes, so callers should pass
    // positions on character borders.
    const size_t n = Clamp(count, m_text.size() - start);
    return CString(m_text.c_str() + start, static_cast<int>(n));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    const size_t n = Clamp(count, m_text.size());
    return CString(m_text.c_str() + m_text.size() - n, static_cast<int>(n));
}

CString CString::SpanIncluding(LPCSTR characters) const
{
    // A null set matches nothing and gives an empty string.
    return Left(static_cast<int>(std::strspn(m_text.c_str(), characters ? characters : "")));
}

CString CString::SpanExcluding(LPCSTR characters) const
{
    // A null set stops nothing, so here the text comes back up to its first zero byte, the
    // opposite of SpanIncluding.
    return Left(static_cast<int>(std::strcspn(m_text.c_str(), characters ? characters : "")));
}

// Upper case is the same folded form that CompareNoCase compares.
void CString::MakeUpper() { m_text = win::FoldCase(m_text); }

void CString::MakeLower() { m_text = Lower(m_text); }

void CString::MakeReverse()
{
    // Turning bytes round would tear multi-byte characters apart. In UTF-16 a surrogate pair comes
    // out low unit first, which the loop detects and swaps back, stepping past the mended pair.
    std::u16string units = win::Utf8ToUtf16(m_text);
    std::reverse(units.begin(), units.end());
    // Surrogate pairs keep their order.
    for (size_t i = 0; i + 1 < units.size(); ++i)
        if (units[i] >= 0xDC00 && units[i] < 0xE000 && units[i + 1] >= 0xD800 && units[i + 1] < 0xDC00)
            std::swap(units[i], units[i + 1]), ++i;
    m_text = win::Utf16ToUtf8(units);
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& c : m_text)
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    // An empty pattern is found at every position, so the loop below would never end.
    if (!oldText || !*oldText)
        return 0;
    // Copies, because either pointer may point into m_text, which the loop rewrites.
    const std::string from(oldText), to(newText ? newText : "");
    int count = 0;
    // The search goes on behind the inserted text, so a replacement holding the pattern is not
    // replaced again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
    for (size_t at = 0; (at = m_text.find(from, at)) != std::string::npos; at += to.size()) {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Remove(char c)
{
    const size_t before = m_text.size();
    // remove shifts the kept bytes forward and returns their end; erase cuts the leftover tail,
    // and the loss in size is the result.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), c), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char c)
{
    // Clamping puts a negative index at the front and a too large one at the end, where insert
    // itself would throw.
    m_text.insert(Clamp(index, m_text.size()), 1, c);
    return GetLength();
}

int CString::Insert(int index, LPCSTR text)
{
    if (text)
        m_text.insert(Clamp(index, m_text.size()), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const size_t start = Clamp(index, m_text.size());
    // Delete(3, 100) on "abcde" erases the 2 bytes from position 3 and leaves "abc".
    m_text.erase(start, Clamp(count, m_text.size() - start));
    return GetLength();
}

void CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_text.size() && IsBlank(m_text[n]))
        ++n;
    m_text.erase(0, n);
}

void CString::TrimLeft(char c)
{
    // No position found means the text is empty or made of c alone, so everything goes.
    const size_t first = m_text.find_first_not_of(c);
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
}

void CString::TrimLeft(LPCSTR characters)
{
    const size_t first = m_text.find_first_not_of(characters ? characters : "");
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
}

void CString::TrimRight()
{
    while (!m_text.empty() && IsBlank(m_text.back()))
        m_text.pop_back();
}

void CString::TrimRight(char c)
{
    while (!m_text.empty() && m_text.back() == c)
        m_text.pop_back();
}

void CString::TrimRight(LPCSTR characters)
{
    // last is the final byte to keep, so the cut begins one behind it. With a null set that is the
    // end of the text and nothing is trimmed.
    const size_t last = m_text.find_last_not_of(characters ? characters : "");
    m_text.erase(last == std::string::npos ? 0 : last + 1);
}

int CString::Find(char c, int start) const
{
    // A start equal to the length is valid and merely finds nothing.
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    const size_t at = m_text.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text, int start) const
{
    // Here an empty text is found at start itself, even when start is the length.
    if (!text || start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    const size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    const size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR characters) const
{
    const size_t at = m_text.find_first_of(characters ? characters : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::FormatV(LPCSTR format, va_list arguments)
{
    if (!format) {
        m_text.clear();
        return;
    }
    // Numbers are written as the "C" locale writes them, whatever locale the program set.
    const locale_t previous = uselocale(ClassicLocale());
    va_list measure;
    // Measuring uses up an argument list, so it gets a copy and the writing pass reads the
    // original.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
    // The extra byte is for the terminator, which std::string has room for behind its last
    // character. A failed or empty measurement skips this and leaves the result empty.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    // uselocale affects this thread only, and every path after the switch must pass here to
    // restore it.
    uselocale(previous);
    // Stored last, since an argument may point to this string's own old text.
    m_text = std::move(text);
}

void CString::Format(LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void CString::Format(UINT formatId, ...)
{
    // A separate string keeps m_text intact for arguments that point into it. An id without a
    // string gives an empty format and so an empty result.
    CString format;
    format.LoadString(formatId);
    va_list arguments;
    va_start(arguments, formatId);
    FormatV(format, arguments);
    va_end(arguments);
}

LPSTR CString::GetBuffer(int minLength)
{
    // Only grows, filling with zero bytes, so that ReleaseBuffer can still find the end of a
    // shorter text. The pointer holds until the string next changes.
    if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

LPSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0u);
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first zero byte; a given one can shorten the string but
    // not lengthen it.
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

BOOL CString::LoadString(UINT id)
{
    // LoadStringA fills at most the buffer less one byte: a fuller buffer may hold only a part.
    for (int room = 256;; room *= 4) {
        std::string buffer(static_cast<size_t>(room), '\0');
        const int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), room);
        // With a room of 256, lengths up to 247 are accepted, and 248 or more leads to a try with
        // 1024. The second test ends the loop at a room of 4194304 whatever the length.
        if (length < room - 8 || room > (1 << 20)) {
            // A load that finds nothing empties the string as well as returning FALSE.
            buffer.resize(static_cast<size_t>(std::max(length, 0)));
            m_text = std::move(buffer);
            return length > 0;
        }
    }
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// With the plain text on the left the operands trade places, so the sign test turns round too.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

void AfxFormatStrings(CString& result, LPCSTR format, LPCSTR const* texts, int count)
{
    // Built apart, because format or one of the texts may point into result.
    CString out;
    for (const char* p = format ? format : ""; *p; ++p) {
        // Reading p[1] is valid even at the last character, where it is the terminator. One digit
        // makes a place, so "%12" is place 1 followed by a "2".
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const int index = p[1] - '1';
            if (index < count && texts[index])
                out += texts[index];
            else
                out += CString(p, 2);  // a place without a text stays as it is
            // Steps onto the digit, and the loop's own step then leaves it. Inserted text is not
            // scanned for places.
            ++p;
            continue;
        }
        out += *p;
    }
    result = out;
}

void AfxFormatString1(CString& result, UINT id, LPCSTR text1)
{
    CString format;
    format.LoadString(id);
    // The address of the parameter serves as an array of one, so "%2" and higher stay as written.
    AfxFormatStrings(result, format, &text1, 1);
}

void AfxFormatString2(CString& result, UINT id, LPCSTR text1, LPCSTR text2)
{
    CString format;
    format.LoadString(id);
    LPCSTR texts[2] = {text1, text2};
    AfxFormatStrings(result, format, texts, 2);
}
