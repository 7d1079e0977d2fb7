// The working mode, the selection and its exports, the double click and the popup menu.
#include <cfloat>
#include <cstring>
#include <string>

#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/PlanRefusal.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileView.h"
#include "fliesen/Zudedor.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

namespace {

// Each number is both the menu command and the id of the string resource with its caption, because
// AppendCommand loads the text by the same id. Changing a number here means changing the string
// table as well.
enum PopupCommand : int {
    kCommandProperties = 2201,
    kCommandTileList = 2204,
    kCommandDelete = 2205,
    kCommandOrigin = 2206,
    kCommandRotation = 2207,
    kCommandToFront = 2208,
    kCommandToBack = 2209,
    kCommandGrid = 2210,
    kCommandRectArea = 2211,
    kCommandPolygonArea = 2212,
    kCommandGuideLines = 2213,
    kCommandSelect = 2214,
    kCommandZoom = 2215,
    kCommandContour = 2216,
    kCommandRemoveTiles = 2217,
    kCommandRemoveFixedTiles = 2218,
};


// The index -1 stands for no selected guide line. The line's own mark is cleared before the index
// is given up, as the index is what finds the line.
void DeselectGuideLine()
{
    EngineState& engine = Engine();
    if (engine.selectedGuideLine >= 0)
        engine.guideLines.Select(engine.selectedGuideLine, false);
    engine.selectedGuideLine = -1;
}

// Clears the mark in the area as well as the engine's pointer; the two must agree, or an area
// would stay marked without being the selection.
void DeselectArea()
{
    EngineState& engine = Engine();
    if (engine.selectedArea)
        engine.selectedArea->SetSelected(false);
    engine.selectedArea = nullptr;
}

void AppendCommand(HMENU menu, int id, UINT flags = 0)
{
    // Starts out as an empty string, so a missing resource gives an item without a caption. A
    // local buffer is enough because AppendMenuA copies the text.
    char text[256] = {};
    LoadStringA(Engine().instance, static_cast<UINT>(id), text, sizeof text);
    AppendMenuA(menu, MF_STRING | flags, static_cast<UINT_PTR>(id), text);
}

UINT CheckedIf(bool on) { return on ? MF_CHECKED : MF_UNCHECKED; }

// Asks the caller to switch to `mode` unless one of the modes `a`, `b` is current.
void RequestMode(uint16_t mode, uint16_t a, uint16_t b)
{
    // The mode is not changed here; the host only gets a request. A gesture mode with two stages
    // passes both, so that choosing the command again halfway through does not ask to start over.
    const uint16_t current = Engine().workingMode;
    if (current != a && current != b)
        SendEvent(kEventHostRequest, kRequestMouseMode, mode);
}

// fwExchangeBereichData's 0 for a record it does not apply: traced, kept in the person's words,
// and the value refused named as the thread's last error (set last, as the trace may change it).
int32_t RefuseAreaRecord(PlanRefusal which, const std::string& reason, const std::string& forPerson)
{
    TraceRefusal("fwExchangeBereichData", reason, forPerson);
    SetLastError(which);
    return 0;
}

}  // namespace

