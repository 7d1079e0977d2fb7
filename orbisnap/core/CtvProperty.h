// A named value that an entity carries; the project file stores those whose saved flag is set.
// The value kinds derive from it (CtvIntProperty, CtvDoubleProperty, CtvBoolProperty,
// CtvStringProperty) and so do the scene graph's own property kinds.
#pragma once

#include "CtvString.h"

class CtvProperty {
public:
    explicit CtvProperty(const CtvString& name) : m_name(name) {}
    virtual ~CtvProperty() = default;

    const CtvString& GetName() const { return m_name; }
    bool IsSaved() const { return m_saved; }
    void SetSaved(bool saved) { m_saved = saved; }

private:
    CtvString m_name;
    bool m_saved = true;
};
