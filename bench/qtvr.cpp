// Writing QuickTime VR movies: a cylinder from an 8000 x 4000 panorama and a cube of six 2048 x 2048
// faces, whole and phase by phase (tile compression, the intermediate movie, the build with its
// flatten, and a flatten alone). The whole writes also report what they allocate through new: one
// buffer an image and the handles of the toolbox, never a copy of a tile.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "image/CtvImageT.h"
#include "image/CtvQTJPEGCompressor.h"
#include "publish/CqtPanoramaWriter.h"
#include "publish/QTVRMovieBuilder.h"
#include "quicktime/FixMath.h"
#include "quicktime/GWorld.h"
#include "quicktime/ImageCompression.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieToolbox.h"
#include "quicktime/Movies.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

// Running totals for the whole process, which the benchmarks read as differences. They are atomic
// because any thread may allocate, and constant-initialised, so allocations made before main are
// counted correctly too.
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> allocatedBytes{0};

}  // namespace

// The replacements count every allocation through new and hand the blocks to malloc and free,
// which the compiler takes for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    ++allocations;
    allocatedBytes += size;
    // malloc may return null for a size of 0, which would be taken for a failure here, while
    // operator new must return a distinct block; hence the minimum of 1 byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// Blocks come from malloc, so both forms of delete must be replaced along with new. Releases are
// not subtracted from the totals.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

constexpr int kPanoramaWidth = 8000;
constexpr int kPanoramaHeight = 4000;
constexpr int kFaceSize = 2048;
constexpr int kCylinderRows = 24;
constexpr CodecQ kQuality = codecHighQuality;

// A picture with some texture, so that JPEG has work to do.
std::unique_ptr<CtvImage> Picture(int width, int height, int seed)
{
    auto image = std::make_unique<CtvImageT<CtvRGBA>>(width, height, false);
    for (int y = 0; y < height; ++y) {
        CtvRGBA* row = image->Row(y);
        // The first channel is a ramp that wraps modulo 256: at x = 2047 of 2048 with seed 200 it
        // is 254 + 200 = 454, stored as 198. The second stays between 27 and 227, so it never
        // wraps. The third is the low byte of x ^ y, which the seed does not change.
        for (int x = 0; x < width; ++x)
            row[x] = CtvRGBA(static_cast<unsigned char>(x * 255 / width + seed),
                             static_cast<unsigned char>(127 + 100 * std::sin((x + 3 * y + seed) / 40.0)),
                             static_cast<unsigned char>((x ^ y) & 0xFF), 255);
    }
    return image;
}

// The toolbox call takes a Windows path, so the POSIX one is converted first; the converted string
// lives until the call has returned.
FSSpec SpecOf(const std::string& posixPath)
{
    FSSpec fileSpec{};
    NativePathNameToFSSpec(win::ToWindowsPath(posixPath).c_str(), &fileSpec, 0);
    return fileSpec;
}

// What the phases share: the panorama cut down to a multiple of its 24 rows, as the writer cuts it,
// and its tiles compressed once.
struct Cylinder {
    // The order matters: the compressor is installed before the first compression, CompressAll
    // fills the tiles and the description that WriteIntermediate reads, and the movie is built
    // from the pano.til just written. The build at the end leaves a pano.mov for FlattenAlone to
    // open even when that benchmark runs alone.
    Cylinder()
    {
        QTSetJPEGCompressor(CtvQTJPEGCompress);
        EnterMovies();
        panorama = Picture(kPanoramaWidth, kPanoramaHeight, 0);
        // 4000 / 24 is 166 in integers, so the height becomes 24 * 166 = 3984 and the tiles are
        // 166 rows high, with no remainder.
        tiled.reset(panorama->Resize(kPanoramaWidth, kCylinderRows * (kPanoramaHeight / kCylinderRows)));
        tileHeight = tiled->GetHeight() / kCylinderRows;
        CompressAll();
        WriteIntermediate(folder.Posix("pano.til"));
        record.columns = 1;
        record.rows = kCylinderRows;
        // The same duration that WriteIntermediate gives each sample.
        record.duration = 3600;
        record.fullCircle = 1;
        record.panMaximum = 360;
        record.windowWidth = 640;
        record.windowHeight = 480;
        record.minimumZoom = record.defaultZoom = 1;
        record.fovMaximum = 90;
        tilesSpec = SpecOf(folder.Posix("pano.til"));
        movieSpec = SpecOf(folder.Posix("pano.mov"));
        QTVRMakeCylinderMovie(record, &tilesSpec, nullptr, nullptr, &movieSpec);
    }

