// 'smc ': 8-bit indexed pixels in 4 x 4 blocks, written with the codec's 16-colour block opcode
// alone. The index of a pixel is its grey level; the description's colour table makes index n
// grey n again.
#include <algorithm>

#include "Codecs.h"

namespace quicktime_layer {
namespace {

constexpr int kBlockSide = 4;
constexpr int kBlocksPerOpcode = 16;
constexpr unsigned char kSixteenColourBlocks = 0xE0;  // low nibble: the block count less one
constexpr int64_t kLargestChunk = 0xFFFFFF;  // the chunk's length field has 24 bits

int16_t SmcDepth(int16_t requested, int)
{
    return requested == 0 || requested == 8 || requested == kGrayDepth8 ? 8 : 0;
}

int64_t BlockCount(int width, int height)
{
    return (int64_t{width} + kBlockSide - 1) / kBlockSide * ((int64_t{height} + kBlockSide - 1) / kBlockSide);
}

// The chunk header, one opcode for each 16 blocks, 16 indices a block.
int64_t SmcMaxSize(int width, int height, int16_t)
{
    const int64_t blocks = BlockCount(width, height);
    return 4 + (blocks + kBlocksPerOpcode - 1) / kBlocksPerOpcode + blocks * kBlockSide * kBlockSide;
}

OSErr SmcCompress(const PixelSource& source, int16_t, CodecQ, unsigned char* out, int64_t capacity, int32_t& written)
{
    written = 0;
    const int64_t size = SmcMaxSize(source.width, source.height, 8);
    if (size > capacity || size > kLargestChunk)
        return codecErr;
    const int64_t blocks = BlockCount(source.width, source.height);
    const int blocksAcross = (source.width + kBlockSide - 1) / kBlockSide;
    unsigned char* at = out + 4;
    for (int64_t block = 0; block < blocks; ++block) {
        if (block % kBlocksPerOpcode == 0) {
            const int64_t run = std::min<int64_t>(kBlocksPerOpcode, blocks - block);
            *at++ = static_cast<unsigned char>(kSixteenColourBlocks | (run - 1));
        }
        const int left = static_cast<int>(block % blocksAcross) * kBlockSide;
        const int top = static_cast<int>(block / blocksAcross) * kBlockSide;
        // Pixels of a block that pass the image's edge repeat its last column or row.
        for (int y = 0; y < kBlockSide; ++y)
            for (int x = 0; x < kBlockSide; ++x)
                *at++ = source.GreyAt(std::min(left + x, source.width - 1), std::min(top + y, source.height - 1));
    }
    out[0] = 0xE1;  // the chunk's flags
    out[1] = static_cast<unsigned char>(size >> 16);
    out[2] = static_cast<unsigned char>(size >> 8);
    out[3] = static_cast<unsigned char>(size);
    written = static_cast<int32_t>(size);
    return noErr;
}

}  // namespace

const Codec kSmcCodec{FourCharCode("smc "), "Graphics", SmcDepth, SmcMaxSize, SmcCompress};

}  // namespace quicktime_layer
