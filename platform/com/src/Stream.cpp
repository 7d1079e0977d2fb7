/*
 * Implements an IStream whose bytes live in one global memory block. CreateStreamOnHGlobal wraps
 * the caller's block or allocates an empty one, and GetHGlobalFromStream finds the handle again
 * through a private interface id. Each stream object keeps its own position, while the block, its
 * size and its delete flag sit in a SharedBlock that clones hold jointly, so a write through one
 * shows in the others. Read stops at the recorded size, and Write first grows the block to fit.
 */
#include "com/Stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "com/ComObject.h"
#include "win/WinMemory.h"

namespace {

// Asked for by GetHGlobalFromStream to recognise the streams of this file.
constexpr IID kIidMemoryStream{0x6F3C1A52, 0x8E0B, 0x4C07, {0x9A, 0x51, 0x2D, 0x7E, 0x44, 0x10, 0xB3, 0x8C}};

// The block that a stream and its clones share.
struct SharedBlock {
    HGLOBAL memory = nullptr;
    bool deleteOnRelease = false;
    // Bytes in use, kept apart from GlobalSize, which may report more than was asked for.
    ULONGLONG size = 0;

    // Runs when the last stream holding the block goes, so releasing the first stream does not
    // pull the memory from under its clones.
    ~SharedBlock()
    {
        if (deleteOnRelease && memory)
            GlobalFree(memory);
    }
    bool Resize(ULONGLONG bytes)
    {
        // Checked before the cast, which would cut the value in a 32-bit build: 0x100000010 would
        // become 0x10.
        if (bytes > static_cast<ULONGLONG>(SIZE_MAX))
            return false;
        // A failed reallocation leaves the old block intact, so handle and size change only after
        // success.
        HGLOBAL moved = GlobalReAlloc(memory, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
        if (!moved)
            return false;
        memory = moved;  // a fixed block that had to move has a new handle
        size = bytes;
        return true;
    }
};

class MemoryStream final : public com::ComObject<IStream> {
public:
    MemoryStream(std::shared_ptr<SharedBlock> block, ULONGLONG position)
        : m_block(std::move(block)), m_position(position)
    {
    }

    HGLOBAL Memory() const { return m_block->memory; }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        // The position may lie past the end after a Seek or a shrink. With size 10 and position 12
        // a plain subtraction would wrap to a huge count; here it gives 0.
        const ULONGLONG available = m_position < m_block->size ? m_block->size - m_position : 0;
        // With size 10, position 8 and 5 bytes asked, 2 are copied and the call still succeeds;
        // the caller learns of the end from the count.
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(bytes, available));
        if (count > 0) {
            const BYTE* data = static_cast<const BYTE*>(GlobalLock(m_block->memory));
            if (!data)
                return STG_E_INVALIDPOINTER;
            std::memcpy(buffer, data + m_position, count);
            GlobalUnlock(m_block->memory);
            m_position += count;
        }
        if (read)
            *read = count;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        if (bytes == 0)
            return S_OK;
        const ULONGLONG end = m_position + bytes;
        // Growth comes before the lock because it may move the block. Size 10, position 8 and 4
        // bytes give an end of 12.
        if (end > m_block->size && !m_block->Resize(end))
            return STG_E_MEDIUMFULL;
        BYTE* data = static_cast<BYTE*>(GlobalLock(m_block->memory));
        if (!data)
            return STG_E_INVALIDPOINTER;
        std::memcpy(data + m_position, buffer, bytes);
        GlobalUnlock(m_block->memory);
        m_position = end;
        if (written)
            *written = bytes;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(m_block->size); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const int64_t target = base + move.QuadPart;
        // Only positions before the start are refused, and m_position is then unchanged. One past
        // the end is accepted; the block does not grow until something is written there.
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(target);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        return size.QuadPart == m_block->size || m_block->Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!target)
            return STG_E_INVALIDPOINTER;
        BYTE chunk[4096];
        ULONGLONG left = bytes.QuadPart;
        // A request of 10000 bytes goes in pieces of 4096, 4096 and 1808; running out of data
        // earlier ends the loop with success.
        while (left > 0) {
            ULONG got = 0;
            ULONG put = 0;
            Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof chunk)), &got);
            if (got == 0)
                break;
            const HRESULT result = target->Write(chunk, got, &put);
            // Totals are added before the result is tested, so they include the piece whose write
            // failed.
            if (read)
                read->QuadPart += got;
            if (written)
                written->QuadPart += put;
            if (FAILED(result))
                return result;
            left -= got;
        }
        return S_OK;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* statistics, DWORD) override
    {
        if (!statistics)
            return STG_E_INVALIDPOINTER;
        *statistics = STATSTG{};
        statistics->type = STGTY_STREAM;
        statistics->cbSize.QuadPart = m_block->size;
        return S_OK;
    }

    HRESULT Clone(IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = com::NewObject<MemoryStream>(m_block, m_position);
        return *stream ? S_OK : E_OUTOFMEMORY;
    }

protected:
    void* QueryExtraInterface(REFIID iid) override
    {
        return iid == kIidMemoryStream ? static_cast<IStream*>(this) : nullptr;
    }

private:
    std::shared_ptr<SharedBlock> m_block;
    ULONGLONG m_position;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    auto block = std::make_shared<SharedBlock>();
    if (memory) {
        if (!GlobalLock(memory))
            return E_INVALIDARG;  // no block of the global memory
        GlobalUnlock(memory);
        block->memory = memory;
        block->size = GlobalSize(memory);
    } else {
        block->memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block->memory)
            return E_OUTOFMEMORY;
    }
    // Set only after the checks above: a handle refused there is not freed when the block object
    // goes.
    block->deleteOnRelease = deleteOnRelease != FALSE;
    *stream = com::NewObject<MemoryStream>(std::move(block), 0);
    return *stream ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory)
{
    if (!memory)
        return E_INVALIDARG;
    *memory = nullptr;
    if (!stream)
        return E_INVALIDARG;
    void* ours = nullptr;
    if (FAILED(stream->QueryInterface(kIidMemoryStream, &ours)))
        return E_INVALIDARG;
    // The void pointer came from an IStream pointer in QueryExtraInterface, so it must go back
    // through that type before the downcast.
    auto* memoryStream = static_cast<MemoryStream*>(static_cast<IStream*>(ours));
    *memory = memoryStream->Memory();
    memoryStream->Release();
    return S_OK;
}
