#include "TIFFLoader.h"

#include <unistd.h>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "detail/CodecStream.h"
#include "detail/PixelRectangle.h"
#include "detail/PixelTraits.h"
#include "win/HandleTable.h"
#include "win/WinFile.h"

namespace {

// The colour models read here are gray, RGB and palette; the others by name, as people know them.
std::string ColourModelName(int photometric)
{
    switch (photometric) {
    case PHOTOMETRIC_SEPARATED: return "5 (CMYK)";
    case PHOTOMETRIC_YCBCR: return "6 (YCbCr)";
    case PHOTOMETRIC_CIELAB: return "8 (CIE Lab)";
    case PHOTOMETRIC_ICCLAB: return "9 (ICC Lab)";
    case PHOTOMETRIC_ITULAB: return "10 (ITU Lab)";
    case PHOTOMETRIC_LOGL: return "32844 (LogL)";
    case PHOTOMETRIC_LOGLUV: return "32845 (LogLuv)";
    default: return std::to_string(photometric);
    }
}

constexpr size_t kTiffMessageBytes = 256;

struct TiffFields {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = UINT32_MAX;
    uint16_t photometric = 0xFFFF;  // none read
};

// Keeps the first error the library reports for one file, and shows none.
int KeepFirstError(TIFF*, void* message, const char*, const char* format, va_list arguments)
{
    char* text = static_cast<char*>(message);
    if (text[0] == '\0')
        std::vsnprintf(text, kTiffMessageBytes, format, arguments);
    return 1;  // handled here: the process-wide handler is not called
}

// A file opened by the system's file call and handed to the library; both close together.
class TiffReader {
public:
    explicit TiffReader(const std::string& fileName)
    {
        m_handle = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_READONLY, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        // The library closes the descriptor it is given; the handle keeps its own.
        const int descriptor = dup(win::FileDescriptor(m_handle));
        if (descriptor < 0)
            return;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options)
            TIFFOpenOptionsSetErrorHandlerExtR(options, KeepFirstError, m_message);
        m_tiff = TIFFFdOpenExt(descriptor, "filename", "rb", options);
        TIFFOpenOptionsFree(options);
        if (!m_tiff)
            close(descriptor);
    }
    ~TiffReader()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    TIFF* Get() const { return m_tiff; }
    bool Opened() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The library's first error for this file, after "TIFF: "; `otherwise` when it reported none.
    std::string Reason(const char* otherwise) const
    {
        return m_message[0] != '\0' ? std::string("TIFF: ") + m_message : std::string(otherwise);
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    TIFF* m_tiff = nullptr;
    char m_message[kTiffMessageBytes] = {};
};

bool ReadFields(TIFF* tiff, TiffFields& fields)
{
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &fields.width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &fields.height))
        return false;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &fields.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &fields.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &fields.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &fields.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &fields.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &fields.rowsPerStrip);
    if (fields.rowsPerStrip == 0)
        return false;
    return TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &fields.photometric) == 1;
}

// A buffer of one scanline, as wide as the library says a scanline of this file is; false when
// that is not `expectedBytes`, which the copies below rely on.
bool ScanlineBuffer(TIFF* tiff, uint64_t expectedBytes, std::vector<unsigned char>& line)
{
    const uint64_t bytes = static_cast<uint64_t>(TIFFScanlineSize64(tiff));
    if (bytes == 0 || bytes != expectedBytes)
        return false;
    line.resize(bytes);
    return true;
}

// Reads the scanlines of one sample plane down to the rectangle's last row and hands each of the
// rectangle's rows to store(k, bytes). Compressed strips are decoded from their first row only, so
// reading starts at the first row of the strip that holds the rectangle's top.
template <class Store>
bool TIFFLoaderReadRows(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, int rows, uint16_t plane,
              std::vector<unsigned char>& line, Store&& store)
{
    const uint32_t top = static_cast<uint32_t>(rect.y);
    uint32_t row = top;
    if (fields.compression != COMPRESSION_NONE)
        row -= top % fields.rowsPerStrip;
    for (; row < top + static_cast<uint32_t>(rows); ++row) {
        if (TIFFReadScanline(tiff, line.data(), row, plane) < 0)
            return false;
        if (row >= top)
            store(static_cast<int>(row - top), line.data());
    }
    return true;
}

// Rows hold the samples in file order (red first); the caller puts them into image order.
template <class P>
bool ReadContiguous(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, CtvImageT<P>& image)
{
    std::vector<unsigned char> line;
    if (!ScanlineBuffer(tiff, uint64_t{fields.width} * sizeof(P), line))
        return false;
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * sizeof(P);
    return TIFFLoaderReadRows(tiff, fields, rect, image.GetHeight(), 0, line, [&](int k, const unsigned char* bytes) {
        std::memcpy(image.Row(k), bytes + static_cast<size_t>(rect.x) * sizeof(P), rowBytes);
    });
}

