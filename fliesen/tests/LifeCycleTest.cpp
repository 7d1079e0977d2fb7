/*
 * Covers what surrounds the engine's work: reading the settings, binding the rendering library,
 * cleaning up, and counting the host processes that use it. Settings are read when the engine
 * attaches, so those tests attach again with a new text before asking for values. The process
 * count can only be tried with real processes, so a small helper forks children that take a use
 * and stay alive until the test ends or kills them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "fliesen/InstanceCount.h"
#include "win/testing/Driver.h"
#include "win/WinMessageBox.h"
#include "win/testing/ScopedEnvironment.h"

namespace fliesen {
namespace {

using LifeCycle = testing::EngineTest;

TEST(LifeCycleHelpers, PathsAndHalves)
{
    struct PathCase {
        const char* path;
        int32_t expected;
    };
    // The result is the length of the folder part with its last backslash, so "C:\a\b.ini" gives 5
    // for "C:\a\". Without a backslash, or without a string, it is 0.
    const PathCase paths[] = {{"C:\\a\\b.ini", 5}, {"fp.ini", 0}, {"", 0}, {nullptr, 0}, {"\\", 1}};
    for (const PathCase& c : paths)
        EXPECT_EQ(ExtractPathFromString(c.path), c.expected) << (c.path ? c.path : "null");

    int32_t low = 0, high = 0;
    EXPECT_EQ(SplitLoHi(0x12345678, &low, &high), 0x1234);
    EXPECT_EQ(low, 0x5678);
    EXPECT_EQ(high, 0x1234);
    EXPECT_EQ(SplitLoHi(-1, &low, &high), 0xFFFF);
    EXPECT_EQ(low, 0xFFFF);

    // The value needs more than 32 bits; read through a 32-bit type it would come back as
    // 0x3456789A.
    const intptr_t stored = 0x123456789A;
    EXPECT_EQ(GetDispatchPointer(&stored), stored) << "a pointer-sized value";
    EXPECT_EQ(SetFunctionPointer(nullptr, 9), 5) << "an unknown kind answers kind - 4";
}

TEST_F(LifeCycle, SettingsAndTheirDefaults)
{
    char buffer[260];
    EXPECT_GT(GetHelpFile(buffer), 0);
    EXPECT_TRUE(std::string(buffer).ends_with("\\fp.hlp")) << buffer;
    EXPECT_EQ(GetININame(buffer), static_cast<int32_t>(folder.Windows("fp.ini").size()));
    EXPECT_EQ(std::string(buffer), folder.Windows("fp.ini"));

    // Covers a section header without its closing bracket, one with stray bytes before it, and a
    // key without an equals sign. None of them may yield a value.
    Attach("garbage\n[Settings\nDebug=x=y\n\x01\x02[Settings]\nDatabase\n");
    EXPECT_EQ(GetDatabaseName(buffer), 0);
    EXPECT_EQ(ShowDisconnectWnd(), 0);

    Attach("[Settings]\nDatabase=C:\\db\\tiles.mdb\nHalvoDir=C:\\Halvo\nDebug=3\nHelpfile=C:\\h.hlp\n");
    // The getters fill the buffer and return the length. The call is an argument of the
    // constructor, so the buffer is filled before the string is copied from it.
    EXPECT_EQ(std::string(buffer, GetDatabaseName(buffer)), "C:\\db\\tiles.mdb");
    EXPECT_EQ(std::string(buffer, GetHalvoDirectory(buffer)), "C:\\Halvo");
    EXPECT_EQ(std::string(buffer, GetHelpFile(buffer)), "C:\\h.hlp");
    EXPECT_EQ(ShowDisconnectWnd(), 3);

    // The temporary folder falls back on TEMP when TMP is not set, always with a backslash.
    win::testing::ScopedEnvironment environment;
    environment.Set("TMP", nullptr);
    environment.Set("TEMP", folder.PosixPath().c_str());
    // Attaching again makes the engine work out the folder anew under the changed environment.
    Attach();
    EXPECT_EQ(Engine().settings.tmpTexturDir, folder.WindowsPath() + "\\");
    Attach("[Settings]\nTmpTexturDir=D:\\t\\\n");
    EXPECT_EQ(Engine().settings.tmpTexturDir, "D:\\t\\");
}

TEST_F(LifeCycle, BindingTheRenderingLibrary)
{
    win::testing::Driver driver;
    const std::string folderOfLibrary = win::ToWindowsPath(HVRENDER_FOLDER);
    EXPECT_EQ(LoadHalvoLibraries(folderOfLibrary.c_str()), 1);
    EXPECT_TRUE(Engine().render.Complete());
    EXPECT_NE(Engine().previewContext, nullptr);
    EXPECT_EQ(LoadHalvoLibraries((folderOfLibrary + "\\").c_str()), 1) << "with a trailing backslash";

    const std::string missing =
        "Erreur : La bibliothèque Halvo HVRENDER.DLL n'a pas pu être chargée.\n"
        "Veuillez vérifier l'entrée [Settings] HalvoDir=... dans FP.INI.";
    for (const std::string& directory : {folder.WindowsPath(), std::string()}) {
        driver.AnswerMessageBox(IDOK, missing);
        EXPECT_EQ(LoadHalvoLibraries(directory.c_str()), 0);
    }
    driver.AnswerMessageBox(
        IDOK, std::string("Erreur : Impossible de trouver tous les points d'entrée nécessaires au fichier HVRENDER.DLL."));
    // The failed attempts before this one and this one itself must not disturb the functions bound
    // at the start, so Complete() still holds afterwards.
    EXPECT_EQ(LoadHalvoLibraries(win::ToWindowsPath(PARTIAL_HVRENDER_FOLDER).c_str()), 0);
    EXPECT_TRUE(Engine().render.Complete()) << "a library lacking a function leaves the earlier binding";
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Halvo Fliesenplaner");
    EXPECT_EQ(driver.MessageBoxes()[0].type, MB_ICONINFORMATION | MB_SETFOREGROUND);
    EXPECT_EQ(ResIDMsgBox(nullptr, 999, 0), 0) << "an unknown string shows nothing";
    EXPECT_EQ(driver.MessageBoxes().size(), 3u);
}

TEST_F(LifeCycle, CleanupRunsOnce)
{
    EXPECT_NE(Engine().vertexIcon, nullptr) << "icon 103 of the module";
    EXPECT_NE(Engine().moveCursor, nullptr) << "cursor 3609 of the module";
    Bind();
    EXPECT_EQ(CleanupDLL(), 1);
    EXPECT_EQ(Engine().previewContext, nullptr);
    EXPECT_EQ(CleanupDLL(), 0);
}

// Runs `body` in a child process that reports through a pipe and then waits to be told to end.
struct Child {
    pid_t pid = -1;
    int toParent[2]{-1, -1};
    int toChild[2]{-1, -1};

    // The child reports its result and then blocks on the second pipe, because it has to be alive
    // to be counted. _exit ends it without running the test program's own exit handlers. Finish
    // each child with End or Kill: the destructor only closes the parent's descriptors, and the
    // child, holding its own copy of the write end, would go on waiting.
    template <typename Body>
    explicit Child(Body body)
    {
        if (pipe(toParent) != 0 || pipe(toChild) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            const int32_t result = body();
            (void)!write(toParent[1], &result, sizeof result);
            char go;
            (void)!read(toChild[0], &go, 1);
            _exit(0);
        }
    }
    // Blocks until the child has written, which also orders the two processes. The child writes
    // once, so ask once; -100 stands for a failed read and cannot be mistaken for a count.
    int32_t Result() const
    {
        int32_t result = -100;
        return read(toParent[0], &result, sizeof result) == sizeof result ? result : -100;
    }
    void End()
    {
        (void)!write(toChild[1], "x", 1);
        waitpid(pid, nullptr, 0);
    }
    void Kill()
    {
        // SIGKILL cannot be caught, so the child has no chance to give its use back. Waiting for
        // it makes sure it is gone before the next count.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ~Child()
    {
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            if (fd >= 0)
                close(fd);
    }
};

TEST(InstanceCount, CountsLiveHostProcesses)
{
    win::TemporaryFolder runtime;
    // A folder of its own keeps the uses of other running hosts out of the numbers below.
    setenv("XDG_RUNTIME_DIR", runtime.PosixPath().c_str(), 1);
    EXPECT_EQ(IncrFPRefCount(1), 1);
    {
        Child second([] { return IncrFPRefCount(1); });
        EXPECT_EQ(second.Result(), 2);
        second.End();  // ends without giving its use back
    }
    // The test and the child had one use each. The child ended without returning its own, and
    // still the answer is 0 and not 1.
    EXPECT_EQ(IncrFPRefCount(-1), 0) << "an ended process no longer counts";
    EXPECT_EQ(IncrFPRefCount(1), 1);
    {
        Child second([] {
            IncrFPRefCount(1);
            return IncrFPRefCount(-1);
        });
        EXPECT_EQ(second.Result(), 1) << "the second's -1 gives 1";
        second.End();
    }
    {
        Child crashing([] { return IncrFPRefCount(1); });
        EXPECT_EQ(crashing.Result(), 2);
        crashing.Kill();
    }
    // This process already held one use and now takes another, so the 2 is its own doing; with the
    // killed child it would be 3.
    EXPECT_EQ(IncrFPRefCount(1), 2) << "a killed holder no longer counts";
    EXPECT_EQ(IncrFPRefCount(-1), 1);
    EXPECT_EQ(IncrFPRefCount(-1), 0);
}

}  // namespace
}  // namespace fliesen
