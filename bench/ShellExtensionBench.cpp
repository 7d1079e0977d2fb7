// The shell extension's readers on large files: the thumbnail of a 50 MB compressed .q3d, whose
// whole payload is inflated (well under 1 s), and the text and picture of project files of 1, 16
// and 128 MB, whose reading time must not grow with the file's size (the file is mapped and only
// two chunks are read).
//
// And the desktop thumbnailer as a thumbnail service runs it, installed for a user of its own:
// damaged files of 30 MB refused (the readers' part within 10 ms), a 2 MB project's thumbnail
// made (the whole run within 100 ms), and the program's start alone, which every run pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PrivateUser.h"
#include "ShellFixtures.h"
#include "hvshlext/HvShlExtReaders.h"
#include "win/TemporaryFolder.h"
#include "win/WinGdiObjects.h"
#include "win/WinPath.h"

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

constexpr size_t kDamagedBytes = 30u << 20;

// 30 MB files that no reader takes, each damaged another way: random bytes, an object whose
// thumbnail runs past its end, a compressed object whose stream breaks at once, a folder
// description whose picture is longer than the file.
const std::vector<std::string>& DamagedFiles()
{
    static const std::vector<std::string> paths = [] {
        const std::string noise = Noise(kDamagedBytes);
        shell_fixtures::ObjectContent object;
        object.name = "Chaise";
        object.thumbnail = shell_fixtures::BmpPicture(24, 96, 96);
        std::string cut = shell_fixtures::ObjectFile(object);
        cut.replace(236, 4, std::string("\xFF\xFF\xFF\x7F", 4));  // the thumbnail's size, far past the end
        shell_fixtures::Q3dContent packed;
        packed.thumbnail = shell_fixtures::JpegPicture(96, 96, false);
        const std::string q3dHeader = shell_fixtures::Q3dFile(packed).substr(0, shell_fixtures::kQ3dPayloadOffset);
        const std::string dir = "BM" + std::string("\xFF\xFF\xFF\x7F", 4);
        const std::pair<const char*, std::string> files[] = {
            {"random.hvp", noise},
            {"cut.hvo", cut + noise.substr(cut.size())},
            {"broken.q3d", q3dHeader + noise.substr(q3dHeader.size())},
            {"long.dir", dir + noise.substr(dir.size())},
        };
        std::vector<std::string> made;
        for (const auto& [name, bytes] : files) {
            Write(Folder().PosixPath() + "/" + name, bytes);
            made.push_back(Folder().PosixPath() + "/" + name);
        }
        return made;
    }();
    return paths;
}

// What the thumbnailer asks before anything else: does one of the readers find a picture?
void DamagedFileRefusedByTheReaders(benchmark::State& state)
{
    const std::string path = win::ToWindowsPath(DamagedFiles()[static_cast<size_t>(state.range(0))]);
    state.SetLabel(std::filesystem::path(DamagedFiles()[static_cast<size_t>(state.range(0))]).filename().string());
    for (auto _ : state) {
        HvObjectInfo object{};
        object.size = sizeof object;
        object.flags = kHvObjectThumbnail;
        HvProjectInfo project{};
        project.size = sizeof project;
        project.flags = kHvProjectPicture1 | kHvProjectPicture2;
        HvFolderInfo folder{};
        folder.size = sizeof folder;
        folder.flags = kHvFolderPicture;
        const bool read = (HvShlExtReadObjectInfo(path.c_str(), &object) && object.thumbnail) ||
                          (HvShlExtReadProjectInfo(path.c_str(), &project) && (project.picture1 || project.picture2)) ||
                          (HvShlExtReadDir(path.c_str(), &folder) && folder.picture);
        HvShlExtFreeObjectInfo(&object);
        HvShlExtFreeProjectInfo(&project);
        HvShlExtFreeFolderInfo(&folder);
        if (read)
            state.SkipWithError("a damaged file was read");
    }
}
BENCHMARK(DamagedFileRefusedByTheReaders)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The thumbnailer installed, as after `hvshlext-thumbnailer --install`, for a user whose home and
// XDG folders are temporary.
class InstalledThumbnailer {
public:
    InstalledThumbnailer() { m_installed = Run({"--install"}) == 0; }

    bool Installed() const { return m_installed; }
    // The program's exit status.
    int Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), THUMBNAILER_PROGRAM);
        return m_user.Run(std::move(arguments));
    }

private:
    shell_fixtures::PrivateUser m_user;
    bool m_installed = false;
};

const InstalledThumbnailer& Thumbnailer()
{
    static const InstalledThumbnailer thumbnailer;
    return thumbnailer;
}

// The whole run as the service waits for it: start, refusal, failing exit.
void ThumbnailerRefusesDamagedFile(benchmark::State& state)
{
    const std::string& path = DamagedFiles()[static_cast<size_t>(state.range(0))];
    state.SetLabel(std::filesystem::path(path).filename().string());
    if (!Thumbnailer().Installed())
        state.SkipWithError("the thumbnailer could not be installed");
    const std::string output = Folder().PosixPath() + "/refused.png";
    for (auto _ : state)
        if (Thumbnailer().Run({"-s", "128", path, output}) != 1)
            state.SkipWithError("a damaged file was not refused");
}
BENCHMARK(ThumbnailerRefusesDamagedFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void ThumbnailerMakes2MBProjectsThumbnail(benchmark::State& state)
{
    static const std::string path = [] {
        shell_fixtures::ProjectContent house;
        house.text = "Maison Dupont";
        house.picture1 = shell_fixtures::BmpPicture(24, 160, 100);
        house.picture2 = shell_fixtures::BmpPicture(24, 160, 100);
        const std::string file = shell_fixtures::ProjectFile(house);
        const std::string posix = Folder().PosixPath() + "/house-2.hvp";
        Write(posix, file + std::string((2u << 20) - file.size(), 'x'));  // the rest of the building
        return posix;
    }();
    if (!Thumbnailer().Installed())
        state.SkipWithError("the thumbnailer could not be installed");
    const std::string output = Folder().PosixPath() + "/house.png";
    for (auto _ : state)
        if (Thumbnailer().Run({"-s", "128", path, output}) != 0)
            state.SkipWithError("no thumbnail");
}
BENCHMARK(ThumbnailerMakes2MBProjectsThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program started and ended at once (its usage), the part of each run no file changes.
void ThumbnailerStartAlone(benchmark::State& state)
{
    for (auto _ : state)
        Thumbnailer().Run({});
}
BENCHMARK(ThumbnailerStartAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
