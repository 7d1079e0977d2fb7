/*
 * Turns the engine's pointer reports and numbered events into drawing steps and editor commands.
 * PositionCallback filters the position, then picks a step by report kind and by the working mode
 * kept in Program(), so a gesture is a chain of reports linked by mode changes. Most gestures need
 * mouse tracking on, while zoom starts and drags on untracked reports. EngineEventCallback serves
 * the events and passes code 2006 to HandleEngineRequest, whose return value goes back to the
 * engine. StartSheetCornerPick sets up tracking and the mode from which later pointer reports
 * carry on.
 */
#include "tegulon/FliesenProc.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tegulon/DrawActions.h"
#include "tegulon/FSpiegel.h"
#include "tegulon/Forms.h"
#include "tegulon/Program.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"

namespace tegulon {

namespace {

// Pointer reports of the engine.
enum PointerKind : int32_t {
    kMoveUntracked = 2,
    kMoveTracked = 3,
    kLeftDownUntracked = 6,
    kLeftDownTracked = 7,
    // Has no step: PositionCallback lets it fall through its default branch unnoticed.
    kRightUp = 8,
    // Also the upper bound of the known kinds in PositionCallback; a kind added above it needs
    // that test moved.
    kLeftUp = 9,
};

// A pointer step smaller than this (metres) is jitter.
constexpr float kJitter = 0.005f;

// The number of Windows' IDC_CROSS, passed to the engine as a plain integer.
constexpr int32_t kCrossCursor = 32515;

// Tests a range, so a mode numbered between these two counts as a special guide line. The switches
// below ask this only in their default branch, after the modes with steps of their own.
bool IsSpecialGuideLineMode(int32_t mode) { return mode >= kModeGuideHoriz && mode <= kModeGuideParallel; }

// The editor whose procedures the steps run; the engine reports only while its tile window, and
// so the editor, exists.
FSpiegel& OpenEditor()
{
    FSpiegel* editor = Editor();
    if (!editor)
        throw TegulonError(kErrorObjectRequired, "Objet requis (FSpiegel)");
    return *editor;
}

void ShowPosition(float x, float y)
{
    // Uses Editor() and not OpenEditor(), so a missing editor skips the display instead of raising
    // an error.
    FSpiegel* editor = Editor();
    if (!editor)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "x = %.2f, y = %.2f", static_cast<double>(x), static_cast<double>(y));
    editor->ShowCoordinates(text);
}

// Continues a gesture that a press or StartSheetCornerPick began. Modes that still wait for their
// first point, such as kModeRectFirst, have no case and ignore the move.
void OnMove(int32_t mode, float x, float y)
{
    switch (mode) {
    case kModeGuideSecond:
        GuideLineRubberBand();
        break;
    case kModeRectDrag:
    case kModeSheetSecond:
        Zudedor().fwDrawSelRect(kStepDrag, x, y);
        break;
    case kModeSelect:
    case kModeSheetMove:
        Zudedor().fwMoveSelectedItem(kStepDrag, x, y);
        break;
    case kModePolygon:
        Zudedor().fwDrawSelPolygon(kStepDrag, x, y);
        break;
    case kModeOrigin:
        Zudedor().SetUrsprungForBereich(kStepDrag, x, y);
        break;
    case kModeAngle:
        Zudedor().SetWinkelForBereich(kStepDrag, x, y);
        break;
    default:
        if (IsSpecialGuideLineMode(mode))
            Zudedor().fwDrawSpecialHLine(kStepDrag, x, y);
        break;
    }
}

// Rectangles and sheets take two presses: the first starts the shape and switches the mode, the
// second finishes it. For example kModeRectFirst runs kStepStart and becomes kModeRectDrag, moves
// then run kStepDrag, and the next press runs kStepFinish.
void OnLeftDownTracked(int32_t mode, float x, float y)
{
    switch (mode) {
    case kModeGuideFirst:
        GuideLineFirstPoint();
        break;
    case kModeGuideSecond:
        GuideLineSecondPoint();
        OpenEditor().MenuModeHilfslinie_Click();
        break;
    case kModeRectFirst:
        Zudedor().fwDrawSelRect(kStepStart, x, y);
        SetWorkingMode(kModeRectDrag);
        break;
    case kModeRectDrag:
        Zudedor().fwDrawSelRect(kStepFinish, x, y);
        // Tracking ends before the menu command runs, so the command chooses the next mode with
        // the finished drag already closed.
        TrackingOff();
        OpenEditor().MenuModeBereich_Click();
        break;
    case kModeSelect:
        // One press both toggles the selection at the point and opens a move; OnLeftUp closes that
        // move even if the pointer never travelled.
        Zudedor().fwToggleObjektSelAtPoint(x, y);
        Zudedor().fwMoveSelectedItem(kStepStart, x, y);
        break;
    case kModePolygon:
        // Each press runs kStepStart again with the mode set anew; no pointer step in these
        // handlers finishes the polygon.
        SetWorkingMode(kModePolygon);
        Zudedor().fwDrawSelPolygon(kStepStart, x, y);
        break;
    case kModeOrigin:
        Zudedor().SetUrsprungForBereich(kStepStart, x, y);
        break;
    case kModeAngle:
        Zudedor().SetWinkelForBereich(kStepStart, x, y);
        break;
    case kModeSheetFirst:
        Zudedor().fwDrawSelRect(kStepStart, x, y);
        SetWorkingMode(kModeSheetSecond);
        break;
    case kModeSheetSecond:
        Zudedor().fwDrawSelRect(kStepFinish, x, y);
        TrackingOff();
        OpenEditor().MenuModeSelect_Click();
        break;
    default:
        if (IsSpecialGuideLineMode(mode))
            Zudedor().fwDrawSpecialHLine(kStepStart, x, y);
        break;
    }
}

// Ends the gestures that last while the button is held. Two-press rectangles have no case here, so
// releasing after their first press leaves them open.
void OnLeftUp(int32_t mode, float x, float y)
{
    switch (mode) {
    case kModeSelect:
        Zudedor().fwMoveSelectedItem(kStepFinish, x, y);
        break;
    case kModeOrigin:
        Zudedor().SetUrsprungForBereich(kStepFinish, x, y);
        break;
    case kModeAngle:
        Zudedor().SetWinkelForBereich(kStepFinish, x, y);
        break;
    case kModeZoom: {
        // Starts at 0, so the release is ignored unless the engine reports a visible rubber band.
        // Without one, zoom mode stays on and waits for a real drag.
        int32_t visible = 0;
        Zudedor().ExchangeLongValue(kSettingRubberBandVisible, &visible);
        if (visible) {
            Zudedor().fwDrawSelRect(kStepFinish, x, y);
            TrackingOff();
            OpenEditor().RestoreWorkingMode(Program().bytPreviousMode);
        }
        break;
    }
    case kModeSheetMove:
        // The sheet follows the pointer without a press of its own, so this release alone drops it
        // before selection mode returns.
        Zudedor().fwMoveSelectedItem(kStepFinish, x, y);
        OpenEditor().MenuModeSelect_Click();
        break;
    default:
        if (IsSpecialGuideLineMode(mode))
            Zudedor().fwDrawSpecialHLine(kStepFinish, x, y);
        break;
    }
}

// Sets a view toggle to `on` by running its menu command from the opposite state.
void SetToggle(bool& state, bool on, void (FSpiegel::*toggle)())
{
    // The command flips the state, so presetting the opposite makes the result independent of what
    // was shown before: asking for on while already on still ends on.
    state = !on;
    (OpenEditor().*toggle)();
}

}  // namespace

