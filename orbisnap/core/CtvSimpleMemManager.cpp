/*
 * Carves records out of malloc blocks by moving one end pointer forward. Allocate serves a request
 * from the newest block while it fits and otherwise starts another; the vector keeps the blocks so
 * that FreeAll, which the destructor also runs, can release them together. CtvSimpleMemAlloc
 * forwards to a manager.
 */
#include "CtvSimpleMemManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "BadAllocation.h"

CtvSimpleMemManager::CtvSimpleMemManager(uint32_t blockSize) : m_blockSize(blockSize) {}

CtvSimpleMemManager::~CtvSimpleMemManager() { FreeAll(); }

void* CtvSimpleMemManager::Allocate(uint32_t n)
{
    // With 100-byte blocks and 90 bytes used, a request for 20 starts a new block.
    if (m_blockBegin && GetBlockUsed() + n <= m_blockCapacity) {
        char* record = m_blockEnd;
        m_blockEnd += n;
        return record;
    }
    // A new block; whatever was left of the previous one stays unused.
    const size_t capacity = std::max<size_t>({m_blockSize, n, 1});
    m_blocks.reserve(m_blocks.size() + 1);  // so that keeping the block cannot fail once it is had
    char* block = static_cast<char*>(std::malloc(capacity));
    if (!block)
        throw BadAllocation();
    m_blocks.push_back(block);
    m_blockBegin = block;
    m_blockEnd = block + n;
    m_blockCapacity = capacity;
    return block;
}

void CtvSimpleMemManager::FreeAll()
{
    for (char* block : m_blocks)
        std::free(block);
    m_blocks.clear();
    m_blockBegin = nullptr;
    m_blockEnd = nullptr;
    m_blockCapacity = 0;
}

void* CtvSimpleMemAlloc(size_t size, CtvSimpleMemManager* manager)
{
    // Tested before the cast, which would otherwise keep just the low 32 bits of the size.
    if (size > std::numeric_limits<uint32_t>::max())
        throw BadAllocation();
    return manager->Allocate(static_cast<uint32_t>(size));
}

void CtvSimpleMemFree(void* block, CtvSimpleMemManager* manager)
{
    static_cast<void>(block);
    static_cast<void>(manager);
}
