// An engine attached afresh for each test, with its own fp.ini in a temporary folder, and the
// suite's rendering library bound where a test needs it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace fliesen::testing {

class EngineTest : public ::testing::Test {
protected:
    // Attaches with `ini` as the content of fp.ini.
    void Attach(const std::string& ini = "")
    {
        std::ofstream(folder.Posix("fp.ini")) << ini;
        OnProcessAttach(GetModuleHandleA(nullptr), folder.Windows("fp.ini"));
    }
    void Bind()
    {
        ASSERT_EQ(LoadHalvoLibraries(win::ToWindowsPath(HVRENDER_FOLDER).c_str()), 1);
    }
    void SetUp() override { Attach(); }

    win::TemporaryFolder folder;
};

}  // namespace fliesen::testing
