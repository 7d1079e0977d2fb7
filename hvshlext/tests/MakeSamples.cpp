// Writes the sample folder of the shell extension's files, for a person to show in a file manager
// once the desktop thumbnailer is installed:
//   hvshlext_samples FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>

#include "ShellFixtures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: hvshlext_samples FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const shell_fixtures::SampleFile& sample : shell_fixtures::SampleFiles()) {
        std::ofstream file(folder / sample.name, std::ios::binary);
        file.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
        file.close();
        if (!file) {
            std::cerr << "hvshlext_samples: cannot write " << (folder / sample.name).string() << "\n";
            return 1;
        }
        std::cout << (folder / sample.name).string() << (sample.damaged ? " (damaged)" : "") << "\n";
    }
    return 0;
}
