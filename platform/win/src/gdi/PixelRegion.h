// A set of pixels with value semantics, over pixman's banded rectangles.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "win/WinTypes.h"

namespace win::gdi {

// pixman keeps 32-bit coordinates; everything built here stays inside this range so that its
// own arithmetic (sizes, offsets) cannot overflow.
constexpr int64_t kCoordinateLimit = 0x3FFFFFFF;

inline int32_t ClampCoordinate(int64_t v)
{
    return static_cast<int32_t>(v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : v);
}

class PixelRegion {
public:
    PixelRegion() { pixman_region32_init(&m_region); }
    // Reversed corners give an empty set, not a swapped rectangle.
    PixelRegion(int64_t left, int64_t top, int64_t right, int64_t bottom);
    PixelRegion(const PixelRegion& other);
    PixelRegion& operator=(const PixelRegion& other);
    ~PixelRegion() { pixman_region32_fini(&m_region); }

    pixman_region32_t* get() { return &m_region; }
    const pixman_region32_t* get() const { return &m_region; }

    bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_region)); }
    RECT Bounds() const;  // all zero when empty
    int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int64_t x, int64_t y) const;
    bool Equals(const PixelRegion& other) const;
    std::vector<pixman_box32_t> Boxes() const;

    void Clear();
    void SetRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
    void Translate(int64_t dx, int64_t dy);  // pixels pushed beyond the coordinate range are lost
    void Intersect(const PixelRegion& other);
    void Unite(const PixelRegion& other);
    void Subtract(const PixelRegion& other);
    void Xor(const PixelRegion& other);
    void IntersectRect(int64_t left, int64_t top, int64_t right, int64_t bottom);

    // Spans (one row each) appended in any order and joined once, for scan conversion.
    static PixelRegion FromBoxes(const std::vector<pixman_box32_t>& boxes);

private:
    pixman_region32_t m_region;
};

}  // namespace win::gdi
