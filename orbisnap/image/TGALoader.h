// Reads Truevision TGA images.
#pragma once

#include <cstdint>

#include "CptvLoader.h"

// Colour-mapped 8-bit (15-, 16-, 24- or 32-bit map entries), 8-bit gray and 16-, 24- and 32-bit
// true-colour images, plain or run-length encoded, turned upright and left to right by the two
// origin bits of the descriptor. The probe is greedy: it takes every file that ends with the
// TGA 2.0 footer or whose third byte is an image type it reads, so the list asks it after every
// format with a magic number.
//
// Gives null for: depths other than 8, 16, 24 and 32; 8-bit files not colour-mapped or gray;
// deeper files that say they are colour-mapped or gray; an empty colour map or one with other
// entry sizes; indices beyond the map; data that ends early; images too large for their file.
//
// The loader keeps the header, footer and origin flags of the file it reads: one load at a time.
class TGALoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Reads only the rows (and columns) of the rectangle from plain files; run-length files are
    // decoded whole and cut. A rectangle outside the image gives null.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;

private:
    struct Header {
        uint8_t idLength;
        uint8_t colourMapType;
        uint8_t imageType;  // 1 colour-mapped, 2 true colour, 3 gray; + 8 run-length encoded
        uint16_t colourMapFirst;
        uint16_t colourMapLength;  // entries
        uint8_t colourMapEntrySize;  // bits
        uint16_t xOrigin;
        uint16_t yOrigin;
        uint16_t width;
        uint16_t height;
        uint8_t depth;  // bits per pixel
        uint8_t descriptor;  // without the origin bits
    };
    struct Footer {
        uint32_t extensionOffset;
        uint32_t developerOffset;
        char signature[18];
    };

    void ClearState();
    bool ReadHeader(FILE* file);
    CtvImage* Decode(FILE* file, int x, int y, int width, int height);

    Header m_header{};
    Footer m_footer{};
    bool m_rightToLeft = false;  // descriptor bit 4
    bool m_topToBottom = false;  // descriptor bit 5
};
