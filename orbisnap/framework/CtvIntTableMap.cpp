#include "CtvIntTableMap.h"

#include <memory>

#include "CtvIntTable.h"

CtvIntTableMap::CtvIntTableMap(const CtvIntTableMap& other) { Assign(other); }

CtvIntTableMap& CtvIntTableMap::operator=(const CtvIntTableMap& other)
{
    Assign(other);
    return *this;
}

CtvIntTableMap::~CtvIntTableMap() { Clear(); }

void CtvIntTableMap::Assign(const CtvIntTableMap& other)
{
    if (this == &other)
        return;
    // Copied first, so that a failed copy leaves the map as it was.
    Tables copies;
    try {
        for (const auto& [id, table] : other.m_tables)
            copies[id] = table ? new CtvIntTable(*table) : nullptr;
    } catch (...) {
        for (const auto& [id, table] : copies)
            delete table;
        throw;
    }
    Clear();
    m_tables.swap(copies);
}

void CtvIntTableMap::Clear()
{
    for (const auto& [id, table] : m_tables) {
        if (table)
            table->Release();
        delete table;
    }
    m_tables.clear();
}

void CtvIntTableMap::Set(int id, CtvIntTable* table)
{
    auto [entry, added] = m_tables.emplace(id, table);
    if (added)
        return;
    if (entry->second != table) {
        std::unique_ptr<CtvIntTable> replaced(entry->second);
        entry->second = table;
    }
}

CtvIntTable* CtvIntTableMap::Get(int id) const
{
    const auto entry = m_tables.find(id);
    return entry == m_tables.end() ? nullptr : entry->second;
}
