/*
 * Saves an image as TIFF by deriving a sample layout from its pixel type and handing libtiff a
 * descriptor for the stream that WriteImageFile supplies. Save settles the layout and compression
 * tag before calling WriteImageFile, TIFFSaverEncode then sets the tags, and WriteRows sends the
 * pixels. Tags must be set before the first scanline, because the library lays out its strips from
 * them. A failure in either helper goes back through the callback as false.
 */
#include "CtvTIFFSaver.h"

#include <unistd.h>

#include <tiffio.h>

#include <cstring>
#include <new>
#include <vector>

#include "detail/PixelTraits.h"

namespace {

// Save fills these by position, so the field order must match its brace lists.
struct TiffLayout {
    uint16_t samplesPerPixel;
    uint16_t bitsPerSample;
    uint16_t photometric;
};

// Values other than 1 and 2, negative ones included, fall back to no compression instead of
// failing the save.
uint16_t CompressionTag(int32_t compression)
{
    switch (compression) {
    case 1: return COMPRESSION_LZW;
    case 2: return COMPRESSION_PACKBITS;
    default: return COMPRESSION_NONE;
    }
}

// Rows are copied first, colour ones into red, green, blue (, alpha) order: the library may change
// the rows it is given, and the image must stay as it is.
template <class P>
bool WriteRows(TIFF* tiff, const CtvImageT<P>& image)
{
    using Sample = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    const int width = image.GetWidth();
    // One row, reused for the whole image: an RGB row 5 pixels wide takes 15 samples, or 30 bytes
    // at 16 bits.
    std::vector<Sample> line(static_cast<size_t>(width) * kChannels);
    for (int r = 0; r < image.GetHeight(); ++r) {
        const P* pixels = image.Row(r);
        if constexpr (kChannels == 1) {
            std::memcpy(line.data(), pixels, line.size() * sizeof(Sample));
        } else {
            for (int x = 0; x < width; ++x) {
                Sample* out = &line[static_cast<size_t>(x) * kChannels];
                out[0] = pixels[x].r;
                out[1] = pixels[x].g;
                out[2] = pixels[x].b;
                if constexpr (kChannels == 4)
                    out[3] = pixels[x].a;
            }
        }
        // Rows go in ascending order, which compressed strips require; row 0 is the top one, as
        // the orientation tag says.
        if (TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(r), 0) < 0)
            return false;
    }
    return true;
}

bool TIFFSaverEncode(TIFF* tiff, const CtvImage& image, const TiffLayout& layout, uint16_t compression)
{
    bool set = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.GetWidth())) &&
               TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.GetHeight())) &&
               TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
               TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel) &&
               TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample) &&
               TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
               TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
               TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric) &&
               TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // RGB accounts for three samples, so a fourth has to be declared as an extra one, here alpha
    // not multiplied into the colours.
    if (set && layout.samplesPerPixel > 3) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        set = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // The library picks the rows per strip.
    if (!set || !TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, UINT32_MAX)))
        return false;
    bool written = false;
    WithPixelType(image, [&](auto* typed) { written = WriteRows(tiff, *typed); });
    // The directory goes out here; a failure to write it fails the save.
    return written && TIFFFlush(tiff) == 1;
}

}  // namespace

bool CtvTIFFSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    // These handlers are global to the library, so its messages stay off for other users in the
    // process too, even when the image is then refused.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    if (!IsWritable(image))
        return false;
    TiffLayout layout;
    switch (image->GetPixelType()) {
    case CtvImage::kGray8: layout = {1, 8, PHOTOMETRIC_MINISBLACK}; break;
    case CtvImage::kRGB8: layout = {3, 8, PHOTOMETRIC_RGB}; break;
    case CtvImage::kRGBA8: layout = {4, 8, PHOTOMETRIC_RGB}; break;
    case CtvImage::kGray16: layout = {1, 16, PHOTOMETRIC_MINISBLACK}; break;
    case CtvImage::kRGB16: layout = {3, 16, PHOTOMETRIC_RGB}; break;
    case CtvImage::kRGBA16: layout = {4, 16, PHOTOMETRIC_RGB}; break;
    default: return false;
    }
    const uint16_t compressionTag = CompressionTag(compression);
    try {
        return WriteImageFile(fileName, [&](FILE* out) {
            // The library closes the descriptor it is given; the stream keeps its own.
            const int descriptor = dup(fileno(out));
            if (descriptor < 0)
                return false;
            TIFF* tiff = TIFFFdOpen(descriptor, "filename", "w");
            if (!tiff) {
                // A failed open leaves the descriptor with the caller.
                close(descriptor);
                return false;
            }
            const bool written = TIFFSaverEncode(tiff, *image, layout, compressionTag);
            // TIFFClose returns nothing, so write errors have to be caught by the flush in
            // TIFFSaverEncode.
            TIFFClose(tiff);
            return written;
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
