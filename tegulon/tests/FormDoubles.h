// The program's small forms, answered by the tests: each keeps what the next call answers and
// counts the calls.
#pragma once

#include <functional>

namespace tegulon::testing {

struct FormAnswers {
    std::function<float()> dxfFaktor = [] { return -1.0f; };
    int dxfFaktorCalls = 0;
};

FormAnswers& Forms();

}  // namespace tegulon::testing
