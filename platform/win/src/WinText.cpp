/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, cuts UTF-8 at a character boundary and
 * folds case. The loops that read UTF-8 by code point go through DecodeUtf8, which moves the index
 * on by at least one byte whatever the input, so they end. The lenient converters put U+FFFD in
 * place of malformed input; the strict ones return nullopt, using a first pass that both validates
 * and measures. No state is shared apart from the locale that FoldCase creates once.
 */
#include "win/WinText.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace win {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMalformed = 0xFFFFFFFF;  // not a code point: DecodeUtf8's mark for a bad sequence

// Windows-1252 bytes 0x80-0x9F; the five it leaves undefined map to the C1 controls, as Windows does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one code point at text[i], advancing i; a malformed sequence gives kMalformed and skips one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kMalformed;
    }
    // A sequence cut off by the end of the text is malformed; testing here keeps the loop below
    // within bounds.
    if (i + length > text.size()) {
        ++i;
        return kMalformed;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kMalformed;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for zero, along with values past the Unicode range and
    // surrogates, which UTF-8 may not encode.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += length;
    return code;
}

char32_t DecodeUtf8Lenient(std::string_view text, size_t& i)
{
    const char32_t code = DecodeUtf8(text, i);
    return code == kMalformed ? kReplacement : code;
}

// Code points past 0xFFFF become a surrogate pair. For 0x1F600 the offset is 0xF600: its upper
// bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
void AppendUtf16(std::u16string& out, char32_t code)
{
    if (code >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// Must keep the same boundaries as AppendUtf8, because Utf16ToUtf8Strict sizes its result with it.
int Utf8Length(char32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a UTF-16 unit comes from at least one byte, and a four-byte sequence
    // gives just two units.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        AppendUtf16(out, DecodeUtf8Lenient(utf8, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Merely a lower bound, since a unit may need up to three bytes; the string grows when the
    // text is not ASCII.
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // Reverses AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment steps over the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view utf8)
{
    // Once this pass has met no malformed sequence, the second pass can append DecodeUtf8's result
    // without testing for kMalformed.
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, i);
        if (code == kMalformed)
            return std::nullopt;
        units += code >= 0x10000 ? 2 : 1;
    }
    std::u16string out;
    out.reserve(units);
    for (size_t i = 0; i < utf8.size();)
        AppendUtf16(out, DecodeUtf8(utf8, i));
    return out;
}

std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view utf16)
{
    // First pass: validate the surrogate pairs and measure, so that the result is allocated once.
    size_t bytes = 0;
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                return std::nullopt;
            bytes += 4;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            bytes += Utf8Length(unit);
        }
    }
    std::string out;
    out.reserve(bytes);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // The first pass has proved that a low surrogate follows each high one, so the next unit
        // is read without a bounds check.
        if (code >= 0xD800 && code <= 0xDBFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        AppendUtf8(out, code);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Outside 0x80-0x9F the byte equals its code point. Byte 0x80 takes entry 0, U+20AC, and
        // comes out as E2 82 AC.
        AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : b);
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t code = DecodeUtf8Lenient(utf8, i);
        // These code points have the same value as their Windows-1252 byte, so they bypass the
        // table.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        // Stays in place when the table has no match, which includes the U+FFFD that stands for
        // malformed input. U+20AC matches at k = 0 and gives byte 0x80.
        char mapped = replacement;
        for (int k = 0; k < 32; ++k)
            if (kHighControls[k] == code)
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

// Gives the longest length within maxBytes that does not split a character. For "a" followed by E2
// 82 AC and a limit of 3, it steps back over AC and 82 and returns 1. Text that already fits keeps
// its full length.
size_t Utf8CutLength(std::string_view utf8, size_t maxBytes)
{
    size_t length = std::min(utf8.size(), maxBytes);
    while (length > 0 && length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;  // utf8[length], the first byte left out, continues a character
    return length;
}

// Folds to upper case, so two strings match without regard to case when their folded forms are
// equal. The mapping is one code point to one, so a letter whose capital form takes two characters
// is not expanded.
std::string FoldCase(std::string_view utf8)
{
    // The C.UTF-8 locale knows the case of every character and is always present; a locale of its
    // own keeps the comparison independent of the process's current locale.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, i);
        // ASCII is handled without the locale; should newlocale have failed, other characters pass
        // through with their case unchanged.
        if (code < 0x80)
            out += static_cast<char>(code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code);
        else
            AppendUtf8(out, unicode ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), unicode)) : code);
    }
    return out;
}

}  // namespace win