    // Every tile through the compressor, into one buffer; the tiles' bytes kept when asked.
    void CompressAll(bool keep = true)
    {
        GWorldPtr world = tiled->NewGWorld();
        PixMapHandle pixels = GetGWorldPixMap(world);
        // A Rect lists top, left, bottom, right in 16-bit integers; the largest values here, 8000
        // and 3984, fit.
        const Rect first{0, 0, static_cast<int16_t>(tileHeight), static_cast<int16_t>(kPanoramaWidth)};
        int32_t largest = 0;
        // The tiles are equal in size, so the bound asked for the first one serves for the whole
        // loop.
        GetMaxCompressionSize(pixels, &first, 0, kQuality, FourCharCode("jpeg"), anyCodec, &largest);
        Handle data = NewHandle(largest);
        // The handle starts at a token 4 bytes; the compressor resizes it and fills in the
        // description.
        description = reinterpret_cast<ImageDescriptionHandle>(NewHandleClear(4));
        // The compressor writes through the raw pointer *data, so the block must not move while
        // the loop runs.
        HLock(data);
        tiles.clear();
        for (int i = 0; i < kCylinderRows; ++i) {
            // Tile i covers rows i * 166 up to but not including (i + 1) * 166; the last, i = 23,
            // covers 3818 to 3983.
            const Rect tile{static_cast<int16_t>(i * tileHeight), 0, static_cast<int16_t>((i + 1) * tileHeight),
                            static_cast<int16_t>(kPanoramaWidth)};
            // Each tile overwrites the one before it in the buffer, so bytes worth keeping must be
            // copied out before the next pass. The description's dataSize says how much of the
            // buffer this tile filled.
            FCompressImage(pixels, &tile, 0, kQuality, FourCharCode("jpeg"), anyCodec, nullptr, 0, 0, nullptr, nullptr,
                           description, *data);
            if (keep)
                tiles.emplace_back(*data, (*description)->dataSize);
        }
        DisposeHandle(data);
        DisposeGWorld(world);
    }

    void WriteIntermediate(const std::string& path)
    {
        const FSSpec fileSpec = SpecOf(path);
        int16_t file = 0;
        Movie movie = nullptr;
        // An existing file at the path is replaced, so the same name can be written again and
        // again. With no resource file created, the movie resource goes into the data fork.
        CreateMovieFile(&fileSpec, FourCharCode("TVOD"), smCurrentScript,
                        createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &file, &movie);
        // The track has the size of a single tile, 8000 x 166, because each sample is one tile and
        // not the whole panorama.
        Track track = NewMovieTrack(movie, FixRatio(kPanoramaWidth, 1), FixRatio(static_cast<int16_t>(tileHeight), 1), 0);
        // At 600 units a second, a sample of 3600 units lasts 6 seconds.
        Media media = NewTrackMedia(track, VideoMediaType, 600, nullptr, 0);
        // Samples can be added to the media only between this call and EndMediaEdits.
        BeginMediaEdits(media);
        Handle data = NewHandle(0);
        for (const std::string& tile : tiles) {
            // Resizing may move the block, so the handle is dereferenced only afterwards.
            SetHandleSize(data, static_cast<int32_t>(tile.size()));
            std::memcpy(*data, tile.data(), tile.size());
            AddMediaSample(media, data, 0, static_cast<uint32_t>(tile.size()), 3600,
                           reinterpret_cast<SampleDescriptionHandle>(description), 1, 0, nullptr);
        }
        DisposeHandle(data);
        EndMediaEdits(media);
        // Added samples belong to the media alone until this call places them in the track, here
        // from time 0 at normal speed. It needs the media's final duration, so it follows the end
        // of the edits.
        InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
        // Stores the movie's description of its tracks in the file, which must therefore still be
        // open.
        AddMovieResource(movie, file, nullptr, nullptr);
        CloseMovieFile(file);
        DisposeMovie(movie);
    }

