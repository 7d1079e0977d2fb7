/*
 * Places a node in the scene tree and draws, picks and hides it by that place. World matrices are
 * composed on each call by climbing the parent links, so they follow a change in an ancestor at
 * once. Drawing multiplies just the local matrix onto the OpenGL stack, while picking projects the
 * rotate pivot through the full world matrix. A null link or a link to the node itself marks the
 * top, and the upward walks stop there.
 */
#include "CsgTransformed.h"

#include <GL/gl.h>

#include <cmath>

#include "CsgDrawContext.h"
#include "CsgGroup.h"

CsgTransformed::CsgTransformed() : m_transform("Transform")
{
    RegisterProperty(kFirstPropertyId, &m_transform);
}

CsgTransformed::~CsgTransformed()
{
    // The derived part is already destroyed here, so virtual calls made on the node while the
    // group lets go of it reach this class's versions.
    SetParent(nullptr);
}

void CsgTransformed::Draw(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!IsVisible())
        return;
    glPushMatrix();
    glMultMatrixd(GetLocalMatrix().m);
    DrawContents(context, pass);
    glPopMatrix();
}

void CsgTransformed::DrawContents(CsgDrawContext* context, CsgMaterial*)
{
    if (!context || context->GetComponentMode() != kComponentPivots)
        return;
    const CtvVect3<double> pivot = GetTransformValues().GetRotatePivot();
    const bool highlighted = IsHighlighted();
    const float size = highlighted ? CsgDrawContext::GetLargePointSize() : CsgDrawContext::GetPointSize();
    const float haloFactor = highlighted ? 3.0f : 4.0f;
    // Without the depth test the pivot shows through geometry in front of it, and the halo is not
    // rejected for lying at the same depth as the point.
    glDisable(GL_DEPTH_TEST);
    // The first pass draws the solid point, the second a half-transparent halo: a plain size of 5
    // gets a halo of 20, a highlighted size of 8 one of 24.
    for (int pass = 0; pass < 2; ++pass) {
        const double alpha = pass == 0 ? 1.0 : 0.5;
        glPointSize(pass == 0 ? size : size * haloFactor);
        if (highlighted)
            CsgDrawContext::ApplyColour(CsgDrawContext::GetSelectionColour(), alpha);
        else
            glColor4d(0.4, 0.4, 1.0, alpha);
        glBegin(GL_POINTS);
        glVertex3d(pivot.x, pivot.y, pivot.z);
        glEnd();
    }
    glEnable(GL_DEPTH_TEST);
}

void CsgTransformed::ExtensionHook1(void*) {}

void CsgTransformed::ExtensionHook2(void*) {}

CtvPoint CsgTransformed::PivotPixel(CsgDrawContext* context, CtvVect3<double>* world)
{
    // The fourth component is 1 so that the translations in the matrices apply. The context is
    // used unchecked, so callers test it for null first.
    double v[4] = {0, 0, 0, 1};
    const CtvVect3<double> pivot = GetTransformValues().GetRotatePivot();
    v[0] = pivot.x, v[1] = pivot.y, v[2] = pivot.z;
    GetWorldMatrix().TransformVector4(v);
    if (world)
        *world = CtvVect3<double>(v[0], v[1], v[2]);
    return context->ProjectToPixel(v);
}

bool CsgTransformed::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>*)
{
    if (kind != kPickObjects || !context)
        return false;
    return rect.Contains(PivotPixel(context, nullptr));
}

bool CsgTransformed::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int*)
{
    if (kind != kPickObjects || !context)
        return false;
    CtvVect3<double> world;
    const CtvPoint p = PivotPixel(context, &world);
    const double dx = double(p.x) - pixel.x, dy = double(p.y) - pixel.y;
    // The comparison is strict: with a radius of 5, a pixel 3 across and 4 down from the pivot is
    // a miss, and hit stays untouched.
    if (!(context->GetPickRadius() > std::sqrt(dx * dx + dy * dy)))
        return false;
    if (hit)
        *hit = world;
    return true;
}

bool CsgTransformed::IsAuxiliary() const
{
    return false;
}

bool CsgTransformed::HasComponentPicking() const
{
    return false;
}

CsgBox& CsgTransformed::GetBoundingBox(CsgBox& out, bool)
{
    out = m_box;
    return out;
}

void CsgTransformed::CopyFrom(const CsgTransformed& other)
{
    SetId(other.GetId());
    SetName(other.GetName());
    GetTransformValues() = other.GetTransformValues();
    m_parent = other.m_parent;
}

int CsgTransformed::SetParent(CsgGroup* group)
{
    if (group == m_parent)
        return -1;
    CsgGroup* old = m_parent;
    // The link is cleared before the old group is told, and set before the new one is, so a nested
    // SetParent with the same group would return at the first test instead of recursing.
    m_parent = nullptr;
    if (old)
        old->RemoveChild(this);
    if (group == this)
        group = nullptr;
    m_parent = group;
    return group ? group->AddChild(this) : -1;
}

bool CsgTransformed::HasNoParent() const
{
    return !m_parent || m_parent == this;
}

CsgMatrix44 CsgTransformed::GetWorldMatrix()
{
    if (HasNoParent())
        return GetLocalMatrix();
    // The local matrix stands on the left, so a point passes through the node's own transform
    // first and then outward through each ancestor's.
    return GetLocalMatrix() * m_parent->GetWorldMatrix();
}

CsgMatrix44 CsgTransformed::GetParentWorldMatrix()
{
    return HasNoParent() ? CsgMatrix44() : m_parent->GetWorldMatrix();
}

CsgMatrix44 CsgTransformed::GetMatrix(Matrix which)
{
    switch (which) {
    case kLocal: return GetLocalMatrix();
    case kWorld: return GetWorldMatrix();
    case kParentWorld: return GetParentWorldMatrix();
    case kLocalInverse: return GetLocalInverse();
    case kWorldInverse: return GetWorldInverse();
    case kParentWorldInverse: return GetParentWorldInverse();
    }
    // Reached just for a value outside the enumeration; it is the same matrix a parentless node
    // reports for its parent.
    return CsgMatrix44();
}

void CsgTransformed::TransformVector4(double v[4], Matrix which)
{
    GetMatrix(which).TransformVector4(v);
}

CtvVect3<double> CsgTransformed::TransformPoint(const CtvVect3<double>& p, Matrix which)
{
    return GetMatrix(which).TransformPoint(p);
}

CtvVect3<double> CsgTransformed::TransformDirection(const CtvVect3<double>& d, Matrix which)
{
    return GetMatrix(which).TransformDirection(d);
}

void CsgTransformed::SetVisible(bool on)
{
    if (m_visibilityEditable)
        m_visible = on;
}

bool CsgTransformed::IsVisible() const
{
    // HasNoParent ends the climb for a node that is its own parent, which would otherwise loop for
    // ever.
    for (const CsgTransformed* node = this; node; node = node->HasNoParent() ? nullptr : node->m_parent)
        if (!node->m_visible)
            return false;
    return true;
}
