// Writes Truevision TGA images, ended by the TGA 2.0 extension area and footer.
#pragma once

#include "CtvImageSaver.h"

// Gray as 8-bit gray, RGB as 24-bit and RGBA as 32-bit true colour (16-bit types as their 8-bit
// conversion), rows from the bottom, plain or, with runLength, run-length encoded row by row. The
// extension area carries the local time of writing. Float images, empty images and sizes past
// the header's 16-bit fields are refused.
class CtvTGASaver : public CtvImageSaver {
public:
    CtvTGASaver* Clone() const override { return new CtvTGASaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;

    bool runLength = false;
};
