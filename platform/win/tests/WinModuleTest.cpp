/*
 * Exercises the Windows module calls on Linux shared libraries: loading by Windows names, symbol
 * lookup, reference counts, search folders and error codes. The fixture library beside the test
 * program is loaded directly, or copied under other names into temporary folders. Handles and
 * their reference counts belong to the whole process, so a test that loads a library must free it
 * as often as it loaded it; the first test relies on this when it expects the third FreeLibrary to
 * fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "win/TemporaryFolder.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinModule.h"

namespace {

using AnswerFunction = int (*)();

// Builds the string from the returned length, which does not count the terminating zero. A null
// module asks for the program's own path.
std::string ModuleFileName(HMODULE module)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    return std::string(path, length);
}

// The fixture library built beside the test program.
std::string FixturePath()
{
    // The link names the running program, so the result does not depend on the current directory.
    const std::string posix = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    return posix + "/libModuleFixture.so";
}

TEST(WinModule, LoadsALibraryByItsWindowsNameAndFindsASymbol)
{
    HMODULE module = LoadLibraryA("ModuleFixture.dll");
    ASSERT_NE(module, nullptr) << "libModuleFixture.so beside the program";
    // The cast must match the function's real signature, no arguments and an int result, since
    // nothing checks it.
    const auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "ModuleFixtureAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    EXPECT_EQ(LoadLibraryA("ModuleFixture"), module) << "without extension: the same library, one more reference";
    // Takes no reference: after two loads and this call, two FreeLibrary calls succeed and the
    // third fails.
    EXPECT_EQ(GetModuleHandleA("ModuleFixture.dll"), module);
    const std::string path = ModuleFileName(module);
    // The last 20 characters are a backslash and the 19 of the file name. The path has Windows
    // separators but keeps the real Linux name.
    EXPECT_EQ(path.substr(path.size() - 20), "\\libModuleFixture.so");
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module)) << "no reference left";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(WinModule, UnknownLibrariesAndSymbolsGiveNullAndTheError)
{
    struct Case {
        const char* name;
        DWORD error;
    };
    const Case cases[] = {
        {"NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
        {"UxTheme.dll", ERROR_MOD_NOT_FOUND},
        {"z.dll", ERROR_MOD_NOT_FOUND},  // the system's libz.so is not one of ours
        {"", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Several cases expect the same code, so a value left by the previous one could hide a
        // call that sets none.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryA(c.name), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }

    win::TemporaryFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. The file is found but cannot be loaded, hence a different error from a missing module.
    std::ofstream(folder.Posix("libBroken.so")) << "not a library";
    EXPECT_EQ(LoadLibraryA((folder.WindowsPath() + "\\Broken.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

    HMODULE module = LoadLibraryA("ModuleFixture.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Windows callers pass an ordinal as a small number in the name pointer, so 3 must not be read
    // as the address of a string.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(3))), nullptr) << "an ordinal";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);

    // A value that no load returned must be recognised as invalid without being followed as a
    // pointer.
    HMODULE forged = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(GetProcAddress(forged, "ModuleFixtureAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(forged));
}

TEST(WinModule, LooksInGivenFoldersAndOnTheSearchPath)
{
    win::TemporaryFolder folder;
    // The copy gets a name of its own, so the fixture beside the program cannot satisfy the
    // request.
    std::filesystem::copy_file(FixturePath(), folder.Posix("libRelocated.so"));
    EXPECT_EQ(LoadLibraryA("Relocated.dll"), nullptr) << "not beside the program";

    HMODULE byFolder = LoadLibraryA((folder.WindowsPath() + "\\Relocated.dll").c_str());
    ASSERT_NE(byFolder, nullptr);
    win::SetModuleSearchPath({folder.PosixPath()});
    HMODULE bySearch = LoadLibraryA("Relocated");
    // Emptied before the checks, so a failing one does not leave the folder on the path for other
    // tests. Both ways reach the same file and therefore give one handle with two references.
    win::SetModuleSearchPath({});
    EXPECT_EQ(bySearch, byFolder);
    EXPECT_NE(GetProcAddress(bySearch, "ModuleFixtureAnswer"), nullptr);
    FreeLibrary(bySearch);
    FreeLibrary(byFolder);
}

TEST(WinModule, NamesIgnoreCaseUnlessTheFolderHoldsSeveralThatDiffer)
{
    win::TemporaryFolder folder;
    std::filesystem::copy_file(FixturePath(), folder.Posix("libMixedCase.so"));
    HMODULE module = LoadLibraryA((folder.WindowsPath() + "\\MIXEDCASE.DLL").c_str());
    ASSERT_NE(module, nullptr) << "libMixedCase.so for MIXEDCASE.DLL";
    EXPECT_NE(GetProcAddress(module, "ModuleFixtureAnswer"), nullptr);
    FreeLibrary(module);

    win::TemporaryFolder twice;
    std::filesystem::copy_file(FixturePath(), twice.Posix("libTwice.so"));
    // Needs a file system that tells upper from lower case. "twice.dll" then equals neither name
    // exactly and matches both when case is ignored, while "Twice.dll" equals the first.
    std::filesystem::copy_file(FixturePath(), twice.Posix("libTWICE.so"));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA((twice.WindowsPath() + "\\twice.dll").c_str()), nullptr) << "two candidates: ambiguous";
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    HMODULE exact = LoadLibraryA((twice.WindowsPath() + "\\Twice.dll").c_str());
    EXPECT_NE(exact, nullptr) << "an exact name is never ambiguous";
    FreeLibrary(exact);
}

TEST(WinModule, TheProgramIsAModuleToo)
{
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(ModuleFileName(program), ModuleFileName(nullptr));
    EXPECT_EQ(GetModuleHandleA("NotLoaded.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(DisableThreadLibraryCalls(program));
    EXPECT_TRUE(FreeLibrary(program)) << "no reference of ours, nothing unloaded";
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
}

}  // namespace
