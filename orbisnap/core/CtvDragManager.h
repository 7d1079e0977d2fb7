// The one drag-and-drop in progress, if any.
#pragma once

#include <memory>

class CtvDragObject;
class CtvDragTool;

// While dragging, the window layer hands all input to the manager's drag tool instead of the view's
// tool. Nothing in the program starts a drag unless a tool calls StartDrag.
class CtvDragManager {
public:
    static CtvDragManager& GetInstance();  // built on first use

    CtvDragManager(const CtvDragManager&) = delete;
    CtvDragManager& operator=(const CtvDragManager&) = delete;
    ~CtvDragManager();

    bool IsDragging() const { return m_dragging; }
    // Takes ownership of the object. An object of an earlier drag still held is deleted.
    void StartDrag(CtvDragObject* object);
    void EndDrag();  // deletes the drag object
    CtvDragObject* GetDragObject() const { return m_object; }
    CtvDragTool* GetDragTool() const { return m_tool.get(); }

private:
    CtvDragManager();

    bool m_dragging = false;
    CtvDragObject* m_object = nullptr;
    std::unique_ptr<CtvDragTool> m_tool;
};
