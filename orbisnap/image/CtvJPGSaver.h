// Writes JPEG (JFIF) files through the JPEG library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CtvImageSaver.h"

// gray8 and RGB8 images are written as they stand; gray16 as its gray8 conversion, RGBA8, RGB16
// and RGBA16 as their RGB8 conversion, without alpha. Float and empty images are refused.
class CtvJPGSaver : public CtvImageSaver {
public:
    CtvJPGSaver* Clone() const override { return new CtvJPGSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;

    // Pixels in memory that are no image of their own (a tile of a larger one, a movie frame):
    // `height` rows of `width` pixels from the top, each `rowBytes` after the one before (negative
    // for rows stored bottom-up).
    enum class Layout { kGray, kRGB, kBGR, kBGRA };
    struct PixelRows {
        const unsigned char* firstRow;
        ptrdiff_t rowBytes;
        int width;
        int height;
        Layout layout;
    };
    // Encodes the rows with these settings into `buffer`: one grey component when `grey` (colour
    // rows are then turned grey) or when the rows are grey, else three; alpha is dropped. The bytes
    // written; 0 when the rows are empty, the encoder fails or the JPEG needs more than `capacity`.
    size_t EncodeToMemory(const PixelRows& rows, bool grey, unsigned char* buffer, size_t capacity) const;

    // The library's quality scale with baseline tables; it takes values below 1 as 1 and values
    // above 100 as 100.
    int32_t quality = 85;
    bool progressive = false;  // the library's simple progression script
    bool optimize = false;  // Huffman tables computed for the image
    // The library's input smoothing factor: values above 100 act as 100, 0 and below leave it off.
    int32_t smoothing = 0;
};
