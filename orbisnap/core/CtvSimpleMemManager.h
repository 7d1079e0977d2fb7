// A block allocator for many small records that all die together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hands out consecutive bytes of blocks taken from the run-time heap; single records are never
// freed, every block goes at once with FreeAll or the destructor. Requests are neither rounded nor
// aligned: a record type whose size is a multiple of its alignment stays aligned, as blocks start
// on the heap's alignment. When a request does not fit in what is left of the current block, that
// rest is abandoned and a new block begins.
class CtvSimpleMemManager {
public:
    explicit CtvSimpleMemManager(uint32_t blockSize);
    virtual ~CtvSimpleMemManager();
    CtvSimpleMemManager(const CtvSimpleMemManager&) = delete;  // blocks belong to one manager
    CtvSimpleMemManager& operator=(const CtvSimpleMemManager&) = delete;

    // n bytes, valid until FreeAll. A request larger than the block size gets a block of its own
    // size. Exhausted memory throws std::bad_alloc.
    virtual void* Allocate(uint32_t n);
    void FreeAll();  // the next allocation starts a new block
    size_t GetBlockUsed() const { return static_cast<size_t>(m_blockEnd - m_blockBegin); }
    size_t GetBlockCount() const { return m_blocks.size(); }

private:
    uint32_t m_blockSize;
    char* m_blockBegin = nullptr;
    char* m_blockEnd = nullptr;
    size_t m_blockCapacity = 0;  // bytes of the current block: the block size, or a larger request
    std::vector<char*> m_blocks;
};

// For placement construction of records with the allocator as argument.
void* CtvSimpleMemAlloc(size_t size, CtvSimpleMemManager* manager);
// Records die with their manager's blocks: freeing one does nothing.
void CtvSimpleMemFree(void* block, CtvSimpleMemManager* manager);
