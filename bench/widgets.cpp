// The widget set: a full double-buffered repaint of the 600 x 480 demo dialog with its 40-odd
// widgets, slider drags (press on the thumb, four moves, release), each move through the
// window's input dispatch, the slider's scroll path and the thumb's repaint, and characters typed
// into an edit field (insertion, measuring, scrolling the caret into view and the repaint with the
// caret), by text length: the time per character shows whether typing stays linear.
#include <benchmark/benchmark.h>

#include "framework/CtkDialog.h"
#include "framework/CtqApplication.h"
#include "widgets/CtwEditString.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwSlider.h"
#include "widgets/CtwSliderButton.h"
#include "widgets/tests/support/WidgetDemo.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace {

// The application object: the widget server and the painter for the whole run.
CtqApplication& Application()
{
    static CtqApplication application("Widgets");
    return application;
}

LPARAM At(int x, int y) { return static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

void RepaintDemoDialog(benchmark::State& state)
{
    Application();
    WidgetDemo demo;
    if (!demo.Create(0, 0)) {
        state.SkipWithError("the demo dialog could not be made");
        return;
    }
    HWND dialog = demo.GetDialog().m_hWnd;
    state.counters["widgets"] = WidgetDemo::CountWidgets(demo.GetRoot());
    for (auto _ : state)
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
BENCHMARK(RepaintDemoDialog)->Unit(benchmark::kMillisecond);

void SliderDrags(benchmark::State& state)
{
    Application();
    WidgetDemo demo;
    if (!demo.Create(0, 0)) {
        state.SkipWithError("the demo dialog could not be made");
        return;
    }
    CtwSlider* slider = demo.GetSlider();
    HWND thumb = slider->GetThumb()->m_hWnd;
    const int y = slider->GetThumbSize().height / 2;
    int drags = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Back and forth, so that every drag moves the value.
            const int step = (i % 2 ? -1 : 1) * 10;
            SendMessageA(thumb, WM_LBUTTONDOWN, MK_LBUTTON, At(2, y));
            for (int move = 1; move <= 4; ++move)
                SendMessageA(thumb, WM_MOUSEMOVE, MK_LBUTTON, At(2 + move * step, y));
            SendMessageA(thumb, WM_LBUTTONUP, 0, At(2 + 4 * step, y));
            ++drags;
        }
    }
    state.SetItemsProcessed(drags);
}
BENCHMARK(SliderDrags)->Unit(benchmark::kMillisecond);

void TypeIntoEdit(benchmark::State& state)
{
    Application();
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr,
                                nullptr, nullptr);
    CtwEditString edit;
    CWnd* parent = CWnd::FromHandle(host);
    if (!edit.Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, parent, "", CtvRect(10, 10, 310, 32), 1)) {
        state.SkipWithError("the edit field could not be made");
        DestroyWindow(host);
        return;
    }
    edit.TakeFocus();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        edit.SetText(CtvString(""));
        for (int i = 0; i < count; ++i)
            SendMessageA(edit.m_hWnd, WM_CHAR, static_cast<WPARAM>('a' + i % 26), 1);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
    edit.DestroyWindow();
    DestroyWindow(host);
}
BENCHMARK(TypeIntoEdit)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
