#include "CtvJPGSaver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllZero.h"
#include "CtvImageT.h"
#include "core/WorkerPool.h"
#include "core/WorkerPoolScope.h"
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

// A buffer the library grows as it writes (it is freed with free()).
struct GrowingDestination {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

void InstallGrowing(jpeg_compress_struct& info, void* destination)
{
    auto* growing = static_cast<GrowingDestination*>(destination);
    jpeg_mem_dest(&info, &growing->buffer, &growing->size);
}

// Writes the rows, with a restart marker after every `restartRows` rows of blocks when that is
// above 0. Holds only trivial objects: a library error jumps back into this frame.
bool Encode(const CtvJPGSaver::PixelRows& rows, bool grey, const CtvJPGSaver& settings, Destination destination,
    int restartRows = 0)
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
    info.restart_in_rows = restartRows;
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

// Large pictures are encoded in bands of rows side by side on the worker threads, each band
// after a restart marker (which resets what the coding of a band carries over from the one
// before), and joined into one file: the blocks, their coefficients and so the decoded pixels are
// those of one pass over the whole picture. A band of black rows codes to the same bytes wherever
// it lies, so it is coded once; a panorama's uncovered parts cost next to nothing. The input
// smoothing reads rows across a band's edges, and progressive and optimised files code the
// picture as a whole: those stay one pass.
constexpr int kBandRows = CtvJPGSaver::BandWriter::kBandRows;
constexpr int64_t kBandedPixels = int64_t(1) << 22;

bool CodesInBands(const CtvJPGSaver::PixelRows& rows, const CtvJPGSaver& settings)
{
    return CtvJPGSaver::BandWriter::Allows(settings) && rows.height > kBandRows &&
           int64_t(rows.width) * rows.height >= kBandedPixels;
}

// The rows of band `band`: kBandRows of them, fewer in the last band.
CtvJPGSaver::PixelRows Band(const CtvJPGSaver::PixelRows& rows, int band)
{
    const int first = band * kBandRows;
    return {rows.firstRow + static_cast<ptrdiff_t>(first) * rows.rowBytes, rows.rowBytes, rows.width,
        std::min(kBandRows, rows.height - first), rows.layout};
}

bool IsBlackBand(const CtvJPGSaver::PixelRows& band, int components)
{
    const size_t bytes = size_t(band.width) * size_t(components);
    for (int r = 0; r < band.height; ++r) {
        if (!AllZero(band.firstRow + static_cast<ptrdiff_t>(r) * band.rowBytes, bytes))
            return false;
    }
    return true;
}

// A whole file of one band: where its scan's coded data begins and ends (before the end marker).
struct CodedBand {
    std::string bytes;
    size_t dataBegin = 0;
    size_t dataEnd = 0;
    size_t heightAt = 0;  // of the frame header's picture height
};

// Codes the band into a file of its own and finds its parts; false when the library fails or the
// file is not laid out as its own encoder writes it.
bool CodeBand(const CtvJPGSaver::PixelRows& band, bool grey, const CtvJPGSaver& settings, int restartRows,
    CodedBand& coded)
{
    GrowingDestination growing;
    const bool encoded = Encode(band, grey, settings, Destination{InstallGrowing, &growing}, restartRows);
    if (growing.buffer) {
        coded.bytes.assign(reinterpret_cast<const char*>(growing.buffer), growing.size);
        std::free(growing.buffer);
    }
    if (!encoded)
        return false;
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(coded.bytes[at]); };
    const size_t size = coded.bytes.size();
    if (size < 4 || byte(0) != 0xFF || byte(1) != 0xD8 || byte(size - 2) != 0xFF || byte(size - 1) != 0xD9)
        return false;
    // Marker segments up to the start of scan, each with its length.
    for (size_t at = 2; at + 4 <= size && byte(at) == 0xFF;) {
        const unsigned char marker = byte(at + 1);
        const size_t length = size_t(byte(at + 2)) << 8 | byte(at + 3);
        if (length < 2 || at + 2 + length > size)
            return false;
        if (marker == 0xC0 && length >= 7)
            coded.heightAt = at + 5;
        if (marker == 0xDA) {
            coded.dataBegin = at + 2 + length;
            coded.dataEnd = size - 2;
            return coded.heightAt != 0 && coded.dataBegin <= coded.dataEnd;
        }
        at += 2 + length;
    }
    return false;
}

