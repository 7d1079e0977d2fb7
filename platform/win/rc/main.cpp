// suite_rc: compiles a resource script into the C++ source of a module's resource table.
//   suite_rc <script.rc> <output.cpp> [-I <folder>]... [--depfile <file>]
#include <cstdio>
#include <string>
#include <vector>

#include "ResourceScript.h"
#include "ScriptFiles.h"
#include "win/AtomicFile.h"

namespace {

// Writes only when the content changed, so that nothing rebuilds for nothing; through a temporary
// file of its own, so that two builds writing one output never mix their bytes.
bool WriteIfChanged(const std::string& path, const std::string& content)
{
    std::string old;
    if (rc::ReadWholeFile(path, old) && old == content)
        return true;
    return win::WriteFileAtomically(path, content);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional, includeDirs;
    std::string depfile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-I" && i + 1 < argc)
            includeDirs.push_back(argv[++i]);
        else if (arg.rfind("-I", 0) == 0 && arg.size() > 2)
            includeDirs.push_back(arg.substr(2));
        else if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: suite_rc <script.rc> <output.cpp> [-I <folder>]... [--depfile <file>]\n");
        return 2;
    }
    rc::ResourceScript script;
    if (!script.Compile(positional[0], includeDirs)) {
        std::fprintf(stderr, "%s\n", script.Error().c_str());
        return 1;
    }
    if (!WriteIfChanged(positional[1], script.GenerateSource())) {
        std::fprintf(stderr, "suite_rc: cannot write %s\n", positional[1].c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string deps = positional[1] + ":";
        for (const std::string& d : script.Dependencies())
            deps += " " + d;
        if (!WriteIfChanged(depfile, deps + "\n")) {
            std::fprintf(stderr, "suite_rc: cannot write %s\n", depfile.c_str());
            return 1;
        }
    }
    return 0;
}
