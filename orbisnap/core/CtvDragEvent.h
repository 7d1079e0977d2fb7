// What a view is shown when a drag passes over it or is released on it.
#pragma once

class CtvDragObject;
class CtvToolEvent;

class CtvDragEvent {
public:
    CtvDragEvent() = default;
    CtvDragEvent(CtvToolEvent* toolEvent, CtvDragObject* dragObject) : m_toolEvent(toolEvent), m_dragObject(dragObject)
    {
    }
    virtual ~CtvDragEvent() = default;

    CtvToolEvent* GetToolEvent() const { return m_toolEvent; }
    CtvDragObject* GetDragObject() const { return m_dragObject; }

private:
    CtvToolEvent* m_toolEvent = nullptr;  // not owned
    CtvDragObject* m_dragObject = nullptr;  // not owned
};
