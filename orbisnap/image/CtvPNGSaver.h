// Writes PNG files through the PNG library.
#pragma once

#include <cstdint>

#include "CtvImageSaver.h"

// Every 8- and 16-bit pixel type is written as it stands: gray8 and gray16 as grey, RGB8 and
// RGB16 as RGB, RGBA8 and RGBA16 as RGB with alpha. Float and empty images are refused.
class CtvPNGSaver : public CtvImageSaver {
public:
    CtvPNGSaver* Clone() const override { return new CtvPNGSaver(*this); }
    // Limits `compression` to 0..9 first and keeps the limited value.
    bool Save(const CtvImage* image, const CtvString& fileName) override;

    int32_t compression = 6;  // zlib level
    bool interlace = false;  // Adam7
};
