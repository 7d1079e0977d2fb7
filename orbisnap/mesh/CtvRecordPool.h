// Hands out fixed-size mesh records from blocks of 1000, so that a mesh of many small records costs
// one heap call per block instead of one per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

// Allocation takes the lowest block (by address) that has a free record, and within a block the
// record released last; a new block hands out its records in ascending address order. A block goes
// back to the heap as soon as its last record is released. Not synchronised: every mesh lives on
// the UI thread.
//
// Free records are poisoned under AddressSanitizer, so that a record used after its release is
// reported even though its block stays allocated.
class CtvRecordPool {
public:
    static constexpr int kBlockRecords = 1000;

    explicit CtvRecordPool(size_t recordSize);
    ~CtvRecordPool();  // returns every block, in use or not
    CtvRecordPool(const CtvRecordPool&) = delete;
    CtvRecordPool& operator=(const CtvRecordPool&) = delete;

    // One record of the pool's size; throws std::bad_alloc when a new block cannot be had.
    void* Allocate();
    // Null is ignored. A pointer that lies in no block of this pool goes back to the general heap.
    void Release(void* record);

    size_t GetRecordSize() const { return m_recordSize; }
    int GetRecordsInUse() const { return m_recordsInUse; }
    int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }

private:
    struct Block {
        char* first;  // the block's memory, kBlockRecords records
        void* freeHead;  // free records linked through their first word
        int useCount;  // records handed out and not released
    };

    size_t m_recordSize;
    // Keyed by the address of the block's last record, so that the first key not below a record's
    // address names the only block that can hold it.
    std::map<uintptr_t, Block> m_blocks;
    // Keys of the blocks whose free list is not empty, lowest first: allocation needs no scan.
    std::set<uintptr_t> m_blocksWithFreeRecords;
    int m_recordsInUse = 0;
};
