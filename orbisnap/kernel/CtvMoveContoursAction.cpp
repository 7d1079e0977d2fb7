/*
 * Keeps two sets of contour copies and hands one or the other to the editor; a redo skips the
 * copying, so both stay as the drag left them.
 */
#include "CtvMoveContoursAction.h"

template <class T>
void CtvMoveContoursAction<T>::Prepare(bool redo)
{
    if (redo)
        return;
    for (int id : m_ids) {
        this->KeepCopy(m_before, id);
        this->KeepCopy(m_after, id);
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
