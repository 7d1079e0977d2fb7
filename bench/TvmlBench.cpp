// Writing and reading a project file of about 10 MB: 250000 elements with three real attributes
// each. The writer flushes once per document and the reader converts each text once, so both
// should run at well over 10 MB/s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "CtvmlDocument.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CxmlFormatter.h"
#include "win/TemporaryFolder.h"

namespace {

constexpr int kElementCount = 250000;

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
    for (int i = 0; i < kElementCount; ++i)
        project->AddChild(new PointElement(i * 0.123456789, -i / 7.0, 1e6 / (i + 1)));
}

std::streamoff WriteFile(const CtvmlDocument& document, const std::string& path)
{
    std::ofstream stream(path, std::ios::binary);
    CxmlFormatter(stream, false).WriteDocument(document);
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
        CtvmlDocument document;
        FillDocument(document);
        bytes = WriteFile(document, folder.Posix("points.tvs"));
    }
    for (auto _ : state) {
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

}  // namespace