// Moves the selection to whatever lies at the point, testing the selected area's vertices, then
// guide lines, then areas. Every path answers 1, so callers read the outcome from selectedArea and
// selectedGuideLine. Selecting an area drops the guide line and the reverse, so a hit never leaves
// both selected. A miss clears the guide line and, unless kHitKeepSelection is given, the area.
int CBereichListe::HitTest(float x, float y, int32_t flags)
{
    EngineState& engine = Engine();
    const PointF point{x, y};
    CBereich* selected = engine.selectedArea;
    // Comes before the other tests so that a vertex can still be grabbed where a guide line or
    // another area covers it.
    if (selected && selected->HasFlag(kBereichMovable) && selected->FindVertexNear(point, engine.view.snapDistance) >= 0)
        return 1;  // the selection stays for a vertex drag
    if (flags & kHitGuideLines) {
        // Lines are tried before areas; otherwise a line crossing an area could not be picked
        // there.
        const int32_t line = engine.guideLines.HitTest(point, kSnapCollect);
        if (line >= 0) {
            if (line == engine.selectedGuideLine)
                return 1;
            DeselectGuideLine();
            engine.guideLines.Select(line, true);
            engine.selectedGuideLine = line;
            DeselectArea();
            SendEvent(kEventSelectionChanged);
            return 1;
        }
    }
    if (flags & kHitAreas) {
        for (const auto& object : m_objects) {
            if (!object->ContainsPoint(point))
                continue;
            const uint16_t f = object->flags;
            // A movable area passes at once unless it is also fixed. One that is not movable needs
            // both the kHitFixedWithTile request and its fixed flag, and a fixed one must carry a
            // tile texture besides. A click on a fixed area without tiles therefore counts as a
            // miss and clears the selection.
            bool qualifies = true;
            if (!(f & kBereichMovable))
                qualifies = (flags & kHitFixedWithTile) && (f & kBereichFixed);
            if (qualifies && (f & kBereichFixed))
                qualifies = object->layout.tileTexture != nullptr;
            if (!qualifies)
                break;  // the first object at the point decides
            DeselectGuideLine();
            // Hitting the selected area again changes nothing and sends no event.
            if (object.get() == engine.selectedArea)
                return 1;
            DeselectArea();
            object->SetSelected(true);
            engine.selectedArea = object.get();
            // Sent after the mark and the pointer are set, so a host that queries the selection
            // from its handler gets the new area. In rotation or origin mode a second event
            // follows, because the angle or origin on display now belongs to another area.
            SendEvent(kEventSelectionChanged);
            if (engine.workingMode == kModeRotation)
                SendEvent(kEventAngleChanged);
            else if (engine.workingMode == kModeOrigin)
                SendEvent(kEventOriginChanged);
            // The button is asked for here because the hit test also runs without a mouse press,
            // for example from fwToggleObjektSelAtPoint.
            if (LeftButtonDown())
                engine.flags |= kFlagButtonOnSelection;
            return 1;
        }
    }
    // Reached when nothing was hit or the first area at the point did not qualify. The selection
    // event goes out even if nothing had been selected before.
    DeselectGuideLine();
    if (!(flags & kHitKeepSelection))
        DeselectArea();
    if (engine.workingMode == kModeRotation)
        SendEvent(kEventAngleChanged);
    else if (engine.workingMode == kModeOrigin)
        SendEvent(kEventOriginChanged);
    SendEvent(kEventSelectionChanged);
    return 1;
}

// Serves single clicks too: with `isDouble` false it only selects. The hit test runs first, so the
// options asked for belong to the object under the pointer and not to an earlier selection. Area
// options open only in select mode, guide line options in any mode.
void OnDoubleClick(int x, int y, bool isDouble)
{
    EngineState& engine = Engine();
    const PointF point = engine.transform.ToWorld(POINT{x, y});
    engine.gesture.lastClick = point;
    engine.lastPointer = point;
    engine.areas.HitTest(point.x, point.y, kHitAreas | kHitGuideLines | kHitFixedWithTile);
    if (!isDouble)
        return;
    if (engine.selectedArea && engine.workingMode == kModeSelect)
        SendEvent(kEventAreaOptions, 0, 0);
    else if (engine.selectedGuideLine >= 0)
        SendEvent(kEventGuideLineOptions, 0, 0);
}

