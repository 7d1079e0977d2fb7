// X key symbols to the window system's virtual keys. Private to the presenter.
#pragma once

namespace win::x11 {

struct VirtualKey {
    int key = 0;  // 0: no virtual key (the key only types characters)
    int side = 0;  // VK_LSHIFT, VK_RCONTROL... for a modifier of one side
};

// `symbol` is the key's unshifted symbol (index 0); `keypadSymbol` its symbol with Num Lock on
// (index 1), used for keypad keys while Num Lock is on.
VirtualKey VirtualKeyOf(unsigned long symbol, unsigned long keypadSymbol, bool numLock);

}  // namespace win::x11
