/*
 * Serves malloc-style requests out of one growing region, naming chunks by 32-bit offsets from its
 * base. Malloc tries the bin of the fitting size, then the remainder of the last split, then
 * larger bins through a bitmap, and at last cuts from the top chunk, which ExtendTop enlarges.
 * Free merges a chunk with free neighbours before binning it or joining it to the top, and Trim
 * can then shrink the region. Realloc and Memalign cut chunks themselves and hand the surplus to
 * Free. UseRegion has to come first, and nothing here locks, so calls on one heap must not
 * overlap.
 */
#include "CtvPoolHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CtvMemPool.h"

namespace {

constexpr uint32_t kPrevInUse = 1;  // bit 0 of a size word
constexpr uint32_t kSizeBits = 7;
constexpr uint32_t kMinSize = 16;
constexpr uint32_t kAlignMask = 7;
constexpr uint32_t kPageSize = 8;  // extensions and trims move the region's end by multiples of it
constexpr uint32_t kHeaderBytes = 8;  // previous-size and size words in front of the caller's bytes
constexpr uint32_t kSizeWord = 4;
constexpr uint32_t kLargestRequest = 0x7FFFFFFF;
constexpr uint32_t kSmallBinLimit = 512;  // chunks below it have a bin of their own size
constexpr uint32_t kSmallRequestLimit = kSmallBinLimit - 8;  // an exact bin and the next one serve it
constexpr int kBinBlockWidth = 4;  // bins per bit of the bin-block bitmap
// Bin ids sit above every chunk offset, so that one 32-bit link names a chunk or a bin header.
constexpr uint32_t kFirstBinId = 0xFFFFFF00;
constexpr uint64_t kLargestSpan = kFirstBinId - 16;  // offsets of chunks stay below the bin ids

// Only 4 bytes are added for the 8-byte header, because the caller's bytes may run on into the
// next chunk's previous-size word, which is needed only while this chunk is free. n = 12 gives 16,
// n = 13 gives 24.
uint32_t RequestToSize(uint32_t n)
{
    const uint32_t size = (n + kSizeWord + kAlignMask) & ~kAlignMask;
    return size < kMinSize ? kMinSize : size;
}

int SmallBinIndex(uint32_t size) { return static_cast<int>(size >> 3); }

// Bins get wider as sizes grow: 64 bytes each from 512, 512 each from 2560, and index 126 takes
// the largest. Size 1000 gives 56 + 15 = 71, size 3000 gives 91 + 5 = 96. The index never falls as
// the size rises, so a chunk found in a higher bin is always big enough.
int BinIndex(uint32_t size)
{
    const uint32_t blocks = size >> 9;
    if (blocks == 0)
        return static_cast<int>(size >> 3);
    if (blocks <= 4)
        return 56 + static_cast<int>(size >> 6);
    if (blocks <= 20)
        return 91 + static_cast<int>(size >> 9);
    if (blocks <= 84)
        return 110 + static_cast<int>(size >> 12);
    if (blocks <= 340)
        return 119 + static_cast<int>(size >> 15);
    if (blocks <= 1364)
        return 124 + static_cast<int>(size >> 18);
    return 126;
}

// Bins 0 to 3 share bit 0, bins 4 to 7 bit 1, and index 127 is the last to fit the 32-bit word.
uint32_t BinBlockOf(int index) { return 1u << (index / kBinBlockWidth); }

// Copying keeps this valid for memory that the caller has used as some other type.
uint32_t Load32(const char* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

void Store32(char* at, uint32_t value) { std::memcpy(at, &value, 4); }

}  // namespace

// Each bin heads a circular list. One linked to itself is empty, and a walk ends when it is back
// at the bin.
CtvPoolHeap::CtvPoolHeap() : m_bins(new uint32_t[kTableWords]), m_regionBase(nullptr)
{
    m_bins[0] = 0;
    m_bins[1] = 0;
    for (int i = 0; i < kBinCount; ++i) {
        SetFd(BinAt(i), BinAt(i));
        SetBk(BinAt(i), BinAt(i));
    }
}

CtvPoolHeap::~CtvPoolHeap()
{
    delete m_region;
    delete[] m_bins;
}

bool CtvPoolHeap::UseRegion(void* start) { return UseRegion(start, 0); }

// m_regionBase is not reset, so offsets go on counting from the first region used, and ExtendTop
// refuses memory below that base or out of 32-bit reach.
bool CtvPoolHeap::UseRegion(void* start, uint32_t limit)
{
    // Made before the old region is deleted, so that a failed allocation leaves the heap with the
    // region it had.
    CtvMemPool* region = new (std::nothrow) CtvMemPool(start, limit);
    if (!region)
        return false;
    // The heap never asks the previous region again; its chunks stay where they are.
    delete m_region;
    m_region = region;
    return true;
}

// ---- chunk access ----

bool CtvPoolHeap::IsBin(Chunk c) { return c >= kFirstBinId; }

CtvPoolHeap::Chunk CtvPoolHeap::BinAt(int index) { return kFirstBinId + static_cast<uint32_t>(index); }

// Valid only for a pointer this heap gave out, which lies 8 bytes behind the start of its chunk.
CtvPoolHeap::Chunk CtvPoolHeap::ChunkOf(const void* block) const
{
    return static_cast<Chunk>(static_cast<const char*>(block) - kHeaderBytes - m_regionBase);
}

// A chunk starts with the size of the chunk before it, then its own size with the flag in bit 0.
// While it is free, the two words after that hold its list links; in use, they are the caller's.
uint32_t CtvPoolHeap::Head(Chunk c) const { return Load32(Address(c) + 4); }

void CtvPoolHeap::SetHead(Chunk c, uint32_t head) { Store32(Address(c) + 4, head); }

uint32_t CtvPoolHeap::PrevSize(Chunk c) const { return Load32(Address(c)); }

// A bin counts as size 0, so a top that is still a bin id never satisfies a request and Malloc
// turns to ExtendTop.
uint32_t CtvPoolHeap::Size(Chunk c) const { return IsBin(c) ? 0 : Head(c) & ~kSizeBits; }

// A bin's links lie in the table behind its first two words: bin 1 uses words 4 and 5.
uint32_t CtvPoolHeap::Fd(Chunk c) const
{
    return IsBin(c) ? m_bins[2 + 2 * (c - kFirstBinId)] : Load32(Address(c) + 8);
}

uint32_t CtvPoolHeap::Bk(Chunk c) const
{
    return IsBin(c) ? m_bins[3 + 2 * (c - kFirstBinId)] : Load32(Address(c) + 12);
}

void CtvPoolHeap::SetFd(Chunk c, Chunk to)
{
    if (IsBin(c))
        m_bins[2 + 2 * (c - kFirstBinId)] = to;
    else
        Store32(Address(c) + 8, to);
}

void CtvPoolHeap::SetBk(Chunk c, Chunk to)
{
    if (IsBin(c))
        m_bins[3 + 2 * (c - kFirstBinId)] = to;
    else
        Store32(Address(c) + 12, to);
}

// Lets Free and Realloc step back from the next chunk to this one. It may be written only for a
// free chunk, as the word otherwise belongs to the caller.
void CtvPoolHeap::SetFoot(Chunk c, uint32_t size) { Store32(Address(c + size), size); }

// The flag for c is kept in the chunk behind it, so c must not be the top chunk, which has none
// behind it.
bool CtvPoolHeap::InUse(Chunk c) const { return (Head(c + Size(c)) & kPrevInUse) != 0; }

void CtvPoolHeap::SetInUseAt(Chunk c, uint32_t offset) { SetHead(c + offset, Head(c + offset) | kPrevInUse); }

void CtvPoolHeap::SetHeadSize(Chunk c, uint32_t size) { SetHead(c, (Head(c) & kSizeBits) | size); }

// ---- bins ----

void CtvPoolHeap::MarkBinBlock(int index) { BinBlocks() |= BinBlockOf(index); }

// Neighbours may be chunks or bins, as the link functions take both. The bin block's bit stays set
// even if the bin is now empty; Malloc clears it when a search finds the whole block empty.
void CtvPoolHeap::Unlink(Chunk p)
{
    const Chunk bk = Bk(p);
    const Chunk fd = Fd(p);
    SetBk(fd, bk);
    SetFd(bk, fd);
}

// Small bins hold chunks of one size; large bins keep theirs sorted by size, largest first.
void CtvPoolHeap::FrontLink(Chunk p, uint32_t size)
{
    Chunk bk;
    Chunk fd;
    if (size < kSmallBinLimit) {
        // Chunks enter at the front and Malloc takes them from the back, so those of one size are
        // reused oldest first.
        const int index = SmallBinIndex(size);
        MarkBinBlock(index);
        bk = BinAt(index);
        fd = Fd(bk);
    } else {
        const int index = BinIndex(size);
        bk = BinAt(index);
        fd = Fd(bk);
        if (fd == bk) {
            // Needed only for an empty bin, because a block's bit is not cleared while one of its
            // bins holds a chunk.
            MarkBinBlock(index);
        } else {
            // Stops at the first chunk that is not larger: 2800 goes between 3000 and 2600. Malloc
            // reads from the back and so meets the smallest first.
            while (fd != bk && size < Size(fd))
                fd = Fd(fd);
            bk = Bk(fd);
        }
    }
    SetBk(p, bk);
    SetFd(p, fd);
    SetBk(fd, p);
    SetFd(bk, p);
}

// Bin 1 would hold chunks of 8 bytes, less than the smallest chunk, so it is free for this use.
// Both its links are overwritten: it must be empty, or hold just the chunk being split or merged.
void CtvPoolHeap::LinkLastRemainder(Chunk p)
{
    const Chunk lastRemainder = BinAt(1);
    SetFd(lastRemainder, p);
    SetBk(lastRemainder, p);
    SetFd(p, lastRemainder);
    SetBk(p, lastRemainder);
}

void CtvPoolHeap::ClearLastRemainder()
{
    const Chunk lastRemainder = BinAt(1);
    SetFd(lastRemainder, lastRemainder);
    SetBk(lastRemainder, lastRemainder);
}

// ---- region ----

// Null when there is no region or it cannot move its end that way; std::bad_alloc from a region
// at its limit passes through.
char* CtvPoolHeap::MoreCore(ptrdiff_t increment)
{
    if (!m_region)
        return nullptr;
    return m_region->Extend(increment);
}

// Grows the top chunk so that it can give nb bytes and keep a remainder; on failure the top stays
// too small and the caller returns null.
void CtvPoolHeap::ExtendTop(uint32_t nb)
{
    const Chunk oldTop = Top();
    uint32_t oldTopSize = Size(oldTop);
    const bool first = m_regionBase == nullptr;
    // Null means there is no top to lengthen; it cannot equal brk, which is known not to be null
    // by the time they are compared.
    char* const oldEnd = first || IsBin(oldTop) ? nullptr : Address(oldTop) + oldTopSize;

    // nb = 24 with a top pad of 100 asks for 24 + 100 + 16 = 140 bytes, rounded up to 144 on every
    // extension but the first.
    uint64_t request = uint64_t{nb} + m_topPad + kMinSize;
    if (!first)
        request = (request + (kPageSize - 1)) & ~uint64_t{kPageSize - 1};
    if (request > kLargestSpan)
        return;
    const auto requestSize = static_cast<ptrdiff_t>(request);

    // The steps below count on getting the region's end as it was before the move, which is where
    // the new bytes begin.
    char* brk = MoreCore(requestSize);
    if (!brk)
        return;
    // Memory that a 32-bit offset from the base cannot reach is given back at once, and so is
    // memory below the top chunk (someone moved the region's end back over it).
    if (!first && (brk < m_regionBase || static_cast<uint64_t>(brk - m_regionBase) + request > kLargestSpan ||
                   (oldEnd && brk < oldEnd))) {
        MoreCore(-requestSize);
        return;
    }

    if (brk == oldEnd) {  // the new bytes simply lengthen the top chunk
        m_obtained += static_cast<uint32_t>(request);
        SetHead(oldTop, (oldTopSize + static_cast<uint32_t>(request)) | kPrevInUse);
    } else {
        char* const base = first ? brk : m_regionBase;
        uint64_t correction = 0;
        const uint64_t misalign = reinterpret_cast<uintptr_t>(brk + kHeaderBytes) & kAlignMask;
        char* start = brk;
        // The caller's pointers must fall on multiples of 8. With brk 4 past such a multiple,
        // misalign is 4 and the top starts 4 bytes later.
        if (misalign > 0) {
            correction = (kAlignMask + 1) - misalign;
            start += correction;
        }
        // Keep the next extension on a page boundary.
        const uintptr_t end = reinterpret_cast<uintptr_t>(start + request);
        correction += ((end + (kPageSize - 1)) & ~uintptr_t{kPageSize - 1}) - end;
        char* newBrk;
        try {
            newBrk = MoreCore(static_cast<ptrdiff_t>(correction));
        } catch (const std::bad_alloc&) {  // a region at its limit
            MoreCore(-requestSize);
            throw;
        }
        if (!newBrk) {
            MoreCore(-requestSize);
            return;
        }
        // Set only after both extensions have worked, so that a failed first attempt leaves no
        // base behind and the next one starts afresh.
        if (first)
            m_regionBase = base;
        else
            m_obtained += static_cast<uint32_t>(brk - oldEnd);  // bytes another user took in between
        m_obtained += static_cast<uint32_t>(request + correction);
        const Chunk top = static_cast<Chunk>(start - m_regionBase);
        // newBrk is the end before the second move, so the correction is added back: for a brk 4
        // bytes off and a request of 144, (144 - 4) + 4 = 144.
        const auto topSize = static_cast<uint32_t>(newBrk - start + static_cast<ptrdiff_t>(correction));
        SetTop(top);
        SetHead(top, topSize | kPrevInUse);

        if (!IsBin(oldTop)) {
            // The old top cannot merge with the new one: fence it with two one-word chunks and
            // free what is left of it.
            if (oldTopSize < kMinSize) {
                SetHead(top, kPrevInUse);  // makes every later request fail rather than corrupt
                return;
            }
            oldTopSize = (oldTopSize - 3 * kSizeWord) & ~kAlignMask;
            SetHeadSize(oldTop, oldTopSize);
            SetHead(oldTop + oldTopSize, kSizeWord | kPrevInUse);
            SetHead(oldTop + oldTopSize + kSizeWord, kSizeWord | kPrevInUse);
            if (oldTopSize >= kMinSize)
                Free(Memory(oldTop));
        }
    }
    if (m_obtained > m_mostObtained)
        m_mostObtained = m_obtained;
    if (m_obtained > m_mostTotal)
        m_mostTotal = m_obtained;
}

// ---- allocation ----

void* CtvPoolHeap::Malloc(uint32_t n)
{
    if (n > kLargestRequest)
        return nullptr;
    const uint32_t nb = RequestToSize(n);
    int index;

    if (nb < kSmallRequestLimit) {
        // The exact bin, then the next one, whose chunks would leave less than a chunk over.
        index = SmallBinIndex(nb);
        // These bins hold one size each, so the chunk at the back fits without a search. nb = 24
        // looks in bin 3 and then in bin 4, where a chunk of 32 is given out whole.
        Chunk q = BinAt(index);
        Chunk victim = Bk(q);
        if (victim == q) {
            q = BinAt(index + 1);
            victim = Bk(q);
        }
        if (victim != q) {
            const uint32_t victimSize = Size(victim);
            Unlink(victim);
            SetInUseAt(victim, victimSize);
            return Memory(victim);
        }
        // Both bins proved empty, so the later search starts behind them.
        index += 2;
    } else {
        index = BinIndex(nb);
        const Chunk bin = BinAt(index);
        // Runs from the smallest chunk upwards, so the first that fits is the tightest of this
        // bin.
        for (Chunk victim = Bk(bin); victim != bin; victim = Bk(victim)) {
            const uint32_t victimSize = Size(victim);
            const int64_t remainderSize = int64_t{victimSize} - nb;
            if (remainderSize >= kMinSize) {
                --index;  // too big: look at the last remainder first, then this bin again
                break;
            }
            if (remainderSize >= 0) {
                Unlink(victim);
                SetInUseAt(victim, victimSize);
                return Memory(victim);
            }
        }
        // Either takes back the step down above, or leaves a bin in which nothing was big enough.
        ++index;
    }

    // The remainder of the last split.
    const Chunk lastRemainder = BinAt(1);
    Chunk victim = Fd(lastRemainder);
    if (victim != lastRemainder) {
        const uint32_t victimSize = Size(victim);
        const int64_t remainderSize = int64_t{victimSize} - nb;
        // With 64 bytes left over and nb = 24, the front 24 are given out and 40 stay as the last
        // remainder. With nb = 56 only 8 would stay, less than a chunk, so the whole is given out
        // below.
        if (remainderSize >= kMinSize) {
            const Chunk remainder = victim + nb;
            SetHead(victim, nb | kPrevInUse);
            LinkLastRemainder(remainder);
            SetHead(remainder, static_cast<uint32_t>(remainderSize) | kPrevInUse);
            SetFoot(remainder, static_cast<uint32_t>(remainderSize));
            return Memory(victim);
        }
        // Must come before FrontLink, which overwrites the chunk's links while bin 1 would still
        // point at it.
        ClearLastRemainder();
        if (remainderSize >= 0) {
            SetInUseAt(victim, victimSize);
            return Memory(victim);
        }
        FrontLink(victim, victimSize);
    }

    // The first big enough chunk of the larger bins, found block by block through the bitmap.
    uint32_t block = BinBlockOf(index);
    // The bitmap is at least as great as this single bit exactly when this bit or a higher one is
    // set, so the loops that shift block below are sure to end.
    if (block <= BinBlocks()) {
        if ((block & BinBlocks()) == 0) {
            // The request's own block is empty, so the search moves to the first bin of the next
            // one: index 13 becomes 16.
            index = (index & ~(kBinBlockWidth - 1)) + kBinBlockWidth;
            block <<= 1;
            while ((block & BinBlocks()) == 0) {
                index += kBinBlockWidth;
                block <<= 1;
            }
        }
        for (;;) {
            int startIndex = index;
            Chunk q = BinAt(index);
            Chunk bin = q;
            do {
                for (Chunk candidate = Bk(bin); candidate != bin; candidate = Bk(candidate)) {
                    const uint32_t candidateSize = Size(candidate);
                    const int64_t remainderSize = int64_t{candidateSize} - nb;
                    if (remainderSize >= kMinSize) {
                        const Chunk remainder = candidate + nb;
                        SetHead(candidate, nb | kPrevInUse);
                        Unlink(candidate);
                        // Bin 1 is empty here: its chunk, if it had one, was given out or moved to
                        // an ordinary bin above.
                        LinkLastRemainder(remainder);
                        SetHead(remainder, static_cast<uint32_t>(remainderSize) | kPrevInUse);
                        SetFoot(remainder, static_cast<uint32_t>(remainderSize));
                        return Memory(candidate);
                    }
                    if (remainderSize >= 0) {
                        SetInUseAt(candidate, candidateSize);
                        Unlink(candidate);
                        return Memory(candidate);
                    }
                }
                bin = bin + 1;
            } while ((++index & (kBinBlockWidth - 1)) != 0);

            // Clear the block's bit when every bin of it turned out empty.
            do {
                // The scan ran from the starting bin to the end of the block. The bins below it
                // are checked here, walking down, and one that holds a chunk keeps the bit set.
                if ((startIndex & (kBinBlockWidth - 1)) == 0) {
                    BinBlocks() &= ~block;
                    break;
                }
                --startIndex;
                q = q - 1;
            } while (Fd(q) == q);

            block <<= 1;
            // block becomes 0 when the last bit is shifted out, and no bins are left then.
            if (block != 0 && block <= BinBlocks()) {
                while ((block & BinBlocks()) == 0) {
                    index += kBinBlockWidth;
                    block <<= 1;
                }
            } else {
                break;
            }
        }
    }

    // The top chunk, which must keep a remainder so that it always exists.
    int64_t remainderSize = int64_t{Size(Top())} - nb;
    // The comparison is signed, so a top smaller than nb gives a negative remainder instead of a
    // huge one.
    if (remainderSize < kMinSize) {
        ExtendTop(nb);
        remainderSize = int64_t{Size(Top())} - nb;
        if (remainderSize < kMinSize)
            return nullptr;
    }
    const Chunk top = Top();
    SetHead(top, nb | kPrevInUse);
    SetTop(top + nb);
    SetHead(top + nb, static_cast<uint32_t>(remainderSize) | kPrevInUse);
    return Memory(top);
}

// Freeing null does nothing. The block's own in-use state is not checked, so each block may be
// freed only once.
void CtvPoolHeap::Free(void* block)
{
    if (!block)
        return;
    Chunk p = ChunkOf(block);
    const uint32_t head = Head(p);
    uint32_t size = head & ~kSizeBits;
    const Chunk next = p + size;
    const uint32_t nextSize = Size(next);

    // The top chunk is in no bin, so only a free chunk in front has to be unlinked. The result is
    // not binned either.
    if (next == Top()) {  // merge into the top chunk
        size += nextSize;
        if (!(head & kPrevInUse)) {
            const uint32_t prevSize = PrevSize(p);
            p -= prevSize;
            size += prevSize;
            Unlink(p);
        }
        SetHead(p, size | kPrevInUse);
        SetTop(p);
        if (size >= m_trimThreshold)
            Trim(m_topPad);
        return;
    }

    SetHead(next, nextSize);  // clears the next chunk's previous-in-use bit
    bool inLastRemainder = false;
    if (!(head & kPrevInUse)) {
        const uint32_t prevSize = PrevSize(p);
        p -= prevSize;
        size += prevSize;
        if (Fd(p) == BinAt(1))
            inLastRemainder = true;  // stays the last remainder, only larger
        else
            Unlink(p);
    }
    // The flag behind the next chunk tells whether that one is free. It can be read because the
    // next chunk is not the top here.
    if (!(Head(next + nextSize) & kPrevInUse)) {
        size += nextSize;
        if (!inLastRemainder && Fd(next) == BinAt(1)) {
            inLastRemainder = true;
            // The next chunk was the only one in bin 1, so p simply takes its place there without
            // an Unlink.
            LinkLastRemainder(p);
        } else {
            Unlink(next);
        }
    }
    // The previous chunk is surely in use, since a free one has just been merged: no two free
    // chunks stay side by side.
    SetHead(p, size | kPrevInUse);
    SetFoot(p, size);
    if (!inLastRemainder)
        FrontLink(p, size);
}

// Grows in place where it can, forward first, as that moves no bytes, then backward, and only then
// through a new block. Null means failure and leaves the old block valid. A size of 0 does not
// free; it shrinks the block to the smallest chunk.
void* CtvPoolHeap::Realloc(void* block, uint32_t n)
{
    if (n > kLargestRequest)
        return nullptr;
    if (!block)
        return Malloc(n);

    const Chunk oldP = ChunkOf(block);
    const uint32_t oldSize = Size(oldP);
    Chunk newP = oldP;
    uint32_t newSize = oldSize;
    const uint32_t nb = RequestToSize(n);

    if (oldSize < nb) {
        // Forward into the next chunk, free or top.
        Chunk next = oldP + oldSize;
        uint32_t nextSize = 0;
        bool haveNext = false;
        // The top is tested first because InUse would read behind it.
        if (next == Top() || !InUse(next)) {
            haveNext = true;
            nextSize = Size(next);
            if (next == Top()) {
                // The top has to keep at least 16 bytes, so taking from it needs more than an
                // exact fit, unlike a free chunk.
                if (uint64_t{nextSize} + newSize >= uint64_t{nb} + kMinSize) {
                    newSize += nextSize;
                    SetTop(oldP + nb);
                    SetHead(Top(), (newSize - nb) | kPrevInUse);
                    SetHeadSize(oldP, nb);
                    return Memory(oldP);
                }
            } else if (uint64_t{nextSize} + newSize >= nb) {
                Unlink(next);
                newSize += nextSize;
                goto split;
            }
        }

        // Backward into a free previous chunk, with the next one when that helps.
        if (!(Head(oldP) & kPrevInUse)) {
            // The previous-size word is valid only because the flag says that the chunk in front
            // is free.
            const Chunk prev = oldP - PrevSize(oldP);
            const uint32_t prevSize = Size(prev);
            if (haveNext) {
                if (next == Top()) {
                    if (uint64_t{nextSize} + prevSize + newSize >= uint64_t{nb} + kMinSize) {
                        Unlink(prev);
                        newP = prev;
                        newSize += prevSize + nextSize;
                        // Unlinking comes first because the move overwrites prev's links, and the
                        // new top's header comes after because it may land in the old bytes. The
                        // ranges can overlap, hence memmove.
                        std::memmove(Memory(newP), block, oldSize - kSizeWord);
                        SetTop(newP + nb);
                        SetHead(Top(), (newSize - nb) | kPrevInUse);
                        SetHeadSize(newP, nb);
                        return Memory(newP);
                    }
                } else if (uint64_t{nextSize} + prevSize + newSize >= nb) {
                    Unlink(next);
                    Unlink(prev);
                    newP = prev;
                    newSize += nextSize + prevSize;
                    std::memmove(Memory(newP), block, oldSize - kSizeWord);
                    goto split;
                }
            }
            if (uint64_t{prevSize} + newSize >= nb) {
                Unlink(prev);
                newP = prev;
                newSize += prevSize;
                std::memmove(Memory(newP), block, oldSize - kSizeWord);
                goto split;
            }
        }

        // Allocate, copy and free.
        void* const newBlock = Malloc(n);
        if (!newBlock)
            return nullptr;
        newP = ChunkOf(newBlock);
        // The old contents can stay where they are, and split gives back what the two chunks have
        // beyond nb.
        if (newP == oldP + oldSize) {  // the top grew right behind the old chunk
            newSize += Size(newP);
            newP = oldP;
            goto split;
        }
        // oldSize - 4 is all the caller could have used, and it fits because the new chunk is
        // larger than the old one.
        std::memcpy(newBlock, block, oldSize - kSizeWord);
        Free(block);
        return newBlock;
    }

split:
    // newSize is at least nb on every way here, so the difference does not wrap. Shrinking 64
    // bytes to nb = 24 frees a tail of 40; with nb = 56 the 8 spare bytes stay with the block.
    if (newSize - nb >= kMinSize) {
        const Chunk remainder = newP + nb;
        SetHeadSize(newP, nb);
        SetHead(remainder, (newSize - nb) | kPrevInUse);
        SetInUseAt(remainder, newSize - nb);
        Free(Memory(remainder));
    } else {
        SetHeadSize(newP, newSize);
        SetInUseAt(newP, newSize);
    }
    return Memory(newP);
}

// Takes a chunk with room to spare, then frees what lies in front of the aligned spot and behind
// the nb bytes. Alignments 9 to 15 are raised to 16; above that, one that is not a power of two
// gives null.
void* CtvPoolHeap::Memalign(uint32_t alignment, uint32_t n)
{
    if (n > kLargestRequest)
        return nullptr;
    if (alignment <= kAlignMask + 1)
        return Malloc(n);
    if (alignment < kMinSize)
        alignment = kMinSize;
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;  // the aligned spot is found by masking

    const uint32_t nb = RequestToSize(n);
    // Room for the longest lead, alignment + 8 bytes, with nb bytes still left behind it.
    const uint64_t padded = uint64_t{nb} + alignment + kMinSize;
    if (padded > kLargestRequest)
        return nullptr;
    char* const m = static_cast<char*>(Malloc(static_cast<uint32_t>(padded)));
    if (!m)
        return nullptr;
    Chunk p = ChunkOf(m);

    if (reinterpret_cast<uintptr_t>(m) % alignment != 0) {
        // An aligned spot inside the chunk that leaves at least a chunk in front to give back.
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(m) + alignment - 1) & ~uintptr_t{alignment - 1};
        Chunk newP = static_cast<Chunk>(reinterpret_cast<char*>(aligned) - kHeaderBytes - m_regionBase);
        // A lead of 8 bytes could not be a chunk of its own. With alignment 32 and m 24 past a
        // multiple of 32, the lead of 8 becomes 40.
        if (newP - p < kMinSize)
            newP += alignment;
        const uint32_t leadSize = newP - p;
        // Has to be worked out before p's head is cut down to the lead.
        const uint32_t newSize = Size(p) - leadSize;
        SetHead(newP, newSize | kPrevInUse);
        SetInUseAt(newP, newSize);
        SetHeadSize(p, leadSize);
        Free(Memory(p));
        p = newP;
    }

