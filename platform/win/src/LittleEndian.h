// Little-endian fields of the stored formats the layer reads (resources, icon and bitmap files).
// The caller checks that the bytes are there.
#pragma once

#include <cstdint>

namespace win::detail {

inline uint16_t ReadLittleEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t ReadLittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace win::detail
