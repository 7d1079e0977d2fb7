/*
 * Holds the dragging flag, the owned drag object and one tool that lives as long as the manager.
 */
#include "CtvDragManager.h"

#include "CtvDragObject.h"
#include "CtvDragTool.h"

CtvDragManager& CtvDragManager::GetInstance()
{
    static CtvDragManager manager;
    return manager;
}

CtvDragManager::CtvDragManager() : m_tool(std::make_unique<CtvDragTool>()) {}

CtvDragManager::~CtvDragManager() { delete m_object; }

void CtvDragManager::StartDrag(CtvDragObject* object)
{
    // Restarting with the held object must not delete it.
    if (m_object != object)
        delete m_object;
    m_object = object;
    m_dragging = true;
}

void CtvDragManager::EndDrag()
{
    m_dragging = false;
    delete m_object;
    m_object = nullptr;
}
