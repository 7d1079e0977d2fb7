// Reads uncompressed Windows BMP images.
#pragma once

#include "CptvLoader.h"

// 1-bit files become gray8 images (each index through its palette entry's grey), 4-, 8- and
// 24-bit files RGB8, 32-bit files RGBA8 (the fourth byte as alpha). Information headers of 40
// bytes and the longer later forms are read; the palette follows the information header and holds
// the colours used (all the bit count allows when 0), and the rows start at the data offset.
// Rows run from the bottom, or from the top for a negative height. Compressed files (run-length or
// bit fields) are not claimed; files that end before their rows give null.
class BMPLoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
};
