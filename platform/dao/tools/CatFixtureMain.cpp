// catfixture: writes the catalogue databases a description names (see CatFixture.h) and registers
// them under a catalogue key.
//
//   catfixture [-o <folder>] [-k <catalogue key>] <description file>
//
// -o: where the files go (default the current folder); -k: registers them in the settings of
// HALVO_CONFIG_DIR. Prints each file written; exit status 1 with the reason on failure.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/CatFixture.h"

namespace {

int Usage()
{
    std::fputs("usage: catfixture [-o <folder>] [-k <catalogue key>] <description file>\n", stderr);
    return 2;
}

bool ReadAll(const char* path, std::string& text)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, read);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = ".", key;
    const char* description = nullptr;
    for (int i = 1; i < argc; ++i) {
        if ((!std::strcmp(argv[i], "-o") || !std::strcmp(argv[i], "-k")) && i + 1 < argc)
            (argv[i][1] == 'o' ? folder : key) = argv[i + 1], ++i;
        else if (argv[i][0] != '-' && !description)
            description = argv[i];
        else
            return Usage();
    }
    if (!description)
        return Usage();
    std::string text, error;
    if (!ReadAll(description, text)) {
        std::fprintf(stderr, "catfixture: cannot read %s: %s\n", description, std::strerror(errno));
        return 1;
    }
    dao::CatFixture fixture;
    if (!fixture.Parse(text, error)) {
        std::fprintf(stderr, "%s: %s\n", description, error.c_str());
        return 1;
    }
    if (!fixture.Write(folder, error) || (!key.empty() && !fixture.Register(key, error))) {
        std::fprintf(stderr, "catfixture: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& path : fixture.WrittenPaths())
        std::printf("%s\n", path.c_str());
    return 0;
}
