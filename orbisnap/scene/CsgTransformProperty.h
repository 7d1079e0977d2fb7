// The transform of a scene node as a property of its entity, so that code walking an entity's
// properties by id finds it beside the others.
#pragma once

#include "CsgTransformValues.h"
#include "core/CtvProperty.h"

class CsgTransformProperty : public CtvProperty {
public:
    explicit CsgTransformProperty(const CtvString& name) : CtvProperty(name) {}
    ~CsgTransformProperty() override = default;

    CsgTransformValues& GetValues() { return m_values; }
    const CsgTransformValues& GetValues() const { return m_values; }

private:
    CsgTransformValues m_values;
};
