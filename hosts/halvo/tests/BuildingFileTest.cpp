/*
 * Round-trips chunk maps through the building file's encoder and decoder, then damages a small
 * good file one number or one cut at a time and expects a refusal with a reason and no chunks left
 * over. A write made to fail under a size limit must leave the earlier file readable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "halvo_host/BuildingFile.h"
#include "testsupport/FileSizeLimit.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using halvo_host::ChunkMap;

std::string Pattern(size_t size)
{
    // The bytes repeat after 251, a prime, so a payload shifted by a block of 256 or 1024 would
    // not compare equal. Zero and newline bytes occur too.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}

TEST(HalvoBuildingFile, ChunksComeBackByteEqual)
{
    win::TemporaryFolder folder;
    const ChunkMap chunks{{0x2FFFFFFE, Pattern(10 * 1024)}, {halvo_host::kBuildingChunk, "storey 1 height 2.5\n"}, {7, ""}};
    std::string error;
    ASSERT_TRUE(halvo_host::WriteBuildingFile(folder.Posix("house.hvb"), chunks, error)) << error;
    ChunkMap read;
    ASSERT_TRUE(halvo_host::ReadBuildingFile(folder.Posix("house.hvb"), read, error)) << error;
    EXPECT_EQ(read, chunks);
    // Header 12, three table entries of 12, then 10240, 20 and 0 bytes: an empty chunk costs its
    // entry alone.
    EXPECT_EQ(std::filesystem::file_size(folder.Posix("house.hvb")), 12 + 3 * 12 + 10 * 1024 + 20u);
}

TEST(HalvoBuildingFile, FilesWithWrongLengthsAreRefused)
{
    // The layout behind the patches below: entries at 12 and 24, payloads at 36 and 40, end at 44.
    // In the first entry 16 is the offset; in the second 24 is the id, 28 the offset and 32 the
    // length.
    const std::string good = halvo_host::EncodeBuildingFile({{1, "abcd"}, {2, "efgh"}});
    auto with32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(bytes.data() + at), value);
        return bytes;
    };
    struct Case {
        std::string bytes;
        const char* what;
    };
    const Case cases[] = {
        {good.substr(0, 11), "shorter than its header"},
        {"XVBF" + good.substr(4), "another magic"},
        {with32(4, 2), "another version"},
        {with32(8, 3), "a table longer than the file"},
        {with32(8, 0x15555556), "a count whose table size overflows 32 bits"},
        {with32(16, 20), "a payload inside the table"},
        {with32(32, 5), "a payload past the end"},
        {with32(16, 0xFFFFFFF0), "an offset near 4 GB"},
        {with32(24, 1), "a chunk named twice"},
        {with32(28, 36), "two payloads that overlap"},
        {good.substr(0, good.size() - 1), "a file cut short"},
    };
    for (const Case& c : cases) {
        // The chunk put in beforehand shows that a refusal empties the map.
        ChunkMap chunks{{9, "kept?"}};
        std::string error;
        EXPECT_FALSE(halvo_host::DecodeBuildingFile(c.bytes, chunks, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(chunks.empty()) << c.what;
    }
    ChunkMap chunks;
    std::string error;
    EXPECT_TRUE(halvo_host::DecodeBuildingFile(good, chunks, error)) << error;
}

TEST(HalvoBuildingFile, AFailedWriteLeavesTheOldFile)
{
    win::TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(halvo_host::WriteBuildingFile(folder.Posix("a.hvb"), {{1, "old"}}, error));
    {
        // The limit ends with this block, before the old file is read back.
        test_support::FileSizeLimit limit(4096);
        EXPECT_FALSE(halvo_host::WriteBuildingFile(folder.Posix("a.hvb"), {{1, Pattern(64 * 1024)}}, error));
    }
    ChunkMap chunks;
    ASSERT_TRUE(halvo_host::ReadBuildingFile(folder.Posix("a.hvb"), chunks, error)) << error;
    EXPECT_EQ(chunks.at(1), "old");
}

}  // namespace
