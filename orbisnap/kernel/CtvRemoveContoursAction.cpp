/*
 * Takes the contours named by a set of ids out of the project in Do and puts them back in Undo.
 * The flag m_ownsRemoved tells the destructor whether the pointers in m_removed are still the
 * action's to delete.
 */
#include "CtvRemoveContoursAction.h"

template <class T>
CtvRemoveContoursAction<T>::~CtvRemoveContoursAction()
{
    if (m_ownsRemoved)
        DeleteRemoved();
}

template <class T>
void CtvRemoveContoursAction<T>::DeleteRemoved()
{
    for (auto& [id, contour] : m_removed) {
        delete contour;
        contour = nullptr;
    }
}

template <class T>
void CtvRemoveContoursAction<T>::Do()
{
    for (int id : m_ids)
        m_removed[id] = this->GetEditor().RemoveContour(id);
    m_ownsRemoved = true;
}

template <class T>
void CtvRemoveContoursAction<T>::Undo()
{
    for (auto& [id, contour] : m_removed) {
        if (!contour)
            continue;
        this->GetEditor().AddContour(contour, id);
        if (this->IsStored(contour, id))
            contour = nullptr;  // the project's again; a refused one stays the action's
    }
    // Only contours that the project refused are still non-null here, so the stored ones are not
    // deleted.
    DeleteRemoved();
    m_ownsRemoved = false;
}

template class CtvRemoveContoursAction<CtvPolygon2D>;
template class CtvRemoveContoursAction<CtvHotSpot>;
