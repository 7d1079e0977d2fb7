#include "TitleMacroTable.h"

#include <limits>

TitleMacroTable& TitleMacroTable::Instance()
{
    static TitleMacroTable* const table = new TitleMacroTable;
    return *table;
}

int32_t TitleMacroTable::Add(std::shared_ptr<TitleMacro> macro)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Handles count up to the largest 32-bit value and only then start again from 1, skipping the
    // ones still in use; a process would have to load two thousand million macros to reuse one.
    do
        m_lastHandle = m_lastHandle == std::numeric_limits<int32_t>::max() ? 1 : m_lastHandle + 1;
    while (m_macros.count(m_lastHandle));
    m_macros.emplace(m_lastHandle, std::move(macro));
    return m_lastHandle;
}

std::shared_ptr<TitleMacro> TitleMacroTable::Find(int32_t handle) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_macros.find(handle);
    return found == m_macros.end() ? nullptr : found->second;
}

void TitleMacroTable::Release(int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_macros.erase(handle);
}
