// The 2D drawing layer: a large image zoomed into a window-sized clip (the cost must follow the
// clip, not the zoom), many small transparent bitmaps, and the look-and-feel gallery.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/ClfWindowsLAF.h"
#include "framework/Ctq2DDraw.h"
#include "framework/CtvBitmap.h"
#include "image/CtvImageT.h"
#include "image/CtvPNGSaver.h"
#include "mfc/CDC.h"
#include "framework/tests/support/LookAndFeelGallery.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinDC.h"

namespace {

// A drawing context over a window-sized surface.
struct Target {
    Target(int width, int height) : surface(std::make_shared<win::Surface>(width, height))
    {
        dc.Attach(win::CreateSurfaceDC(surface, POINT{0, 0}, {RECT{0, 0, width, height}}));
        draw.SetDC(&dc);
    }
    ~Target()
    {
        draw.SetDC(nullptr);
        DeleteDC(dc.Detach());
    }
    std::shared_ptr<win::Surface> surface;
    CDC dc;
    Ctq2DDraw draw;
};

// An 8000 x 2000 image zoomed into the 600 x 400 window that shows its middle: the window's
// context is scrolled there, as a 2D view's is.
void ZoomedImage(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0));
    static const auto image = [] {
        auto made = std::make_unique<CtvImageT<CtvColor>>(8000, 2000, false);
        for (int y = 0; y < made->GetHeight(); ++y)
            for (int x = 0; x < made->GetWidth(); ++x)
                made->Row(y)[x] = CtvColor(static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0x80);
        return made;
    }();
    Target target(600, 400);
    const int left = static_cast<int>(8000 * zoom / 2) - 300;
    const int top = static_cast<int>(2000 * zoom / 2) - 200;
    SetViewportOrgEx(target.dc.m_hDC, -left, -top, nullptr);
    const CtvRect clip(left, top, left + 600, top + 400);
    for (auto _ : state)
        target.draw.DrawImageZoomed(zoom, clip, image.get());
    state.SetItemsProcessed(state.iterations() * 600 * 400);
}
BENCHMARK(ZoomedImage)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

void TransparentBitmaps(benchmark::State& state)
{
    win::TemporaryFolder folder;
    CtvImageT<CtvColor> picture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.Row(y)[x] = (x + y) % 3 ? CtvColor(255, 0, 255) : CtvColor(0, 0, 0);
    CtvPNGSaver saver;
    saver.Save(&picture, CtvString(folder.Windows("keyed.png")));
    const CtvBitmap bitmap(CtvString(folder.Windows("keyed.png")), CtvColor(255, 0, 255));
    Target target(640, 400);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            target.draw.MoveTo((i * 16) % 640, ((i / 40) * 16) % 400);
            target.draw.DrawTransparentBitmap(bitmap, 0, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TransparentBitmaps)->Unit(benchmark::kMillisecond);

void PainterGallery(benchmark::State& state)
{
    Target target(kGalleryWidth, 460);
    ClfWindowsLAF painter;
    for (auto _ : state)
        DrawLookAndFeelGallery(painter, target.draw, 0);
}
BENCHMARK(PainterGallery)->Unit(benchmark::kMillisecond);

}  // namespace
