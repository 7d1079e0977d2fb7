// halvo-tiles: the host's tile catalogue, written from a description (halvo_host/TileCatalogueText.h)
// for the tile editor.
//
//   halvo-tiles DESCRIPTION FOLDER
//
// Writes FOLDER/<the description's name>.mdb and names it in FOLDER/fp.ini, the settings of the
// tile engine that lies there ([Settings] Database=; the other settings stay). The bitmaps stay
// beside the description: the tiles name them by their full paths. Prints the catalogue's path;
// exit status 1 with the reason on failure, nothing written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "halvo_host/TileCatalogueText.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"

namespace {

namespace fs = std::filesystem;

// A Windows bitmap file: it starts with "BM".
bool IsBitmap(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: halvo-tiles DESCRIPTION FOLDER\n";
        return 64;
    }
    std::error_code error;
    const fs::path description = fs::absolute(argv[1], error);
    const fs::path folder = fs::absolute(argv[2], error);
    std::ifstream file(description, std::ios::binary);
    if (!file) {
        std::cerr << "halvo-tiles: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!fs::is_directory(folder)) {
        std::cerr << "halvo-tiles: " << argv[2] << " is no folder\n";
        return 1;
    }

    halvo_host::TileCatalogueText catalogue;
    std::string reason;
    const fs::path bitmaps = description.parent_path();
    if (!halvo_host::ParseTileCatalogue(text, win::ToWindowsPath(bitmaps.string()), catalogue, reason)) {
        std::cerr << argv[1] << ": " << reason << "\n";
        return 1;
    }
    for (const std::string& bitmap : catalogue.bitmaps)
        if (!IsBitmap(bitmaps / bitmap)) {
            std::cerr << argv[1] << ": " << (bitmaps / bitmap).string() << " is no bitmap file\n";
            return 1;
        }

    const fs::path database = folder / description.filename().replace_extension(".mdb");
    if (!daotest::WriteTileCatalogue(database.string(), catalogue.rows, reason)) {
        std::cerr << "halvo-tiles: " << reason << "\n";
        return 1;
    }
    const std::string settings = win::ToWindowsPath((folder / "fp.ini").string());
    if (!WritePrivateProfileStringA("Settings", "Database", win::ToWindowsPath(database.string()).c_str(),
                                    settings.c_str())) {
        std::cerr << "halvo-tiles: cannot write " << (folder / "fp.ini").string() << "\n";
        return 1;
    }
    std::cout << database.string() << "\n";
    return 0;
}
