/*
 * Fills, deep-copies, frees and prints a counted array whose count and values must change
 * together. Release empties both but leaves the geometry as it was.
 */
#include "CtvIntTable.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

CtvIntTable::CtvIntTable(unsigned n, bool identity) : count(n), values(new int32_t[n])
{
    for (unsigned i = 0; i < n; ++i)
        values[i] = identity ? static_cast<int32_t>(i) : 0;
}

CtvIntTable::CtvIntTable(const CtvIntTable& other)
    : count(other.count), values(new int32_t[other.count]), segmentLength(other.segmentLength), startX(other.startX),
      startY(other.startY), directionX(other.directionX), directionY(other.directionY), imageWidth(other.imageWidth),
      imageHeight(other.imageHeight)
{
    // A source without values gives a copy with a count of 0, whatever count it carried.
    if (other.values)
        std::copy(other.values.get(), other.values.get() + count, values.get());
    else
        count = 0;
}

CtvIntTable& CtvIntTable::operator=(const CtvIntTable& other)
{
    if (this != &other) {
        // Copied first, so an allocation that fails leaves this table unchanged; the steps after
        // it only move and assign.
        CtvIntTable copy(other);
        count = copy.count;
        values = std::move(copy.values);
        segmentLength = copy.segmentLength;
        startX = copy.startX;
        startY = copy.startY;
        directionX = copy.directionX;
        directionY = copy.directionY;
        imageWidth = copy.imageWidth;
        imageHeight = copy.imageHeight;
    }
    return *this;
}

void CtvIntTable::Release()
{
    values.reset();
    count = 0;
}

void CtvIntTable::Dump(std::ostream& out) const
{
    out << "Size: " << count << '\n';
    char line[32];
    for (unsigned i = 0; i < count; ++i) {
        // Index 7 with value 250 prints as "  7 250". The longest line, 10 and 11 characters plus
        // newline and terminator, takes 23 of the 32 bytes.
        std::snprintf(line, sizeof line, "%3u%4d\n", i, static_cast<int>(values[i]));
        out << line;
    }
}

void CtvIntTable::Dump() const { Dump(std::cout); }
