/*
 * Moves the end of a reserved region after checking the new size against both bounds.
 */
#include "CtvMemPool.h"

#include "BadAllocation.h"

CtvMemPool::CtvMemPool(void* start, uint32_t limit)
    : m_start(static_cast<char*>(start)), m_end(static_cast<char*>(start)), m_limit(limit)
{
}

char* CtvMemPool::Extend(ptrdiff_t increment)
{
    const ptrdiff_t used = (m_end - m_start) + increment;
    // Must precede the cast to size_t below, which would turn a negative size into a huge one.
    if (used < 0)
        return nullptr;
    if (m_limit != 0 && static_cast<size_t>(used) > m_limit)
        throw BadAllocation();  // by value, so that catch (std::bad_alloc&) sees it
    char* const oldEnd = m_end;
    m_end = m_start + used;
    if (static_cast<size_t>(used) > m_mostUsed)
        m_mostUsed = static_cast<size_t>(used);
    return oldEnd;
}
