// A private heap that large buffers can come from instead of the run-time heap, so that they
// live in one region of memory with a byte limit.
#pragma once

#include <cstddef>
#include <cstdint>

class CtvMemPool;

// A boundary-tag allocator with 128 size-class bins, a top chunk and a last-remainder chunk, whose
// memory comes only from its region (`UseRegion`). Every allocator state lives in the object, so
// heaps are independent of each other.
//
// Chunk layout: a 32-bit previous-size word (valid while the previous chunk is free), a 32-bit
// size word whose bit 0 says that the previous chunk is in use, then the caller's bytes; a free
// chunk keeps its forward and backward links as 32-bit offsets from the region base. Chunks are
// aligned to 8 and at least 16 bytes: a request of n bytes takes (n + 11) & ~7 bytes, at least 16.
// The region may thus span a little under 4 GiB.
class CtvPoolHeap {
public:
    CtvPoolHeap();
    ~CtvPoolHeap();  // the region's memory belongs to whoever reserved it
    CtvPoolHeap(const CtvPoolHeap&) = delete;
    CtvPoolHeap& operator=(const CtvPoolHeap&) = delete;

    // Takes memory from a region starting at `start`, without limit or with a limit in bytes; an
    // extension past the limit throws std::bad_alloc from the allocating call. A second call
    // replaces the region. False when the region object cannot be created.
    bool UseRegion(void* start);
    bool UseRegion(void* start, uint32_t limit);

    // Sizes of 2^31 bytes or more (negative as signed numbers) give null, as does a heap whose
    // region cannot grow enough.
    void* Malloc(uint32_t n);
    void Free(void* block);  // null does nothing
    void* Realloc(void* block, uint32_t n);  // a null block means Malloc
    // Alignments up to 8 mean Malloc, 9 to 15 are raised to 16; other sizes than powers of two
    // give null.
    void* Memalign(uint32_t alignment, uint32_t n);
    void* Valloc(uint32_t n);  // Memalign (8, n)
    void* Pvalloc(uint32_t n);  // Memalign (8, n rounded up to 8)
    // count x size zeroed bytes (the whole usable size is zeroed); null when the product passes the
    // largest request.
    void* Calloc(uint32_t count, uint32_t size);

    // Gives the free end of the top chunk, beyond `pad` bytes, back to the region.
    bool Trim(uint32_t pad);
    uint32_t UsableSize(void* block) const;  // 0 for null or a free chunk
    // -1 sets the trim threshold, -2 the top pad; any other option changes nothing (false).
    bool SetOption(int option, int value);
    // Three lines of figures on the standard error stream.
    void PrintStats();

    const CtvMemPool* GetRegion() const { return m_region; }
    uint32_t GetObtained() const { return m_obtained; }

private:
    using Chunk = uint32_t;  // offset of a chunk from the region base, or the id of a bin

    // The bins table: word 0 unused, word 1 the bin-block bitmap, then 128 headers of a forward
    // and a backward link.
    static constexpr int kBinCount = 128;
    static constexpr int kTableWords = 2 + 2 * kBinCount;

    // Chunk access.
    static bool IsBin(Chunk c);
    static Chunk BinAt(int index);
    char* Address(Chunk c) const { return m_regionBase + c; }
    Chunk ChunkOf(const void* block) const;
    uint32_t Head(Chunk c) const;
    void SetHead(Chunk c, uint32_t head);
    uint32_t PrevSize(Chunk c) const;
    uint32_t Size(Chunk c) const;  // 0 for a bin header
    uint32_t Fd(Chunk c) const;
    uint32_t Bk(Chunk c) const;
    void SetFd(Chunk c, Chunk to);
    void SetBk(Chunk c, Chunk to);
    void SetFoot(Chunk c, uint32_t size);
    bool InUse(Chunk c) const;  // the previous-in-use bit of the next chunk
    void SetInUseAt(Chunk c, uint32_t offset);
    void SetHeadSize(Chunk c, uint32_t size);

    // Bins.
    Chunk Top() const { return m_bins[2]; }
    void SetTop(Chunk c) { m_bins[2] = c; }
    uint32_t& BinBlocks() { return m_bins[1]; }
    void MarkBinBlock(int index);
    void Unlink(Chunk p);
    void FrontLink(Chunk p, uint32_t size);
    void LinkLastRemainder(Chunk p);
    void ClearLastRemainder();

    // Region.
    char* MoreCore(ptrdiff_t increment);
    void ExtendTop(uint32_t nb);
    void* Memory(Chunk c) const { return Address(c) + 8; }

    uint32_t* m_bins;
    CtvMemPool* m_region = nullptr;
    char* m_regionBase;  // start of the memory obtained; not yet set until the first extension
    uint32_t m_mostObtained = 0;
    uint32_t m_mostTotal = 0;
    uint32_t m_obtained = 0;
    uint32_t m_inUse = 0;
    uint32_t m_trimThreshold = 8;
    uint32_t m_topPad = 0;
};

// For callers that hold only a heap pointer; a null heap means the run-time heap.
void* CtvPoolAlloc(size_t size, CtvPoolHeap* heap);
// On failure null, or std::bad_alloc from a heap whose region is at its limit; the block is kept.
void* CtvPoolRealloc(void* block, size_t size, CtvPoolHeap* heap);
void CtvPoolFree(void* block, CtvPoolHeap* heap);
