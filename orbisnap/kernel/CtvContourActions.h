// The base of the undoable actions on contours and on their nodes.
#pragma once

#include <map>

#include "CtvContourEditor.h"
#include "core/CtvAction.h"
#include "core/CtvDatabase.h"

// An action reaches the editor of its contour type through its handler, the joined kernel
// object. No contour action has a message: its name in the undo list comes from its class name.
template <class T>
class CtvContourActions : public CtvAction {
public:
    // Without the template argument, so that the undo list reads "Move Contours".
    CtvString GetClassName() const override
    {
        const CtvString name = CtvAction::GetClassName();
        const int bracket = name.Find(CtvString("<"), 0);
        return bracket < 0 ? name : name.Left(bracket);
    }

protected:
    using Editor = CtvContourEditorOf<T>;
    using Kind = CtvContourKind<T>;
    using Vector = typename Kind::Vector;
    using NodesIterator = typename Kind::NodesIterator;

    Editor& GetEditor() const { return dynamic_cast<Editor&>(*GetHandler()); }
    // The contour of type T stored under the id, or null.
    T* FindStored(int id) const { return dynamic_cast<T*>(GetEditor().GetDatabase().FindContour(id)); }
    // Keeps a copy of the outline of the stored contour of the id, when there is one.
    void KeepCopy(std::map<int, T>& copies, int id) const
    {
        if (const T* contour = FindStored(id))
            copies.emplace(id, Kind::CopyOutline(*contour));
    }
    // Whether the database holds this very contour under the id (it refuses an id that is taken).
    bool IsStored(const T* contour, int id) const { return id != -1 && FindStored(id) == contour; }
};
