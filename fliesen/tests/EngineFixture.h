// An engine attached afresh for each test, with its own fp.ini in a temporary folder, and the
// suite's rendering library bound where a test needs it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/WorldTransform.h"
#include "fliesen/Zudedor.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace fliesen::testing {

// The corners of an axis-parallel rectangle, counter-clockwise from (x1, y1), as the host hands an
// outline over (without the closing point).
inline std::vector<PointF> Rect(float x1, float y1, float x2, float y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// The open dialog moves the process into the folder a file was chosen from, as the system's does;
// the folder is a test's temporary one, gone after it, so each test is put back where it started.
class CurrentFolderKept {
public:
    CurrentFolderKept()
    {
        char path[PATH_MAX];
        if (getcwd(path, sizeof path))
            start = path;
    }
    ~CurrentFolderKept()
    {
        if (!start.empty() && chdir(start.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << start;
    }
    CurrentFolderKept(const CurrentFolderKept&) = delete;
    CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;

private:
    std::string start;
};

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

    CurrentFolderKept currentFolder;  // declared first: it goes back after the folder is removed
    win::TemporaryFolder folder;
};

}  // namespace fliesen::testing
