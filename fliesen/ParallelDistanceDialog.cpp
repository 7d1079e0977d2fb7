/*
 * Edits the engine's parallel distance in a modal dialog: the engine keeps metres, the controls
 * show centimetres. DistanceProc fills the edit and the spinner from the engine's state when the
 * dialog opens and takes the text back on OK. The value passes only through that state, so a
 * caller reads it there once RunParallelDistanceDialog has answered IDOK.
 */
#include "fliesen/ParallelDistanceDialog.h"

#include <cfloat>
#include <cmath>

#include "fliesen/EngineState.h"
#include "fliesen/SystemChores.h"
#include "win/WinCommonControls.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr int kEditDistance = 1001;  // centimetres
constexpr int kSpinner = 2406;
constexpr int kSpinnerRange = 10000;  // centimetres either way
constexpr float kDefaultDistance = 100;  // metres, after an invalid entry

INT_PTR DistanceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    EngineState& engine = Engine();
    switch (message) {
    case WM_INITDIALOG: {
        // FLT_MAX stands for no valid distance. The default is stored at once, so it stays even if
        // the dialog is then cancelled.
        if (engine.parallelDistance == FLT_MAX)
            engine.parallelDistance = kDefaultDistance;
        HWND edit = GetDlgItem(dialog, kEditDistance);
        float centimetres = engine.parallelDistance * 100;
        NumberEdit(edit, centimetres, false);
        HWND spinner = GetDlgItem(dialog, kSpinner);
        SendMessageA(spinner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        SendMessageA(spinner, UDM_SETRANGE32, static_cast<WPARAM>(-kSpinnerRange), kSpinnerRange);
        SendMessageA(spinner, UDM_SETPOS32, 0, static_cast<LPARAM>(std::lround(centimetres)));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            float centimetres = FLT_MAX;
            // A typed 250 is stored as 2.5. IDOK alone does not promise a number: FLT_MAX must be
            // ruled out before calculating with the distance.
            engine.parallelDistance =
                NumberEdit(GetDlgItem(dialog, kEditDistance), centimetres, true) ? centimetres * 0.01f : FLT_MAX;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR RunParallelDistanceDialog(HWND owner)
{
    return DialogBoxParamA(Engine().instance, MAKEINTRESOURCEA(kParallelDistanceDialog), owner, DistanceProc, 0);
}

}  // namespace fliesen
