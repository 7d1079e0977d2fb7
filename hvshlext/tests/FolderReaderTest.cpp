/*
 * Checks what HvShlExtReadDir takes from a .dir file: the picture, the text and the folder part of
 * the path. The tests write files into the fixture's temporary folder, read them into a
 * FolderRecord and compare the result with an independent decoder, with fixed texts or with what
 * the whole file gave. A result of 1 means that the file was taken, even when it yields no
 * picture, and 0 that it was refused.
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

struct FolderRecord {
    explicit FolderRecord(uint32_t flags = kHvFolderPicture | kHvFolderText)
    {
        // Cleared first, so that the destructor can free a record that no read has filled; size
        // and flags must be set before the reader sees it.
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.flags = flags;
    }
    ~FolderRecord() { HvShlExtFreeFolderInfo(&info); }
    HvFolderInfo info;
};

class FolderReader : public shell_fixtures::ReaderFiles {
protected:
    const std::string m_bmp = shell_fixtures::BmpPicture(8, 65, 20);
};

TEST_F(FolderReader, PictureTextAndFolder)
{
    test_support::WriteWholeFile(Posix("picture.bmp"), m_bmp);
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the last e would join the escape.
    const std::string path = Write("Kitchen.dir", shell_fixtures::DirFile(m_bmp, "Cuisine \xE9quip\xE9" "e"));
    FolderRecord record;
    ASSERT_EQ(HvShlExtReadDir(path.c_str(), &record.info), 1);
    // rgb:- gives raw R, G, B rows from the top, the layout of Pixels::rgb, so the two can be
    // compared byte by byte.
    EXPECT_TRUE(shell_fixtures::PixelsOf(record.info.picture).rgb ==
                test_support::RunTool("convert '" + Posix("picture.bmp") + "' -depth 8 rgb:-"));
    EXPECT_STREQ(record.info.text, "Cuisine \u00E9quip\u00E9e");
    EXPECT_EQ(std::string(record.info.folder), m_folder.WindowsPath() + "\\");
}

TEST_F(FolderReader, DescriptionTextRules)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The search for a # starts at the second character: #Plans#notes ends at index 6 and gives
    // #Plans. The fourth text also ends at index 6, which keeps the space before the #.
    const Case cases[] = {
        {"none", "", ""},
        {"200 bytes keep 127", std::string(200, 'a'), std::string(127, 'a')},
        {"a leading # is kept, the second ends it", "#Plans#notes", "#Plans"},
        {"the first # after the start ends it", "Plans # 2024 # x", "Plans "},
        {"a # past 127 is not seen", std::string(130, 'b') + "#", std::string(127, 'b')},
    };
    for (const Case& c : cases) {
        const std::string path = Write("a.dir", shell_fixtures::DirFile(m_bmp, c.text));
        FolderRecord record;
        ASSERT_EQ(HvShlExtReadDir(path.c_str(), &record.info), 1) << c.what;
        EXPECT_EQ(std::string(record.info.text), c.expected) << c.what;
    }
}

TEST_F(FolderReader, ExtensionIgnoresCaseButMustBeTheLast)
{
    const std::string bytes = shell_fixtures::DirFile(m_bmp, "x");
    FolderRecord record;
    EXPECT_EQ(HvShlExtReadDir(Write("UPPER.DIR", bytes).c_str(), &record.info), 1);
    // Frees the first picture before the record is used again; the destructor sees only what the
    // last read left.
    HvShlExtFreeFolderInfo(&record.info);
    EXPECT_EQ(HvShlExtReadDir(Write("x.dir.bak", bytes).c_str(), &record.info), 0);
    EXPECT_EQ(std::string(record.info.folder), m_folder.WindowsPath() + "\\") << "the folder is filled first";
    EXPECT_EQ(HvShlExtReadDir(Write("short.dir", "BM12").c_str(), &record.info), 0);
    EXPECT_EQ(HvShlExtReadDir(Write("nobmp.dir", "XM" + m_bmp.substr(2)).c_str(), &record.info), 0);
    EXPECT_EQ(HvShlExtReadDir(m_folder.Windows("missing.dir").c_str(), &record.info), 0);
}

TEST_F(FolderReader, PictureSizesBeyondTheFileAreNotAllocated)
{
    // Almost 4 GB, 100 more than the picture has, and 3, less than a BMP file header. Each is
    // written over the size field at offset 2, and the file is still taken, only without its
    // picture.
    for (uint32_t size : {0xFFFFFFF0u, static_cast<uint32_t>(m_bmp.size()) + 100u, 3u}) {
        std::string bytes = shell_fixtures::DirFile(m_bmp, "");
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bytes[2]), size);
        const std::string path = Write("big.dir", bytes);
        FolderRecord record;
        EXPECT_EQ(HvShlExtReadDir(path.c_str(), &record.info), 1) << size;
        EXPECT_EQ(record.info.picture, nullptr) << size;
    }
    std::string longName(300, 'f');
    FolderRecord record;
    EXPECT_EQ(HvShlExtReadDir(("C:\\" + longName + "\\a.dir").c_str(), &record.info), 0);
}

TEST_F(FolderReader, CutFilesGiveNothingOrTheWholeFilesItems)
{
    const std::string bytes = shell_fixtures::DirFile(shell_fixtures::BmpPicture(4, 65, 20), "Salle de bain");
    const std::string path = Write("bath.dir", bytes);
    FolderRecord whole;
    ASSERT_EQ(HvShlExtReadDir(path.c_str(), &whole.info), 1);
    const std::string picture = shell_fixtures::PixelsOf(whole.info.picture).rgb;
    test_support::ForEveryPrefix(Posix("bath.dir"), bytes, 5, [&](size_t length) {
        FolderRecord cut;
        if (HvShlExtReadDir(path.c_str(), &cut.info) == 0)
            return;
        EXPECT_TRUE(!cut.info.picture || shell_fixtures::PixelsOf(cut.info.picture).rgb == picture) << length;
        // rfind from position 0 matches only at the start, so this asks whether the cut text is a
        // prefix of the whole one; an empty text passes.
        EXPECT_EQ(std::string(whole.info.text).rfind(cut.info.text, 0), 0u) << "a start of the text, at " << length;
    });
}

}  // namespace
