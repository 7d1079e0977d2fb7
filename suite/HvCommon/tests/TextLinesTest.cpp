/*
 * Tests HvCommon_GetString and HvCommon_PutString, which read and write text files one line at a
 * time. Lines is the reading path: it puts bytes in a temporary file, calls GetString until it
 * reports the end, and returns the lines. Both CR LF and LF end a line on reading, while writing
 * must produce CR LF. The cut-file test uses Lines first for the full text and then for its
 * shorter starts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "win/TemporaryFolder.h"

namespace {

// Every line GetString gives from a file holding bytes, read with maxLength.
std::vector<std::string> Lines(const std::string& bytes, int32_t maxLength)
{
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '#');
    while (HvCommon_GetString(file, maxLength, buffer.data()) == 0) {
        EXPECT_EQ(buffer[static_cast<size_t>(maxLength)], '#') << "nothing written past maxLength";
        lines.emplace_back(buffer.data());
    }
    EXPECT_EQ(HvCommon_GetString(file, maxLength, buffer.data()), -1) << "still at the end";
    std::fclose(file);
    return lines;
}

TEST(TextLines, ReadsLinesWithoutTheirEnds)
{
    const std::string long300(300, 'a');
    const std::string long600 = std::string(507, 'b') + std::string(93, 'c');
    struct Case {
        std::string bytes;
        int32_t maxLength;
        std::vector<std::string> lines;
    };
    // maxLength counts the terminating zero, so 508 keeps 507 characters. The rest of a long line
    // is dropped, not returned as a further line; with maxLength 1 the two lines still arrive,
    // both empty.
    const Case cases[] = {
        {"  0\r\nSECTION\r\n", 256, {"  0", "SECTION"}},
        {"  0\nSECTION\n", 256, {"  0", "SECTION"}},
        {"EOF", 256, {"EOF"}},  // a last line without an end
        {"\r\n\nx\r\n", 256, {"", "", "x"}},
        {"a\rb\r\n", 256, {"a\rb"}},  // a lone CR is text
        {"", 256, {}},
        {long300 + "\r\n10\r\n", 508, {long300, "10"}},
        {long600 + "\r\nnext\r\n", 508, {std::string(507, 'b'), "next"}},  // cut at 507, the rest skipped
        {"abc\r\n", 4, {"abc"}},  // just fits, CR LF after it
        {"abcd\r\n", 4, {"abc"}},
        {"ab\r\n", 3, {"ab"}},
        {"ab\r\nc\n", 1, {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.bytes, c.maxLength), c.lines) << c.bytes.substr(0, 20);
}

TEST(TextLines, WritesEachTextAsOneCrLfLine)
{
    win::TemporaryFolder folder;
    // Binary mode, so the CR LF pairs checked below come from PutString and not from the C
    // library.
    FILE* file = std::fopen(folder.Posix("polygon.dxf").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(HvCommon_PutString(file, "  0", 0), 0);
    EXPECT_EQ(HvCommon_PutString(file, "", 0), 0);
    EXPECT_EQ(HvCommon_PutString(file, "0.1000", 0), 0);
    std::fclose(file);
    std::ifstream in(folder.Posix("polygon.dxf"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "  0\r\n\r\n0.1000\r\n");
}

TEST(TextLines, BadArgumentsAndFailedWritesGiveMinusOne)
{
    char buffer[8];
    FILE* file = std::tmpfile();
    EXPECT_EQ(HvCommon_GetString(nullptr, 8, buffer), -1);
    EXPECT_EQ(HvCommon_GetString(file, 8, nullptr), -1);
    EXPECT_EQ(HvCommon_GetString(file, 0, buffer), -1);
    EXPECT_EQ(HvCommon_PutString(nullptr, "x", 0), -1);
    EXPECT_EQ(HvCommon_PutString(file, nullptr, 0), -1);
    std::fclose(file);

    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Writes to /dev/full fail for lack of space. Without a buffer the failure shows in PutString
    // itself, not later in fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(HvCommon_PutString(full, "lost", 0), -1);
    std::fclose(full);
}

// Every start of a file reads as lines that are starts of the full file's lines, never more lines.
TEST(TextLines, CutFilesReadAsFarAsTheyGo)
{
    const std::string full = "  0\r\nPOLYLINE\r\n  8\r\nSLAP\n 10\r\n1.2500\r\n";
    const std::vector<std::string> fullLines = Lines(full, 256);
    ASSERT_EQ(fullLines.size(), 6u);
    // A cut between CR and LF leaves a CR as the last byte of the file. It must not stay in the
    // line, because "  0" followed by a CR is no start of "  0".
    for (size_t length = 0; length < full.size(); ++length) {
        const std::vector<std::string> lines = Lines(full.substr(0, length), 256);
        // Has to end the test on failure, since the loop below indexes fullLines with i.
        ASSERT_LE(lines.size(), fullLines.size()) << length;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(fullLines[i].compare(0, lines[i].size(), lines[i]), 0) << length << ": " << lines[i];
    }
}

}  // namespace
