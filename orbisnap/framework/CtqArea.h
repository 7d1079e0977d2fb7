// The interface through which a window drives the area that draws it: attached when the window is
// created, resized, painted with the view's active tools, shut down before the window goes.
#pragma once

#include <set>

class CWnd;
class CtvRect;
class CtvTool;

class CtqArea {
public:
    CtqArea() = default;
    CtqArea(const CtqArea&) = delete;
    CtqArea& operator=(const CtqArea&) = delete;
    virtual ~CtqArea() = default;

    virtual bool Initialize(CWnd* window) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void PaintWithTools(const CtvRect& update, const std::set<CtvTool*>& tools) = 0;
    virtual void PaintRect(const CtvRect& update) = 0;
    virtual void Shutdown() = 0;

    bool IsShutDown() const { return m_shutDown; }

protected:
    bool m_shutDown = false;  // cleared by Initialize, set by Shutdown
};