// Each plane's samples go straight to their place in the blue, green, red (, alpha) pixels.
template <class P>
bool ReadSeparatePlanes(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, CtvImageT<P>& image)
{
    using Sample = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    constexpr int kPlaceOfPlane[4] = {2, 1, 0, 3};  // red, green, blue, alpha
    std::vector<unsigned char> line;
    if (!ScanlineBuffer(tiff, uint64_t{fields.width} * sizeof(Sample), line))
        return false;
    for (int plane = 0; plane < kChannels; ++plane) {
        const bool read = TIFFLoaderReadRows(tiff, fields, rect, image.GetHeight(), static_cast<uint16_t>(plane), line,
                                   [&](int k, const unsigned char* bytes) {
                                       const Sample* values = reinterpret_cast<const Sample*>(bytes) + rect.x;
                                       Sample* row = SampleRow(image, k);
                                       for (int j = 0; j < image.GetWidth(); ++j)
                                           row[j * kChannels + kPlaceOfPlane[plane]] = values[j];
                                   });
        if (!read)
            return false;
    }
    return true;
}

template <class P>
CtvImage* ReadDirect(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect)
{
    using Sample = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(rect.width, rect.height, false));
    const bool planes = kChannels > 1 && fields.planar == PLANARCONFIG_SEPARATE;
    if (!(planes ? ReadSeparatePlanes(tiff, fields, rect, *image) : ReadContiguous(tiff, fields, rect, *image)))
        return nullptr;
    if constexpr (kChannels == 1) {
        if (fields.photometric == PHOTOMETRIC_MINISWHITE)
            for (int k = 0; k < image->GetHeight(); ++k)
                for (P& pixel : std::span(image->Row(k), image->GetWidth()))
                    pixel.value = static_cast<Sample>(~pixel.value);
    } else if (!planes) {
        for (int k = 0; k < image->GetHeight(); ++k)
            for (P& pixel : std::span(image->Row(k), image->GetWidth()))
                std::swap(pixel.r, pixel.b);
    }
    return image.release();
}

// Index is the type of one stored pixel index, P the pixel type its palette entries fill.
template <class P, class Index>
CtvImage* ReadPalette(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, const uint16_t* const map[3])
{
    std::unique_ptr<CtvImageT<P>> image(new CtvImageT<P>(rect.width, rect.height, false));
    std::vector<unsigned char> line;
    if (!ScanlineBuffer(tiff, uint64_t{fields.width} * sizeof(Index), line))
        return nullptr;
    using Sample = typename PixelTraits<P>::Sample;  // an 8-bit sample keeps the entry's low byte
    const bool read = TIFFLoaderReadRows(tiff, fields, rect, image->GetHeight(), 0, line, [&](int k, const unsigned char* bytes) {
        const Index* indices = reinterpret_cast<const Index*>(bytes) + rect.x;
        P* row = image->Row(k);
        for (int j = 0; j < image->GetWidth(); ++j) {
            const Index i = indices[j];
            row[j].r = static_cast<Sample>(map[0][i]);
            row[j].g = static_cast<Sample>(map[1][i]);
            row[j].b = static_cast<Sample>(map[2][i]);
        }
    });
    if (!read)
        return nullptr;
    return image.release();
}

CtvImage* ReadPaletteFile(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, std::string& why)
{
    // The index of a pixel is one byte or one 16-bit value; several samples would have no stride.
    if (fields.samplesPerPixel != 1 || (fields.bitsPerSample != 8 && fields.bitsPerSample != 16)) {
        why = "palette TIFF files of " + std::to_string(fields.samplesPerPixel) + " samples of " +
              std::to_string(fields.bitsPerSample) + " bits are not supported";
        return nullptr;
    }
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
        why = "the palette TIFF file has no colour map";
        return nullptr;
    }
    const uint16_t* const map[3] = {red, green, blue};
    const size_t entries = size_t{1} << fields.bitsPerSample;
    bool deep = false;
    for (const uint16_t* table : map)
        for (size_t i = 0; i < entries && !deep; ++i)
            deep = table[i] >= 256;
    if (fields.bitsPerSample == 8)
        return deep ? ReadPalette<CtvColor16, uint8_t>(tiff, fields, rect, map)
                    : ReadPalette<CtvColor, uint8_t>(tiff, fields, rect, map);
    return deep ? ReadPalette<CtvColor16, uint16_t>(tiff, fields, rect, map)
                : ReadPalette<CtvColor, uint16_t>(tiff, fields, rect, map);
}

