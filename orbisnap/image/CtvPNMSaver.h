// Writes grey images as binary PGM ("P5") and colour images as binary PPM ("P6"), 8 bits a sample.
#pragma once

#include "CtvImageSaver.h"

// gray16 is written as its gray8 conversion; RGBA8, RGB16 and RGBA16 as their RGB8 conversion,
// without alpha. Float images and empty images are refused.
class CtvPNMSaver : public CtvImageSaver {
public:
    CtvPNMSaver* Clone() const override { return new CtvPNMSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;
};
