/*
 * Holds the arithmetic of the plan view: a pixel is world times scale plus offset on each axis,
 * with a negative scaleY because window y grows downwards. The transform, the plan extent and the
 * values derived from them live in the shared engine state. ShowAll sets the extent that clamping,
 * scroll bars and the pixel limit work with. A change of view writes the transform first, then
 * refreshes the derived values, then updates the scroll bars and asks for a repaint; zooming and
 * scrolling also clamp the view before the scroll bars are set.
 */
#include "fliesen/TileView.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "fliesen/EngineState.h"
#include "fliesen/PlanBounds.h"
#include "win/WinControlStyles.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

namespace {

// Without a tile window the result is an empty rectangle, so callers work with a width and height
// of 0 and must not divide by them.
RECT ClientRect()
{
    RECT client{0, 0, 0, 0};
    if (HWND window = Engine().tileWindow)
        GetClientRect(window, &client);
    return client;
}

void Repaint()
{
    if (HWND window = Engine().tileWindow)
        InvalidateRect(window, nullptr, TRUE);
}

// Call it once scale and offset are final. The corner lines keep pixel end points, so clearing
// their flag makes the next paint compute them anew.
void AfterTransformChange()
{
    EngineState& engine = Engine();
    engine.flags &= ~kFlagCornersValid;
    RecomputeSnapDistance();
    RecomputeVisibleRect();
}

// Whether the plan's extent and the given world points, at `scale` pixels per metre (in either
// axis), stay within kLargestPlanPixel.
bool PixelsExact(float scale, std::initializer_list<float> world)
{
    // The reach is the largest distance from world 0 on either axis, not the size of the plan: a
    // small plan far out has a large reach. At 10000 m, for example, the limit of 2097152 pixels
    // allows a scale of about 209.
    const PlanExtent& e = Engine().view.extent;
    float reach = std::max({std::fabs(e.minX), std::fabs(e.maxX), std::fabs(e.minY), std::fabs(e.maxY)});
    for (float value : world)
        reach = std::max(reach, std::fabs(value));
    return std::fabs(scale) * reach <= kLargestPlanPixel;
}

}  // namespace

void RecomputeSnapDistance()
{
    EngineState& engine = Engine();
    // A pixel setting of 10 at 100 pixels a metre gives 0.1 m, so the snap radius looks equally
    // large at every zoom. scaleX must not be 0.
    engine.view.snapDistance = std::fabs(static_cast<float>(engine.snapDistance) / engine.transform.scaleX);
}

// Inverts the transform for the client's corners. With scaleY -100 and offsetY 300, client row 0
// gives y = 3 and row 600 gives y = -3, which is why top is the larger value.
void RecomputeVisibleRect()
{
    EngineState& engine = Engine();
    const RECT client = ClientRect();
    const WorldTransform& t = engine.transform;
    VisibleRect& v = engine.view.visible;
    v.left = (static_cast<float>(client.left) - t.offsetX) / t.scaleX;
    v.top = (static_cast<float>(client.top) - t.offsetY) / t.scaleY;
    v.right = (static_cast<float>(client.right) - t.offsetX) / t.scaleX;
    v.bottom = (static_cast<float>(client.bottom) - t.offsetY) / t.scaleY;
}

bool ShowAll()
{
    EngineState& engine = Engine();
    const CBereich* area = engine.workingArea.outline.get();
    if (!area || area->outline.empty())
        return false;
    const BoxF box = area->boundingBox;
    const float width = box.maxX - box.minX, height = box.maxY - box.minY;
    // A working area without width or height has no scale that fits it: the view stays.
    if (!(width > 0) || !(height > 0))
        return false;
    // The margin is 5% of the box on each side: a box from 1 to 5 gives an extent from 0.8 to 5.2.
    PlanExtent& extent = engine.view.extent;
    extent.minX = box.minX - width * 0.05f;
    extent.maxX = box.maxX + width * 0.05f;
    extent.minY = box.minY - height * 0.05f;
    extent.maxY = box.maxY + height * 0.05f;
    const float worldW = extent.maxX - extent.minX, worldH = extent.maxY - extent.minY;
    const RECT client = ClientRect();
    const float w = static_cast<float>(client.right - client.left), h = static_cast<float>(client.bottom - client.top);
    const float candidateX = w / worldW, candidateY = h / worldH;
    const float aspect = engine.view.aspect;
    WorldTransform& t = engine.transform;
    // The height needs scale / aspect to be at most candidateY, hence the product. An 800 x 600
    // client and a world of 4.4 x 4.4 at aspect 1 give 181.8 and 136.4; the smaller one fits both
    // ways.
    float scale = std::min(candidateX, aspect * candidateY);
    if (!(scale > 0))
        return false;  // no client to fit into
    // A small plan far from world 0 is shown no larger than pixels stay exact there.
    const float reach = std::max({std::fabs(extent.minX), std::fabs(extent.maxX), std::fabs(extent.minY),
                                  std::fabs(extent.maxY)});
    // The y scale is scale / aspect, so with an aspect below 1 it is the larger of the two and
    // sets the limit: at 0.5 the permitted scale is halved.
    scale = std::min(scale, kLargestPlanPixel / (reach * std::max(1.0f, 1 / aspect)));
    t.scaleX = scale;
    t.scaleY = -scale / aspect;
    // Centred in the client.
    t.offsetX = (w - t.scaleX * worldW) * 0.5f + (static_cast<float>(client.left) - t.scaleX * extent.minX);
    // scaleY * worldH is minus the plan's pixel height, so the last term is half the spare height.
    // With h 600, scaleY -100 and y from 1 to 5, the offset is 500 + 100 = 600 and the plan covers
    // rows 100 to 500.
    t.offsetY = static_cast<float>(client.top) - t.scaleY * extent.maxY + (t.scaleY * worldH + h) * 0.5f;
    AfterTransformChange();
    UpdateScrollBars(static_cast<int>(w) + 1, static_cast<int>(h) + 1);
    Repaint();
    return true;
}