// Builds one of three menus: for a selected guide line, for a selected area, or for the view when
// neither is selected. The caller owns the returned menu and has to destroy it.
HMENU BuildPopupMenu()
{
    const EngineState& engine = Engine();
    HMENU menu = CreatePopupMenu();
    const CBereich* selected = engine.selectedArea;
    const CBereich* fixed = engine.areas.FixedObject();
    if (engine.selectedGuideLine >= 0) {
        AppendCommand(menu, kCommandDelete);
        AppendCommand(menu, kCommandProperties);
    } else if (selected) {
        const bool tiled = selected->layout.tileTexture != nullptr;
        // Without a tile texture these items stay visible but grey, so the menu keeps its layout;
        // the remove command is left out altogether.
        const UINT needsTile = tiled ? 0 : MF_DISABLED | MF_GRAYED;
        AppendCommand(menu, kCommandOrigin, needsTile);
        AppendCommand(menu, kCommandRotation, needsTile);
        AppendCommand(menu, kCommandToFront);
        AppendCommand(menu, kCommandToBack);
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendCommand(menu, kCommandProperties, needsTile);
        if (tiled)
            AppendCommand(menu, kCommandRemoveTiles);
        // The fixed area gets no delete item; its tiles can be removed, but not the area itself.
        if (selected != fixed)
            AppendCommand(menu, kCommandDelete);
    } else {
        const uint16_t mode = engine.workingMode;
        AppendCommand(menu, kCommandTileList, CheckedIf(engine.flags & kFlagTileList));
        AppendCommand(menu, kCommandGrid, CheckedIf(engine.flags & kFlagGrid));
        AppendCommand(menu, kCommandContour, CheckedIf(engine.flags & kFlagContour));
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendCommand(menu, kCommandSelect, CheckedIf(mode == kModeSelect));
        AppendCommand(menu, kCommandGuideLines, CheckedIf(mode == kModeGuideLineFirst || mode == kModeGuideLineSecond));
        AppendCommand(menu, kCommandRectArea, CheckedIf(mode == kModeRectFirst || mode == kModeRectDrag));
        AppendCommand(menu, kCommandPolygonArea, CheckedIf(mode == kModePolygon));
        AppendCommand(menu, kCommandZoom, CheckedIf(mode == kModeZoomRect));
        // Lets the fixed area's tiles be removed without selecting it first.
        if (fixed && fixed->layout.tileTexture) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendCommand(menu, kCommandRemoveFixedTiles);
        }
    }
    return menu;
}

void ShowPopupMenu(int screenX, int screenY)
{
    EngineState& engine = Engine();
    if (engine.flags & kFlagPreviewDrawn) {
        DrawParallelPreview();  // a right click while a parallel line is previewed asks its distance
        return;
    }
    HWND window = engine.tileWindow;
    if (!window)
        return;
    // Built before the cancel event goes out, so the menu shows the selection and mode of the
    // moment of the click even if the host changes them in response.
    HMENU menu = BuildPopupMenu();
    SendEvent(kEventCancelAction);
    const HCURSOR previous = SetCursor(engine.arrowCursor);
    // The owner window must be in the foreground, or the menu would not close when the user clicks
    // outside it. The message posted after TrackPopupMenu belongs to the same known Windows
    // pattern.
    SetForegroundWindow(window);
    // Without TPM_RETURNCMD the choice arrives at the window as WM_COMMAND and not as a return
    // value, so nothing is evaluated here.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, screenX, screenY, 0, window, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    SetCursor(previous);
    DestroyMenu(menu);
}

