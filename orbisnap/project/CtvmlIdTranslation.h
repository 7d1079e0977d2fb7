// How the indices of a project document become element ids of the database it is read into.
//
// A document names its elements by index (the low 24 bits of their ids when they were written).
// The database may already hold elements, so every index is shifted past the ids it had given
// when the load began: the counter of the element's type is added, the sum cut to 24 bits and the
// type tag put above it. Into an empty database every index is thus kept.
#pragma once

class CtvDatabase;

class CtvmlIdTranslation {
public:
    // Takes the counters of shots, camera devices, entities, locators and calibration
    // manipulators; the other types are never read by index.
    explicit CtvmlIdTranslation(const CtvDatabase& database);

    // The id of the element of `type` that the document calls `index`; 0 for an index whose low
    // 24 bits are 0, which names no element. Markers are numbered like locators.
    int Translate(unsigned index, int type) const;
    // The counter of the type when the load began; 0 for the types not taken.
    int GetCounter(int type) const;

private:
    static constexpr int kTypeCount = 8;  // tags 1 to 7 by their own number

    int m_counters[kTypeCount] = {};
};
