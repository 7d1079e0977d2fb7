// The node that holds other nodes: an ordered list of children whose parent links name the group,
// changed only together with those links. The group draws its children inside its own transform
// and reports their combined box. It does not own its children.
#pragma once

#include <vector>

#include "CsgTransformed.h"

class CsgGroup : public CsgTransformed {
public:
    CsgGroup();
    // The children survive, parentless.
    ~CsgGroup() override;

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CsgTransformed* GetChild(int index) const;
    int IndexOfChild(const CsgTransformed* node) const;  // -1 when absent
    // The node's index; -1 for null or the group itself. A node of another group moves here.
    int AddChild(CsgTransformed* node);
    // The child removed (not deleted), null when there is none.
    CsgTransformed* RemoveChildAt(int index);
    CsgTransformed* RemoveChild(CsgTransformed* node);
    void RemoveAllChildren();

    void Draw(CsgDrawContext* context, CsgMaterial* pass) override;
    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    // The children's boxes in the group's space; the group's own box is not part of it.
    CsgBox& GetBoundingBox(CsgBox& out, bool includeChildren) override;

private:
    std::vector<CsgTransformed*> m_children;
};
