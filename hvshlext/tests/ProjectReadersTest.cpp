/*
 * Checks the reader of project and scene files against files built in memory. A ProjectContent
 * describes what goes in, ProjectFile turns it into bytes, Write puts them in the test's folder,
 * and HvShlExtReadProjectInfo fills a ProjectRecord that is compared with the description. The
 * later tests patch single fields of a good file, or cut it short, to pin down which damage fails
 * the read and which is merely a missing item.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BitmapPixels.h"
#include "ReaderFiles.h"
#include "ShellFixtures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using shell_fixtures::PixelsOf;

constexpr uint32_t kAllProjectItems = kHvProjectPicture1 | kHvProjectPicture2 | kHvProjectText | kHvProjectData;

// Owns what a read puts into info. The record is zeroed first, so the destructor meets null
// pointers when nothing was read, and it also runs after a failed read or an earlier explicit
// free. Size and flags are set before the read; the flags say which items are wanted.
struct ProjectRecord {
    explicit ProjectRecord(uint32_t flags = kAllProjectItems)
    {
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.flags = flags;
    }
    ~ProjectRecord() { HvShlExtFreeProjectInfo(&info); }
    HvProjectInfo info;
};

class ProjectReaders : public shell_fixtures::ReaderFiles {};

// The base content that the tests vary. Accented letters are single bytes here, E9 and C9, as the
// file stores them; the letters after them, n and t, are no hex digits and so end the escapes.
// String 9 has the accent because it is the first of the second group of nine.
shell_fixtures::ProjectContent House()
{
    shell_fixtures::ProjectContent house;
    house.text = "Maison Dupont\r\nR\xE9novation";
    house.projectData = true;
    for (size_t i = 0; i < house.strings.size(); ++i)
        house.strings[i] = "Texte " + std::to_string(i) + (i == 9 ? " \xC9tienne" : "");
    // The third member of SYSTEMTIME is the day of the week, so this is Friday 15 March 2024,
    // 09:30:12.345.
    house.created = SYSTEMTIME{2024, 3, 5, 15, 9, 30, 12, 345};
    house.modified = SYSTEMTIME{2025, 11, 1, 28, 23, 59, 58, 999};
    return house;
}

// Comparing the memory works because SYSTEMTIME is eight 16-bit fields with no padding between
// them.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ProjectReaders, ProjectGivesTextPicturesStringsAndBothTimes)
{
    shell_fixtures::ProjectContent house = House();
    house.picture1 = shell_fixtures::BmpPicture(24, 160, 100);
    house.picture2 = shell_fixtures::BmpPicture(8, 65, 20);
    test_support::WriteWholeFile(Posix("1.bmp"), house.picture1);
    test_support::WriteWholeFile(Posix("2.bmp"), house.picture2);
    const std::string path = Write("house.hvp", shell_fixtures::ProjectFile(house));
    ProjectRecord record;
    ASSERT_EQ(HvShlExtReadProjectInfo(path.c_str(), &record.info), 1);
    // The file's single byte E9 must come back in the encoding of this program's own literals, two
    // bytes if that is UTF-8.
    EXPECT_STREQ(record.info.text, "Maison Dupont\r\nR\u00E9novation");
    EXPECT_TRUE(PixelsOf(record.info.picture1).rgb == test_support::RunTool("convert '" + Posix("1.bmp") + "' -depth 8 rgb:-"));
    EXPECT_TRUE(PixelsOf(record.info.picture2).rgb == test_support::RunTool("convert '" + Posix("2.bmp") + "' -depth 8 rgb:-"));
    // The 27 strings fill three groups of nine in file order: string 14 is expected at
    // architect[5].
    char** groups[] = {record.info.project, record.info.architect, record.info.client};
    for (int i = 0; i < 27; ++i) {
        ASSERT_NE(groups[i / 9][i % 9], nullptr) << i;
        EXPECT_EQ(std::string(groups[i / 9][i % 9]), "Texte " + std::to_string(i) + (i == 9 ? " \u00C9tienne" : ""));
    }
    EXPECT_TRUE(SameTime(record.info.created, house.created));
    EXPECT_TRUE(SameTime(record.info.modified, house.modified));
}

// The read succeeds although both chunks are absent, and the items they would have held come back
// empty, even though House supplied a text.
TEST_F(ProjectReaders, MissingChunksAreNoFailure)
{
    shell_fixtures::ProjectContent plain = House();
    plain.projectData = false;
    plain.preview = false;
    const std::string path = Write("plain.hvp", shell_fixtures::ProjectFile(plain));
    ProjectRecord record;
    // Puts a leftover in the record to show that the read clears the text and does not just leave
    // it alone.
    std::strcpy(record.info.text, "old");
    ASSERT_EQ(HvShlExtReadProjectInfo(path.c_str(), &record.info), 1);
    EXPECT_STREQ(record.info.text, "");
    for (char** group : {record.info.project, record.info.architect, record.info.client})
        for (int i = 0; i < kHvProjectStrings; ++i)
            EXPECT_EQ(group[i], nullptr);
    EXPECT_EQ(record.info.picture1, nullptr);
}

// Bytes 16 to 27 may hold anything, but changing byte 15 makes the file unrecognised. The name
// counts too: the same project bytes are refused under .wds and .txt.
TEST_F(ProjectReaders, SignatureMustEndWhereTheTextEnds)
{
    std::string file = shell_fixtures::ProjectFile(House());
    for (size_t i = 16; i < 28; ++i)
        file[i] = static_cast<char>(0xA0 + i);  // anything up to the count
    ProjectRecord record;
    const std::string accepted = Write("a.hvp", file);
    EXPECT_EQ(HvShlExtReadProjectInfo(accepted.c_str(), &record.info), 1);
    // Releases the items of the accepted file before the same record is used for the next reads.
    HvShlExtFreeProjectInfo(&record.info);
    file[15] = 'e';  // "Halvo - Projekte..."
    const std::string runsOn = Write("b.hvp", file);
    EXPECT_EQ(HvShlExtReadProjectInfo(runsOn.c_str(), &record.info), 0);
    const std::string scene = Write("c.wds", shell_fixtures::ProjectFile(House()));
    EXPECT_EQ(HvShlExtReadProjectInfo(scene.c_str(), &record.info), 0) << "a project is no scene";
    const std::string other = Write("d.txt", shell_fixtures::ProjectFile(House()));
    EXPECT_EQ(HvShlExtReadProjectInfo(other.c_str(), &record.info), 0);
}

// House asks for project data as well, yet a scene must leave the strings null. The capitals in
// the file name show that the extension is matched without regard to case.
TEST_F(ProjectReaders, SceneGivesItsTextAndNeverStrings)
{
    shell_fixtures::ProjectContent scene = House();
    scene.scene = true;
    scene.text = "Salon, vue du sud";
    scene.picture1 = shell_fixtures::BmpPicture(4, 65, 20);
    const std::string path = Write("salon.WDS", shell_fixtures::ProjectFile(scene));
    ProjectRecord record;
    ASSERT_EQ(HvShlExtReadProjectInfo(path.c_str(), &record.info), 1);
    EXPECT_STREQ(record.info.text, "Salon, vue du sud");
    EXPECT_NE(record.info.picture1, nullptr);
    EXPECT_EQ(record.info.picture2, nullptr);
    EXPECT_EQ(record.info.project[0], nullptr);
}

TEST_F(ProjectReaders, OffsetsAndCountsOutsideTheFileFailTheRead)
{
    shell_fixtures::ProjectContent house = House();
    house.picture1 = shell_fixtures::BmpPicture(8, 65, 20);
    const std::string good = shell_fixtures::ProjectFile(house);
    // Works on a copy, so each case carries one wrong number and all others stay valid.
    auto with32 = [&](size_t offset, uint32_t value) {
        std::string bytes = good;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bytes[offset]), value);
        return bytes;
    };
    auto read32 = [&](size_t offset) { return win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(good.data()) + offset); };
    // The directory starts at 100 with 16 bytes an entry, and an entry's chunk offset is 4 bytes
    // in. The second entry is the preview, its offset at 120; the third is the project data, its
    // offset at 136.
    const uint32_t preview = read32(100 + 16 + 4);
    const uint32_t data = read32(100 + 32 + 4);
    const uint32_t size = static_cast<uint32_t>(good.size());
    std::string unterminated = good;
    unterminated.back() = 'x';  // the last string loses its NUL
    struct Case {
        const char* what;
        std::string file;
    };
    // The count 0x10000001 times 16 is 0x100000010, which in 32 bits is a harmless looking 16.
    // Within the preview, the text offset is at 0, the text length at 16 and the picture's count
    // at 20. The string offsets start 8 bytes into the data chunk, 4 bytes each, so the case at
    // data + 28 damages string 5.
    const Case cases[] = {
        {"directory past the end", with32(28, 1000)},
        {"16 x count overflowing 32 bits", with32(28, 0x10000001)},
        {"chunk offset past the end", with32(100 + 16 + 4, size)},
        {"preview header cut by the end", with32(100 + 16 + 4, size - 10)},
        {"text offset past the end", with32(preview, size)},
        {"text length past the end", with32(preview + 16, size)},
        {"picture past the end", with32(preview + 20, size)},
        {"picture count overflowing", with32(preview + 20, 0xFFFFFFF0)},
        {"string offset past the end", with32(data + 8 + 4 * 5, size)},
        {"string without its NUL", unterminated},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.hvp", c.file);
        // A new record for each case, so nothing of one read can carry over into the next.
        ProjectRecord record;
        EXPECT_EQ(HvShlExtReadProjectInfo(path.c_str(), &record.info), 0) << c.what;
    }
    // The same damage in an item not asked for is not looked at.
    const std::string path = Write("text.hvp", with32(preview + 20, size));
    // The flags leave out the pictures, so the bad picture count must not stop the text from being
    // read.
    ProjectRecord textOnly(kHvProjectText);
    EXPECT_EQ(HvShlExtReadProjectInfo(path.c_str(), &textOnly.info), 1);
    // A chunk that is simply not there gives null with the flag left false, which lets a caller
    // tell a missing chunk from a broken directory.
    bool damaged = false;
    EXPECT_EQ(HvShlExtFindChunk(reinterpret_cast<const unsigned char*>(good.data()), good.size(), 0x777, damaged), nullptr);
    EXPECT_FALSE(damaged);
}

// A cut file may fail or may lack items, but an item that is given must be complete: half a text,
// a shortened string or a partly filled picture would fail here.
TEST_F(ProjectReaders, CutFilesGiveNothingOrTheWholeFilesItems)
{
    shell_fixtures::ProjectContent house = House();
    house.picture1 = shell_fixtures::BmpPicture(1, 65, 20);
    const std::string bytes = shell_fixtures::ProjectFile(house);
    const std::string path = Write("house.hvp", bytes);
    ProjectRecord whole;
    ASSERT_EQ(HvShlExtReadProjectInfo(path.c_str(), &whole.info), 1);
    // The pixels of the whole picture are fetched once and serve as the reference for every
    // length.
    const std::string picture = PixelsOf(whole.info.picture1).rgb;
    test_support::ForEveryPrefix(Posix("house.hvp"), bytes, 1, [&](size_t length) {
        ProjectRecord cut;
        // Refusing a cut file is a good result; the return only ends the check of this one length.
        if (HvShlExtReadProjectInfo(path.c_str(), &cut.info) == 0)
            return;
        EXPECT_TRUE(cut.info.text[0] == 0 || std::strcmp(cut.info.text, whole.info.text) == 0) << length;
        EXPECT_TRUE(cut.info.picture1 == nullptr || PixelsOf(cut.info.picture1).rgb == picture)
            << length;
        for (int i = 0; i < kHvProjectStrings; ++i)
            EXPECT_TRUE(!cut.info.client[i] || std::strcmp(cut.info.client[i], whole.info.client[i]) == 0) << length;
    });
}

}  // namespace
