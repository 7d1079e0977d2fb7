// Laying tiles on an area: rendering the repeat cell of a tile article with its joints into
// 256 x 256 textures, painting that cell into the area's outline, and the texture origin and
// angle edits with their on-screen marker and preview line.
#pragma once

#include <cfloat>
#include <cstdint>

#include "fliesen/TileLayout.h"
#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

class CBereich;

// The value "none" for an angle or a coordinate of an origin.
constexpr float kNoValue = FLT_MAX;
constexpr int kCellPixels = 256;  // a rendered repeat cell is this many pixels square

enum TexturWhich : int {
    kBuildTileTexture = 1,
    kBuildContourTexture = 2,
    kBuildBothTextures = 3,
};

// Lays the tile article `tileIndex` on the area: origin none gives the lower left corner of its
// bounding box, angle none 0; over the hovered edge of this area the rows follow that edge (and
// the origin, when none, goes to its end nearer to the last pointer position). Builds both
// textures; answers whether they could be built. The area keeps the values either way; an origin
// or angle that a plan cannot hold is refused (false) and changes nothing.
bool LayoutTiles(CBereich& area, int32_t tileIndex, float angle, float jointWidth, COLORREF jointColour,
                 PointF origin);
// LayoutTiles with the area's own stored values.
bool Relayout(CBereich& area);
// Takes the textures of (tileIndex, jointColour, jointWidth) from the rendered-texture cache or
// renders the missing ones of `which`, and caches them. False for an invalid tile index, a
// texture bitmap that cannot be loaded or a cell that cannot be rendered or stored in a plan.
bool BuildTileTextures(TileLayout& layout, int32_t tileIndex, float jointWidth, COLORREF jointColour, int which);

// Paints the area's tiles (or contours) into `dc` through a clip of its outline.
void PaintTiles(const CBereich& area, HDC dc, const WorldTransform& transform);
// The texture-origin marker of a selected tiled area (not while an origin drag repaints); the
// tile window's paint draws it over everything else.
void DrawOriginMarker(const CBereich& area, HDC dc, const WorldTransform& transform);
// Invalidates the 96 x 96 pixels around the area's texture origin.
void InvalidateOriginMarker(const TileLayout& layout);

// Sets the texture origin of an area with a tile texture (event 2010 when `notify`); 1, else 0
// (also for an origin that a plan cannot hold).
int32_t SetUrsprung(CBereich& area, float x, float y, bool notify);
// From a drag point, the angle from the origin to the point (event 2011); otherwise x is the
// angle itself. Only for an area with a tile texture and an angle a plan holds: 1, else 0.
int32_t SetWinkel(CBereich& area, float x, float y, bool fromDrag);
// The XOR preview line from the pointer to the selected area's origin during a rotation drag;
// the previous line is erased first, and a point of kNoValue only erases.
void DrawAnglePreview(PointF point);

}  // namespace fliesen
