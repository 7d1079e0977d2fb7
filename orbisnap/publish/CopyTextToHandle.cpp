/*
 * Copies text into a new handle without a terminator; unusable input or a failed allocation gives
 * null, length 0 an empty handle.
 */
#include "detail/CopyTextToHandle.h"

#include <cstdint>
#include <cstring>

#include "quicktime/Memory.h"

Handle CopyTextToHandle(const char* text, size_t length)
{
    if (length > INT32_MAX || (length > 0 && !text))
        return nullptr;
    Handle handle = NewHandle(static_cast<int32_t>(length));
    if (handle && length > 0)
        std::memcpy(*handle, text, length);
    return handle;
}
