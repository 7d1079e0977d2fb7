// Reads SGI images (magic number 474, 512-byte header).
#pragma once

#include "CptvLoader.h"

// 8- and 16-bit samples, one, three or four channels (gray, RGB, RGBA), stored verbatim or, for
// 8 bits, run-length encoded. Rows are stored from the bottom. Malformed run-length data (a row
// that decodes to more or fewer samples than the width, row data outside the file) and images too
// large for their file give null.
class SGILoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Reads only the rows of the rectangle (and of verbatim files only its columns); a rectangle
    // outside the image gives null.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;
};
