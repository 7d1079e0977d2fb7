// Reads TIFF files through the TIFF library.
#pragma once

#include <string>

#include "CptvLoader.h"

// Reads strip files of 8 or 16 bits a sample: one sample gives gray8 or gray16 (min-is-white
// inverted), three RGB8 or RGB16, four RGBA8 or RGBA16 (the fourth sample is alpha whatever the
// file says of it), contiguous or in separate planes. Palette files of 8- or 16-bit indices give
// RGB8 when every palette entry is below 256, taking the entries as 8-bit values, else RGB16.
// Everything else gives null: tiled files, other depths, other sample counts (grey with alpha),
// other sample formats and colour models, a row the library cannot read, and sizes whose pixel
// bytes cannot be counted (refused before anything is allocated).
//
// The file is opened again by the name the probe saw, through the system's file call, not read
// from the list's stream. The library's messages are switched off.
class TIFFLoader : public CptvLoader {
public:
    TIFFLoader();
    ~TIFFLoader() override;

    // Claims files that start with "II" or "MM" and keeps their name for Load.
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
    // Decodes no row below the rectangle, and none above it but those of a compressed strip that
    // holds its top row. A rectangle that does not lie inside the image gives null; one that
    // touches the right or bottom edge is inside.
    CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height) override;

private:
    std::string m_fileName;  // the name of the last file claimed, as the system's calls take it
};
