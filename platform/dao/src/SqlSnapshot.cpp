/*
 * Looks up a snapshot's columns by name, ignoring case, and keeps its column list. Each folded
 * name stands in m_foldedNames at the index of its column in m_columns, so AddColumn appends to
 * both and Clear empties both; the index found in one is used in the other.
 */
#include "dao/SqlSnapshot.h"

#include "win/WinText.h"

namespace dao {

int SqlSnapshot::FindColumn(std::string_view name) const
{
    const std::string folded = win::FoldCase(name);
    for (size_t i = 0; i < m_foldedNames.size(); ++i)
        if (m_foldedNames[i] == folded)
            return static_cast<int>(i);
    return -1;
}

int SqlSnapshot::FindQualifiedColumn(std::string_view name) const
{
    // The first dot splits: "tblHVO.ID" asks for column "ID" of table "tblHVO".
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return FindColumn(name);
    const std::string table = win::FoldCase(name.substr(0, dot));
    const std::string column = win::FoldCase(name.substr(dot + 1));
    for (size_t i = 0; i < m_foldedNames.size(); ++i)
        if (m_foldedNames[i] == column && win::FoldCase(m_columns[i].table) == table)
            return static_cast<int>(i);
    return -1;
}

void SqlSnapshot::Clear()
{
    m_columns.clear();
    m_foldedNames.clear();
    m_values.clear();
}

void SqlSnapshot::AddColumn(std::string name, JetType type, std::string table)
{
    // Folded first, because the next line moves from name.
    m_foldedNames.push_back(win::FoldCase(name));
    m_columns.push_back({std::move(name), type, std::move(table)});
}

}  // namespace dao
