/*
 * Holds the positions of the chosen nodes in two maps that start equal; the drag changes the later
 * one, and Do and Undo each hand their map to the editor.
 */
#include "CtvMoveContourNodesAction.h"

template <class T>
void CtvMoveContourNodesAction<T>::Prepare(bool redo)
{
    // Reading the contour again here would replace the dragged positions with the undone ones.
    if (redo)
        return;
    const T* contour = this->FindStored(m_contour);
    if (!contour)
        return;
    for (int index : m_indices) {
        if (index < 0 || index >= contour->GetNodeCount())
            continue;
        m_before[index] = contour->GetNode(index).position;
        m_after[index] = contour->GetNode(index).position;
    }
}

template <class T>
void CtvMoveContourNodesAction<T>::Do()
{
    this->GetEditor().MoveNodes(m_contour, m_after);
}

template <class T>
void CtvMoveContourNodesAction<T>::Undo()
{
    this->GetEditor().MoveNodes(m_contour, m_before);
}

template class CtvMoveContourNodesAction<CtvPolygon2D>;
template class CtvMoveContourNodesAction<CtvHotSpot>;
