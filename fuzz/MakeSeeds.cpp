// Writes the seeds of the image and AVI harnesses into a folder, one sub-folder per harness: small
// valid files made by the program's own savers, so that a fuzzer starts inside each format.
//   fuzz_make_seeds <folder>
#include <cstdio>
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

std::string Big32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Little32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Little16(unsigned v) { return {char(v), char(v >> 8)}; }

// 6 x 5 pixels of 10-bit codes: the one layout the Cineon reader takes.
std::string CineonFile()
{
    std::string bytes(1024, '\0');
    bytes.replace(0, 4, Big32(0x802A5FD7));
    bytes.replace(4, 4, Big32(1024));
    bytes[193] = 3;    // channels
    bytes[198] = 10;   // bits of channel 0
    bytes.replace(200, 4, Big32(6));
    bytes.replace(204, 4, Big32(5));
    bytes[681] = 5;    // three samples to a word
    for (int i = 0; i < 30; ++i)
        bytes += Big32(uint32_t(i * 33) << 22 | uint32_t(i * 20) << 12 | uint32_t(i * 7) << 2);
    return bytes;
}

std::string Chunk(const std::string& id, const std::string& content)
{
    std::string chunk = id + Little32(uint32_t(content.size())) + content;
    if (content.size() % 2)
        chunk += '\0';
    return chunk;
}

std::string List(const std::string& type, const std::string& content) { return Chunk("LIST", type + content); }

// One video stream of one uncompressed 2 x 2 frame of 24 bits, with its index.
std::string AviFile()
{
    const uint32_t frameBytes = 16;  // two rows of 6 bytes, each padded to 8
    const std::string mainHeader = Little32(40000) + Little32(0) + Little32(0) + Little32(0x10) + Little32(1) +
                                   Little32(0) + Little32(1) + Little32(frameBytes) + Little32(2) + Little32(2) +
                                   std::string(16, '\0');
    const std::string streamHeader = std::string("vids") + "DIB " + Little32(0) + Little16(0) + Little16(0) +
                                     Little32(0) + Little32(1) + Little32(25) + Little32(0) + Little32(1) +
                                     Little32(frameBytes) + Little32(0xFFFFFFFF) + Little32(0) + Little16(0) +
                                     Little16(0) + Little16(2) + Little16(2);
    const std::string format = Little32(40) + Little32(2) + Little32(2) + Little16(1) + Little16(24) + Little32(0) +
                               Little32(frameBytes) + std::string(16, '\0');
    std::string pixels;
    for (uint32_t i = 0; i < frameBytes; ++i)
        pixels += char(i * 15);
    const std::string header = List("hdrl", Chunk("avih", mainHeader) +
                                                List("strl", Chunk("strh", streamHeader) + Chunk("strf", format)));
    const std::string movie = List("movi", Chunk("00db", pixels));
    const std::string index = Chunk("idx1", std::string("00db") + Little32(0x10) + Little32(4) + Little32(frameBytes));
    const std::string body = std::string("AVI ") + header + movie + index;
    return "RIFF" + Little32(uint32_t(body.size())) + body;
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
    tiffLzw.compression = 1;
    const struct {
        const char* harness;
        CtvImageSaver* saver;
    } formats[] = {{"bmp", &bmp}, {"jpeg", &jpeg}, {"pict", &pict}, {"png", &png}, {"pnm", &pnm},
                   {"sgi", &sgi}, {"iff", &iff},   {"tga", &tga},   {"tiff", &tiff}, {"tiff", &tiffLzw}};
    int written = 0;
    for (const auto& format : formats) {
        for (size_t i = 0; i < images.size(); ++i) {
            const fs::path file = scratch / "image";
            fs::remove(file);
            // Savers refuse the pixel types their format cannot hold.
            if (!format.saver->Save(images[i].get(), CtvString("Z:" + file.string())))
                continue;
            const std::string bytes = Read(file);
            const std::string name = std::to_string(written++);
            Write(seeds / format.harness / name, kRectangle + bytes);
            Write(seeds / "image_list" / name, kRectangle + bytes);
            if (std::string(format.harness) == "tiff")
                Write(seeds / "tiff_tags" / name, bytes);
        }
    }
    Write(seeds / "cineon" / "0", kRectangle + CineonFile());
    Write(seeds / "image_list" / "cineon", kRectangle + CineonFile());
    Write(seeds / "avi" / "0", AviFile());
    fs::remove_all(scratch);
    return 0;
}
