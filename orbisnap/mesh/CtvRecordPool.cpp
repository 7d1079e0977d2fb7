/*
 * Serves records from per-block free lists whose links sit inside the free records themselves.
 * Allocate and Release keep one rule between them: a block's key is in m_blocksWithFreeRecords
 * exactly while its freeHead is not null. Poisoning follows the same states, so a link is read
 * after unpoisoning and written before poisoning.
 */
#include "CtvRecordPool.h"

#include <sanitizer/asan_interface.h>

#include <new>

namespace {

void*& Link(void* record)
{
    return *static_cast<void**>(record);
}

}  // namespace

CtvRecordPool::CtvRecordPool(size_t recordSize)
    : m_recordSize(recordSize < sizeof(void*) ? sizeof(void*) : recordSize)
{
}

CtvRecordPool::~CtvRecordPool()
{
    for (auto& [key, block] : m_blocks) {
        ASAN_UNPOISON_MEMORY_REGION(block.first, m_recordSize * kBlockRecords);
        ::operator delete(block.first);
    }
}

void* CtvRecordPool::Allocate()
{
    if (!m_blocksWithFreeRecords.empty()) {
        Block& block = m_blocks.at(*m_blocksWithFreeRecords.begin());
        void* record = block.freeHead;
        ASAN_UNPOISON_MEMORY_REGION(record, m_recordSize);
        block.freeHead = Link(record);
        if (!block.freeHead)
            m_blocksWithFreeRecords.erase(m_blocksWithFreeRecords.begin());
        ++block.useCount;
        ++m_recordsInUse;
        return record;
    }

    char* first = static_cast<char*>(::operator new(m_recordSize * kBlockRecords));
    // Records 2 to 1000 form the free list in ascending order; record 1 is handed out.
    for (int i = 1; i < kBlockRecords; ++i)
        Link(first + i * m_recordSize) = i + 1 < kBlockRecords ? first + (i + 1) * m_recordSize : nullptr;
    ASAN_POISON_MEMORY_REGION(first + m_recordSize, m_recordSize * (kBlockRecords - 1));
    // With 64-byte records the key is first + 63936, the start of record 1000, so lower_bound on
    // the address of any record in the block lands on it.
    const uintptr_t key = reinterpret_cast<uintptr_t>(first + (kBlockRecords - 1) * m_recordSize);
    try {
        m_blocks.emplace(key, Block{first, first + m_recordSize, 1});
        m_blocksWithFreeRecords.insert(key);
    } catch (...) {
        // The emplace may have succeeded before the insert threw; erasing an absent key does
        // nothing, so both cases end without the block.
        m_blocks.erase(key);
        ASAN_UNPOISON_MEMORY_REGION(first, m_recordSize * kBlockRecords);
        ::operator delete(first);
        throw;
    }
    ++m_recordsInUse;
    return first;
}

void CtvRecordPool::Release(void* record)
{
    if (!record)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(record);
    const auto it = m_blocks.lower_bound(address);
    // For an address outside the blocks, lower_bound can still yield the next block above it,
    // hence the check of the lower end.
    if (it == m_blocks.end() || address < reinterpret_cast<uintptr_t>(it->second.first)) {
        ::operator delete(record);
        return;
    }
    Block& block = it->second;
    if (block.useCount == 1) {
        ASAN_UNPOISON_MEMORY_REGION(block.first, m_recordSize * kBlockRecords);
        ::operator delete(block.first);
        // The key is read through the map entry, so the set entry has to go first.
        m_blocksWithFreeRecords.erase(it->first);
        m_blocks.erase(it);
        --m_recordsInUse;
        return;
    }
    if (!block.freeHead)
        m_blocksWithFreeRecords.insert(it->first);
    Link(record) = block.freeHead;
    block.freeHead = record;
    --block.useCount;
    --m_recordsInUse;
    ASAN_POISON_MEMORY_REGION(record, m_recordSize);
}
