// The list control: a list of 10,000 rows repainted in the middle of its content. Only the rows
// in view are painted; the "rows" counter says how many each paint drew.
#include <benchmark/benchmark.h>

#include <iterator>

#include "framework/CtqApplication.h"
#include "widgets/CtwListCtrl.h"
#include "widgets/CtwListItem.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace {

constexpr int kRowCount = 10000;

// The application object: the widget server and the painter for the whole run.
CtqApplication& ListApplication()
{
    static CtqApplication application("Lists");
    return application;
}

// Counts the rows it paints.
class CountingList : public CtwListCtrl {
public:
    void PaintItem(Ctv2DDraw* draw, ClfLookAndFeel* painter, CtwItem* item, int state, int rowHeight) override
    {
        ++painted;
        CtwListCtrl::PaintItem(draw, painter, item, state, rowHeight);
    }
    int64_t painted = 0;
};

class ListHost : public CWnd {
public:
    ListHost() { CreateEx(0, AfxRegisterWndClass(0), "lists", WS_POPUP | WS_VISIBLE, 0, 0, 320, 420, nullptr, nullptr); }
    ~ListHost() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

void RepaintLongList(benchmark::State& state)
{
    ListApplication();
    ListHost host;
    CountingList list;
    if (!list.Create(&host, "", CtvRect(10, 10, 310, 410), 1)) {
        state.SkipWithError("the list could not be made");
        return;
    }
    for (int i = 0; i < kRowCount; ++i) {
        CtvString text;
        CtvString::Format(text, "Row number %d of the long list", i);
        list.AddItem(new CtwListItem(i, text));
    }
    list.EnsureLayout();
    list.ScrollTo(CtvPoint(0, list.GetRowHeight() * kRowCount / 2));
    list.Select(*std::next(list.begin(), kRowCount / 2 + 3));
    list.painted = 0;
    int64_t paints = 0;
    for (auto _ : state) {
        RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ++paints;
    }
    state.counters["rows"] = paints > 0 ? static_cast<double>(list.painted) / paints : 0.0;
    state.SetItemsProcessed(paints);
}
BENCHMARK(RepaintLongList)->Unit(benchmark::kMillisecond);

}  // namespace
