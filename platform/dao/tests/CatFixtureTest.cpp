/*
 * Checks a fixture builder that turns a line-based text into SQLite catalogue files. Parse reads
 * the text into the CatFixture object, Write then creates one file for each database in the given
 * folder, and Register enters the written files in the registry, so the calls have to come in that
 * order. Results are read back from outside the builder: tables with SQL on the finished files,
 * texture blobs with the texture decoder, registry entries with the Win32 calls. The refusal tests
 * pin the error text with its line number and check that a failed Parse leaves nothing to write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SqliteTool.h"
#include "dao/TextureCodec.h"
#include "testsupport/WholeFile.h"
#include "tools/CatFixture.h"
#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"
#include "win/testing/OwnSettings.h"

namespace {

// Shared by three tests, whose expected rows, sizes and registry keys depend on it, so a change
// here has to be carried into them. Lines belong to the database or write line above them. The
// blank lines matter as well: the damage test writes files just at the prefixes that end in one,
// and at the full text.
const char kDescription[] = R"(# two catalogues and the write database
database moebel.mdb id=7 name="Meubles et objets" picture=bmp:2x2 languages=DE,FR
dir 1 0 "C:\Objekte"
folder HVO 10 0 DE=Moebel FR=Meubles picture=hex:424D
folder HVO 11 10 DE=Stuehle FR=Chaises
object 1 folder=11 DE=Stuhl FR=Chaise extent=45.5,50,90 picture=size:300 file=chaise.hvo dir=1 textures=40,30
object 2 folder=10,11 FR="Table basse" geo=size:5000 bulk=12
texture 30 size=4x2 colour=255,16,1 DE=Holz
texture 40
material 50 DE=Eiche preview="C:\tex\eiche.bmp"
group 60 extent=1,2,3 blob0=hex:00FF flags=4
variant 70 module={0E36DD61-65B8-4EB1-A479-B2A9039EA516} data=text:abc
chunk HVO 1 20 data=hex:010203 DE=Teil
chunk GRP 60 21 data=size:10
exthier 0 {0E36DD61-65B8-4EB1-A479-B2A9039EA516}
root 100 10
misc url=http://example.invalid door=10

database leer.mdb id=8 key=Default-DB active=0

write trash.mdb id=99
newobj 7 11 1 0 5
)";

// Gives each test a fresh folder and settings object, since GoogleTest builds a new fixture object
// per test. Files written by one test therefore cannot satisfy another.
class CatFixtureTest : public ::testing::Test {
protected:
    // Takes a bare file name and resolves it inside m_files. The result is text: columns joined by
    // '|' and a newline after each row, which is why expected values end in "\n".
    std::string Sql(const std::string& file, const std::string& sql) { return daotest::RunSqlite(m_files.Posix(file), sql); }

    win::TemporaryFolder m_files;

private:
    // Private because test bodies, being derived classes, have no need to name it; it works just
    // by existing for the length of a test. Declared after m_files, it is destroyed before the
    // folder.
    win::testing::OwnSettings m_settings;
};

TEST_F(CatFixtureTest, WritesTablesTheSqliteToolReads)
{
    dao::CatFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.Parse(kDescription, error)) << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    // The paths come back in the order of the description, with the write database last.
    EXPECT_EQ(fixture.WrittenPaths(),
              (std::vector<std::string>{m_files.Posix("moebel.mdb"), m_files.Posix("leer.mdb"), m_files.Posix("trash.mdb")}));

    struct Case {
        const char* file;
        const char* sql;
        const char* rows;
    };
    // Several rows pin defaults and derived values. Object 1 has no bulk=, so its bulk row takes
    // the object's own ID 1 and holds the extent; object 2 names bulk 12 and has no extent, so its
    // sizes are 0.0. textures=40,30 keeps its order through Pos instead of being sorted. Texture
    // 40 has no fields and becomes 1x1 in grey 128. The material GUID carries database id 7 in
    // front and id 50 as hex 32 at the end. The 2x2 picture takes 70 bytes: 54 of BMP headers and
    // 16 of pixels.
    const Case cases[] = {
        {"moebel.mdb", "SELECT DBID, Name, length(Picture) FROM tblDBInfo;", "7|Meubles et objets|70\n"},
        {"moebel.mdb", "SELECT ID, DirID, Dateiname, PixLen, length(Pix), length(Geo) FROM tblHVO ORDER BY ID;",
         "1|1|chaise.hvo|300|300|\n2|0||0||5000\n"},
        {"moebel.mdb", "SELECT h.ID, h.bulkID, b.dx, b.dz FROM tblHVO h, tblHVOBulk b WHERE h.bulkID = b.ID ORDER BY h.ID;",
         "1|1|45.5|90.0\n2|12|0.0|0.0\n"},
        {"moebel.mdb", "SELECT ID, DE, FR FROM tblLogNamesHVO ORDER BY ID;", "1|Stuhl|Chaise\n2||Table basse\n"},
        {"moebel.mdb", "SELECT bmpID FROM tblRefBMP WHERE ID=1 ORDER BY Pos;", "40\n30\n"},
        {"moebel.mdb", "SELECT HierID, ID FROM tblHierHVO ORDER BY HierID, ID;", "10|2\n11|1\n11|2\n"},
        {"moebel.mdb", "SELECT ID, ParentID, DE, hex(BMP) FROM tblHierHVODef ORDER BY ID;", "10|0|Moebel|424D\n11|10|Stuehle|\n"},
        {"moebel.mdb", "SELECT ID, DirName FROM tblDir;", "1|C:\\Objekte\n"},
        {"moebel.mdb", "SELECT ID, cx, cy, col_r, col_g, col_b, blobSize = length(BLOB), hex(substr(BLOB, 1, 4)) FROM tblBMP;",
         "30|4|2|255|16|1|1|56515458\n40|1|1|128|128|128|1|56515458\n"},
        {"moebel.mdb", "SELECT length(BLOB), PreviewBMP, GUID FROM tblMAT;",
         "64|C:\\tex\\eiche.bmp|{00000007-0003-4000-8000-000000000032}\n"},
        {"moebel.mdb", "SELECT Blob0Len, Blob0Sum, Blob1Len, dy, Flags FROM tblGRP;", "2|1826356594|0|2.0|4\n"},
        {"moebel.mdb", "SELECT BlobSize, GUIDModule, BLOB FROM tblVAR;", "3|{0E36DD61-65B8-4EB1-A479-B2A9039EA516}|abc\n"},
        {"moebel.mdb", "SELECT ID, ChunkID, Len, ChkSum FROM tblChunkUnknown;", "1|20|3|1438416925\n"},
        {"moebel.mdb", "SELECT ID, ChunkID, Len FROM tblChunkGRP;", "60|21|10\n"},
        {"moebel.mdb", "SELECT ID, ChunkID, Offset, DE FROM tblLogNamesChunk;", "1|20|0|Teil\n"},
        {"moebel.mdb", "SELECT * FROM tblExtHier;", "0|{0E36DD61-65B8-4EB1-A479-B2A9039EA516}\n"},
        {"moebel.mdb", "SELECT * FROM tblSpecialRoots;", "100|10\n"},
        {"moebel.mdb", "SELECT * FROM tblMisc;", "http://example.invalid|10|0|0\n"},
        {"moebel.mdb", "SELECT count(*) FROM sqlite_master WHERE name = 'tblNewObj';", "0\n"},
        {"leer.mdb", "SELECT count(*) FROM sqlite_master WHERE name IN ('tblMisc', 'tblSpecialRoots', 'tblNewObj');", "0\n"},
        {"leer.mdb", "SELECT count(*) FROM sqlite_master WHERE name LIKE 'tbl%';", "30\n"},
        {"leer.mdb", "SELECT (SELECT count(*) FROM tblHVO) + (SELECT count(*) FROM tblHierHVGDef);", "0\n"},
        {"trash.mdb", "SELECT * FROM tblNewObj;", "7|11|1|0|5\n"},
        {"trash.mdb", "SELECT DBID FROM tblDBInfo;", "99\n"},
    };
    // EXPECT instead of ASSERT lets the remaining queries run after a mismatch, and the message
    // names the file and the query.
    for (const Case& c : cases)
        EXPECT_EQ(Sql(c.file, c.sql), c.rows) << c.file << ": " << c.sql;

    // The texture is a real encoded texture of the decoded-block layout, in its colour.
    const std::string hex = Sql("moebel.mdb", "SELECT hex(BLOB) FROM tblBMP WHERE ID=30;");
    std::string encoded;
    // The tool's output ends in a newline, which makes its length odd. Testing i + 1 drops that
    // last character: with 6 digits and a newline the size is 7, and i stops after 4.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        encoded += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    std::string block;
    ASSERT_TRUE(dao::DecodeTexture(encoded, block));
    ASSERT_TRUE(dao::IsDecodedTextureBlock(block));
    // The 4x2 texture has 8 pixels of 4 bytes, so 32 bytes follow the 48 in front of them.
    ASSERT_EQ(block.size(), 48u + 4 * 8);
    // The last pixel shows the byte order: colour=255,16,1 is given as red, green, blue and is
    // stored as 01 10 FF, followed by an FF byte.
    EXPECT_EQ(block.substr(block.size() - 4), std::string("\x01\x10\xFF\xFF", 4)) << "blue, green, red";
    EXPECT_EQ(block[8], 1) << "1 << 1 rows";
    EXPECT_EQ(block[12], 2) << "1 << 2 columns";
}

TEST_F(CatFixtureTest, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"object 1\n", "line 1: a object line stands before the first database"},
        {"database a.mdb\n", "line 1: database needs id="},
        {"database a.mdb id=1\n\nobject 1 DE=x\nobject 1\n", "line 4: tblHVO ID 1 is given on line 3 already"},
        {"database a.mdb id=1\nobject 1 FR=x\n", "line 2: a object line has no field FR"},
        {"database a.mdb id=1\ntexture 3 size=3x4\n", "line 2: texture sizes are powers of two"},
        {"database a.mdb id=1\nobject x\n", "line 2: id 'x' is no 32-bit whole number"},
        {"database a.mdb id=1\nobject 1 picture=hex:ABC\n", "line 2: hex bytes 'ABC' have an odd number of digits"},
        {"database a.mdb id=1\nobject 1 extent=1,2\n", "line 2: extent '1,2' is not 3 numbers"},
        {"database a.mdb id=1\nobject 1 bulk=3\nobject 3\n", "line 3: tblHVOBulk ID 3 is given on line 2 already"},
        {"database a.mdb id=1\nvariant 1\n", "line 2: variant needs module="},
        {"database a.mdb id=1\nvariant 1 module=x folder=2\n", "line 2: 'x' is no class id in braces"},
        {"database a.mdb id=1\nnewobj 1 2 3 4 5\n", "line 2: newobj lines belong to the write database"},
        {"database a.mdb id=1\ndir 1 0 \"C:\\x\n", "line 2: a quoted value has no closing"},
        {"database a.mdb id=1\nfolder XYZ 1 0\n", "line 2: folder word 'XYZ' is none of"},
        {"database ../a.mdb id=1\n", "line 1: database file '../a.mdb' is not a name inside"},
        {"database a.mdb id=1\nfrobnicate\n", "line 2: 'frobnicate' is no statement"},
        {"# nothing\n", "the description names no database"},
    };
    for (const Case& c : cases) {
        dao::CatFixture fixture;
        std::string error;
        EXPECT_FALSE(fixture.Parse(c.text, error)) << c.text;
        // Just the start of the message has to match, so the expected texts may stop before the
        // full wording ends.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n gave: " << error;
    }
}

// Every prefix and every one-character damage of a description either reads or is refused with a
// line of the text; what reads also writes (tried where a database's lines end, to stay quick).
TEST_F(CatFixtureTest, DamagedDescriptionsAreRefusedByLine)
{
    const std::string text = kDescription;
    auto check = [&](const std::string& damaged, bool write) {
        // One more than the newlines, because a cut text can end in an unfinished line that an
        // error may rightly name. Counting in the damaged text also covers a newline put in as
        // damage.
        const size_t lines = static_cast<size_t>(std::count(damaged.begin(), damaged.end(), '\n')) + 1;
        dao::CatFixture fixture;
        std::string error;
        if (fixture.Parse(damaged, error)) {
            if (write) {
                EXPECT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
            }
            return;
        }
        // Stays 0 when the message has no "line " prefix. Zero fails the range test, which leaves
        // the message about a missing database as the one accepted error without a number.
        size_t line = 0;
        if (error.rfind("line ", 0) == 0)
            line = std::stoul(error.substr(5));
        EXPECT_TRUE((line >= 1 && line <= lines) || error == "the description names no database") << error;
    };
    // Writes happen at three lengths: after each of the two blank lines and at the full text. The
    // length >= 2 test must come before the compare, since length - 2 would wrap around for
    // shorter prefixes.
    for (size_t length = 0; length <= text.size(); ++length)
        check(text.substr(0, length), length == text.size() || (length >= 2 && text.compare(length - 2, 2, "\n\n") == 0));
    // Puts a quote, an equals sign and a newline in turn at each position, which upsets quoting,
    // field splitting and line structure. Where the character is already the same, the text stays
    // intact and simply parses.
    for (size_t at = 0; at < text.size(); ++at)
        for (char c : {'"', '=', '\n'}) {
            std::string damaged = text;
            damaged[at] = c;
            check(damaged, false);
        }
}

TEST_F(CatFixtureTest, FailedDescriptionLeavesEarlierFilesAlone)
{
    dao::CatFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.Parse("database a.mdb id=1\nobject 1 DE=Alt\n", error)) << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    const std::string before = test_support::ReadWholeFile(m_files.Posix("a.mdb"));
    EXPECT_FALSE(fixture.Parse("database a.mdb id=1\nobject 1 DE=Neu\nobject 1\n", error));
    // The failed Parse must also discard what the earlier successful one had read. Otherwise this
    // Write would succeed with the old content.
    EXPECT_FALSE(fixture.Write(m_files.PosixPath(), error)) << "nothing read, nothing written";
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(test_support::ReadWholeFile(m_files.Posix("a.mdb")) == before);

    ASSERT_TRUE(fixture.Parse("database a.mdb id=1\nobject 2 DE=Neu\n", error)) << error;
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    EXPECT_EQ(Sql("a.mdb", "SELECT ID, DE FROM tblLogNamesHVO;"), "2|Neu\n") << "a new build replaces the file";
    EXPECT_EQ(Sql("a.mdb", "SELECT count(*) FROM tblHVO;"), "1\n");
}

TEST_F(CatFixtureTest, RegistersUnderTheCatalogueKey)
{
    dao::CatFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.Parse(kDescription, error)) << error;
    EXPECT_FALSE(fixture.Register("Software\\Test", error)) << "nothing written yet";
    ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    ASSERT_TRUE(fixture.Register("HKEY_CURRENT_USER\\Software\\Test\\Katalog", error)) << error;

    // Reads a value below HKEY_CURRENT_USER as text, turning a DWORD into decimal so that Active
    // compares with "1" or "0". Failures come back as "(no key)" or "(no value)", which lets a
    // test expect a missing value like any other result.
    auto value = [](const std::string& key, const char* name) {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return std::string("(no key)");
        char data[512] = {};
        DWORD size = sizeof data, type = 0;
        const LONG result = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(handle);
        if (result != ERROR_SUCCESS)
            return std::string("(no value)");
        return type == REG_DWORD ? std::to_string(*reinterpret_cast<DWORD*>(data)) : std::string(data);
    };
    // Dir holds a Windows path, while m_files.Posix gives the host form, so the value is converted
    // before comparing.
    auto posix = [](const std::string& windows) {
        std::string path;
        win::ToPosixPath(windows, path);
        return path;
    };
    // A database without key= is expected under "DB 1", one with key= under that name, and the
    // write database under WriteDB beside Explorer, without an Active value.
    const std::string base = "Software\\Test\\Katalog\\DB\\";
    EXPECT_EQ(posix(value(base + "Explorer\\DB 1", "Dir")), m_files.Posix("moebel.mdb"));
    EXPECT_EQ(value(base + "Explorer\\DB 1", "Type"), "JET");
    EXPECT_EQ(value(base + "Explorer\\DB 1", "Active"), "1");
    EXPECT_EQ(posix(value(base + "Explorer\\Default-DB", "Dir")), m_files.Posix("leer.mdb"));
    EXPECT_EQ(value(base + "Explorer\\Default-DB", "Active"), "0");
    EXPECT_EQ(posix(value(base + "WriteDB", "Dir")), m_files.Posix("trash.mdb"));
    EXPECT_EQ(value(base + "WriteDB", "Active"), "(no value)");
}

}  // namespace
