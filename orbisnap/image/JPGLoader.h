// Reads JPEG (JFIF) files through the JPEG library.
#pragma once

#include "CptvLoader.h"

// Grey files give a gray8 image, colour files (RGB or YCbCr) an RGB8 one; CMYK and YCCK files,
// which the library cannot turn into RGB, give null. Library warnings are ignored, so a file cut
// short loads with the rows the library fills in itself.
class JPGLoader : public CptvLoader {
public:
    // Claims every file that starts with the start-of-image marker FF D8.
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Decodes only down to the rectangle's last row and skips the rows above it. A rectangle that
    // does not lie inside the image gives null; one that touches the right or bottom edge is inside.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;
};
