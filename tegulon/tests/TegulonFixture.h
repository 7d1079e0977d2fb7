// The editor in process, as a person starts it from the host: the fake Halvo host registered in a
// registry of the test's own and serving a scenario, a private copy of the engine with its
// settings file, the host's macro helpers, and a headless window system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "halvo_host/FakeHostTest.h"
#include "tegulon/Main.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace tegulon::testing {

// The engine's messages the editor shows: the tile database is missing or unreadable (104), and
// whether to adapt a changed tiled element in the editor (108).
constexpr const char* kNoDatabaseText =
    "La base de données des dalles n'a pas pu être ouverte ou contient des données erronées.";
constexpr const char* kAdaptQuestion =
    "L'élément modifié porte un plan dallé. Voulez-vous l'adapter dans l'éditeur de calepinage ?";

// A committed tile record (testdata/zudedor/<name>.rec) naming its committed texture by its full
// path, as the engine finds textures.
std::string RecordWithTexture(const std::string& name);
// A file of the source tree.
std::string SourceFile(const std::string& relative);

// A scenario's building lines with the start directory pointing at the rendering library.
std::string ScenarioWithSuite(const std::string& building);

class TegulonTest : public ::testing::Test {
protected:
    TegulonTest();
    ~TegulonTest() override;
    void SetUp() override;
    void TearDown() override;

    // The engine's settings file beside its copy; Database names the test's catalogue (which need
    // not exist) unless `settings` is given.
    void WriteEngineSettings(const std::string& settings);
    std::string DefaultEngineSettings() const;
    // Registers the fake host's server in the test's registry.
    void RegisterHost();
    // The scenario the host created by the editor serves.
    void UseScenario(const std::string& scenario);

    // Starts the editor; Load's result.
    bool Start();
    // The host the editor created (null before Start or when it has none).
    halvo_host::IHalvoHostTest* Host();
    void Raise(DISPID id, std::initializer_list<CComVariant> arguments);
    // A person's steps in the host's plan view: the pointer over (x, y), a click there, both, and a
    // press of one of the editor's tool-bar buttons.
    void Hover(double x, double y);
    void Click(double x, double y);
    void Pick(double x, double y);
    void PressButton(LONG button);

    std::string Folder(const std::string& name) const { return m_folder.Posix(name); }
    std::string WindowsFolder(const std::string& name) const { return m_folder.Windows(name); }
    std::string EngineFolder() const { return m_folder.Posix("engine"); }

    win::testing::Driver driver;
    std::unique_ptr<Main> main;

private:
    win::TemporaryFolder m_folder;
    // The file dialogs make the chosen file's folder the current one, as on Windows; the test's
    // folder goes at its end, so the next test starts where this one did.
    std::filesystem::path m_startFolder = std::filesystem::current_path();
    win::testing::ScopedEnvironment m_environment;
    CComPtr<halvo_host::IHalvoHostTest> m_host;
};

}  // namespace tegulon::testing
