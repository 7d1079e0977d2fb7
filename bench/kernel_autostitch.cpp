// The automatic stitch as the program runs it, through the top kernel: 12 views of 1024 x 768
// (the views of bench/autostitch, written as JPEG files) loaded with LoadImages, stitched by the
// mosaic kernel's AutoStitch in a 360-degree project and equalised with RequestEqualize.
//
// Reports the wall time of each request, the shots placed, the shot images the top kernel
// prepared (resampled to the working size) against the images the computations asked for (the
// rest were cache hits), and the notifiers published. The view's animation towards each placed
// shot runs on a virtual clock: it is time on the screen, not work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "image/CtvJPGSaver.h"
#include "kernel/tests/KernelTestSupport.h"
#include "kernel/tests/support/TestTopKernel.h"
#include "mosaic/CstkKernel.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "win/TemporaryFolder.h"
#include "win/WinTime.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Counts the notifiers of the kernels' families.
class NotifierCount : public CtvSubscriber {
public:
    NotifierCount()
    {
        for (int family : {1000005, 4000000, 5000000, 5000001, 5000006})
            Subscribe(family, -1);
    }
    void Notify(const CtvNotifier&) override { ++count; }
    int count = 0;
};

// The top kernel counting the images the computations ask for.
class CountingKernel : public CstkKernel {
public:
    explicit CountingKernel(CtvSubKernel* preferences) : CstkKernel(preferences) {}
    CtvImage* GetShotImage(int shot, int flag) override
    {
        ++requests;
        return CstkKernel::GetShotImage(shot, flag);
    }
    int64_t requests = 0;
};

void KernelAutoStitch(benchmark::State& state)
{
    const stitch_test::PanoramaScene scene(4096, 2048, 1024, 768, 886.8, 12, 7);
    win::TemporaryFolder folder;
    std::vector<CtvString> files;
    CtvJPGSaver saver;
    for (const auto& shot : scene.Shots()) {
        char name[32];
        std::snprintf(name, sizeof name, "view_%02d.jpg", shot.id);
        files.emplace_back(folder.Windows(name));
        if (!saver.Save(shot.image.get(), files.back())) {
            state.SkipWithError("cannot write the views");
            return;
        }
    }
    win::VirtualClock animation;
    for (auto _ : state) {
        DefaultMessagesInServer messages;
        TestPreferencesKernel preferences;
        CountingKernel kernel(&preferences);
        NotifierCount notifiers;
        kernel.EmptyDatabase();

        const Clock::time_point start = Clock::now();
        kernel.LoadImages(files, 0, false);
        const Clock::time_point loaded = Clock::now();
        CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
        kernel.Mosaic().SetStitchMode(stitch, 0);
        win::SetMonotonicClock(&animation);
        const int result = kernel.Mosaic().AutoStitch(stitch, true);
        win::SetMonotonicClock(nullptr);
        const Clock::time_point stitched = Clock::now();
        kernel.Mosaic().RequestEqualize(stitch);
        const Clock::time_point equalized = Clock::now();

        state.counters["load_s"] = Seconds(start, loaded);
        state.counters["autostitch_s"] = Seconds(loaded, stitched);
        state.counters["equalize_s"] = Seconds(stitched, equalized);
        state.counters["result"] = result;
        state.counters["placed"] = stitch->CountMarkedShots();
        state.counters["images_prepared"] = static_cast<double>(kernel.GetPreparedImageCount());
        state.counters["images_asked"] = static_cast<double>(kernel.requests);
        state.counters["notifiers"] = notifiers.count;
    }
}

BENCHMARK(KernelAutoStitch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
