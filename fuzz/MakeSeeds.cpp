// Writes the seeds of the image and AVI harnesses into a folder, one sub-folder per harness: small
// valid files made by the program's own savers and AVI writer, so that a fuzzer starts inside each format.
//   fuzz_make_seeds <folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "image/CtvBMPSaver.h"
#include "image/CtvImageT.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPICTSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvPNMSaver.h"
#include "image/CtvSGISaver.h"
#include "image/CtvTDISaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "vfw/AviFile.h"

namespace {

namespace fs = std::filesystem;

// The rectangle the image harnesses read before the file: (1, 1), 2 x 2 pixels.
const std::string kRectangle("\x01\x01\x02\x02", 4);

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each byte depends on its row and column and wraps at 256: row 1, byte 2 holds 37 + 22 = 59, and
// row 4, byte 17 holds 335 - 256 = 79. Filling by bytes and not by pixels lets one loop serve the
// different pixel types.
template <class P>
std::unique_ptr<CtvImage> Pattern(int width, int height)
{
    auto image = std::make_unique<CtvImageT<P>>(width, height, false);
    auto* bytes = static_cast<unsigned char**>(image->GetRows());
    const size_t rowBytes = size_t(width) * sizeof(P);
    for (int r = 0; r < height; ++r)
        for (size_t i = 0; i < rowBytes; ++i)
            bytes[r][i] = static_cast<unsigned char>(r * 37 + i * 11);
    return image;
}

// Most significant byte first whatever the host's byte order: 1024 becomes 00 00 04 00.
std::string Big32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// 6 x 5 pixels of 10-bit codes: the one layout the Cineon reader takes.
std::string CineonFile()
{
    // The header is 1024 zero bytes with a few fields set in place; replace swaps four bytes for
    // four, so the offsets below stay put and the pixels start at 1024.
    std::string bytes(1024, '\0');
    bytes.replace(0, 4, Big32(0x802A5FD7));
    bytes.replace(4, 4, Big32(1024));
    bytes[193] = 3;    // channels
    bytes[198] = 10;   // bits of channel 0
    bytes.replace(200, 4, Big32(6));
    bytes.replace(204, 4, Big32(5));
    bytes[681] = 5;    // three samples to a word
    // 30 words for the 6 x 5 pixels, with the samples at bits 22, 12 and 2. The last word has 957,
    // 580 and 203, all under 1024, so no sample spills into its neighbour.
    for (int i = 0; i < 30; ++i)
        bytes += Big32(uint32_t(i * 33) << 22 | uint32_t(i * 20) << 12 | uint32_t(i * 7) << 2);
    return bytes;
}

// Films of the program's own AVI writer: each a video stream of uncompressed frames of `bits`
// (8 with a grey palette), the second of two streams. Empty when the writer refuses.
std::string AviFile(const fs::path& scratch, int bits, int width, int height, int frames, int streams)
{
    const fs::path file = scratch / "film.avi";
    // With an old film gone, the exists test at the end tells whether this call made one.
    fs::remove(file);
    AVIFileInit();
    PAVIFILE film = nullptr;
    if (AVIFileOpenA(&film, ("Z:" + file.string()).c_str(), OF_CREATE | OF_WRITE, nullptr) == AVIERR_OK) {
        std::vector<unsigned char> format(sizeof(BITMAPINFOHEADER) + (bits == 8 ? 256 * 4 : 0));
        const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
        std::memcpy(format.data(), &header, sizeof header);
        // Sets three of an entry's four bytes to its index, which makes a grey; the fourth stays
        // 0.
        for (size_t i = 0; bits == 8 && i < 256; ++i)
            std::memset(&format[sizeof header + 4 * i], int(i), 3);
        // Rows are padded to a multiple of four bytes: 3 pixels of 8 bits are 24 bits, rounded up
        // to one 32-bit word, so a frame of 2 rows takes 8 bytes.
        const size_t frameBytes = (size_t(width) * size_t(bits) + 31) / 32 * 4 * size_t(height);
        for (int s = 0; s < streams; ++s) {
            AVISTREAMINFOA info{};
            info.fccType = streamtypeVIDEO;
            info.dwScale = 1;
            info.dwRate = 25;
            PAVISTREAM stream = nullptr;
            if (AVIFileCreateStreamA(film, &stream, &info) != AVIERR_OK)
                continue;
            AVIStreamSetFormat(stream, 0, format.data(), LONG(format.size()));
            for (int f = 0; f < frames; ++f) {
                std::vector<unsigned char> pixels(frameBytes);
                // The frame and stream numbers shift the pattern, so no two frames of one of these
                // films are alike.
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = static_cast<unsigned char>(i * 15 + size_t(f) * 40 + size_t(s));
                AVIStreamWrite(stream, f, 1, pixels.data(), LONG(pixels.size()), AVIIF_KEYFRAME, nullptr, nullptr);
            }
            AVIStreamRelease(stream);
        }
        AVIFileRelease(film);
    }
    AVIFileExit();
    return fs::exists(file) ? Read(file) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <folder>\n");
        return 2;
    }
    const fs::path seeds(argv[1]);
    const fs::path scratch = seeds / "scratch";
    fs::create_directories(scratch);

