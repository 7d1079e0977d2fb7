#include "FormDoubles.h"

#include "tegulon/Forms.h"

namespace tegulon {

namespace testing {

FormAnswers& Forms()
{
    static FormAnswers answers;
    return answers;
}

}  // namespace testing

float RunDXFFaktor(HWND)
{
    ++testing::Forms().dxfFaktorCalls;
    return testing::Forms().dxfFaktor();
}

}  // namespace tegulon
