// The tile engine's check of texture bitmap files before they are loaded.
#include "FuzzInput.h"
#include "fliesen/TexturFiles.h"
#include "win/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "texture.bmp");
    BITMAPINFOHEADER header{};
    if (fliesen::ReadBmpHeader(file.windows, header)) {
        // Accepted only whole: both headers there, "BM", and the stated size the real one.
        fuzz::Require(size >= 54, "a bitmap shorter than its headers was accepted");
        fuzz::Require(data[0] == 'B' && data[1] == 'M', "a file without \"BM\" was accepted");
        fuzz::Require(win::ReadLittleEndian32(data + 2) == size, "a file of another size than stated was accepted");
        fuzz::Require(header.biSize == win::ReadLittleEndian32(data + 14), "the info header was misread");
    }
    return 0;
}