void PositionCallback(int32_t kind, float x, float y)
{
    ProgramState& program = Program();
    // Either axis is enough, and the distance counts from the last accepted point, so slow drift
    // adds up. With x last at 1.000, a report of 1.004 keeps 1.000 and 1.006 is accepted.
    if (std::fabs(x - program.fLastX) > kJitter || std::fabs(y - program.fLastY) > kJitter) {
        try {
            ShowPosition(x, y);
        } catch (const TegulonError&) {
            // The coordinates are a courtesy; the step runs all the same.
        }
        program.fLastX = x;
        program.fLastY = y;
    }
    // Read after the filter, so a press or release within the jitter range lands exactly on the
    // accepted point.
    const float px = program.fLastX, py = program.fLastY;
    // Copied once, so a mode set during a step takes effect only from the next report.
    const int32_t mode = program.lWorkingMode;
    switch (kind) {
    case kMoveUntracked:
        if (mode == kModeZoom)
            Zudedor().fwDrawSelRect(kStepDrag, px, py);
        break;
    case kMoveTracked:
        OnMove(mode, px, py);
        break;
    case kLeftDownUntracked:
        if (mode == kModeTileDrop)
            Zudedor().SetTexturForBereich(px, py);
        else if (mode == kModeZoom)
            Zudedor().fwDrawSelRect(kStepStart, px, py);
        break;
    case kLeftDownTracked:
        OnLeftDownTracked(mode, px, py);
        break;
    case kLeftUp:
        OnLeftUp(mode, px, py);
        break;
    default:
        // Known kinds without a case are dropped silently; only negative kinds and those from 10
        // up reach the editor.
        if (kind > kLeftUp || kind < 0)
            OpenEditor().FliesenEvent(kind);
        break;
    }
}

