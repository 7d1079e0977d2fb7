/*
 * Adapts the movie toolbox's compressor call to CtvJPGSaver::EncodeToMemory, translating the pixel
 * layout and the failure value.
 */
#include "CtvQTJPEGCompressor.h"

#include "CtvJPGSaver.h"

namespace {

CtvJPGSaver::Layout QTJPEGCompressorLayoutOf(QTPixelLayout layout)
{
    switch (layout) {
    case QTPixelLayout::kRGB: return CtvJPGSaver::Layout::kRGB;
    case QTPixelLayout::kBGR: return CtvJPGSaver::Layout::kBGR;
    case QTPixelLayout::kBGRA: return CtvJPGSaver::Layout::kBGRA;
    default: return CtvJPGSaver::Layout::kGray;
    }
}

}  // namespace

int32_t CtvQTJPEGCompress(const QTJPEGSource& source, int quality, bool grey, unsigned char* out, int32_t capacity)
{
    // Tested before the cast to size_t, where a negative capacity would turn into a huge one.
    if (capacity <= 0)
        return -1;
    CtvJPGSaver saver;
    saver.quality = quality;
    const CtvJPGSaver::PixelRows rows{source.firstRow, source.rowBytes, source.width, source.height,
                                      QTJPEGCompressorLayoutOf(source.layout)};
    const size_t written = saver.EncodeToMemory(rows, grey, out, static_cast<size_t>(capacity));
    // The encoder reports failure as 0. A real size never exceeds `capacity`, so it fits in
    // int32_t.
    return written > 0 ? static_cast<int32_t>(written) : -1;
}
