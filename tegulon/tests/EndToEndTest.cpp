// The tegulon program as it is started: headless, against the fake host, which runs the person's
// steps of the committed scenario (a wall tiled in the editor, the building saved and loaded).
// The program, the engine and their companions are copied into a run folder of the test's own,
// with a tile catalogue and the engine's settings file naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "tools/TileCatalogue.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t ReadU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The payload of chunk `id` of a building file of the fake host: "HVBF", version, count, then
// (id, offset, length) entries. Empty when there is no such chunk or the file is no building file.
std::string BuildingChunk(const std::string& bytes, uint32_t id)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "HVBF") != 0)
        return {};
    const uint32_t count = ReadU32(bytes, 8);
    if (count > (bytes.size() - 12) / 12)
        return {};
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 12 + static_cast<size_t>(i) * 12;
        const uint32_t offset = ReadU32(bytes, entry + 4), length = ReadU32(bytes, entry + 8);
        if (ReadU32(bytes, entry) == id && offset <= bytes.size() && length <= bytes.size() - offset)
            return bytes.substr(offset, length);
    }
    return {};
}

// The committed tile record with its texture named by a path of the run folder.
std::string TileRecord(const std::string& name, const std::string& runFolder)
{
    constexpr size_t kTextureAt = 16, kTextureSize = 260;
    const std::string source = std::string(SOURCE_DIR) + "/testdata/zudedor/";
    fs::copy_file(source + name + ".bmp", runFolder + "/" + name + ".bmp");
    std::string record = ReadFile(source + name + ".rec");
    const std::string texture = win::ToWindowsPath(runFolder + "/" + name + ".bmp");
    if (record.size() >= kTextureAt + kTextureSize && texture.size() < kTextureSize) {
        std::fill(record.begin() + kTextureAt, record.begin() + kTextureAt + kTextureSize, '\0');
        std::copy(texture.begin(), texture.end(), record.begin() + kTextureAt);
    }
    return record;
}

// The record's surfaces: for each, whether it is removed and the textures it shows.
struct RecordedSurface {
    bool removed = false;
    std::vector<std::string> textures;
};

std::vector<RecordedSurface> Surfaces(const std::string& record)
{
    std::vector<RecordedSurface> surfaces;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("surface ", 0) == 0)
            surfaces.push_back({line.find(" removed") != std::string::npos, {}});
        else if (line.rfind("  texture ", 0) == 0 && !surfaces.empty())
            surfaces.back().textures.push_back(line.substr(10));
    }
    return surfaces;
}

TEST(TegulonProgram, TilesAWallThroughTheHostAndKeepsThePlanInTheBuilding)
{
    win::TemporaryFolder run;
    const std::string folder = run.PosixPath();
    for (const char* sub : {"config", "runtime", "out", "temp"})
        fs::create_directories(run.Posix(sub));

    // The catalogue: one manufacturer with one series of two articles.
    daotest::TileCatalogueRows rows;
    rows.hersteller = {{1, "Kerama"}};
    rows.serien = {{11, 1, "Mare"}};
    rows.typen = {{1, "Wandfliese"}};
    rows.strukturen = {{1, "glatt"}};
    rows.glanzMatt = {{1, "matt"}};
    rows.materialien = {{1, "Steingut"}};
    rows.tiles = {{501, 11, "Wandfliese-weiss", TileRecord("weiss", folder), 125000, "W-17", 14, 1, 1, 1, 1},
                  {502, 11, "Bordure-bleue", TileRecord("blau", folder), 80000, "B-2", 7, 1, 1, 1, 1}};
    std::string error;
    ASSERT_TRUE(daotest::WriteTileCatalogue(run.Posix("Fliesen.mdb"), rows, error)) << error;

    // The program with the engine beside it, and the engine's settings naming the catalogue.
    for (const fs::directory_entry& entry : fs::directory_iterator(TEGULON_PROGRAM_FOLDER))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), run.Posix(entry.path().filename().string()));
    std::ofstream(run.Posix("fp.ini")) << "[Settings]\nDatabase=" << run.Windows("Fliesen.mdb")
                                       << "\nTmpTexturDir=" << run.Windows("temp") << "\\\n";

    const std::string environment = "env -u DISPLAY HALVO_CONFIG_DIR=" + run.Posix("config") +
                                    " XDG_RUNTIME_DIR=" + run.Posix("runtime") + " HALVO_FAKEHOST_OUT=" +
                                    run.Posix("out") + " HALVO_FAKEHOST_SCENARIO=" + SOURCE_DIR +
                                    "/testdata/tegulon/one-room.txt ";
    test_support::RunTool(environment + HALVO_HOST_PROGRAM + " --register");
    // The host's folder is the run folder, where the rendering library lies.
    const test_support::CommandRun program =
        test_support::RunCommand("cd " + folder + " && " + environment + "timeout 120 ./tegulon 2>&1");
    const std::string steps = ReadFile(run.Posix("out/steps.txt"));
    EXPECT_EQ(program.status, 0) << program.output << "\n" << steps;

    // Every step done, none failed.
    std::istringstream scenario(ReadFile(std::string(SOURCE_DIR) + "/testdata/tegulon/one-room.txt"));
    std::string line;
    bool inSteps = false;
    int lineNumber = 0;
    while (std::getline(scenario, line)) {
        ++lineNumber;
        if (inSteps && !line.empty() && line[0] != '#')
            EXPECT_NE(steps.find(std::to_string(lineNumber) + ": " + line + " -> "), std::string::npos) << line << "\n" << steps;
        inSteps = inSteps || line == "steps";
    }
    EXPECT_EQ(steps.find("failed"), std::string::npos) << steps;

    // Two surfaces for the tiled piece (the tiles with their back, and the rim) when the editor
    // closed, and again when the loaded building's plan was tiled anew; the tiles carry the
    // article's texture.
    const std::vector<RecordedSurface> surfaces = Surfaces(ReadFile(run.Posix("out/record.txt")));
    ASSERT_EQ(surfaces.size(), 4u) << ReadFile(run.Posix("out/record.txt"));
    for (size_t pair = 0; pair < 2; ++pair) {
        SCOPED_TRACE(pair == 0 ? "after the close" : "after the load");
        const RecordedSurface& tiles = surfaces[pair * 2];
        const RecordedSurface& rim = surfaces[pair * 2 + 1];
        ASSERT_EQ(tiles.textures.size(), 1u);
        EXPECT_NE(tiles.textures[0].find(".bmp"), std::string::npos) << tiles.textures[0];
        EXPECT_TRUE(rim.textures.empty());
    }
    EXPECT_FALSE(surfaces[2].removed);
    EXPECT_FALSE(surfaces[3].removed);

    // The building file carries the plan image as its tile-plan chunk.
    const std::string plan = BuildingChunk(ReadFile(run.Posix("out/building.hbf")), 0x2FFFFFFE);
    ASSERT_GE(plan.size(), 114u);
    EXPECT_EQ(plan.substr(0, 4), "VQFE");

    // The pictures stay in the build folder for a person to look at.
    for (const char* picture : {"editor.png", "plan.png"}) {
        ASSERT_TRUE(fs::exists(run.Posix(std::string("out/") + picture))) << picture;
        fs::copy_file(run.Posix(std::string("out/") + picture),
                      test_support::OutputPath(std::string("tegulon-end-to-end-") + picture),
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace
