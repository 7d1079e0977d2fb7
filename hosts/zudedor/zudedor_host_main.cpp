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
#include "host_common/SanitizerOptions.h"
#include "zudedor_host/HostScript.h"
#include "zudedor_host/ZudedorHost.h"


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
