// Reading and writing a 24-megapixel photograph as JPEG and as LZW-compressed TIFF, through the
// loader list and the savers, files included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "core/CtvString.h"
#include "image/CtvTIFFSaver.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kWidth = 6000;  // 24 megapixels, a common camera size
constexpr int kHeight = 4000;

// Smooth shading with some fine texture, closer to a photograph than noise or flat colour.
std::unique_ptr<CtvImageT<CtvColor>> Photograph()
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(kWidth, kHeight, false);
    for (int r = 0; r < kHeight; ++r) {
        CtvColor* row = image->Row(r);
        for (int x = 0; x < kWidth; ++x) {
            const double texture = 12.0 * std::sin(x * 0.31) * std::cos(r * 0.23);
            // Each sum stays within a byte, so no cast wraps: texture adds at most 12 either way,
            // which keeps red between 8 and 232 and green between 18 and 222, while blue swings
            // between 60 and 180.
            row[x] = CtvColor(static_cast<unsigned char>(std::lround(200.0 * x / kWidth + 20.0 + texture)),
                              static_cast<unsigned char>(std::lround(180.0 * r / kHeight + 30.0 + texture)),
                              static_cast<unsigned char>(std::lround(120.0 + 60.0 * std::sin((x + r) * 0.002))));
        }
    }
    return image;
}

// The members are built in the order they are declared, so the folder exists before the
// constructor's body writes the two input files into it. At the end the picture is freed first and
// the folder last.
struct Files {
    Files() : photograph(Photograph())
    {
        CtvJPGSaver jpeg;
        jpeg.Save(photograph.get(), CtvString(folder.Windows("photo.jpg")));
        CtvTIFFSaver tiff;
        // The same setting as in WriteLzwTiff24Megapixels, so the TIFF that is read has the
        // compression of the one that is written.
        tiff.compression = 1;
        tiff.Save(photograph.get(), CtvString(folder.Windows("photo.tif")));
    }

    win::TemporaryFolder folder;
    std::unique_ptr<CtvImageT<CtvColor>> photograph;
};

Files& SharedFiles()
{
    // Built on the first call and kept for the whole run: Google Benchmark may call a benchmark
    // function several times, and the picture and its files are made only once.
    static Files files;
    return files;
}

void Load(benchmark::State& state, const char* name)
{
    // Asking for the shared files here, ahead of the loop, keeps their making out of the measured
    // time.
    const CtvString path(SharedFiles().folder.Windows(name));
    for (auto _ : state) {
        // A new loader list for each pass, so its construction is measured along with the
        // decoding, and so is the freeing of the image.
        CtvImageLoaderList loaders;
        std::unique_ptr<CtvImage> image(loaders.LoadImage(path));
        if (!image)
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(image.get());
    }
    // Items are pixels, 24,000,000 a pass, so the reported rate reads as pixels per second.
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// The caller sets up the saver, and all passes use that one object and write to the same path. The
// names passed in differ from photo.jpg and photo.tif, which leaves the inputs of the reading
// benchmarks untouched.
void Save(benchmark::State& state, CtvImageSaver& saver, const char* name)
{
    Files& files = SharedFiles();
    const CtvString path(files.folder.Windows(name));
    for (auto _ : state)
        if (!saver.Save(files.photograph.get(), path))
            state.SkipWithError("the file was not written");
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void DecodeJpeg24Megapixels(benchmark::State& state) { Load(state, "photo.jpg"); }
BENCHMARK(DecodeJpeg24Megapixels)->Unit(benchmark::kMillisecond);

void EncodeJpeg24Megapixels(benchmark::State& state)
{
    CtvJPGSaver saver;
    Save(state, saver, "saved.jpg");
}
BENCHMARK(EncodeJpeg24Megapixels)->Unit(benchmark::kMillisecond);

void ReadLzwTiff24Megapixels(benchmark::State& state) { Load(state, "photo.tif"); }
BENCHMARK(ReadLzwTiff24Megapixels)->Unit(benchmark::kMillisecond);

void WriteLzwTiff24Megapixels(benchmark::State& state)
{
    CtvTIFFSaver saver;
    saver.compression = 1;
    Save(state, saver, "saved.tif");
}
BENCHMARK(WriteLzwTiff24Megapixels)->Unit(benchmark::kMillisecond);

}  // namespace
