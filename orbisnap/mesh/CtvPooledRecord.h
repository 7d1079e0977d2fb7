// Gives a mesh record kind its own block pool: `class CtvVertex : public CtvPooledRecord<CtvVertex>`.
#pragma once

#include <cstddef>
#include <new>

#include "CtvRecordPool.h"

template <class T>
class CtvPooledRecord {
public:
    // Each kind's pool is made on first use and never destroyed, so that a mesh that dies during
    // static destruction still gives its records back.
    static CtvRecordPool& GetPool()
    {
        static CtvRecordPool* pool = new CtvRecordPool(sizeof(T));
        return *pool;
    }

    static void* operator new(std::size_t size)
    {
        // A larger class derived from a record kind does not fit a pool record; the pool's release
        // sends what lies in none of its blocks back to the general heap.
        return size <= sizeof(T) ? GetPool().Allocate() : ::operator new(size);
    }
    static void operator delete(void* record) { GetPool().Release(record); }

protected:
    CtvPooledRecord() = default;
    ~CtvPooledRecord() = default;
};
