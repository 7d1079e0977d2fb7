#include "FormDoubles.h"

#include "tegulon/Forms.h"
#include "win/WinWindow.h"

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

HWND LoadPropPageRaum()
{
    testing::FormAnswers& forms = testing::Forms();
    forms.roomPageCalls.push_back("load");
    forms.roomPage = CreateWindowExA(0, "STATIC", "Calepinage", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    return forms.roomPage;
}

void PropPageRaumOnTabActivate() { testing::Forms().roomPageCalls.push_back("tab"); }

void UnloadPropPageRaum()
{
    testing::FormAnswers& forms = testing::Forms();
    forms.roomPageCalls.push_back("unload");
    if (forms.roomPage)
        DestroyWindow(forms.roomPage);
    forms.roomPage = nullptr;
}

}  // namespace tegulon
