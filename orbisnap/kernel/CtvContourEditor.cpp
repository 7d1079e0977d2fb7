/*
 * Edits the stored contours of one type, at two levels. The lower methods change the database's
 * contours directly, and the undoable actions call back into them. The upper ones wrap a user's
 * edit in an action and pass it to PerformAction. A drag is a sequence: Begin performs a move
 * action, each Move call fetches that pending action, shifts its data and performs it again, and
 * End commits it.
 */
#include "CtvContourEditor.h"

#include "CtvAddContourNodeAction.h"
#include "CtvCreateContourAction.h"
#include "CtvDeleteContourNodesAction.h"
#include "CtvMoveContourNodesAction.h"
#include "CtvMoveContoursAction.h"
#include "CtvRemoveContoursAction.h"
#include "core/CtvDatabase.h"

namespace {

// Sets the contour's nodes to those of the copy, positions and flags alike.
template <class T>
void CopyNodes(T& contour, const T& copy)
{
    // AddNode appends, so the old nodes must go first; the flag is then set on the node just
    // added.
    contour.ClearNodes();
    for (int i = 0; i < copy.GetNodeCount(); ++i) {
        contour.AddNode(copy.GetNode(i).position);
        contour.GetLastNode().flag = copy.GetNode(i).flag;
    }
}

}  // namespace

template <class T, class V, class It>
T* CtvContourEditor<T, V, It>::FindStoredContour(int id)
{
    // An id held by a contour of another type gives null, just like an unknown id.
    return dynamic_cast<T*>(GetDatabase().FindContour(id));
}

template <class T, class V, class It>
int CtvContourEditor<T, V, It>::AddContour(T* contour, int id)
{
    CtvDatabase& database = GetDatabase();
    // An id of -1 lets the database choose one; any other id is requested as it stands, as when a
    // contour must return under its former id.
    if (id == -1)
        id = database.AddContour(contour, true);
    else
        database.AddContourWithId(contour, id, true);
    if (id != -1)
        database.SelectOnly(id);
    return id;
}

template <class T, class V, class It>
T* CtvContourEditor<T, V, It>::RemoveContour(int id)
{
    // This type check makes the static_cast below valid and keeps a contour of another type from
    // being removed.
    if (!FindStoredContour(id))
        return nullptr;
    return static_cast<T*>(GetDatabase().RemoveContour(id, true));
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::SetContours(const Contours& contours)
{
    // Ids no longer stored as this type are skipped; the contour objects stay in place and only
    // their nodes are replaced.
    for (const auto& [id, copy] : contours)
        if (T* contour = FindStoredContour(id))
            CopyNodes(*contour, copy);
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::MoveNodes(int contour, const Positions& positions)
{
    T* stored = FindStoredContour(contour);
    if (!stored)
        return;
    for (const auto& [index, position] : positions)
        if (index >= 0 && index < stored->GetNodeCount())
            stored->GetNode(index).position = position;
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::InsertNode(int contour, const It& at, const V& position)
{
    if (T* stored = FindStoredContour(contour))
        stored->InsertNode(at, position);
}

// Leaves the stored contour untouched and returns a new one without the listed nodes, which the
// caller then owns. Null means that no such contour is stored.
template <class T, class V, class It>
T* CtvContourEditor<T, V, It>::DeleteNodes(int contour, const Nodes& nodes)
{
    T* stored = FindStoredContour(contour);
    if (!stored)
        return nullptr;
    // Copying the whole contour before clearing its nodes carries over everything else it holds.
    T* reduced = new T(*stored);
    reduced->ClearNodes();
    for (It walk = stored->GetNodesIterator(); !walk.IsAtEnd(); walk.Next()) {
        bool listed = false;
        // Nodes are matched by iterator, not by position, so of two nodes at the same point only
        // the listed one is left out.
        for (const It& node : nodes)
            listed = listed || node == walk;
        if (!listed)
            reduced->AddNode(walk.Get());
    }
    return reduced;
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::CreateContour(T* contour)
{
    PerformAction(new CtvCreateContourAction<T>(contour), false);
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::RemoveContours(const std::set<int>& ids)
{
    PerformAction(new CtvRemoveContoursAction<T>(ids), false);
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::AddContourNode(int contour, const It& at, const V& position)
{
    auto* action = new CtvAddContourNodeAction<T>(contour);
    // The place must be set before the action is performed, because its Do inserts nothing without
    // one.
    action->SetInsertion(at, position);
    PerformAction(action, false);
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::DeleteContourNodes(int contour, const Nodes& nodes)
{
    auto* action = new CtvDeleteContourNodesAction<T>(contour);
    action->SetNodes(nodes);
    PerformAction(action, false);
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::BeginMoveContours(const std::set<int>& ids)
{
    auto* action = new CtvMoveContoursAction<T>(ids);
    action->SetReady();
    PerformAction(action, false);
}

template <class T, class V, class It>
CtvMoveContoursAction<T>* CtvContourEditor<T, V, It>::MoveContours(double dx, double dy)
{
    // Null when no action is pending or the pending one is of another kind, so a move without its
    // Begin changes nothing.
    auto* action = dynamic_cast<CtvMoveContoursAction<T>*>(GetPendingAction());
    if (!action)
        return nullptr;
    // The step is added to what the action's copies already hold: a copied node at x 10 with dx 2
    // goes to 12.
    for (auto& [id, copy] : action->GetCopiesAfter()) {
        for (int i = 0; i < copy.GetNodeCount(); ++i) {
            copy.GetNode(i).position.x += dx;
            copy.GetNode(i).position.y += dy;
        }
    }
    PerformAction(action, false);
    return action;
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::EndMoveContours()
{
    // Commits only a pending move of whole contours; a pending node move is left alone.
    if (dynamic_cast<CtvMoveContoursAction<T>*>(GetPendingAction()))
        CommitPendingAction();
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::BeginMoveContourNodes(int contour, const std::set<int>& indices)
{
    auto* action = new CtvMoveContourNodesAction<T>(contour, indices);
    action->SetReady();
    PerformAction(action, false);
}

template <class T, class V, class It>
CtvMoveContourNodesAction<T>* CtvContourEditor<T, V, It>::MoveContourNodes(const V& delta)
{
    auto* action = dynamic_cast<CtvMoveContourNodesAction<T>*>(GetPendingAction());
    if (!action)
        return nullptr;
    // Only the action's positions change here; the stored nodes follow when the action is
    // performed again.
    for (auto& [index, position] : action->GetPositionsAfter())
        position = position + delta;
    PerformAction(action, false);
    return action;
}

template <class T, class V, class It>
void CtvContourEditor<T, V, It>::EndMoveContourNodes()
{
    if (dynamic_cast<CtvMoveContourNodesAction<T>*>(GetPendingAction()))
        CommitPendingAction();
}

// The member bodies are visible only in this source file, so a further contour type needs its own
// instantiation here.
template class CtvContourEditor<CtvPolygon2D, CtvVect2<double>, CtvContourNodesIterator<CtvVect2<double>>>;
template class CtvContourEditor<CtvHotSpot, CtvVect3<double>, CtvContourNodesIterator<CtvVect3<double>>>;
