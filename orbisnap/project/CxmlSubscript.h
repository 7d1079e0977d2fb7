// The checked position of the element tree's getters and typed child lists.
#pragma once

#include <cstddef>

// Throws std::out_of_range with the message "invalid vector<T> subscript", the text callers of
// the tree have always seen (libstdc++'s own at() words it differently).
[[noreturn]] void CxmlThrowInvalidSubscript();

// The index as a position in a sequence of `count` items; throws as above when it is negative or
// not below the count.
inline std::size_t CxmlCheckSubscript(int index, std::size_t count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        CxmlThrowInvalidSubscript();
    return static_cast<std::size_t>(index);
}
