#include "PNGLoader.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "detail/CodecStream.h"
#include "CtvImageT.h"
#include "detail/PngLibrary.h"

namespace {

// Deflate turns no more than 1032 bytes into one: a file whose image data could not fit in it
// even so is refused before anything is allocated for it. The slack covers tiny files.
constexpr uint64_t kMostInflation = 1032;
constexpr uint64_t kSlackBytes = 65536;

// Null when memory runs out: no exception may cross the frame that holds the jump buffer.
CtvImage* NewImage(int type, int width, int height) noexcept
{
    try {
        switch (type) {
        case CtvImage::kGray8:
            return new CtvImageT<CtvGrayT<unsigned char>>(width, height, false);
        case CtvImage::kRGB8:
            return new CtvImageT<CtvColor>(width, height, false);
        case CtvImage::kRGBA8:
            return new CtvImageT<CtvRGBA>(width, height, false);
        case CtvImage::kGray16:
            return new CtvImageT<CtvGrayT<unsigned short>>(width, height, false);
        case CtvImage::kRGB16:
            return new CtvImageT<CtvColor16>(width, height, false);
        case CtvImage::kRGBA16:
            return new CtvImageT<CtvRGBA16>(width, height, false);
        default:
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Asks for the transformations that turn the file's rows into rows of the image it gives, and
// returns that image's pixel type; 0 for a colour type and depth the library does not define.
int RequestTransformations(png_structp png, png_infop info, int colorType, int depth)
{
    const bool deep = depth == 16;
    int type = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        type = deep ? CtvImage::kGray16 : CtvImage::kGray8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_strip_alpha(png);
        type = deep ? CtvImage::kGray16 : CtvImage::kGray8;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        // Entries with transparency expand to an alpha channel.
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        type = png_get_valid(png, info, PNG_INFO_tRNS) ? CtvImage::kRGBA8 : CtvImage::kRGB8;
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(png);
        type = deep ? CtvImage::kRGB16 : CtvImage::kRGB8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        type = deep ? CtvImage::kRGBA16 : CtvImage::kRGBA8;
        break;
    default:
        return 0;
    }
    if (deep)
        png_set_swap(png);
    // Interlaced files are read whole, every pass, by png_read_image.
    png_set_interlace_handling(png);
    return type;
}

// Null with the reason in `why`. Holds only trivial objects: a library error jumps back into this
// frame.
CtvImage* Decode(FILE* file, uint64_t pixelLimit, std::string& why)
{
    uint64_t fileSize = 0;
    if (!codec_stream::SeekTo(file, 0) || !codec_stream::FileSize(file, fileSize)) {
        why = "cannot read the file";
        return nullptr;
    }
    PngMessage message;
    png_structp png = NewPngReader(&message);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "the PNG library cannot start";
        return nullptr;
    }
    CtvImage* volatile image = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete image;
        why = std::feof(file) ? "file ends after " + std::to_string(fileSize) + " bytes, inside the PNG data"
                              : std::string("PNG: ") + message.text;
        return nullptr;
    }
    png_init_io(png, file);
    // The library's own size check matches ours; a side alone cannot pass the pixel limit.
    const auto longestSide = static_cast<png_uint_32>(std::min<uint64_t>(pixelLimit, PNG_UINT_31_MAX));
    png_set_user_limits(png, longestSide, longestSide);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!PixelCountWithin(width, height, pixelLimit)) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = TooManyPixels(width, height, pixelLimit);
        return nullptr;
    }
    // The file's own row size, before any transformation.
    const uint64_t storedBytes = uint64_t{height} * (uint64_t{png_get_rowbytes(png, info)} + 1);
    if (width > INT32_MAX || height > INT32_MAX ||
        storedBytes > fileSize * kMostInflation + kSlackBytes)
        png_error(png, "image larger than its file can hold");

    const int type = RequestTransformations(png, info, colorType, depth);
    if (type == 0)
        png_error(png, "unsupported colour type");
    png_read_update_info(png, info);
    image = NewImage(type, static_cast<int>(width), static_cast<int>(height));
    if (!image)
        png_error(png, kNotEnoughMemoryForImage);
    // The rows are read straight into the image: they must be exactly as wide as its pixels.
    if (png_get_rowbytes(png, info) != size_t{width} * image->GetChannels() * image->GetBitsPerChannel() / 8)
        png_error(png, "unexpected row size");
    png_read_image(png, static_cast<png_bytepp>(image->GetRows()));
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace

bool PNGLoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    return png_sig_cmp(header, 0, 4) == 0;
}

CtvImage* PNGLoader::Load(FILE* file)
{
    std::string why;
    CtvImage* image = Decode(file, GetPixelLimit(), why);
    return image ? image : Refuse(why);
}
