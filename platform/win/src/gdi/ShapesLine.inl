// One-pixel lines: the pixel of step i is computed directly (not by accumulating an error term), so
// that only the steps inside the window are visited, however long the line.
#pragma once

#include <algorithm>

namespace win::gdi {

namespace line_detail {

// round(i * delta / steps) with halves away from the start, for i in [0, steps).
inline int64_t Offset(int64_t i, int64_t delta, int64_t steps)
{
    const __int128 magnitude = delta < 0 ? -static_cast<__int128>(delta) : delta;
    const __int128 q = (2 * static_cast<__int128>(i) * magnitude + steps) / (2 * static_cast<__int128>(steps));
    return static_cast<int64_t>(delta < 0 ? -q : q);
}

// The steps i in [0, steps) whose coordinate start + i * direction lies in [low, high).
inline void StepRange(int64_t start, int direction, int64_t steps, int64_t low, int64_t high, int64_t& first,
                      int64_t& last)
{
    if (direction > 0) {
        first = low - start;
        last = high - start;
    } else {
        first = start - high + 1;
        last = start - low + 1;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps);
}

}  // namespace line_detail

template <class Visit>
void ForEachLinePixel(Point64 from, Point64 to, const RECT& window, Visit&& visit)
{
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return;
    if (adx >= ady) {
        const int sx = dx < 0 ? -1 : 1;
        int64_t first = 0, last = 0;
        line_detail::StepRange(from.x, sx, adx, window.left, window.right, first, last);
        for (int64_t i = first; i < last; ++i) {
            const int64_t y = from.y + line_detail::Offset(i, dy, adx);
            if (y >= window.top && y < window.bottom)
                visit(from.x + i * sx, y, i);
        }
    } else {
        const int sy = dy < 0 ? -1 : 1;
        int64_t first = 0, last = 0;
        line_detail::StepRange(from.y, sy, ady, window.top, window.bottom, first, last);
        for (int64_t i = first; i < last; ++i) {
            const int64_t x = from.x + line_detail::Offset(i, dx, ady);
            if (x >= window.left && x < window.right)
                visit(x, from.y + i * sy, i);
        }
    }
}

}  // namespace win::gdi
