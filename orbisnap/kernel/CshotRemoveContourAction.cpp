/*
 * Takes the listed polygons out of one frame of a shot's mask and holds them, so that Undo can
 * hand the same objects back to the kernel.
 */
#include "CshotRemoveContourAction.h"

#include "core/CtvDatabase.h"
#include "core/CtvPolygon2D.h"

CshotRemoveContourAction::CshotRemoveContourAction(int shot, int frame, const std::set<int>& contours)
    : m_shot(shot), m_frame(frame), m_contours(contours)
{
}

CshotRemoveContourAction::~CshotRemoveContourAction()
{
    // After Undo nothing is held, so the destructor frees polygons only while the removal stands.
    if (m_owned)
        DeleteRemoved();
}

void CshotRemoveContourAction::DeleteRemoved()
{
    for (auto& [id, polygon] : m_removed) {
        delete polygon;
        polygon = nullptr;
    }
}

void CshotRemoveContourAction::Do()
{
    CshotKernel& kernel = GetKernel();
    for (int id : m_contours)
        m_removed[id] = kernel.RemoveContourFromShot(m_shot, m_frame, id);
    m_owned = true;
}

void CshotRemoveContourAction::Undo()
{
    CshotKernel& kernel = GetKernel();
    for (auto& [id, polygon] : m_removed) {
        if (!polygon)
            continue;
        kernel.AddContourToShot(m_shot, m_frame, polygon, id);
        // Ownership passes only if the database now holds this very object; otherwise the pointer
        // stays and is freed below.
        if (kernel.GetDatabase().FindContour(id) == polygon)
            polygon = nullptr;  // the project's again
    }
    DeleteRemoved();
    m_owned = false;
}
