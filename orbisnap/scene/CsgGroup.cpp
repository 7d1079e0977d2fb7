/*
 * Keeps a list of child pointers in step with each child's parent link. Adding and removing go
 * through the child's SetParent, which calls back here to change the list, so both methods are
 * entered twice for one change. Drawing and box computation walk the same list, from the last
 * child to the first.
 */
#include "CsgGroup.h"

#include <GL/gl.h>

CsgGroup::CsgGroup()
{
    SetVisibilityEditable(true);
}

CsgGroup::~CsgGroup()
{
    // Without this the children would keep parent links to a destroyed group.
    RemoveAllChildren();
}

CsgTransformed* CsgGroup::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int CsgGroup::IndexOfChild(const CsgTransformed* node) const
{
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (m_children[static_cast<size_t>(i)] == node)
            return i;
    return -1;
}

int CsgGroup::AddChild(CsgTransformed* node)
{
    if (!node || node == this)
        return -1;
    // A group of our ancestors would close a loop that every world matrix walks forever.
    for (const CsgTransformed* up = GetParent(); up; up = up->HasNoParent() ? nullptr : up->GetParent())
        if (up == node)
            return -1;
    if (node->m_parent != this)
        return node->SetParent(this);  // leaves the old group and comes back here
    // Reached once the node's parent link already names this group; a node already listed keeps
    // its index, so none is stored twice.
    const int index = IndexOfChild(node);
    if (index >= 0)
        return index;
    m_children.push_back(node);
    return GetChildCount() - 1;
}

CsgTransformed* CsgGroup::RemoveChildAt(int index)
{
    CsgTransformed* child = GetChild(index);
    if (!child)
        return nullptr;
    if (child->m_parent == this)
        child->SetParent(nullptr);  // clears the link and comes back here to erase the entry
    else
        m_children.erase(m_children.begin() + index);
    return child;
}

CsgTransformed* CsgGroup::RemoveChild(CsgTransformed* node)
{
    const int index = IndexOfChild(node);
    return index < 0 ? nullptr : RemoveChildAt(index);
}

void CsgGroup::RemoveAllChildren()
{
    // Going from the end, a removal does not shift the indices still to be visited.
    for (int i = GetChildCount() - 1; i >= 0; --i)
        RemoveChildAt(i);
}

void CsgGroup::Draw(CsgDrawContext* context, CsgMaterial* pass)
{
    glPushMatrix();
    glMultMatrixd(GetLocalMatrix().m);
    if (IsVisible())
        DrawContents(context, pass);
    // Children are visited even when the group is hidden: their own visibility includes ours.
    for (int i = GetChildCount() - 1; i >= 0; --i)
        m_children[static_cast<size_t>(i)]->Draw(context, pass);
    glPopMatrix();
}

void CsgGroup::DrawContents(CsgDrawContext*, CsgMaterial*) {}

CsgBox& CsgGroup::GetBoundingBox(CsgBox& out, bool)
{
    // A group without children returns this cleared box.
    out.Clear();
    bool first = true;
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CsgTransformed* child = m_children[static_cast<size_t>(i)];
        CsgBox box;
        child->GetBoundingBox(box, true);
        // The child reports its box in its own space; its local matrix brings it into the group's.
        const CsgBox placed = box.Transformed(child->GetLocalMatrix());
        // The first box replaces the cleared one, so that whatever Clear leaves never enters the
        // merge.
        if (first)
            out = placed;
        else
            out.Merge(placed);
        first = false;
    }
    return out;
}
