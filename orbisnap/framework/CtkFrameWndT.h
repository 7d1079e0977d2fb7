// The toolkit's main frame over a class-library frame base: its placement is kept in the
// application profile, it has a full-screen mode with a tool bar and a docking layout of its own,
// its message-bar prompts come from the message server, and commands reach the focused pane.
#pragma once

#include "CtkToolBar.h"
#include "mfc/CDockState.h"
#include "mfc/CRect.h"

class CtkMouseTracker;

template <class TBase>
class CtkFrameWndT : public TBase {
public:
    // Commands of the frame.
    static constexpr UINT kShowFullScreenToolBar = 802;
    static constexpr UINT kToggleFullScreen = 815;
    // The message shown in the message bar when nothing else is.
    static constexpr int kIdleMessage = 100005;

    CtkFrameWndT() = default;
    ~CtkFrameWndT() override;

    // Places the window where the profile says, scaled from the screen it was written on to this
    // one and kept on the screen; without a whole placement, where the frame base puts it.
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    // The active view, the focused pane, the frame, then the application.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    bool IsFullScreen() const { return m_fullScreen; }
    void ToggleFullScreen();
    // The tool bar shown in full screen; the program makes it (with the widget of its buttons).
    CtkToolBar& GetFullScreenToolBar() { return m_fullScreenToolBar; }
    CtkMouseTracker* GetMouseTracker() const { return m_tracker; }

    // The profile sections of the bar layouts and of the placement.
    static constexpr const char* kNormalBarSection = "BarSettings\\Normal";
    static constexpr const char* kFullScreenBarSection = "BarSettings\\FullScreen";
    static constexpr const char* kFrameSection = "Frame";

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Status, the normal rectangle and the screen size, to the profile.
    void SavePlacement();
    bool OnFrameCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
    void OnEnterIdle(UINT reason);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    bool IsFullScreenToolBarVisible();

    bool m_fullScreen = false;
    CRect m_fullScreenRect{0, 0, 0, 0};
    WINDOWPLACEMENT m_placement{};  // the one to go back to from full screen
    CDockState m_normalState;
    CDockState m_fullScreenState;
    CtkMouseTracker* m_tracker = nullptr;  // owned, a child window of the frame
    CtkToolBar m_fullScreenToolBar;
};
