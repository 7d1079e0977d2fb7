/*
 * Gathers a BLOB of unknown length into one global block, then serves it by position. The FillFrom
 * methods only wrap their origin as a Source; Fill does the growing, trimming and texture
 * decoding. A short delivery marks the end, which is why the chunked readers go through an adapter
 * that fills each step completely. The block stays locked from a successful Fill until Free, so
 * m_data remains valid in between.
 */
#include "hvexpldb/CBlobStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "com/Stream.h"
#include "dao/CatEngine.h"
#include "dao/ICatObjectReader.h"
#include "dao/ICatRecordset.h"
#include "dao/ICatTexCodec.h"
#include "hvexpldb/TextureCompression.h"
#include "win/WinMemory.h"

namespace {

// The engine's readers deliver a few kilobytes a call (at most kCatChunkSize): they are asked
// until the step is full or they have no more. A piece that does not fit the step waits for the
// next one.
template <typename ReadChunk>
class PieceSource {
public:
    explicit PieceSource(ReadChunk readChunk) : m_readChunk(readChunk) {}

    // Returns true with a short count at the end of the data. Bytes left in m_pending carry over
    // to the next call, so one object must serve a whole Fill. With 100 bytes wanted and pieces of
    // 60, the second piece gives 40 and keeps 20.
    bool operator()(void* buffer, uint32_t wanted, uint32_t* delivered)
    {
        auto* bytes = static_cast<uint8_t*>(buffer);
        uint32_t total = 0;
        while (total < wanted) {
            if (m_pendingAt == m_pending.size()) {
                // The buffer must offer a full chunk each time, because the reader is given no
                // size.
                m_pending.assign(dao::kCatChunkSize, 0);
                LONG read = 0;
                if (FAILED(m_readChunk(m_pending.data(), &read)) || read < 0 || read > dao::kCatChunkSize)
                    return false;
                m_pending.resize(static_cast<size_t>(read));
                m_pendingAt = 0;
                if (read == 0)
                    break;
            }
            const size_t count = std::min<size_t>(wanted - total, m_pending.size() - m_pendingAt);
            std::memcpy(bytes + total, m_pending.data() + m_pendingAt, count);
            m_pendingAt += count;
            total += static_cast<uint32_t>(count);
        }
        *delivered = total;
        return true;
    }

private:
    ReadChunk m_readChunk;
    std::vector<uint8_t> m_pending;
    size_t m_pendingAt = 0;
};

}  // namespace

void CBlobStream::Free()
{
    if (m_block) {
        GlobalUnlock(m_block);
        GlobalFree(m_block);
    }
    m_block = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

bool CBlobStream::Fill(const Source& source)
{
    Free();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kStep);
    if (!block)
        return false;
    uint32_t total = 0;
    // For 70000 bytes the deliveries are 32768, 32768 and 4464 while the block grows from 32768 to
    // 65536 and 98304. A BLOB of exactly 32768 bytes needs a second, empty delivery to end.
    for (;;) {
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        uint32_t delivered = 0;
        const bool read = bytes && source(bytes + total, kStep, &delivered) && delivered <= kStep;
        if (bytes)
            GlobalUnlock(block);
        if (!read) {
            GlobalFree(block);
            return false;
        }
        total += delivered;
        if (delivered < kStep)
            break;
        // Growing may move the block, so it is unlocked by now and its address is fetched again
        // each round. On failure the old block is still allocated and must be freed.
        HGLOBAL grown = GlobalReAlloc(block, static_cast<SIZE_T>(total) + kStep, GMEM_MOVEABLE);
        if (!grown) {
            GlobalFree(block);
            return false;
        }
        block = grown;
    }
    if (total == 0) {
        GlobalFree(block);
        return false;
    }
    // If trimming fails the larger block is kept, and m_size still counts only the delivered
    // bytes.
    if (HGLOBAL shrunk = GlobalReAlloc(block, total, GMEM_MOVEABLE))
        block = shrunk;
    m_block = block;
    m_size = total;
    m_position = 0;
    m_data = static_cast<uint8_t*>(GlobalLock(m_block));
    if (!m_data) {
        Free();
        return false;
    }
    ICatTexCodec* codec = TexCodec();
    if (codec && codec->IsEncoded(m_data, static_cast<LONG>(m_size)) == S_OK) {
        HGLOBAL decoded = BuildTexture(m_data, m_size);
        // Decoding reads m_data, so the encoded block is freed only afterwards, yet before m_block
        // is overwritten.
        Free();
        if (!decoded)
            return false;
        m_block = decoded;
        m_size = static_cast<uint32_t>(GlobalSize(decoded));
        m_data = static_cast<uint8_t*>(GlobalLock(decoded));
        if (!m_data || m_size == 0) {
            Free();
            return false;
        }
    }
    return true;
}

bool CBlobStream::FillFromStream(IStream* stream)
{
    if (!stream) {
        Free();
        return false;
    }
    return Fill([stream](void* buffer, uint32_t wanted, uint32_t* delivered) {
        ULONG read = 0;
        if (FAILED(stream->Read(buffer, wanted, &read)))
            return false;
        *delivered = read;
        return true;
    });
}

bool CBlobStream::FillFromRecordset(ICatRecordset* recordset)
{
    if (!recordset) {
        Free();
        return false;
    }
    auto readChunk = [recordset](void* at, LONG* read) { return recordset->ReadChunk(at, read); };
    return Fill(PieceSource<decltype(readChunk)>(readChunk));
}

bool CBlobStream::FillFromReader(ICatObjectReader* reader)
{
    if (!reader) {
        Free();
        return false;
    }
    auto readChunk = [reader](void* at, LONG* read) { return reader->ReadChunk(at, read); };
    return Fill(PieceSource<decltype(readChunk)>(readChunk));
}

uint32_t CBlobStream::Read(void* destination, uint32_t length)
{
    if (!destination || !m_data || m_position >= m_size)
        return 0;
    const uint32_t count = std::min(length, m_size - m_position);
    std::memcpy(destination, m_data + m_position, count);
    m_position += count;
    return count;
}

int CBlobStream::Seek(uint32_t offset)
{
    // The end itself is refused: with 10 bytes held, 9 is accepted and 10 is not.
    if (offset >= m_size)
        return 0;
    m_position = offset;
    return 1;
}
