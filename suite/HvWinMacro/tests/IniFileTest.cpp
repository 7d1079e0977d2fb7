/*
 * Checks the lookup rules of CIniFile on a small catalogue written to a temporary folder. Read
 * loads a file and GetString then answers by section and key, ignoring case, trimming blanks and
 * turning Windows-1252 into UTF-8. Where a section has the same key twice, the first entry wins.
 */
#include <gtest/gtest.h>

#include <string>

#include "HvWinMacro/CIniFile.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"

namespace {

// A light-well catalogue as the dialog reads it, in Windows-1252.
constexpr char kCatalogue[] =
    "; Catalogue des soupiraux\r\n"
    "[Fenster]\r\n"
    "F01=Fen80x60\r\n"
    "F02 = Fen100x60\r\n"
    "[Lichtschaechte]\r\n"
    "LS01=LS80\r\n"
    "ls02=LS100\r\n"
    "[fen80x60]\r\n"
    "Name=Fen\xEAtre 80/60\r\n"
    "LS01=>ls80\r\n"
    "[LS80]\r\n"
    "Name=\"Soupirail \xE9troit \"\r\n"
    "name=second entry of one key\r\n";

TEST(IniFile, ReadsACatalogueWithProfileRules)
{
    win::TemporaryFolder folder;
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("Helmark.ini"), kCatalogue));
    CIniFile catalogue;
    ASSERT_EQ(catalogue.Read(folder.Windows("Helmark.ini").c_str()), 1);

    struct Case {
        const char* section;
        const char* key;
        int found;
        const char* value;
    };
    // The last two cases tell a missing key from a missing section; both give 0 and an empty
    // value.
    const Case cases[] = {
        {"Fenster", "F01", 1, "Fen80x60"},
        {"FENSTER", "f02", 1, "Fen100x60"},  // names ignore case, blanks around '=' go
        {"Lichtschaechte", "LS02", 1, "LS100"},
        {"Fen80x60", "name", 1, "Fen\xC3\xAAtre 80/60"},  // Windows-1252 becomes UTF-8
        {"Fen80x60", "LS01", 1, ">ls80"},
        {"ls80", "Name", 1, "Soupirail \xC3\xA9troit "},  // one pair of quotes removed, inner blank kept
        {"Fenster", "F03", 0, ""},
        {"Nowhere", "F01", 0, ""},
    };
    for (const Case& c : cases) {
        // The old content shows that GetString clears the value when nothing is found.
        std::string value = "stale";
        EXPECT_EQ(catalogue.GetString(c.section, c.key, value), c.found) << c.section << "/" << c.key;
        EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
    }

    // A zero byte ends a value, as it would for any C string.
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("zero.ini"), std::string("[LS]\r\nName=ab\0cd\r\n", 18)));
    // The length 18 is given with the text (6 bytes for the section line, 12 for the entry)
    // because a string built from the bare literal would end at the zero byte.
    ASSERT_EQ(catalogue.Read(folder.Windows("zero.ini").c_str()), 1);
    std::string cut;
    EXPECT_EQ(catalogue.GetString("LS", "Name", cut), 1);
    EXPECT_EQ(cut, "ab");

    EXPECT_EQ(catalogue.Read(folder.Windows("missing.ini").c_str()), 0);
    std::string value;
    EXPECT_EQ(catalogue.GetString("Fenster", "F01", value), 0) << "a failed read forgets the file";
    // A null path counts as a failed read.
    EXPECT_EQ(catalogue.Read(nullptr), 0);
}

}  // namespace
