// Writes tiled IFF images ("FOR4" form "CIMG") as one uncompressed tile.
#pragma once

#include "CtvImageSaver.h"

// Every 8- and 16-bit pixel type keeps its type. Float images, empty images, sizes past the
// tiles' 16-bit bounds and files past the 32-bit chunk sizes are refused.
class CtvTDISaver : public CtvImageSaver {
public:
    CtvTDISaver* Clone() const override { return new CtvTDISaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;
};
