// Turns the data chunks of an uncompressed video stream into packed bitmaps of a wanted format.
#pragma once

#include <memory>
#include <vector>

#include "win/WinTypes.h"

namespace vfw {

class FrameDecompressor {
public:
    // Null when the stream's format (its strf block) is not an uncompressed BI_RGB bitmap of 8
    // bits with a palette, 24 or 32 bits, or when `wanted` cannot be made from it (see
    // AVIStreamGetFrameOpen).
    static std::unique_ptr<FrameDecompressor> Create(const std::vector<unsigned char>& format,
                                                     const BITMAPINFOHEADER* wanted);

    // Bytes of a chunk that a frame needs; more are not read.
    size_t SourceBytes() const { return m_sourceStride * static_cast<size_t>(m_height); }
    // The packed bitmap of one chunk, kept until the next call; null when the chunk is too short
    // for a whole frame.
    void* Decompress(const std::vector<unsigned char>& chunk);

private:
    FrameDecompressor() = default;
    void AllocateFrame();
    void ConvertRow(const unsigned char* source, unsigned char* target) const;

    int m_width = 0;
    int m_height = 0;  // rows, always positive
    int m_sourceBits = 0;
    bool m_sourceBottomUp = true;
    size_t m_sourceStride = 0;  // rows padded to 4 bytes
    size_t m_packedStride = 0;  // rows as some writers store them, without padding
    std::vector<RGBQUAD> m_palette;  // of an 8-bit stream
    int m_targetBits = 0;
    bool m_targetBottomUp = true;
    size_t m_targetStride = 0;
    size_t m_headerBytes = 0;  // header and colour table in front of the target's rows
    std::vector<unsigned char> m_frame;  // the packed bitmap handed out
};

}  // namespace vfw
