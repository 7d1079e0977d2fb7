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

void SqlSnapshot::Clear()
{
    m_columns.clear();
    m_foldedNames.clear();
    m_values.clear();
}

void SqlSnapshot::AddColumn(std::string name, JetType type)
{
    m_foldedNames.push_back(win::FoldCase(name));
    m_columns.push_back({std::move(name), type});
}

}  // namespace dao
