// The 2D representation of a stair in the plan, which the stair dialogs offer in one list: list
// position n stands for the bit 4 << n of the stair record's flags. Used inside this folder only.
#pragma once

#include <cstdint>

namespace hvdlg {

constexpr int32_t kDarstellungen = 4;
constexpr int32_t kDarstellungErstesBit = 4;
constexpr int32_t kDarstellungBits = 4 | 8 | 16 | 32;

// The flags with the bit of list position `wahl` (the first one for no selection) in place of the
// representation they held.
inline int32_t MitDarstellung(int32_t flags, int wahl)
{
    const int32_t bit = wahl >= 0 && wahl < kDarstellungen ? kDarstellungErstesBit << wahl : kDarstellungErstesBit;
    return (flags & ~kDarstellungBits) | bit;
}

}  // namespace hvdlg
