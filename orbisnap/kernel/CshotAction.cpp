/*
 * Moves one element between the action and the project, using the type tag to choose the shot or
 * camera device calls and to make the casts valid.
 */
#include "CshotAction.h"

#include "core/CtvCameraDevice.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/ElementIds.h"

CshotAction::~CshotAction()
{
    if (m_owned)
        delete m_element;
}

void CshotAction::AttachElement(int id)
{
    CshotKernel& kernel = GetKernel();
    CtvDatabase& database = kernel.GetDatabase();
    const CtvElementNamed* stored = nullptr;
    if (m_elementType == kShotElement) {
        id = kernel.AttachShot(static_cast<CtvShot*>(m_element), id);
        stored = id != -1 ? database.FindShot(id) : nullptr;
    } else {
        id = kernel.AttachCameraDevice(static_cast<CtvCameraDevice*>(m_element), id);
        stored = id != -1 ? database.FindCameraDevice(id) : nullptr;
    }
    m_id = id;
    // Comparing pointers also covers a failed attach: stored is then null, so the action keeps the
    // element.
    m_owned = stored != m_element;
}

void CshotAction::ReleaseElement()
{
    CshotKernel& kernel = GetKernel();
    CtvElementNamed* released = nullptr;
    if (m_elementType == kShotElement)
        released = kernel.ReleaseShot(m_id);
    else
        released = kernel.ReleaseCameraDevice(m_id);
    // Leaves pointer and ownership as they were, so nothing is deleted that the project may hold.
    if (!released)
        return;
    m_element = released;
    m_owned = true;
}
