/*
 * Turns fuzz bytes into a rectangle and a file on disk, then drives the image loaders over that
 * file and aborts when they break their contract. Both entry points split the input the same way:
 * the first four bytes give the rectangle, the rest goes through WriteInput. Each image that comes
 * back is read in full and measured against the pixel limit, and a cut is also compared with the
 * rectangle asked for. A null image has to come with an error text, except for a region from a
 * single loader.
 */
#include "FuzzImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "image/CptvLoader.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"

namespace fuzz {

namespace {

struct Rectangle {
    int x, y, width, height;
};

constexpr size_t kRectangleBytes = 4;

// The casts keep the sign: a byte of 0xFF gives -1, so positions and sizes range from -128 to 127.
Rectangle RectangleOf(const uint8_t* data)
{
    return {int8_t(data[0]), int8_t(data[1]), int8_t(data[2]), int8_t(data[3])};
}

// Reads every byte of every row, so that the sanitizers see a row the loader left short, and
// checks the size against the limit.
void CheckImage(CtvImage& image)
{
    Require(uint64_t(image.GetWidth()) * uint64_t(image.GetHeight()) <= kFuzzPixelLimit,
            "an image larger than the pixel limit was made");
    if (image.GetWidth() == 0 || image.GetHeight() == 0)
        return;
    const size_t bytes = size_t(image.GetWidth()) * image.GetChannels() * image.GetBitsPerChannel() / 8;
    auto** rows = static_cast<unsigned char**>(image.GetRows());
    unsigned sum = 0;
    for (int r = 0; r < image.GetHeight(); ++r)
        for (size_t i = 0; i < bytes; ++i)
            sum += rows[r][i];
    // The volatile store keeps the compiler from dropping the sum and, with it, the reads above.
    volatile unsigned sink = sum;
    (void)sink;
}

void CheckRegion(CtvImage* cut, const Rectangle& r)
{
    if (!cut)
        return;
    CheckImage(*cut);
    // A rectangle that does not lie inside the image may give an empty image instead of null.
    const bool empty = cut->GetWidth() == 0 || cut->GetHeight() == 0;
    // A 2 x 2 request must come back as 2 x 2 or empty; a width of -1 may give just null or an
    // empty image.
    if (r.width > 0 && r.height > 0)
        Require(empty || (cut->GetWidth() == r.width && cut->GetHeight() == r.height),
                "a rectangle came back at another size");
    else
        Require(empty, "an empty rectangle came back with pixels");
}

}  // namespace

void LoadThroughList(const uint8_t* data, size_t size)
{
    if (size < kRectangleBytes)
        return;
    const Rectangle r = RectangleOf(data);
    const InputFile file = WriteInput(data + kRectangleBytes, size - kRectangleBytes);
    CtvImageLoaderList loaders;
    loaders.SetPixelLimit(kFuzzPixelLimit);
    std::unique_ptr<CtvImage> whole(loaders.LoadImage(CtvString(file.windows)));
    if (whole)
        CheckImage(*whole);
    else
        Require(!loaders.GetError().empty(), "a load gave null without a reason");
    std::unique_ptr<CtvImage> cut(loaders.LoadImageRegion(CtvString(file.windows), r.x, r.y, r.width, r.height));
    if (!cut)
        Require(!loaders.GetError().empty(), "a rectangle gave null without a reason");
    CheckRegion(cut.get(), r);
}

void LoadAlone(CptvLoader& loader, const uint8_t* data, size_t size)
{
    if (size < kRectangleBytes)
        return;
    const Rectangle r = RectangleOf(data);
    const InputFile input = WriteInput(data + kRectangleBytes, size - kRectangleBytes);
    loader.SetPixelLimit(kFuzzPixelLimit);
    // The file is reopened for the second pass, so the region load starts on a fresh stream and
    // not where the whole load left it.
    for (bool region : {false, true}) {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(input.posix.c_str(), "rb"), &std::fclose);
        Require(file != nullptr, "the input cannot be opened");
        // As the list does it: zero-filled past the end of a short file.
        unsigned char header[CptvLoader::kHeaderBytes] = {};
        // A short read sets the end-of-file flag, which would otherwise still be set when the
        // loader gets the stream.
        if (std::fread(header, 1, sizeof header, file.get()) < sizeof header)
            std::clearerr(file.get());
        if (!loader.Probe(file.get(), header, CtvString(input.windows)))
            return;
        std::unique_ptr<CtvImage> image(region ? loader.LoadRegion(file.get(), r.x, r.y, r.width, r.height)
                                               : loader.Load(file.get()));
        const std::string reason = loader.TakeError();
        if (!image) {
            Require(region || !reason.empty(), "a loader gave null without a reason");
            continue;
        }
        if (region)
            CheckRegion(image.get(), r);
        else
            CheckImage(*image);
    }
}

}  // namespace fuzz
