// The image strip: a full repaint of a strip of 100 thumbnails, and the building of 100
// thumbnails from 2000 x 1500 JPEG shots, with the memory of the process. The strip borrows the
// shots' images one at a time; what loading the shots holds already (each shot's image sequence
// keeps its last decoded frame) is reported apart from what building the thumbnails adds. The
// building runs with the image cache's budget and with none.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "core/CtvCacheManager.h"
#include "framework/CtqApplication.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "mfc/CWnd.h"
#include "mosaic/CstkKernel.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "widgets/CtvImageStripView.h"
#include "win/TemporaryFolder.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace {

constexpr int kShots = 100;

// What the process holds resident now, from /proc.
double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * 4096 / (1024 * 1024);
}

CtqApplication& Application()
{
    static CtqApplication application("Strip");
    return application;
}

class Strip : public CtvImageStripView {
public:
    explicit Strip(CstkKernel& kernel) : m_kernel(kernel) {}
    CtvKernel* GetKernel() override { return &m_kernel.Document(); }
    CtvPreferencesKernel* GetPreferencesKernel() override { return &::GetPreferencesKernel(); }

private:
    CstkKernel& m_kernel;
};

// A top-level window large enough to show every thumbnail: ten cells a row, ten rows.
class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), "strip", WS_POPUP | WS_VISIBLE, 0, 0, 1460, 1700, nullptr, nullptr); }
    ~Host() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

// kShots copies of one JPEG of width x height, loaded as shots of the kernel.
std::vector<CtvString> WriteShots(const win::TemporaryFolder& folder, int width, int height)
{
    CtvImageT<CtvColor> image(width, height, false);
    for (int y = 0; y < height; ++y) {
        CtvColor* row = image.Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = CtvColor(static_cast<unsigned char>(x), static_cast<unsigned char>(y), static_cast<unsigned char>(x ^ y));
    }
    const std::string first = folder.Posix("shot000.jpg");
    CtvJPGSaver().Save(&image, CtvString(folder.Windows("shot000.jpg").c_str()));
    std::vector<CtvString> paths;
    for (int i = 0; i < kShots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "shot%03d.jpg", i);
        if (i > 0)
            std::filesystem::copy_file(first, folder.Posix(name));
        paths.emplace_back(folder.Windows(name).c_str());
    }
    return paths;
}

void PaintStrip(benchmark::State& state)
{
    Application();
    GetPreferencesKernel().GetPreferences().SetThumbnailSize(128);
    win::TemporaryFolder folder;
    CstkKernel kernel(&GetPreferencesKernel());
    kernel.Seamer().LoadImages(WriteShots(folder, 320, 240), 0, false);
    Host host;
    Strip strip(kernel);
    strip.Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 1460, 1700), 1);
    strip.AddAllShots();
    // Arg 1: through the area's off-screen buffer (the window's size, made for each paint), as
    // the program paints; 0: straight into the window.
    strip.SetDoubleBuffered(state.range(0) != 0);
    state.counters["thumbnails"] = strip.GetThumbnailCount();
    for (auto _ : state)
        RedrawWindow(strip.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    strip.DestroyWindow();
}
BENCHMARK(PaintStrip)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Arg: the cache's budget in percent of the machine's memory (0: nothing kept unlocked).
void BuildThumbnails(benchmark::State& state)
{
    Application();
    GetPreferencesKernel().GetPreferences().SetThumbnailSize(128);
    CtvCacheManager& cache = CtvCacheManager::GetInstance();
    const int budget = cache.GetBudgetPercent();
    cache.SetBudgetPercent(static_cast<int>(state.range(0)));
    win::TemporaryFolder folder;
    const std::vector<CtvString> paths = WriteShots(folder, 2000, 1500);
    {
        CstkKernel kernel(&GetPreferencesKernel());
        kernel.Seamer().LoadImages(paths, 0, false);
        Host host;
        Strip strip(kernel);
        strip.Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, &host, "", CtvRect(0, 0, 1460, 1700), 1);
        state.counters["loaded MB"] = ResidentMegabytes();
        const double peakBefore = PeakResidentMegabytes();
        for (auto _ : state) {
            strip.Clear(true);
            cache.Purge();
            strip.AddAllShots();
        }
        state.counters["thumbnails"] = strip.GetThumbnailCount();
        state.counters["thumbnail MB"] = strip.GetThumbnailCount() * 128.0 * 96 * 4 / (1024 * 1024);
        // How far building raised the peak over what loading had reached.
        state.counters["peak growth MB"] = PeakResidentMegabytes() - peakBefore;
        state.counters["peak MB"] = PeakResidentMegabytes();
        strip.DestroyWindow();
    }
    cache.SetBudgetPercent(budget);
}
BENCHMARK(BuildThumbnails)->Arg(0)->Arg(CtvCacheManager::kDefaultPercent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
