// The shell extension's readers on large files: the thumbnail of a 50 MB compressed .q3d, whose
// whole payload is inflated (well under 1 s), and the text and picture of project files of 1, 16
// and 128 MB, whose reading time must not grow with the file's size (the file is mapped and only
// two chunks are read).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "ShellFixtures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/TemporaryFolder.h"
#include "win/WinGdiObjects.h"

namespace {

// Bytes that zlib cannot shrink, so that the packed file is as large as its payload.
std::string Noise(size_t bytes)
{
    std::string noise(bytes, '\0');
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < bytes; i += 8) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        std::memcpy(&noise[i], &state, std::min<size_t>(8, bytes - i));
    }
    return noise;
}

void Write(const std::string& posixPath, const std::string& bytes)
{
    std::ofstream(posixPath, std::ios::binary) << bytes;
}

const win::TemporaryFolder& Folder()
{
    static const win::TemporaryFolder folder;
    return folder;
}

void Q3dThumbnailOf50MB(benchmark::State& state)
{
    static const std::string path = [] {
        shell_fixtures::Q3dContent object;
        object.thumbnail = shell_fixtures::JpegPicture(96, 96, false);
        object.name = "Grand objet";
        object.padding = Noise(50u << 20);
        Write(Folder().PosixPath() + "/large.q3d", shell_fixtures::Q3dFile(object));
        return Folder().Windows("large.q3d");
    }();
    for (auto _ : state) {
        HvObjectInfo info{};
        info.size = sizeof info;
        info.flags = kHvObjectThumbnail | kHvObjectName;
        if (!HvShlExtReadObjectInfo(path.c_str(), &info) || !info.thumbnail)
            state.SkipWithError("the thumbnail was not read");
        HvShlExtFreeObjectInfo(&info);
    }
}
BENCHMARK(Q3dThumbnailOf50MB)->Unit(benchmark::kMillisecond);

void ProjectTextAndPicture(benchmark::State& state)
{
    const size_t megabytes = static_cast<size_t>(state.range(0));
    const std::string name = "house-" + std::to_string(megabytes) + ".hvp";
    shell_fixtures::ProjectContent house;
    house.text = "Maison Dupont";
    house.picture1 = shell_fixtures::BmpPicture(24, 160, 100);
    // The rest of the building, which the reader never looks at.
    Write(Folder().PosixPath() + "/" + name, shell_fixtures::ProjectFile(house) + std::string(megabytes << 20, 'x'));
    const std::string path = Folder().Windows(name);
    for (auto _ : state) {
        HvProjectInfo info{};
        info.size = sizeof info;
        info.flags = kHvProjectText | kHvProjectPicture1;
        if (!HvShlExtReadProjectInfo(path.c_str(), &info) || !info.picture1)
            state.SkipWithError("the project was not read");
        HvShlExtFreeProjectInfo(&info);
    }
}
BENCHMARK(ProjectTextAndPicture)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
