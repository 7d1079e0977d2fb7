// "msctls_progress32": how far a piece of work has come, as a bar of blocks or a smooth bar.
#include <algorithm>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinCommonControls.h"
#include "win/WinDecoration.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace win::detail {

namespace {

// Fills a bar in proportion to where a position lies between two limits, and answers the messages
// that change either. ProgressProcedure finds the window's ProgressState and passes it to
// SetRange, SetPosition or PaintProgress. Setting, adding and stepping end in SetPosition, which
// keeps the position within the limits. Changes invalidate the client area, and the drawing itself
// waits for the next paint message.
struct ProgressState : ClassState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

void PaintProgress(Window& w, HDC dc)
{
    const ProgressState& state = ControlState<ProgressState>(w);
    RECT r = ClientArea(w);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FillWithColour(dc, r, state.background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : state.background);
    // Leaves one pixel of background between the sunken edge and the bar.
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const bool vertical = (w.style & PBS_VERTICAL) != 0;
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int span = state.high - state.low;
    // The division below needs a span above zero; the edge and the background are already painted
    // by now.
    if (length <= 0 || span <= 0)
        return;
    // The product is formed in 64 bits because a wide range times the length can exceed an int.
    // Position 50 of 0 to 100 on a length of 198 fills 99 pixels.
    const int filled = static_cast<int>(static_cast<long long>(state.position - state.low) * length / span);
    HBRUSH brush = CreateSolidBrush(state.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : state.bar);
    if (w.style & PBS_SMOOTH) {
        RECT bar = r;
        if (vertical)
            bar.top = bar.bottom - filled;
        else
            bar.right = bar.left + filled;
        FillRect(dc, &bar, brush);
    } else {
        // Blocks two thirds as long as the bar is thick, with a gap of two pixels; the last one
        // may be cut by the end of the bar.
        const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
        const int block = std::max(2, thickness * 2 / 3);
        // A block that starts before the filled length is drawn whole: with blocks of 10 and 30
        // pixels filled, they start at 0, 12 and 24, and the last one reaches 34.
        for (int at = 0; at < filled; at += block + 2) {
            const int end = std::min(at + block, length);
            RECT piece = r;
            if (vertical) {
                piece.bottom = r.bottom - at;
                piece.top = r.bottom - end;
            } else {
                piece.left = r.left + at;
                piece.right = r.left + end;
            }
            FillRect(dc, &piece, brush);
        }
    }
    DeleteObject(brush);
}

// Takes the position in 64 bits so that callers can add to it without overflow, and clamps before
// narrowing. Returns the position from before the change.
int SetPosition(Window& w, ProgressState& state, long long position)
{
    const int old = state.position;
    state.position = static_cast<int>(std::clamp<long long>(position, state.low, state.high));
    if (state.position != old)
        InvalidateClient(w, nullptr, true, false);
    return old;
}

LRESULT SetRange(Window& w, ProgressState& state, int low, int high)
{
    // The former limits must be packed before they are overwritten, 16 bits for each: low in the
    // lower word, high in the upper.
    const LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.low), static_cast<WORD>(state.high)));
    if (low == high)
        return 0;  // an empty range is refused
    state.low = low;
    state.high = high;
    // A position outside the new limits moves to the nearer one: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    state.position = std::clamp(state.position, std::min(low, high), std::max(low, high));
    InvalidateClient(w, nullptr, true, false);
    return old;
}

}  // namespace

LRESULT ProgressProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ProgressState& state = ControlState<ProgressState>(*w);
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintProgress(*w, dc); });
    // Claims the erasing as done, since PaintProgress fills the background itself.
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE:
        return SetRange(*w, state, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
    case PBM_SETRANGE32: return SetRange(*w, state, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{state.low, state.high};
        // The structure is optional; wParam picks which limit is returned, nonzero for the low
        // one.
        return wParam ? state.low : state.high;
    case PBM_SETPOS: return SetPosition(*w, state, static_cast<int>(wParam));
    case PBM_GETPOS: return state.position;
    case PBM_DELTAPOS: return SetPosition(*w, state, static_cast<long long>(state.position) + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        const int old = state.step;
        state.step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        long long next = static_cast<long long>(state.position) + state.step;
        // Only the excess over the high end is carried round: in 0 to 100, position 95 with step
        // 10 gives 105 and then 5.
        if (next > state.high)
            next = state.low + (next - state.high);  // starts again from the beginning
        // A negative step wraps the other way: position 5 with step -10 gives -5 and then 95.
        if (next < state.low)
            next = state.high - (state.low - next);
        return SetPosition(*w, state, next);
    }
    case PBM_SETBARCOLOR: {
        const COLORREF old = state.bar;
        state.bar = static_cast<COLORREF>(lParam);
        InvalidateClient(*w, nullptr, true, false);
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = state.background;
        state.background = static_cast<COLORREF>(lParam);
        InvalidateClient(*w, nullptr, true, false);
        return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
