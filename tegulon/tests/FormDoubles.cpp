#include "FormDoubles.h"

#include <algorithm>
#include <string>

#include "tegulon/Forms.h"
#include "win/WinWindow.h"

namespace tegulon {

namespace testing {

FormAnswers& Forms()
{
    // One object for the whole process: counts, logs and answers carry over until a test resets
    // them.
    static FormAnswers answers;
    return answers;
}

}  // namespace testing

// The forms' own tests run the real forms; the others answer with these doubles.
#ifndef TEGULON_REAL_FORMS
float RunDXFFaktor(HWND)
{
    ++testing::Forms().dxfFaktorCalls;
    return testing::Forms().dxfFaktor();
}

int16_t RunAskSave(HWND)
{
    testing::FormAnswers& forms = testing::Forms();
    // With answers {6, 7}, three calls give 6, 7 and 7. The list needs at least one entry.
    const size_t index = static_cast<size_t>(forms.askSaveCalls++);
    return forms.askSave.at(std::min(index, forms.askSave.size() - 1));
}

void ShowFliesenProp(HWND, int32_t fliesenId) { testing::Forms().opened.push_back("FliesenProp " + std::to_string(fliesenId)); }
void RunDefaultSettings(HWND) { testing::Forms().opened.push_back("DefaultSettings"); }
void RunRaster(HWND) { testing::Forms().opened.push_back("Raster"); }
void RunFangenOpt(HWND) { testing::Forms().opened.push_back("FangenOpt"); }
void RunHLinienOpt2(HWND) { testing::Forms().opened.push_back("HLinienOpt2"); }
void RunAbout(HWND) { testing::Forms().opened.push_back("frmAbout"); }
void RunBereichsoptionen(HWND) { testing::Forms().opened.push_back("Bereichsoptionen"); }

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
    // Cleared so that a second unload is logged but destroys nothing.
    forms.roomPage = nullptr;
}
#endif  // TEGULON_REAL_FORMS

}  // namespace tegulon
