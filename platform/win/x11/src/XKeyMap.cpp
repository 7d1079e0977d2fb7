#include "XKeyMap.h"

#include <xkbcommon/xkbcommon.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "win/WinInput.h"

namespace win::x11 {

namespace {

struct Entry {
    unsigned long symbol;
    int key;
    int side;
};

const Entry kKeys[] = {
    {XK_BackSpace, VK_BACK, 0},        {XK_Tab, VK_TAB, 0},           {XK_ISO_Left_Tab, VK_TAB, 0},
    {XK_Return, VK_RETURN, 0},         {XK_KP_Enter, VK_RETURN, 0},   {XK_Escape, VK_ESCAPE, 0},
    {XK_space, VK_SPACE, 0},           {XK_Pause, VK_PAUSE, 0},       {XK_Print, VK_SNAPSHOT, 0},
    {XK_Scroll_Lock, VK_SCROLL, 0},    {XK_Num_Lock, VK_NUMLOCK, 0},  {XK_Caps_Lock, VK_CAPITAL, 0},
    {XK_Menu, VK_APPS, 0},             {XK_Insert, VK_INSERT, 0},     {XK_Delete, VK_DELETE, 0},
    {XK_Home, VK_HOME, 0},             {XK_End, VK_END, 0},           {XK_Prior, VK_PRIOR, 0},
    {XK_Next, VK_NEXT, 0},             {XK_Left, VK_LEFT, 0},         {XK_Up, VK_UP, 0},
    {XK_Right, VK_RIGHT, 0},           {XK_Down, VK_DOWN, 0},         {XK_Shift_L, VK_SHIFT, VK_LSHIFT},
    {XK_Shift_R, VK_SHIFT, VK_RSHIFT}, {XK_Control_L, VK_CONTROL, VK_LCONTROL},
    {XK_Control_R, VK_CONTROL, VK_RCONTROL}, {XK_Alt_L, VK_MENU, VK_LMENU}, {XK_Alt_R, VK_MENU, VK_RMENU},
    {XK_Meta_L, VK_MENU, VK_LMENU},    {XK_Meta_R, VK_MENU, VK_RMENU}, {XK_ISO_Level3_Shift, VK_MENU, VK_RMENU},
    {XK_Super_L, VK_LWIN, 0},          {XK_Super_R, VK_RWIN, 0},
    // Keypad keys with Num Lock off move the caret.
    {XK_KP_Home, VK_HOME, 0},          {XK_KP_End, VK_END, 0},        {XK_KP_Prior, VK_PRIOR, 0},
    {XK_KP_Next, VK_NEXT, 0},          {XK_KP_Left, VK_LEFT, 0},      {XK_KP_Up, VK_UP, 0},
    {XK_KP_Right, VK_RIGHT, 0},        {XK_KP_Down, VK_DOWN, 0},      {XK_KP_Insert, VK_INSERT, 0},
    {XK_KP_Delete, VK_DELETE, 0},      {XK_KP_Begin, VK_CLEAR, 0},    {XK_KP_Multiply, VK_MULTIPLY, 0},
    {XK_KP_Add, VK_ADD, 0},            {XK_KP_Subtract, VK_SUBTRACT, 0}, {XK_KP_Decimal, VK_DECIMAL, 0},
    {XK_KP_Divide, VK_DIVIDE, 0},      {XK_KP_Separator, VK_SEPARATOR, 0},
    // The punctuation keys of a US keyboard, by their unshifted symbol.
    {XK_semicolon, VK_OEM_1, 0},       {XK_equal, VK_OEM_PLUS, 0},    {XK_comma, VK_OEM_COMMA, 0},
    {XK_minus, VK_OEM_MINUS, 0},       {XK_period, VK_OEM_PERIOD, 0}, {XK_slash, VK_OEM_2, 0},
    {XK_grave, VK_OEM_3, 0},           {XK_bracketleft, VK_OEM_4, 0}, {XK_backslash, VK_OEM_5, 0},
    {XK_bracketright, VK_OEM_6, 0},    {XK_apostrophe, VK_OEM_7, 0},
};

}  // namespace

VirtualKey VirtualKeyOf(unsigned long symbol, unsigned long keypadSymbol, bool numLock)
{
    if (numLock && keypadSymbol >= XK_KP_0 && keypadSymbol <= XK_KP_9)
        return {static_cast<int>(VK_NUMPAD0 + (keypadSymbol - XK_KP_0)), 0};
    if (numLock && keypadSymbol == XK_KP_Decimal)
        return {VK_DECIMAL, 0};
    if (symbol >= XK_a && symbol <= XK_z)
        return {static_cast<int>('A' + (symbol - XK_a)), 0};
    if (symbol >= XK_A && symbol <= XK_Z)
        return {static_cast<int>(symbol), 0};
    if (symbol >= XK_0 && symbol <= XK_9)
        return {static_cast<int>(symbol), 0};
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return {static_cast<int>(VK_F1 + (symbol - XK_F1)), 0};
    for (const Entry& e : kKeys)
        if (e.symbol == symbol)
            return {e.key, e.side};
    return {};
}

namespace {

// The small and capital forms the display gives a letter bound alone to a key. It pairs only the
// letters of the old character sets its keyboard code knows (Latin 1 to 4, Cyrillic, Greek) with
// a form in the same set: a key bound to U+0152 alone, or to Latin 9's OE, types the capital
// unshifted, one bound to y with diaeresis (whose capital is Latin 9's) types only that, whatever
// Unicode's cases say; so does the final sigma, which has no capital of its own.
void CaseOfLoneSymbol(KeySym symbol, KeySym& lower, KeySym& upper)
{
    lower = upper = symbol;
    const KeySym set = symbol >> 8;
    if (set > 7 || set == 4 || set == 5 || symbol == XK_Greek_finalsmallsigma)
        return;
    KeySym small = symbol, capital = symbol;
    XConvertCase(symbol, &small, &capital);
    if (small >> 8 == set && capital >> 8 == set) {
        lower = small;
        upper = capital;
    }
}

}  // namespace

unsigned long SymbolOfKey(const std::vector<unsigned long>& symbols, unsigned group, bool shift, bool capsLock)
{
    auto at = [&symbols](size_t i) { return i < symbols.size() ? symbols[i] : 0UL; };
    size_t base = group < 2 ? group * 2 : 0;
    if (at(base) == 0 && at(base + 1) == 0)
        base = 0;
    KeySym plain = at(base), shifted = at(base + 1);
    KeySym lower = plain, upper = plain;
    CaseOfLoneSymbol(plain, lower, upper);
    if (shifted == 0) {
        plain = lower;
        shifted = upper;
    }
    const bool letter = lower != upper;
    return (shift != (capsLock && letter)) ? shifted : plain;
}

std::string TextOfSymbol(unsigned long symbol)
{
    char buffer[16] = "";
    const int size = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(symbol), buffer, sizeof buffer);
    return size > 1 ? std::string(buffer, static_cast<size_t>(size - 1)) : std::string();
}

}  // namespace win::x11
