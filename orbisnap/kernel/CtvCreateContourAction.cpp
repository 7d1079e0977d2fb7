/*
 * Passes one contour back and forth between the action and the project: after each store it checks
 * whether the database really holds the contour, and the destructor deletes only what it does not.
 */
#include "CtvCreateContourAction.h"

template <class T>
CtvCreateContourAction<T>::~CtvCreateContourAction()
{
    if (m_ownsContour)
        delete m_contour;
}

template <class T>
void CtvCreateContourAction<T>::Do()
{
    m_contourId = this->GetEditor().AddContour(m_contour, -1);
    m_ownsContour = !this->IsStored(m_contour, m_contourId);
}

template <class T>
void CtvCreateContourAction<T>::Undo()
{
    if (T* removed = this->GetEditor().RemoveContour(m_contourId)) {
        m_contour = removed;
        m_ownsContour = true;
    }
}

template <class T>
void CtvCreateContourAction<T>::Redo()
{
    // Undo found nothing to take out, so nothing is stored again.
    if (!m_ownsContour)
        return;
    this->GetEditor().AddContour(m_contour, m_contourId);
    m_ownsContour = !this->IsStored(m_contour, m_contourId);
}

template class CtvCreateContourAction<CtvPolygon2D>;
template class CtvCreateContourAction<CtvHotSpot>;