int32_t EngineEventCallback(int32_t code, int32_t a, int32_t b)
{
    try {
        FSpiegel* editor = Editor();
        // Must come before the check for an editor, because requests 23 and 24 have an answer of
        // their own, -1, when none is open.
        if (code == 2006)
            return HandleEngineRequest(a, b);
        // Every other event speaks to the open editor; none is left to act on without it.
        if (!editor)
            return 0;
        switch (code) {
        case 2000:
            editor->CheckWorkingModeItems();
            break;
        case 2002:
        case 2007:
            editor->CancelCurrentAction();
            break;
        case 2003:
            // An event does not pass through the menu, so the item's enabled state has to be
            // checked here.
            if (editor->IsMenuItemEnabled(ID_OPTIONS_BEREICH))
                editor->MenuOptionsBereich_Click();
            break;
        case 2004:
            ShowFliesenProp(editor->GetSafeHwnd(), a);
            break;
        case 2008:
            FillSerieCombo(editor->cmbHersteller, editor->cmbSerie);
            break;
        case 2010:
        case 2011:
            // The code itself, 2010 or 2011, tells UpdateStatusData which case it is.
            editor->UpdateStatusData(code);
            break;
        case 2012:
            editor->MenuOptionsHilfslinien_Click();
            break;
        case 2013:
            editor->OnSizeMove(a);
            break;
        case 2014:
        case 2015:
            StartSheetCornerPick(code == 2014);
            break;
        case 2016:
            editor->OnKeyDown(a);
            break;
        case 2017:
            editor->CheckToolbarRClick(a, b);
            break;
        default:
            break;
        }
    } catch (const TegulonError& error) {
        // The error stops here instead of unwinding into the engine, and the event then answers 0
        // like a handled one.
        ShowErrorMessage(error.Description());
    }
    return 0;
}

int32_t HandleEngineRequest(int32_t what, int32_t value)
{
    ProgramState& program = Program();
    // The paired codes are treated alike: `value`, not the code, decides between on and off or
    // names the mode.
    switch (what) {
    case 13:
    case 14:
        SetToggle(program.bContourShown, value != 0, &FSpiegel::MenuViewShape_Click);
        return 0;
    case 15:
    case 16:
        SetToggle(program.bTileListShown, value != 0, &FSpiegel::MenuViewFliesenliste_Click);
        return 0;
    case 17:
    case 18:
        OpenEditor().RestoreWorkingMode(value);
        return 0;
    case 19:
    case 20:
        SetToggle(program.bGridShown, value != 0, &FSpiegel::MenuViewRaster_Click);
        return 0;
    case 23:
        // Without an editor no manufacturer is chosen.
        return Editor() ? SelectedItemData(Editor()->cmbHersteller) : -1;
    case 24:
        return Editor() ? SelectedItemData(Editor()->cmbSerie) : -1;
    default:
        return 0;
    }
}

// The running action is cancelled before the new mode is set, so the cancel cannot undo it. With
// `first`, two presses follow through kModeSheetFirst and kModeSheetSecond; otherwise
// kModeSheetMove drags until the button is released.
void StartSheetCornerPick(bool first)
{
    FSpiegel& editor = OpenEditor();
    editor.CancelCurrentAction();
    editor.ShowFloatingToolWnd(false, false);
    // Switched on first because the sheet modes are served only by the tracked move and press
    // reports.
    Zudedor().fwSetMouseTrack(-1, 0, kCrossCursor);
    if (first) {
        SetWorkingMode(kModeSheetFirst);
        editor.ShowMsg("Sélectionnez le premier point d'angle de la feuille");
    } else {
        SetWorkingMode(kModeSheetMove);
        editor.ShowMsg("Sélectionnez le point pour le coin gauche supérieur de la feuille");
    }
    editor.CheckWorkingModeItems();
}

}  // namespace tegulon
