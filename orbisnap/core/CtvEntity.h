// The base of every scene-graph node: a named element with two lists of properties, three flag
// bits and a selected flag.
#pragma once

#include <bitset>
#include <vector>

#include "CtvElementNamed.h"

class CtvProperty;

class CtvEntity : public CtvElementNamed {
public:
    // The flag bits.
    static constexpr int kDeletedOnEmpty = 0;  // the database deletes the entity when it is emptied
    static constexpr int kWrittenToProject = 1;  // the project file stores the entity

    CtvEntity();
    // Deletes the properties added with AddProperty; the registered ones belong to the node.
    ~CtvEntity() override;
    // The entity owns its properties: copies are made by Clone in the nodes that can be copied.
    CtvEntity(const CtvEntity&) = delete;
    CtvEntity& operator=(const CtvEntity&) = delete;

    virtual void Changed(int code);  // nothing here; the nodes react
    virtual CtvEntity* Clone() const;  // null here; the nodes that can be copied override it

    // The first property id of an entity; registered properties are found again by id.
    static constexpr int kFirstPropertyId = 15000000;

    // A property that the node holds as a member, appended to the registered list: the first one
    // registered is found under kFirstPropertyId. The id given is not kept.
    void RegisterProperty(int id, CtvProperty* property);
    // The registered property under that id, null when there is none.
    CtvProperty* FindRegisteredProperty(int id) const;
    // Takes ownership of the property and sets its saved flag; null is ignored.
    void AddProperty(CtvProperty* property, bool saved);
    // The owned properties in the order added; null outside 0 .. count - 1.
    CtvProperty* GetProperty(int index) const;
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }

    // Bits 0 to 2; any other bit throws std::out_of_range.
    bool TestBit(int n) const;
    void SetBit(int n, bool value);

    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }

private:
    std::vector<CtvProperty*> m_registeredProperties;  // not owned
    std::vector<CtvProperty*> m_properties;  // owned
    std::bitset<3> m_flags;  // all set for a new entity; bit 2 has no reader
    bool m_selected = false;
};
