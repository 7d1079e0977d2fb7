// The wizard's cylinder preview, beside the strip: compiling the display list of a 3600 x 900
// panorama (64 strips with their texture pieces, done once per texture) and a repaint that only
// turns the view and calls the list.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/CstimCylindricalView.h"
#include "framework/CtqApplication.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "mfc/CWnd.h"
#include "widgets/CtwWidget.h"
#include "win/WinWindow.h"

namespace {

// Times rebuilding the cylinder's display list apart from repainting it at a new pan. Both
// benchmarks construct a CylinderHost before the timed loop, give up with an error when it is not
// ready, and call glFinish in each pass so that GL work still queued is timed too. The repaint
// benchmark also compares the view's build counter before and after, so a recompiled list cannot
// pass as a plain repaint.
constexpr int kPanoramaWidth = 3600;
constexpr int kPanoramaHeight = 900;
constexpr int kViewWidth = 600;
constexpr int kViewHeight = 300;

// Bands of colour with a gradient down, as a panorama has sky above ground.
std::unique_ptr<CtvImageT<CtvColor>> Panorama()
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(kPanoramaWidth, kPanoramaHeight, false);
    for (int y = 0; y < kPanoramaHeight; ++y) {
        CtvColor* row = image->Row(y);
        // The third component switches every 100 columns: x = 99 gives 0, x = 100 gives 200, x =
        // 200 gives 0 again.
        for (int x = 0; x < kPanoramaWidth; ++x)
            row[x] = CtvColor(static_cast<unsigned char>(x * 255 / kPanoramaWidth),
                              static_cast<unsigned char>(y * 255 / kPanoramaHeight), static_cast<unsigned char>((x / 100) % 2 * 200));
    }
    return image;
}

// A hidden window holding the cylinder with the panorama as its texture.
class CylinderHost {
public:
    CylinderHost() : m_panorama(Panorama())
    {
        // Mesa reads this when GL starts up, so it must be set before the view is created.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Static, so that the hosts built one after another in this process share one application
        // that outlives them.
        static CtqApplication application("Cylinder");
        m_host.CreateEx(0, AfxRegisterWndClass(0), "cylinder", WS_POPUP, 0, 0, kViewWidth, kViewHeight, nullptr,
                        nullptr);
        m_ready = m_view.Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &m_host, "",
                                CtvRect(0, 0, kViewWidth, kViewHeight), 1) &&
                  m_view.IsReady();
        if (m_ready)
            m_view.SetTexture(m_panorama.get());
    }
    ~CylinderHost()
    {
        // The child window goes before its parent, and both before the members are destroyed.
        m_view.DestroyWindow();
        m_host.DestroyWindow();
    }
    bool IsReady() const { return m_ready; }
    CstimCylindricalView& View() { return m_view; }

private:
    // Declared before the view and so destroyed after it; the view is handed only a raw pointer to
    // this image.
    std::unique_ptr<CtvImageT<CtvColor>> m_panorama;
    CWnd m_host;
    CstimCylindricalView m_view;
    bool m_ready = false;
};

void CylinderListCompile(benchmark::State& state)
{
    CylinderHost host;
    if (!host.IsReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    // Taken after the host has set its texture, so that only pieces added by the timed rebuilds
    // are averaged.
    const int piecesBefore = host.View().GetPieceCount();
    for (auto _ : state) {
        if (!host.View().RebuildDisplayList())
            state.SkipWithError("the display list did not compile");
        glFinish();
    }
    state.counters["pieces"] = static_cast<double>(host.View().GetPieceCount() - piecesBefore) /
                               static_cast<double>(state.iterations());
}
BENCHMARK(CylinderListCompile)->Unit(benchmark::kMillisecond);

void CylinderTurningRepaint(benchmark::State& state)
{
    CylinderHost host;
    if (!host.IsReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    CstimCylindricalView& view = host.View();
    view.SetFov(60);
    const int builds = view.GetListBuilds();
    float pan = 0;
    for (auto _ : state) {
        pan += 1;
        view.SetPan(pan);
        // The qualified name calls CtvglArea's own version, without virtual dispatch to the view's
        // class.
        view.CtvglArea::PaintRect(CtvRect(0, 0, 0, 0));
        glFinish();
    }
    if (view.GetListBuilds() != builds)
        state.SkipWithError("a repaint compiled the list again");
}
BENCHMARK(CylinderTurningRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
