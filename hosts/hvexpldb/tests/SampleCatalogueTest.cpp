/*
 * Builds a whole sample catalogue under a temporary folder with MakeSampleCatalogue and judges the
 * result from outside: by the file system, by the sqlite3 and identify command line tools, and by
 * a dump of the registry. The call also switches the process to settings kept inside the sample,
 * so the fixture saves HALVO_CONFIG_DIR before each test and puts it back afterwards. One test
 * looks at what was made, one at the settings that were in force before, and one at the error text
 * when the folder cannot be created.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hvexpldb_host/SampleCatalogue.h"
#include "testsupport/RunTool.h"
#include "win/TemporaryFolder.h"
#include "win/WinRegistry.h"
#include "win/testing/RegistryDump.h"
#include "win/testing/ScopedEnvironment.h"

namespace hvexpldb_host {
namespace {

// The shell sees the query in double quotes, so it may hold single-quoted SQL text but no double
// quotes. sqlite3 parts columns with a bar and ends each row with a newline, hence expected texts
// such as "30|4|4\n".
std::string Sql(const std::string& database, const std::string& query)
{
    return test_support::RunTool("sqlite3 -batch '" + database + "' \"" + query + "\"");
}

// Dumps the key as the process sees it at this moment, so the same call gives different text
// before and after HALVO_CONFIG_DIR changes.
std::string CatalogueRegistry()
{
    std::string dump;
    win::testing::DumpRegistryKey(HKEY_CURRENT_USER, "Software\\Halvo\\Catalogue", dump);
    return dump;
}

class Sample : public ::testing::Test {
protected:
    // The sample moves the settings into itself; the test's own come back at its end.
    Sample() { m_environment.Set("HALVO_CONFIG_DIR", std::getenv("HALVO_CONFIG_DIR")); }

    // Declared before m_environment and so destroyed after it: the settings are put back before
    // the folder that holds the sample's own goes.
    win::TemporaryFolder m_folder;

private:
    win::testing::ScopedEnvironment m_environment;
};

TEST_F(Sample, FoldersFilesAndDatabasesInsideItsFolder)
{
    SampleCatalogue sample;
    std::string error;
    ASSERT_TRUE(MakeSampleCatalogue(m_folder.Posix("out"), sample, error)) << error;
    const std::string out = m_folder.Posix("out");
    for (const std::string& file : sample.files)
        EXPECT_EQ(file.rfind(out + "/", 0), 0u) << file << " lies outside the sample";
    // Every file the sample made, and nothing else (the registry's own files aside).
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        if (entry.is_regular_file() && entry.path().string().rfind(out + "/config/", 0) != 0)
            ++found;
    EXPECT_EQ(found, sample.files.size());

    EXPECT_EQ(sample.folders.objects, m_folder.Windows("out\\objects"));
    EXPECT_EQ(sample.folders.myTextures, m_folder.Windows("out\\my-textures"));
    for (const char* folder : {"objects/Chaises", "objects/Tables", "objects/Lampes", "textures", "materials",
                               "animations", "my-objects", "my-textures"})
        EXPECT_TRUE(std::filesystem::is_directory(out + "/" + folder)) << folder;

    // Pictures an independent reader takes.
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h\\n' '" + out + "/textures/chene.bmp' '" + out +
                                    "/textures/carrelage.jpg' '" + out + "/materials/acier.mat'"),
              "BMP3 64x64\nJPEG 64x64\nBMP3 32x32\n");
    std::ifstream described(out + "/objects/Chaises.dir", std::ios::binary);
    const std::string description((std::istreambuf_iterator<char>(described)), std::istreambuf_iterator<char>());
    EXPECT_EQ(description.substr(0, 2), "BM");
    // The last 9 characters are the 7 of "Chaises" and two "#". A file shorter than that makes
    // substr throw, which gtest reports as a failure.
    EXPECT_EQ(description.substr(description.size() - 9), "Chaises##");

    EXPECT_EQ(Sql(out + "/databases/mobilier.mdb", "SELECT FR FROM tblLogNamesHVO ORDER BY ID;"),
              "Chaise en bois\nChaise en métal\nTable ronde\nTable basse\nLampe de bureau\n");
    EXPECT_EQ(Sql(out + "/databases/materiaux.mdb", "SELECT ID, cx, cy FROM tblBMP ORDER BY ID;"), "30|4|4\n31|4|4\n");
    EXPECT_EQ(Sql(out + "/databases/ecriture.mdb", "SELECT name FROM sqlite_master WHERE name = 'tblNewObj';"),
              "tblNewObj\n");

    // Registered in the sample's own settings, which the process uses now (the next test checks
    // that the settings it found are left alone).
    const std::string registered = CatalogueRegistry();
    EXPECT_NE(registered.find("DB\\Explorer\\Default-DB : Dir"), std::string::npos) << registered;
    EXPECT_NE(registered.find("mobilier.mdb"), std::string::npos) << registered;
    EXPECT_NE(registered.find("DB\\WriteDB : Dir"), std::string::npos) << registered;
    EXPECT_TRUE(std::filesystem::exists(out + "/config"));
}

TEST_F(Sample, LeavesTheSettingsItFoundAlone)
{
    const std::string before = CatalogueRegistry();
    // Copied into a string because the pointer from getenv need not survive the change of the
    // variable that follows.
    const std::string config = std::getenv("HALVO_CONFIG_DIR") ? std::getenv("HALVO_CONFIG_DIR") : "";
    SampleCatalogue sample;
    std::string error;
    ASSERT_TRUE(MakeSampleCatalogue(m_folder.Posix("out"), sample, error)) << error;
    setenv("HALVO_CONFIG_DIR", config.c_str(), 1);
    EXPECT_EQ(CatalogueRegistry(), before);
}

TEST_F(Sample, AFolderThatCannotBeMadeIsNamed)
{
    // A plain file stands where a parent folder is needed, so "file/out" cannot be created
    // whatever rights the test runs with.
    std::ofstream(m_folder.Posix("file")) << "x";
    SampleCatalogue sample;
    std::string error;
    EXPECT_FALSE(MakeSampleCatalogue(m_folder.Posix("file/out"), sample, error));
    EXPECT_NE(error.find(m_folder.Posix("file/out")), std::string::npos) << error;
}

}  // namespace
}  // namespace hvexpldb_host
