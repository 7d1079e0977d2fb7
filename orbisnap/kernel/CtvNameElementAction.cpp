/*
 * Renames an element through the kernel that handles the action, remembering the name it replaces.
 */
#include "CtvNameElementAction.h"

#include "CtvKernel.h"

CtvNameElementAction::CtvNameElementAction(int element, const CtvString& newName)
    : m_element(element), m_newName(newName)
{
}

void CtvNameElementAction::Do()
{
    CtvKernel& kernel = dynamic_cast<CtvKernel&>(*GetHandler());
    // Read before the rename, or Undo would give back the new name.
    kernel.GetElementName(m_element, m_oldName);
    kernel.RenameElement(m_element, m_newName);
}

void CtvNameElementAction::Undo() { dynamic_cast<CtvKernel&>(*GetHandler()).RenameElement(m_element, m_oldName); }

void CtvNameElementAction::Redo() { Do(); }
