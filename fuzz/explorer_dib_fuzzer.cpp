// The catalogue's bitmaps: the input read as a bitmap file image, and taken over as a packed
// bitmap in global memory. A bitmap that is accepted must hold the pixel rows its header declares,
// inside the memory it keeps.
#include <cstring>

#include "FuzzInput.h"
#include "hvexpldb/CDIB.h"
#include "win/WinMemory.h"

namespace {

void CheckAccepted(const CDIB& dib, const uint8_t* blockStart, size_t blockSize)
{
    const BITMAPINFOHEADER& header = dib.Header();
    fuzz::Require(header.biSize == CDIB::kInfoHeaderSize, "an accepted bitmap has a 40-byte header");
    fuzz::Require(dib.Width() >= 1 && dib.Height() >= 1, "an accepted bitmap has pixels");
    fuzz::Require(uint64_t{dib.Stride()} * static_cast<uint64_t>(dib.Height()) == dib.BitsSize(),
                  "the pixel rows differ from what the header declares");
    if (blockStart) {
        fuzz::Require(dib.Bits() >= blockStart && dib.Bits() + dib.BitsSize() <= blockStart + blockSize,
                      "the pixels of a packed bitmap lie outside its block");
    }
    // Every byte the bitmap would draw from is read once, so that one outside its memory shows.
    unsigned sum = 0;
    for (uint32_t i = 0; i < dib.BitsSize(); ++i)
        sum += dib.Bits()[i];
    const RGBQUAD* colours = dib.Colours();
    const uint32_t entries = header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
    for (uint32_t i = 0; i < entries; ++i)
        sum += colours[i].rgbRed;
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDIB file;
    if (file.ReadBitmap(data, size))
        CheckAccepted(file, nullptr, 0);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return 0;
    if (size)
        std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    CDIB packed;
    if (packed.AttachPacked(block)) {
        const auto* start = static_cast<const uint8_t*>(GlobalLock(block));
        GlobalUnlock(block);
        CheckAccepted(packed, start, size);
    } else {
        GlobalFree(block);
    }
    return 0;
}
