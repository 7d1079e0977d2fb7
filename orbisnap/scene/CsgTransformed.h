// The base of every scene node: a project entity with a transform, a link to the group that holds
// it, a bounding box and display flags, and the interface that drawing and picking traverse.
#pragma once

#include "CsgBox.h"
#include "CsgMatrix44.h"
#include "CsgTransformProperty.h"
#include "core/CtvCollection.h"
#include "core/CtvEntity.h"
#include "core/CtvPoint.h"
#include "core/CtvRect.h"

class CsgDrawContext;
class CsgGroup;
class CsgMaterial;

class CsgTransformed : public CtvEntity {
public:
    // What is picked: whole nodes, or a kind of component that some nodes answer.
    static constexpr int kPickObjects = 7;
    // The component mode of a draw context that shows pivot points.
    static constexpr int kComponentPivots = 5;

    // The six matrices a point or direction can be carried through.
    enum Matrix { kLocal, kWorld, kParentWorld, kLocalInverse, kWorldInverse, kParentWorldInverse };

    CsgTransformed();
    // Leaves the group that holds the node first.
    ~CsgTransformed() override;

    virtual void Draw(CsgDrawContext* context, CsgMaterial* pass);
    virtual void DrawContents(CsgDrawContext* context, CsgMaterial* pass);
    virtual void ExtensionHook1(void* data);
    virtual void ExtensionHook2(void* data);
    // rect in viewport pixels; picked receives the names of picked entities where a node reports them.
    virtual bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked);
    // pixel in viewport pixels; hit receives the world point hit, id the picked entity's id where
    // a node reports one.
    virtual bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* id);
    virtual bool IsAuxiliary() const;
    virtual bool HasComponentPicking() const;
    virtual CsgBox& GetBoundingBox(CsgBox& out, bool includeChildren);

    // The entity id, the name, the transform values and the parent link; not the box, the flags,
    // nor the parent's list of children.
    void CopyFrom(const CsgTransformed& other);

    // The child index in the new group; -1 when the group is already the parent or is null.
    // A node given itself becomes parentless.
    int SetParent(CsgGroup* group);
    CsgGroup* GetParent() const { return m_parent; }
    bool HasNoParent() const;

    CsgTransformProperty& GetTransformProperty() { return m_transform; }
    CsgTransformValues& GetTransformValues() { return m_transform.GetValues(); }
    const CsgTransformValues& GetTransformValues() const { return m_transform.GetValues(); }

    const CsgMatrix44& GetLocalMatrix() { return GetTransformValues().GetMatrix(); }
    CsgMatrix44 GetWorldMatrix();
    CsgMatrix44 GetParentWorldMatrix();
    CsgMatrix44 GetLocalInverse() { return GetLocalMatrix().Inverse(); }
    CsgMatrix44 GetWorldInverse() { return GetWorldMatrix().Inverse(); }
    CsgMatrix44 GetParentWorldInverse() { return GetParentWorldMatrix().Inverse(); }
    CsgMatrix44 GetMatrix(Matrix which);

    void TransformVector4(double v[4], Matrix which);
    CtvVect3<double> TransformPoint(const CtvVect3<double>& p, Matrix which);
    CtvVect3<double> TransformDirection(const CtvVect3<double>& d, Matrix which);

    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool on) { m_highlighted = on; }
    bool GetUserFlag() const { return m_userFlag; }
    void SetUserFlag(bool on) { m_userFlag = on; }
    bool IsVisibilityEditable() const { return m_visibilityEditable; }
    void SetVisibilityEditable(bool on) { m_visibilityEditable = on; }
    void SetVisible(bool on);  // ignored unless the visibility is editable
    bool IsOwnVisible() const { return m_visible; }
    bool IsVisible() const;  // the own flag and every ancestor's

    const CsgBox& GetStoredBox() const { return m_box; }
    void SetStoredBox(const CsgBox& box) { m_box = box; }

protected:
    // The world pixel of the rotate pivot, as Pick and IsInRect test it.
    CtvPoint PivotPixel(CsgDrawContext* context, CtvVect3<double>* world);

private:
    friend class CsgGroup;

    CsgTransformProperty m_transform;
    CsgGroup* m_parent = nullptr;
    CsgBox m_box;
    bool m_highlighted = false;
    bool m_userFlag = true;
    bool m_visibilityEditable = false;
    bool m_visible = true;
};
