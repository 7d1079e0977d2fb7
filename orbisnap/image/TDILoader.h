// Reads tiled IFF images: a "FOR4" form "CIMG" holding a "TBHD" header and a "FOR4" form "TBMP"
// of "RGBA" tiles, each plain or run-length encoded plane by plane.
#pragma once

#include "CptvLoader.h"

// 8- and 16-bit gray, RGB and RGBA. The probe takes every file that starts with "FOR4"; Load
// gives null for a first form that is no "CIMG", for chunks that leave their form or the file,
// for tiles outside the image or run-length data that overruns its plane, and for images too
// large for their file. Pixels that no tile covers are black.
class TDILoader : public CptvLoader {
public:
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    CtvImage* Load(FILE* file) override;
};
