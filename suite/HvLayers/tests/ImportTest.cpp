// Drawings written by hand for what a writer rarely makes: line ends, padding, skipped entities,
// damaged and hostile files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ImportFixture.h"
#include "testsupport/EveryPrefix.h"
#include "testsupport/WholeFile.h"

namespace dxf_test {
namespace {

// A DXF text from "code value" lines: each line is split at its first blank; codes are padded to
// three characters on the left as most writers do.
std::string Dxf(const std::vector<std::string>& pairs, const std::string& lineEnd = "\n")
{
    std::string text;
    for (const std::string& pair : pairs) {
        // A pair without a blank becomes a code with an empty value line, as npos makes the whole
        // text the code.
        const size_t blank = pair.find(' ');
        std::string code = pair.substr(0, blank);
        // The subtraction is made only for codes shorter than three characters, as it would wrap
        // around for longer ones such as "5000". "10 1.5" comes out as " 10" and "1.5" on two
        // lines.
        code.insert(0, code.size() < 3 ? 3 - code.size() : 0, ' ');
        text += code + lineEnd + (blank == std::string::npos ? "" : pair.substr(blank + 1)) + lineEnd;
    }
    return text;
}

// An ENTITIES section holding the given pairs, in a file with a HEADER section before it.
std::string Entities(const std::vector<std::string>& entities)
{
    // The HEADER section makes the reader pass over a section it does not keep before it reaches
    // the entities.
    std::vector<std::string> pairs = {"0 SECTION", "2 HEADER", "9 $ACADVER", "1 AC1009", "0 ENDSEC",
                                      "0 SECTION", "2 ENTITIES"};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {"0 ENDSEC", "0 EOF"});
    return Dxf(pairs);
}

// Flag 70 with value 1 closes the polyline, so its three vertices are handed out as four points.
const std::vector<std::string> kTriangle = {"0 LWPOLYLINE", "8 0", "90 3", "70 1", "10 0", "20 0",
                                            "10 4", "20 0", "10 4", "20 3"};
const std::vector<float> kTrianglePoints = {0, 0, 4, 0, 4, 3, 0, 0};

struct GoodCase {
    const char* name;
    std::string text;
    std::vector<float> points;
    std::vector<int32_t> indices;
};

// Each case pairs a text with the exact arrays it must give. Several spell the same line
// differently, so that they can share one expected result.
std::vector<GoodCase> GoodCases()
{
    // The last coordinate is written 4e1 to cover exponents; it must read as 40 like the plain
    // spellings.
    std::string crlf = Dxf({"0 SECTION", "2 ENTITIES", "0 LINE", "10 1.5", "20 -2", "11 3", "21 4e1", "0 ENDSEC", "0 EOF"},
                           "\r\n");
    // Spelled out by hand because Dxf() pads evenly and always ends its last line. Here blanks and
    // a tab stand on either side of codes and values, and the text stops right after EOF.
    std::string padded = "  0\n  SECTION  \n     2\nENTITIES\n0\nLINE\n 10 \n\t1.5\n20\n-2\n11\n+3\n21\n40.0\n  0\nENDSEC\n0\nEOF";
    // The triangle stands only inside a block. Neither its vertices nor the insertion point (9, 9)
    // may turn up in the result.
    std::vector<std::string> blocks = {"0 SECTION", "2 BLOCKS", "0 BLOCK", "2 Escalier"};
    blocks.insert(blocks.end(), kTriangle.begin(), kTriangle.end());
    blocks.insert(blocks.end(), {"0 ENDBLK", "0 ENDSEC", "0 SECTION", "2 ENTITIES", "0 INSERT", "2 Escalier", "10 9",
                                 "20 9", "0 ENDSEC", "0 EOF"});
    const std::vector<float> line = {1.5f, -2, 3, 40};
    // In the old-polyline case, flags 64 and 17 (16 + 1) mark meshes and give nothing, while 8
    // marks a 3D polyline whose z of 9 is dropped. The 10 and 20 of a POLYLINE itself, such as
    // (50, 50), are not a vertex. What remains is two open points at 0 to 2 and a closed pair of
    // points at 4 to 8.
    return {
        {"a closed lightweight polyline", Entities(kTriangle), kTrianglePoints, {0, 6}},
        {"CR LF line ends", crlf, line, {0, 2}},
        {"blanks around codes and values, a '+' sign, no last line end", padded, line, {0, 2}},
        {"a bulge read as a straight segment",
         Entities({"0 LWPOLYLINE", "90 2", "70 0", "10 0", "20 0", "42 1.0", "10 2", "20 0"}), {0, 0, 2, 0}, {0, 2}},
        {"an entity in BLOCKS only, its INSERT not expanded", Dxf(blocks), {}, {}},
        {"a TEXT and a CIRCLE skipped",
         Entities({"0 TEXT", "10 1", "20 1", "1 Escalier", "0 CIRCLE", "10 5", "20 5", "40 2", "0 LINE", "10 1.5",
                   "20 -2", "11 3", "21 40"}),
         line, {0, 2}},
        {"an empty ENTITIES section", Entities({}), {}, {}},
        {"no sections at all", Dxf({"0 EOF"}), {}, {}},
        {"comments anywhere", Dxf({"999 written by hand", "0 SECTION", "2 ENTITIES", "999 a comment", "0 LINE",
                                   "10 1.5", "999 inside", "20 -2", "11 3", "21 40", "0 ENDSEC", "0 EOF"}),
         line, {0, 2}},
        {"a polyline of one point dropped, a closed one too",
         Entities({"0 LWPOLYLINE", "90 1", "70 1", "10 7", "20 7", "0 LWPOLYLINE", "90 0", "70 0"}), {}, {}},
        {"old polylines: open 3D by x and y, closed 2D, meshes skipped",
         Entities({"0 POLYLINE", "66 1", "70 8", "10 0", "20 0", "30 0", "0 VERTEX", "10 1", "20 2", "30 9",
                   "0 VERTEX", "10 3", "20 4", "30 9", "0 SEQEND", "0 POLYLINE", "66 1", "70 64", "0 VERTEX", "10 5",
                   "20 5", "0 VERTEX", "10 6", "20 6", "0 SEQEND", "0 POLYLINE", "66 1", "70 17", "0 VERTEX", "10 8",
                   "20 8", "0 VERTEX", "10 9", "20 8", "0 SEQEND", "0 POLYLINE", "66 1", "70 1", "10 50", "20 50",
                   "0 VERTEX", "10 -1", "20 -1", "0 VERTEX", "10 -2", "20 -1", "0 SEQEND"}),
         {1, 2, 3, 4, -1, -1, -2, -1, -1, -1}, {0, 2, 4, 8}},
    };
}

TEST_F(Import, HandWrittenDrawingsGiveTheirPolylines)
{
    const std::string path = m_folder.Posix("drawing.dxf");
    for (const GoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, and each read replaces the drawing of the case
        // before.
        test_support::WriteWholeFile(path, c.text);
        Imported imported;
        ASSERT_TRUE(ReadDrawing(path, imported));
        EXPECT_EQ(imported.points, c.points);
        EXPECT_EQ(imported.indices, c.indices);
        EXPECT_EQ(imported.info.lDritteWerte, 0);
        // With no points the extent must be plain zeros, and null arrays are accepted because both
        // counts are 0.
        if (c.points.empty()) {
            EXPECT_EQ(imported.info.fMinX, 0.0f);
            EXPECT_EQ(imported.info.fMaxY, 0.0f);
            EXPECT_EQ(GetLines(nullptr, nullptr, nullptr), 1) << "nothing to fill";
        }
    }
}

TEST_F(Import, NothingIsHeldAfterAReset)
{
    const std::string path = m_folder.Posix("triangle.dxf");
    test_support::WriteWholeFile(path, Entities(kTriangle));
    Imported imported;
    ASSERT_TRUE(ReadDrawing(path, imported));
    EXPECT_EQ(imported.info.fMaxX, 4.0f);
    EXPECT_EQ(imported.info.fMaxY, 3.0f);
    Reset();
    HvLayersImportInfo info{};
    // A value no read here would give, so that a record cleared by the failing call would be
    // noticed.
    info.lPunktWerte = 77;
    EXPECT_EQ(GetInfo(&info), 0);
    EXPECT_EQ(info.lPunktWerte, 77) << "the record untouched";
    // The markers of -1 show that the refused call wrote to neither array.
    float point = -1;
    int32_t index = -1;
    EXPECT_EQ(GetLines(&point, &index, nullptr), 0);
    EXPECT_EQ(point, -1.0f);
    EXPECT_EQ(index, -1);
}

TEST_F(Import, NullArraysForPolylinesWriteNothing)
{
    const std::string path = m_folder.Posix("triangle.dxf");
    test_support::WriteWholeFile(path, Entities(kTriangle));
    Imported imported;
    ASSERT_TRUE(ReadDrawing(path, imported));
    // Room for the whole triangle: four points of two values and one pair, so a wrongly accepted
    // call would overwrite the markers without running past the end.
    std::vector<float> points(8, -1);
    std::vector<int32_t> indices(2, -1);
    // Each array is left out in turn; the one that is given must stay unfilled as well.
    EXPECT_EQ(GetLines(nullptr, indices.data(), nullptr), 0);
    EXPECT_EQ(GetLines(points.data(), nullptr, nullptr), 0);
    EXPECT_EQ(points, std::vector<float>(8, -1));
    EXPECT_EQ(indices, std::vector<int32_t>(2, -1));
    // A drawing is held at this point, so the 0 comes from the null record alone.
    EXPECT_EQ(GetInfo(nullptr), 0);
}

TEST_F(Import, RefusedFilesLeaveNothingHeld)
{
    // Longer than the reader's limit of 4096 bytes for a line.
    const std::string longLine(5000, '1');
    struct BadCase {
        const char* name;
        std::string text;
    };
    // Most entries are a small drawing with one thing wrong, so that a refusal points at that
    // rule. The binary text carries its length of 32 because a plain literal would end at its
    // first zero byte. The count 10000001 is one above the point limit, and 1e39 is a valid double
    // beyond the largest float, about 3.4e38.
    const BadCase cases[] = {
        {"an empty file", ""},
        {"a binary DXF file", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 32)},
        {"a text that is no DXF", "Bonjour,\nceci n'est pas un dessin.\n"},
        {"no EOF", Dxf({"0 SECTION", "2 ENTITIES", "0 ENDSEC"})},
        {"a section without ENDSEC", Dxf({"0 SECTION", "2 HEADER", "0 SECTION", "2 ENTITIES", "0 ENDSEC", "0 EOF"})},
        {"ENTITIES without ENDSEC", Dxf({"0 SECTION", "2 ENTITIES", "0 LINE", "10 1", "0 EOF"})},
        {"a group code that is no integer", Entities({"0 LINE", "1O 1", "20 1"})},
        {"a negative group code", Entities({"0 LINE", "-1 1"})},
        {"a group code past the largest", Entities({"0 LINE", "5000 1"})},
        {"a code without its value", Dxf({"0 SECTION", "2 ENTITIES", "0 ENDSEC"}) + "  0\n"},
        {"a coordinate that is not a number", Entities({"0 LINE", "10 un", "20 1"})},
        {"a coordinate with trailing text", Entities({"0 LINE", "10 1.5cm", "20 1"})},
        {"a coordinate of two signs", Entities({"0 LINE", "10 +-1.5", "20 1"})},
        {"a NaN coordinate", Entities({"0 LINE", "10 nan", "20 1"})},
        {"an infinite coordinate", Entities({"0 LWPOLYLINE", "90 1", "10 inf", "20 1"})},
        {"a coordinate past a float", Entities({"0 LINE", "10 1e39", "20 1"})},
        {"a flag that is no integer", Entities({"0 LWPOLYLINE", "70 1.5", "10 0", "20 0", "10 1", "20 1"})},
        {"a vertex count that disagrees", Entities({"0 LWPOLYLINE", "90 3", "10 0", "20 0", "10 1", "20 1"})},
        {"a vertex count past the limit", Entities({"0 LWPOLYLINE", "90 10000001", "10 0", "20 0"})},
        {"a negative vertex count", Entities({"0 LWPOLYLINE", "90 -2", "10 0", "20 0"})},
        {"an x without its y", Entities({"0 LWPOLYLINE", "90 2", "10 0", "10 1", "20 1"})},
        {"a y without its x", Entities({"0 LWPOLYLINE", "20 0"})},
        {"a POLYLINE without SEQEND", Entities({"0 POLYLINE", "70 0", "0 VERTEX", "10 1", "20 1", "0 LINE"})},
        {"a line longer than any value", Entities({"0 TEXT", "1 " + longLine})},
    };
    const std::string good = m_folder.Posix("good.dxf");
    const std::string bad = m_folder.Posix("bad.dxf");
    test_support::WriteWholeFile(good, Entities(kTriangle));
    Imported imported;
    for (const BadCase& c : cases) {
        // A good drawing is read before each bad one; otherwise GetInfo returning 0 afterwards
        // would not show that the refusal dropped it.
        ASSERT_TRUE(ReadDrawing(good, imported)) << c.name;
        test_support::WriteWholeFile(bad, c.text);
        EXPECT_FALSE(ReadDrawing(bad, imported)) << c.name;
        HvLayersImportInfo info{};
        EXPECT_EQ(GetInfo(&info), 0) << c.name << ": the drawing read before is gone too";
    }
    // Shows that reading still works after all the refusals, and gives the missing file a drawing
    // to drop.
    ASSERT_TRUE(ReadDrawing(good, imported));
    EXPECT_FALSE(ReadDrawing(m_folder.Posix("missing.dxf"), imported));
    EXPECT_EQ(GetInfo(&imported.info), 0);
    EXPECT_EQ(ReRead(nullptr, 0), 0);
    EXPECT_EQ(ReRead("\\\\server\\share\\plan.dxf", 0), 0) << "a path with no POSIX counterpart";
}

