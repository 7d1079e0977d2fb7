// A progress bar.
#pragma once

#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Drives a progress bar window by messages; range, position and step are kept by the control, not
// here. After Create, a caller sets the range, then moves the bar by SetPos, OffsetPos or SetStep
// with StepIt.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // The progress bar class must be registered before a window of it can be made.
        InitCommonControls();
        return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
    }
    // Both limits are packed into 16 bits each: 0 and 100 travel as 0x00640000. Larger limits need
    // SetRange32.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const
    {
        PBRANGE range{};
        // The limits come back through the structure, so the message's own result is ignored.
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        lower = range.iLow;
        upper = range.iHigh;
    }
    // Returns the previous position, not the new one.
    int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, colour)); }
    COLORREF SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, colour)); }
};
