// Writes uncompressed Windows BMP images with the 40-byte information header.
#pragma once

#include "CtvImageSaver.h"

// Gray as 8 bits with a gray palette, RGB as 24 and RGBA as 32 bits (16-bit types as their 8-bit
// conversion), rows from the bottom. Float images, empty images and files past 4 GiB are refused.
class CtvBMPSaver : public CtvImageSaver {
public:
    CtvBMPSaver* Clone() const override { return new CtvBMPSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;
};
