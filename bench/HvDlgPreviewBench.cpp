// The element dialogs' 3D preview: the first render of a 10,000-triangle object into a 600 x 400
// drawing area (open, then the render HvRender does for the first paint), and a repaint of the
// valid image, which only copies it. Each reports the calls it made into HvRender per iteration
// ("renders" and "blits"), counted by this program's own wrappers of the two calls.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "HvRender/HvRender.h"
#include "hvdlg/core/CPreView.h"
#include "mfc/CRect.h"
#include "mfc/CWinApp.h"

namespace {

int64_t g_renders = 0, g_blits = 0;

template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The program's own copies come first in the lookup order; they count and pass the call on.
HVRENDER_API int lmDrawIObjList(const lmrendercontext* context, lmiobjtyp* const* list, const lmshapetyp* shape,
                                int32_t reserved)
{
    static const auto next = Next<decltype(&lmDrawIObjList)>("lmDrawIObjList");
    ++g_renders;
    return next(context, list, shape, reserved);
}

HVRENDER_API int lmBitBltDC(HDC dc, int32_t offset, int32_t r1, int32_t r2, const lmzbuffertyp* zbuffer,
                            const recttyp* rect, int32_t r3, int32_t r4, int32_t drawingHeight, int32_t r5)
{
    static const auto next = Next<decltype(&lmBitBltDC)>("lmBitBltDC");
    ++g_blits;
    return next(dc, offset, r1, r2, zbuffer, rect, r3, r4, drawingHeight, r5);
}

namespace {

constexpr int kDrawingWidth = 600, kDrawingHeight = 400, kBar = 16;

// A wavy sheet of 50 x 100 cells, two triangles each: 10,000 triangles.
lmobjtyp* TenThousandTriangles()
{
    constexpr int kColumns = 100, kRows = 50;
    std::vector<lmvertextyp> vertices;
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i)
            vertices.push_back({i * 0.02f, 0.1f * std::sin(i * 0.2f) * std::cos(j * 0.3f), j * 0.02f, 0, 0});
    std::vector<lmfacetyp> faces;
    auto at = [](int i, int j) { return static_cast<uint32_t>(j * (kColumns + 1) + i); };
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            faces.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1), kLmNoIndex}, 1, 0, 0});
            faces.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1), kLmNoIndex}, 1, 0, 0});
        }
    lmmaterialtyp material{};
    material.diffuse[0] = 0.8f;
    material.diffuse[1] = 0.7f;
    material.diffuse[2] = 0.5f;
    material.diffuseFactor = 1;
    material.ambientFactor = 0.3f;
    lmobjtyp* object = nullptr;
    lmobjextenttyp extent{};
    lmGenMeshObj(static_cast<int32_t>(vertices.size()), static_cast<int32_t>(faces.size()), vertices.data(),
                 faces.data(), 1, &material, nullptr, &object, &extent);
    return object;
}

// A preview of a 600 x 400 drawing area in a window of its own.
struct Stage {
    Stage()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 700, 500), nullptr, 0);
        preview.Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, kDrawingWidth + kBar, kDrawingHeight + kBar),
                       &parent, 1030);
        preview.Initialize();
        object = TenThousandTriangles();
    }
    ~Stage()
    {
        preview.CloseVisu();
        lmDelObj(&object);
        preview.DestroyWindow();
        parent.DestroyWindow();
    }
    CWnd parent;
    CPreView preview;
    lmobjtyp* object = nullptr;
    recttyp all{0, 0, kDrawingWidth, kDrawingHeight};
};

void FirstRender(benchmark::State& state)
{
    Stage stage;
    if (!stage.object) {
        state.SkipWithError("the object was not made");
        return;
    }
    g_renders = g_blits = 0;
    for (auto _ : state) {
        stage.preview.OpenVisu(stage.object, 0, 0);
        stage.preview.DrawIt(nullptr, &stage.all);
        stage.preview.CloseVisu();
    }
    state.counters["renders"] = benchmark::Counter(static_cast<double>(g_renders), benchmark::Counter::kAvgIterations);
    state.counters["blits"] = benchmark::Counter(static_cast<double>(g_blits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FirstRender)->Unit(benchmark::kMillisecond);

void RepaintOfAValidImage(benchmark::State& state)
{
    Stage stage;
    stage.preview.OpenVisu(stage.object, 0, 0);
    stage.preview.DrawIt(nullptr, &stage.all);
    g_renders = g_blits = 0;
    for (auto _ : state)
        stage.preview.DrawIt(nullptr, &stage.all);
    state.counters["renders"] = benchmark::Counter(static_cast<double>(g_renders), benchmark::Counter::kAvgIterations);
    state.counters["blits"] = benchmark::Counter(static_cast<double>(g_blits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RepaintOfAValidImage)->Unit(benchmark::kMicrosecond);

}  // namespace
