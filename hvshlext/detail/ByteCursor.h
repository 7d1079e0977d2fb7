// A view of bytes read by offset: every read says whether its bytes are there, so a reader checks
// offsets and lengths taken from a file against the bytes it holds, in 64-bit arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "win/ByteOrder.h"

namespace hvshlext {

class ByteView {
public:
    ByteView() = default;
    ByteView(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    size_t Size() const { return m_size; }
    const unsigned char* Data() const { return m_bytes; }
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    // False, leaving `value` alone, when the field is not all there.
    bool Read16(uint64_t offset, uint16_t& value) const
    {
        if (!Holds(offset, 2))
            return false;
        value = win::ReadLittleEndian16(m_bytes + offset);
        return true;
    }
    bool Read32(uint64_t offset, uint32_t& value) const
    {
        if (!Holds(offset, 4))
            return false;
        value = win::ReadLittleEndian32(m_bytes + offset);
        return true;
    }
    bool ReadFloat(uint64_t offset, float& value) const
    {
        if (!Holds(offset, 4))
            return false;
        value = win::ReadLittleEndianFloat(m_bytes + offset);
        return true;
    }
    // The bytes from `offset` to the first NUL, when the NUL stands within the view.
    bool ReadTerminated(uint64_t offset, std::string_view& text) const
    {
        if (offset >= m_size)
            return false;
        const void* end = std::memchr(m_bytes + offset, 0, m_size - offset);
        if (!end)
            return false;
        text = std::string_view(reinterpret_cast<const char*>(m_bytes + offset),
                                static_cast<const unsigned char*>(end) - (m_bytes + offset));
        return true;
    }
    // The view of `length` bytes at `offset`; empty when they are not all there.
    ByteView Part(uint64_t offset, uint64_t length) const
    {
        return Holds(offset, length) ? ByteView(m_bytes + offset, static_cast<size_t>(length)) : ByteView();
    }

private:
    const unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
};

}  // namespace hvshlext