// Carries out a menu choice. Deleting, reordering and removing tiles happen here, while modes and
// display switches are only requested from the host. A switch request carries the wanted state,
// the opposite of the present one: with the grid on, 0 is sent.
void OnPopupCommand(int id)
{
    EngineState& engine = Engine();
    CBereich* selected = engine.selectedArea;
    const uint16_t none = 0;
    switch (id) {
    case kCommandProperties:
        // Asks in the same order as BuildPopupMenu, guide line first, so the options match the
        // menu that was shown.
        if (engine.selectedGuideLine >= 0)
            SendEvent(kEventGuideLineOptions);
        else if (selected)
            SendEvent(kEventAreaOptions);
        break;
    case kCommandTileList:
        SendEvent(kEventHostRequest, kRequestTileList, (engine.flags & kFlagTileList) ? 0 : 1);
        break;
    case kCommandDelete: fwDeleteSelectedObjects(); break;
    case kCommandOrigin: RequestMode(kModeOrigin, kModeOrigin, none); break;
    case kCommandRotation: RequestMode(kModeRotation, kModeRotation, none); break;
    case kCommandToFront: ChangeZOrderOfBereich(1); break;
    case kCommandToBack: ChangeZOrderOfBereich(0); break;
    case kCommandGrid: SendEvent(kEventHostRequest, kRequestGrid, (engine.flags & kFlagGrid) ? 0 : 1); break;
    case kCommandRectArea: RequestMode(kModeRectFirst, kModeRectFirst, kModeRectDrag); break;
    case kCommandPolygonArea: RequestMode(kModePolygon, kModePolygon, none); break;
    case kCommandGuideLines: RequestMode(kModeGuideLineFirst, kModeGuideLineFirst, kModeGuideLineSecond); break;
    case kCommandSelect: RequestMode(kModeSelect, kModeSelect, none); break;
    case kCommandZoom: RequestMode(kModeZoomRect, kModeZoomRect, none); break;
    case kCommandContour:
        SendEvent(kEventHostRequest, kRequestContour, (engine.flags & kFlagContour) ? 0 : 1);
        break;
    case kCommandRemoveTiles:
        if (!selected)
            break;
        selected->RemoveTextur();
        // A fixed area without tiles cannot be selected by HitTest, so it loses its selection
        // along with its tiles. Other areas stay selected. The event follows in both cases, as the
        // host's values for the area are out of date.
        if (selected == engine.areas.FixedObject())
            DeselectArea();
        SendEvent(kEventSelectionChanged);
        break;
    case kCommandRemoveFixedTiles:
        if (CBereich* fixed = engine.areas.FixedObject()) {
            fixed->RemoveTextur();
            if (selected == fixed)
                DeselectArea();
        }
        break;
    default: break;
    }
}

// The high bit means pressed. GetKeyState reports the state belonging to the message being
// handled, not the physical button at this instant.
bool LeftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

}  // namespace fliesen

// ---- exports ----

using namespace fliesen;

// Switches the mode and drops what a half-finished gesture left behind: the hovered area and edge,
// the parallel line's base and the two base points. Only the low 16 bits of `mode` count, and the
// answer is the new mode, not the previous one.
int32_t fwSetMouseMode(int32_t mode)
{
    EngineState& engine = Engine();
    const uint16_t old = engine.workingMode, next = static_cast<uint16_t>(mode);
    // A point far outside any plan stands for "over nothing". The call comes before hoveredArea is
    // reset below, while the engine still knows which area was hovered.
    if (old == kModeTileDrop)
        HoverHighlight(FLT_MAX, FLT_MAX);
    // True only when select mode is entered or left: from select to zoom repaints the area, from
    // zoom to polygon does not.
    if ((old == kModeSelect) != (next == kModeSelect) && engine.selectedArea)
        engine.selectedArea->Invalidate();  // its marks depend on the mode
    engine.workingMode = next;
    engine.flags &= ~kFlagParallelBasePicked;
    engine.hoveredArea = nullptr;
    engine.hoveredEdge = 0;
    engine.gesture.baseA = engine.gesture.baseB = kNoPoint;
    return next;
}

// Does what a single click does, but takes plan coordinates instead of pixels. An object that is
// already selected stays selected.
int32_t fwToggleObjektSelAtPoint(float x, float y)
{
    EngineState& engine = Engine();
    engine.gesture.lastClick = PointF{x, y};
    engine.lastPointer = PointF{x, y};
    return engine.areas.HitTest(x, y, kHitAreas | kHitGuideLines | kHitFixedWithTile);
}

