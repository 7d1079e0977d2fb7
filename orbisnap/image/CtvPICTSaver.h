// Writes Softimage PIC images: 8-bit RGB or RGBA, uncompressed.
#pragma once

#include "CtvImageSaver.h"

// Gray and 16-bit colour images are written as their RGB8 conversion, RGBA16 as RGBA8. Float
// images, empty images and sizes past the header's 16-bit fields are refused.
class CtvPICTSaver : public CtvImageSaver {
public:
    CtvPICTSaver* Clone() const override { return new CtvPICTSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;
};
