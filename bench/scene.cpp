// The smooth drawer of a material: building the vertex arrays of a 100,000-face grid (expected
// well under a second), and drawing them once per frame through Mesa's software driver off-screen.
// The mesh node over the same grid: rebuilding its drawers after a change, picking one face, and
// loading a triangle file of 100,000 triangles.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CtvString.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mfc/CWnd.h"
#include "project/CtvmlMesh.h"
#include "scene/CglSmoothDrawer.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgMesh.h"
#include "scene/CtqglDisplay.h"
#include "win/TemporaryFolder.h"

namespace {

// The floats check, the projection, the camera position and the file's vertex numbering are all
// worked out from these two sizes, so a change here carries through to them, though not to the
// hundred thousand in the benchmark names.
constexpr int kColumns = 400;
constexpr int kRows = 250;  // 100,000 quads

// Built on the first call and never deleted, so it stays valid until the process ends. Callers
// share this one mesh through a mutable reference: a benchmark that edited it would change the
// input of those that run later.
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
        // The drawer outlives the iterations, so each one first invalidates what the one before it
        // built.
        drawer.Invalidate();
        drawer.Build(&grid, nullptr);
    }
    state.counters["floats"] = drawer.GetQuadFloatCount() + drawer.GetTriangleFloatCount();
    // 400 * 250 faces with 4 corners of 8 floats each make 3,200,000 floats. A face that went to
    // the triangle array instead would leave this count short.
    if (drawer.GetQuadFloatCount() != kColumns * kRows * 4 * 8)
        state.SkipWithError("the grid did not give one quad per face");
}
BENCHMARK(BuildOfAHundredThousandFaces)->Unit(benchmark::kMillisecond);

// A hidden 256 x 256 window with its own device context and a GL port attached to it.
class OffScreenView {
public:
    OffScreenView()
    {
        // Mesa reads this variable when it loads its driver, so it has to be set before the
        // display is attached below. It stays set for the rest of the process.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        WNDCLASSA c{};
        // The window keeps one device context for its whole life, so the pixel format and the GL
        // context tied to it remain valid between calls.
        c.style = CS_OWNDC;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "SceneBenchWindow";
        // The result is ignored because a second view in the same process finds the class already
        // registered, and CreateEx works with the existing one.
        RegisterClassA(&c);
        if (!m_window.CreateEx(0, "SceneBenchWindow", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr))
            return;
        m_ready = m_display.Attach(&m_window, nullptr) && m_display.MakeCurrent();
    }
    ~OffScreenView()
    {
        // The GL port goes before the window whose device context it draws on. This also runs
        // after a constructor that returned early, hence the test of the handle.
        m_display.Release();
        if (m_window.m_hWnd)
            m_window.DestroyWindow();
    }
    bool IsReady() const { return m_ready; }

private:
    CWnd m_window;
    CtqglDisplay m_display;
    // Stays false when the window, the attachment or making the context current fails; callers
    // must check it before any GL call.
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
    // Built once outside the loop, so the timing covers drawing alone.
    drawer.Build(&Grid(), nullptr);
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Spreads 400 x 250 units over 256 x 256 pixels, so one unit is 0.64 pixel wide and 1.024
    // high.
    glOrtho(0, kColumns, 0, kRows, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawer.Draw();
        // Waits until the frame is really drawn; otherwise the loop could time little more than
        // the queuing of commands.
        glFinish();
    }
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
}
BENCHMARK(DrawPerFrame)->Unit(benchmark::kMillisecond);

// A mesh node holding the grid, seen whole by a camera above its middle.
struct GridScene {
    // Needs a current GL context, as it sets the viewport, so an OffScreenView must be ready
    // first.
    GridScene() : context(&camera)
    {
        node.GetTopoMesh().CopyFrom(Grid());
        camera.GetTransformValues().SetTranslation(CtvVect3<double>(kColumns / 2.0, kRows / 2.0, 400));
        context.SetViewportSize(256, 256);
        context.SetFrontOnly(false);
        context.SetPickRadius(2);
        glViewport(0, 0, 256, 256);
    }
    CsgMesh node;
    CsgCamera camera;
    // Holds the address of the camera, so it must stay declared after it, and a copied GridScene
    // would still point at the camera of the first.
    CsgDrawContext context;
};