int32_t fwDeleteSelectedObjects()
{
    EngineState& engine = Engine();
    // Has to happen before the deletion: the hovered pointer would otherwise go on pointing to a
    // destroyed area.
    if (engine.hoveredArea && engine.hoveredArea == engine.selectedArea) {
        engine.hoveredArea = nullptr;
        engine.hoveredEdge = 0;
    }
    const int32_t areas = engine.areas.DeleteSelected();
    const int32_t lines = engine.guideLines.DeleteSelected();
    // Reset after the call, as the index no longer names the deleted line. The answer adds up the
    // results for areas and guide lines.
    engine.selectedGuideLine = -1;
    return areas + lines;
}

// Reads or writes the layout of the selected area through a 20-byte record, with the direction
// given by `get`. A read without a selection answers 0 silently, whereas a write also leaves a
// trace and a last error.
int32_t fwExchangeBereichData(void* record, int32_t get)
{
    EngineState& engine = Engine();
    CBereich* area = engine.selectedArea;
    if (!record)
        return 0;
    if (!area)
        return get ? 0 : RefuseAreaRecord(kPlanRefusalNone, "no area is selected", "aucune surface n'est sélectionnée");
    // Five 32-bit fields: joint colour, joint width (cm), angle (degrees), origin x and y (metres).
    auto* bytes = static_cast<unsigned char*>(record);
    TileLayout& layout = area->layout;
    if (get) {
        // Copied byte by byte because the record is an untyped pointer from the host and need not
        // be aligned for 32-bit access.
        std::memcpy(bytes, &layout.jointColour, 4);
        std::memcpy(bytes + 4, &layout.jointWidth, 4);
        std::memcpy(bytes + 8, &layout.angle, 4);
        std::memcpy(bytes + 12, &layout.originX, 4);
        std::memcpy(bytes + 16, &layout.originY, 4);
        return 1;
    }
    // The record is read into locals first, so the area's layout stays as it is until all checks
    // have passed.
    COLORREF colour;
    float width, angle, x, y;
    std::memcpy(&colour, bytes, 4);
    std::memcpy(&width, bytes + 4, 4);
    std::memcpy(&angle, bytes + 8, 4);
    std::memcpy(&x, bytes + 12, 4);
    std::memcpy(&y, bytes + 16, 4);
    // Values an area cannot take change nothing, not even the others: a joint wider than the
    // settings allow, an angle or origin beyond what a plan holds. The first is named.
    if (!IsJointWidth(width))
        return RefuseAreaRecord(kAreaJointWidthRefused,
                                RangeRefusal("the joint width", width, 0, kLargestJointWidth, "cm"),
                                RangeRefusalForPerson("la largeur du joint", width, 0, kLargestJointWidth, "cm"));
    // kNoValue is let through although it is not checked as an angle; it goes on to LayoutTiles as
    // it stands.
    if (angle != kNoValue && !IsPlanValue(angle))
        return RefuseAreaRecord(kAreaAngleRefused, PlanValueRefusal("the texture angle", angle, "degrees"),
                                PlanValueRefusalForPerson("l'angle de rotation", angle, "degrés"));
    if (!(x == kNoValue || y == kNoValue)) {
        if (!IsPlanValue(x))
            return RefuseAreaRecord(kAreaOriginXRefused, PlanValueRefusal("the texture origin x", x, "m"),
                                    PlanValueRefusalForPerson("l'origine x", x, "m"));
        if (!IsPlanValue(y))
            return RefuseAreaRecord(kAreaOriginYRefused, PlanValueRefusal("the texture origin y", y, "m"),
                                    PlanValueRefusalForPerson("l'origine y", y, "m"));
    }
    // The tile index comes from the area's present layout, as the record has no field for it: the
    // same tile is laid again with the new values.
    LayoutTiles(*area, layout.tileIndex, angle, width, colour, PointF{x, y});
    return 1;
}
