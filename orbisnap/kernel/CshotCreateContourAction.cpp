/*
 * Adds a polygon to a shot's mask at one frame, with undo and redo. The owned flag passes the
 * polygon between action and project, and the contour id from Do is reused by Undo and Redo.
 */
#include "CshotCreateContourAction.h"

#include "core/CtvDatabase.h"

template <class T>
CshotCreateContourAction<T>::~CshotCreateContourAction()
{
    if (m_owned)
        delete m_polygon;
}

template <class T>
CtvString CshotCreateContourAction<T>::GetClassName() const
{
    // Cuts a template argument off the name, so "Name<T>" becomes "Name".
    const CtvString name = CtvAction::GetClassName();
    const int bracket = name.Find(CtvString("<"), 0);
    return bracket < 0 ? name : name.Left(bracket);
}

template <class T>
void CshotCreateContourAction<T>::Do()
{
    CshotKernel& kernel = GetKernel();
    m_contour = kernel.AddContourToShot(m_shot, m_frame, m_polygon, -1);
    if (m_contour != -1) {
        m_owned = false;
        return;
    }
    // Stored, but in no mask: no polygon of the project may stay out of its shot's mask.
    CtvDatabase& database = kernel.GetDatabase();
    // The pointer comparison keeps another polygon stored under the same id from being removed.
    if (m_polygon->GetId() != 0 && database.FindContour(m_polygon->GetId()) == m_polygon)
        database.RemoveContour(m_polygon->GetId(), true);
    m_owned = true;
}

template <class T>
void CshotCreateContourAction<T>::Undo()
{
    if (m_contour == -1 || m_owned)
        return;
    if (T* polygon = GetKernel().RemoveContourFromShot(m_shot, m_frame, m_contour)) {
        m_polygon = polygon;
        m_owned = true;
    }
}

template <class T>
void CshotCreateContourAction<T>::Redo()
{
    if (m_contour == -1 || !m_owned)
        return;
    CshotKernel& kernel = GetKernel();
    kernel.AddContourToShot(m_shot, m_frame, m_polygon, m_contour);
    // Ownership follows what the database really holds, not the result of the call.
    m_owned = kernel.GetDatabase().FindContour(m_contour) != m_polygon;
}

// The member definitions are in this file, so another polygon type needs its own instantiation
// here.
template class CshotCreateContourAction<CtvPolygon2D>;