    const int64_t remainderSize = int64_t{Size(p)} - nb;
    if (remainderSize >= kMinSize) {
        const Chunk remainder = p + nb;
        SetHead(remainder, static_cast<uint32_t>(remainderSize) | kPrevInUse);
        // SetHeadSize keeps the flag bit, which Free has cleared if a lead was given back; setting
        // it again would hide that free chunk from later merges.
        SetHeadSize(p, nb);
        Free(Memory(remainder));
    }
    return Memory(p);
}

// The page size here is 8, so Memalign passes this straight on to Malloc.
void* CtvPoolHeap::Valloc(uint32_t n) { return Memalign(kPageSize, n); }

void* CtvPoolHeap::Pvalloc(uint32_t n)
{
    if (n > kLargestRequest)
        return nullptr;
    return Memalign(kPageSize, (n + kPageSize - 1) & ~(kPageSize - 1));
}

void* CtvPoolHeap::Calloc(uint32_t count, uint32_t size)
{
    // Multiplied in 64 bits, so that a product too large for 32 bits is refused rather than cut to
    // a small block.
    const uint64_t bytes = uint64_t{count} * size;
    if (bytes > kLargestRequest)
        return nullptr;
    void* const block = Malloc(static_cast<uint32_t>(bytes));
    if (block)
        std::memset(block, 0, Size(ChunkOf(block)) - kSizeWord);
    return block;
}

