// The triangle list reader: what each kind of line gives, and the files it refuses whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"
#include "scene/CsgTriangleFile.h"
#include "win/TemporaryFolder.h"

namespace {

using Triangle = CsgTriangleFile::Triangle;

// googletest builds a new fixture for each test, so each has its own folder and files of one test
// cannot be found by another.
class TriangleFileTest : public ::testing::Test {
protected:
    // The file is written through the folder's Posix path, but the Windows form is returned,
    // because that is what the reader is given. Binary mode keeps the line breaks and a missing
    // last one exactly as the case spells them.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::FILE* file = std::fopen(m_folder.Posix(name).c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return m_folder.Windows(name);
    }
    win::TemporaryFolder m_folder;
};

TEST_F(TriangleFileTest, LinesGiveTheirRecords)
{
    // Four vertices, so that corners 1 to 4 are valid. The file counts corners from 1 and the
    // triangles from 0, which turns "f 1 2 3" into {0, 1, 2}.
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    struct Case {
        const char* what;
        std::string text;
        size_t vertices;
        std::vector<Triangle> triangles;
        bool dropped;  // a cut-off record is named in the message
    };
    // For a corner such as "3//1" only the first number counts, and "/2" gives 2 because leading
    // separators are skipped. Corners may come before their vertices, so their range can only be
    // checked at the end. A record cut off by the end of the file is dropped, but the read still
    // succeeds.
    const Case cases[] = {
        {"empty file", "", 0, {}, false},
        {"quad face: fourth corner skipped", tri + "f 1 2 3 4\n", 4, {{0, 1, 2}}, false},
        {"corners with texture and normal numbers", tri + "f 1/1/1 2/2/2 3/3/3\n", 4, {{0, 1, 2}}, false},
        {"leading separators and empty middle parts", tri + "f /2 3//1 4/\n", 4, {{1, 2, 3}}, false},
        {"last face line without line break", tri + "f 3 2 1", 4, {{2, 1, 0}}, false},
        {"last face line with line break", tri + "f 3 2 1\n", 4, {{2, 1, 0}}, false},
        {"last vertex line without line break", "v 1 2 3", 1, {}, false},
        {"last vertex line with line break", "v 1 2 3\n", 1, {}, false},
        {"other lines skipped word by word", "# a comment\nvt 0.5 0.5\nvn 0 0 1\ng part\n" + tri + "usemtl x\nf 1 2 3",
            4, {{0, 1, 2}}, false},
        {"corners before their vertices", "f 1 2 3\n" + tri, 4, {{0, 1, 2}}, false},
        {"cut-off vertex line", tri + "v 1 2", 4, {}, true},
        {"cut-off face line", tri + "f 1 2 3\nf 1 2\n", 4, {{0, 1, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsgTriangleFile file;
        // A vertex left over from an earlier read would raise the count by one in each case.
        file.vertices.emplace_back(9, 9, 9);  // Read starts afresh
        ASSERT_TRUE(file.Read(CtvString(Write("t.obj", c.text).c_str())));
        EXPECT_EQ(file.vertices.size(), c.vertices);
        EXPECT_EQ(file.triangles, c.triangles);
        EXPECT_EQ(!file.message.empty(), c.dropped) << file.message;
    }
}

TEST_F(TriangleFileTest, NumbersAreReadAsSinglePrecision)
{
    CsgTriangleFile file;
    ASSERT_TRUE(file.ReadText("v 0.1 -2.5e3 +7\n"));
    ASSERT_EQ(file.vertices.size(), 1u);
    // The text 0.1 becomes a float first and is then widened to about 0.100000001490116. A reader
    // that parsed doubles would give 0.1 and fail here.
    EXPECT_EQ(file.vertices[0].x, double(0.1f));
    EXPECT_EQ(file.vertices[0].y, -2500.0);
    EXPECT_EQ(file.vertices[0].z, 7.0);
}

TEST_F(TriangleFileTest, BadFilesAreRefusedWhole)
{
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* what;
        std::string text;
        const char* named;  // a piece of the message
    };
    // A record may run on over a line break: in "f 1 2" followed by "v 0 0 1" the word v is taken
    // as the third corner, and that is an error. Only the end of the file makes a short record a
    // dropped one.
    const Case cases[] = {
        {"150-character word", tri + "# " + std::string(150, 'x') + "\nf 1 2 3\n", "line 4"},
        {"150-character corner", tri + "f 1 2 " + std::string(150, '3') + "\n", "line 4"},
        {"index above the count", tri + "f 1 2 3\nf 1 2 4\n", "line 5"},
        {"index 0", tri + "f 0 1 2\n", "line 4"},
        {"negative index", tri + "f -1 1 2\n", "line 4"},
        {"index beyond int", tri + "f 1 2 99999999999999999999\n", "line 4"},
        {"word for a corner", tri + "f 1 2\nv 0 0 1\n", "not a vertex number"},
        {"word for a number", "v 1 2\nf 1 1 1\n", "not a number"},
        {"number beyond float", "v 1 2 1e60\n", "not a number"},
        {"not a number", "v 1 2 nan\n", "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsgTriangleFile file;
        EXPECT_FALSE(file.Read(CtvString(Write("bad.obj", c.text).c_str())));
        // Most cases hold good vertices before the bad word. These must go as well, so that a
        // caller cannot use half a file.
        EXPECT_TRUE(file.vertices.empty());
        EXPECT_TRUE(file.triangles.empty());
        EXPECT_NE(file.message.find(c.named), std::string::npos) << file.message;
    }
}

TEST_F(TriangleFileTest, MissingFileAndFolderFail)
{
    CsgTriangleFile file;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(file.Read(CtvString(m_folder.Windows("absent.obj").c_str())));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "The file was not opened\n");
    // A folder exists but cannot be read as a file, so it must fail too. What it prints is not
    // checked, since the capture has already ended.
    EXPECT_FALSE(file.Read(CtvString(m_folder.WindowsPath().c_str())));
    EXPECT_TRUE(file.vertices.empty());
}

// This builds a large mesh, writes it out and expects the same triangles in the same order, which
// tests the reader far beyond the short texts above.
TEST_F(TriangleFileTest, SphereWrittenAsTextReadsBack)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    ASSERT_TRUE(creator.MakeSphere(3.0f, 0.0f, 100, 101));
    std::string text;
    char line[128];
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const CtvVect3<double>& p = mesh.GetVertex(i)->position;
        // Nine significant digits tell any two floats apart, so a single precision coordinate
        // survives the way through text.
        std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
        text += line;
    }
    std::vector<Triangle> expected;
    for (int f = 0; f < mesh.GetFaceCount(); ++f) {  // each face as a fan from its first corner
        std::vector<int> ring;
        const CtvHalfEdge* start = mesh.GetFace(f)->halfEdge;
        const CtvHalfEdge* h = start;
        // The half edges of a face form a ring, so the walk ends when it is back at the first one.
        // The test stands at the end because start itself must be recorded.
        do {
            ring.push_back(mesh.GetVertexIndex(h->vertex));
            h = h->next;
        } while (h != start);
        // A ring of n corners gives n - 2 triangles: corners 0 1 2 3 become (0, 1, 2) and (0, 2,
        // 3). Writing k + 1 < size avoids subtracting from an unsigned size.
        for (size_t k = 1; k + 1 < ring.size(); ++k) {
            expected.push_back({ring[0], ring[k], ring[k + 1]});
            // The first corner is written with a texture number, so both corner forms occur in
            // each line. Adding 1 changes to the file's counting.
            std::snprintf(line, sizeof line, "f %d/%d %d %d\n", ring[0] + 1, ring[0] + 1, ring[k] + 1, ring[k + 1] + 1);
            text += line;
        }
    }
    // Without a lower bound an almost empty mesh would pass the comparisons below.
    ASSERT_GE(expected.size(), 20000u);
    CsgTriangleFile file;
    ASSERT_TRUE(file.Read(CtvString(Write("sphere.obj", text).c_str())));
    EXPECT_EQ(file.triangles, expected);
    ASSERT_EQ(int(file.vertices.size()), mesh.GetVertexCount());
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const CtvVect3<double>& p = mesh.GetVertex(i)->position;
        // Both sides are rounded to float and then widened, so exact equality is right. The
        // assertion stops at the first bad vertex instead of listing thousands.
        ASSERT_EQ(file.vertices[size_t(i)].x, double(float(p.x))) << i;
        ASSERT_EQ(file.vertices[size_t(i)].y, double(float(p.y))) << i;
        ASSERT_EQ(file.vertices[size_t(i)].z, double(float(p.z))) << i;
    }
}

}  // namespace
