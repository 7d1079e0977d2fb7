// The tile window's view of the plan: the region that may be scrolled through, zoom, scrolling
// and the derived values (visible world rectangle, snap distance) kept in step with the transform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

// The region the view may scroll through: the working area plus a margin.
struct PlanExtent {
    float minX = 0, maxY = 0, maxX = 0, minY = 0;
};

// The visible part of the plan in world units; top is the largest visible y.
struct VisibleRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A wall-corner line across the plan, with its window end points cached per transform.
struct CornerLine {
    float position = 0;  // world x of a vertical line, world y of a horizontal one
    POINT start{0, 0};
    POINT end{0, 0};
    int32_t vertical = 0;
};

constexpr int kZoomMaxScale = 1000;  // pixels per metre
constexpr int kZoomMinScale = 5;
// The plan's window coordinates, taken from world 0, stay within this magnitude, where a float
// still tells a pixel from its neighbour both ways (world to window and back): a zoom that would
// carry the plan further out is refused, as one beyond the scale limits is. Far from world 0 the
// largest zoom is therefore smaller: about 2 pixels per metre at a thousand kilometres.
constexpr float kLargestPlanPixel = 1 << 21;
constexpr float kMinGridPixels = 5;  // grid points closer than this are not drawn

struct TileView {
    PlanExtent extent;
    VisibleRect visible;
    float aspect = 1;          // LOGPIXELSX / LOGPIXELSY of the tile window
    float snapDistance = 0;    // world units; SnapDistance pixels at the current scaleX
    float gridSpacing = 0;     // world units
    RECT client{0, 0, 0, 0};   // cached client rectangle for pointer hit tests
    std::vector<CornerLine> cornerLines;
    HWND form = nullptr;       // the caller's editor form, parent of the tile window
    HCURSOR currentCursor = nullptr;  // chosen by fwSetMouseTrack
    HCURSOR modeCursors[9] = {};      // 3600 to 3608, loaded on first use
    // Set while fwCreateTileWindow destroys an earlier window: the model the caller has just set
    // for the new window stays, and the suite window stays hidden.
    bool replacingWindow = false;
};

// Recomputes the snap distance from the pixel setting and scaleX.
void RecomputeSnapDistance();
// The visible world rectangle from the tile window's client rectangle.
void RecomputeVisibleRect();
// Fits the working area into the client (no larger than kLargestPlanPixel allows); false (view
// unchanged) without an area to fit.
bool ShowAll();
// Zooms about the client centre, or about the last snapped point; false, with the reason in `why`
// (may be null), when refused (a factor that is not a positive number, a scale beyond the limits,
// or the plan beyond kLargestPlanPixel).
bool SetZoom(float factor, bool aboutSnapPoint, std::string* why = nullptr);
// Nothing happens for a rectangle narrower or lower than a centimetre, or one whose scale would
// carry it or the plan beyond kLargestPlanPixel.
void ZoomToRect(float x1, float y1, float x2, float y2);
// Moves the view by `pixels` along one axis: positive moves it up or left, as a line up.
void ScrollView(bool vertical, int pixels);
// Pulls the view back where it overshoots the plan to the right or at the bottom.
void ClampViewToPlan();
// Scroll bars for a client of w x h pixels.
void UpdateScrollBars(int w, int h);
// The scroll step of a WM_HSCROLL or WM_VSCROLL request; false for a request that is ignored.
bool ScrollBarStep(int request, int16_t thumb, int size, int& pixels);
// fwScroll's step: a page or a line of `size` pixels, without a minimum.
int ScrollCommandStep(int size, bool page);

}  // namespace fliesen
