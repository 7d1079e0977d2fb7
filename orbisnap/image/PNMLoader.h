// Reads the binary forms of PGM ("P5", grey) and PPM ("P6", colour).
#pragma once

#include "CptvLoader.h"

// Header: the kind, then width, height and maximum value as decimal numbers, each preceded by any
// blanks, tabs, line feeds, carriage returns and '#' comments (to the end of the line), and ended
// by one character that is consumed. Samples are bytes for a maximum value up to 255 ("P5" gives
// a gray8 image, "P6" an RGB8 one), and big-endian 16-bit words up to 65535 (gray16, RGB16); they
// are taken as they stand, not scaled to the maximum. Rows run from the top.
//
// The image's size is checked against the bytes the file holds before anything is allocated.
class PNMLoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Reads only the rows and columns of the rectangle; a rectangle outside the image gives null.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;
};
