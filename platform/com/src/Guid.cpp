/*
 * Converts GUIDs to braced text and back, and makes random ones. Parsing and generating both
 * collect 16 bytes in text order and share one helper that assembles the fields from them. The OLE
 * functions wrap the std::string versions, adding the wide-character conversion and their own
 * error codes.
 */
#include "com/Guid.h"

#include <charconv>
#include <cstdio>
#include <random>

#include "win/WinError.h"

namespace {

constexpr size_t kGuidTextLength = 38;  // braces, 32 hex digits, 4 hyphens

// The OLE text as ASCII; nullopt when a character is not ASCII (no id text holds one).
std::optional<std::string> AsciiOf(LPCOLESTR text)
{
    std::string ascii;
    for (; *text; ++text) {
        // The size test stops an overlong text early. Up to 39 characters are kept, one more than
        // an id has, so GuidFromString still sees that the length is wrong.
        if (*text > 0x7F || ascii.size() > kGuidTextLength)
            return std::nullopt;
        ascii.push_back(static_cast<char>(*text));
    }
    return ascii;
}

// The 16 bytes in text order: Data1 to Data3 are big-endian in the text.
GUID GuidFromBytes(const uint8_t (&bytes)[16])
{
    GUID guid{};
    // Bytes 12 34 56 78 give 0x12345678 on any host, as shifts do not depend on its byte order.
    // The casts to DWORD keep a first byte of 0x80 or more from being shifted into an int's sign
    // bit.
    guid.Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                 static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

}  // namespace

namespace com {

std::string GuidToString(REFGUID guid)
{
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::optional<GUID> GuidFromString(std::string_view text)
{
    if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    // Hex digits of the 16 bytes in text order; hyphens where the groups end.
    uint8_t bytes[16];
    size_t position = 1;
    int byte = 0;
    // Group sizes in bytes, two digits each. The digits start at position 1, the hyphens are
    // expected at 9, 14, 19 and 24, and the last group ends just before the closing brace at 37.
    for (const int group : {4, 2, 2, 2, 6}) {
        if (byte > 0 && text[position++] != '-')
            return std::nullopt;
        for (int i = 0; i < group; ++i, ++byte, position += 2) {
            const char* digits = text.data() + position;
            const auto parsed = std::from_chars(digits, digits + 2, bytes[byte], 16);
            // from_chars stops at the first character that is no digit, so the end is checked too;
            // otherwise "4G" would pass as 4.
            if (parsed.ec != std::errc() || parsed.ptr != digits + 2)
                return std::nullopt;
        }
    }
    return GuidFromBytes(bytes);
}

}  // namespace com

// Returns the characters written including the terminating zero, which is 39, or 0 when the buffer
// is null or too short.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferLength)
{
    if (!buffer || bufferLength < static_cast<int>(kGuidTextLength + 1))
        return 0;
    const std::string text = com::GuidToString(guid);
    for (size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}

// Accepts only the braced form, with no lookup of class names. Null text counts as malformed, and
// on failure *clsid keeps its old value.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_POINTER;
    const std::optional<std::string> ascii = text ? AsciiOf(text) : std::nullopt;
    const std::optional<GUID> guid = ascii ? com::GuidFromString(*ascii) : std::nullopt;
    if (!guid)
        return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

// Same parsing as CLSIDFromString, but malformed text gives E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (!iid)
        return E_POINTER;
    const std::optional<std::string> ascii = text ? AsciiOf(text) : std::nullopt;
    const std::optional<GUID> guid = ascii ? com::GuidFromString(*ascii) : std::nullopt;
    if (!guid)
        return E_INVALIDARG;
    *iid = *guid;
    return S_OK;
}

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    // random_device reads the kernel's generator: ids must not repeat between processes either.
    thread_local std::random_device source;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        // One 32-bit draw fills four bytes, so four draws make the 16.
        const uint32_t r = source();
        for (int b = 0; b < 4; ++b)
            bytes[i + b] = static_cast<uint8_t>(r >> (8 * b));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    *guid = GuidFromBytes(bytes);
    return S_OK;
}
