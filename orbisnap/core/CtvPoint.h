// A pixel position: x grows to the right, y downwards.
#pragma once

#include <cstddef>

#include "CtvVect2.h"
#include "win/WinTypes.h"

// The base part is a pair of 32-bit integers laid out like the window system's POINT (LONG is
// 32 bits here, unlike long).
class CtvPoint : public CtvVect2<LONG> {
public:
    CtvPoint() : CtvVect2<LONG>(0, 0) {}
    CtvPoint(int x, int y) : CtvVect2<LONG>(x, y) {}
    // The packing of a window message's mouse position: x in the low 16 bits, y in the high 16
    // bits, each signed.
    explicit CtvPoint(DWORD packed)
        : CtvVect2<LONG>(static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed)))
    {
    }
    CtvPoint(const CtvPoint& other) = default;
    CtvPoint& operator=(const CtvPoint& other) = default;
    virtual ~CtvPoint() = default;

    // Sums and differences wrap like the window system's 32-bit arithmetic.
    CtvPoint operator+(CtvPoint other) const
    {
        return CtvPoint(static_cast<LONG>(static_cast<DWORD>(x) + static_cast<DWORD>(other.x)),
                        static_cast<LONG>(static_cast<DWORD>(y) + static_cast<DWORD>(other.y)));
    }
    CtvPoint operator-(CtvPoint other) const
    {
        return CtvPoint(static_cast<LONG>(static_cast<DWORD>(x) - static_cast<DWORD>(other.x)),
                        static_cast<LONG>(static_cast<DWORD>(y) - static_cast<DWORD>(other.y)));
    }
};

static_assert(sizeof(CtvVect2<LONG>) == sizeof(POINT) && offsetof(CtvVect2<LONG>, x) == offsetof(POINT, x) &&
                  offsetof(CtvVect2<LONG>, y) == offsetof(POINT, y),
              "the base part of a CtvPoint is laid out like POINT");