CtvImage* ReadDirectFile(TIFF* tiff, const TiffFields& fields, const PixelRectangle& rect, std::string& why)
{
    const bool deep = fields.bitsPerSample == 16;
    const int samples = fields.samplesPerPixel;
    if ((!deep && fields.bitsPerSample != 8) || (samples != 1 && samples != 3 && samples != 4)) {
        why = "TIFF files of " + std::to_string(samples) + " samples of " + std::to_string(fields.bitsPerSample) +
              " bits are not supported";
        return nullptr;
    }
    return WithPixelLayout(samples, deep,
                           [&]<class P>(const P*) -> CtvImage* { return ReadDirect<P>(tiff, fields, rect); });
}

// The whole image, or only `region` of it; null with the reason in `why`.
CtvImage* TIFFLoaderDecode(const std::string& fileName, const PixelRectangle* region, uint64_t pixelLimit, std::string& why)
{
    // Warnings and errors of the library are process-wide; nothing of them is shown.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    if (fileName.empty()) {
        why = "no file was claimed";
        return nullptr;
    }
    TiffReader reader(fileName);
    TIFF* tiff = reader.Get();
    if (!tiff) {
        why = reader.Opened() ? reader.Reason("not a TIFF file") : "cannot open the file again by its name";
        return nullptr;
    }
    TiffFields fields;
    if (!ReadFields(tiff, fields)) {
        why = reader.Reason("the TIFF directory lacks the image size or rows per strip");
        return nullptr;
    }
    if (TIFFIsTiled(tiff)) {
        why = "tiled TIFF files are not supported";
        return nullptr;
    }
    if (fields.sampleFormat != SAMPLEFORMAT_UINT) {
        why = "TIFF sample format " + std::to_string(fields.sampleFormat) + " is not supported";
        return nullptr;
    }
    // The pixel bytes must be countable, and the sizes fit the image's, before anything is allocated.
    uint64_t bytes = 0;
    if (fields.width > INT32_MAX || fields.height > INT32_MAX ||
        !codec_stream::Multiply(fields.width, fields.height,
                                uint64_t{fields.samplesPerPixel} * ((fields.bitsPerSample + 7u) / 8), bytes)) {
        why = "the image is too large";
        return nullptr;
    }
    PixelRectangle rect{0, 0, static_cast<int>(fields.width), static_cast<int>(fields.height)};
    if (region) {
        rect = *region;
        if (!rect.LiesInside(fields.width, fields.height)) {
            why = RectangleOutsideImage(fields.width, fields.height);
            return nullptr;
        }
    }
    // Rows are read one at a time, so only the rectangle counts, and one whole row of the file: a
    // rectangle of one pixel is still read through a scanline as wide as the image.
    if (!PixelCountWithin(rect.width, rect.height, pixelLimit)) {
        why = TooManyPixels(rect.width, rect.height, pixelLimit);
        return nullptr;
    }
    if (!PixelCountWithin(fields.width, 1, pixelLimit)) {
        why = TooManyPixels(fields.width, fields.height, pixelLimit);
        return nullptr;
    }
    try {
        CtvImage* image = nullptr;
        switch (fields.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_RGB:
            image = ReadDirectFile(tiff, fields, rect, why);
            break;
        case PHOTOMETRIC_PALETTE:
            image = ReadPaletteFile(tiff, fields, rect, why);
            break;
        default:
            why = "TIFF colour model " + ColourModelName(fields.photometric) + " is not supported";
            return nullptr;
        }
        if (!image && why.empty())
            why = reader.Reason("cannot read the TIFF rows");
        return image;
    } catch (const std::bad_alloc&) {
        why = kNotEnoughMemoryForImage;
        return nullptr;
    }
}

}  // namespace

TIFFLoader::TIFFLoader() = default;

TIFFLoader::~TIFFLoader() = default;

bool TIFFLoader::Probe(FILE*, const unsigned char* header, CtvString fileName)
{
    const bool claimed = (header[0] == 'I' && header[1] == 'I') || (header[0] == 'M' && header[1] == 'M');
    if (claimed)
        m_fileName = fileName.GetMultiByte();
    return claimed;
}

CtvImage* TIFFLoader::Load(FILE*)
{
    std::string why;
    CtvImage* image = TIFFLoaderDecode(m_fileName, nullptr, GetPixelLimit(), why);
    return image ? image : Refuse(why);
}

CtvImage* TIFFLoader::LoadRegion(FILE*, int x, int y, int width, int height)
{
    const PixelRectangle region{x, y, width, height};
    std::string why;
    CtvImage* image = TIFFLoaderDecode(m_fileName, &region, GetPixelLimit(), why);
    return image ? image : Refuse(why);
}
