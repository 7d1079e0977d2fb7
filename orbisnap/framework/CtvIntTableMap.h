// The exposure tables of a shot, by the id of the other shot of each pair.
#pragma once

#include <cstddef>
#include <map>

class CtvIntTable;

// Owns its tables. Copies share no table with the map they come from.
class CtvIntTableMap {
public:
    using Tables = std::map<int, CtvIntTable*>;

    CtvIntTableMap() = default;
    CtvIntTableMap(const CtvIntTableMap& other);
    CtvIntTableMap& operator=(const CtvIntTableMap& other);
    ~CtvIntTableMap();

    // Empties the map, then copies every table of the other under the same id.
    void Assign(const CtvIntTableMap& other);
    void Clear();  // deletes every table
    // Keeps the table under the id, deleting one held there before.
    void Set(int id, CtvIntTable* table);
    CtvIntTable* Get(int id) const;  // null when the id has no table

    // In ascending id order.
    Tables::const_iterator begin() const { return m_tables.begin(); }
    Tables::const_iterator end() const { return m_tables.end(); }
    size_t size() const { return m_tables.size(); }

private:
    Tables m_tables;
};
