// Writes the seeds of the shell extension's fuzz harnesses with the tests' fixture writer, one
// folder per harness, for fuzz/seeds/:
//   hvshlext_fuzz_seeds fuzz/seeds
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ShellFixtures.h"

namespace {

// The folder is made first because a file stream does not create one. The stream is a temporary,
// so it is flushed and closed by the end of its statement.
void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: hvshlext_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path seeds = argv[1];
    using namespace shell_fixtures;

    ObjectContent chair;
    chair.name = "Chaise";
    chair.extents[0] = 0.5f, chair.extents[1] = 0.25f, chair.extents[2] = 1.5f;
    chair.lamps = 1, chair.subObjects = 2, chair.points = 3, chair.surfaces = 1;
    chair.thumbnail = BmpPicture(4, 9, 5);
    Write(seeds / "shlext_object" / "chair.hvo", ObjectFile(chair));
    // The same chair is reused, so the second seed differs only in its kind and in a picture of 1
    // bit per pixel instead of 4.
    chair.lmo = true;
    chair.thumbnail = BmpPicture(1, 9, 5);
    Write(seeds / "shlext_object" / "chair.lmo", ObjectFile(chair));

    Q3dContent table;
    table.thumbnail = JpegPicture(9, 5, false);
    table.high[0] = table.high[1] = table.high[2] = 1.0f;
    table.points = 8, table.surfaces = 6, table.lamps = 1;
    table.name = "Table";
    Write(seeds / "shlext_q3d" / "packed.q3d", Q3dFile(table));
    // The first seed keeps the content's default compression; zero here stores the payload as it
    // is, so both ways into the reader have a seed.
    table.compression = 0;
    table.thumbnail = JpegPicture(9, 5, true);
    Write(seeds / "shlext_q3d" / "stored.q3d", Q3dFile(table));

    ProjectContent house;
    house.text = "Maison\r\nDupont";
    house.picture1 = BmpPicture(8, 9, 5);
    house.picture2 = BmpPicture(24, 9, 5);
    house.projectData = true;
    // Gives each string its own letter, "a" for index 0, "b" for index 1 and so on, so
    // neighbouring fields can be told apart in the seed.
    for (size_t i = 0; i < house.strings.size(); ++i)
        house.strings[i] = std::string(1, static_cast<char>('a' + i));
    house.created = SYSTEMTIME{2024, 3, 5, 15, 9, 30, 12, 345};
    Write(seeds / "shlext_project" / "house.hvp", ProjectFile(house));
    ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon";
    scene.picture1 = BmpPicture(4, 9, 5);
    Write(seeds / "shlext_project" / "salon.wds", ProjectFile(scene));

    // One folder text is divided by # marks and the other is plain, so the seeds cover both forms.
    Write(seeds / "shlext_dir" / "kitchen.dir", DirFile(BmpPicture(8, 9, 5), "#Cuisine#notes"));
    Write(seeds / "shlext_dir" / "bath.dir", DirFile(BmpPicture(24, 9, 5, true), "Salle de bain"));
    return 0;
}
