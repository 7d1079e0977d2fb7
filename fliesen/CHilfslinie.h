// One guide-line slot: the 36-byte record exchanged with the host, followed by the line's pen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

constexpr size_t kGuideLineRecordSize = 36;  // the host's record; the slot adds the pen

enum HilfslinieKind : int32_t {
    kLineVertical = 0,    // at x1
    kLineHorizontal = 1,  // at y1
    kLineThroughPoints = 4,  // kinds 2 to 4 run through (x1, y1) and (x2, y2)
};

enum HilfsliniePenFlag : uint32_t {
    kPenStockBlack = 1,  // drawn with the black stock pen (while temporary)
    kPenOwn = 2,         // the slot created its own pen
    kPenSelected = 4,
};

constexpr int32_t kLargestLineStyle = 4;  // dash-dot-dot

// A pen style of a guide line: one of the five line styles; anything else draws solid.
inline int32_t LineStyle(int32_t style) { return style >= 0 && style <= kLargestLineStyle ? style : 0; }

// The record of a line as the host sees it (metres, COLORREF, pen styles 0-4).
struct HilfslinieRecord {
    int32_t index = -1;  // slot index; -1 marks a free slot
    int32_t kind = kLineThroughPoints;
    int32_t style = 0;  // solid, dash, dot, dash-dot, dash-dot-dot
    uint32_t colour = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint16_t unbounded = 1;  // across the whole view; otherwise the segment between the points
    uint16_t temporary = 0;  // being drawn: XOR, not counted, not saved, not hit
};

// The host's 36 bytes, little-endian.
HilfslinieRecord ReadGuideLineRecord(const void* bytes);
void WriteGuideLineRecord(const HilfslinieRecord& record, void* bytes);

struct CHilfslinie {
    HilfslinieRecord record;
    HPEN pen = nullptr;
    uint32_t penFlags = 0;

    bool IsUsed() const { return record.index >= 0; }
    bool IsPermanent() const { return IsUsed() && !record.temporary; }
    PointF P1() const { return PointF{record.x1, record.y1}; }
    PointF P2() const { return PointF{record.x2, record.y2}; }
};

// Distance from `point` to the line through p1 and p2 (a segment unless `unbounded`): the foot
// point, or for a point beyond a segment's ends (or a degenerate line) the nearer end (p1 on a
// tie). `direction` is (p1 - p2) / |p1 - p2|, (0, 0) for a degenerate line.
float PointSegmentDistance(PointF p1, PointF p2, bool unbounded, PointF point, PointF* nearest = nullptr,
                           PointF* direction = nullptr);

}  // namespace fliesen
