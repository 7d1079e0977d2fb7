/*
 * Exercises the mini_ functions, which read and write sections and keys of a settings file through
 * a handle. The fixture puts an empty file in a temporary folder, because mini_open doesn't create
 * one, and Open gives a handle to it in the requested mode. CheckRoundTrip writes through the
 * handle, then reads back through both the handle and the profile functions; it runs once in the
 * default locale and once in a French one. Other tests write raw bytes with WriteBytes, read them
 * through the handle, and compare the file's bytes afterwards to show what was or wasn't changed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "win/TemporaryFolder.h"
#include "win/WinProfile.h"
#include "win/testing/GlobalLocale.h"

namespace {

using namespace std::string_literals;

std::string FileBytes(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream(posixPath, std::ios::binary) << bytes;
}

// A settings file that exists (empty), in a folder of its own.
class MiniFileTest : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(Posix(), ""); }
    std::string Posix() const { return m_folder.Posix("Halvo.ini"); }
    std::string Windows() const { return m_folder.Windows("Halvo.ini"); }
    // Mode 0 reads and writes; 4 and 6 only read.
    HvMiniFile* Open(int32_t mode) const { return mini_open(m_folder.WindowsPath().c_str(), "Halvo.ini", mode); }

    win::TemporaryFolder m_folder;
};

// Reads one text value with the given capacity, which counts the terminating zero. The caller
// learns from *result whether the key was found: on success it is 0, and on failure the returned
// text is still "#".
std::string ReadString(HvMiniFile* file, const char* section, const char* key, int32_t capacity, int32_t* result)
{
    // "#" when nothing is read; a sentinel just past the capacity.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 2, 0);
    buffer[0] = '#';
    // The vector has capacity + 2 bytes: this sentinel takes index capacity, and the zero after it
    // ends the string even if the call wrote no terminator. With capacity 1, indexes 0 and 1 hold
    // "#" and index 2 the zero.
    buffer[static_cast<size_t>(capacity)] = '#';
    *result = mini_read_string(file, section, key, buffer.data(), &capacity);
    EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '#') << "nothing written past the capacity";
    return buffer.data();
}

// Values written through the handle read back through it and through the profile functions, which
// see the same file; the C library's locale changes none of it.
void CheckRoundTrip(const std::string& windowsPath, HvMiniFile* file)
{
    const std::string longText(1500, 'x');  // cut to the caller's 1023 bytes
    const std::string accented = "Éditeur de calepinage : texture intérieure";
    struct TextCase {
        const char* section;
        const char* key;
        std::string value;
    };
    // Among these are values that reading or writing could easily alter: an empty text, blanks at
    // the ends, surrounding quotes and control bytes must come back exactly.
    const TextCase texts[] = {
        {"Fenêtre standard", "Texture de dormant", accented},
        {"Fenêtre standard", "Long", longText},
        {"Cartouche", "Date fixe", ""},
        {"Cartouche", "Texte", " blanks at both ends "},
        {"Cartouche", "Quoted", "\"in quotes\""},
        {"Cartouche", "Bytes", "ligne 1\x01\x02ligne 2"},
    };
    for (const TextCase& c : texts) {
        ASSERT_EQ(mini_write_string(file, c.section, c.key, c.value.c_str()), 0) << c.key;
        int32_t result = -1;
        // Of the 1023 bytes one is for the terminating zero, so 1022 of the 1500 remain; shorter
        // values come back whole.
        EXPECT_EQ(ReadString(file, c.section, c.key, 1023, &result), c.value.substr(0, 1022)) << c.key;
        EXPECT_EQ(result, 0) << c.key;
        // 2048 bytes hold the whole 1500, which shows that the cut above happened on reading and
        // not in the file.
        std::vector<char> buffer(2048);
        GetPrivateProfileStringA(c.section, c.key, "missing", buffer.data(), 2048, windowsPath.c_str());
        EXPECT_EQ(std::string(buffer.data()), c.value) << c.key;
    }

    // The reads are compared exactly, so the text written must hold enough digits to identify the
    // double, as with 250.0 / 3 and the largest finite double.
    const double doubles[] = {0.1, 1e-7, -0.0, 250.0 / 3, -1234.5, 1.7976931348623157e308};
    for (const double value : doubles) {
        ASSERT_EQ(mini_write_double(file, "Épais.", "valeur", value), 0) << value;
        double read = 42;
        EXPECT_EQ(mini_read_double(file, "Épais.", "valeur", &read), 0) << value;
        EXPECT_EQ(read, value);
        // -0.0 equals 0.0 in a comparison, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << value;
        char text[64];
        GetPrivateProfileStringA("Épais.", "valeur", "", text, sizeof text, windowsPath.c_str());
        EXPECT_EQ(std::string(text).find(','), std::string::npos) << "a decimal point, never a comma: " << text;
    }

    const int32_t longs[] = {0, -1, 2147483647, -2147483647 - 1};
    for (const int32_t value : longs) {
        ASSERT_EQ(mini_write_long(file, "Divers", "Enregistrer messages dans le fichier Log", value), 0);
        int32_t read = 42;
        EXPECT_EQ(mini_read_long(file, "Divers", "Enregistrer messages dans le fichier Log", &read), 0);
        EXPECT_EQ(read, value);
        // The profile function returns an unsigned number; the cast brings -1 back from
        // 4294967295.
        EXPECT_EQ(static_cast<int32_t>(
                      GetPrivateProfileIntA("Divers", "Enregistrer messages dans le fichier Log", 7, windowsPath.c_str())),
                  value);
    }

    char names[256];
    const DWORD length = GetPrivateProfileSectionNamesA(names, sizeof names, windowsPath.c_str());
    // The list is a run of zero-terminated names, so one string is built with the length and the
    // other with the s suffix, which keep the zeros inside. Sections appear in the order in which
    // they were first written.
    EXPECT_EQ(std::string(names, length), "Fenêtre standard\0Cartouche\0Épais.\0Divers\0"s);

    // A missing key or section gives non-zero and leaves the output alone.
    int32_t result = 0;
    EXPECT_EQ(ReadString(file, "Cartouche", "Absent", 260, &result), "#");
    EXPECT_NE(result, 0);
    int32_t number = 42;
    double real = 4.2;
    EXPECT_NE(mini_read_long(file, "Absent", "valeur", &number), 0);
    EXPECT_NE(mini_read_double(file, "Cartouche", "Absent", &real), 0);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(real, 4.2);
}

TEST_F(MiniFileTest, ValuesRoundTripThroughTheHandleAndTheProfileFunctions)
{
    HvMiniFile* file = Open(0);
    ASSERT_NE(file, nullptr);
    CheckRoundTrip(Windows(), file);
    mini_close(&file);
    EXPECT_EQ(file, nullptr);
    mini_close(&file);  // harmless twice

    // On disk: Windows-1252, one byte for "ê".
    const std::string bytes = FileBytes(Posix());
    // The test's texts are UTF-8, where the same letter takes two bytes, so writing converts them.
    EXPECT_NE(bytes.find("[Fen\xEAtre standard]\r\n"), std::string::npos);
    // The literal is split because the d of "diteur" is a hexadecimal digit and would otherwise
    // join the escape.
    EXPECT_NE(bytes.find("Texture de dormant=\xC9" "diteur"), std::string::npos);
}

TEST_F(MiniFileTest, NumbersIgnoreTheUsersLocale)
{
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    ASSERT_TRUE(french.Active()) << "the locale fr_FR.UTF-8 is missing: run scripts/setup";
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    HvMiniFile* file = Open(0);
    ASSERT_NE(file, nullptr);
    CheckRoundTrip(Windows(), file);
    ASSERT_EQ(mini_write_double(file, "S", "k", 0.5), 0);
    // The handle is still open, so the value must reach the file with the write call, not at
    // closing.
    EXPECT_NE(FileBytes(Posix()).find("k=0.5\r\n"), std::string::npos);
    mini_close(&file);
}

TEST_F(MiniFileTest, OpeningNeverCreatesAFile)
{
    const std::string missing = m_folder.Windows("Absent.ini");
    for (const int32_t mode : {0, 4, 6}) {
        EXPECT_EQ(mini_open(m_folder.WindowsPath().c_str(), "Absent.ini", mode), nullptr) << mode;
        EXPECT_EQ(mini_open(nullptr, missing.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(mini_open("", missing.c_str(), mode), nullptr) << mode;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.Posix("Absent.ini")));

    // A full path with no folder argument, a POSIX folder, a folder ending in a separator: one file.
    const std::string folderWithSlash = m_folder.WindowsPath() + "\\";
    // The handles are opened while the list is built, so all three are open at the same time
    // before the first is closed.
    for (HvMiniFile* file : {mini_open(nullptr, Windows().c_str(), 4), mini_open(m_folder.PosixPath().c_str(), "Halvo.ini", 4),
                             mini_open(folderWithSlash.c_str(), "Halvo.ini", 6)}) {
        EXPECT_NE(file, nullptr);
        mini_close(&file);
    }
    EXPECT_EQ(Open(1), nullptr) << "an unknown mode";
    EXPECT_EQ(mini_open(m_folder.WindowsPath().c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(mini_open(m_folder.WindowsPath().c_str(), "", 0), nullptr);
}

TEST_F(MiniFileTest, ReadOnlyHandlesDoNotWrite)
{
    WriteBytes(Posix(), "[S]\r\nk=old\r\n");
    for (const int32_t mode : {4, 6}) {
        HvMiniFile* file = Open(mode);
        ASSERT_NE(file, nullptr);
        EXPECT_NE(mini_write_string(file, "S", "k", "new"), 0);
        EXPECT_NE(mini_write_long(file, "S", "n", 1), 0);
        EXPECT_NE(mini_write_double(file, "S", "d", 1.5), 0);
        int32_t result = 1;
        EXPECT_EQ(ReadString(file, "S", "k", 260, &result), "old");
        EXPECT_EQ(result, 0);
        mini_close(&file);
    }
    EXPECT_EQ(FileBytes(Posix()), "[S]\r\nk=old\r\n");
}

TEST_F(MiniFileTest, MalformedLinesAreSkippedAndKept)
{
    // One line has no equals sign and the other no key before it. Neither hides k, which follows
    // them, and rewriting k must leave both as they stand.
    WriteBytes(Posix(), "[S]\r\nnot an entry\r\n=no key\r\nk=1\r\n");
    HvMiniFile* file = Open(0);
    ASSERT_NE(file, nullptr);
    int32_t value = 0;
    EXPECT_EQ(mini_read_long(file, "S", "k", &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(mini_write_long(file, "S", "k", 2), 0);
    EXPECT_EQ(FileBytes(Posix()), "[S]\r\nnot an entry\r\n=no key\r\nk=2\r\n");
    mini_close(&file);
}

TEST_F(MiniFileTest, NumbersAreReadOnlyWhenTheWholeValueIsOne)
{
    // The wide value is one more than the largest int32_t, 2147483647. A tail after the digits, a
    // second sign or a decimal comma spoils the whole value; blanks around it don't.
    WriteBytes(Posix(),
               "[N]\r\nint=-17\r\nplus=+5\r\nspaced=  12  \r\nwide=2147483648\r\ntail=12abc\r\nempty=\r\n"
               "comma=1,5\r\nexp=2.5e3\r\nnan=nan\r\ninf=inf\r\ndot=.5\r\nsigns=+-1\r\n");
    HvMiniFile* file = Open(4);
    ASSERT_NE(file, nullptr);
    struct Case {
        const char* key;
        bool isLong;
        double value;  // NAN: not a number of that kind
    };
    const Case cases[] = {
        {"int", true, -17},     {"plus", true, 5},      {"spaced", true, 12},  {"wide", true, NAN},
        {"tail", true, NAN},    {"empty", true, NAN},   {"exp", true, NAN},    {"int", false, -17},
        {"comma", false, NAN},  {"exp", false, 2500},   {"nan", false, NAN},   {"inf", false, NAN},
        {"dot", false, 0.5},    {"signs", false, NAN},  {"signs", true, NAN},  {"tail", false, NAN},
    };
    for (const Case& c : cases) {
        int32_t whole = 99;
        double real = 9.9;
        const int32_t result = c.isLong ? mini_read_long(file, "N", c.key, &whole) : mini_read_double(file, "N", c.key, &real);
        // NAN doesn't equal itself, so the marker is found with isnan. Both outputs must then
        // still hold their starting values, 99 and 9.9.
        if (std::isnan(c.value)) {
            EXPECT_NE(result, 0) << c.key;
            EXPECT_EQ(whole, 99) << c.key;
            EXPECT_EQ(real, 9.9) << c.key;
        } else {
            EXPECT_EQ(result, 0) << c.key;
            EXPECT_EQ(c.isLong ? whole : real, c.value) << c.key;
        }
    }
    mini_close(&file);
}

TEST_F(MiniFileTest, LongTextsAreCutAtACharacterBoundary)
{
    HvMiniFile* file = Open(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(mini_write_string(file, "S", "k", "aéééé"), 0);  // 9 bytes
    struct Case {
        int32_t capacity;
        const char* expected;
    };
    // The capacity includes the terminating zero. With 9, 8 bytes are left: a and three two-byte
    // letters make 7, and the last byte stays free rather than take half a letter. With 8 the same
    // 7 bytes fit exactly.
    const Case cases[] = {{10, "aéééé"}, {9, "aééé"}, {8, "aééé"}, {7, "aéé"}, {2, "a"}, {1, ""}};
    for (const Case& c : cases) {
        int32_t result = 1;
        EXPECT_EQ(ReadString(file, "S", "k", c.capacity, &result), c.expected) << c.capacity;
        EXPECT_EQ(result, 0);
    }
    mini_close(&file);
}

TEST_F(MiniFileTest, RefusedWritesAndMissingArgumentsFailWithoutHarm)
{
    WriteBytes(Posix(), "[S]\r\nk=kept\r\n");
    HvMiniFile* file = Open(0);
    ASSERT_NE(file, nullptr);
    // A line break in the value, a ] in the section name or an = in the key would change how the
    // file reads back, and infinity and NAN have no text that mini_read_double accepts.
    EXPECT_NE(mini_write_string(file, "S", "k", "two\r\nlines"), 0);
    EXPECT_NE(mini_write_double(file, "S", "k", INFINITY), 0);
    EXPECT_NE(mini_write_double(file, "S", "k", NAN), 0);
    EXPECT_NE(mini_write_string(file, "S]", "k", "v"), 0);
    EXPECT_NE(mini_write_string(file, "S", "k=", "v"), 0);
    EXPECT_EQ(FileBytes(Posix()), "[S]\r\nk=kept\r\n");

    char buffer[16] = "#";
    int32_t capacity = sizeof buffer;
    int32_t zero = 0;
    int32_t number = 0;
    double real = 0;
    EXPECT_NE(mini_read_string(nullptr, "S", "k", buffer, &capacity), 0);
    EXPECT_NE(mini_read_string(file, nullptr, "k", buffer, &capacity), 0);
    EXPECT_NE(mini_read_string(file, "S", nullptr, buffer, &capacity), 0);
    EXPECT_NE(mini_read_string(file, "S", "k", nullptr, &capacity), 0);
    EXPECT_NE(mini_read_string(file, "S", "k", buffer, nullptr), 0);
    EXPECT_NE(mini_read_string(file, "S", "k", buffer, &zero), 0);
    EXPECT_STREQ(buffer, "#");
    EXPECT_NE(mini_read_long(nullptr, "S", "k", &number), 0);
    EXPECT_NE(mini_read_long(file, "S", "k", nullptr), 0);
    EXPECT_NE(mini_read_double(file, nullptr, "k", &real), 0);
    EXPECT_NE(mini_write_string(nullptr, "S", "k", "v"), 0);
    EXPECT_NE(mini_write_string(file, nullptr, "k", "v"), 0);
    EXPECT_NE(mini_write_string(file, "S", nullptr, "v"), 0);
    EXPECT_NE(mini_write_string(file, "S", "k", nullptr), 0);
    EXPECT_NE(mini_write_long(nullptr, "S", "k", 1), 0);
    EXPECT_NE(mini_write_double(nullptr, "S", "k", 1), 0);
    mini_close(nullptr);
    mini_close(&file);
    EXPECT_EQ(FileBytes(Posix()), "[S]\r\nk=kept\r\n");
}

// Every start of a settings file reads as far as it goes: a key reads either as missing or with a
// start of its full value, never as another key's value.
TEST_F(MiniFileTest, CutFilesReadAsFarAsTheyGo)
{
    // Written in Windows-1252, while the keys below are UTF-8. The literal is split after the last
    // accented letter because the e that follows is a hexadecimal digit.
    const std::string full = "; r\xE9glages\r\n[Fen\xEAtre]\r\nLarg.=120.5\r\nTexte=porte d'entr\xE9" "e\r\n"
                             "[Divers]\r\nLog=2\r\n";
    struct Key {
        const char* section;
        const char* key;
        std::string value;
    };
    const Key keys[] = {{"Fenêtre", "Larg.", "120.5"}, {"Fenêtre", "Texte", "porte d'entrée"}, {"Divers", "Log", "2"}};
    for (size_t length = 0; length <= full.size(); ++length) {
        WriteBytes(Posix(), full.substr(0, length));
        HvMiniFile* file = Open(4);
        ASSERT_NE(file, nullptr);
        for (const Key& k : keys) {
            int32_t result = 1;
            const std::string value = ReadString(file, k.section, k.key, 260, &result);
            // Cut after "Larg.=12" the key may read "12", which is a start of "120.5". When the
            // key is missing the text is "#", so the comparison is made only on success.
            if (result == 0) {
                EXPECT_EQ(k.value.compare(0, value.size(), value), 0) << length << " " << k.key << ": " << value;
            }
            // At full length a missing key can't slip through, as "#" differs from the three
            // expected values.
            if (length == full.size()) {
                EXPECT_EQ(value, k.value);
            }
        }
        mini_close(&file);
    }
}

}  // namespace
