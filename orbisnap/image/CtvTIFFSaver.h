// Writes TIFF files through the TIFF library.
#pragma once

#include <cstdint>

#include "CtvImageSaver.h"

// Every 8- and 16-bit pixel type is written as it stands, in one contiguous plane of strips in
// the machine's byte order: grey images min-is-black, colour images RGB with red first, RGBA with
// unassociated alpha. Float and empty images are refused. The library's messages are switched off.
class CtvTIFFSaver : public CtvImageSaver {
public:
    CtvTIFFSaver* Clone() const override { return new CtvTIFFSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;

    int32_t compression = 0;  // 0 none, 1 LZW, 2 PackBits; any other value none
};
