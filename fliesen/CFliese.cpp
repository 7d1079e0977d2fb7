/*
 * Scales a tile's outline into a pixel rectangle and gives each point its texture coordinates, so
 * that a list row or the preview control can draw the article as one textured polygon. The record
 * is checked before anything is written, so a refusal leaves the vertex vector as it was.
 */
#include "fliesen/CFliese.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fliesen/PlanBounds.h"

namespace fliesen {

bool BuildTilePreview(std::vector<lm2DVertex>& vertices, const RECT& rect, int margin, const TileRecord& record,
                      std::string* why)
{
    auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const int n = record.pointCount;
    if (n <= 0 || n > kTileRecordMaxPoints)
        return refuse("the outline has " + std::to_string(n) + " points; a tile has 1 to " +
                      std::to_string(kTileRecordMaxPoints));
    if (!(record.texturWidth > 0) || !(record.texturHeight > 0))
        return refuse("the texture covers " + RefusalNumber(record.texturWidth) + " x " +
                      RefusalNumber(record.texturHeight) + " cm; both must be above 0");
    float minX = record.points[0].x, maxX = minX, minY = record.points[0].y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, record.points[i].x);
        maxX = std::max(maxX, record.points[i].x);
        minY = std::min(minY, record.points[i].y);
        maxY = std::max(maxY, record.points[i].y);
    }
    // A shape without extent in x or y cannot be fitted.
    if (!(maxX > minX) || !(maxY > minY))
        return refuse("the outline spans " + RefusalNumber(maxX - minX) + " x " + RefusalNumber(maxY - minY) +
                      " cm; both must be above 0");
    // The smaller ratio is used for both axes, which keeps the proportions. A 98 x 98 rectangle
    // with margin 8 leaves 82 pixels: a 20 x 40 outline gets min(4.1, 2.05) = 2.05.
    const float scale = std::min(static_cast<float>(rect.right - rect.left - 2 * margin) / (maxX - minX),
                                 static_cast<float>(rect.bottom - rect.top - 2 * margin) / (maxY - minY));
    const float cx = static_cast<float>((rect.left + rect.right) / 2);
    const float cy = static_cast<float>((rect.top + rect.bottom) / 2);
    vertices.clear();
    for (int i = 0; i < n; ++i) {
        const PointF p = record.points[i];
        // The outline's own origin lands on the centre of `rect`; the minus sign turns y up into
        // pixel rows that count downwards.
        lm2DVertex vertex{cx + std::trunc(scale * p.x), cy + std::trunc(-scale * p.y), 0, 0};
        TileTexturCoordinates(record, p, vertex.u, vertex.v);
        vertices.push_back(vertex);
    }
    return true;
}

}  // namespace fliesen
