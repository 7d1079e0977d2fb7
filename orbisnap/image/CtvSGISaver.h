// Writes SGI images, verbatim, one plane per channel.
#pragma once

#include "CtvImageSaver.h"

// Every 8- and 16-bit pixel type keeps its type: 1 or 2 bytes a sample, 1, 3 or 4 channels.
// Float images, empty images and sizes past the header's 16-bit fields are refused.
class CtvSGISaver : public CtvImageSaver {
public:
    CtvSGISaver* Clone() const override { return new CtvSGISaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;
};