// Sparse: the size is refused before a byte is read.
TEST_F(Import, AFileOfMoreThanAGigabyteIsRefused)
{
    const std::string path = m_folder.Posix("huge.dxf");
    test_support::WriteWholeFile(path, Entities(kTriangle));
    // Growing the file fills it with zero bytes up to one byte past the limit of 2^30; the text at
    // its start is a well-formed drawing.
    ASSERT_EQ(truncate(path.c_str(), (off_t(1) << 30) + 1), 0);
    Imported imported;
    EXPECT_FALSE(ReadDrawing(path, imported));
}

// A file cut anywhere before its EOF is refused; once the EOF is whole the file reads.
TEST_F(Import, EveryCutFileIsRefused)
{
    const std::string text = Entities({"0 LINE", "10 1", "20 2", "11 3", "21 4", "0 LWPOLYLINE", "90 2", "70 1",
                                       "10 5", "20 6", "10 7", "20 8"});
    // The end of the last "EOF" in the text. Only the line end follows it, and a file without that
    // one still counts as whole.
    const size_t whole = text.rfind("EOF") + 3;
    test_support::ForEveryPrefix(m_folder.Posix("cut.dxf"), text, 1, [&](size_t length) {
        Imported imported;
        // The result must change at exactly this length: a cut that leaves "EO" is refused
        // although all entities are complete.
        EXPECT_EQ(ReadDrawing(m_folder.Posix("cut.dxf"), imported), length >= whole) << length << " bytes";
        if (length >= whole) {
            // The line takes positions 0 to 2; the closed polyline of two points starts at 4 and
            // ends with its repeated first point at 8.
            EXPECT_EQ(imported.indices, (std::vector<int32_t>{0, 2, 4, 8}));
        }
    });
}

}  // namespace
}  // namespace dxf_test