    std::vector<std::unique_ptr<CtvImage>> images;
    images.push_back(Pattern<CtvGrayT<unsigned char>>(6, 5));
    images.push_back(Pattern<CtvColor>(6, 5));
    images.push_back(Pattern<CtvRGBA>(5, 6));
    images.push_back(Pattern<CtvColor16>(3, 4));
    CtvBMPSaver bmp;
    CtvJPGSaver jpeg;
    CtvPICTSaver pict;
    CtvPNGSaver png;
    CtvPNMSaver pnm;
    CtvSGISaver sgi;
    CtvTDISaver iff;
    CtvTGASaver tga;
    CtvTIFFSaver tiff;
    CtvTIFFSaver tiffLzw;
    // Same saver class with another compression setting; its files join the other TIFFs in one
    // folder, under numbers of their own.
    tiffLzw.compression = 1;
    const struct {
        const char* harness;
        CtvImageSaver* saver;
    } formats[] = {{"bmp", &bmp}, {"jpeg", &jpeg}, {"pict", &pict}, {"png", &png}, {"pnm", &pnm},
                   {"sgi", &sgi}, {"iff", &iff},   {"tga", &tga},   {"tiff", &tiff}, {"tiff", &tiffLzw}};
    // Counts over all formats and not per format, because image_list gathers the seeds of all of
    // them under these names. A refused save does not use up a number.
    int written = 0;
    for (const auto& format : formats) {
        for (size_t i = 0; i < images.size(); ++i) {
            const fs::path file = scratch / "image";
            // Otherwise a file left by the previous saver could be read as this one's.
            fs::remove(file);
            // Savers refuse the pixel types their format cannot hold.
            if (!format.saver->Save(images[i].get(), CtvString("Z:" + file.string())))
                continue;
            const std::string bytes = Read(file);
            const std::string name = std::to_string(written++);
            Write(seeds / format.harness / name, kRectangle + bytes);
            Write(seeds / "image_list" / name, kRectangle + bytes);
            // tiff_tags gets the bare file, with no rectangle in front.
            if (std::string(format.harness) == "tiff")
                Write(seeds / "tiff_tags" / name, bytes);
        }
    }
    Write(seeds / "cineon" / "0", kRectangle + CineonFile());
    Write(seeds / "image_list" / "cineon", kRectangle + CineonFile());
    // The films differ in what they exercise: 24 bits with padded rows (6 bytes to 8), 8 bits with
    // a palette, and 32 bits with two streams of two frames.
    const struct {
        int bits, width, height, frames, streams;
    } films[] = {{24, 2, 2, 1, 1}, {8, 3, 2, 2, 1}, {32, 2, 3, 2, 2}};
    for (size_t i = 0; i < std::size(films); ++i) {
        const std::string film =
            AviFile(scratch, films[i].bits, films[i].width, films[i].height, films[i].frames, films[i].streams);
        // A film that fails ends the tool with 1; an image type a saver refuses is merely skipped
        // above.
        if (film.empty()) {
            std::fprintf(stderr, "fuzz_make_seeds: the AVI writer made no film %zu\n", i);
            return 1;
        }
        Write(seeds / "avi" / std::to_string(i), film);
    }
    fs::remove_all(scratch);
    return 0;
}