// Every refusal comes before the transform is touched. The zoom then keeps one pixel over its
// world point by solving the offsets for the new scale.
bool SetZoom(float factor, bool aboutSnapPoint, std::string* why)
{
    EngineState& engine = Engine();
    WorldTransform& t = engine.transform;
    auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const std::string named = "the factor " + RefusalNumber(factor);
    // A factor that is not a number passes every comparison below, and would leave no scale.
    if (!(factor > 0) || !std::isfinite(factor))
        return refuse(named + " is not a positive number");
    // Only scaleX is tested: scaleY follows it with the pixel aspect.
    const float scale = t.scaleX * factor;
    // Each limit applies only in the direction of the zoom, because ShowAll and ZoomToRect may
    // leave a scale outside both. From 3 pixels a metre a factor of 1.5 is accepted, although 4.5
    // is still below the minimum.
    if ((factor > 1 && scale > kZoomMaxScale) || (factor < 1 && scale < kZoomMinScale))
        return refuse(named + " would take the scale from " + RefusalNumber(t.scaleX) + " to " +
                      RefusalNumber(scale) + " pixels a metre; the tile window shows " +
                      std::to_string(kZoomMinScale) + " to " + std::to_string(kZoomMaxScale));
    // Zooming out only brings the plan nearer to its origin in pixels, so just the enlarging case
    // is tested, with the larger of the two scales.
    if (factor > 1 && !PixelsExact(std::max(std::fabs(t.scaleX), std::fabs(t.scaleY)) * factor, {}))
        return refuse(named + " would carry the plan beyond " + RefusalNumber(kLargestPlanPixel) +
                      " pixels from the plan's origin");
    POINT fixed;
    if (aboutSnapPoint) {
        fixed = t.ToPixel(engine.snap.lastSnapped);
    } else {
        const RECT client = ClientRect();
        fixed = POINT{client.right / 2 + client.left, client.bottom / 2 + client.top};
    }
    // Must be read before the scales change, since it is the old transform that tells which world
    // point lies under the fixed pixel.
    const PointF world = t.ToWorld(fixed);
    t.scaleX *= factor;
    t.scaleY *= factor;
    // For pixel 400 over world 2, going from scale 100 to 200 changes the offset from 200 to 0,
    // and 200 * 2 + 0 is 400 again.
    t.offsetX = static_cast<float>(fixed.x) - t.scaleX * world.x;
    t.offsetY = static_cast<float>(fixed.y) - t.scaleY * world.y;
    AfterTransformChange();
    // Clamping may shift the view once more, so near the plan's edge the fixed point need not stay
    // in its place.
    ClampViewToPlan();
    const RECT client = ClientRect();
    UpdateScrollBars(client.right - client.left, client.bottom - client.top);
    Repaint();
    return true;
}

// The corners may come in any order, as only their distances and sums are used.
void ZoomToRect(float x1, float y1, float x2, float y2)
{
    const float dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
    if (dx < 0.01f || dy < 0.01f)
        return;
    const RECT client = ClientRect();
    const float w = static_cast<float>(client.right - client.left), h = static_cast<float>(client.bottom - client.top);
    const float qx = w / dx, qy = h / dy;
    // An empty client would give scale 0, by which the visible rectangle and snap distance are
    // later divided.
    if (qx == 0 || qy == 0)
        return;
    const float s = std::min(qx, qy);
    // The corners are tested along with the extent because the rectangle may reach outside the
    // plan.
    if (!PixelsExact(s, {x1, y1, x2, y2}))
        return;
    EngineState& engine = Engine();
    WorldTransform& t = engine.transform;
    t.scaleX = s;
    t.scaleY = -s;
    // Puts the rectangle's centre on the client's centre: x from 2 to 4 at s 400 in a width of 800
    // gives -800, so x = 3 lands on pixel 400. The y line adds because its scale is -s.
    t.offsetX = (w - s * (x1 + x2)) / 2;
    t.offsetY = (h + s * (y1 + y2)) / 2;
    AfterTransformChange();
    ClampViewToPlan();
    UpdateScrollBars(static_cast<int>(w), static_cast<int>(h));
    Repaint();
    // Paints at once instead of waiting for the message queue to reach WM_PAINT.
    if (engine.tileWindow)
        UpdateWindow(engine.tileWindow);
}

