// The program's small forms, answered by the tests: each keeps what the next call answers and
// counts the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace tegulon::testing {

struct FormAnswers {
    std::function<float()> dxfFaktor = [] { return -1.0f; };
    int dxfFaktorCalls = 0;
    // The room page: a plain child window; what happened to it, in order ("load", "tab", "unload").
    HWND roomPage = nullptr;
    std::vector<std::string> roomPageCalls;
    // The close prompt's answers, in order (the last one repeats); each prompt is counted.
    std::vector<int16_t> askSave = {7};
    int askSaveCalls = 0;
    // The other forms the editor opens, by name, with their argument where they take one.
    std::vector<std::string> opened;
};

FormAnswers& Forms();

}  // namespace tegulon::testing
