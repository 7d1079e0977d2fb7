/*
 * Inserts a node once through the editor, then undoes and redoes by writing back whole outlines
 * copied before and after that insertion.
 */
#include "CtvAddContourNodeAction.h"

template <class T>
void CtvAddContourNodeAction<T>::Prepare(bool redo)
{
    if (redo)
        return;
    this->KeepCopy(m_before, m_contour);
}

template <class T>
void CtvAddContourNodeAction<T>::Do()
{
    if (m_at)
        this->GetEditor().InsertNode(m_contour, *m_at, m_position);
    m_at.reset();  // the node list it stood on has changed
    // KeepCopy uses emplace, which does not replace an existing entry, so an old copy must go
    // first.
    m_after.clear();
    this->KeepCopy(m_after, m_contour);
}

template <class T>
void CtvAddContourNodeAction<T>::Undo()
{
    this->GetEditor().SetContours(m_before);
}

template <class T>
void CtvAddContourNodeAction<T>::Redo()
{
    this->GetEditor().SetContours(m_after);
}

template class CtvAddContourNodeAction<CtvPolygon2D>;
template class CtvAddContourNodeAction<CtvHotSpot>;