    // Declared first, so it is destroyed after the other members.
    win::TemporaryFolder folder;
    std::unique_ptr<CtvImage> panorama;
    std::unique_ptr<CtvImage> tiled;
    int tileHeight = 0;
    std::vector<std::string> tiles;
    ImageDescriptionHandle description = nullptr;
    QTVRPanoramaRecord record{};
    FSSpec tilesSpec{};
    FSSpec movieSpec{};
};

// Built on the first call and kept until the program exits. The benchmarks call it ahead of their
// loops, so the costly construction stays out of their times.
Cylinder& Shared()
{
    static Cylinder cylinder;
    return cylinder;
}

void Compression(benchmark::State& state)
{
    Cylinder& cylinder = Shared();
    for (auto _ : state)
        cylinder.CompressAll(false);
    state.counters["tiles"] = kCylinderRows;
    // Counts uncompressed pixels, 8000 * 3984 * 4 = 127,488,000 bytes an iteration, so the
    // throughput is that of the compressor's input.
    state.SetBytesProcessed(state.iterations() * int64_t{kPanoramaWidth} * cylinder.tiled->GetHeight() * 4);
}

void IntermediateWrite(benchmark::State& state)
{
    Cylinder& cylinder = Shared();
    // Goes to a file of its own, because BuildAndFlatten reads pano.til.
    for (auto _ : state)
        cylinder.WriteIntermediate(cylinder.folder.Posix("again.til"));
}

void BuildAndFlatten(benchmark::State& state)
{
    Cylinder& cylinder = Shared();
    for (auto _ : state)
        if (QTVRMakeCylinderMovie(cylinder.record, &cylinder.tilesSpec, nullptr, nullptr, &cylinder.movieSpec) != noErr)
            state.SkipWithError("the build failed");
}

void FlattenAlone(benchmark::State& state)
{
    // The movie is opened once, ahead of the loop, so the time covers the flatten and the disposal
    // of its result.
    Cylinder& cylinder = Shared();
    int16_t file = 0;
    Movie movie = nullptr;
    OpenMovieFile(&cylinder.movieSpec, &file, fsRdPerm);
    NewMovieFromFile(&movie, file, nullptr, nullptr, 0, nullptr);
    const FSSpec copy = SpecOf(cylinder.folder.Posix("copy.mov"));
    for (auto _ : state) {
        // The flags put the movie resource into the data fork ahead of the media data, and the
        // copy from the previous pass is replaced.
        Movie flattened = FlattenMovieData(movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData,
                                           &copy, 0, smSystemScript, createMovieFileDeleteCurFile);
        if (!flattened)
            state.SkipWithError("the flatten failed");
        DisposeMovie(flattened);
    }
    DisposeMovie(movie);
    CloseMovieFile(file);
}

// The cylinder and the cube share these settings except for the automatic tiling, which is on for
// the cube alone.
void FillWriter(CqtPanoramaWriter& writer, bool automaticTiles)
{
    writer.tileCodec = {static_cast<int32_t>(FourCharCode("jpeg")), static_cast<int32_t>(kQuality), nullptr, nullptr};
    writer.previewCodec = {static_cast<int32_t>(FourCharCode("jpeg")), static_cast<int32_t>(codecLowQuality), nullptr, nullptr};
    // Hot-spot pixels in QuickTime VR are ids, not colours, so a lossy codec could change which
    // spot a pixel belongs to.
    writer.hotSpotCodec = {static_cast<int32_t>(FourCharCode("smc ")), static_cast<int32_t>(codecLosslessQuality), nullptr, nullptr};
    writer.qtvr.windowWidth = 640;
    writer.qtvr.windowHeight = 480;
    writer.qtvr.fovMaximum = 90;
    writer.qtvr.fovMinZoom = writer.qtvr.fovDefZoom = 1;
    writer.qtvr.tileColumns = writer.qtvr.tileRows = 1;
    writer.qtvr.autoTiling = automaticTiles;
    writer.qtvr.autoTileSize = 400;
    writer.preview.makePreview = true;
    writer.preview.previewSize = 90;
    writer.preview.blurPreview = writer.preview.grayPreview = true;
}

