/*
 * Checks reading, listing and writing of INI files through the Windows profile calls, down to the
 * exact bytes on disk. Each fixture test starts with a freshly written fp.ini, passes its Windows
 * path to the calls and uses its POSIX path to look at the raw bytes. Files hold Windows-1252 text
 * while callers pass and receive UTF-8, so expected file contents and expected values spell the
 * same letter differently. The later tests cover refused input, changes made between reads, and
 * two processes writing at once.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "IsolatedConfig.h"
#include "testsupport/WholeFile.h"
#include "win/AtomicFile.h"
#include "win/WinError.h"
#include "win/WinProfile.h"

namespace {

using test_support::ReadWholeFile;

// Also checks on each read that the returned length excludes the terminating zero. The buffer is
// larger than the values used here, so nothing is cut; cut values have a test of their own.
std::string ReadString(const char* section, const char* key, const char* defaultValue, const std::string& file)
{
    char buffer[256];
    const DWORD length = GetPrivateProfileStringA(section, key, defaultValue, buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

// A zero-separated list as GetPrivateProfileStringA returns it, the final zero included.
std::string ReadList(const char* section, const std::string& file, DWORD size = 512)
{
    // The fill is not zero, so a missing terminator shows up in the comparison.
    std::string buffer(size, '\x7f');
    const DWORD length = GetPrivateProfileStringA(section, nullptr, "unused", buffer.data(), size, file.c_str());
    // The length leaves out the last zero, so one more character is kept. For the single key
    // "Single" the call returns 7 and the result has 8 characters, the last two zero; an empty
    // list is a single zero.
    return buffer.substr(0, length + 1);
}

// A settings file as Windows programs leave them: Windows-1252 text, mostly CR LF, some LF.
const char kSettings[] =
    "; settings of the tile-plan engine\r\n"
    "[Settings]\r\n"
    "  Database =  C:\\Tiles\\catalogue.mdb  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Unbalanced=\"abc\r\n"
    "Duplicate=first\r\n"
    "Duplicate=second\r\n"
    "Empty=\r\n"
    "a line without an equals sign\r\n"
    "[settings]\r\n"
    "Database=a second section of that name\r\n"
    "[Letzte Einstellungen]\n"
    "FugenBreite=0.500000\n"
    "Hersteller=-1\n"
    "SnapDistance=12px\n"
    "Serie=\"7\"\n"
    "Bereich=Fl\xE4" "che\n"
    "[  Spaced Section  ] trailing text\r\n"
    "K = v";

// Provides fp.ini with the text of kSettings. File gives the path the profile calls take,
// PosixFile the same file for direct access. If SetUp cannot write it, its ASSERT keeps the test
// body from running.
class WinProfile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(win::WriteFileAtomically(m_config.Folder().Posix("fp.ini"), kSettings)); }
    std::string File() const { return m_config.Folder().Windows("fp.ini"); }
    std::string PosixFile() const { return m_config.Folder().Posix("fp.ini"); }

    // Its folder is also where a bare file name such as "Halvo.ini" ends up.
    IsolatedConfig m_config;
};

TEST_F(WinProfile, ReadsValuesAsWindowsDoes)
{
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        std::string expected;
    };
    // Where a section or key occurs twice, the first one wins, and quotes go only as a matching
    // pair. Literals such as "Fl\xC3\xA4" "che" are split because the c is a hexadecimal digit and
    // would otherwise extend the escape.
    const Case cases[] = {
        {"Settings", "Database", "", "C:\\Tiles\\catalogue.mdb"},  // blanks around key and value
        {"SETTINGS", "dataBASE", "", "C:\\Tiles\\catalogue.mdb"},  // case-insensitive, first section
        {"Settings", "Quoted", "", "  padded  "},  // quotes removed, blanks inside kept
        {"Settings", "Single", "", "x"},
        {"Settings", "Unbalanced", "", "\"abc"},
        {"Settings", "Duplicate", "", "first"},
        {"Settings", "Empty", "default", ""},  // present but empty: not the default
        {"Settings", "a line without an equals sign", "default", "default"},
        {"Settings", "Missing", "default  ", "default"},  // trailing blanks of the default go
        {"Settings", "Missing", nullptr, ""},
        {"Letzte Einstellungen", "FugenBreite", "", "0.500000"},  // LF-only lines
        {"Letzte Einstellungen", "Bereich", "", "Fl\xC3\xA4" "che"},  // Windows-1252 read as UTF-8
        {"Spaced Section", "k", "", "v"},  // last line without a line end
        {"Nowhere", "K", "default", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadString(c.section, c.key, c.defaultValue, File()), c.expected) << c.section << "/" << c.key;

    // A missing file still yields the default; the last error is what tells it from a missing key.
    EXPECT_EQ(ReadString("Settings", "Database", "default", m_config.Folder().Windows("missing.ini")), "default");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(WinProfile, ReadsIntegersAsWindowsDoes)
{
    struct Case {
        const char* key;
        INT expected;
    };
    // "0.500000" gives 0 because reading stops at the point. Text without digits also gives 0, and
    // the default of 4 appears only for the missing key.
    const Case cases[] = {
        {"Hersteller", -1},  // negative values come through
        {"SnapDistance", 12},  // reading stops at the first other character
        {"Serie", 7},  // quotes removed first
        {"FugenBreite", 0},
        {"Bereich", 0},  // no digits
        {"Missing", 4},  // the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Letzte Einstellungen", c.key, 4, File().c_str())), c.expected)
            << c.key;
    // An empty value counts as missing here and gives the default, whereas the string call returns
    // it as empty. The result is unsigned, so the cast is needed to compare it with -1.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Settings", "Empty", -1, File().c_str())), -1) << "empty value";
}

TEST_F(WinProfile, ListsSectionsKeysAndEntriesAsDoubleZeroLists)
{
    using namespace std::string_literals;
    // Both spellings of the section are listed, although lookups reach just the first. The s
    // suffix keeps the embedded zeros; a plain literal would end at the first one.
    EXPECT_EQ(ReadList(nullptr, File()), "Settings\0settings\0Letzte Einstellungen\0Spaced Section\0\0"s);
    // A repeated key is listed as often as it occurs, and the line without an equals sign is left
    // out.
    EXPECT_EQ(ReadList("settings", File()), "Database\0Quoted\0Single\0Unbalanced\0Duplicate\0Duplicate\0Empty\0\0"s);
    EXPECT_EQ(ReadList("Nowhere", File()), "\0"s);

    char buffer[256];
    // Unlike a read of one value, this returns whole entries and keeps the quotes, as in
    // Serie="7".
    const DWORD length = GetPrivateProfileSectionA("Letzte Einstellungen", buffer, sizeof buffer, File().c_str());
    EXPECT_EQ(std::string(buffer, length + 1),
              "FugenBreite=0.500000\0Hersteller=-1\0SnapDistance=12px\0Serie=\"7\"\0Bereich=Fl\xC3\xA4" "che\0\0"s);

    std::string names(64, '\0');
    GetPrivateProfileSectionNamesA(names.data(), 64, File().c_str());
    // Ten characters cover "Settings", its zero and the first letter of the next name, enough to
    // show the order and the separator.
    EXPECT_EQ(names.substr(0, 10), "Settings\0s"s);
}

TEST_F(WinProfile, TooSmallBuffersAreFilledWithoutOverflow)
{
    using namespace std::string_literals;
    // A value cut to the buffer returns size - 1.
    char value[5 + 3];
    // The call is told of 5 bytes, and the 3 behind them must keep their #. Four characters and a
    // zero fit, so the value ends after "C:\T".
    std::memset(value, '#', sizeof value);
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "Database", "", value, 5, File().c_str()), 4u);
    EXPECT_EQ(std::string(value, 8), "C:\\T\0###"s);

    // A list cut to the buffer returns size - 2 and still ends with two zeros.
    std::string list(12 + 3, '#');
    // Of 12 bytes two go to the closing zeros, which leaves 10: "Settings", its zero and the "s"
    // of the next name.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), 12, File().c_str()), 10u);
    EXPECT_EQ(list, "Settings\0s\0\0###"s);
    std::string section(12 + 3, '#');
    EXPECT_EQ(GetPrivateProfileSectionA("Settings", section.data(), 12, File().c_str()), 10u);
    EXPECT_EQ(section, "Database=C\0\0###"s);

    // With a size of 1 there is room for the terminating zero alone.
    char one[2] = {'#', '#'};
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "Database", "", one, 1, File().c_str()), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(one[1], '#');
}

TEST_F(WinProfile, WritesCreateReplaceAndDeleteKeysAndSections)
{
    const std::string file = m_config.Folder().Windows("new.ini");
    const std::string posix = m_config.Folder().Posix("new.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "Raster", nullptr, file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(posix)) << "deleting from a missing file creates nothing";

    ASSERT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "FugenBreite", "0.500000", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "Raster", "1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("TMP Properties", "Fl\xC3\xA4" "che", "12,5 m\xC2\xB2", file.c_str()));
    // The names differ from the stored ones just in case, so the value is replaced and the
    // spelling already in the file stays.
    ASSERT_TRUE(WritePrivateProfileStringA("letzte einstellungen", "fugenbreite", "0.250000", file.c_str()));
    // Joins the end of its own section, after Raster, although another section now follows in the
    // file.
    ASSERT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "Kontur", "0", file.c_str()));
    // A new section is set off by an empty line. The two UTF-8 bytes C3 A4 arrive as the single
    // Windows-1252 byte E4.
    EXPECT_EQ(ReadWholeFile(posix),
              "[Letzte Einstellungen]\r\n"
              "FugenBreite=0.250000\r\n"
              "Raster=1\r\n"
              "Kontur=0\r\n"
              "\r\n"
              "[TMP Properties]\r\n"
              "Fl\xE4" "che=12,5 m\xB2\r\n");

    ASSERT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "RASTER", nullptr, file.c_str()));
    // A null key removes the whole section, header included. The empty line before it stays, as
    // the expected text shows.
    ASSERT_TRUE(WritePrivateProfileStringA("TMP Properties", nullptr, nullptr, file.c_str()));
    // Deleting what does not exist succeeds and changes nothing.
    ASSERT_TRUE(WritePrivateProfileStringA("No Such Section", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(ReadWholeFile(posix),
              "[Letzte Einstellungen]\r\n"
              "FugenBreite=0.250000\r\n"
              "Kontur=0\r\n"
              "\r\n");
}

TEST_F(WinProfile, ChangesKeepTheRestOfAnExistingFile)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Duplicate", "changed", File().c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Letzte Einstellungen", "NotifyFlag", "2", File().c_str()));
    // Read as raw bytes, because the profile calls would hide comments, stray lines and line ends.
    const std::string text = ReadWholeFile(PosixFile());
    EXPECT_NE(text.find("; settings of the tile-plan engine\r\n"), std::string::npos);
    EXPECT_NE(text.find("a line without an equals sign\r\n"), std::string::npos);
    // Writing changes the first of two equal keys, the one that reads return, and leaves the
    // second alone.
    EXPECT_NE(text.find("Duplicate=changed\r\nDuplicate=second\r\n"), std::string::npos);
    // The new key goes directly behind the section's last entry. The Bereich line ended in a lone
    // LF before the change and has CR LF after it.
    EXPECT_NE(text.find("Bereich=Fl\xE4" "che\r\nNotifyFlag=2\r\n[  Spaced Section  ]"), std::string::npos);
    EXPECT_EQ(ReadString("Settings", "Duplicate", "", File()), "changed");

    // Deleting a key removes every entry of it, so that no older one shows through.
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Duplicate", nullptr, File().c_str()));
    EXPECT_EQ(ReadString("Settings", "Duplicate", "gone", File()), "gone");
}

TEST_F(WinProfile, WhatTheSuiteWritesReadsBackIdentically)
{
    const std::string file = m_config.Folder().Windows("Halvo.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // The value with =, ; and [x] comes back whole: the first equals sign separates key from
    // value, and the later characters have no special meaning. An empty value must come back as
    // empty and not as the default.
    const Case cases[] = {
        {"Divers", "Enregistrer messages dans le fichier Log", "2"},
        {"Fen\xC3\xAAtre standard", "Hauteur", "135.5"},
        {"Fen\xC3\xAAtre standard", "Texte", "a = b ; not a comment [x]"},
        {"Estimatif", "Monnaie", "\xE2\x82\xAC"},  // the euro sign is in Windows-1252
        {"Estimatif", "Vide", ""},
        {"BarSettings\\Normal", "Visible", "1"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str())) << c.key;
    for (const Case& c : cases)
        EXPECT_EQ(ReadString(c.section, c.key, "missing", file), c.value) << c.key;

    // The written \0 ends the last entry and the literal's own zero ends the list. The call
    // replaces the whole section, so Vide disappears while the section Divers is untouched.
    ASSERT_TRUE(WritePrivateProfileSectionA("Estimatif", "Taux=19.6\0Monnaie=F\0", file.c_str()));
    EXPECT_EQ(ReadString("Estimatif", "Vide", "replaced", file), "replaced");
    EXPECT_EQ(ReadString("Estimatif", "Taux", "", file), "19.6");
    EXPECT_EQ(ReadString("Divers", "Enregistrer messages dans le fichier Log", "", file), "2");
    // A null list deletes the section.
    ASSERT_TRUE(WritePrivateProfileSectionA("Estimatif", nullptr, file.c_str()));
    EXPECT_EQ(ReadString("Estimatif", "Taux", "deleted", file), "deleted");
}

TEST_F(WinProfile, RefusesWhatWouldNotReadBackAndLeavesTheFile)
{
    const std::string before = ReadWholeFile(PosixFile());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each case would be read back as something else: ] closes the header early, = splits the key,
    // a leading [ or ; turns the entry into a header or a comment, and a line break starts a new
    // line. The last case shows that names are checked for deletions too.
    const Case cases[] = {
        {nullptr, "key", "value"},
        {"Sec]tion", "key", "value"},
        {"Section", "a=b", "value"},
        {"Section", "[key", "value"},
        {"Section", ";key", "value"},
        {"Section", "key", "two\r\nlines"},
        {"Sec\ntion", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        // The key is replaced by an empty text when null, because a null character pointer must
        // not be streamed.
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, File().c_str())) << (c.key ? c.key : "");
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // One bad entry refuses the whole list, so the valid ok=1 is not written either; the
    // comparison below proves it.
    EXPECT_FALSE(WritePrivateProfileSectionA("Section", "ok=1\0bad\nline\0", File().c_str()));
    EXPECT_EQ(ReadWholeFile(PosixFile()), before);
    // A missing folder is not created. The error names the path, unlike the missing file in the
    // read test.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", m_config.Folder().Windows("no folder\\x.ini").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(WinProfile, BareFileNamesLiveInTheConfigurationFolder)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Divers", "Log", "1", "Halvo.ini"));
    EXPECT_TRUE(std::filesystem::exists(m_config.Folder().Posix("Halvo.ini")));
    EXPECT_EQ(GetPrivateProfileIntA("Divers", "Log", 0, "Halvo.ini"), 1u);
}

TEST_F(WinProfile, NamesMatchWhateverTheirLettersCase)
{
    const std::string file = m_config.Folder().Windows("case.ini");
    // The bytes F6, DF and E4 are ö, ß and ä in Windows-1252, while the names looked up below are
    // UTF-8.
    ASSERT_TRUE(win::WriteFileAtomically(m_config.Folder().Posix("case.ini"),
                                         "[Gr\xF6\xDF" "e]\r\nFl\xE4" "che=12\r\nKey=k\r\n"));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"GR\xC3\x96\xC3\x9F" "E", "FL\xC3\x84" "CHE", "12"},  // the file's Windows-1252 letters, either case
        {"gr\xC3\xB6\xC3\x9F" "e", "kEY", "k"},
        {"GROSSE", "Key", "none"},  // a letter is not its spelling out
        {"Gr\xC3\xB6\xC3\x9F" "e", "FLACHE", "none"},
        {"Gr\xC3\xB6\xC3\x9F" "e", "Key ", "k"},  // blanks around a name do not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadString(c.section, c.key, "none", file), c.expected) << c.section << "/" << c.key;
}

// Reads of one key after another reuse the file's parse while its bytes stay the same; a change
// made by any writer, even one of the same size within the same instant, shows at the next read.
TEST_F(WinProfile, EveryReadSeesTheFileAsItIsNow)
{
    const std::string other = m_config.Folder().Windows("other.ini");
    ASSERT_TRUE(win::WriteFileAtomically(m_config.Folder().Posix("other.ini"), "[Settings]\r\nSingle=o\r\n"));
    // The values have equal length, so the file size never gives a change away, and "b" returns
    // after "c" to catch a result kept from an earlier round.
    for (const char* value : {"a", "b", "c", "b"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(win::WriteFileAtomically(PosixFile(), std::string("[Settings]\r\nSingle=") + value + "\r\n"));
        EXPECT_EQ(ReadString("Settings", "Single", "", File()), value);
        EXPECT_EQ(ReadString("Settings", "Single", "", other), "o") << "a second file read in between";
        EXPECT_EQ(GetPrivateProfileIntA("Settings", "Missing", 7, File().c_str()), 7u);
        EXPECT_EQ(ReadList("Settings", File()), std::string("Single") + '\0' + '\0');
    }
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Single", "w", File().c_str()));
    EXPECT_EQ(ReadString("Settings", "Single", "", File()), "w");
    // Keeps the path alive for the loop, which holds a pointer into it; the string returned by
    // File() would be gone by then.
    const std::string file = File();
    for (const char* flushed : {file.c_str(), static_cast<const char*>(nullptr)}) {
        // With section, key and value all null the call is a flush: it succeeds with or without a
        // file name and changes no entry.
        EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, flushed));
        EXPECT_EQ(ReadString("Settings", "Single", "", File()), "w") << "read again after a flush";
    }
    // Once the file is gone, the earlier parse must not answer for it.
    std::filesystem::remove(PosixFile());
    EXPECT_EQ(ReadString("Settings", "Single", "gone", File()), "gone");
}

// A write has to keep the entries already in the file, so two processes without a common lock
// could each put back a state that lacks the other's latest key. Both children write 30 keys into
// one section, and the parent then looks for all 60.
TEST_F(WinProfile, TwoProcessesWritingOneFileBothKeepTheirKeys)
{
    constexpr int kWrites = 30;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        if (children[child] == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = "Child" + std::to_string(child) + "Key" + std::to_string(i);
                // After a first failure the && skips the remaining writes, and the child reports
                // it through its exit code.
                ok = ok && WritePrivateProfileStringA("TMP Properties", key.c_str(), std::to_string(i).c_str(),
                                                      File().c_str());
            }
            // Ends the child at once, without the fixture's clean-up, exit handlers or the output
            // buffers copied from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code has a meaning only after a normal exit, so that is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = "Child" + std::to_string(child) + "Key" + std::to_string(i);
            // The default of -1 lies outside the written values 0 to 29, so a lost key cannot pass
            // as key 0.
            EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("TMP Properties", key.c_str(), -1, File().c_str())), i)
                << key;
        }
    EXPECT_EQ(ReadString("Settings", "Single", "", File()), "x") << "the rest of the file stays";
}

}  // namespace
