/*
 * Looks for a large covered rectangle by greedy growth. For each of three strategies CstAutoCrop
 * calls GrowValidRectangle, which places a small rectangle at the start point, widens it through
 * GrowBySteps, then lets GrowByPixels push the sides out in three orders, from both the coarse and
 * the initial rectangle. These results compete by weighted area with a band across the whole mask.
 * Coverage is read through MaskView, and rectangles are half-open: right and bottom lie one past
 * the last pixel.
 */
#include "CstAutoCrop.h"

#include <algorithm>
#include <iterator>

#include "CtvComputationProgress_Itf.h"
#include "image/CtvImageT.h"

namespace {

constexpr int kCoarseStep = 10;  // pixels of the coarse growth along the shorter step
constexpr double kStrategyBonus = 1.25;  // favours the candidates shaped like the strategy

enum Side { kLeft, kTop, kRight, kBottom };

// Read access to an 8- or 16-bit mask, with everything outside it uncovered.
class MaskView {
public:
    explicit MaskView(const CtvImage& image)
        : m_image(image), m_width(image.GetWidth()), m_height(image.GetHeight()),
          m_deep(image.GetPixelType() == CtvImage::kGray16)
    {
    }
    // To be checked before a view is built, since the view reads whatever is not 16-bit gray as
    // 8-bit.
    static bool Readable(const CtvImage& image)
    {
        return image.GetPixelType() == CtvImage::kGray8 || image.GetPixelType() == CtvImage::kGray16;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Covered(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        if (m_deep)
            return static_cast<const CtvImageT<CtvGrayT<unsigned short>>&>(m_image).Row(y)[x].value != 0;
        return static_cast<const CtvImageT<CtvGrayT<unsigned char>>&>(m_image).Row(y)[x].value != 0;
    }
    bool Covered(const CtvRect& r) const
    {
        // Comes before the bounds test, so that the strip of a side that is not moving, which has
        // no width, counts as covered in GrowBySteps.
        if (r.left >= r.right || r.top >= r.bottom)
            return true;
        if (r.left < 0 || r.top < 0 || r.right > m_width || r.bottom > m_height)
            return false;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!Covered(x, y))
                    return false;
        return true;
    }

private:
    const CtvImage& m_image;
    int m_width;
    int m_height;
    bool m_deep;
};

int64_t Area(const CtvRect& r)
{
    // Widened before the product: 50000 by 50000 pixels is 2.5e9, beyond a signed 32-bit integer.
    return int64_t(r.right - r.left) * (r.bottom - r.top);
}

// The middle of the first run of covered pixels met walking from index 0 along a line, or -1.
template <class IsCovered>
int MiddleOfFirstRun(int length, IsCovered covered)
{
    int first = 0;
    while (first < length && !covered(first))
        ++first;
    if (first == length)
        return -1;
    int last = first;
    while (last + 1 < length && covered(last + 1))
        ++last;
    // A run from 3 to 8 gives 5; later runs, even longer ones, are not looked at.
    return (first + last) / 2;
}

// Extends the sides, in the given order, one pixel at a time for as long as the strip beyond is
// covered and the side is inside the mask.
CtvRect GrowByPixels(const MaskView& mask, CtvRect r, const Side (&order)[4])
{
    // Each side goes to its limit before the next starts, and what it gains lengthens the strips
    // of the sides at right angles to it, so the order shapes the result.
    for (Side side : order) {
        for (;;) {
            CtvRect beyond;
            bool inside = true;
            switch (side) {
            case kLeft:
                inside = r.left > 0;
                beyond = CtvRect(r.left - 1, r.top, r.left, r.bottom);
                break;
            case kTop:
                inside = r.top > 0;
                beyond = CtvRect(r.left, r.top - 1, r.right, r.top);
                break;
            case kRight:
                inside = r.right < mask.Width();
                beyond = CtvRect(r.right, r.top, r.right + 1, r.bottom);
                break;
            case kBottom:
                inside = r.bottom < mask.Height();
                beyond = CtvRect(r.left, r.bottom, r.right, r.bottom + 1);
                break;
            }
            if (!inside || !mask.Covered(beyond))
                break;
            switch (side) {
            case kLeft: --r.left; break;
            case kTop: --r.top; break;
            case kRight: ++r.right; break;
            case kBottom: ++r.bottom; break;
            }
        }
    }
    return r;
}

// Growth in whole steps from the initial rectangle: every side moves out by its step while the
// strip it sweeps (and the corners beside it) stays covered. The width-first strategy undoes
// vertical growth while the sides can still widen, the height-first one the reverse.
CtvRect GrowBySteps(const MaskView& mask, int strategy, CtvRect c, int dx, int dy)
{
    const int w = mask.Width(), h = mask.Height();
    bool stopped[4] = {c.left == 0, c.top == 0, c.right == w, c.bottom == h};
    while (!(stopped[kLeft] && stopped[kTop] && stopped[kRight] && stopped[kBottom])) {
        // A stopped side keeps its place, so its strips below are empty; an open one aims a step
        // out, clamped to the mask.
        const int left = stopped[kLeft] ? c.left : std::max(0, c.left - dx);
        const int top = stopped[kTop] ? c.top : std::max(0, c.top - dy);
        const int right = stopped[kRight] ? c.right : std::min(w, c.right + dx);
        const int bottom = stopped[kBottom] ? c.bottom : std::min(h, c.bottom + dy);
        auto check = [&](const CtvRect& strip, Side a, int b = -1) {
            if (!mask.Covered(strip)) {
                stopped[a] = true;
                if (b >= 0)
                    stopped[b] = true;
            }
        };
        check(CtvRect(c.left, top, c.right, c.top), kTop);
        check(CtvRect(left, c.top, c.left, c.bottom), kLeft);
        check(CtvRect(c.right, c.top, right, c.bottom), kRight);
        check(CtvRect(c.left, c.bottom, c.right, bottom), kBottom);
        // The four strips miss the corners that appear when two adjoining sides move out together;
        // an uncovered corner stops both, even if their own strips were covered.
        check(CtvRect(left, top, c.left, c.top), kTop, kLeft);
        check(CtvRect(c.right, top, right, c.top), kTop, kRight);
        check(CtvRect(left, c.bottom, c.left, bottom), kBottom, kLeft);
        check(CtvRect(c.right, c.bottom, right, bottom), kBottom, kRight);
        if (!stopped[kLeft])
            c.left = left;
        if (!stopped[kTop])
            c.top = top;
        if (!stopped[kRight])
            c.right = right;
        if (!stopped[kBottom])
            c.bottom = bottom;
        // A side at the border would sweep an empty strip, never fail its check and keep the loop
        // running.
        stopped[kLeft] = stopped[kLeft] || c.left == 0;
        stopped[kTop] = stopped[kTop] || c.top == 0;
        stopped[kRight] = stopped[kRight] || c.right == w;
        stopped[kBottom] = stopped[kBottom] || c.bottom == h;

        const bool horizontalOpen = !stopped[kLeft] || !stopped[kRight];
        const bool verticalOpen = !stopped[kTop] || !stopped[kBottom];
        // A side still open here has moved a whole step, as a clamped one reached the border and
        // stopped, so taking back dy undoes it exactly. Clearing the stops cannot loop for ever:
        // each time a horizontal side has just moved out, and under this strategy those never move
        // back.
        if (strategy == 1 && (stopped[kTop] || stopped[kBottom]) && horizontalOpen) {
            if (!stopped[kTop])
                c.top += dy;
            if (!stopped[kBottom])
                c.bottom -= dy;
            std::fill(std::begin(stopped), std::end(stopped), false);
        } else if (strategy == 2 && (stopped[kLeft] || stopped[kRight]) && verticalOpen) {
            if (!stopped[kLeft])
                c.left += dx;
            if (!stopped[kRight])
                c.right -= dx;
            std::fill(std::begin(stopped), std::end(stopped), false);
        }
    }
    return c;
}

}  // namespace

