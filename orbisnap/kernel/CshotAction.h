// The base of the shot actions that take an element out of the project and put it back.
#pragma once

#include "CshotKernelAction.h"

class CtvElementNamed;

// While the owned flag is set the element is outside the project and belongs to the action, which
// deletes it when it is destroyed.
class CshotAction : public CshotKernelAction {
public:
    ~CshotAction() override;

    int GetId() const { return m_id; }

protected:
    // Settles who holds the element after it was offered to the project under the id: the
    // project when it holds this very element there, else still the action.
    void SetAttached(bool stored) { m_owned = !stored; }

    int m_id = -1;  // of the element, once known
    CtvElementNamed* m_element = nullptr;
    bool m_owned = false;
};
