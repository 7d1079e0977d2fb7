// Reads PNG files through the PNG library.
#pragma once

#include "CptvLoader.h"

// Grey files give gray8 or gray16 images (1-, 2- and 4-bit grey scaled to 8 bits), grey with
// alpha the same without its alpha, RGB and RGBA files RGB8, RGBA8, RGB16 or RGBA16, and palette
// files RGB8 by their palette (RGBA8 when the file gives its entries transparency). Samples of
// 16 bits are in the machine's order in memory.
//
// Any library error or warning (bad signature, a CRC error also in an ancillary chunk, truncated
// data) gives null. Region loads decode the whole file and cut the rectangle from it.
class PNGLoader : public CptvLoader {
public:
    // Claims files that start with 0x89 "PNG"; the rest of the signature is checked by Load.
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
};
