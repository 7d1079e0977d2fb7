// A material: an entity that says how the geometry given to it is drawn. Drawing runs in passes,
// each handed one material; nodes look at the kind of the pass to decide what belongs to it. The
// pass kinds below mark a pass and set no state of their own.
#pragma once

#include "core/CtvEntity.h"

class CsgDrawContext;

class CsgMaterial : public CtvEntity {
public:
    CsgMaterial() { SetName("Material"); }
    ~CsgMaterial() override = default;

    virtual void Begin(CsgDrawContext* context) = 0;
    virtual void End(CsgDrawContext* context) = 0;
    virtual void ApplyColor(CsgDrawContext* context) = 0;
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
