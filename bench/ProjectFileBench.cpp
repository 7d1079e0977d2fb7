// Saving and loading a project of 200 shots with 100 markers each and the exposure tables of
// every shot against its two neighbours (a file of about 1.5 MB). Each way should take a second
// at most.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/CtvCameraDevice.h"
#include "kernel/CtvCreateShotHandler.h"
#include "core/CtvDatabase.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "core/CtvMarker.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kShotCount = 200;
constexpr int kMarkersPerShot = 100;

// Makes the shots for FillProject and, in BM_LoadProject, for the database being loaded, so both
// kinds start out with a mask contour.
class PlainShots : public CtvCreateShotHandler {
public:
    CtvShot* CreateShot() override
    {
        auto* shot = new CtvShot;
        shot->CreateMaskContour();
        return shot;
    }
};

void FillProject(CtvDatabase& database)
{
    auto* device = new CtvCameraDevice;
    device->SetImageSize(3000, 2000);
    const int deviceId = database.AddCameraDevice(device, false);
    PlainShots maker;
    std::vector<int> ids;
    for (int s = 0; s < kShotCount; ++s) {
        CtvShot* shot = maker.CreateShot();
        shot->SetName("shot");
        shot->SetImageSequence("Z:\\photos\\img.jpg", CtvShot::kPlane, 0, 0, 1);
        shot->SetImageSize(3000, 2000);
        shot->GetCamera().SetCameraDeviceId(deviceId);
        shot->CreateFrameCameras();
        CtvCameraParameters camera;
        // Focal length and first angle change with every shot, from 2500 to 2699 and from 0 to
        // 1.99 radians, so no two shots store the same camera.
        camera.focal = 2500 + s;
        camera.rotation.SetFromAnglesXYZ(0.01 * s, 0.3, -0.2);
        shot->GetCamera().SetParameters(camera, 0);
        ids.push_back(database.AddShot(shot, false));
    }
    // A second pass, because a shot's tables are keyed by the ids of both neighbours, and the id
    // of the following shot is known only once all shots have been added.
    for (int s = 0; s < kShotCount; ++s) {
        for (int m = 0; m < kMarkersPerShot; ++m) {
            CtvMarker marker;
            // The markers run along a slanting line that stays inside the 3000 x 2000 image, from
            // (0, 2000) to (1237.5, 1282.25).
            marker.x = 12.5 * m;
            marker.y = 2000 - 7.25 * m;
            marker.score = 0.9;
            // The numbers run on across the shots, from 1 to 20000, so no two markers share an id:
            // marker 0 of shot 1 gets 101.
            database.AddMarkerWithId(marker, 4, 0, ids[s], MakeElementId(kLocatorElement, 1 + s * kMarkersPerShot + m));
        }
        auto* tables = new CtvIntTableMap;
        // The first and the last shot have one neighbour and the others two, which makes 398
        // tables in all.
        for (int neighbour : {s - 1, s + 1}) {
            if (neighbour < 0 || neighbour >= kShotCount)
                continue;
            auto* table = new CtvIntTable(256, true);
            table->segmentLength = 800;
            table->imageWidth = 3000;
            table->imageHeight = 2000;
            tables->Set(ids[neighbour], table);
        }
        database.FindShot(ids[s])->SetOwnedObject(tables);
    }
    auto* stitch = new CtvStitch;
    stitch->SetName("panorama");
    // The stitch refers to the shots already in the database, under the same ids, and makes no
    // copies.
    for (int id : ids)
        stitch->shots[id] = database.FindShot(id);
    // The getter returns a reference, and the focal length is set through it.
    stitch->GetFocalLength() = 2500;
    database.AddStitch(stitch, false);
}

void BM_SaveProject(benchmark::State& state)
{
    win::TemporaryFolder folder;
    CtvDatabase database(true);
    FillProject(database);
    // The project is built once beforehand, and each pass writes it again to the same path, so
    // only the saving is measured.
    for (auto _ : state)
        if (!database.SaveTVML(folder.Windows("big.tvs"), 2, -1, true))
            state.SkipWithError("the save failed");
    // The file's length is read after the timing, from the position at its end. If the file can't
    // be opened, the report simply lacks this counter.
    if (FILE* file = std::fopen(folder.Posix("big.tvs").c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        state.counters["bytes"] = static_cast<double>(std::ftell(file));
        std::fclose(file);
    }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    win::TemporaryFolder folder;
    {
        // This database lives only in the inner block. It is gone before the timing starts, and
        // just the saved file is left to load from.
        CtvDatabase database(true);
        FillProject(database);
        if (!database.SaveTVML(folder.Windows("big.tvs"), 2, -1, true)) {
            state.SkipWithError("the save failed");
            // Without the file there is nothing to load, so the function ends before its loop.
            return;
        }
    }
    // Declared outside the loop so that it outlives each database that is given its address.
    PlainShots maker;
    for (auto _ : state) {
        // A new database for each pass, so a load never adds to the shots of the one before;
        // making and destroying it is part of the measured time.
        CtvDatabase database(true);
        database.SetHostPointer1(&maker);
        if (!database.LoadTVML(folder.Windows("big.tvs"), -1, nullptr))
            state.SkipWithError("the load failed");
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

}  // namespace
