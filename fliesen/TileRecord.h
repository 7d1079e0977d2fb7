// The 376-byte tile record that describes a tile article: its outline, the lattice in which its
// copies are laid and how its texture bitmap is mapped onto it. Stored in plan files and the
// catalogue unchanged, so it is read and written field by field, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fliesen/WorldTransform.h"

namespace fliesen {

constexpr size_t kTileRecordSize = 376;
constexpr uint16_t kTileRecordVersion = 1;  // readers accept versions up to this one
constexpr int kTileRecordMaxPoints = 8;
constexpr size_t kTileTexturNameSize = 260;

enum TileShape : uint16_t {
    kShapeRectangle = 0,
    kShapeChamfered = 1,  // rectangle with chamfered corners
    kShapeHexagon = 2,    // regular hexagon
};

// Bits of the square corners of a chamfered tile: a set bit keeps that corner unchamfered.
enum TileCorner : uint16_t {
    kCornerUpperRight = 1,
    kCornerUpperLeft = 2,
    kCornerLowerLeft = 4,
    kCornerLowerRight = 8,
};

// All lengths in centimetres, angles in degrees. Outline points are centred on the tile's centre,
// counter-clockwise from the right side; unused points are zero.
struct TileRecord {
    uint16_t version = kTileRecordVersion;
    uint16_t shape = kShapeRectangle;
    uint16_t squareCorners = 0;
    uint16_t pointCount = 0;
    char texturFile[kTileTexturNameSize] = {};  // zero-terminated
    float texturRotation = 0;
    float texturOriginX = 0;
    float texturOriginY = 0;
    float texturWidth = 0;   // the size one copy of the bitmap covers
    float texturHeight = 0;
    PointF latticeA;
    PointF latticeB;
    PointF points[kTileRecordMaxPoints];

    std::string TexturFile() const;  // up to the first zero byte
    void SetTexturFile(const std::string& name);  // cut to 259 bytes
};

// Reads a record from `size` bytes; false, with the reason in `why` (may be null), when the data
// is shorter than a record, lacks the "VQFE" tag, states a size other than 376, has a version
// above 1 or more than eight outline points.
bool ReadTileRecord(const void* data, size_t size, TileRecord& record, std::string* why = nullptr);
// Whether every length and angle of the record lies within what a plan holds (PlanBounds.h), so
// that the cells laid from it can be stored; false with the reason in `why` (may be null).
bool TileRecordFitsPlan(const TileRecord& record, std::string* why = nullptr);
// Writes the 376 bytes of a record.
void WriteTileRecord(const TileRecord& record, uint8_t out[kTileRecordSize]);

// The texture coordinates (in repeats of the bitmap) of a tile vertex in cm; false for a record
// whose texture width or height is not positive (such a tile cannot be laid).
bool TileTexturCoordinates(const TileRecord& record, PointF vertex, float& u, float& v);

// Records made from the tile-definition values (w, h, the chamfers c1 and c2, the hexagon side s).
TileRecord MakeRectangleTile(float width, float height);
TileRecord MakeChamferedTile(float width, float height, float chamfer1, float chamfer2, uint16_t squareCorners);
TileRecord MakeHexagonTile(float side);

}  // namespace fliesen
