// Binary and ternary raster operations evaluated from their truth tables, bit by bit over whole
// pixel values.
#pragma once

#include <cstdint>

namespace win::gdi {

// rop2 is R2_BLACK..R2_WHITE; its code minus one is the truth table, bit (P * 2 + D).
inline uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t result = 0;
    if (table & 8) result |= pen & dest;
    if (table & 4) result |= pen & ~dest;
    if (table & 2) result |= ~pen & dest;
    if (table & 1) result |= ~pen & ~dest;
    return result;
}

// table is the operation's truth-table byte, bit (P * 4 + S * 2 + D).
inline uint32_t ApplyRop3(uint8_t table, uint32_t p, uint32_t s, uint32_t d)
{
    switch (table) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0xC0: return p & s;
    case 0xB8: return (p & ~s) | (s & d);
    default: break;
    }
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(table & (1 << i)))
            continue;
        const uint32_t pp = (i & 4) ? p : ~p;
        const uint32_t ss = (i & 2) ? s : ~s;
        const uint32_t dd = (i & 1) ? d : ~d;
        result |= pp & ss & dd;
    }
    return result;
}

inline uint8_t Rop3Table(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// Whether the operation reads the source, the pattern or the destination at all.
inline bool Rop3UsesSource(uint8_t t) { return ((t >> 2) & 0x33) != (t & 0x33); }
inline bool Rop3UsesPattern(uint8_t t) { return ((t >> 4) & 0x0F) != (t & 0x0F); }
inline bool Rop3UsesDest(uint8_t t) { return ((t >> 1) & 0x55) != (t & 0x55); }

}  // namespace win::gdi
