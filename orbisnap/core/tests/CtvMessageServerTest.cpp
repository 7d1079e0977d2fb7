#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/CtvMessageServer.h"
#include "CtvStringPrinter.h"
#include "win/TemporaryFolder.h"

namespace {

class MessageFile : public ::testing::Test {
protected:
    void SetUp() override { Server().Clear(); }
    void TearDown() override { Server().Clear(); }

    static CtvMessageServer& Server() { return *CtvMessageServer::GetInstance(); }

    // Writes a message file and returns its Windows path.
    CtvString Write(const std::string& name, const std::string& bytes)
    {
        std::FILE* file = std::fopen(m_folder.Posix(name).c_str(), "wb");
        EXPECT_TRUE(file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return CtvString(m_folder.Windows(name));
    }

    win::TemporaryFolder m_folder;
};

// A line of 2000 characters: the first 1022 are kept; what follows would read as a message of its
// own if the rest of the line were taken for a new one.
std::string LongLine()
{
    std::string line = "12 " + std::string(1019, 'x');  // 1022 characters
    line += "99 bogus";
    return line + std::string(2000 - line.size(), 'y');
}

TEST_F(MessageFile, LoadsEveryFormOfLine)
{
    const std::string file =
        "// image texts\r\n"
        "  // indented comment\r\n"
        "x\r\n"
        "1000001\r\n"
        "0 zero id\r\n"
        "abc letters for an id\r\n"
        "\r\n"
        "1000002 Open failed\r\n"
        "1000003\tWord\r\n"
        "1000004     spaced   text  \r\n"
        "7\tA\\nB\r\n"
        "8 ends with \\\r\n"
        "9 a\\\\nb\r\n"
        "10\tx y\r\n"
        "11 first\r\n"
        "11 second\r\n" +
        LongLine() + "\r\n"
        "13 after the long line\n"
        "15 \xC3\x89" "chec\r\n"
        "16 bad \xC3\r\n"
        "14 no line feed at the end";
    ASSERT_TRUE(Server().Load(Write("orbisnap.strings", file)));

    struct Case {
        int id;
        std::string text;
    };
    const Case cases[] = {
        {1000002, "Open failed"},
        {1000003, "Word"},  // a tab separates a line without blanks
        {1000004, "spaced   text"},
        {7, "A\nB"},
        {8, "ends with \\"},  // a lone backslash stays
        {9, "a\\\nb"},  // a backslash before "\n" stays, followed by the line feed
        {10, "y"},  // the first blank decides: the id reads "10\tx" as 10
        {11, "second"},  // Load replaces: the last line wins
        {12, std::string(1019, 'x')},  // cut at 1022 characters
        {13, "after the long line"},
        {14, "no line feed at the end"},
        {15, "\xC3\x89" "chec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Server().GetMessage(c.id), CtvString(c.text)) << c.id;

    const int skipped[] = {0, 1000001, 99, 16};
    for (int id : skipped) {
        CtvString out("unchanged");
        EXPECT_FALSE(Server().Lookup(id, out)) << id;
        EXPECT_EQ(out, "unchanged");
    }
}

TEST_F(MessageFile, WithoutReplacingTheFirstTextStays)
{
    const CtvString file = Write("dup.strings", "7 first\n7 second\n8 new\n");
    Server().Add(8, "kept");
    ASSERT_TRUE(Server().ReadFile(file, false));
    EXPECT_EQ(Server().GetMessage(7), "first");
    EXPECT_EQ(Server().GetMessage(8), "kept");
    ASSERT_TRUE(Server().ReadFile(file, true));
    EXPECT_EQ(Server().GetMessage(7), "second");
    EXPECT_EQ(Server().GetMessage(8), "new");
}

TEST_F(MessageFile, EmptyAndMissingFiles)
{
    Server().Add(1, "one");
    EXPECT_TRUE(Server().Load(Write("empty.strings", "")));
    EXPECT_EQ(Server().GetMessage(1), "");

    Server().Add(1, "one");
    EXPECT_FALSE(Server().ReadFile(CtvString(m_folder.Windows("missing.strings")), true));
    EXPECT_EQ(Server().GetMessage(1), "one");  // ReadFile alone changes nothing
    EXPECT_FALSE(Server().Load(CtvString(m_folder.Windows("missing.strings"))));
    EXPECT_EQ(Server().GetMessage(1), "");  // Load emptied the server first
}

TEST_F(MessageFile, AddReplacesAndTrimsTheStart)
{
    EXPECT_EQ(Server().Add(3, " \t\nhello "), "hello ");
    Server().Add(3, "again");
    CtvString out;
    EXPECT_TRUE(Server().Lookup(3, out));
    EXPECT_EQ(out, "again");
    EXPECT_EQ(Server().GetMessage(4), "");
    EXPECT_EQ(CtvMessageServer::GetInstance(), &Server());
}

}  // namespace