// True only when the region really shrank. pad is the number of bytes to leave in the top beyond
// the smallest chunk.
bool CtvPoolHeap::Trim(uint32_t pad)
{
    const int64_t topSize = Size(Top());
    // A top of 1000 with pad 0 gives (991 / 8 - 1) * 8 = 976, which leaves 24. The sum is signed,
    // so a small top or a large pad ends in a negative value and in false.
    const int64_t extra = ((topSize - int64_t{pad} - kMinSize + (kPageSize - 1)) / kPageSize - 1) * kPageSize;
    if (extra < kPageSize)
        return false;
    char* const current = MoreCore(0);
    if (!current || current != Address(Top()) + topSize)
        return false;  // the region's end is not ours
    // If the region refuses, its end is read again, and the top and the byte count are set to
    // match it.
    if (!MoreCore(-static_cast<ptrdiff_t>(extra))) {
        char* const now = MoreCore(0);
        const int64_t size = now ? now - Address(Top()) : 0;
        if (size >= kMinSize) {
            m_obtained = static_cast<uint32_t>(now - m_regionBase);
            SetHead(Top(), static_cast<uint32_t>(size) | kPrevInUse);
        }
        return false;
    }
    SetHead(Top(), static_cast<uint32_t>(topSize - extra) | kPrevInUse);
    m_obtained -= static_cast<uint32_t>(extra);
    return true;
}

