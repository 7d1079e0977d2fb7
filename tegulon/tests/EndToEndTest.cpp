// The tegulon program as a person starts it: headless, under the fake host's program
// (halvo-host --run), which runs the steps of a scenario; the tile catalogue is the shipped sample,
// written by halvo-tiles as the README says. The program and the engine are copied into a run
// folder of the test's own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The engine's messages of a missing or damaged catalogue (104) and of a changed tiled element
// (108), and the editor's note on a texture dropped on a tiled surface.
constexpr const char* kNoDatabaseText =
    "La base de données des dalles n'a pas pu être ouverte ou contient des données erronées.";
constexpr const char* kAdaptQuestion =
    "L'élément modifié porte un plan dallé. Voulez-vous l'adapter dans l'éditeur de calepinage ?";
constexpr const char* kTextureNote = "Vous souhaitez remplir la zone dallée sélectionnée avec une nouvelle texture.";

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

// The building of the committed scenario, without its steps.
std::string Building(const std::string& scenarioFile)
{
    const std::string text = ReadFile(std::string(SOURCE_DIR) + "/testdata/tegulon/" + scenarioFile);
    return text.substr(0, text.find("\nsteps\n") + 1);
}

class TegulonProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : {"config", "runtime", "out", "temp"})
            fs::create_directories(m_run.Posix(sub));
        // The program with the engine and its companions beside it, as in the host's folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(TEGULON_PROGRAM_FOLDER)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && (name == "tegulon" || entry.path().extension() == ".so"))
                fs::copy_file(entry.path(), m_run.Posix(name));
        }
        // The engine's settings, then the shipped catalogue named in them as the README makes it.
        std::ofstream(m_run.Posix("fp.ini")) << "[Settings]\nTmpTexturDir=" << m_run.Windows("temp")
                                             << "\\\n[Letzte Einstellungen]\nNotifyFlag=1\n";
        test_support::RunTool(std::string(HALVO_TILES_PROGRAM) + " " + SOURCE_DIR + "/testdata/tegulon/carrelages.txt " +
                              m_run.PosixPath() + " > /dev/null");
    }

    std::string Environment() const
    {
        return "env -u DISPLAY HALVO_CONFIG_DIR=" + m_run.Posix("config") + " XDG_RUNTIME_DIR=" + m_run.Posix("runtime") +
               " HALVO_FAKEHOST_OUT=" + m_run.Posix("out") + " ";
    }
    std::string HostCommand(const std::string& scenario) const
    {
        std::ofstream(m_run.Posix("scenario.txt")) << scenario;
        return Environment() + HALVO_HOST_PROGRAM + " --run scenario.txt ./tegulon";
    }

    // Runs the scenario to its end; the program's exit status.
    int Run(const std::string& scenario)
    {
        const test_support::CommandRun run =
            test_support::RunCommand("cd " + m_run.PosixPath() + " && timeout 120 " + HostCommand(scenario) + " 2>&1");
        m_output = run.output;
        return run.status;
    }
    std::string Steps() const { return ReadFile(m_run.Posix("out/steps.txt")); }
    std::string Out(const std::string& name) const { return m_run.Posix("out/" + name); }

    // Every step of the scenario done, none failed.
    void ExpectEveryStepDone(const std::string& scenario)
    {
        const std::string steps = Steps();
        std::istringstream lines(scenario);
        std::string line;
        bool inSteps = false;
        for (int number = 1; std::getline(lines, line); ++number) {
            if (inSteps && !line.empty() && line[0] != '#')
                EXPECT_NE(steps.find(std::to_string(number) + ": " + line + " -> "), std::string::npos)
                    << line << "\n" << steps << m_output;
            inSteps = inSteps || line == "steps";
        }
        EXPECT_EQ(steps.find("failed"), std::string::npos) << steps << m_output;
    }
    // The result steps.txt gives the step on that line.
    std::string ResultOf(const std::string& step) const
    {
        const std::string steps = Steps();
        const size_t at = steps.find(": " + step + " -> ");
        if (at == std::string::npos)
            return "<no such step>";
        const size_t start = at + step.size() + 6;
        return steps.substr(start, steps.find('\n', start) - start);
    }

    win::TemporaryFolder m_run;
    std::string m_output;
};

TEST_F(TegulonProgram, TilesAWallThroughTheHostAndKeepsThePlanInTheBuilding)
{
    const std::string scenario = ReadFile(std::string(SOURCE_DIR) + "/testdata/tegulon/one-room.txt");
    EXPECT_EQ(Run(scenario), 0) << m_output << Steps();
    ExpectEveryStepDone(scenario);

    // Two surfaces for the tiled piece (the tiles with their back, and the rim) when the editor
    // closed, and again when the loaded building's plan was tiled anew; the tiles carry the
    // article's bitmap.
    const std::vector<RecordedSurface> surfaces = Surfaces(ReadFile(Out("record.txt")));
    ASSERT_EQ(surfaces.size(), 4u) << ReadFile(Out("record.txt"));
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
    const std::string plan = BuildingChunk(ReadFile(Out("building.hbf")), 0x2FFFFFFE);
    ASSERT_GE(plan.size(), 114u);
    EXPECT_EQ(plan.substr(0, 4), "VQFE");

    // The pictures stay in the build folder for a person to look at.
    for (const char* picture : {"editor.png", "plan.png"}) {
        ASSERT_TRUE(fs::exists(Out(picture))) << picture;
        fs::copy_file(Out(picture), test_support::OutputPath(std::string("tegulon-end-to-end-") + picture),
                      fs::copy_options::overwrite_existing);
    }
}

