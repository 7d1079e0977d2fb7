/*
 * Converts tile records between a fixed-size little-endian byte layout and the TileRecord
 * structure, and builds records for rectangular, chamfered and hexagonal tiles. Reading checks the
 * form of the bytes, while a separate check tells whether the numbers fit a plan, so a record that
 * was read successfully may still fail that second step. Both report a refusal as false plus an
 * optional reason text. The builders place the outline around the point (0, 0) and set the lattice
 * vectors and texture size, and the texture coordinate calculation works from that same texture
 * size.
 */
#include "fliesen/TileRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "fliesen/Geometry.h"
#include "fliesen/PlanBounds.h"
#include "win/ByteOrder.h"

namespace fliesen {

namespace {

// Byte offsets of the stored record.
constexpr size_t kMagicAt = 0, kSizeAt = 4, kVersionAt = 8, kShapeAt = 10, kCornersAt = 12, kCountAt = 14,
                 kTexturFileAt = 16, kRotationAt = 276, kOriginXAt = 280, kOriginYAt = 284, kWidthAt = 288,
                 kHeightAt = 292, kLatticeAAt = 296, kLatticeBAt = 304, kPointsAt = 312;
// Ties the offsets to the field sizes at compile time: the name field must fill exactly the 260
// bytes from 16 to 276.
static_assert(kTexturFileAt + kTileTexturNameSize == kRotationAt);
// Each point takes 8 bytes, two floats, and the point array must end exactly where the record
// ends.
static_assert(kPointsAt + kTileRecordMaxPoints * 8 == kTileRecordSize);
// An array of four characters without a terminating zero, so sizeof gives 4 and the comparison and
// copy cover just the tag.
constexpr char kMagic[4] = {'V', 'Q', 'F', 'E'};

PointF ReadPoint(const unsigned char* at) { return PointF{win::ReadLittleEndianFloat(at), win::ReadLittleEndianFloat(at + 4)}; }
void WritePoint(unsigned char* at, PointF p)
{
    win::WriteLittleEndianFloat(at, p.x);
    win::WriteLittleEndianFloat(at + 4, p.y);
}

// Returns false so that callers can refuse in a single return statement; why may be null when no
// reason is wanted.
bool Refuse(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

}  // namespace

// The length search is bounded by the field, so a name that fills it without a terminating zero is
// not read past its end.
std::string TileRecord::TexturFile() const { return std::string(texturFile, strnlen(texturFile, sizeof texturFile)); }

void TileRecord::SetTexturFile(const std::string& name)
{
    // Clearing the whole field first supplies the terminating zero and leaves no remains of a
    // longer earlier name. A name that is too long is cut to one byte less than the field.
    std::memset(texturFile, 0, sizeof texturFile);
    std::memcpy(texturFile, name.data(), std::min(name.size(), sizeof texturFile - 1));
}

bool ReadTileRecord(const void* data, size_t size, TileRecord& record, std::string* why)
{
    const auto* at = static_cast<const unsigned char*>(data);
    const std::string whole = std::to_string(kTileRecordSize);
    if (!at)
        return Refuse(why, "no record");
    // A longer buffer is accepted and its surplus ignored, but the size stated inside the record
    // must match exactly.
    if (size < kTileRecordSize)
        return Refuse(why, "the record has " + std::to_string(size) + " bytes; a tile record has " + whole);
    if (std::memcmp(at + kMagicAt, kMagic, sizeof kMagic) != 0)
        return Refuse(why, "not a tile record (no VQFE tag)");
    if (const uint32_t stated = win::ReadLittleEndian32(at + kSizeAt); stated != kTileRecordSize)
        return Refuse(why, "the record states " + std::to_string(stated) + " bytes; a tile record has " + whole);
    // Fields are collected in a local record and handed over at the end, so a refusal leaves the
    // caller's record unchanged.
    TileRecord read;
    read.version = win::ReadLittleEndian16(at + kVersionAt);
    if (read.version > kTileRecordVersion)
        return Refuse(why, "the record is of version " + std::to_string(read.version) + "; the engine reads up to " +
                               std::to_string(kTileRecordVersion));
    read.shape = win::ReadLittleEndian16(at + kShapeAt);
    read.squareCorners = win::ReadLittleEndian16(at + kCornersAt);
    read.pointCount = win::ReadLittleEndian16(at + kCountAt);
    // The count is bounded here so that later loops up to pointCount stay inside the points array.
    if (read.pointCount > kTileRecordMaxPoints)
        return Refuse(why, "the record has " + std::to_string(read.pointCount) + " outline points; a tile has up to " +
                               std::to_string(kTileRecordMaxPoints));
    std::memcpy(read.texturFile, at + kTexturFileAt, kTileTexturNameSize);
    read.texturFile[kTileTexturNameSize - 1] = '\0';
    read.texturRotation = win::ReadLittleEndianFloat(at + kRotationAt);
    read.texturOriginX = win::ReadLittleEndianFloat(at + kOriginXAt);
    read.texturOriginY = win::ReadLittleEndianFloat(at + kOriginYAt);
    read.texturWidth = win::ReadLittleEndianFloat(at + kWidthAt);
    read.texturHeight = win::ReadLittleEndianFloat(at + kHeightAt);
    read.latticeA = ReadPoint(at + kLatticeAAt);
    read.latticeB = ReadPoint(at + kLatticeBAt);
    // Every slot is read, including those beyond pointCount; the plan check and the writer also
    // handle the full array.
    for (int i = 0; i < kTileRecordMaxPoints; ++i)
        read.points[i] = ReadPoint(at + kPointsAt + 8 * static_cast<size_t>(i));
    record = read;
    return true;
}

bool TileRecordFitsPlan(const TileRecord& record, std::string* why)
{
    const struct {
        const char* name;
        float value;
        const char* unit;
    } values[] = {{"the texture rotation", record.texturRotation, "degrees"},
                  {"the texture origin x", record.texturOriginX, "cm"},
                  {"the texture origin y", record.texturOriginY, "cm"},
                  {"the texture width", record.texturWidth, "cm"},
                  {"the texture height", record.texturHeight, "cm"}};
    // The first value that is refused ends the check, so why names one problem, not a list.
    for (const auto& v : values)
        if (const std::string reason = PlanValueRefusal(v.name, v.value, v.unit); !reason.empty())
            return Refuse(why, reason);
    const PointF lattice[2] = {record.latticeA, record.latticeB};
    if (const std::string reason = PlanPointsRefusal("lattice vector", lattice, 2, "cm"); !reason.empty())
        return Refuse(why, reason);
    if (const std::string reason = PlanPointsRefusal("outline point", record.points, kTileRecordMaxPoints, "cm");
        !reason.empty())
        return Refuse(why, reason);
    return true;
}

void WriteTileRecord(const TileRecord& record, uint8_t out[kTileRecordSize])
{
    std::memset(out, 0, kTileRecordSize);
    std::memcpy(out + kMagicAt, kMagic, sizeof kMagic);
    // The constant written here is what ReadTileRecord later compares with the stated size.
    win::WriteLittleEndian32(out + kSizeAt, kTileRecordSize);
    win::WriteLittleEndian16(out + kVersionAt, record.version);
    win::WriteLittleEndian16(out + kShapeAt, record.shape);
    win::WriteLittleEndian16(out + kCornersAt, record.squareCorners);
    win::WriteLittleEndian16(out + kCountAt, record.pointCount);
    std::memcpy(out + kTexturFileAt, record.texturFile, kTileTexturNameSize);
    // Forces a terminating zero even if the structure's name field has none.
    out[kTexturFileAt + kTileTexturNameSize - 1] = 0;
    win::WriteLittleEndianFloat(out + kRotationAt, record.texturRotation);
    win::WriteLittleEndianFloat(out + kOriginXAt, record.texturOriginX);
    win::WriteLittleEndianFloat(out + kOriginYAt, record.texturOriginY);
    win::WriteLittleEndianFloat(out + kWidthAt, record.texturWidth);
    win::WriteLittleEndianFloat(out + kHeightAt, record.texturHeight);
    WritePoint(out + kLatticeAAt, record.latticeA);
    WritePoint(out + kLatticeBAt, record.latticeB);
    for (int i = 0; i < kTileRecordMaxPoints; ++i)
        WritePoint(out + kPointsAt + 8 * static_cast<size_t>(i), record.points[i]);
}

// Rotates the vertex, shifts it by the origin and scales it by the texture size. For a 10 x 20
// texture without rotation or offset, vertex (-5, -10) gives u 0, v 0 and vertex (5, 10) gives u
// 1, v -1, so v falls as y rises.
bool TileTexturCoordinates(const TileRecord& record, PointF vertex, float& u, float& v)
{
    const float w = record.texturWidth, h = record.texturHeight;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes; u
    // and v then stay untouched.
    if (!(w > 0) || !(h > 0))
        return false;
    const float r = record.texturRotation * kRadiansPerDegree;
    const float c = std::cos(r), s = std::sin(r);
    u = (c * vertex.x - s * vertex.y + record.texturOriginX + w / 2) / w;
    v = (-h / 2 - (s * vertex.x + c * vertex.y - record.texturOriginY)) / h;
    return true;
}

namespace {

// The texture covers the tile's bounding box by default.
TileRecord WithTextureOver(TileRecord record, float width, float height)
{
    record.texturWidth = width;
    record.texturHeight = height;
    return record;
}

}  // namespace

TileRecord MakeRectangleTile(float w, float h)
{
    TileRecord record;
    record.shape = kShapeRectangle;
    record.pointCount = 4;
    // The corners run counterclockwise from the upper right, with y pointing up, the same
    // direction as in the other builders.
    record.points[0] = {w / 2, h / 2};
    record.points[1] = {-w / 2, h / 2};
    record.points[2] = {-w / 2, -h / 2};
    record.points[3] = {w / 2, -h / 2};
    record.latticeA = {w, 0};
    record.latticeB = {0, h};
    return WithTextureOver(record, w, h);
}

// With both ends cut, c1 is the straight length left on the vertical sides and c2 that on the
// horizontal ones. For w = h = 30 and c1 = c2 = 20, the upper right corner becomes the cut from
// (15, 10) to (10, 15). A bit set in squareCorners keeps that corner whole.
TileRecord MakeChamferedTile(float w, float h, float c1, float c2, uint16_t squareCorners)
{
    TileRecord record;
    record.shape = kShapeChamfered;
    record.squareCorners = squareCorners;
    struct Corner {
        uint16_t bit;
        PointF corner, first, second;
    };
    // Corners, and the two cut points within each, are listed counterclockwise; swapping any of
    // them would make the outline cross itself.
    const Corner corners[4] = {
        {kCornerUpperRight, {w / 2, h / 2}, {w / 2, c1 / 2}, {c2 / 2, h / 2}},
        {kCornerUpperLeft, {-w / 2, h / 2}, {-c2 / 2, h / 2}, {-w / 2, c1 / 2}},
        {kCornerLowerLeft, {-w / 2, -h / 2}, {-w / 2, -c1 / 2}, {-c2 / 2, -h / 2}},
        {kCornerLowerRight, {w / 2, -h / 2}, {c2 / 2, -h / 2}, {w / 2, -c1 / 2}},
    };
    int n = 0;
    // A square corner adds one point and a cut one adds two, so the outline has between 4 and 8
    // points.
    for (const Corner& corner : corners) {
        if (squareCorners & corner.bit) {
            record.points[n++] = corner.corner;
        } else {
            record.points[n++] = corner.first;
            record.points[n++] = corner.second;
        }
    }
    record.pointCount = static_cast<uint16_t>(n);
    // The lattice remains that of the full rectangle, so neighbouring tiles leave a gap where
    // their cut corners meet.
    record.latticeA = {w, 0};
    record.latticeB = {0, h};
    return WithTextureOver(record, w, h);
}

// s is the edge length, and also the distance from the centre to each corner. For s = 10 the first
// corners are (10, 0) and about (5, 8.66), and the texture measures 20 x 17.32.
TileRecord MakeHexagonTile(float s)
{
    TileRecord record;
    record.shape = kShapeHexagon;
    record.pointCount = 6;
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i) * kRadiansPerDegree;
        record.points[i] = {s * std::cos(a), s * std::sin(a)};
    }
    // The factors are half the square root of 3 and the square root of 3. Neighbouring columns lie
    // 1.5 s apart and are shifted by half a tile height, which makes the hexagons interlock
    // without gaps.
    record.latticeA = {1.5f * s, 0.8660254f * s};
    record.latticeB = {0, 1.7320508f * s};
    return WithTextureOver(record, 2 * s, 1.7320508f * s);
}

}  // namespace fliesen
