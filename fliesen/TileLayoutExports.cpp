// The exports that lay tiles on an area and edit their texture origin and angle.
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileWindow.h"
#include "fliesen/Zudedor.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

using namespace fliesen;

namespace {

// The texture origin and angle edits pick an area as a click does, fixed tiled areas included,
// and keep the selection when nothing is hit.
constexpr int32_t kPickForTexture = kHitAreas | kHitFixedWithTile | kHitKeepSelection;

bool PointerOutsideWindow()
{
    const EngineState& engine = Engine();
    const POINT p = engine.snap.pointer;
    const RECT& client = engine.view.client;
    return p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom;
}

// Step 3, or step 2 with the left button held: the edits that change the area.
bool Applies(int32_t step, bool& drag)
{
    drag = step == kPhaseDrag && (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    return step == kPhaseFinish || drag;
}

// Picks the area on step 1; the selected area afterwards, null when none.
CBereich* Picked(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    if (step == kPhaseStart)
        engine.areas.HitTest(x, y, kPickForTexture);
    return engine.selectedArea;
}

}  // namespace

int32_t SetTexturForBereich(float x, float y)
{
    EngineState& engine = Engine();
    const HCURSOR previous = SetCursor(engine.waitCursor);
    const int32_t tileIndex = engine.tileList.GetSelectedTileIndex();
    const bool hovered = engine.hoveredArea != nullptr;
    CBereich* area = hovered ? engine.hoveredArea : FindTiledAreaAt(PointF{x, y});
    if (tileIndex >= 0 && area && area->kind == kKindTiled) {
        const TileLayout& kept = area->layout;
        bool laid;
        if (kept.tileTexture) {
            laid = LayoutTiles(*area, tileIndex, kept.angle, kept.jointWidth, kept.jointColour,
                               PointF{kept.originX, kept.originY});
        } else {
            const PointF origin = hovered ? PointF{kNoValue, kNoValue} : PointF{x, y};
            laid = LayoutTiles(*area, tileIndex, kNoValue, engine.defaultJointWidth, engine.defaultJointColour,
                               origin);
        }
        if (laid) {
            area->Invalidate();
            if (engine.tileWindow)
                UpdateWindow(engine.tileWindow);
            SendEvent(kEventSelectionChanged);
        }
    }
    SetCursor(previous);
    return 1;
}

int32_t SetUrsprungForBereich(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    CBereich* area = Picked(step, x, y);
    if (!area)
        return 0;
    engine.lastPointer = PointF{x, y};
    bool drag = false;
    if (PointerOutsideWindow() || !Applies(step, drag))
        return 1;
    // While the window repaints during a drag the marker is left out: it follows the pointer.
    if (drag)
        engine.flags |= kFlagOriginDrag;
    const int32_t result = SetUrsprung(*area, x, y, true);
    ToggleSnapMarker(false);
    engine.flags &= ~kFlagOriginDrag;
    return result;
}

int32_t SetWinkelForBereich(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    CBereich* area = Picked(step, x, y);
    if (!area)
        return 0;
    engine.lastPointer = PointF{x, y};
    DrawAnglePreview(PointF{kNoValue, kNoValue});
    bool drag = false;
    if (PointerOutsideWindow() || !Applies(step, drag))
        return 1;
    const int32_t result = SetWinkel(*area, x, y, true);
    ToggleSnapMarker(false);
    if (engine.tileWindow)
        UpdateWindow(engine.tileWindow);
    if (drag)
        DrawAnglePreview(PointF{x, y});
    return result;
}
