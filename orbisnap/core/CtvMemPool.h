// A region of memory that the caller has reserved, handed out in consecutive bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The region grows and shrinks at its end, like a program break: `Extend` moves the end and
// returns where it was. A limit, when set, caps the bytes handed out at any time.
class CtvMemPool {
public:
    // limit: largest number of bytes that may be handed out; 0 means no limit.
    CtvMemPool(void* start, uint32_t limit);
    virtual ~CtvMemPool() = default;
    CtvMemPool(const CtvMemPool&) = delete;
    CtvMemPool& operator=(const CtvMemPool&) = delete;

    // Moves the end by `increment` bytes (negative gives bytes back) and returns the old end; an
    // increment of 0 returns the current end. Throws std::bad_alloc when the bytes handed out would
    // pass the limit, and returns null when the end would fall below the start; neither changes
    // anything.
    virtual char* Extend(ptrdiff_t increment);

    size_t GetUsed() const { return static_cast<size_t>(m_end - m_start); }
    size_t GetMostUsed() const { return m_mostUsed; }
    char* GetStart() const { return m_start; }
    uint32_t GetLimit() const { return m_limit; }

private:
    char* m_start;
    char* m_end;  // end of the bytes handed out
    uint32_t m_limit;
    size_t m_mostUsed = 0;  // high-water mark of m_end - m_start
};
