// The exports that lay tiles on an area.
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/Zudedor.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

using namespace fliesen;

namespace {

// The area a tile applied at a point goes to: the hovered one, else the topmost tiled area at the
// point inside the working area.
CBereich* TargetArea(PointF point)
{
    EngineState& engine = Engine();
    if (engine.hoveredArea)
        return engine.hoveredArea;
    if (!engine.workingArea.outline || !engine.workingArea.outline->ContainsPoint(point))
        return nullptr;
    for (size_t i = 0; i < engine.areas.Size(); ++i) {
        CBereich* area = engine.areas.At(i);
        if (area->kind == kKindTiled && area->ContainsPoint(point))
            return area;
    }
    return nullptr;
}

}  // namespace

int32_t SetTexturForBereich(float x, float y)
{
    EngineState& engine = Engine();
    const HCURSOR previous = SetCursor(engine.waitCursor);
    const int32_t tileIndex = engine.tileList.GetSelectedTileIndex();
    const bool hovered = engine.hoveredArea != nullptr;
    CBereich* area = TargetArea(PointF{x, y});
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
