// A rectangle in the window system's layout: right and bottom are the far edges, so the width is
// right - left. Nothing ties left to right or top to bottom until Normalize.
#pragma once

#include <cstddef>
#include <type_traits>

#include "CtvPoint.h"
#include "win/WinTypes.h"

// The base part is the window system's RECT, so a CtvRect goes wherever a RECT is expected.
class CtvRect : public RECT {
public:
    CtvRect() : RECT{0, 0, 0, 0} {}
    CtvRect(int left, int top, int right, int bottom) : RECT{left, top, right, bottom} {}
    CtvRect(const CtvRect& other) = default;
    CtvRect& operator=(const CtvRect& other) = default;
    virtual ~CtvRect() = default;

    void Set(int left, int top, int right, int bottom);
    int Width() const;
    int Height() const;
    // All four edges count as inside.
    bool Contains(const CtvPoint& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
    void Normalize();
    // (0, 0, 0, 0) when they do not meet; rectangles that touch along an edge meet in a rectangle
    // of width or height 0.
    CtvRect Intersect(const CtvRect& other) const;
    // An empty rectangle adds nothing; one of width 0 and some height is not empty.
    CtvRect Union(const CtvRect& other) const;
    bool IsEmpty() const { return Width() == 0 && Height() == 0; }
    CtvPoint GetCenter() const;  // each coordinate rounded toward zero
};

static_assert(std::is_base_of_v<RECT, CtvRect> && sizeof(RECT) == 16 && offsetof(RECT, left) == 0 &&
                  offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 && offsetof(RECT, bottom) == 12,
              "the base part of a CtvRect is the window system's 32-bit RECT");