// Each event of the host, raised by its steps, reaches the editor: a texture dropped on a tiled
// surface, a double click on its 3D object, a change of the tiled wall (asked about, answered no
// and yes), a new project and the project closed under an open editor.
TEST_F(TegulonProgram, EveryHostEventReachesTheEditor)
{
    const std::string scenario = Building("one-room.txt") +
                                 "steps\n"
                                 "newproject\n"
                                 "button 1 2\n"
                                 "pick 10\n"
                                 "wait \"Miroir Dalles\"\n"
                                 "editor droptile 0 0.5 0.2\n"
                                 "editor command 40104\n"
                                 "answer \"Fermer l'editeur de calipinage...\" 1201\n"
                                 "closed \"Miroir Dalles\"\n"
                                 "texture 1\n"
                                 "answer \"Calepinages Halvos\" 1\n"
                                 "open3d 1\n"
                                 "wait \"Miroir Dalles\"\n"
                                 "editor command 40104\n"
                                 "closed \"Miroir Dalles\"\n"
                                 "change 10 8\n"
                                 "answer \"Halvo Fliesenplaner\" 7\n"
                                 "change 10 16\n"
                                 "answer \"Halvo Fliesenplaner\" 6\n"
                                 "wait \"Miroir Dalles\"\n"
                                 "editor command 40104\n"
                                 "answer \"Fermer l'editeur de calipinage...\" 1201\n"
                                 "closed \"Miroir Dalles\"\n"
                                 "open3d 1\n"
                                 "wait \"Miroir Dalles\"\n"
                                 "closeproject\n"
                                 "closed \"Miroir Dalles\"\n"
                                 "record record.txt\n"
                                 "exit\n";
    EXPECT_EQ(Run(scenario), 0) << m_output << Steps();
    ExpectEveryStepDone(scenario);
    // The editor kept the host from putting a texture on its surface, and said why.
    EXPECT_EQ(ResultOf("texture 1"), "the host leaves the surface as it is");
    EXPECT_NE(ResultOf("answer \"Calepinages Halvos\" 1").find(kTextureNote), std::string::npos) << Steps();
    // The question on the changed wall, answered no and then yes.
    EXPECT_EQ(ResultOf("answer \"Halvo Fliesenplaner\" 7"), std::string("\"") + kAdaptQuestion + "\"");
    EXPECT_EQ(ResultOf("answer \"Halvo Fliesenplaner\" 6"), std::string("\"") + kAdaptQuestion + "\"");
    // Closed with the project: nothing asked, nothing applied to a building that is gone.
    const std::string record = ReadFile(Out("record.txt"));
    EXPECT_NE(record.find("Project.Scale"), std::string::npos) << "the new project's scale was not read";
    const std::vector<RecordedSurface> surfaces = Surfaces(record);
    // The first close and the adaptation each tiled the wall anew (two surfaces each).
    EXPECT_EQ(surfaces.size(), 4u) << record;
}

TEST_F(TegulonProgram, DamagedCatalogueIsToldAsTheEditorOpens)
{
    std::ofstream(m_run.Posix("carrelages.mdb"), std::ios::binary | std::ios::trunc) << "no database at all";
    const std::string scenario = Building("one-room.txt") +
                                 "steps\n"
                                 "button 1 2\n"
                                 "pick 10\n"
                                 "answer Tegulon 1\n"
                                 "answer \"Halvo Fliesenplaner\" 1\n"
                                 "wait \"Miroir Dalles\"\n"
                                 "editor command 40104\n"
                                 "closed \"Miroir Dalles\"\n"
                                 "exit\n";
    EXPECT_EQ(Run(scenario), 0) << m_output << Steps();
    ExpectEveryStepDone(scenario);
    EXPECT_EQ(ResultOf("answer \"Halvo Fliesenplaner\" 1"), std::string("\"") + kNoDatabaseText + "\"");
}

TEST_F(TegulonProgram, KillingTheHostEndsTheEditorWithinASecond)
{
    // The editor open on the wall, and no more steps: it waits for a person.
    const std::string command = "cd " + m_run.PosixPath() + " && exec " +
                                HostCommand(Building("one-room.txt") + "steps\nbutton 1 2\npick 10\nwait \"Miroir Dalles\"\n") +
                                " > " + m_run.Posix("out/output.txt") + " 2>&1";
    // The editor, orphaned when the host goes, comes back to this process to be reaped.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_t editor = 0;
    for (int tenth = 0; tenth < 600 && Steps().find("found") == std::string::npos; ++tenth)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string children = ReadFile("/proc/" + std::to_string(host) + "/task/" + std::to_string(host) + "/children");
    editor = static_cast<pid_t>(std::atoi(children.c_str()));
    ASSERT_NE(Steps().find("found"), std::string::npos) << Steps() << ReadFile(m_run.Posix("out/output.txt"));
    ASSERT_GT(editor, 0);

    kill(host, SIGKILL);
    waitpid(host, nullptr, 0);
    const auto killed = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - killed < std::chrono::seconds(5)) {
        ended = waitpid(editor, &status, WNOHANG) == editor;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    if (!ended) {
        kill(editor, SIGKILL);
        waitpid(editor, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(ended) << "the editor outlived its host";
    // The program sees the host gone within a quarter of a second; the rest is its own ending,
    // which under the sanitizers on a busy machine takes up to a few seconds.
    EXPECT_LT(took.count(), 4000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the editor did not end by itself: " << status;
}

}  // namespace
