// The kernel part that edits one kind of contour of the project through undoable actions.
#pragma once

#include <list>
#include <map>
#include <set>

#include "CtvContourKind.h"
#include "CtvSubKernel.h"

template <class T>
class CtvMoveContoursAction;
template <class T>
class CtvMoveContourNodesAction;

// T is the contour class, V the position of a node, It the iterator on a node. The contours live
// in the project database; the only edit state is the action manager's pending action during a
// drag.
//
// Requests build a contour action and hand it to the action manager; the actions call back the
// six virtual apply operations from their steps, which a kernel extends with its notifications.
// A drag (of whole contours or of some nodes of one) is one pending action from its Begin request
// to its End request: each step moves the action's target positions by a delta and has it done
// again, the deltas adding up, and End commits it as one undo entry.
template <class T, class V, class It>
class CtvContourEditor : public CtvSubKernel {
public:
    using Contours = std::map<int, T>;  // id -> copy of the outline
    using Positions = std::map<int, V>;  // node index -> position
    using Nodes = std::list<It>;

    // Apply operations.
    //
    // Stores the contour under a new id (-1) or under the id given, and makes it the only
    // selected element; its id. The database owns it from then on, unless it refused it.
    virtual int AddContour(T* contour, int id);
    // Takes the contour out of the database and hands it over; null when there is none of type T
    // with that id (a contour of another type stays where it is).
    virtual T* RemoveContour(int id);
    // Each stored contour of the map gets the nodes of its copy, positions and flags alike.
    virtual void SetContours(const Contours& contours);
    // The listed nodes take their positions; flags stay.
    virtual void MoveNodes(int contour, const Positions& positions);
    // A node with the position and a cleared flag before the node the iterator stands on (at the
    // end past the last one).
    virtual void InsertNode(int contour, const It& at, const V& position);
    // A new contour equal to the stored one (link data included) without the nodes the iterators
    // stand on, every flag cleared; the stored contour stays as it is. The caller owns it; null
    // when there is no such contour.
    virtual T* DeleteNodes(int contour, const Nodes& nodes);

    // Requests.
    void CreateContour(T* contour);  // takes the contour over
    void RemoveContours(const std::set<int>& ids);
    void AddContourNode(int contour, const It& at, const V& position);
    void DeleteContourNodes(int contour, const Nodes& nodes);
    void BeginMoveContours(const std::set<int>& ids);
    // The pending move after this step; null, with nothing changed, without one.
    CtvMoveContoursAction<T>* MoveContours(double dx, double dy);
    void EndMoveContours();
    void BeginMoveContourNodes(int contour, const std::set<int>& indices);
    CtvMoveContourNodesAction<T>* MoveContourNodes(const V& delta);
    void EndMoveContourNodes();

protected:
    T* FindStoredContour(int id);  // null unless the database holds a T under the id
};

template <class T>
using CtvContourEditorOf = CtvContourEditor<T, typename CtvContourKind<T>::Vector, typename CtvContourKind<T>::NodesIterator>;

extern template class CtvContourEditor<CtvPolygon2D, CtvVect2<double>, CtvContourNodesIterator<CtvVect2<double>>>;
extern template class CtvContourEditor<CtvHotSpot, CtvVect3<double>, CtvContourNodesIterator<CtvVect3<double>>>;
