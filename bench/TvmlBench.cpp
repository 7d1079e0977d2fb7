// Writing and reading a project file of about 10 MB: 250000 elements with three real attributes
// each. The writer flushes once per document and the reader converts each text once, so both
// should run at well over 10 MB/s. A mesh of 100k triangles, with its vertices, texture
// coordinates, normals, faces and material groups, should go at about the same rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlVertex.h"
#include "project/CxmlFormatter.h"
#include "win/TemporaryFolder.h"

namespace {

// Measures the throughput of the project file's writer and reader on two generated documents, one
// of flat elements and one of a height-field mesh. A fill function builds the document in memory,
// and WriteFile formats it into a temporary folder and returns the file's length, from which the
// rate is computed. The write benchmarks fill once and rewrite the same file in each pass; the
// read benchmarks write the file once and parse it into a new document in each pass.
constexpr int kElementCount = 250000;

// Holds the coordinates as numbers and turns them into text only in WriteAttributes, so the number
// formatting falls inside the timed write.
class PointElement : public CxmlElement {
public:
    PointElement(double x, double y, double z) : CxmlElement("PT"), m_x(x), m_y(y), m_z(z) {}
    void WriteAttributes(CxmlFormatter& formatter) const override
    {
        formatter.WriteRealAttribute("x", m_x, 0);
        formatter.WriteRealAttribute("y", m_y, 0);
        formatter.WriteRealAttribute("z", m_z, 1000);
    }

private:
    double m_x, m_y, m_z;
};

void FillDocument(CtvmlDocument& document)
{
    CtvmlProject* project = document.CreateProject();
    // The divisions give long fractions to format: i = 6 yields y of about -0.857143 and z of
    // about 142857.142857.
    for (int i = 0; i < kElementCount; ++i)
        project->AddChild(new PointElement(i * 0.123456789, -i / 7.0, 1e6 / (i + 1)));
}

std::streamoff WriteFile(const CtvmlDocument& document, const std::string& path)
{
    std::ofstream stream(path, std::ios::binary);
    CxmlFormatter(stream, false).WriteDocument(document);
    // The file was opened empty, so the position is its length, including bytes still in the
    // stream's buffer. A failed stream gives -1 instead.
    return stream.tellp();
}

void WriteProjectFile(benchmark::State& state)
{
    win::TemporaryFolder folder;
    CtvmlDocument document;
    FillDocument(document);
    std::streamoff bytes = 0;
    for (auto _ : state)
        bytes = WriteFile(document, folder.Posix("points.tvs"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(WriteProjectFile)->Unit(benchmark::kMillisecond);

void ReadProjectFile(benchmark::State& state)
{
    win::TemporaryFolder folder;
    std::streamoff bytes = 0;
    {
        // This document is destroyed at the end of the block, before timing starts; only the file
        // and its length carry over.
        CtvmlDocument document;
        FillDocument(document);
        bytes = WriteFile(document, folder.Posix("points.tvs"));
    }
    for (auto _ : state) {
        // A new document for each pass keeps elements from piling up; its construction and
        // destruction are part of the measured time.
        CtvmlDocument document;
        CtvmlParser parser;
        if (!parser.ParseFile(folder.Windows("points.tvs"), document)) {
            state.SkipWithError("the file did not read back");
            break;
        }
        benchmark::DoNotOptimize(document.GetRoot());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(ReadProjectFile)->Unit(benchmark::kMillisecond);

// A height field of kGridCells x kGridCells squares, two triangles each: one vertex, texture
// coordinate and normal per grid point, and the triangles split between two materials.
constexpr int kGridCells = 224;  // 100352 triangles
// One more point than cells along each side: 225 x 225 = 50625 points.
constexpr int kGridPoints = kGridCells + 1;

void FillMesh(CtvmlDocument& document)
{
    CtvmlMesh* mesh = document.CreateProject()->AddSceneObject()->AddMesh();
    auto height = [](int x, int y) { return std::sin(x * 0.05) * std::cos(y * 0.07); };
    for (int y = 0; y < kGridPoints; ++y) {
        for (int x = 0; x < kGridPoints; ++x) {
            CtvmlVertex* vertex = mesh->AddVertex();
            vertex->SetX(x * 0.1);
            vertex->SetY(y * 0.1);
            vertex->SetZ(height(x, y));
            CtvmlTextureCoordinate* coordinate = mesh->AddTextureCoordinate();
            coordinate->SetU(static_cast<double>(x) / kGridCells);
            coordinate->SetV(static_cast<double>(y) / kGridCells);
        }
    }
    // Numbers start at 1 and run row by row, matching the order in which the loops above add
    // vertices and texture coordinates. Point (0, 0) is 1, (2, 1) is 225 + 2 + 1 = 228, and the
    // last, (224, 224), is 50625.
    auto point = [](int x, int y) { return y * kGridPoints + x + 1; };
    // Both triangles share the diagonal from (0, 0) to (1, 1) and run counterclockwise seen from
    // +z, the side the normals point to. The first cell gives faces 1, 2, 227 and 1, 227, 226.
    const int corners[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
    for (int y = 0; y < kGridCells; ++y) {
        for (int x = 0; x < kGridCells; ++x) {
            for (const auto& triangle : corners) {
                CtvmlFace* face = mesh->AddFace();
                for (const auto& corner : triangle) {
                    const int number = point(x + corner[0], y + corner[1]);
                    face->AddVertexIndex(number);
                    face->AddNormalIndex(number);
                }
                for (const auto& corner : triangle)
                    face->AddTexCoordIndex(point(x + corner[0], y + corner[1]));
            }
        }
    }
    // Normals must be added in the same order as the vertices, because the faces use one number
    // for both.
    for (int y = 0; y < kGridPoints; ++y) {
        for (int x = 0; x < kGridPoints; ++x) {
            // The slope comes from the neighbours on either side; at the border the height
            // function is simply evaluated one step outside the grid.
            const double dx = height(x + 1, y) - height(x - 1, y);
            const double dy = height(x, y + 1) - height(x, y - 1);
            // The neighbours lie 2 x 0.1 = 0.2 apart, and 0.04 is its square. The length is
            // therefore at least 0.2 and never divides by zero; level ground gives the normal (0,
            // 0, 1).
            const double length = std::sqrt(dx * dx + dy * dy + 0.04);
            CtvmlNormal* normal = mesh->AddNormal();
            normal->SetX(-dx / length);
            normal->SetY(-dy / length);
            normal->SetZ(0.2 / length);
        }
    }
    const int faceCount = mesh->GetFaceCount();
    for (int material = 1; material <= 2; ++material) {
        CtvmlMaterialGroup* group = mesh->AddMaterialGroup();
        group->SetMaterial(material);
        // Face numbers also start at 1. Material 1 takes the odd faces, the first triangle of each
        // cell, and material 2 the even ones, 50176 each.
        for (int face = material; face <= faceCount; face += 2)
            group->AddFace(face);
    }
}

void WriteMeshFile(benchmark::State& state)
{
    win::TemporaryFolder folder;
    CtvmlDocument document;
    FillMesh(document);
    std::streamoff bytes = 0;
    for (auto _ : state)
        bytes = WriteFile(document, folder.Posix("mesh.tvs"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(WriteMeshFile)->Unit(benchmark::kMillisecond);

void ReadMeshFile(benchmark::State& state)
{
    win::TemporaryFolder folder;
    std::streamoff bytes = 0;
    {
        CtvmlDocument document;
        FillMesh(document);
        bytes = WriteFile(document, folder.Posix("mesh.tvs"));
    }
    for (auto _ : state) {
        CtvmlDocument document;
        CtvmlParser parser;
        // Comparing the face count with 2 x 224 x 224 = 100352 catches a parse that reports
        // success but lost faces. The project is tested first because the count is reached through
        // it.
        if (!parser.ParseFile(folder.Windows("mesh.tvs"), document) || !document.GetProject() ||
            document.GetProject()->GetSceneObject(0)->GetMesh()->GetFaceCount() != 2 * kGridCells * kGridCells) {
            state.SkipWithError("the mesh did not read back");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(ReadMeshFile)->Unit(benchmark::kMillisecond);

}  // namespace
