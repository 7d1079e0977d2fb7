// Reads Cineon film scans: three 10-bit logarithmic channels packed into 32-bit words.
#pragma once

#include "CptvLoader.h"

// Only the layout film scanners commonly write: left to right and top to bottom, three 10-bit
// channels, pixel-interleaved, three samples left-justified in each word, unsigned, positive
// image sense, no padding. The codes become 16-bit linear samples of an RGB16 image through a
// fixed table. Files that differ, files that end before their pixels do, and regions outside the
// image give null.
class CINLoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Reads only the words of the rectangle.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;
};
