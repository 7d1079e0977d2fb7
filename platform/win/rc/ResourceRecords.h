// The records of a module's resource table, and the little-endian writing they are made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace rc {

// Resource types by number.
constexpr uint16_t kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kAccelerator = 9,
                   kRcData = 10, kGroupCursor = 12, kGroupIcon = 14, kVersion = 16,
                   kToolbar = 241;  // the class library's tool bars

struct Resource {
    std::string typeName;  // empty: typeId
    uint16_t typeId = 0;
    std::string name;  // empty: id; kept upper-case
    uint16_t id = 0;
    uint16_t language = 0;
    std::vector<uint8_t> data;
};

// Appends the low 16 bits of v.
inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[2];
    win::WriteLittleEndian16(bytes, static_cast<uint16_t>(v));
    out.insert(out.end(), bytes, bytes + 2);
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[4];
    win::WriteLittleEndian32(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}

// UTF-16 units and a terminating zero.
inline void PutText(std::vector<uint8_t>& out, const std::string& utf8)
{
    for (char16_t c : win::Utf8ToUtf16(utf8))
        Put16(out, c);
    Put16(out, 0);
}

// A string or an ordinal (0xFFFF followed by the number).
inline void PutNameOrOrdinal(std::vector<uint8_t>& out, const std::string& text, bool ordinal, uint16_t number)
{
    if (ordinal) {
        Put16(out, 0xFFFF);
        Put16(out, number);
    } else {
        PutText(out, text);
    }
}

// Zero bytes up to a multiple of four from `base`.
inline void Align4(std::vector<uint8_t>& out, size_t base = 0)
{
    while ((out.size() - base) % 4)
        out.push_back(0);
}

}  // namespace rc
