/*
 * Allocates, frees and measures BSTRs, and converts them to and from UTF-8. The allocating
 * functions end in AllocateBytes, which stores the byte length in front of the text;
 * SysStringByteLen and SysFreeString step back over that prefix, so they must be given the exact
 * pointer an allocation returned.
 */
#include "com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "win/WinText.h"

namespace {

constexpr size_t kPrefixBytes = sizeof(DWORD);
constexpr size_t kTerminatorBytes = sizeof(OLECHAR);

// The block holds the prefix, the bytes and a zero character; BSTR points past the prefix.
// Plain malloc: text crosses modules and any of them may free it.
BSTR AllocateBytes(const void* bytes, size_t length)
{
    // Keeps the block's total size within a DWORD: the longest accepted text is 4294967295 - 4 - 2
    // = 4294967289 bytes.
    if (length > std::numeric_limits<DWORD>::max() - kPrefixBytes - kTerminatorBytes)
        return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(kPrefixBytes + length + kTerminatorBytes));
    if (!block)
        return nullptr;
    const DWORD prefix = static_cast<DWORD>(length);
    std::memcpy(block, &prefix, kPrefixBytes);
    if (bytes)
        std::memcpy(block + kPrefixBytes, bytes, length);
    else
        std::memset(block + kPrefixBytes, 0, length);
    std::memset(block + kPrefixBytes + length, 0, kTerminatorBytes);
    return reinterpret_cast<BSTR>(block + kPrefixBytes);
}

}  // namespace

BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Checked before multiplying, so that the byte count still fits a UINT.
    if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR))
        return nullptr;
    return AllocateBytes(text, static_cast<size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) { return AllocateBytes(bytes, length); }

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<BYTE*>(text) - kPrefixBytes);
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    DWORD prefix;
    std::memcpy(&prefix, reinterpret_cast<const BYTE*>(text) - kPrefixBytes, kPrefixBytes);
    return prefix;
}

// The division drops an odd last byte: 7 bytes count as 3 characters.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

namespace com {

BSTR BstrFromUtf8(std::string_view utf8)
{
    const std::u16string text = win::Utf8ToUtf16(utf8);
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::string Utf8FromBstr(BSTR text) { return win::Utf16ToUtf8(ViewOf(text)); }

// Borrows the BSTR's memory, so the view ends with SysFreeString. The length comes from the
// prefix, which keeps zeros inside the text.
std::u16string_view ViewOf(BSTR text) { return text ? std::u16string_view(text, SysStringLen(text)) : u""; }

}  // namespace com
