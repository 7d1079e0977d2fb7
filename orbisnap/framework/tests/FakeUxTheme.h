// What the recording visual-styles library of the tests remembers of each call, and the
// functions (besides the library's own) through which a test reads and steers it.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

struct FakeThemeCall {
    std::string function;
    std::string themeClass;  // of the theme handle, for the calls that take one
    int part = 0;
    int state = 0;
    int property = 0;
    RECT rect{0, 0, 0, 0};
};

// The exports a test binds by name.
using FakeUxThemeCallsFunction = const std::vector<FakeThemeCall>* (*)();
using FakeUxThemeClearFunction = void (*)();
// The answer of GetThemeInt for a property id.
using FakeUxThemeSetIntFunction = void (*)(int property, int value);
