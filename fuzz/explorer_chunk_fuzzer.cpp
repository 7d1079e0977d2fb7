// Chunk 20 of catalogue objects: the walk over its entries and the names written into them. The
// first input byte gives the number of names; every entry found must lie whole inside the chunk,
// and naming must change no byte outside the entries' names.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "hvexpldb/ChunkNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t nameCount = data[0] % 8;
    std::vector<uint8_t> chunk(data + 1, data + size);
    const auto length = static_cast<uint32_t>(chunk.size());
    const std::vector<ChunkEntry> entries = ChunkEntries(chunk.data(), length);
    uint64_t previousEnd = 0;
    for (const ChunkEntry& entry : entries) {
        fuzz::Require(entry.offset + entry.size <= length, "an entry reaches beyond the chunk");
        fuzz::Require(entry.size >= kChunkEntryFixedSize, "an entry is shorter than its fixed part");
        fuzz::Require(entry.offset >= previousEnd || previousEnd == 0, "entries overlap");
        previousEnd = entry.offset + entry.size;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < nameCount; ++i)
        names.push_back(i % 3 == 2 ? std::string() : std::string(40 * i + 1, static_cast<char>('A' + i)));
    const std::vector<uint8_t> before = chunk;
    WriteChunkNames(chunk.data(), length, names);
    std::vector<bool> nameBytes(chunk.size(), false);
    for (size_t i = 0; i < entries.size() && i < names.size(); ++i)
        for (uint64_t at = entries[i].offset; at < entries[i].offset + kChunkEntryNameSize; ++at)
            nameBytes[at] = true;
    for (size_t at = 0; at < chunk.size(); ++at)
        fuzz::Require(nameBytes[at] || chunk[at] == before[at], "a byte outside the names changed");
    return 0;
}
