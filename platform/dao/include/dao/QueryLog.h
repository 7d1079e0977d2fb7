// Every SQL text that the process hands to its databases, counted, so that a test can tell which
// queries a piece of code ran and how often. Statements that fail count as run.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dao {

class QueryLog {
public:
    static QueryLog& Instance();

    void Add(std::string_view sql);
    void Clear();

    uint64_t Count() const;  // statements run since the start or the last Clear
    // The texts of the last kKeptTexts of them, oldest first; a long-running program keeps no more.
    std::vector<std::string> Texts() const;

    static constexpr size_t kKeptTexts = 1000;

private:
    QueryLog() = default;

    mutable std::mutex m_mutex;
    uint64_t m_count = 0;
    std::deque<std::string> m_texts;
};

}  // namespace dao
