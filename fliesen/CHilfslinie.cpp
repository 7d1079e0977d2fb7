/*
 * Translates guide-line records between the host's packed bytes and HilfslinieRecord, and measures
 * how far a point lies from a line. Reading and writing go field by field through the same
 * offsets, so neither struct padding nor the alignment of the host's buffer matters. The functions
 * keep no state; both buffers must hold the full 36 bytes.
 */
#include "fliesen/CHilfslinie.h"

#include <bit>
#include <cmath>

#include "win/ByteOrder.h"

namespace fliesen {

namespace {

// Offsets of the host's record.
constexpr size_t kIndexAt = 0, kKindAt = 4, kStyleAt = 8, kColourAt = 12, kX1At = 16, kY1At = 20, kX2At = 24,
                 kY2At = 28, kUnboundedAt = 32, kTemporaryAt = 34;
// The last field is 16 bits wide at offset 34, so the record ends at 36; a shifted offset there
// stops the build.
static_assert(kTemporaryAt + 2 == kGuideLineRecordSize);


}  // namespace

HilfslinieRecord ReadGuideLineRecord(const void* bytes)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    HilfslinieRecord record;
    record.index = static_cast<int32_t>(win::ReadLittleEndian32(at + kIndexAt));
    record.kind = static_cast<int32_t>(win::ReadLittleEndian32(at + kKindAt));
    record.style = static_cast<int32_t>(win::ReadLittleEndian32(at + kStyleAt));
    record.colour = win::ReadLittleEndian32(at + kColourAt);
    record.x1 = win::ReadLittleEndianFloat(at + kX1At);
    record.y1 = win::ReadLittleEndianFloat(at + kY1At);
    record.x2 = win::ReadLittleEndianFloat(at + kX2At);
    record.y2 = win::ReadLittleEndianFloat(at + kY2At);
    record.unbounded = win::ReadLittleEndian16(at + kUnboundedAt);
    record.temporary = win::ReadLittleEndian16(at + kTemporaryAt);
    return record;
}

void WriteGuideLineRecord(const HilfslinieRecord& record, void* bytes)
{
    auto* at = static_cast<unsigned char*>(bytes);
    win::WriteLittleEndian32(at + kIndexAt, static_cast<uint32_t>(record.index));
    win::WriteLittleEndian32(at + kKindAt, static_cast<uint32_t>(record.kind));
    win::WriteLittleEndian32(at + kStyleAt, static_cast<uint32_t>(record.style));
    win::WriteLittleEndian32(at + kColourAt, record.colour);
    win::WriteLittleEndianFloat(at + kX1At, record.x1);
    win::WriteLittleEndianFloat(at + kY1At, record.y1);
    win::WriteLittleEndianFloat(at + kX2At, record.x2);
    win::WriteLittleEndianFloat(at + kY2At, record.y2);
    win::WriteLittleEndian16(at + kUnboundedAt, record.unbounded);
    win::WriteLittleEndian16(at + kTemporaryAt, record.temporary);
}

float PointSegmentDistance(PointF p1, PointF p2, bool unbounded, PointF point, PointF* nearest, PointF* direction)
{
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    PointF unit{0, 0};
    // Shorter lines would divide by almost zero, so `unit` stays (0, 0) and the end points decide.
    if (length >= 1e-7f) {
        unit = PointF{dx / length, dy / length};
        const float px = point.x - p2.x, py = point.y - p2.y;
        // t runs from p2 towards p1: 0 at p2, `length` at p1. With p1 (4, 0), p2 (0, 0) and point
        // (1, 3), t is 1, the foot is (1, 0) and the cross product gives 3.
        const float t = unit.x * px + unit.y * py;
        if (unbounded || (t >= 0 && t <= length)) {
            if (nearest)
                *nearest = PointF{p2.x + t * unit.x, p2.y + t * unit.y};
            if (direction)
                *direction = unit;
            return std::fabs(unit.x * py - unit.y * px);
        }
    }
    // For the same segment and point (6, 0), t is 6 and beyond the length 4, so p1 is nearest at
    // distance 2.
    const float d1 = std::hypot(point.x - p1.x, point.y - p1.y), d2 = std::hypot(point.x - p2.x, point.y - p2.y);
    if (nearest)
        *nearest = d1 <= d2 ? p1 : p2;
    if (direction)
        *direction = unit;
    return d1 <= d2 ? d1 : d2;
}

}  // namespace fliesen
