// A tooltip control.
#pragma once

#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"

// Drives a tooltip control, which shows a text when the mouse rests over a registered tool. A
// window and an id together name a tool, so later calls must repeat the pair given to AddTool.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A pop-up owned by the parent's window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // With the default text the control stores none and asks for it by notification when the tip
    // is due.
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACKA, const RECT* rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(CWnd* window, UINT textId, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    void SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect);
    void RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }
    void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(active)); }
    // The control derives its three delays from this one: 500 gives 500 ms before showing, 100
    // between tools and 5000 on display.
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
    void SetDelayTime(DWORD kind, int delay) { SendMessage(TTM_SETDELAYTIME, kind, static_cast<LPARAM>(delay)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    // A width also lets the text break into several lines; -1 removes the limit. Answers the
    // previous width.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    void Pop() { SendMessage(TTM_POP); }

private:
    void FillTool(TTTOOLINFOA& tool, CWnd* window, const RECT* rect, UINT_PTR id) const;
};
