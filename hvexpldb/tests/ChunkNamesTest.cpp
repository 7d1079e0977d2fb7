/*
 * Builds chunks byte by byte and checks which of their entries are found and named. The declared
 * count is only an upper limit: the walk stops at the first entry that does not lie wholly inside
 * the chunk, and the entries before it are still named.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hvexpldb/ChunkNames.h"
#include "win/ByteOrder.h"

namespace {

// A chunk of `count` declared entries with the given n values behind a 96-byte head, `length`
// bytes long (the entries may reach beyond it).
std::vector<uint8_t> Chunk(uint32_t count, const std::vector<uint32_t>& ns, size_t length)
{
    std::vector<uint8_t> chunk(length, 0xEE);
    // The head is written unconditionally, so `length` must be at least 96; the case with a
    // shorter head builds its own vector.
    win::WriteLittleEndian32(&chunk[68], count);
    win::WriteLittleEndian32(&chunk[92], 96);
    size_t at = 96;
    for (uint32_t n : ns) {
        if (at + 132 <= length)
            win::WriteLittleEndian32(&chunk[at + 128], n);
        // An entry takes 148 bytes plus 4 for each of its n: with n = 2 it is 156 long, hence the
        // extra 8 in the first case.
        at += 148 + 4 * size_t{n};
    }
    return chunk;
}

TEST(ChunkNames, OnlyEntriesWhollyInsideTheChunkAreNamed)
{
    const std::vector<std::string> names = {"Eins", "Zwei", "Drei"};
    struct Case {
        const char* what;
        std::vector<uint8_t> chunk;
        size_t named;
    };
    // Both huge n values are chosen for their product with 4: 0x40000000 * 4 is 0x100000000, which
    // cut to 32 bits is 0. The entry would then seem to be 148 bytes long and to fit.
    const Case cases[] = {
        {"three entries, three names", Chunk(3, {0, 2, 0}, 96 + 148 * 3 + 8), 3},
        {"two declared", Chunk(2, {0, 0, 0}, 96 + 148 * 3), 2},
        {"the last entry ends one byte beyond", Chunk(3, {0, 0, 0}, 96 + 148 * 3 - 1), 2},
        {"an n that reaches past the end", Chunk(3, {0, 0x40000000, 0}, 96 + 148 * 3), 1},
        {"an n that wraps 32 bits", Chunk(3, {0xC0000000, 0, 0}, 96 + 148 * 3), 0},
        {"a head without its words", std::vector<uint8_t>(90, 0), 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> chunk = c.chunk;
        const std::vector<ChunkEntry> entries = ChunkEntries(chunk.data(), static_cast<uint32_t>(chunk.size()));
        EXPECT_EQ(entries.size(), c.named) << c.what;
        for (const ChunkEntry& entry : entries)
            EXPECT_LE(entry.offset + entry.size, chunk.size()) << c.what;
        EXPECT_EQ(WriteChunkNames(chunk.data(), static_cast<uint32_t>(chunk.size()), names), static_cast<int>(c.named))
            << c.what;
    }
}

TEST(ChunkNames, LongNamesAreCutAndEmptyNamesKeepTheEntrysOwn)
{
    std::vector<uint8_t> chunk = Chunk(3, {0, 0, 0}, 96 + 148 * 3);
    const std::string own = "own";
    std::copy(own.begin(), own.end() + 1, chunk.begin() + 96 + 148);
    // Only the first entry is counted: the second name is empty and the third entry has none. The
    // 300 characters are cut to 127 and a zero, which fill the 128 bytes in front of n.
    EXPECT_EQ(WriteChunkNames(chunk.data(), static_cast<uint32_t>(chunk.size()), {std::string(300, 'x'), ""}), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[96])), std::string(127, 'x'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[96 + 148])), "own");
    EXPECT_EQ(chunk[96 + 128], 0) << "n of the first entry is untouched";
}

}  // namespace
