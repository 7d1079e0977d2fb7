// Text handed out through the callers' fixed buffers.
#pragma once

#include <cstring>
#include <string_view>

#include "win/WinText.h"

namespace hvcommon {

// Copies text into a buffer of capacity bytes (at least 1), cut without splitting a character and
// always terminated.
inline void CopyToBuffer(std::string_view text, char* buffer, size_t capacity)
{
    const size_t length = win::Utf8CutLength(text, capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

}  // namespace hvcommon
