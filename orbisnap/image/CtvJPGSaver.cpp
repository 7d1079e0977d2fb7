#include "CtvJPGSaver.h"

#include <algorithm>
#include <memory>
#include <new>

#include "CtvImageT.h"
#include "detail/JpegErrorManager.h"

namespace {

// Writes a gray8 or RGB8 image. Holds only trivial objects: a library error jumps back into this
// frame.
bool Encode(FILE* out, const CtvImage& image, const CtvJPGSaver& settings)
{
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = errors.Install();
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    const bool grey = image.GetPixelType() == CtvImage::kGray8;
    info.image_width = static_cast<JDIMENSION>(image.GetWidth());
    info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    info.input_components = grey ? 1 : 3;
    // Before the defaults, which choose the file's colour space from it. Rows then pass in the
    // image's own blue, green, red order.
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.optimize_coding = settings.optimize ? TRUE : FALSE;
    if (settings.smoothing > 0)
        info.smoothing_factor = std::min(settings.smoothing, 100);
    if (settings.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int r = static_cast<int>(info.next_scanline);
        JSAMPROW row = grey ? reinterpret_cast<JSAMPROW>(static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(image).Row(r))
                            : reinterpret_cast<JSAMPROW>(static_cast<const CtvImageT<CtvColor>&>(image).Row(r));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool CtvJPGSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image))
        return false;
    try {
        std::unique_ptr<CtvImage> converted;
        const CtvImage* source = AsEightBit(*image, Alpha::kDrop, converted);
        return WriteImageFile(fileName, [&](FILE* out) { return Encode(out, *source, *this); });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
