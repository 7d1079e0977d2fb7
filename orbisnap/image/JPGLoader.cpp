#include "JPGLoader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "CtvImageT.h"
#include "detail/JpegErrorManager.h"
#include "detail/PixelRectangle.h"

namespace {

using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;
using ColorImage = CtvImageT<CtvColor>;

// Null when memory runs out: no exception may cross the frame that holds the jump buffer.
CtvImage* NewImage(bool grey, int width, int height) noexcept
{
    try {
        if (grey)
            return new Gray8Image(width, height, false);
        return new ColorImage(width, height, false);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The widest pixel an image of this loader has (RGB, 8 bits a sample) is rounded up to a word.
constexpr uint64_t kBytesPerPixel = 4;
constexpr uint64_t kLongestLimit = uint64_t{LONG_MAX};
constexpr uint64_t kLibraryTableBytes = uint64_t{1} << 20;  // Huffman and quantisation tables, row buffers

// Adds to `count` the coefficients the library keeps for a file of several scans: 64 for each
// block of each component. False when the sum passes 64 bits.
bool AddCoefficients(const jpeg_decompress_struct& info, uint64_t& count)
{
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        uint64_t blocks = 0;
        if (__builtin_mul_overflow(uint64_t{component.width_in_blocks}, uint64_t{component.height_in_blocks}, &blocks) ||
            __builtin_mul_overflow(blocks, uint64_t{DCTSIZE2}, &blocks) || __builtin_add_overflow(count, blocks, &count))
            return false;
    }
    return true;
}

// Colour rows hold blue, green, red: the order the library writes for JCS_EXT_BGR.
JSAMPROW ImageRow(CtvImage* image, bool grey, int r)
{
    if (grey)
        return reinterpret_cast<JSAMPROW>(static_cast<Gray8Image*>(image)->Row(r));
    return reinterpret_cast<JSAMPROW>(static_cast<ColorImage*>(image)->Row(r));
}

// The whole file, or only `region` of it; null with the reason in `why`. Holds only trivial
// objects: a library error jumps back into this frame.
CtvImage* Decode(FILE* file, const PixelRectangle* region, uint64_t pixelLimit, std::string& why)
{
    if (fseeko(file, 0, SEEK_SET) != 0) {
        why = "cannot read the file";
        return nullptr;
    }
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = errors.Install();
    CtvImage* volatile image = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        // A row the library gave no data for jumps back here without a message of its own.
        why = errors.message[0] != '\0' ? std::string("JPEG: ") + errors.message : "cannot decode the JPEG data";
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // The library's own memory limit matches ours: no buffer of its may outgrow the largest image
    // allowed at the widest pixel it could give, besides its tables.
    info.mem->max_memory_to_use = static_cast<long>(
        std::min<uint64_t>(pixelLimit, kLongestLimit / kBytesPerPixel / 2) * kBytesPerPixel + kLibraryTableBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Refused before the library allocates anything for the image, which a few hundred bytes can
    // declare as gigabytes. A file of several scans also keeps every coefficient of every component
    // while it is decoded, counted here as pixels.
    if (!PixelCountWithin(info.image_width, info.image_height, pixelLimit)) {
        jpeg_destroy_decompress(&info);
        why = TooManyPixels(info.image_width, info.image_height, pixelLimit);
        return nullptr;
    }
    uint64_t counted = uint64_t{info.image_width} * info.image_height;
    if (jpeg_has_multiple_scans(&info) && (!AddCoefficients(info, counted) || counted > pixelLimit)) {
        jpeg_destroy_decompress(&info);
        why = "the image is too large (" + std::to_string(info.image_width) + " x " +
              std::to_string(info.image_height) + " pixels of several scans, whose coefficients count too; at most " +
              std::to_string(pixelLimit) + " are read)";
        return nullptr;
    }

    bool grey = false;
    switch (info.out_color_space) {
    case JCS_GRAYSCALE:
        grey = true;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        info.out_color_space = JCS_EXT_BGR;
        break;
    case JCS_CMYK:  // the library cannot turn these into RGB
    case JCS_YCCK:
        jpeg_destroy_decompress(&info);
        why = "CMYK JPEG files are not supported";
        return nullptr;
    default:
        jpeg_destroy_decompress(&info);
        why = "JPEG colour space " + std::to_string(int(info.out_color_space)) + " is not supported";
        return nullptr;
    }
    jpeg_start_decompress(&info);

    const int64_t fileWidth = info.output_width;
    const int64_t fileHeight = info.output_height;
    PixelRectangle wanted{0, 0, static_cast<int>(fileWidth), static_cast<int>(fileHeight)};
    if (region) {
        wanted = *region;
        if (!wanted.LiesInside(fileWidth, fileHeight)) {
            jpeg_destroy_decompress(&info);
            why = RectangleOutsideImage(fileWidth, fileHeight);
            return nullptr;
        }
    }
    image = NewImage(grey, wanted.width, wanted.height);
    if (!image) {
        jpeg_destroy_decompress(&info);
        why = kNotEnoughMemoryForImage;
        return nullptr;
    }

    if (!region) {
        // Rows go straight into the image, which is wide enough for a whole scanline.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = ImageRow(image, grey, static_cast<int>(info.output_scanline));
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                longjmp(errors.jump, 1);
        }
        jpeg_finish_decompress(&info);
    } else {
        const size_t pixelBytes = grey ? 1 : 3;
        JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                    static_cast<JDIMENSION>(fileWidth * pixelBytes), 1);
        // An empty rectangle gives an image of 0 x 0, whose height is what counts here.
        const size_t rowBytes = static_cast<size_t>(image->GetWidth()) * pixelBytes;
        if (wanted.y > 0 && image->GetHeight() > 0)
            jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(wanted.y));
        for (int k = 0; k < image->GetHeight(); ++k) {
            if (jpeg_read_scanlines(&info, line, 1) != 1)
                longjmp(errors.jump, 1);
            std::memcpy(ImageRow(image, grey, k), line[0] + wanted.x * pixelBytes, rowBytes);
        }
        // The rows below the rectangle are never decoded.
        jpeg_abort_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    if (errors.damage[0] != '\0') {
        delete image;
        why = std::string("JPEG: the file is damaged (") + errors.damage + ")";
        return nullptr;
    }
    return image;
}

}  // namespace

bool JPGLoader::Probe(FILE*, const unsigned char* header, CtvString)
{
    return header[0] == 0xFF && header[1] == 0xD8;
}

CtvImage* JPGLoader::Load(FILE* file)
{
    std::string why;
    CtvImage* image = Decode(file, nullptr, GetPixelLimit(), why);
    return image ? image : Refuse(why);
}

CtvImage* JPGLoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    const PixelRectangle region{x, y, width, height};
    std::string why;
    CtvImage* image = Decode(file, &region, GetPixelLimit(), why);
    return image ? image : Refuse(why);
}
