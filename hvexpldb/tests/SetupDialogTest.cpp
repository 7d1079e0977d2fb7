/*
 * Checks what CDBInitDlg::CheckSetup returns, shows and leaves in the registry as database files
 * or the engine's registration go missing. Each test prepares files and registry keys through the
 * catalogue fixture, queues steps on the driver, then calls CheckSetup, which returns only once a
 * dialog it opened has closed. The queued steps therefore have to be in place before the call, and
 * they act on the dialog while the call is still running. The results are read afterwards from the
 * return value, the driver's record of boxes and the registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CatalogueFixture.h"
#include "hvexpldb/CDBInitDlg.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/HvExplDBResources.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"
#include "win/testing/RegistryDump.h"

namespace {

using hvexpldbtest::CatalogueTest;
using hvexpldbtest::kCatalogueKey;

// The dialog is looked up by its exact title, and the title also tells which form was opened: this
// one asks for databases only, while the last test expects the catalogue title.
constexpr const char* kDatabasesCaption = "Paramètres d'initialisation de base de données";

class SetupDialog : public CatalogueTest {
protected:
    // Both database keys, each naming a file that exists.
    void RegisterDatabases() { MakeCatalogues("database objets.mdb id=1 key=Default-DB\nwrite trash.mdb id=99\n"); }

    // The buffer starts empty, so a control without text, or one that cannot be read, gives an
    // empty string. Text beyond 511 characters is cut.
    std::string Text(HWND dialog, int control) const
    {
        char text[512] = "";
        GetWindowTextA(m_driver.FindControl(dialog, control), text, sizeof text);
        return text;
    }

    // The picture is for people to look at: the test only requires that it can be written, and
    // compares no pixels.
    void SaveCapture(HWND dialog, const std::string& name)
    {
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(m_driver.Capture(dialog), std::string(HVEXPLDB_TEST_PICTURES) + "/" + name));
    }

    win::testing::Driver m_driver;
    CRegistryAccess m_registry;
};

TEST_F(SetupDialog, KnownDatabasesNeedNoDialog)
{
    RegisterDatabases();
    bool shown = false;
    // This step would run only if a dialog started processing messages, so the flag staying false
    // shows that CheckSetup answered by itself.
    m_driver.Then([&] { shown = true; });
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 1), 1);
    EXPECT_FALSE(shown) << "the Jet components are missing, but the newer engine needs none";

    // A standard database of another engine is taken without looking for its file.
    const std::string standard = std::string(kCatalogueKey) + "\\Explorer\\Default-DB";
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, standard.c_str(), "Type", "ORA"), 1);
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, standard.c_str(), "Dir", "server:catalogue"), 1);
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 1), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_registry.WriteString(HKEY_CURRENT_USER, standard.c_str(), "Type", "JET"), 1);
    // Dir still holds "server:catalogue" from above. Once Type is JET again that text is taken as
    // a file path, no such file exists, and the answer turns from 1 to 0.
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 0), 0) << "a Jet file that does not exist";
}

TEST_F(SetupDialog, MissingWriteDatabaseIsAskedForAndCancelWritesNothing)
{
    RegisterDatabases();
    // Only the file goes; its registry entry stays. The dialog must notice this, leaving the write
    // path empty while the object path is still filled in.
    ASSERT_EQ(std::remove(PosixPath("trash.mdb").c_str()), 0);
    // Taken after the preparation, so that the comparison at the end covers only what CheckSetup
    // and the cancelled dialog did.
    const std::string before = win::testing::DumpRegistry(HKEY_CURRENT_USER);
    HWND seen = nullptr;
    m_driver.Then([&] {
        seen = m_driver.FindTopLevel(nullptr, kDatabasesCaption);
        // A failed ASSERT leaves only this lambda, not the test. That is why the handle is kept
        // outside and checked again after the call.
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(Text(seen, IDC_WRITE_DB_LABEL), "Base de données descriptible (trash.mdb) :");
        EXPECT_EQ(Text(seen, IDC_OBJECT_DB_LABEL), "Base de données d'objets (*.mdb) :");
        EXPECT_EQ(Text(seen, IDC_WRITE_DB_PATH), "");
        EXPECT_EQ(Text(seen, IDC_OBJECT_DB_PATH), WindowsPath("objets.mdb"));
        EXPECT_FALSE(IsWindowVisible(m_driver.FindControl(seen, IDC_ENGINE_PATH))) << "the component rows are hidden";
        SaveCapture(seen, "setup-write-database-missing.png");
        m_driver.Click(m_driver.FindControl(seen, IDCANCEL));
    });
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 1), 0);
    // The window is gone by now; the handle is only compared with null, to prove that the step
    // really ran.
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(win::testing::DumpRegistry(HKEY_CURRENT_USER), before);
}

TEST_F(SetupDialog, ChosenWriteDatabaseIsValidatedAndRegistered)
{
    RegisterDatabases();
    const std::string trash = PosixPath("trash.mdb");
    const std::string moved = PosixPath("corbeille.mdb");
    // The database still exists, but under a name the registry does not know, so the user has to
    // point to it.
    ASSERT_EQ(std::rename(trash.c_str(), moved.c_str()), 0);
    // The script runs in order: each answer is taken by the box or dialog the step before opens.
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, kDatabasesCaption);
        ASSERT_NE(dialog, nullptr);
        // A path to nothing is refused with the entry's name.
        SetWindowTextA(m_driver.FindControl(dialog, IDC_WRITE_DB_PATH), WindowsPath("nowhere.mdb").c_str());
        m_driver.Click(m_driver.FindControl(dialog, IDOK));
    });
    m_driver.AnswerMessageBox(IDOK, "L'entrée pour trash.mdb est vide. Le fichier n'a pas été trouvé ou son chargement a échoué.");
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, kDatabasesCaption);
        ASSERT_NE(dialog, nullptr) << "the dialog stays open";
        m_driver.Click(m_driver.FindControl(dialog, IDC_WRITE_DB_BROWSE));
    });
    // The answer is given as a POSIX path, while the dialog's field and the registry are expected
    // to hold the Windows form of it.
    m_driver.AnswerFileDialog({moved});
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, kDatabasesCaption);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Text(dialog, IDC_WRITE_DB_PATH), WindowsPath("corbeille.mdb"));
        m_driver.Click(m_driver.FindControl(dialog, IDOK));
    });
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 1), 1);
    // One box in all: the refused path raised it, and the second OK was accepted without another.
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u);
    ASSERT_FALSE(m_driver.CommonDialogs().empty());
    char dir[512] = "";
    const std::string writeKey = std::string(kCatalogueKey) + "\\WriteDB";
    ASSERT_GT(m_registry.ReadValue(HKEY_CURRENT_USER, writeKey.c_str(), "Dir", dir, sizeof dir), 0);
    EXPECT_EQ(std::string(dir), WindowsPath("corbeille.mdb"));
    // Nothing is queued for this call, so the 1 has to come from the entry just registered.
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 0), 1) << "complete now";
}

TEST_F(SetupDialog, WithoutTheNewerEngineEveryComponentRowIsShown)
{
    RegisterDatabases();
    // Both database files are present here, so the missing engine registration alone must bring up
    // the dialog.
    ASSERT_EQ(hvexpldbtest::CallServer("VQDB.dll", "DllUnregisterServer"), S_OK);
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, "Paramètres d'initialisation du catalogue");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsWindowVisible(m_driver.FindControl(dialog, IDC_ENGINE_PATH)));
        EXPECT_TRUE(IsWindowVisible(m_driver.FindControl(dialog, IDC_FURNITURE_PATH)));
        EXPECT_EQ(Text(dialog, IDC_WRITE_DB_PATH), WindowsPath("trash.mdb"));
        SaveCapture(dialog, "setup-components-missing.png");
        m_driver.Click(m_driver.FindControl(dialog, IDOK));
    });
    // The engine's library is the first entry checked.
    m_driver.AnswerMessageBox(IDOK, "L'entrée pour VQDB.dll est vide. Le fichier n'a pas été trouvé ou son chargement a échoué.");
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel(nullptr, "Paramètres d'initialisation du catalogue");
        ASSERT_NE(dialog, nullptr);
        m_driver.Click(m_driver.FindControl(dialog, IDCANCEL));
    });
    EXPECT_EQ(CDBInitDlg::CheckSetup(kCatalogueKey, 1), 0);
    // The refused OK raised one box, and cancelling added none.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
}

}  // namespace
