// hvshlext-thumbnailer: a freedesktop thumbnailer for the suite's 3D object, project, scene and
// folder-description files, made by the shell extension's own thumbnail handlers.
//
//   hvshlext-thumbnailer -s SIZE INPUT OUTPUT   writes INPUT's thumbnail, SIZE x SIZE, as PNG
//   hvshlext-thumbnailer --install              registers it for the user's desktop, says what it wrote
//   hvshlext-thumbnailer --uninstall            removes that again, says what it removed
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "DesktopEntries.h"
#include "ThumbnailRun.h"

namespace {

// Thumbnail services ask for 128, 256, 512 or 1024 pixels.
constexpr long kLargestSize = 4096;

int Usage()
{
    std::fputs("usage: hvshlext-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       hvshlext-thumbnailer --install | --uninstall\n",
               stderr);
    return 2;
}

int Fail(const std::string& error)
{
    std::fprintf(stderr, "hvshlext-thumbnailer: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    std::string error;
    if (argc == 2 && (command == "--install" || command == "--uninstall")) {
        std::error_code unknown;
        const std::string program = std::filesystem::read_symlink("/proc/self/exe", unknown).string();
        if (unknown)
            return Fail("the program's own path is not known: " + unknown.message());
        thumbnailer::Report done;
        const bool installing = command == "--install";
        const bool whole = installing ? thumbnailer::InstallForUser(program, done, error)
                                      : thumbnailer::UninstallForUser(done, error);
        if (whole && installing && !thumbnailer::SandboxNote(program).empty())
            done.push_back(thumbnailer::SandboxNote(program));
        for (const std::string& line : done)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return whole ? 0 : Fail(error);
    }
    if (argc != 5 || command != "-s")
        return Usage();
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size < 1 || size > kLargestSize)
        return Fail(std::string("the size must be a number of pixels from 1 to 4096, not \"") + argv[2] + "\"");
    return thumbnailer::MakeThumbnail(argv[3], argv[4], static_cast<int>(size), error) ? 0 : Fail(error);
}
