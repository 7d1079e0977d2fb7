// A material: an entity that says how the geometry given to it is drawn, by the GL state it pushes
// and sets around that geometry and the colour it draws with. Drawing runs in passes, each handed
// one material; nodes look at the kind of the pass to decide what belongs to it. Every material
// keeps the faces that carry it ready in its own smooth drawer.
#pragma once

#include "CglSmoothDrawer.h"
#include "core/CtvCollection.h"
#include "core/CtvEntity.h"

class CsgDrawContext;

// Calling order: Begin, then ApplyColor before each batch of geometry, then End, all with the
// traversal's draw context. The apply steps set one piece of GL state and remember it; the update
// steps answer whether that piece was set since the last update, setting it again when the draw
// context asks for another value. A size or width of 0 stands for the draw context's line width.
class CsgMaterial : public CtvEntity {
public:
    CsgMaterial();
    ~CsgMaterial() override;

    virtual void Begin(CsgDrawContext* context) = 0;
    virtual void End(CsgDrawContext* context) = 0;
    virtual void ApplyColor(CsgDrawContext* context) = 0;

    // Shading mode 1 flat, 2 smooth, any other leaves the shade model.
    virtual void ApplyShadeModel(CsgDrawContext* context);
    // Blending only for transparency in smooth shading.
    virtual void ApplyBlending(CsgDrawContext* context);
    virtual void ApplyPointSize(CsgDrawContext* context, float size);
    virtual void ApplyLineWidth(CsgDrawContext* context, float width);
    // Depth test in every shading mode but 0.
    virtual void ApplyDepthTest(CsgDrawContext* context);
    virtual bool UpdateShadeModel(CsgDrawContext* context);
    virtual bool UpdateBlending(CsgDrawContext* context);
    virtual bool UpdatePointSize(CsgDrawContext* context, float size);
    virtual bool UpdateLineWidth(CsgDrawContext* context, float width);
    virtual bool UpdateDepthTest(CsgDrawContext* context);

    CglSmoothDrawer& GetDrawer() { return m_drawer; }

    void AddEntity(CtvEntity* entity);
    bool ContainsEntity(const CtvEntity* entity);
    CtvCollection<CtvEntity*>& GetEntities() { return m_entities; }
    // Also resets the entities-changed flag to this kind of material's reset value.
    void ClearEntities();
    bool IsEntitiesChanged() const { return m_entitiesChanged; }

    bool IsEnabled() const { return m_enabled; }
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }

    // Set at construction, so that the drawer is built at the first drawing; the mesh node
    // clears it once it has rebuilt the drawer.
    bool IsFacesChanged() const { return m_facesChanged; }
    void SetFacesChanged(bool on) { m_facesChanged = on; }

protected:
    void SetEntitiesChangedResetValue(bool value) { m_entitiesChangedReset = value; }

private:
    CglSmoothDrawer m_drawer;
    bool m_blendingApplied = false;
    bool m_shadeModelApplied = false;
    bool m_lineWidthApplied = false;
    bool m_pointSizeApplied = false;
    bool m_depthTestApplied = false;
    bool m_blendingOn = false;
    int m_shadeMode = -1;  // the draw context's shading mode last applied; -1 for none
    float m_lineWidth = 0;
    float m_pointSize = 0;
    int m_depthMode = -1;
    bool m_facesChanged = true;
    bool m_entitiesChanged = false;
    bool m_entitiesChangedReset = false;
    bool m_enabled = true;
    CtvCollection<CtvEntity*> m_entities;  // not owned
};

// A material that only marks a pass: it sets no state of its own.
class CsgPassMaterial : public CsgMaterial {
public:
    void Begin(CsgDrawContext*) override {}
    void End(CsgDrawContext*) override {}
    void ApplyColor(CsgDrawContext*) override {}
};

// The pass that draws selected objects in the selection colour.
class CsgSelectionMaterial : public CsgPassMaterial {};

// The pass that draws edges only.
class CsgWireframeMaterial : public CsgPassMaterial {};

// The pass of geometry that has no material of its own.
class CsgDefaultMaterial : public CsgPassMaterial {};

// The pass that draws unselected camera glyphs.
class CsgCameraMaterial : public CsgPassMaterial {};
