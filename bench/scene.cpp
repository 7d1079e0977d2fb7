// The smooth drawer of a material: building the vertex arrays of a 100,000-face grid (expected
// well under a second), and drawing them once per frame through Mesa's software driver off-screen.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include "mesh/CtvTopoMesh.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mfc/CWnd.h"
#include "project/CtvmlMesh.h"
#include "scene/CglSmoothDrawer.h"
#include "scene/CsgMesh.h"
#include "scene/CtqglDisplay.h"

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250;  // 100,000 quads

CtvTopoMesh& Grid()
{
    static CtvTopoMesh* grid = [] {
        auto* mesh = new CtvTopoMesh;
        BuildGrid(*mesh, kColumns, kRows);
        TextureByPosition(*mesh);
        return mesh;
    }();
    return *grid;
}

void BuildOfAHundredThousandFaces(benchmark::State& state)
{
    CtvTopoMesh& grid = Grid();
    CglSmoothDrawer drawer;
    for (auto _ : state) {
        drawer.Invalidate();
        drawer.Build(&grid, nullptr);
    }
    state.counters["floats"] = drawer.GetQuadFloatCount() + drawer.GetTriangleFloatCount();
    if (drawer.GetQuadFloatCount() != kColumns * kRows * 4 * 8)
        state.SkipWithError("the grid did not give one quad per face");
}
BENCHMARK(BuildOfAHundredThousandFaces)->Unit(benchmark::kMillisecond);

// A hidden 256 x 256 window with its own device context and a GL port attached to it.
class OffScreenView {
public:
    OffScreenView()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        WNDCLASSA c{};
        c.style = CS_OWNDC;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "SceneBenchWindow";
        RegisterClassA(&c);
        if (!m_window.CreateEx(0, "SceneBenchWindow", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr))
            return;
        m_ready = m_display.Attach(&m_window, nullptr) && m_display.MakeCurrent();
    }
    ~OffScreenView()
    {
        m_display.Release();
        if (m_window.m_hWnd)
            m_window.DestroyWindow();
    }
    bool IsReady() const { return m_ready; }

private:
    CWnd m_window;
    CtqglDisplay m_display;
    bool m_ready = false;
};

void DrawPerFrame(benchmark::State& state)
{
    OffScreenView view;
    if (!view.IsReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    CglSmoothDrawer drawer;
    drawer.Build(&Grid(), nullptr);
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kColumns, 0, kRows, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawer.Draw();
        glFinish();
    }
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
}
BENCHMARK(DrawPerFrame)->Unit(benchmark::kMillisecond);

// The mesh node and the project file's mesh element, both ways, for the same textured grid with
// corner normals (expected about a second each way).
CsgMesh& GridNode()
{
    static CsgMesh* node = [] {
        auto* mesh = new CsgMesh;
        BuildGrid(mesh->GetTopoMesh(), kColumns, kRows);
        TextureByPosition(mesh->GetTopoMesh());
        return mesh;
    }();
    return *node;
}

void WriteMeshElementOfAHundredThousandFaces(benchmark::State& state)
{
    CsgMesh& node = GridNode();
    for (auto _ : state) {
        auto element = std::make_unique<CtvmlMesh>();
        if (!node.WriteToElement(element.get(), 1, true, true))
            state.SkipWithError("the element refused a child");
        state.PauseTiming();
        if (element->GetFaceCount() != kColumns * kRows || element->GetNormalCount() == 0)
            state.SkipWithError("the element does not hold every face with normals");
        element.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WriteMeshElementOfAHundredThousandFaces)->Unit(benchmark::kMillisecond);

void ReadMeshElementOfAHundredThousandFaces(benchmark::State& state)
{
    CtvmlMesh element;
    GridNode().WriteToElement(&element, 1, true, true);
    for (auto _ : state) {
        auto node = std::make_unique<CsgMesh>();
        node->ReadFromElement(&element, 0);
        state.PauseTiming();
        if (node->GetFaceCount() != kColumns * kRows || !node->GetLoadMessage().empty())
            state.SkipWithError("the node did not read every face cleanly");
        node.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ReadMeshElementOfAHundredThousandFaces)->Unit(benchmark::kMillisecond);

}  // namespace

