#include "CtvJPGSaver.h"

#include <algorithm>
#include <memory>
#include <new>

#include "CtvImageT.h"
#include "detail/JpegErrorManager.h"

#include <jerror.h>

namespace {

// Where the encoder's bytes go, set up on the compressor before it starts.
struct Destination {
    void (*install)(jpeg_compress_struct& info, void* context);
    void* context;
};

void InstallFile(jpeg_compress_struct& info, void* file) { jpeg_stdio_dest(&info, static_cast<FILE*>(file)); }

// A buffer of fixed size: running out of room is an error of the library, which jumps back.
struct MemoryDestination {
    jpeg_destination_mgr manager;  // first, so that the library's pointer is also ours
    unsigned char* buffer;
    size_t capacity;
    size_t used;
};

void StartMemory(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = destination->capacity;
}

boolean MemoryFull(j_compress_ptr info)
{
    info->err->msg_code = JERR_BUFFER_SIZE;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    return FALSE;
}

void FinishMemory(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->used = destination->capacity - destination->manager.free_in_buffer;
}

void InstallMemory(jpeg_compress_struct& info, void* destination)
{
    auto* memory = static_cast<MemoryDestination*>(destination);
    memory->manager.init_destination = StartMemory;
    memory->manager.empty_output_buffer = MemoryFull;
    memory->manager.term_destination = FinishMemory;
    info.dest = &memory->manager;
}

J_COLOR_SPACE ColorSpaceOf(CtvJPGSaver::Layout layout, int& components)
{
    switch (layout) {
    case CtvJPGSaver::Layout::kRGB: components = 3; return JCS_EXT_RGB;
    case CtvJPGSaver::Layout::kBGR: components = 3; return JCS_EXT_BGR;
    case CtvJPGSaver::Layout::kBGRA: components = 4; return JCS_EXT_BGRA;
    default: components = 1; return JCS_GRAYSCALE;
    }
}

// Writes the rows. Holds only trivial objects: a library error jumps back into this frame.
bool Encode(const CtvJPGSaver::PixelRows& rows, bool grey, const CtvJPGSaver& settings, Destination destination)
{
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = errors.Install();
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.install(info, destination.context);
    info.image_width = static_cast<JDIMENSION>(rows.width);
    info.image_height = static_cast<JDIMENSION>(rows.height);
    int components = 0;
    // Before the defaults, which choose the file's colour space from it.
    info.in_color_space = ColorSpaceOf(rows.layout, components);
    info.input_components = components;
    jpeg_set_defaults(&info);
    if (grey && components > 1)
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.optimize_coding = settings.optimize ? TRUE : FALSE;
    if (settings.smoothing > 0)
        info.smoothing_factor = std::min(settings.smoothing, 100);
    if (settings.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const ptrdiff_t r = static_cast<ptrdiff_t>(info.next_scanline);
        JSAMPROW row = const_cast<JSAMPROW>(rows.firstRow + r * rows.rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A gray8 or RGB8 image, rows from the top (they are stored bottom-up).
CtvJPGSaver::PixelRows RowsOf(const CtvImage& image)
{
    const bool grey = image.GetPixelType() == CtvImage::kGray8;
    const auto* top = grey ? reinterpret_cast<const unsigned char*>(
                                 static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(image).Row(0))
                           : reinterpret_cast<const unsigned char*>(static_cast<const CtvImageT<CtvColor>&>(image).Row(0));
    return {top, -static_cast<ptrdiff_t>(image.GetRowBytes()), image.GetWidth(), image.GetHeight(),
            grey ? CtvJPGSaver::Layout::kGray : CtvJPGSaver::Layout::kBGR};
}

}  // namespace

bool CtvJPGSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image))
        return false;
    try {
        std::unique_ptr<CtvImage> converted;
        const CtvImage* source = AsEightBit(*image, Alpha::kDrop, converted);
        return WriteImageFile(fileName, [&](FILE* out) {
            return Encode(RowsOf(*source), false, *this, Destination{InstallFile, out});
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

size_t CtvJPGSaver::EncodeToMemory(const PixelRows& rows, bool grey, unsigned char* buffer, size_t capacity) const
{
    if (!rows.firstRow || rows.width <= 0 || rows.height <= 0 || rows.width > JPEG_MAX_DIMENSION ||
        rows.height > JPEG_MAX_DIMENSION || !buffer)
        return 0;
    MemoryDestination destination{{}, buffer, capacity, 0};
    return Encode(rows, grey, *this, Destination{InstallMemory, &destination}) ? destination.used : 0;
}
