#include "CtvDeleteContourNodesAction.h"

template <class T>
void CtvDeleteContourNodesAction<T>::Prepare(bool redo)
{
    if (redo)
        return;
    this->KeepCopy(m_before, m_contour);
}

template <class T>
void CtvDeleteContourNodesAction<T>::Do()
{
    // A kernel's editor puts the reduced contour in place of the stored one and answers it; the
    // editor's own answers a copy that nobody else holds.
    T* reduced = this->GetEditor().DeleteNodes(m_contour, m_nodes);
    if (reduced && !this->IsStored(reduced, m_contour))
        delete reduced;
    m_nodes.clear();  // the node list they stood on has changed
    m_after.clear();
    this->KeepCopy(m_after, m_contour);
}

template <class T>
void CtvDeleteContourNodesAction<T>::Undo()
{
    this->GetEditor().SetContours(m_before);
}

template <class T>
void CtvDeleteContourNodesAction<T>::Redo()
{
    this->GetEditor().SetContours(m_after);
}

template class CtvDeleteContourNodesAction<CtvPolygon2D>;
template class CtvDeleteContourNodesAction<CtvHotSpot>;