// Counts the next chunk's previous-size word, so a 24-byte chunk has 20 usable bytes. Null or a
// free block gives 0.
uint32_t CtvPoolHeap::UsableSize(void* block) const
{
    if (!block)
        return 0;
    const Chunk p = ChunkOf(block);
    if (!InUse(p))
        return 0;
    return Size(p) - kSizeWord;
}

bool CtvPoolHeap::SetOption(int option, int value)
{
    switch (option) {
    case -1:
        // A negative value turns into a huge threshold: -1 becomes 4294967295, which no chunk size
        // reaches, so Free no longer trims.
        m_trimThreshold = static_cast<uint32_t>(value);
        return true;
    case -2:
        m_topPad = static_cast<uint32_t>(value);
        return true;
    default:
        return false;
    }
}

void CtvPoolHeap::PrintStats()
{
    uint64_t free = Size(Top());
    // Starts at bin 1 so that the last remainder is counted too.
    for (int i = 1; i < kBinCount; ++i) {
        const Chunk bin = BinAt(i);
        for (Chunk p = Bk(bin); p != bin; p = Bk(p))
            free += Size(p);
    }
    // Whatever is not free counts as used, so headers and rounding are included, not just the
    // bytes asked for.
    m_inUse = static_cast<uint32_t>(m_obtained - free);
    std::fprintf(stderr, "max system bytes = %10lu\n", static_cast<unsigned long>(m_mostTotal));
    std::fprintf(stderr, "system bytes     = %10lu\n", static_cast<unsigned long>(m_obtained));
    std::fprintf(stderr, "in use bytes     = %10lu\n", static_cast<unsigned long>(m_inUse));
}

// A null heap means the C library's allocator. Reallocate and free a block with the same heap
// argument it was allocated with.
void* CtvPoolAlloc(size_t size, CtvPoolHeap* heap)
{
    if (!heap)
        return std::malloc(size);
    // Tested before the cast, which would turn a request of 4294967312 bytes into one of 16.
    if (size > kLargestRequest)
        return nullptr;
    return heap->Malloc(static_cast<uint32_t>(size));
}

void* CtvPoolRealloc(void* block, size_t size, CtvPoolHeap* heap)
{
    if (!heap)
        return std::realloc(block, size);
    if (size > kLargestRequest)
        return nullptr;
    return heap->Realloc(block, static_cast<uint32_t>(size));
}

void CtvPoolFree(void* block, CtvPoolHeap* heap)
{
    if (heap)
        heap->Free(block);
    else
        std::free(block);
}
