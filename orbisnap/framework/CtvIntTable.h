// A counted table of integers with the geometry of the comparison that filled it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

// The exposure table of one pair of overlapping shots: a curve of count levels, and the segment
// and image size it was measured over.
class CtvIntTable {
public:
    // count values: 0, 1 ... count - 1 with identity, else all 0.
    CtvIntTable(unsigned count, bool identity);
    CtvIntTable(const CtvIntTable& other);  // a copy with values of its own
    CtvIntTable& operator=(const CtvIntTable& other);
    ~CtvIntTable() = default;

    // Frees the values; the table then has none.
    void Release();
    // "Size: " and the count, then each entry on a line: the index in 3 characters and the value
    // in 4, right-aligned.
    void Dump(std::ostream& out) const;
    void Dump() const;  // to the standard output

    unsigned count;
    std::unique_ptr<int32_t[]> values;
    double segmentLength = -1.0;  // negative until a comparison was made
    double startX = 0.0;  // the segment's start, in pixels of the shot's image
    double startY = 0.0;
    double directionX = 0.0;  // the segment's unit direction
    double directionY = 0.0;
    int32_t imageWidth = -1;
    int32_t imageHeight = -1;
};
