// The base of the shot actions that take an element out of the project and put it back.
#pragma once

#include "CshotKernelAction.h"

class CtvElementNamed;

// The element is a shot or a camera device, by its type tag. While the owned flag is set the
// element is outside the project and belongs to the action, which deletes it when it is destroyed.
class CshotAction : public CshotKernelAction {
public:
    ~CshotAction() override;

    int GetId() const { return m_id; }

protected:
    explicit CshotAction(int elementType) : m_elementType(elementType) {}

    // Offers the element to the project under the id (-1: a new one, which becomes the action's
    // id) through the kernel's attach operation. The action keeps it unless the project now holds
    // this very element under its id.
    void AttachElement(int id);
    // Takes the element of the action's id out of the project through the kernel's release
    // operation; the action owns it from then on. Nothing when the project holds no such element.
    void ReleaseElement();

    int m_id = -1;  // of the element, once known
    CtvElementNamed* m_element = nullptr;
    bool m_owned = false;

private:
    int m_elementType;
};
