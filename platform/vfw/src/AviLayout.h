// Sizes and limits shared by the AVI reader and writer.
#pragma once

#include <cstddef>

namespace vfw {

constexpr size_t kChunkHeaderBytes = 8;  // fourcc, 32-bit size; the data follows, padded to even
constexpr size_t kIndexEntryBytes = 16;  // idx1: chunk id, flags, offset, size
constexpr size_t kInfoHeaderBytes = 40;  // BITMAPINFOHEADER as stored in strf

// Frames beyond these are refused, read or written.
constexpr int kLargestSide = 1 << 15;
constexpr size_t kLargestFrameBytes = size_t{1} << 30;

// Bytes of a DIB row, padded to 4.
inline size_t PaddedStride(int width, int bits)
{
    return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
}

}  // namespace vfw
