// zudedor-host: runs a host script (see zudedor_host/HostScript.h) against the tile-plan engine
// and prints what each line produced.
//
//   zudedor-host script.txt [OUT]   (or "-" for standard input)
//
// With OUT, the files the script writes go there, and so does what the engine writes to the
// system's temporary folder; relative files the script reads are found beside it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "host_common/OutputFolder.h"
#include "zudedor_host/HostScript.h"
#include "zudedor_host/ZudedorHost.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUDEDOR_HOST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZUDEDOR_HOST_ADDRESS_SANITIZER)
// The engine is a library with its own copy of the window layer, which the runner links too: the
// sanitizer's check of one definition per global would stop the runner as it loads the engine.
// Set here, so that the runner starts as any program does; a caller's ASAN_OPTIONS still come
// after it.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=0"; }
#endif

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: zudedor-host <script | -> [output folder]\n";
        return 64;
    }
    const std::string path = argv[1];
    zudedor_host::ScriptFolders folders;
    if (path != "-")
        folders.script = std::filesystem::absolute(path).parent_path().string();
    if (argc == 3) {
        std::string error;
        folders.output = host_common::MakeOutputFolder(argv[2], error);
        if (folders.output.empty()) {
            std::cerr << "zudedor-host: " << error << "\n";
            return host_common::kCannotCreateOutput;
        }
        setenv("TMPDIR", folders.output.c_str(), 1);
    }
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) {
            std::cerr << "zudedor-host: cannot read " << path << "\n";
            return 66;
        }
    }
    zudedor_host::ZudedorHost host;
    const int stoppedAt = zudedor_host::RunHostScript(path == "-" ? std::cin : file, std::cout, host, folders);
    return stoppedAt ? 1 : 0;
}
