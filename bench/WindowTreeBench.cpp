// The window tree at scale: N child windows created under one parent, moved under another, each
// put on top, at the bottom and after a sibling, and destroyed; and N top-level windows created,
// each brought to the top and destroyed. The time per window must not grow with N (the reported
// complexity stays O(N) from 1,000 to 10,000 windows).
#include <benchmark/benchmark.h>

#include <vector>

#include "win/WinWindow.h"

namespace {

constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

const char* PlainClass()
{
    static const char* name = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "WindowTreeBench";
        RegisterClassA(&c);
        return "WindowTreeBench";
    }();
    return name;
}

void ChildrenCreatedReparentedOrderedDestroyed(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    HWND first = CreateWindowExA(0, PlainClass(), "first", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, PlainClass(), "second", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    std::vector<HWND> children(static_cast<size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            children[static_cast<size_t>(i)] = CreateWindowExA(0, PlainClass(), "", WS_CHILD, i % 90, 0, 10, 10, first,
                                                               nullptr, nullptr, nullptr);
        for (HWND child : children)
            SetParent(child, second);
        for (int i = 0; i < count; ++i) {
            HWND child = children[static_cast<size_t>(i)];
            SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, kOrderOnly);
            SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, kOrderOnly);
            SetWindowPos(child, children[static_cast<size_t>((i + count / 2) % count)], 0, 0, 0, 0, kOrderOnly);
        }
        for (HWND child : children)
            DestroyWindow(child);
    }
    DestroyWindow(first);
    DestroyWindow(second);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ChildrenCreatedReparentedOrderedDestroyed)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void TopLevelWindowsCreatedRaisedDestroyed(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<HWND> windows(static_cast<size_t>(count));
    for (auto _ : state) {
        for (HWND& w : windows)
            w = CreateWindowExA(0, PlainClass(), "", WS_POPUP, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
        for (HWND w : windows)
            SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kOrderOnly);
        for (HWND w : windows)
            DestroyWindow(w);
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(TopLevelWindowsCreatedRaisedDestroyed)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
