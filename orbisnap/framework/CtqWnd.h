// The framework window: a window of the class library that is a view with a tool, a command widget
// and a message dispatcher.
#pragma once

#include "CtkDispatchMessage.h"
#include "CtqCommandWidget.h"
#include "core/CtvSize.h"
#include "core/CtvToolHandler.h"
#include "core/CtvView.h"
#include "mfc/CWnd.h"

class Ctv2DDraw;

// Every message goes to the dispatcher first, with the tool of the tool handler (none before the
// window is created); the messages it handles stop there with a result of 0. Commands and their
// updates go to the command map before the class library's routing.
//
// The content can be larger than the client area (the scroll extent); the scroll position is the
// content point at the client's top left. Axis 1 is horizontal, 0 vertical.
class CtqWnd : public CWnd, public CtvView, public CtvToolHandler, public CtqCommandWidget, public CtkDispatchMessage {
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 0;
    // Cursor ids of tools, besides the program's cursor resources 0 to 1000000.
    static constexpr int kDefaultCursorResource = 10005;
    static constexpr int kDefaultCursor = 1000001;
    static constexpr int kTextCursor = 1000002;
    static constexpr int kWaitCursor = 1000003;

    CtqWnd() = default;
    ~CtqWnd() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    CtvToolController* GetToolController() override;
    void RegisterCommands() override {}  // a plain window maps no commands
    void CaptureMouse() override;
    void ReleaseMouse() override;

    // The pane, answered by the window.
    void GetClientRect(CtvRect& rect) const override;
    void GetRectInParent(CtvRect& rect) const override;
    void InvalidateAll() override;
    void Invalidate(const CtvRect& rect) override;
    void Validate(const CtvRect* rect) override;
    void Redraw(const CtvRect* rect) override;
    CtvPoint GetCursorPos() override;
    CtvPane* PaneFromScreenPoint(const CtvPoint& screenPoint) const override;
    void ClientToScreen(CtvPoint& point) const override;
    void ClientToScreen(CtvRect& rect) const override { CtvPane::ClientToScreen(rect); }
    void ScreenToClient(CtvPoint& point) const override;
    void ScreenToClient(CtvRect& rect) const override { CtvPane::ScreenToClient(rect); }
    // Stores the extent and clamps the position to it again.
    void SetScrollExtent(int width, int height) override;
    CtvPoint GetScrollPosition() const override { return m_scrollPosition; }
    CtvPoint ScrollTo(const CtvPoint& position) override;
    void SetScrollPosition(const CtvPoint& position) override;
    bool TakeFocus() override;
    // The rectangle is in the parent pane's client coordinates, less the inset.
    void SetWindowRect(const CtvRect& rect, bool redraw) override;
    void MoveTo(int x, int y, bool redraw) override;
    CtvPoint GetPosition() const override;
    // A negative id and 1000001 show the program's cursor 10005, 0 to 1000000 the program's cursor
    // with that id (low 16 bits), 1000002 the text cursor, 1000003 the wait cursor; other ids, and
    // cursors the program lacks, change nothing.
    void SetCursor(int id) override;
    CtvPane* GetParentPane() const override;
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;

    virtual bool HasFrame() { return false; }
    virtual int GetFrameWidth() { return 0; }
    // From the pane's position to its window's.
    virtual int GetInset() { return 0; }
    virtual int DrawFrame(Ctv2DDraw* /*draw*/) { return 0; }
    virtual bool HasScrollBar(int /*axis*/) { return false; }
    virtual int GetScrollBarWidth() { return 0; }
    // Clamps the position to [0, GetScrollMax] and stores it, redrawing at once when asked;
    // answers the old position minus the new one.
    virtual int SetScrollPos(int axis, int position, bool redraw);
    // How far the content reaches beyond the client area; 0 when it does not.
    virtual int GetScrollMax(int axis);
    // Moves the client pixels (inside the frame) by the delta and repaints only what they
    // uncovered, without erasing it.
    virtual void ScrollPixels(const CtvPoint& delta);
    // A window that takes its keys itself (an edit field, a button, a slider, a list or a combo
    // box) keeps them from the application's pre-translation: no accelerator and no dialog
    // navigation takes them first.
    virtual bool KeepsKeysFromPreTranslation() const { return false; }

    using CWnd::GetClientRect;
    using CWnd::Invalidate;
    using CWnd::ClientToScreen;
    using CWnd::ScreenToClient;
    using CWnd::SetTimer;
    using CWnd::KillTimer;
    bool IsCreated() const { return m_created; }
    CtvSize GetScrollExtent() const { return m_scrollExtent; }

private:
    CtvSize m_scrollExtent{0, 0};
    CtvPoint m_scrollPosition{0, 0};
    bool m_created = false;
};
