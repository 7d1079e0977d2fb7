// X key symbols to the window system's virtual keys. Private to the presenter.
#pragma once

#include <string>
#include <vector>

namespace win::x11 {

struct VirtualKey {
    int key = 0;  // 0: no virtual key (the key only types characters)
    int side = 0;  // VK_LSHIFT, VK_RCONTROL... for a modifier of one side
};

// `symbol` is the key's unshifted symbol (index 0); `keypadSymbol` its symbol with Num Lock on
// (index 1), used for keypad keys while Num Lock is on.
VirtualKey VirtualKeyOf(unsigned long symbol, unsigned long keypadSymbol, bool numLock);

// The symbol a key types from its list as the display gives it (two per group: the plain one and
// the shifted one) in a group, with Shift and Caps Lock as held. A group the key lacks types the
// first group's symbols; a missing shifted symbol is the plain one's capital, when the display gives
// it one (letters of Latin 1 to 4, Cyrillic and Greek: not those of Unicode symbols).
unsigned long SymbolOfKey(const std::vector<unsigned long>& symbols, unsigned group, bool shift, bool capsLock);

// The characters a symbol types, in UTF-8; empty for symbols that type none (function keys).
std::string TextOfSymbol(unsigned long symbol);

}  // namespace win::x11