void RebuildTheDrawersOfAHundredThousandFaceNode(benchmark::State& state)
{
    // Declared before the scene so that it is destroyed after it, and the node goes while the
    // window and its GL context still exist.
    OffScreenView view;
    if (!view.IsReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    GridScene scene;
    scene.context.SetCacheForced(true);
    for (auto _ : state) {
        scene.node.GeometryChanged();  // as after an edit: the next frame rebuilds
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.camera.LoadView();
        scene.node.Draw(&scene.context, nullptr);
        glFinish();
    }
    // A total over the whole run; compare it with the iteration count to see whether each frame
    // rebuilt.
    state.counters["builds"] = scene.node.GetDrawerBuildCount();
}
BENCHMARK(RebuildTheDrawersOfAHundredThousandFaceNode)->Unit(benchmark::kMillisecond);

void PickOneFaceOfAHundredThousand(benchmark::State& state)
{
    OffScreenView view;
    if (!view.IsReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    GridScene scene;
    int index = -1;
    CtvVect3<double> hit;
    for (auto _ : state) {
        // The middle of the 256 x 256 viewport, under a camera placed over the grid's middle at
        // (200, 125).
        if (!scene.node.Pick(CtvPoint(128, 128), &scene.context, &hit, 0, &index))
            state.SkipWithError("nothing picked");
    }
    state.counters["face"] = index;
}
BENCHMARK(PickOneFaceOfAHundredThousand)->Unit(benchmark::kMillisecond);

void LoadAHundredThousandTriangleFile(benchmark::State& state)
{
    // The grid's quads cut in two, written as "v" and "f" lines.
    constexpr int kQuadRows = kRows / 2;  // 400 x 125 quads, 100,000 triangles
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("grid.obj");
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (int r = 0; r <= kQuadRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
            std::fprintf(file, "v %d %d 0\n", c, r);
    // A row of 400 quads has 401 vertices.
    const int stride = kColumns + 1;
    for (int r = 0; r < kQuadRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // For r = 1 and c = 2, a is 404, giving the faces 404 405 806 and 404 806 805: both
            // share the diagonal and turn the same way.
            const int a = r * stride + c + 1;  // 1-based
            std::fprintf(file, "f %d %d %d\nf %d %d %d\n", a, a + 1, a + stride + 1, a, a + stride + 1, a + stride);
        }
    // Flushes the buffered lines to disk before the node opens the file.
    std::fclose(file);
    const CtvString windowsPath(folder.Windows("grid.obj"));
    int faces = 0;
    for (auto _ : state) {
        CsgMesh node;
        if (!node.LoadTriangleFile(windowsPath))
            state.SkipWithError("the file was refused");
        faces = node.GetFaceCount();
    }
    state.counters["faces"] = faces;
}
BENCHMARK(LoadAHundredThousandTriangleFile)->Unit(benchmark::kMillisecond);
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
        // The check and the destruction of the element stay out of the timing; its construction is
        // counted.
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
    // Filled once before the loop, so only reading is timed.
    GridNode().WriteToElement(&element, 1, true, true);
    for (auto _ : state) {
        auto node = std::make_unique<CsgMesh>();
        node->ReadFromElement(&element, 0);
        state.PauseTiming();
        // Any load message counts as a failure, even when the face count is right.
        if (node->GetFaceCount() != kColumns * kRows || !node->GetLoadMessage().empty())
            state.SkipWithError("the node did not read every face cleanly");
        node.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ReadMeshElementOfAHundredThousandFaces)->Unit(benchmark::kMillisecond);

}  // namespace

