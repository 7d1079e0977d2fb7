// A status bar control.
#pragma once

#include "mfc/CString.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Drives a status bar control through SB_ messages; the parts and their texts belong to the
// control. SetParts divides the bar first, and the part numbers used elsewhere count from zero
// along that division.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        InitCommonControls();
        return CWnd::Create(STATUSCLASSNAMEA, nullptr, style, rect, parent, id);
    }
    // Part and drawing type share one parameter, the part in the low byte: part 1 with type 0x0200
    // sends 0x0201.
    BOOL SetText(LPCSTR text, int part, int type)
    {
        return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text)));
    }
    CString GetText(int part, int* type = nullptr) const;
    int GetTextLength(int part, int* type = nullptr) const;
    // The edges are right-hand client positions, not widths, and -1 runs to the border: {100, -1}
    // makes two parts, split at 100.
    BOOL SetParts(int count, int* edges)
    {
        return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
    }
    int GetParts(int count, int* edges) const
    {
        return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
    }
    BOOL GetRect(int part, LPRECT rect) const
    {
        return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(rect)));
    }
    void SetMinHeight(int height) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height)); }
    void SetSimple(BOOL simple = TRUE) { SendMessage(SB_SIMPLE, static_cast<WPARAM>(simple)); }
    BOOL IsSimple() const { return static_cast<BOOL>(SendMessage(SB_ISSIMPLE)); }
};