// The library's default sampling: grey blocks of 8 rows, colour with half-height chroma in
// blocks of 16. One restart interval per band.
int RestartRows(CtvJPGSaver::Layout layout)
{
    int components = 0;
    ColorSpaceOf(layout, components);
    return kBandRows / (components == 1 ? 8 : 16);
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
        const PixelRows rows = RowsOf(*source);
        return WriteImageFile(fileName, [&](FILE* out) {
            if (CodesInBands(rows, *this)) {
                WorkerPoolScope workers(WorkerPool::AutomaticThreadCount());
                BandWriter bands(*this, rows.width, rows.height, rows.layout);
                return bands.Add(rows) && bands.WriteTo(out);
            }
            return Encode(rows, false, *this, Destination{InstallFile, out});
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

CtvJPGSaver::BandWriter::BandWriter(const CtvJPGSaver& settings, int width, int height, Layout layout)
    : m_settings(settings), m_width(width), m_height(height), m_layout(layout)
{
    m_failed = !Allows(settings) || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
               height > JPEG_MAX_DIMENSION;
    if (!m_failed) {
        m_scans.resize(size_t((height + kBandRows - 1) / kBandRows));
        m_black.assign(m_scans.size(), 0);
    }
}

bool CtvJPGSaver::BandWriter::Allows(const CtvJPGSaver& settings)
{
    return !settings.progressive && !settings.optimize && settings.smoothing <= 0;
}

bool CtvJPGSaver::BandWriter::Add(const PixelRows& rows)
{
    const bool ends = m_added + int64_t(rows.height) == m_height;
    if (m_failed || !rows.firstRow || rows.width != m_width || rows.layout != m_layout || rows.height <= 0 ||
        m_added + int64_t(rows.height) > m_height || (!ends && rows.height % kBandRows != 0)) {
        m_failed = true;
        return false;
    }
    int components = 0;
    ColorSpaceOf(m_layout, components);
    const int restartRows = RestartRows(m_layout);
    const int first = m_added / kBandRows, count = (rows.height + kBandRows - 1) / kBandRows;
    const int last = static_cast<int>(m_scans.size()) - 1;
    std::vector<CodedBand> coded(static_cast<size_t>(count));
    std::vector<char> codedWell(static_cast<size_t>(count), 0);
    try {
        WorkerPool::RunOnCurrent(count, [&](int i) {
            const PixelRows band = Band(rows, i);
            // The last band of the picture may be shorter: it is coded as it is.
            const size_t at = size_t(first + i);
            m_black[at] = first + i < last && IsBlackBand(band, components);
            if (!m_black[at])
                codedWell[size_t(i)] = CodeBand(band, false, m_settings, restartRows, coded[size_t(i)]);
        });
        for (int i = 0; i < count; ++i) {
            const size_t at = size_t(first + i);
            if (m_black[at])
                continue;
            if (!codedWell[size_t(i)]) {
                m_failed = true;
                return false;
            }
            const CodedBand& band = coded[size_t(i)];
            if (m_header.empty()) {
                m_header = band.bytes.substr(0, band.dataBegin);
                m_heightAt = band.heightAt;
            }
            m_scans[at] = band.bytes.substr(band.dataBegin, band.dataEnd - band.dataBegin);
        }
        if (m_blackScan.empty() && std::find(m_black.begin() + first, m_black.begin() + first + count, 1) !=
                                       m_black.begin() + first + count) {
            const std::vector<unsigned char> zeros(size_t(m_width) * size_t(components) * kBandRows, 0);
            const PixelRows zeroRows{
                zeros.data(), static_cast<ptrdiff_t>(size_t(m_width) * size_t(components)), m_width, kBandRows,
                m_layout};
            CodedBand band;
            if (!CodeBand(zeroRows, false, m_settings, restartRows, band)) {
                m_failed = true;
                return false;
            }
            if (m_header.empty()) {
                m_header = band.bytes.substr(0, band.dataBegin);
                m_heightAt = band.heightAt;
            }
            m_blackScan = band.bytes.substr(band.dataBegin, band.dataEnd - band.dataBegin);
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
        return false;
    }
    m_added += rows.height;
    return true;
}

bool CtvJPGSaver::BandWriter::WriteTo(FILE* out) const
{
    if (!IsComplete())
        return false;
    // The first band's headers, with the whole picture's height, then every band's coded data, a
    // restart marker between two bands.
    std::string header = m_header;
    header[m_heightAt] = static_cast<char>(m_height >> 8);
    header[m_heightAt + 1] = static_cast<char>(m_height & 0xFF);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size())
        return false;
    const size_t bands = m_scans.size();
    for (size_t b = 0; b < bands; ++b) {
        const std::string& scan = m_black[b] ? m_blackScan : m_scans[b];
        if (std::fwrite(scan.data(), 1, scan.size(), out) != scan.size())
            return false;
        const unsigned char marker[2] = {0xFF, static_cast<unsigned char>(b + 1 < bands ? 0xD0 + b % 8 : 0xD9)};
        if (std::fwrite(marker, 1, 2, out) != 2)
            return false;
    }
    return true;
}

bool CtvJPGSaver::BandWriter::Write(const CtvString& fileName) const
{
    return IsComplete() && WriteImageFile(fileName, [&](FILE* out) { return WriteTo(out); });
}
