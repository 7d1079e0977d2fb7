/*
 * Checks the object file format from both ends: files written by the mkhvo program or by
 * hvrender::WriteObjectFile are read back through the library's LMO calls and lmLoadObj, and by
 * Python and ImageMagick as outside readers. The tests work in temporary folders, whose Posix
 * paths go to shell commands and file helpers while the Windows paths go to the library. The last
 * test damages a good file, by cutting it short or by changing one word at a time, and requires
 * the calls to refuse it without altering it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/SampleObjects.h"
#include "RenderTestSupport.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"

namespace {

// An independent reader of the header: Python's struct module, as the shell extension's format
// describes it. Prints the fields and writes the thumbnail beside the object.
constexpr char kHeaderReader[] = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
sig = data[1:4].decode()
x, y, z = struct.unpack_from('<3f', data, 96)
n = data[120]
name = data[121:121 + n].split(b'\0')[0].decode('cp1252')
info_at, info_size, _, thumb_at, thumb_size = struct.unpack_from('<5I', data, 220)
lamps, materials, textures, objects = struct.unpack_from('<4i', data, info_at)
points, surfaces = struct.unpack_from('<2i', data, info_at + 24)
open(sys.argv[2], 'wb').write(data[thumb_at:thumb_at + thumb_size])
print(sig, '%g %g %g' % (x, y, z), name, info_size, points, surfaces, materials, textures, end='')
)";

// The added redirection binds to the last command of the line only. In "mkhvo ...; echo $?" it
// applies to echo, so mkhvo's error output is not captured unless the caller puts its own 2>&1
// before the semicolon.
std::string Output(const std::string& command)
{
    return rendertest::CommandOutput(command + " 2>&1");
}

// Splits a chunk of zero-terminated texts, stopping at an empty text or at the chunk's end:
// "A\0B\0\0" gives A and B. Each text must bring its terminating zero. As an empty text reads as
// the end of the list, one in the middle has to be stored as a blank to keep those behind it
// visible.
std::vector<std::string> Texts(const std::string& chunk)
{
    std::vector<std::string> texts;
    for (size_t at = 0; at < chunk.size() && chunk[at] != '\0';) {
        const size_t end = chunk.find('\0', at);
        texts.push_back(chunk.substr(at, end - at));
        at = end + 1;
    }
    return texts;
}

TEST(ObjectFile, AnObjectWrittenByMkhvoReadsBackWithPythonAndImageMagick)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("box.hvo");
    ASSERT_EQ(Output(std::string(SUITE_MKHVO) + " box " + path +
                  " --size 2 1.5 0.5 --name 'Kommode \u00E9t\u00E9' --thumbnail --texts 'Halvo|K-12||Tiroirs \u00E0 cl\u00E9'"),
              "");
    test_support::WriteWholeFile(folder.Posix("read.py"), kHeaderReader);
    // In the order the script prints them: signature, the three sizes, the name turned from
    // Windows-1252 back into Unicode, then 64 bytes of information, 8 points, 6 surfaces, one
    // material and no texture.
    EXPECT_EQ(Output("python3 " + folder.Posix("read.py") + " " + path + " " + folder.Posix("thumb.bmp")),
              "HVO 2 1.5 0.5 Kommode \u00E9t\u00E9 64 8 6 1 0");
    EXPECT_EQ(Output("identify -format '%m %w %h' " + folder.Posix("thumb.bmp")), "BMP3 96 96");

    // Starts as "x" so that a call which leaves the name unwritten fails the comparison below.
    char name[256] = "x";
    unsigned char information[64];
    int32_t count = 0;
    lmchunkentry* list = nullptr;
    ASSERT_EQ(LMOGetChunksInfo(folder.Windows("box.hvo").c_str(), name, information, &count, &list), 1);
    EXPECT_STREQ(name, "Kommode \xE9t\xE9") << "as the file holds it";
    const std::string file = test_support::ReadWholeFile(path);
    EXPECT_EQ(win::ReadLittleEndian32(information + 12),
              win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(file.data()) + 232))
        << "the fourth word is the thumbnail's offset";
    ASSERT_GE(count, 1);
    // The article texts are expected as the last chunk, and the check on count keeps the index
    // from going below zero. Offsets in the list count from the start of the file, so they can cut
    // the whole file's bytes directly.
    const lmchunkentry& texts = list[count - 1];
    EXPECT_EQ(texts.id, 1001u);
    EXPECT_EQ(Texts(file.substr(texts.offset, texts.length)),
              (std::vector<std::string>{"Halvo", "K-12", " ", "Tiroirs \xE0 cl\xE9"}))
        << "an empty text is kept as a blank, accents in Windows-1252";
    LMOFreeGotChunkList(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(ObjectFile, MkhvoRefusesNamesAndTextsWindows1252CannotHold)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("box.hvo");
    const std::string mkhvo = std::string(SUITE_MKHVO) + " box " + path;
    // echo $? adds the exit status as a last line, so one comparison covers both the message and
    // the status 1.
    EXPECT_EQ(Output(mkhvo + " --name 'Stuhl \u6905\u5B50' 2>&1; echo $?"),
              "mkhvo: the name \"Stuhl \u6905\u5B50\" has characters Windows-1252 cannot hold\n1\n");
    EXPECT_EQ(Output(mkhvo + " --texts 'Halvo|\u2116 12' 2>&1; echo $?"),
              "mkhvo: the text \"\u2116 12\" has characters Windows-1252 cannot hold\n1\n");
    // Has to come before the next command, which succeeds and writes this very path.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Output(mkhvo + " --name 'Prix \u20AC'; echo $?"), "0\n") << "the euro sign is in Windows-1252";
}

// Every refusal says why, and leaves no file; the usage says which axis is which.
TEST(ObjectFile, MkhvoSaysWhyItRefusesSizesFoldersAndLongNames)
{
    win::TemporaryFolder folder;
    test_support::WriteWholeFile(folder.Posix("notes.txt"), "a file, not a folder");
    const std::string path = folder.Posix("box.hvo");
    const std::string mkhvo = std::string(SUITE_MKHVO) + " box ";
    const std::string sizes = "mkhvo: --size takes three lengths in metres above zero: X the width, Y the depth, "
                              "Z the height; ";
    struct Case {
        std::string arguments, said;
    };
    // The less obvious sizes: 1e39 is a valid number but beyond the largest float, about 3.4e38,
    // and nan is not above zero, though it is not below it either. The two unwritable paths differ
    // in their cause, a folder that does not exist and a plain file used as a folder, and the
    // system's own wording must come through.
    const Case cases[] = {
        {path + " --size -1 2 3", sizes + "\"-1\" is none\n"},
        {path + " --size 0 0 0", sizes + "\"0\" is none\n"},
        {path + " --size abc 1 1", sizes + "\"abc\" is none\n"},
        {path + " --size 1 1 1e39", sizes + "\"1e39\" is none\n"},
        {path + " --size 1 nan 1", sizes + "\"nan\" is none\n"},
        {path + " --size 1 2", sizes + "2 given\n"},
        {"/nonexistent/dir/x.hvo", "mkhvo: cannot write /nonexistent/dir/x.hvo: No such file or directory\n"},
        {folder.Posix("notes.txt") + "/x.hvo",
         "mkhvo: cannot write " + folder.Posix("notes.txt") + "/x.hvo: Not a directory\n"},
        {path + " --name " + std::string(420, 'n'),
         "mkhvo: the name has 420 characters; an object file holds at most 98\n"},
        {path + " --name '" + std::string(99, 'n') + "'",
         "mkhvo: the name has 99 characters; an object file holds at most 98\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Output(mkhvo + c.arguments + " 2>&1; echo $?"), c.said + "1\n") << c.arguments;
        // An absent file after each case also means that no case can lean on what an earlier one
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.arguments;
    }
    // The longest name, accents counted as one character each as the file holds them.
    const std::string longest = std::string(96, 'n') + "\u00E9\u00E9";
    // 96 + 2 = 98 characters, though 100 bytes in the UTF-8 of the command line. A limit applied
    // to the bytes as typed would refuse this name.
    EXPECT_EQ(Output(mkhvo + path + " --name '" + longest + "'; echo $?"), "0\n");
    EXPECT_NE(Output(std::string(SUITE_MKHVO)).find("X the width, Y the depth, Z the height"), std::string::npos);
}

// The thumbnail mkhvo draws: the object from the side in the upper half, from above in the lower
// half, at one scale. The drawn part of each half as ImageMagick finds it on the white.
TEST(ObjectFile, MkhvoThumbnailsShowTheObjectFromTheSideAndFromAbove)
{
    win::TemporaryFolder folder;
    test_support::WriteWholeFile(folder.Posix("read.py"), kHeaderReader);
    // The expected pixels follow from one scale for both halves, the smallest of 88 / X, 40 / Y
    // and 40 / Z. For 2 x 1 x 0.5 these are 44, 40 and 80, so 40 pixels a metre: 80 x 20 from the
    // side and 80 x 40 from above. For the plank 8.8 wins, and its 0.05 m of height still has to
    // show as one pixel.
    struct Case {
        const char* kind;
        const char* shape;  // mkhvo's options
        int sideWidth, sideHeight, planWidth, planHeight;  // pixels
    };
    // 88 x 40 pixels of room in each half: the object's widest proportion fills it.
    const Case cases[] = {
        {"box", "--size 2 1 0.5", 80, 20, 80, 40},    // 40 pixels a metre: its depth fills the plan
        {"box", "--size 0.5 0.5 2", 10, 40, 10, 10},  // a column, fitting the side view's height
        {"box", "--size 10 0.3 0.05", 88, 1, 88, 3},  // a plank across the whole width
        {"quad", "--texture Holz.bmp", 40, 40, 40, 1},  // a standing square: a line seen from above
    };
    std::vector<std::string> pictures;
    for (const Case& c : cases) {
        const std::string object = folder.Posix("object.hvo"), thumbnail = folder.Posix("thumb.bmp");
        ASSERT_EQ(Output(std::string(SUITE_MKHVO) + " " + c.kind + " " + object + " " + c.shape + " --thumbnail"), "")
            << c.shape;
        // Run only for the thumbnail it writes; the printed fields are not looked at. Object and
        // thumbnail are overwritten by each case, which is why the bytes are kept in pictures.
        Output("python3 " + folder.Posix("read.py") + " " + object + " " + thumbnail);
        const auto drawn = [&](int top) {
            // Cuts out one 96 x 48 half, and +repage drops the offset the crop leaves behind.
            // -trim then removes the border, with 2% of tolerance in colour, so the size that
            // remains is that of the drawing.
            const std::string size = Output("convert " + thumbnail + " -crop 96x48+0+" + std::to_string(top) +
                                            " +repage -fuzz 2% -trim -format '%w %h' info:");
            // Both stay zero if convert prints something other than two numbers. The width checks
            // then fail, as the narrowest width expected is 10.
            int width = 0, height = 0;
            std::sscanf(size.c_str(), "%d %d", &width, &height);
            return std::pair{width, height};
        };
        const auto [sideWidth, sideHeight] = drawn(0);
        const auto [planWidth, planHeight] = drawn(48);
        // The outline takes the pixel on the far edge too.
        EXPECT_NEAR(sideWidth, c.sideWidth, 1) << c.shape;
        EXPECT_NEAR(sideHeight, c.sideHeight, 1) << c.shape;
        EXPECT_NEAR(planWidth, c.planWidth, 1) << c.shape;
        EXPECT_NEAR(planHeight, c.planHeight, 1) << c.shape;
        pictures.push_back(test_support::ReadWholeFile(thumbnail));
    }
    // Compares each pair once. Index i stands for the same case in both lists because a failed
    // ASSERT above leaves the test before a picture could be skipped.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << cases[i].shape << " and " << cases[j].shape << " look alike";
}

// A unit box with a thumbnail and article texts.
hvrender::ObjectFileContent DescribedBox(const std::vector<std::string>& texts)
{
    hvrender::ObjectFileContent box = hvrender::SampleBox(1, 1, 1);
    box.thumbnail = hvrender::SampleThumbnail(0x102030);
    hvrender::SetArticleTexts(box, texts);
    return box;
}

TEST(ObjectFile, RewritingTheArticleTextsLeavesTheOtherChunksAsTheyWere)
{
    win::TemporaryFolder folder;
    hvrender::ObjectFileContent box = DescribedBox({"A", "B", "C", "D"});
    // A chunk behind the texts has to move when they grow, so it would show an offset that was not
    // adjusted.
    box.chunks.push_back({77, "after the texts"});
    ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix("o.hvo"), box));
    const std::string path = folder.Windows("o.hvo");

    // Collects id and content of each chunk, cutting the content out of the file by the listed
    // offset and length. Offsets themselves are left out of the result, since they may change when
    // the texts are rewritten. A failed ASSERT returns from this lambda only, not from the test.
    auto chunks = [&](std::vector<std::pair<uint32_t, std::string>>& out) {
        int32_t count = 0;
        lmchunkentry* list = nullptr;
        ASSERT_EQ(LMOGetChunksInfo(path.c_str(), nullptr, nullptr, &count, &list), 1);
        const std::string file = test_support::ReadWholeFile(folder.Posix("o.hvo"));
        out.clear();
        for (int32_t i = 0; i < count; ++i)
            out.emplace_back(list[i].id, file.substr(list[i].offset, list[i].length));
        LMOFreeGotChunkList(&list);
    };
    std::vector<std::pair<uint32_t, std::string>> before, after;
    chunks(before);
    const std::string longer = hvrender::ArticleTextsChunk({"A much longer maker", "B2", "", "D"});
    ASSERT_EQ(LMOWriteChunk(path.c_str(), 1001, longer.data(), static_cast<uint32_t>(longer.size())), 1);
    chunks(after);
    // The loop below indexes both lists with one counter, so equal sizes are a condition for going
    // on.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        if (before[i].first != 1001) {
            EXPECT_EQ(after[i].second, before[i].second) << "chunk " << before[i].first;
        }
    }
    char buffer[128];
    uint32_t length = 0;
    ASSERT_EQ(LMOReadChunk(path.c_str(), 1001, buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(std::string(buffer, length), longer);
    // Four bytes cannot hold the chunk, and the call has to fail rather than hand over a shortened
    // text.
    EXPECT_EQ(LMOReadChunk(path.c_str(), 1001, buffer, 4, &length), 0) << "does not fit";
    EXPECT_EQ(LMOReadChunk(path.c_str(), 4242, buffer, sizeof buffer, &length), 0);

    // The thumbnail and the header's name survive too.
    hvrender::ObjectFileContent read;
    ASSERT_TRUE(hvrender::ReadObjectContent(test_support::ReadWholeFile(folder.Posix("o.hvo")), read));
    EXPECT_EQ(read.thumbnail, box.thumbnail);
    EXPECT_EQ(read.vertices.size(), 8u);
}

TEST(ObjectFile, LoadingTellsWhetherTheObjectIsTexturedAndNamesItsTextures)
{
    win::TemporaryFolder folder;
    hvrender::ObjectFileContent quad = hvrender::SampleTexturedQuad("Holz.bmp");
    quad.name = "Tafel";
    ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix("q.lmo"), quad));
    ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix("b.hvo"), hvrender::SampleBox(1, 2, 3)));
    struct Case {
        const char* file;
        uint32_t flags;
        int32_t textures, points, surfaces;
        const char* name;
    };
    for (const Case& c : {Case{"q.lmo", kLmObjTextured, 1, 4, 2, "Tafel"}, Case{"b.hvo", 0, 0, 8, 6, ""}}) {
        char text[512];
        lmobjinfotyp info{};
        lmobjtyp* object = nullptr;
        // Starts at -1 because 0 is a valid answer for the box; a count that was not written would
        // otherwise pass.
        int32_t textures = -1;
        ASSERT_EQ(lmLoadObj(folder.Windows(c.file).c_str(), text, 1, &info, &object, &textures), 1) << c.file;
        static_assert(offsetof(lmobjinfotyp, flags) == 60);
        EXPECT_EQ(info.flags, c.flags) << c.file;
        EXPECT_EQ(textures, c.textures);
        EXPECT_EQ(info.points, c.points);
        EXPECT_EQ(info.surfaces, c.surfaces);
        EXPECT_STREQ(text, c.name);
        char names[1024];
        int32_t count = -1;
        ASSERT_EQ(lmGetObjTexNames(object, &count, names), 1);
        EXPECT_EQ(count, c.textures);
        if (count == 1) {
            EXPECT_STREQ(names, "Holz.bmp");
        }
        lmDelObj(&object);
        EXPECT_EQ(object, nullptr);
    }
}

TEST(ObjectFile, TruncatedFilesAndOffsetsOutsideTheFileAreRefusedAndLeftAlone)
{
    win::TemporaryFolder folder;
    const hvrender::ObjectFileContent box = DescribedBox({"a", "b", "c", "d"});
    const std::string good = hvrender::ObjectFileBytes(box);
    const std::string posix = folder.Posix("t.hvo"), path = folder.Windows("t.hvo");
    // Every prefix up to the end of the header, then every fourth byte.
    test_support::ForEveryPrefix(posix, good.substr(0, 260), 1, [&](size_t length) {
        int32_t count = 0;
        lmchunkentry* list = nullptr;
        lmobjtyp* object = nullptr;
        EXPECT_EQ(LMOGetChunksInfo(path.c_str(), nullptr, nullptr, &count, &list), 0) << length;
        EXPECT_EQ(lmLoadObj(path.c_str(), nullptr, 0, nullptr, &object, nullptr), 0) << length;
        EXPECT_EQ(LMOWriteChunk(path.c_str(), 1001, "x", 1), 0) << length;
        EXPECT_EQ(test_support::ReadWholeFile(posix).size(), length) << "left as it was";
    });
    test_support::ForEveryPrefix(posix, good, 4, [&](size_t length) {
        lmobjtyp* object = nullptr;
        // Only the full length may load; a file short of its end by even a few bytes must be
        // refused.
        EXPECT_EQ(lmLoadObj(path.c_str(), nullptr, 0, nullptr, &object, nullptr), length == good.size() ? 1 : 0)
            << length;
        lmDelObj(&object);
    });
    struct Lie {
        size_t offset;
        uint32_t value;
        const char* what;
    };
    // The directory's place is read from the good file, so the two lies about a chunk hit its
    // first entry, where the offset stands at byte 4 and the length at byte 8.
    const uint32_t directory = win::ReadLittleEndian32(reinterpret_cast<const unsigned char*>(good.data()) + 240);
    // Values near the top of 32 bits catch range checks that add before comparing: 0xFFFFFFF0 + 16
    // wraps round to 0 and would seem to lie inside the file. The information block is placed
    // exactly at the file's size, the first offset with no byte behind it.
    for (const Lie& lie : {Lie{240, 0xFFFFFFF0, "directory offset"}, Lie{244, 0x10000000, "chunk count"},
                           Lie{220, static_cast<uint32_t>(good.size()), "information block"},
                           Lie{236, 0x7FFFFFFF, "thumbnail size"}, Lie{directory + 4, 0xFFFFFF00, "chunk offset"},
                           Lie{directory + 8, 0x7FFFFFFF, "chunk length"}}) {
        // A fresh copy each time, so that a single word is wrong and the refusal can be put down
        // to it.
        std::string bad = good;
        win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(bad.data()) + lie.offset, lie.value);
        test_support::WriteWholeFile(posix, bad);
        int32_t count = 0;
        lmchunkentry* list = nullptr;
        EXPECT_EQ(LMOGetChunksInfo(path.c_str(), nullptr, nullptr, &count, &list), 0) << lie.what;
        EXPECT_EQ(LMOWriteChunk(path.c_str(), 1001, "x", 1), 0) << lie.what;
        EXPECT_EQ(test_support::ReadWholeFile(posix), bad) << lie.what;
    }
    // A face naming a vertex that is not there.
    hvrender::ObjectFileContent broken = box;
    // The box has eight vertices, so 99 points past them while offsets and sizes in the file stay
    // consistent.
    broken.faces[0].index[1] = 99;
    test_support::WriteWholeFile(posix, hvrender::ObjectFileBytes(broken));
    lmobjtyp* object = nullptr;
    EXPECT_EQ(lmLoadObj(path.c_str(), nullptr, 0, nullptr, &object, nullptr), 0);
    EXPECT_EQ(lmLoadObj(nullptr, nullptr, 0, nullptr, &object, nullptr), 0);
    // An unknown kind of object ends with status 2, unlike the 1 for refused values. Only the
    // status is compared: standard output is discarded, and Output's redirection reaches just the
    // echo.
    EXPECT_EQ(Output(std::string(SUITE_MKHVO) + " sphere " + posix + " >/dev/null; echo $?"), "2\n");
}

}  // namespace
