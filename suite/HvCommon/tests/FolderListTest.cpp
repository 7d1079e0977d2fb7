/*
 * Checks HvCommon_Listdir against a temporary folder that holds four files and one subfolder. Most
 * calls go through List, which makes the call, checks the rules that tie the result, the count and
 * the entry pointer together, copies the entries and frees them. The tests then compare plain
 * strings and flags and have nothing to release. Calls with a null folder or a null output bypass
 * List, because it supplies valid pointers for these.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "win/TemporaryFolder.h"

namespace {

struct Listed {
    int32_t result;
    std::vector<std::pair<std::string, uint32_t>> entries;
};

Listed List(const std::string& folder, const char* pattern, int32_t kinds = 3)
{
    HvCommonEntry* entries = nullptr;
    // A listing can't give -7, so the check below also shows that the call sets the count, on
    // failure too.
    int32_t count = -7;
    Listed listed;
    listed.result = HvCommon_Listdir(folder.c_str(), pattern, kinds, &entries, &count);
    // On success the result is the number of entries; a failure must come with a count of 0.
    EXPECT_EQ(count, listed.result < 0 ? 0 : listed.result);
    for (int32_t i = 0; i < count; ++i)
        listed.entries.emplace_back(entries[i].name, entries[i].flags);
    if (count == 0) {
        EXPECT_EQ(entries, nullptr);
    }
    // The names were copied into strings above, so they outlive the entries released here.
    HvCommon_FreeEntries(&entries);
    EXPECT_EQ(entries, nullptr);
    return listed;
}

class FolderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.HVO", "b.hvo", "c.txt", "d\xC3\xA9.hvo"})
            std::ofstream(m_folder.Posix(name)) << name;
        std::filesystem::create_directory(m_folder.Posix("sub"));
    }
    win::TemporaryFolder m_folder;
};

using Entries = std::vector<std::pair<std::string, uint32_t>>;
constexpr uint32_t kFile = HVCOMMON_ENTRY_FILE;
constexpr uint32_t kFolder = HVCOMMON_ENTRY_FOLDER;

TEST_F(FolderListTest, ListsFilesAndFoldersByPatternWithoutRegardToCase)
{
    struct Case {
        const char* pattern;
        int32_t kinds;
        Entries expected;
    };
    // Kinds 1 selects files, 2 folders and 3 both. "?.HVO" allows one character before the dot, so
    // the name with d and an accented letter stays out. The expected order matters, as the vectors
    // are compared element by element.
    const Case cases[] = {
        {"*", 3, {{"a.HVO", kFile}, {"b.hvo", kFile}, {"c.txt", kFile}, {"d\xC3\xA9.hvo", kFile}, {"sub", kFolder}}},
        {nullptr, 3, {{"a.HVO", kFile}, {"b.hvo", kFile}, {"c.txt", kFile}, {"d\xC3\xA9.hvo", kFile}, {"sub", kFolder}}},
        {"*.hvo", 3, {{"a.HVO", kFile}, {"b.hvo", kFile}, {"d\xC3\xA9.hvo", kFile}}},
        {"?.HVO", 3, {{"a.HVO", kFile}, {"b.hvo", kFile}}},
        {"S*", 3, {{"sub", kFolder}}},
        {"*", 1, {{"a.HVO", kFile}, {"b.hvo", kFile}, {"c.txt", kFile}, {"d\xC3\xA9.hvo", kFile}}},
        {"*", 2, {{"sub", kFolder}}},
        {"*.dxf", 3, {}},
    };
    for (const Case& c : cases) {
        const Listed listed = List(m_folder.WindowsPath(), c.pattern, c.kinds);
        EXPECT_EQ(listed.result, static_cast<int32_t>(c.expected.size())) << (c.pattern ? c.pattern : "null");
        EXPECT_EQ(listed.entries, c.expected) << (c.pattern ? c.pattern : "null");
    }
    EXPECT_EQ(List(m_folder.PosixPath() + "/", "*.txt").entries, (Entries{{"c.txt", kFile}}));
}

TEST_F(FolderListTest, MissingFoldersAndArgumentsGiveMinusOne)
{
    EXPECT_EQ(List(m_folder.Windows("absent"), "*").result, -1);
    EXPECT_EQ(List(m_folder.Windows("c.txt"), "*").result, -1) << "a file is no folder";
    EXPECT_EQ(List("", "*").result, -1);
    HvCommonEntry* entries = nullptr;
    int32_t count = 0;
    EXPECT_EQ(HvCommon_Listdir(nullptr, "*", 3, &entries, &count), -1);
    EXPECT_EQ(HvCommon_Listdir(m_folder.WindowsPath().c_str(), "*", 3, nullptr, &count), -1);
    EXPECT_EQ(HvCommon_Listdir(m_folder.WindowsPath().c_str(), "*", 3, &entries, nullptr), -1);
    // Freeing must accept a null argument as well as an entry pointer that no listing has filled.
    HvCommon_FreeEntries(nullptr);
    HvCommon_FreeEntries(&entries);
}

TEST_F(FolderListTest, TheLongestNamesFitTheirField)
{
    // 255 bytes, the most a name can have: 127 two-byte characters and one more byte.
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "\xC3\xA9";
    name += "x";
    std::ofstream(m_folder.Posix(name)) << "";
    // No fixture name ends in x, so the pattern picks out this one file.
    const Listed listed = List(m_folder.WindowsPath(), "*x");
    ASSERT_EQ(listed.result, 1);
    EXPECT_EQ(listed.entries[0].first, name);
}

}  // namespace
