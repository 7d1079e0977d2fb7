// zudedor-host: runs a host script (see zudedor_host/HostScript.h) against the tile-plan engine
// and prints what each line produced.
//
//   zudedor-host script.txt      (or "-" for standard input)
#include <fstream>
#include <iostream>

#include "zudedor_host/HostScript.h"
#include "zudedor_host/ZudedorHost.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zudedor-host <script | ->\n";
        return 64;
    }
    const std::string path = argv[1];
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) {
            std::cerr << "zudedor-host: cannot read " << path << "\n";
            return 66;
        }
    }
    zudedor_host::ZudedorHost host;
    const int stoppedAt = zudedor_host::RunHostScript(path == "-" ? std::cin : file, std::cout, host);
    return stoppedAt ? 1 : 0;
}
