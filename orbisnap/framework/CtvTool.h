// The object that interprets the input of a view.
#pragma once

#include <cstdint>
#include <map>

#include "core/CtvEventDescription.h"

class Ctv2DDraw;
class CtvPane;
class CtvToolController;
class CtvToolEvent;

// The window layer turns every mouse, key, timer and activation message of a view into one call of
// its tool. Tools carry their cursor, context menu, auto-repeat timing and wish to capture the
// mouse, and may draw an overlay in the view. Every default does nothing unless it says otherwise.
//
// A tool may also say which events it wants through bindings (event descriptions by id), which a
// tool controller asks per event to pick one of its tools.
class CtvTool {
public:
    CtvTool() = default;
    CtvTool(const CtvTool&) = delete;
    CtvTool& operator=(const CtvTool&) = delete;
    virtual ~CtvTool() = default;

    // The first binding, in ascending id order, that matches the event becomes the matched
    // binding; false, and -1 as the matched binding, when none does.
    virtual bool MatchEvent(CtvToolEvent& event)
    {
        m_matchedBinding = -1;
        for (const auto& [id, description] : m_bindings) {
            if (description.Matches(event)) {
                m_matchedBinding = id;
                return true;
            }
        }
        return false;
    }

    // A cursor id: negative for the view's default cursor.
    virtual int GetCursor(CtvToolEvent& /*event*/) { return -1; }
    // A menu resource id; -1 for none.
    virtual int GetContextMenu(CtvToolEvent& /*event*/) { return -1; }
    virtual void OnPress(CtvToolEvent& /*event*/) {}  // before OnButtonDown and OnDoubleClick
    virtual void OnButtonDown(CtvToolEvent& /*event*/) {}
    virtual void OnRepeat(CtvToolEvent& /*event*/) {}
    virtual void OnButtonUp(CtvToolEvent& /*event*/) {}
    virtual void OnDoubleClick(CtvToolEvent& /*event*/) {}
    virtual void OnMove(CtvToolEvent& /*event*/) {}
    // The mouse moved with a button held since a press in this view.
    virtual void OnDrag(CtvToolEvent& /*event*/) {}
    virtual void OnWheel(CtvToolEvent& /*event*/) {}
    virtual void OnKeyDown(CtvToolEvent& /*event*/) {}
    virtual void OnKeyRepeat(CtvToolEvent& /*event*/) {}
    virtual void OnKeyUp(CtvToolEvent& /*event*/) {}
    virtual void OnChar(CtvToolEvent& /*event*/) {}
    virtual void OnCharRepeat(CtvToolEvent& /*event*/) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual bool CanDeselect() { return true; }
    virtual void OnAppActivate(CtvPane* view) { OnActivate(view); }
    virtual void OnAppDeactivate(CtvPane* view) { OnDeactivate(view); }
    virtual void OnActivate(CtvPane* /*view*/) {}
    virtual void OnDeactivate(CtvPane* /*view*/) {}
    virtual void Draw(Ctv2DDraw* /*draw*/) {}
    virtual void DrawGL(CtvPane* /*view*/) {}
    virtual bool DrawsInAllViews() const { return (m_flags & kDrawsInAllViews) != 0; }
    virtual void SetDrawsInAllViews(bool on) { SetFlag(kDrawsInAllViews, on); }
    // When off, the view repaints only the tool's overlay (an exclusive-or overlay), not its content.
    virtual bool DrawsOverContent() const { return (m_flags & kDrawsOverContent) != 0; }
    virtual void SetDrawsOverContent(bool on) { SetFlag(kDrawsOverContent, on); }
    virtual bool DrawsWhenInactive() const { return (m_flags & kDrawsWhenInactive) != 0; }
    virtual void SetDrawsWhenInactive(bool on) { SetFlag(kDrawsWhenInactive, on); }
    virtual CtvTool* GetPaintTool(CtvPane* /*view*/) { return nullptr; }
    virtual CtvTool* GetInactivePaintTool(CtvPane* /*view*/) { return nullptr; }
    virtual bool IsAutoRepeat() const { return (m_flags & kAutoRepeat) != 0; }
    virtual void SetAutoRepeat(bool on) { SetFlag(kAutoRepeat, on); }
    virtual int GetRepeatDelay() const { return m_repeatDelay; }
    virtual void SetRepeatDelay(int milliseconds) { m_repeatDelay = milliseconds; }
    virtual int GetRepeatInterval() const { return m_repeatInterval; }
    virtual void SetRepeatInterval(int milliseconds) { m_repeatInterval = milliseconds; }
    virtual bool CapturesMouse() const { return (m_flags & kCapturesMouse) != 0; }
    virtual void SetCapturesMouse(bool on) { SetFlag(kCapturesMouse, on); }
    virtual int GetTag() const { return -1; }
    virtual void Deselect() { OnDeselect(); }
    virtual void KeyDown(CtvToolEvent& event) { OnKeyDown(event); }  // the first key message
    virtual void KeyRepeat(CtvToolEvent& event) { OnKeyRepeat(event); }  // a key held down
    virtual void KeyUp(CtvToolEvent& event) { OnKeyUp(event); }

    // Stores the description under the id unless the id is taken.
    void AddBinding(int id, const CtvEventDescription& description) { m_bindings.emplace(id, description); }
    int GetMatchedBinding() const { return m_matchedBinding; }
    // The controller the tool was added to, or null.
    CtvToolController* GetController() const { return m_controller; }
    void SetController(CtvToolController* controller) { m_controller = controller; }

private:
    static constexpr uint8_t kCapturesMouse = 1 << 0;  // between press and release
    static constexpr uint8_t kAutoRepeat = 1 << 1;  // while a button is held
    static constexpr uint8_t kDrawsInAllViews = 1 << 2;  // not only in the view of the interaction
    static constexpr uint8_t kDrawsOverContent = 1 << 3;
    static constexpr uint8_t kDrawsWhenInactive = 1 << 4;  // while another tool is current

    void SetFlag(uint8_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    int m_repeatDelay = 200;  // milliseconds from the press to the first repeat
    int m_repeatInterval = 50;  // milliseconds between repeats
    uint8_t m_flags = kCapturesMouse | kDrawsOverContent;
    CtvToolController* m_controller = nullptr;  // not owned
    std::map<int, CtvEventDescription> m_bindings;
    int m_matchedBinding = -1;
};
