// The reader of one image file format, as the loader list asks it.
#pragma once

#include <cstdio>

#include "core/CtvString.h"

class CtvImage;

// Loaders never throw and never close the stream, which belongs to the list.
class CptvLoader {
public:
    // Bytes every probe sees, read from the start of the file; those past the end of a shorter
    // file are zero.
    static constexpr int kHeaderBytes = 256;

    virtual ~CptvLoader() = default;
    // True when this loader takes the file; it may seek and read the stream.
    virtual bool Probe(FILE* file, const unsigned char* header, CtvString fileName) = 0;
    // Decodes the whole file into a new image owned by the caller; null on failure. Seeks to
    // where it needs to start.
    virtual CtvImage* Load(FILE* file) = 0;
    // The rectangle with top-left corner (x, y), in file pixels with row 0 at the top. By
    // default the whole file is decoded and cut, so a rectangle outside the image gives what
    // GetSubImage gives for it.
    virtual CtvImage* LoadRegion(FILE* file, int x, int y, int width, int height);
};
