/*
 * Checks how the explorer's application object derives its host folder, help file and profile from
 * the program's path, and how StoreFolders fills in texts the host leaves null. Both tests work on
 * the one object ExploreApp() returns, so a path or folder set by one stays for the next; the
 * second test ends by setting the running program's own path again.
 */
#include <gtest/gtest.h>

#include <string>

#include "hvexpldb/CExploreApp.h"
#include "win/WinFile.h"

namespace {

TEST(ExploreApp, HostFolderHelpAndProfileComeFromTheProgramsPath)
{
    struct Case {
        const char* program;
        const char* folder;
        const char* help;
        const char* ini;
    };
    // The folder is the part before the last backslash, without it: C:\Halvo.exe gives "C:", and a
    // bare name gives an empty folder. Help and profile keep the program's name and change the
    // extension.
    const Case cases[] = {
        {"C:\\Programmes\\Halvo\\Halvo.exe", "C:\\Programmes\\Halvo", "C:\\Programmes\\Halvo\\Halvo.hlp",
         "C:\\Programmes\\Halvo\\Halvo.ini"},
        {"C:\\Halvo.exe", "C:", "C:\\Halvo.hlp", "C:\\Halvo.ini"},  // a program in a drive's root
        {"Halvo.exe", "", "Halvo.hlp", "Halvo.ini"},
    };
    CExploreApp& app = ExploreApp();
    for (const Case& c : cases) {
        app.SetProgramPath(c.program);
        EXPECT_EQ(app.HostFolder(), c.folder) << c.program;
        EXPECT_EQ(std::string(app.m_pszHelpFilePath), c.help) << c.program;
        EXPECT_EQ(std::string(app.m_pszProfileName), c.ini) << c.program;
        EXPECT_EQ(app.IniPath(), c.ini) << c.program;
    }
}

TEST(ExploreApp, FoldersOfInitCatalogWithDefaultsForNullTexts)
{
    CExploreApp& app = ExploreApp();
    app.SetProgramPath("C:\\Halvo\\Halvo.exe");
    struct Case {
        const char* objects;
        const char* materials;
        const char* expectedMaterials;
    };
    // With no materials folder given, the objects folder is cut after its last backslash:
    // C:\Data\Objects gives C:\Data\.
    const Case cases[] = {
        {nullptr, nullptr, ""},
        {"C:\\Data\\Objects", nullptr, "C:\\Data\\"},
        {"Objets", nullptr, "Objets"},  // no backslash: the whole folder
        {"C:\\Data\\Objects", "D:\\Mat", "D:\\Mat"},
    };
    for (const Case& c : cases) {
        CatalogFolders folders;
        folders.objects = c.objects;
        folders.materials = c.materials;
        app.StoreFolders(folders);
        EXPECT_EQ(app.ObjectsFolder(), c.objects ? c.objects : "");
        EXPECT_EQ(app.TexturesFolder(), "");
        EXPECT_EQ(app.MaterialsFolder(), c.expectedMaterials) << (c.objects ? c.objects : "null");
        EXPECT_EQ(std::string(app.m_pszHelpFilePath), "C:\\Halvo\\Halvo.hlp") << "null keeps the default";
        EXPECT_EQ(std::string(app.m_pszProfileName), "C:\\Halvo\\Halvo.ini");
    }
    // A text that is given replaces the one derived from the program's path.
    CatalogFolders given;
    given.ini = "D:\\Autre.ini";
    given.help = "D:\\Aide.hlp";
    app.StoreFolders(given);
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), "D:\\Aide.hlp");
    EXPECT_EQ(std::string(app.m_pszProfileName), "D:\\Autre.ini");
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    // The derived paths live on in the shared object, so they are set back to the real program.
    app.SetProgramPath(program);
}

}  // namespace
