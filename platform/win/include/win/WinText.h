// Text encodings at the layer's edges: UTF-8 is the "ANSI" side of the API, UTF-16 what the
// wide side and the program's string class hold, Windows-1252 what stored Windows text is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win {

// Malformed input becomes U+FFFD, never an exception or lost text after it.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Strict forms, for callers that must refuse malformed text rather than repair it: nullopt for a
// malformed UTF-8 sequence or an unpaired surrogate. The result is measured first and allocated once.
std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view utf16);

// For text stored by Windows programs; characters 1252 lacks become `replacement`.
std::string Windows1252ToUtf8(std::string_view text);
std::string Utf8ToWindows1252(std::string_view utf8, char replacement = '?');

// The length of the longest start of utf8 within maxBytes that does not cut a character in two,
// for texts copied into fixed buffers.
size_t Utf8CutLength(std::string_view utf8, size_t maxBytes);

// Upper-case form of a name for comparisons that ignore case (registry keys, profile sections),
// one character at a time with the simple Unicode mapping, as Windows compares such names.
std::string FoldCase(std::string_view utf8);

}  // namespace win
