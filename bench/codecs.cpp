// Decoding a 50-megapixel run-length TGA and SGI file through the loader list, as the program opens
// a large rendered panorama.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvTGASaver.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

// Times the decoding of two run-length files of 10,000 x 5,000 pixels and, for comparison, the
// allocation of an image of that size. Sample defines the pixels of both files: the TGA is saved
// from the image Patterned builds, while the SGI file is encoded here from the same samples. Each
// decoding benchmark writes its file to a temporary folder before the timing starts and hands it
// to Decode, which loads it once a round.
constexpr int kWidth = 10000;
constexpr int kHeight = 5000;

// Stretches of 1 to 8 equal pixels, changing every 256 columns and every row, so that both runs
// and raw packets occur.
uint8_t Sample(int x, int r, int c)
{
    // At x = 0 and r = 2 the stretch is 3, so in channel 0 columns 0 to 2 share the value 26 and
    // columns 3 to 5 have 33. Larger sums wrap modulo 256 in the cast.
    const int stretch = 1 + (x / 256 + r) % 8;
    return static_cast<uint8_t>((x / stretch) * 7 + r * 13 + c * 71);
}

std::unique_ptr<CtvImageT<CtvColor>> Patterned()
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(kWidth, kHeight, false);
    for (int r = 0; r < kHeight; ++r) {
        CtvColor* row = image->Row(r);
        for (int x = 0; x < kWidth; ++x)
            row[x] = CtvColor(Sample(x, r, 0), Sample(x, r, 1), Sample(x, r, 2));
    }
    return image;
}

// One SGI row of samples, run-length encoded: runs of 3 or more, literals of up to 127 otherwise.
void EncodeSgiRow(const std::vector<uint8_t>& samples, std::string& out)
{
    // The samples 5 5 5 5 9 9 3 become 04 05, then 83 09 09 03, then the closing 00 (bytes in
    // hex).
    size_t i = 0;
    while (i < samples.size()) {
        size_t run = 1;
        // The count has seven bits, as the top bit marks a literal, so longer runs are split: 300
        // equal samples give 127, 127 and 46.
        while (i + run < samples.size() && run < 127 && samples[i + run] == samples[i])
            ++run;
        if (run >= 3) {
            out += static_cast<char>(run);
            out += static_cast<char>(samples[i]);
            i += run;
            continue;
        }
        size_t literal = 0;
        // A literal stops where three equal samples begin, which the next round packs as a run.
        // Since fewer than 3 are equal at i itself, literal reaches at least 1 and the outer loop
        // advances.
        while (i + literal < samples.size() && literal < 127 &&
               !(i + literal + 2 < samples.size() && samples[i + literal] == samples[i + literal + 1] &&
                 samples[i + literal] == samples[i + literal + 2]))
            ++literal;
        out += static_cast<char>(0x80 | literal);
        out.append(reinterpret_cast<const char*>(&samples[i]), literal);
        i += literal;
    }
    out += '\0';
}

// An RGB run-length SGI file of the pattern, rows stored channel by channel.
void WriteSgi(const std::string& path)
{
    std::string header(512, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(header.data());
    win::WriteBigEndian16(bytes, 474);
    bytes[2] = 1;
    bytes[3] = 1;
    win::WriteBigEndian16(bytes + 4, 3);
    win::WriteBigEndian16(bytes + 6, kWidth);
    win::WriteBigEndian16(bytes + 8, kHeight);
    win::WriteBigEndian16(bytes + 10, 3);
    win::WriteBigEndian32(bytes + 16, 255);
    std::string data;
    std::vector<uint32_t> starts, lengths;
    // Two tables with 4 bytes per row and channel lie between header and data: 512 + 8 * 15,000 =
    // 120,512. Row starts are counted from the beginning of the file.
    const uint32_t first = 512 + 8 * kHeight * 3;
    std::vector<uint8_t> samples(kWidth);
    for (int c = 0; c < 3; ++c)
        for (int fileRow = 0; fileRow < kHeight; ++fileRow) {
            // SGI stores the bottom row first: file row 0 is image row 4999, which keeps the
            // picture the same way up as in the TGA.
            for (int x = 0; x < kWidth; ++x)
                samples[x] = Sample(x, kHeight - 1 - fileRow, c);
            starts.push_back(first + static_cast<uint32_t>(data.size()));
            const size_t before = data.size();
            EncodeSgiRow(samples, data);
            lengths.push_back(static_cast<uint32_t>(data.size() - before));
        }
    std::string tables(8 * starts.size(), '\0');
    auto* table = reinterpret_cast<unsigned char*>(tables.data());
    for (size_t i = 0; i < starts.size(); ++i) {
        win::WriteBigEndian32(table + 4 * i, starts[i]);
        // The lengths follow all the starts, so the length of row i lies 60,000 bytes after its
        // start.
        win::WriteBigEndian32(table + 4 * (starts.size() + i), lengths[i]);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), file);
    std::fwrite(tables.data(), 1, tables.size(), file);
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
}

void Decode(benchmark::State& state, const win::TemporaryFolder& folder, const std::string& name)
{
    CtvImageLoaderList loaders;
    for (auto _ : state) {
        // The image is released at the end of each round, so freeing it is part of the measured
        // time.
        std::unique_ptr<CtvImage> image(loaders.LoadImage(CtvString(folder.Windows(name))));
        if (!image || image->GetWidth() != kWidth) {
            state.SkipWithError("the file did not load");
            return;
        }
        benchmark::DoNotOptimize(image->GetBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void DecodeRunLengthTga50Mp(benchmark::State& state)
{
    win::TemporaryFolder folder;
    CtvTGASaver saver;
    saver.runLength = true;
    // The patterned image is a temporary that is gone once the condition is evaluated, so it takes
    // up no memory during decoding.
    if (!saver.Save(Patterned().get(), CtvString(folder.Windows("panorama.tga")))) {
        state.SkipWithError("could not write the file");
        return;
    }
    Decode(state, folder, "panorama.tga");
}
BENCHMARK(DecodeRunLengthTga50Mp)->Unit(benchmark::kMillisecond);

void DecodeRunLengthSgi50Mp(benchmark::State& state)
{
    win::TemporaryFolder folder;
    WriteSgi(folder.Posix("panorama.sgi"));
    Decode(state, folder, "panorama.sgi");
}
BENCHMARK(DecodeRunLengthSgi50Mp)->Unit(benchmark::kMillisecond);

// What every decode above pays before reading a byte: the image's pixel memory.
void AllocateRgb50Mp(benchmark::State& state)
{
    for (auto _ : state) {
        // The destructor also runs within the round, so the figure covers allocation and release,
        // as in Decode.
        CtvImageT<CtvColor> image(kWidth, kHeight, false);
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(AllocateRgb50Mp)->Unit(benchmark::kMillisecond);

}  // namespace
