// BSTR: OLE text with a 32-bit byte length stored just before the first character and a zero
// character after the last. The text may hold zeros of its own; null is the empty string.
#pragma once

#include <string>
#include <string_view>

#include "com/ComTypes.h"

// Null for null text or when the memory is not there.
BSTR SysAllocString(LPCOLESTR text);
// `length` characters, copied from `text` when it is not null, else zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes, copied from `bytes` when it is not null, else zero; an odd length is kept.
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
void SysFreeString(BSTR text);  // null does nothing
UINT SysStringLen(BSTR text);  // characters; 0 for null
UINT SysStringByteLen(BSTR text);  // bytes; 0 for null

namespace com {

// Conversions from and to the layer's UTF-8 (malformed input becomes U+FFFD).
BSTR BstrFromUtf8(std::string_view utf8);
std::string Utf8FromBstr(BSTR text);
std::u16string_view ViewOf(BSTR text);  // the whole text, embedded zeros included

}  // namespace com
