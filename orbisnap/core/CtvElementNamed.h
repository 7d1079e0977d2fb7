// An element that the project database keeps by id: shots, stitches, camera devices, entities,
// locators, calibration manipulators and contours.
#pragma once

#include "CtvElement.h"
#include "CtvString.h"

class CtvElementNamed : public CtvElement {
public:
    const CtvString& GetName() const { return m_name; }
    // Assigns the name as given; keeping names unique is the database's business.
    void SetName(const CtvString& name) { m_name = name; }

    // (per-type sequence AND 0xFFFFFF) OR (type tag << 24); written by the database when it adds
    // the element, 0 before.
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

private:
    CtvString m_name;
    int m_id = 0;
};
