// One tile article of the caller's catalogue as the tile list holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "fliesen/TileRecord.h"

namespace fliesen {

struct CFliese {
    int32_t tileId = 0;    // the article's catalogue id
    int32_t seriesId = 0;
    std::string description;
    TileRecord record;  // outline, lattice and texture mapping of the article
    std::vector<lm2DVertex> preview;  // the outline fitted into the 102 x 102 row picture
    int32_t spare = -1;

    std::vector<PointF> Outline() const { return {record.points, record.points + record.pointCount}; }
    std::string TexturFile() const { return record.TexturFile(); }
};

// Fits the tile's outline into `rect` less `margin` on each side, centred, y up, with the
// texture coordinates of each point; false, with the reason in `why` (may be null), for a record
// without points, texture size or an outline with width and height.
bool BuildTilePreview(std::vector<lm2DVertex>& vertices, const RECT& rect, int margin, const TileRecord& record,
                      std::string* why = nullptr);

}  // namespace fliesen
