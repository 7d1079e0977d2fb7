/*
 * Converts uncompressed 8-, 24- or 32-bit frames into a DIB held in memory: header, colour table
 * if any, then pixel rows. Create checks the stream's format and the layout asked for, and fixes
 * the strides and palette. Decompress checks a chunk's size, lets AllocateFrame build the buffer
 * the first time, and passes each row to ConvertRow. The object owns that one buffer and reuses
 * it, so the pointer returned shows the new picture after the next successful call.
 */
#include "FrameDecompressor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "AviLayout.h"
#include "win/ByteOrder.h"

namespace vfw {

namespace {

void WriteHeader(unsigned char* out, int width, int height, int bits, uint32_t imageBytes, uint32_t colours)
{
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderBytes;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = imageBytes;
    header.biClrUsed = colours;
    // Copied as bytes, so `out` needs no alignment, only room for 40 bytes.
    std::memcpy(out, &header, sizeof header);
}

}  // namespace

std::unique_ptr<FrameDecompressor> FrameDecompressor::Create(const std::vector<unsigned char>& format,
                                                             const BITMAPINFOHEADER* wanted)
{
    if (format.size() < kInfoHeaderBytes)
        return nullptr;
    const unsigned char* bytes = format.data();
    const uint32_t headerSize = win::ReadLittleEndian32(bytes);
    const auto width = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 4));
    const auto height = static_cast<int32_t>(win::ReadLittleEndian32(bytes + 8));
    const int bits = bytes[14] | (bytes[15] << 8);
    const uint32_t compression = win::ReadLittleEndian32(bytes + 16);
    const uint32_t coloursUsed = win::ReadLittleEndian32(bytes + 32);
    if (compression != BI_RGB || (bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    // A negative height marks rows stored from the top down. The range test comes before std::abs,
    // which cannot represent the result for the lowest 32-bit value.
    if (width <= 0 || width > kLargestSide || height == 0 || height < -kLargestSide || height > kLargestSide)
        return nullptr;

    std::unique_ptr<FrameDecompressor> decompressor(new FrameDecompressor);
    FrameDecompressor& d = *decompressor;
    d.m_width = width;
    d.m_height = std::abs(height);
    d.m_sourceBits = bits;
    d.m_sourceBottomUp = height > 0;
    d.m_sourceStride = PaddedStride(width, bits);
    // The row length without padding: 5 pixels of 24 bits take 15 bytes here, 16 in the padded
    // stride.
    d.m_packedStride = static_cast<size_t>(width) * static_cast<size_t>(bits / 8);
    // Sides that each pass the limit can still make too large a frame: 32768 by 32768 at 32 bits
    // is 4 GiB.
    if (d.SourceBytes() > kLargestFrameBytes)
        return nullptr;
    if (bits == 8) {
        // The colour table follows the header within the format block; entries it lacks stay black.
        const size_t wantedColours = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
        // A longer header moves the table back; a size below 40 must not make it overlap the
        // fields.
        const size_t offset = std::max<size_t>(headerSize, kInfoHeaderBytes);
        // Counts the whole entries the block really holds: 140 bytes with a 40-byte header give
        // 25.
        const size_t present = offset < format.size() ? (format.size() - offset) / 4 : 0;
        d.m_palette.assign(wantedColours, RGBQUAD{0, 0, 0, 0});
        for (size_t i = 0; i < std::min(wantedColours, present); ++i) {
            const unsigned char* entry = bytes + offset + 4 * i;
            d.m_palette[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
        }
    }

    d.m_targetBits = bits;
    if (wanted) {
        // Either sign of the height is accepted, as it only chooses the row order of the result.
        const bool sameSize = wanted->biWidth == width && (wanted->biHeight == d.m_height || wanted->biHeight == -d.m_height);
        // An 8-bit result needs an 8-bit source, whose palette it takes over; no palette is made
        // for deeper pictures.
        const bool servable = wanted->biBitCount == 24 || wanted->biBitCount == 32 || (wanted->biBitCount == 8 && bits == 8);
        if (wanted->biSize < kInfoHeaderBytes || wanted->biCompression != BI_RGB || !sameSize || !servable)
            return nullptr;
        d.m_targetBits = wanted->biBitCount;
        d.m_targetBottomUp = wanted->biHeight > 0;
    }
    d.m_targetStride = PaddedStride(width, d.m_targetBits);
    // Where the pixels start: 40 + 4 * 256 = 1064 for a full palette, 40 for 24 or 32 bits.
    d.m_headerBytes = kInfoHeaderBytes + 4 * (d.m_targetBits == 8 ? d.m_palette.size() : 0);
    return decompressor;
}

void* FrameDecompressor::Decompress(const std::vector<unsigned char>& chunk)
{
    size_t stride = m_sourceStride;
    const size_t rows = static_cast<size_t>(m_height);
    // For 5 by 2 pixels at 24 bits, 32 bytes are a padded frame and 30 an unpadded one; other
    // sizes below 32 give null. Bytes beyond a full frame are ignored.
    if (chunk.size() < stride * rows) {
        // Some writers leave rows unpadded; a chunk of exactly that size is such a frame.
        if (chunk.size() != m_packedStride * rows)
            return nullptr;
        stride = m_packedStride;
    }
    if (m_frame.empty())
        AllocateFrame();
    unsigned char* target = m_frame.data() + m_headerBytes;
    for (size_t row = 0; row < rows; ++row) {
        // Row 0 is the top of the picture in both orders.
        const size_t sourceRow = m_sourceBottomUp ? rows - 1 - row : row;
        const size_t targetRow = m_targetBottomUp ? rows - 1 - row : row;
        ConvertRow(chunk.data() + sourceRow * stride, target + targetRow * m_targetStride);
    }
    return m_frame.data();
}

void FrameDecompressor::AllocateFrame()
{
    // Made on the first whole chunk, not when the stream is opened: a few hundred bytes of header
    // may declare a frame of a gigabyte that no data in the file backs.
    const size_t colours = m_targetBits == 8 ? m_palette.size() : 0;
    const size_t imageBytes = m_targetStride * static_cast<size_t>(m_height);
    // The zeros also fill the row padding, which ConvertRow does not write.
    m_frame.assign(m_headerBytes + imageBytes, 0);
    WriteHeader(m_frame.data(), m_width, m_targetBottomUp ? m_height : -m_height, m_targetBits,
                static_cast<uint32_t>(imageBytes), static_cast<uint32_t>(colours));
    if (colours)
        std::memcpy(m_frame.data() + kInfoHeaderBytes, m_palette.data(), 4 * colours);
}

void FrameDecompressor::ConvertRow(const unsigned char* source, unsigned char* target) const
{
    const size_t width = static_cast<size_t>(m_width);
    if (m_sourceBits == m_targetBits) {
        // Copies the pixels without padding, so the last row of an unpadded chunk is not read past
        // its end.
        std::memcpy(target, source, width * static_cast<size_t>(m_sourceBits / 8));
        return;
    }
    const size_t targetBytes = static_cast<size_t>(m_targetBits / 8);
    for (size_t x = 0; x < width; ++x) {
        unsigned char* out = target + x * targetBytes;
        if (m_sourceBits == 8) {
            const size_t index = source[x];
            // A pixel may name a colour beyond a shortened palette; it turns black.
            const RGBQUAD colour = index < m_palette.size() ? m_palette[index] : RGBQUAD{0, 0, 0, 0};
            out[0] = colour.rgbBlue;
            out[1] = colour.rgbGreen;
            out[2] = colour.rgbRed;
        } else {
            // Both 24- and 32-bit pixels begin with blue, green and red, so three bytes serve
            // either way.
            std::memcpy(out, source + x * static_cast<size_t>(m_sourceBits / 8), 3);
        }
        if (targetBytes == 4)
            out[3] = m_sourceBits == 32 ? source[x * 4 + 3] : 255;  // opaque where the source has no alpha
    }
}

}  // namespace vfw
