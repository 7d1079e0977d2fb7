// An abstract drawing surface of the framework: every window is one.
#pragma once

#include "core/CtvPoint.h"
#include "core/CtvRect.h"

class CtvDragEvent;
class CtvToolEvent;

// Positions are in the pane's client coordinates unless an operation says screen; content
// coordinates are client coordinates plus the scroll position. The defaults are those of a pane
// without a window: an empty client area at the screen's origin that never scrolls. The window
// classes give them their window's answers.
class CtvPane {
public:
    CtvPane() = default;
    CtvPane(const CtvPane&) = delete;
    CtvPane& operator=(const CtvPane&) = delete;
    virtual ~CtvPane()
    {
        if (MouseHolder() == this)
            MouseHolder() = nullptr;
    }

    // The part of the pane at the point; -1 for none.
    virtual int HitTest(const CtvPoint& /*point*/) { return -1; }
    virtual void GetClientRect(CtvRect& rect) const { rect.Set(0, 0, 0, 0); }
    // The client area in the parent pane's content coordinates (its own client area without one).
    virtual void GetRectInParent(CtvRect& rect) const { GetClientRect(rect); }
    virtual void GetScreenRect(CtvRect& rect) const
    {
        GetClientRect(rect);
        ClientToScreen(rect);
    }
    virtual void InvalidateAll() {}
    virtual void Invalidate(const CtvRect& /*rect*/) {}
    virtual void Validate(const CtvRect* /*rect*/) {}  // null: all of it
    // Invalidates, erases and paints at once; null: all of it.
    virtual void Redraw(const CtvRect* /*rect*/) {}
    virtual CtvPoint GetCursorPos() { return CtvPoint(0, 0); }  // on the screen
    // The pane under a screen position, or null.
    virtual CtvPane* PaneFromScreenPoint(const CtvPoint& /*screenPoint*/) const { return nullptr; }
    // Both conversions work in place; a rectangle has both corners converted.
    virtual void ClientToScreen(CtvRect& rect) const
    {
        CtvPoint topLeft(rect.left, rect.top), bottomRight(rect.right, rect.bottom);
        ClientToScreen(topLeft);
        ClientToScreen(bottomRight);
        rect.Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    virtual void ClientToScreen(CtvPoint& /*point*/) const {}
    virtual void ScreenToClient(CtvRect& rect) const
    {
        CtvPoint topLeft(rect.left, rect.top), bottomRight(rect.right, rect.bottom);
        ScreenToClient(topLeft);
        ScreenToClient(bottomRight);
        rect.Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    virtual void ScreenToClient(CtvPoint& /*point*/) const {}
    // Scrolls the content by the delta; answers the delta applied.
    virtual CtvPoint PanBy(const CtvPoint& delta) { return ScrollTo(GetScrollPosition() - delta); }
    // The final rectangle of a rubber band, in content coordinates (it may be backwards).
    virtual void OnRectTracked(const CtvRect& /*rect*/, CtvToolEvent& /*event*/) {}
    virtual void SetScrollExtent(int /*width*/, int /*height*/) {}
    virtual CtvPoint GetScrollPosition() const { return CtvPoint(0, 0); }
    // Both clamp the position to the extent; ScrollTo moves the pixels and answers the delta
    // applied (old position minus new), SetScrollPosition redraws everything.
    virtual CtvPoint ScrollTo(const CtvPoint& /*position*/) { return CtvPoint(0, 0); }
    virtual void SetScrollPosition(const CtvPoint& /*position*/) {}
    virtual CtvPoint ClientToContent(const CtvPoint& point) const { return point + GetScrollPosition(); }
    virtual CtvPoint ContentToClient(const CtvPoint& point) const { return point - GetScrollPosition(); }
    // Takes the keyboard focus when the pane accepts it.
    virtual bool TakeFocus() { return false; }
    virtual void SetWindowRect(const CtvRect& /*rect*/, bool /*redraw*/) {}
    virtual void MoveTo(int /*x*/, int /*y*/, bool /*redraw*/) {}
    virtual CtvPoint GetPosition() const { return CtvPoint(0, 0); }
    // A cursor id of a tool (see CtqWnd::SetCursor).
    virtual void SetCursor(int /*id*/) {}
    virtual void OnGotFocus(CtvPane* /*previous*/) {}
    virtual void OnLostFocus(CtvPane* /*next*/) {}
    virtual CtvPane* GetParentPane() const { return nullptr; }
    virtual void OnChildGotFocus(CtvPane* /*child*/) {}
    virtual void OnMouseEnter(const CtvPoint& /*point*/) {}
    virtual void OnMouseHover(const CtvPoint& /*point*/) {}
    virtual void OnMouseLeave() {}
    virtual bool IsHovered() const { return m_hovered; }
    // Whether a drag released here would be dropped here.
    virtual bool CanDrop(CtvDragEvent* /*event*/) { return false; }
    // Takes the dropped object.
    virtual void OnDrop(CtvDragEvent* /*event*/) {}
    virtual void SetTimer(int /*id*/, int /*milliseconds*/) {}
    virtual void KillTimer(int /*id*/) {}
    virtual void OnTimer(int /*id*/) {}
    // The class library's idle update of commands.
    virtual void OnIdleUpdate() {}

    // Client to content for both corners, and back.
    CtvRect ConvertRect(const CtvRect& rect) const
    {
        const CtvPoint a = ClientToContent(CtvPoint(rect.left, rect.top));
        const CtvPoint b = ClientToContent(CtvPoint(rect.right, rect.bottom));
        return CtvRect(a.x, a.y, b.x, b.y);
    }
    CtvRect ContentToClientRect(const CtvRect& rect) const
    {
        const CtvPoint a = ContentToClient(CtvPoint(rect.left, rect.top));
        const CtvPoint b = ContentToClient(CtvPoint(rect.right, rect.bottom));
        return CtvRect(a.x, a.y, b.x, b.y);
    }
    void HandleSetFocus(CtvPane* previous)
    {
        OnGotFocus(previous);
        if (CtvPane* parent = GetParentPane())
            parent->OnChildGotFocus(this);
    }
    void HandleKillFocus(CtvPane* next) { OnLostFocus(next); }
    void SetFocusable(bool accepts) { m_acceptsFocus = accepts; }
    bool GetStateFlag() const { return m_acceptsFocus; }  // accepts the keyboard focus
    // The pointer may be followed here: no pane holds the mouse for a drag, or this one does.
    bool MayTrackMouse() const { return !MouseHolder() || MouseHolder() == this; }
    void HandleMouseEnter(const CtvPoint& point)
    {
        if (!MayTrackMouse())
            return;
        m_hovered = true;
        OnMouseEnter(point);
    }
    void HandleMouseHover(const CtvPoint& point)
    {
        if (!MayTrackMouse())
            return;
        m_hovered = true;
        OnMouseHover(point);
    }
    void HandleMouseLeave()
    {
        if (!MayTrackMouse() && !m_hovered)
            return;
        m_hovered = false;
        OnMouseLeave();
    }
    // The pane that receives the drag in progress, process-wide; null when none. A pane that goes
    // away stops holding it.
    static void SetMouseHolder(CtvPane* pane) { MouseHolder() = pane; }
    static CtvPane* GetMouseHolder() { return MouseHolder(); }

private:
    static CtvPane*& MouseHolder()
    {
        static CtvPane* holder = nullptr;
        return holder;
    }

    bool m_hovered = false;
    bool m_acceptsFocus = true;
};