bool IsRectangleValid(const CtvImage& mask, const CtvRect& rect)
{
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return true;
    return MaskView::Readable(mask) && MaskView(mask).Covered(rect);
}

CtvRect GrowValidRectangle(const CtvImage& maskImage, int strategy, const CtvPoint& start)
{
    if (strategy < 0 || strategy > 2 || !MaskView::Readable(maskImage))
        return CtvRect();
    const MaskView mask(maskImage);
    const int w = mask.Width(), h = mask.Height();
    if (w <= 0 || h <= 0)
        return CtvRect();

    // Steps of at least one pixel, or a very wide or tall mask would never stop growing.
    int dx = kCoarseStep, dy = kCoarseStep;
    // A 4000 by 1000 mask gives dx = 40 and dy = 10 for strategy 1, and dx = 10 and dy = 2, cut
    // from 2.5, for strategy 2.
    if (strategy == 1)
        dx = std::max(1, static_cast<int>(kCoarseStep * (double(w) / h)));
    else if (strategy == 2)
        dy = std::max(1, static_cast<int>(kCoarseStep / (double(w) / h)));

    int x = start.x, y = start.y;
    if (x == -1 && y == -1) {
        x = w / 2;
        y = h / 2;
        // The centre may be uncovered, so strategy 1 slides the start along the centre column and
        // strategy 2 along the centre row, to the middle of the first covered run; a line without
        // one keeps the centre.
        if (strategy == 1) {
            const int middle = MiddleOfFirstRun(h, [&](int row) { return mask.Covered(x, row); });
            if (middle >= 0)
                y = middle;
        } else if (strategy == 2) {
            const int middle = MiddleOfFirstRun(w, [&](int column) { return mask.Covered(column, y); });
            if (middle >= 0)
                x = middle;
        }
    } else if (x < 0 || y < 0 || x >= w || y >= h) {
        return CtvRect();
    }

    // With steps of 10, a start at (100, 80) gives columns 95 to 104 and rows 75 to 84, cut at the
    // mask's borders. Growth adds only covered strips, so its results rest on this first check.
    const CtvRect initial(std::max(0, x - dx / 2), std::max(0, y - dy / 2), std::min(w, x + dx / 2),
        std::min(h, y + dy / 2));
    if (!mask.Covered(initial))
        return CtvRect();

    // A band up to two steps thick round the start, across the whole mask; where it is not wholly
    // covered the candidate keeps score 0 and an empty rectangle.
    CstCropCandidate wideBand, tallBand;
    if (strategy == 1) {
        const CtvRect band(0, std::max(0, y - dy), w, std::min(h, y + dy));
        if (mask.Covered(band))
            wideBand = {Area(band), band};
    } else if (strategy == 2) {
        const CtvRect band(std::max(0, x - dx), 0, std::min(w, x + dx), h);
        if (mask.Covered(band))
            tallBand = {Area(band), band};
    }

    CtvRect coarse = GrowBySteps(mask, strategy, initial, dx, dy);
    // One step is given back on the sides across the favoured direction: shorter left and right
    // strips may let the pixel growth widen further.
    if (strategy == 1) {
        coarse.top += dy;
        coarse.bottom -= dy;
    } else if (strategy == 2) {
        coarse.left += dx;
        coarse.right -= dx;
    }
    // Undoing the last step can leave nothing of a thin rectangle: it takes no further part.
    const bool coarseUsable = coarse.left < coarse.right && coarse.top < coarse.bottom;

    static constexpr Side kWidthFirst[4] = {kLeft, kRight, kTop, kBottom};
    static constexpr Side kHeightFirst[4] = {kTop, kBottom, kLeft, kRight};
    static constexpr Side kAround[4] = {kLeft, kTop, kRight, kBottom};
    auto grown = [&](const CtvRect& from, const Side(&order)[4], bool usable) {
        if (!usable)
            return CstCropCandidate();
        const CtvRect r = GrowByPixels(mask, from, order);
        return CstCropCandidate{Area(r), r};
    };
    // The positions matter: the favour calls below pick the band and the two growths in the
    // strategy's own order by index.
    CstCropCandidate candidates[8] = {
        wideBand,
        tallBand,
        grown(coarse, kWidthFirst, coarseUsable),
        grown(coarse, kHeightFirst, coarseUsable),
        grown(coarse, kAround, coarseUsable),
        grown(initial, kWidthFirst, true),
        grown(initial, kHeightFirst, true),
        grown(initial, kAround, true),
    };
    // An area of 1000 counts as 1250, so a rival shape below that loses. The score is then no
    // longer an area, and CstAutoCrop measures the returned rectangle again.
    auto favour = [](CstCropCandidate& c) { c.score = static_cast<int64_t>(c.score * kStrategyBonus); };
    if (strategy == 1) {
        favour(candidates[0]);
        favour(candidates[2]);
        favour(candidates[5]);
    } else if (strategy == 2) {
        favour(candidates[1]);
        favour(candidates[3]);
        favour(candidates[6]);
    }
    const CstCropCandidate* best = &candidates[0];
    for (const CstCropCandidate& c : candidates)
        if (c.score > best->score)
            best = &c;
    return best->rect;
}

CtvRect CstAutoCrop(const CtvImage& mask, const CtvPoint& start, CtvComputationProgress_Itf* progress)
{
    CtvRect best;
    int64_t bestArea = -1;
    for (int strategy = 0; strategy < 3; ++strategy) {
        if (progress && !progress->Continue())
            return CtvRect();
        const CtvRect r = GrowValidRectangle(mask, strategy, start);
        // Plain areas are compared across strategies, and on a tie the earlier strategy's
        // rectangle stays.
        if (Area(r) > bestArea) {
            bestArea = Area(r);
            best = r;
        }
    }
    return best;
}
