/*
 * Finds the named entries of a chunk and overwrites their names in place. WriteChunkNames writes
 * only at offsets that ChunkEntries has checked against the chunk's length.
 */
#include "hvexpldb/ChunkNames.h"

#include <algorithm>
#include <cstring>

#include "win/ByteOrder.h"

std::vector<ChunkEntry> ChunkEntries(const uint8_t* chunk, uint32_t length)
{
    std::vector<ChunkEntry> entries;
    // Covering the first-entry field, 96 bytes in all, also covers the count at byte 68.
    if (!chunk || length < kChunkFirstEntryAt + 4)
        return entries;
    const uint32_t count = win::ReadLittleEndian32(chunk + kChunkEntryCountAt);
    // Offsets and sizes are 64-bit, so a huge n cannot wrap the sums below; n = 2 gives an entry
    // of 156 bytes.
    uint64_t offset = win::ReadLittleEndian32(chunk + kChunkFirstEntryAt);
    for (uint32_t i = 0; i < count; ++i) {
        // The whole entry must lie inside the chunk, not only its start.
        if (offset + kChunkEntryNameSize + 4 > length)
            break;
        const uint64_t n = win::ReadLittleEndian32(chunk + offset + kChunkEntryNameSize);
        const uint64_t size = kChunkEntryFixedSize + 4 * n;
        if (offset + size > length)
            break;
        entries.push_back({offset, size});
        offset += size;
    }
    return entries;
}

int WriteChunkNames(uint8_t* chunk, uint32_t length, const std::vector<std::string>& names)
{
    if (names.empty())
        return 0;
    const std::vector<ChunkEntry> entries = ChunkEntries(chunk, length);
    int written = 0;
    for (size_t i = 0; i < entries.size() && i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        // One byte is kept for the closing zero; bytes after it keep their old contents.
        const size_t count = std::min<size_t>(names[i].size(), kChunkEntryNameSize - 1);
        std::memcpy(chunk + entries[i].offset, names[i].data(), count);
        chunk[entries[i].offset + count] = 0;
        ++written;
    }
    return written;
}
