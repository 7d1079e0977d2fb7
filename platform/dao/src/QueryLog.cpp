/*
 * Keeps a running count and the latest SQL texts of the whole process, with one mutex guarding
 * both.
 */
#include "dao/QueryLog.h"

namespace dao {

QueryLog& QueryLog::Instance()
{
    static QueryLog log;
    return log;
}

void QueryLog::Add(std::string_view sql)
{
    std::lock_guard lock(m_mutex);
    ++m_count;
    // The oldest text makes room for the new one, while m_count goes on counting the dropped ones.
    if (m_texts.size() == kKeptTexts)
        m_texts.pop_front();
    m_texts.emplace_back(sql);
}

void QueryLog::Clear()
{
    std::lock_guard lock(m_mutex);
    m_count = 0;
    m_texts.clear();
}

uint64_t QueryLog::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::vector<std::string> QueryLog::Texts() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can read it without the lock.
    return {m_texts.begin(), m_texts.end()};
}

}  // namespace dao
