/*
 * Owns tables under integer ids: a stored table is deleted when it is replaced or cleared, or when
 * the map is destroyed. Copies are deep, and null entries are allowed.
 */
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
    std::map<int, std::unique_ptr<CtvIntTable>> copies;
    for (const auto& [id, table] : other.m_tables)
        copies[id] = table ? std::make_unique<CtvIntTable>(*table) : nullptr;
    // Built while copies still owns the tables, so a failed insertion leaks nothing. Ids arrive in
    // ascending order, which makes the end the right hint.
    Tables kept;
    for (const auto& [id, table] : copies)
        kept.emplace_hint(kept.end(), id, table.get());
    // Nothing can fail from here on: the map takes the copies over.
    for (auto& [id, table] : copies)
        static_cast<void>(table.release());
    Clear();
    m_tables.swap(kept);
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

// Takes ownership of the table. Setting the pointer already stored does nothing; otherwise the old
// table is deleted, and pointers Get gave out for it dangle.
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

// Null means either an unknown id or a null entry; the map keeps ownership.
CtvIntTable* CtvIntTableMap::Get(int id) const
{
    const auto entry = m_tables.find(id);
    return entry == m_tables.end() ? nullptr : entry->second;
}
