/*
 * Checks how a tag list reads TIFF entries, takes in those of a camera's shot, and writes a copy
 * of a panorama with a reduced preview inside. ShotFile builds the shots in memory, and
 * ReadLowResSet takes the written copy apart byte by byte, independently of the list under test;
 * command-line TIFF tools then give a second opinion. The order of calls matters: ReadTags fills
 * the list from the panorama, MergeTags appends the shot's entries, and WriteLowResCopy needs
 * both. Input that fails must leave no output file, and a failed merge must leave the list's
 * length as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "image/CtvTIFFSaver.h"
#include "image/CtvTiffTagList.h"
#include "ImageTestSupport.h"
#include "TiffBuilder.h"
#include "win/TemporaryFolder.h"

namespace {

using namespace image_test;

// The tiffdump check on entry 2000 expects a count of 40, so a text of another length needs
// another number there.
const std::string kLowResBlock = "forty bytes of the camera's own low data";  // entry 2000's value

// A 2 x 2 shot as a camera writes it, with a resolution, a page number, a Software entry, an Exif
// directory and the preview set: entry 34954 pointing to a directory of entries 2000 and 2002.
std::string ShotFile(bool littleEndian, bool withLowResData = true)
{
    TiffBuilder tiff(littleEndian);
    // Entries hold the offsets of what they point to, so the strip, the Exif directory and the
    // preview directory are all added before the main directory that refers to them.
    const uint32_t strip = tiff.Append("abcdefghijkl");
    const uint32_t exif = tiff.AddDirectory({{33434, 5, 1, tiff.Rational(1, 250)}});
    std::vector<TiffBuilder::Entry> lowRes;
    if (withLowResData)
        lowRes.push_back({2000, 7, static_cast<uint32_t>(kLowResBlock.size()), kLowResBlock});
    lowRes.push_back({2002, 1, 300, std::string(300, 'r')});
    const uint32_t lowResDirectory = tiff.AddDirectory(lowRes, false);
    auto entries = tiff.ImageEntries(2, 2, 8, 3, 2, strip, 12);
    // The Software text is 11 characters long; the explicit length of 12 takes in the terminating
    // zero, which a TIFF ASCII count includes.
    const std::vector<TiffBuilder::Entry> more = {
        {282, 5, 1, tiff.Rational(72, 1)},
        {283, 5, 1, tiff.Rational(72, 1)},
        {296, 3, 1, tiff.Short({2})},
        {297, 3, 2, tiff.Short({0, 1})},
        {305, 2, 12, std::string("Shot camera", 12)},
        {34665, 4, 1, tiff.Long({exif})},
        {34954, 13, 1, tiff.Long({lowResDirectory})},
    };
    entries.insert(entries.end(), more.begin(), more.end());
    tiff.SetFirstDirectory(tiff.AddDirectory(entries));
    return tiff.Bytes();
}

// Puts together an unsigned number of up to four bytes, most significant byte first, by walking
// backwards through little-endian input: 2A 00 is read as 00, then 2A, giving 42. An offset past
// the end makes at() throw, which fails the test instead of reading stray memory.
uint32_t Number(const std::string& bytes, size_t at, int size, bool littleEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + (littleEndian ? size - 1 - i : i)));
    return value;
}

struct Record {
    std::string name;
    std::string value;
};

// The preview set of a file as written, read byte by byte.
struct LowResSet {
    // Zero stands for "not found": offset 0 is the file header, so no directory can begin there.
    uint32_t directory = 0;
    std::string data;  // entry 2000's value
    std::vector<Record> records;
};

::testing::AssertionResult ReadLowResSet(const std::string& file, LowResSet& set)
{
    const bool le = file.substr(0, 2) == "II";
    const uint32_t first = Number(file, 4, 4, le);
    const uint32_t entries = Number(file, first, 2, le);
    // A directory is a two-byte count followed by entries of 12 bytes: tag at 0, type at 2, count
    // at 4, and value or offset at 8.
    for (uint32_t i = 0; i < entries; ++i)
        if (Number(file, first + 2 + 12 * i, 2, le) == 34954)
            set.directory = Number(file, first + 2 + 12 * i + 8, 4, le);
    if (set.directory == 0)
        return ::testing::AssertionFailure() << "no entry 34954";
    const size_t d = set.directory;
    // Two entries put fixed places on everything: the first starts at d + 2 and the second at d +
    // 14, so their counts are at d + 6 and d + 18 and their offsets at d + 10 and d + 22. The
    // directory ends at d + 2 + 2 * 12 = d + 26, where entry 2000's data must begin.
    if (Number(file, d, 2, le) != 2 || Number(file, d + 2, 2, le) != 2000 || Number(file, d + 14, 2, le) != 2002 ||
        Number(file, d + 16, 2, le) != 1)
        return ::testing::AssertionFailure() << "not the preview directory";
    const uint32_t dataCount = Number(file, d + 6, 4, le);
    if (Number(file, d + 10, 4, le) != d + 26)
        return ::testing::AssertionFailure() << "entry 2000's data is not right after the directory";
    set.data = file.substr(d + 26, dataCount);
    const uint32_t recordBytes = Number(file, d + 18, 4, le);
    size_t at = Number(file, d + 22, 4, le);
    if (at != d + 26 + dataCount)
        return ::testing::AssertionFailure() << "the records do not follow entry 2000's data";
    const size_t end = at + recordBytes;
    while (at < end) {
        // The 52-byte record header is big-endian even in a little-endian file, hence the fixed
        // false. It holds two fixed numbers, a name of 32 bytes at 8, two zeros at 40 and 44, and
        // the length of the value at 48.
        if (Number(file, at, 4, false) != 0x504B5453 || Number(file, at + 4, 4, false) != 1 ||
            Number(file, at + 40, 4, false) != 0 || Number(file, at + 44, 4, false) != 0)
            return ::testing::AssertionFailure() << "bad record header at " << at;
        const uint32_t length = Number(file, at + 48, 4, false);
        // Going through c_str() cuts the name at its first zero byte, so the padding does not
        // spoil the comparison with the expected names.
        set.records.push_back({file.substr(at + 8, 32).c_str(), file.substr(at + 52, length)});
        at += 52 + length;
    }
    // The loop ends once a record reaches or passes the end; only an exact hit means that the
    // lengths add up to entry 2002's count.
    if (at != end)
        return ::testing::AssertionFailure() << "records overrun their block";
    return ::testing::AssertionSuccess();
}

// The lines of a picture as the records hold them: each line its red, then green, then blue
// samples, 16-bit big-endian.
std::string PlaneLines(const CtvImageT<CtvColor16>& picture)
{
    std::string out;
    auto put = [&](uint16_t value) {
        out += static_cast<char>(value >> 8);
        out += static_cast<char>(value & 0xFF);
    };
    for (int r = 0; r < picture.GetHeight(); ++r) {
        for (int x = 0; x < picture.GetWidth(); ++x)
            put(picture.Row(r)[x].r);
        for (int x = 0; x < picture.GetWidth(); ++x)
            put(picture.Row(r)[x].g);
        for (int x = 0; x < picture.GetWidth(); ++x)
            put(picture.Row(r)[x].b);
    }
    return out;
}

// What tiffinfo says on its error stream, less the notice that the private entry 34954 is unknown.
std::string TiffinfoComplaints(const std::string& posixPath)
{
    // The order of the redirections counts: the error stream is sent to the pipe first, and only
    // then is standard output thrown away. The other way round, both would be lost.
    std::istringstream lines(RunTool("tiffinfo '" + posixPath + "' 2>&1 >/dev/null"));
    std::string complaints;
    for (std::string line; std::getline(lines, line);)
        if (line.find("Unknown field with tag 34954") == std::string::npos)
            complaints += line + "\n";
    return complaints;
}

// For a missing file ls prints only an error, which is discarded, so empty output means that the
// file is not there.
bool Exists(const std::string& posixPath) { return !RunCommand("ls '" + posixPath + "' 2>/dev/null").empty(); }

TEST(CtvTiffTagList, RewritesAPanoramaWithThePreviewSetOfItsShot)
{
    std::unique_ptr<CtvImageT<CtvColor16>> panorama(RandomImage<CtvColor16>(4000, 1000, 11));
    // The width shrinks by 5, from 4000 to 800, and the height with it, from 1000 to 200.
    std::unique_ptr<CtvImageT<CtvColor16>> expected(panorama->Resize(800, 200));
    const struct {
        bool littleEndianShot;
        int compression;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.littleEndianShot ? "II shot" : "MM shot");
        win::TemporaryFolder folder;
        WriteWholeFile(folder.Posix("shot.tif"), ShotFile(c.littleEndianShot));
        CtvTIFFSaver saver;
        saver.compression = c.compression;
        ASSERT_TRUE(saver.Save(panorama.get(), CtvString(folder.Windows("panorama.tif"))));

        CtvTiffTagList list;
        ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows("panorama.tif"))));
        // Merged entries are appended, so the count before the merge marks where the shot's begin.
        const int own = list.GetCount();
        ASSERT_TRUE(list.MergeTags(CtvString(folder.Windows("shot.tif"))));
        // The shot's entries follow in its order; those of its own strips and Exif directory stay out.
        std::vector<int> merged;
        for (int i = own; i < list.GetCount(); ++i)
            merged.push_back(list.GetAt(i).tag);
        // Entries 2000 and 2002 belong to the directory that 34954 points to, yet they stand in
        // the same flat list, right after their pointer.
        EXPECT_EQ(merged, (std::vector<int>{282, 283, 296, 297, 305, 34954, 2000, 2002}));

        ASSERT_TRUE(list.WriteLowResCopy(CtvString(folder.Windows("panorama.tif")), CtvString(folder.Windows("out.tif"))));
        // Writing changes the list: the pointer and the records are gone from it afterwards, so a
        // further copy from the same list would first need the shot merged again.
        EXPECT_FALSE(list.HasTag(34954));
        EXPECT_FALSE(list.HasTag(2002));
        const std::string out = ReadWholeFile(folder.Posix("out.tif"));
        LowResSet set;
        ASSERT_TRUE(ReadLowResSet(out, set));
        EXPECT_EQ(set.data, kLowResBlock);
        ASSERT_EQ(set.records.size(), 4u);
        const char* names[] = {"low_res_size_in_bytes", "low_res_num_of_lines", "low_res_num_of_pixels_in_line",
                               "low_res_data"};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(set.records[i].name, names[i]);
        // The numbers inside the records are little-endian, unlike the record headers around them,
        // and whatever the byte order of the shot. The size is 800 * 200 pixels of three 16-bit
        // samples: 960000 bytes.
        EXPECT_EQ(Number(set.records[0].value, 0, 4, true), 960000u);
        EXPECT_EQ(Number(set.records[1].value, 0, 4, true), 200u);
        EXPECT_EQ(Number(set.records[2].value, 0, 4, true), 800u);
        EXPECT_TRUE(SameBytes(set.records[3].value, PlaneLines(*expected)));

        const std::string dump = RunTool("tiffdump '" + folder.Posix("out.tif") + "'");
        for (const char* line : {"34954 (0x888a) IFD (13) 1<", "XResolution (282) RATIONAL (5) 1<72>",
                                 "PageNumber (297) SHORT (3) 2<0 1>", "Software (305) ASCII (2) 12<Shot camera\\0>"})
            EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
        EXPECT_EQ(dump.find("34665"), std::string::npos);
        // The preview directory is not in the main chain of directories, so tiffdump has to be
        // given its offset.
        const std::string preview =
            RunCommand("tiffdump -o " + std::to_string(set.directory) + " '" + folder.Posix("out.tif") + "' 2>/dev/null");
        EXPECT_NE(preview.find("2000 (0x7d0) UNDEFINED (7) 40<"), std::string::npos) << preview;
        // Four headers of 52 bytes, three numbers of 4 bytes and 960000 bytes of samples make 208
        // + 12 + 960000 = 960220.
        EXPECT_NE(preview.find("2002 (0x7d2) BYTE (1) 960220<"), std::string::npos) << preview;
        EXPECT_EQ(TiffinfoComplaints(folder.Posix("out.tif")), "");
        EXPECT_NE(RunTool("tiffinfo '" + folder.Posix("out.tif") + "' 2>/dev/null").find("Resolution: 72, 72 pixels/inch"),
                  std::string::npos);

        // The full-size picture must come through the copy unchanged, with either compression
        // setting.
        const auto reloaded = LoadImageFile(folder.Windows("out.tif"));
        ASSERT_NE(reloaded, nullptr);
        EXPECT_TRUE(SamePixels(static_cast<CtvImageT<CtvColor16>&>(*reloaded), *panorama));
    }
}

TEST(CtvTiffTagList, AnUprightPanoramaIsReducedToSixHundredLines)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("shot.tif"), ShotFile(false));
    std::unique_ptr<CtvImageT<CtvColor16>> panorama(RandomImage<CtvColor16>(1000, 2000, 12));
    CtvTIFFSaver saver;
    ASSERT_TRUE(saver.Save(panorama.get(), CtvString(folder.Windows("panorama.tif"))));
    CtvTiffTagList list;
    ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows("panorama.tif"))));
    ASSERT_TRUE(list.MergeTags(CtvString(folder.Windows("shot.tif"))));
    ASSERT_TRUE(list.WriteLowResCopy(CtvString(folder.Windows("panorama.tif")), CtvString(folder.Windows("out.tif"))));
    LowResSet set;
    ASSERT_TRUE(ReadLowResSet(ReadWholeFile(folder.Posix("out.tif")), set));
    ASSERT_EQ(set.records.size(), 4u);
    // Here the height sets the scale: 2000 lines become 600, so 1000 columns become 300, at 6
    // bytes a pixel.
    EXPECT_EQ(Number(set.records[1].value, 0, 4, true), 600u);
    EXPECT_EQ(Number(set.records[2].value, 0, 4, true), 300u);
    EXPECT_EQ(set.records[3].value.size(), 6u * 300 * 600);
}

TEST(CtvTiffTagList, WritesNothingWhenItCannotWriteAWholeFile)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("shot.tif"), ShotFile(true));
    WriteWholeFile(folder.Posix("bare.tif"), ShotFile(true, false));  // its preview set lacks entry 2000
    std::unique_ptr<CtvImageT<CtvColor16>> deep(RandomImage<CtvColor16>(40, 20, 13));
    std::unique_ptr<CtvImageT<CtvColor>> shallow(RandomImage<CtvColor>(40, 20, 14));
    CtvTIFFSaver saver;
    ASSERT_TRUE(saver.Save(deep.get(), CtvString(folder.Windows("deep.tif"))));
    ASSERT_TRUE(saver.Save(shallow.get(), CtvString(folder.Windows("shallow.tif"))));
    // The same picture as a PNG, for a source that exists and can be decoded but is not a TIFF.
    Convert("'" + folder.Posix("deep.tif") + "' '" + folder.Posix("deep.png") + "'");

    const struct {
        const char* panorama;
        const char* shot;  // merged when given
        const char* why;
    } cases[] = {
        {"deep.tif", nullptr, "no entry 34954"},
        {"deep.tif", "bare.tif", "no entry 2000"},
        {"shallow.tif", "shot.tif", "not an RGB16 picture"},
    };
    for (const auto& c : cases) {
        CtvTiffTagList list;
        ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows(c.panorama)))) << c.why;
        if (c.shot) {
            ASSERT_TRUE(list.MergeTags(CtvString(folder.Windows(c.shot)))) << c.why;
        }
        // All cases share one output name, so a file left by any of them would also show in the
        // checks that follow.
        EXPECT_FALSE(list.WriteLowResCopy(CtvString(folder.Windows(c.panorama)), CtvString(folder.Windows("out.tif"))))
            << c.why;
        EXPECT_FALSE(Exists(folder.Posix("out.tif"))) << c.why;
    }
    // This list has all that a copy needs, which leaves the source file as the only reason for the
    // two failures below.
    CtvTiffTagList list;
    ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows("deep.tif"))));
    ASSERT_TRUE(list.MergeTags(CtvString(folder.Windows("shot.tif"))));
    EXPECT_FALSE(list.WriteLowResCopy(CtvString(folder.Windows("deep.png")), CtvString(folder.Windows("out.tif"))));
    EXPECT_FALSE(list.WriteLowResCopy(CtvString(folder.Windows("missing.tif")), CtvString(folder.Windows("out.tif"))));
    EXPECT_FALSE(Exists(folder.Posix("out.tif")));
    // Files whose names begin with a dot are counted; ls -A leaves out the entries . and .., which
    // would otherwise be counted too.
    EXPECT_EQ(RunCommand("ls -A '" + folder.PosixPath() + "' | grep -c '^\\.' "), "0\n");  // no temporary file left
}

TEST(CtvTiffTagList, EntriesThatReachOutsideTheFileFailTheRead)
{
    auto fileWith = [](const TiffBuilder::Entry& entry, bool pointer = false) {
        TiffBuilder tiff(true);
        std::vector<TiffBuilder::Entry> entries = {{256, 3, 1, tiff.Short({2})}, entry};
        if (pointer)  // the entry goes into a preview directory that entry 34954 points at
            entries = {{256, 3, 1, tiff.Short({2})}, {34954, 13, 1, tiff.Long({tiff.AddDirectory({entry}, false)})}};
        tiff.SetFirstDirectory(tiff.AddDirectory(entries));
        return tiff.Bytes();
    };
    // Used only to encode the number: 100000 lies far beyond the end of these tiny files. As four
    // bytes it fills an entry's value field, where it is taken as an offset when the data is too
    // long to fit there.
    TiffBuilder numbers(true);
    const std::string outside = numbers.Long({100000});
    // The two large counts are chosen for their products. 0x40000000 values of 4 bytes are 2^32
    // bytes, which is 0 in 32-bit arithmetic and would pass for an entry that fits; 0xFFFFFFFF
    // values of 8 bytes go past 32 bits as well. The hand-written files contain zero bytes, so
    // their lengths are given explicitly. The last two are complete, empty directories, so that
    // only the header can be the reason for refusing them.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {fileWith({300, 0, 1, "abcd"}), "type 0"},
        {fileWith({300, 14, 1, "abcd"}), "type 14"},
        {fileWith({300, 4, 0x40000000, outside}), "count x size far past the file"},
        {fileWith({300, 12, 0xFFFFFFFF, outside}), "count x size past 32 bits"},
        {fileWith({300, 2, 20, outside}), "offset outside the file"},
        {fileWith({300, 2, 20, outside}, true), "offset outside the file, in the preview directory"},
        {fileWith({34954, 13, 1, outside}), "preview directory outside the file"},
        {std::string("II\x2A\x00\x08\x00\x00\x00\x05\x00", 10), "directory cut short"},
        {std::string("II\x2B\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14), "version 43"},
        {std::string("XX\x2A\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14), "no byte order"},
    };
    win::TemporaryFolder folder;
    // One list goes through all the failing merges, so entries added by any of them before it
    // failed would show in the count.
    CtvTiffTagList kept;
    WriteWholeFile(folder.Posix("shot.tif"), ShotFile(false));
    ASSERT_TRUE(kept.ReadTags(CtvString(folder.Windows("shot.tif"))));
    const int count = kept.GetCount();
    for (const auto& c : cases) {
        WriteWholeFile(folder.Posix("bad.tif"), c.bytes);
        CtvTiffTagList list;
        // The list is filled first, so the count of 0 below shows that a failed read empties it
        // rather than keeping the former entries.
        ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows("shot.tif"))));
        EXPECT_FALSE(list.ReadTags(CtvString(folder.Windows("bad.tif")))) << c.why;
        EXPECT_EQ(list.GetCount(), 0) << c.why;
        EXPECT_FALSE(kept.MergeTags(CtvString(folder.Windows("bad.tif")))) << c.why;
        EXPECT_EQ(kept.GetCount(), count) << c.why;
    }

    // A maker note's value field is kept as it stands, wherever it points and however long it is.
    WriteWholeFile(folder.Posix("note.tif"), fileWith({37500, 7, 30, outside}));
    CtvTiffTagList list;
    ASSERT_TRUE(list.ReadTags(CtvString(folder.Windows("note.tif"))));
    ASSERT_NE(list.FindTag(37500), nullptr);
    // Only the four bytes of the field itself are kept, although the entry's count says 30: the
    // offset is not followed, so one outside the file does not fail the read.
    EXPECT_EQ(std::string(list.FindTag(37500)->data.begin(), list.FindTag(37500)->data.end()), outside);
    list.RemoveTag(37500);
    EXPECT_FALSE(list.HasTag(37500));
    EXPECT_TRUE(list.HasTag(256));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
