// The widget set: a full double-buffered repaint of the 600 x 480 demo dialog with its 40-odd
// widgets, and slider drags (press on the thumb, four moves, release), each move through the
// window's input dispatch, the slider's scroll path and the thumb's repaint.
#include <benchmark/benchmark.h>

#include "framework/CtkDialog.h"
#include "framework/CtqApplication.h"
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

}  // namespace
