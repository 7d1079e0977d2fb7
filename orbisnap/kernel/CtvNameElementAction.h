// The undoable rename of a project element.
#pragma once

#include "core/CtvAction.h"
#include "core/CtvString.h"

// Its name in the undo list is made from its class name: "Name Element".
class CtvNameElementAction : public CtvAction {
public:
    CtvNameElementAction(int element, const CtvString& newName);

    // Each takes the element's current name as the old one, so that undo gives back the name the
    // element had when the rename was last done.
    void Do() override;
    void Undo() override;
    void Redo() override;

private:
    int m_element;
    CtvString m_oldName;  // empty until done
    CtvString m_newName;
};
