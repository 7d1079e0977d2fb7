// Auto-crop of a rendered panorama: a large axis-parallel rectangle inside the area its coverage
// mask marks as covered. Rectangles are grown greedily from a start point, once for each of three
// shapes of step (square, shaped like the image, shaped like the transposed image), first in steps
// of about 10 pixels and then pixel by pixel; the largest result is kept. Not an exhaustive search
// for the largest rectangle.
#pragma once

#include <cstdint>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"

class CtvComputationProgress_Itf;
class CtvImage;

// A rectangle in the running, with its score (its area, weighted in favour of a strategy's own
// shape).
struct CstCropCandidate {
    int64_t score = 0;
    CtvRect rect;
};

// The mask is an 8- or 16-bit gray image whose non-zero pixels are covered; (-1, -1) asks for the
// default start, the mask's centre. The empty rectangle (0, 0, 0, 0) when no rectangle was found,
// for a mask of another type or without pixels, and for a start outside the mask. `progress`, when
// given, is asked before each shape whether to go on: a stop gives the empty rectangle too.
CtvRect CstAutoCrop(const CtvImage& mask, const CtvPoint& start, CtvComputationProgress_Itf* progress = nullptr);
// One strategy's rectangle: 0 square steps, 1 steps shaped like the image (width first), 2 steps
// shaped like the transposed image (height first); any other strategy gives the empty rectangle.
CtvRect GrowValidRectangle(const CtvImage& mask, int strategy, const CtvPoint& start);
// Whether every pixel of the rectangle (right and bottom excluded) is covered. A rectangle with no
// pixel is; pixels outside the mask are not.
bool IsRectangleValid(const CtvImage& mask, const CtvRect& rect);
