/*
 * Checks the readers that take the name, counts, extents and thumbnail out of object files. Tests
 * build a file in memory, often change bytes at known offsets, write it to a temporary folder and
 * read it back through an ObjectRecord. The record states its size and the wanted items before the
 * call; the reader answers 1 when it accepts the file and 0 when it refuses it. Loops make a fresh
 * record for each file, because the record owns what was read and releases it when it goes. One
 * test also sends pipes, sockets and folders to the project and folder readers.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "BitmapPixels.h"
#include "ReaderFiles.h"
#include "ShellFixtures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/LocalSocket.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

using shell_fixtures::PixelsOf;

// The default request of an ObjectRecord; a test that wants fewer items passes its own flags.
constexpr uint32_t kAllObjectItems = kHvObjectCounts | kHvObjectThumbnail | kHvObjectName | kHvObjectExtents;

// A cleared record asking for `flags`, released when it goes.
struct ObjectRecord {
    explicit ObjectRecord(uint32_t flags = kAllObjectItems)
    {
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.flags = flags;
    }
    // Runs as well when an assertion leaves the test early and after a refused read, so a record
    // must stay fit for release whatever the reader returned.
    ~ObjectRecord() { HvShlExtFreeObjectInfo(&info); }
    HvObjectInfo info;
};

class ObjectReaders : public shell_fixtures::ReaderFiles {};

// The counts differ from one another, as do the extents, so a reader that swapped two fields would
// be caught.
shell_fixtures::ObjectContent Chair()
{
    shell_fixtures::ObjectContent chair;
    chair.name = "Chaise \xE9t\xE9";  // Windows-1252
    chair.extents[0] = 0.5f;   // x
    chair.extents[1] = 0.25f;  // y
    chair.extents[2] = 1.5f;   // z
    chair.lamps = 2;
    chair.subObjects = 3;
    chair.points = 8;
    chair.surfaces = 6;
    return chair;
}

void SetByte(std::string& bytes, size_t offset, unsigned char value) { bytes[offset] = static_cast<char>(value); }

TEST_F(ObjectReaders, HvoGivesItsThumbnailCountsNameAndExtents)
{
    shell_fixtures::ObjectContent chair = Chair();
    chair.thumbnail = shell_fixtures::BmpPicture(8, 65, 20);
    // The picture is also saved on its own so that convert can decode it to raw 8-bit RGB, a
    // reference that does not depend on the extension's code.
    test_support::WriteWholeFile(Posix("thumbnail.bmp"), chair.thumbnail);
    const std::string path = Write("chair.hvo", shell_fixtures::ObjectFile(chair));
    ObjectRecord record;
    ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
    EXPECT_TRUE(PixelsOf(record.info.thumbnail).rgb ==
                test_support::RunTool("convert '" + Posix("thumbnail.bmp") + "' -depth 8 rgb:-"));
    EXPECT_STREQ(record.info.name, "Chaise \u00E9t\u00E9");
    // x, y, z in the file at 96, 100, 104: width, depth, height.
    EXPECT_EQ(record.info.width, 0.5f);
    EXPECT_EQ(record.info.depth, 0.25f);
    EXPECT_EQ(record.info.height, 1.5f);
    EXPECT_EQ(record.info.lamps, 2);
    EXPECT_EQ(record.info.objects, 3);
    EXPECT_EQ(record.info.points, 8);
    EXPECT_EQ(record.info.surfaces, 6);
    EXPECT_EQ(record.info.materials, 0);
    EXPECT_EQ(record.info.textures, 0);
}

TEST_F(ObjectReaders, OnlyTheItemsAskedForAreRead)
{
    shell_fixtures::ObjectContent chair = Chair();
    chair.thumbnail = shell_fixtures::BmpPicture(24, 65, 20);
    const std::string path = Write("chair.lmo", shell_fixtures::ObjectFile(chair));
    ObjectRecord record(kHvObjectName);
    // No real count is negative, so this value shows the difference between a field left alone and
    // one overwritten with zero.
    record.info.lamps = -7;
    ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
    EXPECT_STRNE(record.info.name, "");
    EXPECT_EQ(record.info.thumbnail, nullptr);
    EXPECT_EQ(record.info.lamps, -7) << "a field not asked for keeps the caller's value";
    EXPECT_EQ(record.info.width, 0.0f);
}

TEST_F(ObjectReaders, NameLengthByteDecidesWhetherTheNameIsTaken)
{
    struct Case {
        unsigned char length;
        bool named;
    };
    // Lengths 1 to 99 give a name; 0 and anything from 100 up give none, but the file is still
    // accepted. 200 and 255 would be negative in a signed char and must still count as too long.
    const Case cases[] = {{0, false}, {1, true}, {99, true}, {100, false}, {127, false}, {200, false}, {255, false}};
    for (const Case& c : cases) {
        std::string file = shell_fixtures::ObjectFile(Chair());
        // Offset 120 holds the name's length byte; the name's own bytes stay as the fixture wrote
        // them.
        SetByte(file, 120, c.length);
        const std::string path = Write("chair.hvo", file);
        ObjectRecord record;
        ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
        EXPECT_EQ(std::string(record.info.name).empty(), !c.named) << "length byte " << int(c.length);
    }
}

TEST_F(ObjectReaders, SignatureDecidesAndByteZeroIsNeverLookedAt)
{
    struct Case {
        size_t offset;
        unsigned char value;
        bool accepted;
    };
    const Case cases[] = {
        {0, 0x00, true}, {0, 0xFF, true}, {0, 'x', true},  // any version byte
        {1, 'h', false}, {2, 'X', false}, {3, 'P', false},  // each letter counts, case too
    };
    for (const Case& c : cases) {
        std::string file = shell_fixtures::ObjectFile(Chair());
        SetByte(file, c.offset, c.value);
        const std::string path = Write("chair.hvo", file);
        ObjectRecord record;
        EXPECT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), c.accepted ? 1 : 0)
            << "byte " << c.offset << " = " << int(c.value);
    }
    std::string lmo = shell_fixtures::ObjectFile(Chair());
    // The fixture's default signature is replaced by the LMO letters, leaving byte 0 alone.
    lmo.replace(1, 3, "LMO");
    const std::string upper = Write("CHAIR.LMO", lmo);
    // The same bytes under an unknown extension are refused, so a good signature is not enough.
    // The upper-case name above is accepted, so the extension's case does not matter.
    const std::string other = Write("chair.txt", lmo);
    ObjectRecord record;
    EXPECT_EQ(HvShlExtReadObjectInfo(upper.c_str(), &record.info), 1);
    EXPECT_EQ(HvShlExtReadObjectInfo(other.c_str(), &record.info), 0);
    EXPECT_EQ(HvShlExtReadObjectInfo(nullptr, &record.info), 0);
    EXPECT_EQ(HvShlExtReadObjectInfo(upper.c_str(), nullptr), 0);
    // A record that claims to be even one byte too small is refused before the reader can fill
    // fields the caller may not have.
    record.info.size = sizeof(HvObjectInfo) - 1;
    EXPECT_EQ(HvShlExtReadObjectInfo(upper.c_str(), &record.info), 0);
    // Puts the true size back before the destructor hands the record to the release function.
    record.info.size = sizeof(HvObjectInfo);
}

TEST_F(ObjectReaders, ZeroSizesMeanNoThumbnailAndNoCounts)
{
    shell_fixtures::ObjectContent chair = Chair();
    chair.thumbnail = shell_fixtures::BmpPicture(4, 65, 20);
    std::string file = shell_fixtures::ObjectFile(chair);
    // Only the stated sizes are cleared; the picture and the information block stay in the file,
    // so the reader must go by the sizes.
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&file[236]), 0);  // thumbnail size
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&file[224]), 0);  // information size
    const std::string path = Write("chair.hvo", file);
    ObjectRecord record;
    ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
    EXPECT_EQ(record.info.thumbnail, nullptr);
    // The chair was written with 8 points and 2 lamps, so zeros here mean that the block was
    // skipped while the file was still accepted.
    EXPECT_EQ(record.info.points, 0);
    EXPECT_EQ(record.info.lamps, 0);
}

shell_fixtures::Q3dContent Table(uint32_t compression)
{
    shell_fixtures::Q3dContent table;
    table.compression = compression;
    // The extents are the differences of the two corners: 1 - (-1) = 2 wide, 0.5 - (-0.5) = 1 deep
    // and 0.75 - 0 = 0.75 high.
    table.low[0] = -1.0f, table.low[1] = -0.5f, table.low[2] = 0.0f;
    table.high[0] = 1.0f, table.high[1] = 0.5f, table.high[2] = 0.75f;
    // Both this and the surface count are above 65535, so a reader that kept only 16 bits would
    // give 34464 points instead of 100000.
    table.points = 100000;
    table.surfaces = 70000;
    table.lamps = 1;
    table.materials = 4;
    table.textures = 5;
    table.objects = 6;
    table.name = "Table ronde";
    return table;
}

TEST_F(ObjectReaders, Q3dCompressedStoredOrMarkedTwoGivesTheSameItems)
{
    const std::string jpeg = shell_fixtures::JpegPicture(65, 20, false);
    test_support::WriteWholeFile(Posix("thumbnail.jpg"), jpeg);
    // The reference comes from the extension's own JPEG decoder, so the test compares how the
    // picture is brought out of the container, not how well it is decoded.
    const shell_fixtures::Pixels expected = PixelsOf(HvShlExtJpegToBitmap(jpeg.data(), jpeg.size()));
    for (uint32_t compression : {1u, 0u, 2u}) {
        shell_fixtures::Q3dContent table = Table(compression);
        table.thumbnail = jpeg;
        const std::string path = Write("table.q3d", shell_fixtures::Q3dFile(table));
        ObjectRecord record;
        ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1) << "compression word " << compression;
        const shell_fixtures::Pixels pixels = PixelsOf(record.info.thumbnail);
        EXPECT_EQ(pixels.width, 65);
        EXPECT_TRUE(pixels.rgb == expected.rgb);
        EXPECT_STREQ(record.info.name, "Table ronde");
        EXPECT_EQ(record.info.width, 2.0f);
        EXPECT_EQ(record.info.depth, 1.0f);
        EXPECT_EQ(record.info.height, 0.75f);
        EXPECT_EQ(record.info.points, 100000);
        EXPECT_EQ(record.info.surfaces, 70000);
        EXPECT_EQ(record.info.lamps, 1);
        EXPECT_EQ(record.info.materials, 4);
        EXPECT_EQ(record.info.textures, 5);
        EXPECT_EQ(record.info.objects, 6);
    }
}

TEST_F(ObjectReaders, Q3dNameLengthZeroMeansNoName)
{
    shell_fixtures::Q3dContent table = Table(1);
    // Only the stated length becomes zero while the content still has its name; the counts must be
    // read all the same.
    table.nameLength = 0;
    const std::string path = Write("table.q3d", shell_fixtures::Q3dFile(table));
    ObjectRecord record;
    ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
    EXPECT_STREQ(record.info.name, "");
    EXPECT_EQ(record.info.points, 100000);
}

TEST_F(ObjectReaders, NamesKeep127CharactersInTheirUtf8Form)
{
    shell_fixtures::Q3dContent table = Table(1);
    // Each E9 byte is one character that takes two bytes in UTF-8. The cut counts characters, so
    // the 127 kept ones fill 254 bytes before the terminator.
    table.name = std::string(200, '\xE9');
    const std::string path = Write("table.q3d", shell_fixtures::Q3dFile(table));
    ObjectRecord record;
    ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &record.info), 1);
    std::string expected;
    for (int i = 0; i < 127; ++i)
        expected += "\u00E9";
    EXPECT_EQ(std::string(record.info.name), expected);
}

TEST_F(ObjectReaders, Q3dSizesFromTheFileAreCheckedBeforeUse)
{
    const shell_fixtures::Q3dContent table = Table(0);
    const std::string stored = shell_fixtures::Q3dFile(table);
    const std::string payload = shell_fixtures::Q3dPayload(table);
    // Takes the bytes by value and returns the changed copy, so the original stays whole for the
    // next case and calls can be nested to change two words.
    auto with32 = [](std::string bytes, size_t offset, uint32_t value) {
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(&bytes[offset]), value);
        return bytes;
    };
    // The payload's word at 20 tells where the information block starts. Used below as the stated
    // unpacked size, it ends the data just before that block.
    const size_t info = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(payload.data()) + 20);
    const uint32_t at = shell_fixtures::kQ3dPayloadOffset;
    std::string packed = shell_fixtures::Q3dFile(Table(1));
    struct Case {
        const char* what;
        std::string file;
    };
    // Sizes and offsets are pushed just past their bounds or far beyond them. 0x30000000 is 768
    // MiB, above the 512 MiB limit, and the 1100-fold case multiplies the whole file's length,
    // which is more than the compressed part alone.
    const Case cases[] = {
        {"payload offset past the end", with32(stored, 8, static_cast<uint32_t>(stored.size()) + 1)},
        {"non-zero second word", with32(stored, 4, 1)},
        {"wrong version", with32(stored, at + 8, 2)},
        {"information block past the end", with32(stored, at + 20, static_cast<uint32_t>(payload.size()) - 10)},
        {"thumbnail record past the end", with32(with32(stored, at + 12, 0xFFFFFFF0), at + 16, 1)},
        {"name without its NUL", stored.substr(0, stored.size() - 1)},
        {"unpacked size over 512 MiB", with32(packed, 16, 0x30000000)},
        {"unpacked size over 1100 times the packed one", with32(packed, 16, static_cast<uint32_t>(packed.size() * 1100))},
        {"unpacked size 4 GiB", with32(packed, 16, 0xFFFFFFFF)},
        {"stated size larger than the stream gives", with32(packed, 16, static_cast<uint32_t>(payload.size()) + 4000)},
        {"stated size smaller than the stream gives", with32(packed, 16, static_cast<uint32_t>(info))},
        {"broken zlib stream", packed.substr(0, 22) + std::string(40, '\x55')},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.q3d", c.file);
        ObjectRecord record;
        const int result = HvShlExtReadObjectInfo(path.c_str(), &record.info);
        // The one case that must succeed is found by its label, so a change to that text has to be
        // made in the table and here together. All the stream's bytes arrive, and only the 4000
        // extra ones that were promised are absent.
        if (std::string(c.what) == "stated size larger than the stream gives") {
            // Usable as far as it was produced: all of it.
            EXPECT_EQ(result, 1) << c.what;
            EXPECT_STREQ(record.info.name, "Table ronde");
        } else {
            EXPECT_EQ(result, 0) << c.what;
        }
    }
}

// Every prefix of every object file reads as a failure or as items equal to the whole file's:
// a cut never gives a wrong item.
TEST_F(ObjectReaders, CutFilesGiveNothingOrTheWholeFilesItems)
{
    shell_fixtures::ObjectContent chair = Chair();
    chair.thumbnail = shell_fixtures::BmpPicture(1, 65, 20);
    shell_fixtures::Q3dContent packed = Table(1);
    packed.thumbnail = shell_fixtures::JpegPicture(65, 20, true);
    shell_fixtures::Q3dContent stored = Table(0);
    stored.thumbnail = shell_fixtures::JpegPicture(65, 20, false);
    // One plain object file and both forms of the compressed format, with a BMP or JPEG thumbnail,
    // so that cuts fall in different layouts.
    const std::pair<const char*, std::string> files[] = {
        {"chair.hvo", shell_fixtures::ObjectFile(chair)},
        {"packed.q3d", shell_fixtures::Q3dFile(packed)},
        {"stored.q3d", shell_fixtures::Q3dFile(stored)},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = Write(name, bytes);
        // The uncut file is read first and kept as the reference for each shorter one.
        ObjectRecord whole;
        ASSERT_EQ(HvShlExtReadObjectInfo(path.c_str(), &whole.info), 1) << name;
        const shell_fixtures::Pixels thumbnail = PixelsOf(whole.info.thumbnail);
        // The prefixes are written over the same file that path names. The lambda gets its own
        // copy of name because not every compiler lets a structured binding be captured directly.
        test_support::ForEveryPrefix(Posix(name), bytes, 4, [&, name = name](size_t length) {
            ObjectRecord cut;
            // Refusing a cut file is a right answer at any length. When it is accepted, a null
            // thumbnail, an empty name or zero points means that the item is absent, and only
            // items that are present are compared.
            if (HvShlExtReadObjectInfo(path.c_str(), &cut.info) == 0)
                return;
            if (cut.info.thumbnail)
                EXPECT_TRUE(PixelsOf(cut.info.thumbnail).rgb == thumbnail.rgb) << name << " cut at " << length;
            if (cut.info.name[0])
                EXPECT_STREQ(cut.info.name, whole.info.name) << name << " cut at " << length;
            if (cut.info.points)
                EXPECT_EQ(cut.info.points, whole.info.points) << name << " cut at " << length;
        });
    }
}

TEST_F(ObjectReaders, EveryReaderRefusesPipesSocketsAndFoldersAtOnce)
{
    // Each reader by the extension that picks it.
    const auto read = [](const std::string& path) {
        if (path.ends_with(".hvp") || path.ends_with(".wds")) {
            HvProjectInfo project{};
            project.size = sizeof project;
            project.flags = kHvProjectPicture1 | kHvProjectPicture2 | kHvProjectText | kHvProjectData;
            const int read = HvShlExtReadProjectInfo(path.c_str(), &project);
            // Released whether or not the read succeeded, in the same way as the object record's
            // destructor does it.
            HvShlExtFreeProjectInfo(&project);
            return read;
        }
        if (path.ends_with(".dir")) {
            HvFolderInfo folder{};
            folder.size = sizeof folder;
            folder.flags = kHvFolderPicture | kHvFolderText;
            const int read = HvShlExtReadDir(path.c_str(), &folder);
            HvShlExtFreeFolderInfo(&folder);
            return read;
        }
        ObjectRecord object;
        return HvShlExtReadObjectInfo(path.c_str(), &object.info);
    };
    for (const char* kind : {"pipe", "socket", "folder"}) {
        for (const char* extension : {".hvo", ".lmo", ".q3d", ".hvp", ".wds", ".dir"}) {
            const std::string name = std::string(kind) + extension;
            const std::string posix = Posix(name);
            // The kind is turned into a string so that its text is compared and not its pointer;
            // whatever is neither a pipe nor a socket is made as a folder.
            const bool made = kind == std::string("pipe")     ? mkfifo(posix.c_str(), 0600) == 0
                              : kind == std::string("socket") ? test_support::MakeSocketFile(posix)
                                                              : std::filesystem::create_directory(posix);
            ASSERT_TRUE(made) << name;
            // Opening a pipe for reading normally blocks until a writer opens it. The read runs on
            // its own thread so that such a wait becomes a failure after five seconds instead of a
            // hung test.
            auto reading = std::async(std::launch::async, read, m_folder.Windows(name));
            if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << name << ": the reader waits for a writer";
                // A writer that comes and goes lets the reader go on to the end of the pipe.
                close(open(posix.c_str(), O_WRONLY | O_NONBLOCK));
            }
            EXPECT_EQ(reading.get(), 0) << name;
        }
    }
}

// The sample folder a person opens in a file manager: its objects' pages show real sizes and counts.
TEST_F(ObjectReaders, SampleObjectsHaveTheirExtentsAndCounts)
{
    int objects = 0;
    for (const shell_fixtures::SampleFile& sample : shell_fixtures::SampleFiles()) {
        ObjectRecord object;
        // Damaged samples are passed over before anything is written. Samples of other kinds are
        // written but refused by the object reader, so they are skipped as well.
        if (sample.damaged || !HvShlExtReadObjectInfo(Write(sample.name, sample.bytes).c_str(), &object.info))
            continue;
        ++objects;
        EXPECT_GT(object.info.width, 0) << sample.name;
        EXPECT_GT(object.info.height, 0) << sample.name;
        EXPECT_GT(object.info.depth, 0) << sample.name;
        EXPECT_GT(object.info.points, 0) << sample.name;
        EXPECT_GT(object.info.surfaces, 0) << sample.name;
    }
    // The loop skips whatever the reader refuses, so without this total it would pass even if no
    // sample could be read.
    EXPECT_EQ(objects, 5) << "three objects and two compressed ones";
}

}  // namespace