void ScrollView(bool vertical, int pixels)
{
    WorldTransform& t = Engine().transform;
    (vertical ? t.offsetY : t.offsetX) += static_cast<float>(pixels);
    AfterTransformChange();
    ClampViewToPlan();
    const RECT client = ClientRect();
    UpdateScrollBars(client.right - client.left, client.bottom - client.top);
    Repaint();
}

void ClampViewToPlan()
{
    EngineState& engine = Engine();
    // The tests below compare world values, so they need the rectangle of the current transform.
    RecomputeVisibleRect();
    const PlanExtent& e = engine.view.extent;
    const VisibleRect& v = engine.view.visible;
    WorldTransform& t = engine.transform;
    bool moved = false;
    // Only overshoots to the right and at the bottom are pulled back, never past the plan's
    // left or top edge.
    if (v.right > e.maxX && v.left > e.minX) {
        // For a plan from 0 to 10 seen from 4 to 12, the overshoot is 2 and the room on the left
        // 4, so the view moves by 2 to show 2 to 10. Seen from 1 to 13, the room of 1 is the
        // limit.
        t.offsetX += std::min(v.right - e.maxX, v.left - e.minX) * t.scaleX;
        moved = true;
    }
    if (v.top < e.maxY && v.bottom < e.minY) {
        // scaleY is negative, so subtracting raises the offset and moves the plan down in the
        // window.
        t.offsetY -= std::min(e.maxY - v.top, e.minY - v.bottom) * t.scaleY;
        moved = true;
    }
    // The offsets changed after the caches were refreshed, so these are renewed; the snap distance
    // depends on the scale alone and stays valid.
    if (moved) {
        engine.flags &= ~kFlagCornersValid;
        RecomputeVisibleRect();
    }
}

void UpdateScrollBars(int w, int h)
{
    EngineState& engine = Engine();
    if (!engine.tileWindow)
        return;
    const WorldTransform& t = engine.transform;
    const PlanExtent& e = engine.view.extent;
    // The upper left pixel belongs to the largest y, since the y axis is flipped.
    const POINT topLeft = t.ToPixel(PointF{e.minX, e.maxY}), bottomRight = t.ToPixel(PointF{e.maxX, e.minY});
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    // The range takes in 0 even when the plan begins to the right of the window's edge, so that
    // position 0 stays inside it. A plan from pixel -300 to 900 gives exactly that range.
    info.nMin = std::min<int>(0, topLeft.x);
    info.nMax = bottomRight.x;
    info.nPage = static_cast<UINT>(std::max(0, w));
    info.nPos = 0;  // the visible left edge is window x 0
    SetScrollInfo(engine.tileWindow, SB_HORZ, &info, TRUE);
    info.nMin = std::min<int>(0, topLeft.y);
    info.nMax = bottomRight.y;
    info.nPage = static_cast<UINT>(std::max(0, h));
    SetScrollInfo(engine.tileWindow, SB_VERT, &info, TRUE);
}

bool ScrollBarStep(int request, int16_t thumb, int size, int& pixels)
{
    // A client size of 500 gives a line of 20 and a page of 480 pixels, which leaves a strip of
    // the old view in sight. The minimum of 1 keeps a tiny window scrollable.
    const int line = std::max(1, size / 25), page = std::max(1, size * 24 / 25);
    switch (request) {
    case SB_LINEUP: pixels = line; return true;
    case SB_LINEDOWN: pixels = -line; return true;
    case SB_PAGEUP: pixels = page; return true;
    case SB_PAGEDOWN: pixels = -page; return true;
    // The range is measured from the window's edge, so the thumb's value is itself the distance to
    // move. Requests sent while the thumb is being dragged end in the default case, and the view
    // follows on release.
    case SB_THUMBPOSITION: pixels = -thumb; return true;
    default: return false;
    }
}

// The rounding differs from ScrollBarStep: a size of 500 still gives 20 and 480, but a line at
// size 20 is 0 pixels.
int ScrollCommandStep(int size, bool page) { return page ? (size * 24 + 24) / 25 : (size + 1) / 25; }

}  // namespace fliesen