// Averages the totals over the iterations: 4800 allocations in 2 iterations of 24 tiles give 100 a
// tile. The byte figure is the sum of the sizes requested, not a peak, so an extra full copy of
// the image made through new would add about 1 to it.
void Report(benchmark::State& state, uint64_t count, uint64_t bytes, double imageBytes, int tiles)
{
    state.counters["allocations_per_tile"] = static_cast<double>(count) / state.iterations() / tiles;
    state.counters["allocated_per_image_byte"] = static_cast<double>(bytes) / state.iterations() / imageBytes;
}

// The panorama as it is (4000 rows, which 24 rows of tiles do not divide: the writer compresses a
// copy cut down to 3984 rows), or that cut copy itself (argument 1).
void WholeCylinder(benchmark::State& state)
{
    Cylinder& cylinder = Shared();
    CtvImage* panorama = state.range(0) == 0 ? cylinder.panorama.get() : cylinder.tiled.get();
    const CtvString path(win::ToWindowsPath(cylinder.folder.Posix("whole")));
    uint64_t count = 0, bytes = 0;
    for (auto _ : state) {
        CqtPanoramaWriter writer;
        FillWriter(writer, false);
        // Read after the writer is built and filled, so its setup is left out of the counts,
        // though not out of the time.
        const uint64_t before = allocations, bytesBefore = allocatedBytes;
        if (!writer.WritePanorama(panorama, nullptr, nullptr, path, -180, 180, -90, 90, nullptr))
            state.SkipWithError("the write failed");
        count += allocations - before;
        bytes += allocatedBytes - bytesBefore;
    }
    Report(state, count, bytes, double(kPanoramaWidth) * panorama->GetHeight() * 4, kCylinderRows);
}

void WholeCube(benchmark::State& state)
{
    Cylinder& cylinder = Shared();
    std::vector<std::unique_ptr<CtvImage>> faces;
    // The seeds 0, 40 and so on up to 200 give six different faces.
    for (int face = 0; face < 6; ++face)
        faces.push_back(Picture(kFaceSize, kFaceSize, 40 * face));
    const CtvString path(win::ToWindowsPath(cylinder.folder.Posix("cube")));
    uint64_t count = 0, bytes = 0;
    for (auto _ : state) {
        CqtPanoramaWriter writer;
        FillWriter(writer, true);
        const uint64_t before = allocations, bytesBefore = allocatedBytes;
        // A cube is written in stages: the movies are begun, the faces are added one at a time in
        // order, and the movies are finished. Once a call fails, the remaining faces are not
        // added.
        OSErr result = writer.BeginMovies(path, kFaceSize, 0, false);
        for (const auto& face : faces)
            if (result == noErr)
                result = writer.AddPanoramaImage(face.get(), nullptr, nullptr);
        result = writer.FinishMovies(false, nullptr);
        if (result != noErr)
            state.SkipWithError("the write failed");
        count += allocations - before;
        bytes += allocatedBytes - bytesBefore;
    }
    const int tilesAFace = 5 * 5;  // 2048 / 400, rounded (each face is cut down to 2045 pixels)
    // The six faces hold 6 * 2048 * 2048 * 4 = 100,663,296 bytes, counted at full size, and 150
    // tiles.
    Report(state, count, bytes, 6.0 * kFaceSize * kFaceSize * 4, 6 * tilesAFace);
}

// A fixed iteration count keeps the library from repeating a benchmark with larger counts until it
// has run long enough.
BENCHMARK(Compression)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IntermediateWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BuildAndFlatten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FlattenAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeCylinder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WholeCube)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
