#include "CtvMoveContoursAction.h"

template <class T>
void CtvMoveContoursAction<T>::Prepare(bool redo)
{
    if (redo)
        return;
    for (int id : m_ids) {
        if (const T* contour = this->FindStored(id)) {
            m_before.emplace(id, CtvContourKind<T>::CopyOutline(*contour));
            m_after.emplace(id, CtvContourKind<T>::CopyOutline(*contour));
        }
    }
}

template <class T>
void CtvMoveContoursAction<T>::Do()
{
    this->GetEditor().SetContours(m_after);
}

template <class T>
void CtvMoveContoursAction<T>::Undo()
{
    this->GetEditor().SetContours(m_before);
}

template class CtvMoveContoursAction<CtvPolygon2D>;
template class CtvMoveContoursAction<CtvHotSpot>;
