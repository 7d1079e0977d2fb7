/*
 * Does set arithmetic on pixels by keeping one pixman region and changing it in place. Coordinates
 * arrive as 64-bit values and are clamped, or cut off in Translate, before pixman sees them;
 * FromBoxes alone takes boxes as they are. The region must be initialised before any operation and
 * released once, which the constructors, SetRect and the destructor share between them. The
 * const_casts serve pixman calls that only read their argument.
 */
#include "PixelRegion.h"

#include "win/WinDC.h"

namespace win::gdi {

PixelRegion::PixelRegion(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // SetRect starts by releasing the region, so there must be a valid one to release.
    pixman_region32_init(&m_region);
    SetRect(left, top, right, bottom);
}

PixelRegion::PixelRegion(const PixelRegion& other)
{
    pixman_region32_init(&m_region);
    pixman_region32_copy(&m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

PixelRegion& PixelRegion::operator=(const PixelRegion& other)
{
    if (this != &other)
        pixman_region32_copy(&m_region, const_cast<pixman_region32_t*>(&other.m_region));
    return *this;
}

RECT PixelRegion::Bounds() const
{
    if (Empty())
        return RECT{0, 0, 0, 0};
    const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_region));
    // Right and bottom are exclusive, as in pixman's boxes: one pixel at (3, 4) gives 3, 4, 4, 5.
    return RECT{e->x1, e->y1, e->x2, e->y2};
}

int PixelRegion::Kind() const
{
    const int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&m_region));
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool PixelRegion::Contains(int64_t x, int64_t y) const
{
    // Tested before the casts, which would otherwise wrap: x = 2^32 + 5 would be looked up as 5.
    if (x < -kCoordinateLimit || x > kCoordinateLimit || y < -kCoordinateLimit || y > kCoordinateLimit)
        return false;
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&m_region), static_cast<int>(x),
                                          static_cast<int>(y), nullptr);
}

bool PixelRegion::Equals(const PixelRegion& other) const
{
    return pixman_region32_equal(const_cast<pixman_region32_t*>(&m_region),
                                 const_cast<pixman_region32_t*>(&other.m_region));
}

std::vector<pixman_box32_t> PixelRegion::Boxes() const
{
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_region), &n);
    // Copied because pixman's array belongs to the region and does not outlast a change to it.
    return std::vector<pixman_box32_t>(boxes, boxes + n);
}

void PixelRegion::Clear()
{
    pixman_region32_clear(&m_region);
}

void PixelRegion::SetRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const int32_t l = ClampCoordinate(left), t = ClampCoordinate(top);
    const int32_t r = ClampCoordinate(right), b = ClampCoordinate(bottom);
    pixman_region32_fini(&m_region);
    // Compared after clamping, so a rectangle wholly beyond the limit collapses to an empty set.
    // The width is at most 0x7FFFFFFE, so the subtraction fits.
    if (l < r && t < b)
        pixman_region32_init_rect(&m_region, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t));
    else
        pixman_region32_init(&m_region);
}

void PixelRegion::Translate(int64_t dx, int64_t dy)
{
    if (Empty() || (dx == 0 && dy == 0))
        return;
    // Keep what stays representable after the move, then move it.
    const int64_t limit = kCoordinateLimit;
    // Moving right by 10 first cuts away what lies beyond limit - 10. A move of twice the limit or
    // more leaves nothing, so the casts below only see offsets that fit an int.
    IntersectRect(-limit - dx, -limit - dy, limit - dx, limit - dy);
    if (!Empty())
        pixman_region32_translate(&m_region, static_cast<int>(dx), static_cast<int>(dy));
}

void PixelRegion::Intersect(const PixelRegion& other)
{
    pixman_region32_intersect(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

void PixelRegion::Unite(const PixelRegion& other)
{
    pixman_region32_union(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

void PixelRegion::Subtract(const PixelRegion& other)
{
    pixman_region32_subtract(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

void PixelRegion::Xor(const PixelRegion& other)
{
    // The common part must be saved before Unite changes this set. For columns 0-9 and 5-14 the
    // union is 0-14, and removing 5-9 leaves 0-4 and 10-14.
    PixelRegion both(*this);
    both.Intersect(other);
    Unite(other);
    Subtract(both);
}

void PixelRegion::IntersectRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    Intersect(PixelRegion(left, top, right, bottom));
}

PixelRegion PixelRegion::FromBoxes(const std::vector<pixman_box32_t>& boxes)
{
    PixelRegion region;
    if (!boxes.empty()) {
        // The default constructor already initialised the region, so it is released before being
        // built anew. The boxes are not clamped and must already lie within kCoordinateLimit.
        pixman_region32_fini(&region.m_region);
        pixman_region32_init_rects(&region.m_region, boxes.data(), static_cast<int>(boxes.size()));
    }
    return region;
}

}  // namespace win::gdi
