// Dialogs and message maps: a dialog of 60 standard controls created from an in-memory
// template, painted and destroyed; messages sent through a map three classes deep, to a handler
// of the deepest base and to one the class library's own maps do not know.
#include <benchmark/benchmark.h>

#include <string>

#include "DialogTemplateBuilder.h"
#include "mfc/CWnd.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace {

using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Ten rows of six controls: a label, an edit, a check box, a push button, a combo box and a list.
std::vector<BYTE> SixtyControls()
{
    DialogTemplateBuilder b(true, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 0, 0, 0, 420, 300, "Sixty");
    b.Font(8, "MS Sans Serif");
    for (short row = 0; row < 10; ++row) {
        const short y = static_cast<short>(5 + row * 28);
        const DWORD id = 100 + 6 * static_cast<DWORD>(row);
        b.Item(0x82, "", "Label " + std::to_string(row), id, WS_CHILD | WS_VISIBLE, 5, y, 40, 10)
            .Item(0x81, "", "text", id + 1, kChild | WS_BORDER | ES_AUTOHSCROLL, 50, y, 60, 14)
            .Item(0x80, "", "Check", id + 2, kChild | BS_AUTOCHECKBOX, 115, y, 50, 10)
            .Item(0x80, "", "Push", id + 3, kChild | BS_PUSHBUTTON, 170, y, 50, 14)
            .Item(0x85, "", "", id + 4, kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 225, y, 80, 60)
            .Item(0x83, "", "", id + 5, kChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 310, y, 100, 26);
    }
    return b.Bytes();
}

void DialogOfSixtyControls(benchmark::State& state)
{
    const TemplateInMemory memory(SixtyControls());
    for (auto _ : state) {
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        DestroyWindow(dialog);
    }
}
BENCHMARK(DialogOfSixtyControls)->Unit(benchmark::kMillisecond);

// Handlers at the bottom of three levels of maps.
class BaseWindow : public CWnd {
public:
    long timers = 0;
    long commands = 0;
    void OnTimer(UINT_PTR) { ++timers; }
    void OnApply() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
    ON_WM_TIMER()
    ON_COMMAND(1001, OnApply)
END_MESSAGE_MAP()

class MiddleWindow : public BaseWindow {
public:
    void OnOther() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MiddleWindow, BaseWindow)
    ON_COMMAND(1002, OnOther)
END_MESSAGE_MAP()

class LeafWindow : public MiddleWindow {
public:
    void OnThird() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LeafWindow, MiddleWindow)
    ON_COMMAND(1003, OnThird)
END_MESSAGE_MAP()

void MessagesThroughThreeLevelsOfMaps(benchmark::State& state)
{
    LeafWindow window;
    window.CreateEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    const UINT message = static_cast<UINT>(state.range(0));
    const WPARAM wParam = message == WM_COMMAND ? 1001 : 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(::SendMessageA(window.m_hWnd, message, wParam, 0));
    benchmark::DoNotOptimize(window.timers + window.commands);
    window.DestroyWindow();
}
BENCHMARK(MessagesThroughThreeLevelsOfMaps)->Arg(WM_TIMER)->Arg(WM_COMMAND)->Arg(WM_USER + 5);

}  // namespace
