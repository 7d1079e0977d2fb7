// The dialogs that register databases and switch databases and modules on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "CatTestModule.h"
#include "CatalogueFixture.h"
#include "com/Guid.h"
#include "hvexpldb/CDlgDBActiveComponents.h"
#include "hvexpldb/CRegisterDBDlg.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/HvExplDBResources.h"
#include "tools/CatFixture.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

using hvexpldbtest::CatalogueTest;
using hvexpldbtest::kCatalogueKey;

// Entries below this key are named Default-DB or DB followed by a number. An entry's Dir value
// holds the path of its catalogue file, its Active value whether it is switched on.
const std::string kExplorer = std::string(kCatalogueKey) + "\\Explorer";

// Adds registry reading and mouse helpers to the catalogue fixture. The tests queue their steps on
// the driver first and then call DoModal, which blocks until one of the queued clicks closes the
// dialog.
class Registration : public CatalogueTest {
protected:
    // Catalogue files of the test's folder that are not registered.
    void WriteUnregistered(const std::string& description)
    {
        dao::CatFixture fixture;
        std::string error;
        // A failing ASSERT leaves this helper but not the test that called it, so the test runs on
        // without the files.
        ASSERT_TRUE(fixture.Parse(description, error)) << error;
        ASSERT_TRUE(fixture.Write(m_files.PosixPath(), error)) << error;
    }
    // Gives an empty string when the entry or its Dir value is missing, so comparing with ""
    // checks that nothing was registered under that key.
    std::string Dir(const std::string& key)
    {
        char dir[600] = "";
        CRegistryAccess registry;
        // ReadValue returns the size in bytes, or a negative number on failure. It is told one
        // byte less than the zero-filled buffer holds, so the last zero ends the text whatever is
        // read.
        return registry.ReadValue(HKEY_CURRENT_USER, (kExplorer + "\\" + key).c_str(), "Dir", dir, sizeof dir - 1) > 0
                   ? std::string(dir)
                   : std::string();
    }
    // Saves the window as it looks at this moment. The picture is not compared with another; the
    // check fails just when it cannot be saved.
    void Picture(HWND window, const char* name)
    {
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(driver.Capture(window), std::string(HVEXPLDB_TEST_PICTURES) + "/" + name));
    }
    RECT ClientRectOf(HWND parent, int id)
    {
        RECT r{};
        GetWindowRect(GetDlgItem(parent, id), &r);
        // GetWindowRect gives screen coordinates. A RECT is laid out as two points, so mapping two
        // points from the screen (nullptr) converts both corners to the parent's client area.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Clicks the row's label (selecting it alone) or its check box.
    void ClickRow(CListCtrl& list, int row, bool onBox)
    {
        // RowOf gives -1 for a text it does not find, so callers can pass its result straight on
        // and a missing row fails here.
        ASSERT_GE(row, 0);
        RECT bounds{};
        // LVM_GETITEMRECT reads the wanted part of the row from the left member before it
        // overwrites the rectangle with the result.
        bounds.left = LVIR_BOUNDS;
        list.SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        const UINT wanted = onBox ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
        // Walks along the middle of the row and asks the list what lies under each pixel, so the
        // click does not depend on the widths of the check box, icon or columns.
        for (int x = bounds.left; x < bounds.right; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{x, (bounds.top + bounds.bottom) / 2};
            if (list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row && (hit.flags & wanted)) {
                driver.Click(list.GetSafeHwnd(), hit.pt);
                return;
            }
        }
        ADD_FAILURE() << "row " << row << " shows no " << (onBox ? "check box" : "label");
    }
    // Looks for an exact match in the first column, case included. The dialogs' row order is not
    // relied on, so rows are found by their text.
    static int RowOf(CListCtrl& list, const std::string& text)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (std::string(static_cast<const char*>(list.GetItemText(row, 0))) == text)
                return row;
        return -1;
    }

    win::testing::Driver driver;
};

// Without ids, names and paths the dialog has no missing databases to offer. It then hides that
// list with its label and puts the registered list in their place.
TEST_F(Registration, MenuUseShowsOneListAndOkWithoutChangeCancels)
{
    MakeCatalogues("database a.mdb id=1 name=Alpha key=Default-DB\ndatabase b.mdb id=2 name=Beta\n");
    ASSERT_EQ(Load(), 2);
    InitCommonControls();
    CRegisterDBDlg dialog(nullptr, nullptr, nullptr, 0, nullptr, *m_manager);
    // The step runs inside DoModal, because the dialog has no window before that. It captures by
    // reference, so the dialog must outlive the DoModal call.
    driver.Then([&] {
        HWND window = dialog.GetSafeHwnd();
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_REGISTER_MISSING_LIST)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_REGISTER_MISSING_LABEL)));
        // A hidden control keeps its rectangle, so the position of the visible list can be
        // compared with that of the hidden one.
        EXPECT_EQ(ClientRectOf(window, IDC_REGISTER_LIST).top, ClientRectOf(window, IDC_REGISTER_MISSING_LIST).top);
        EXPECT_EQ(ClientRectOf(window, IDC_REGISTER_LABEL).top, ClientRectOf(window, IDC_REGISTER_MISSING_LABEL).top);
        CListCtrl& list = dialog.Registered();
        EXPECT_EQ(list.GetItemCount(), 2);
        const int b = RowOf(list, WindowsPath("b.mdb"));
        ASSERT_GE(b, 0);
        // Column 0 holds the path, column 1 the name and column 2 the id as text.
        EXPECT_STREQ(list.GetItemText(b, 1), "Beta");
        EXPECT_STREQ(list.GetItemText(b, 2), "2");
        // No row is selected yet, so there is nothing to remove.
        EXPECT_FALSE(driver.Inspect(GetDlgItem(window, IDC_REGISTER_REMOVE)).enabled);
        Picture(window, "register-databases.png");
        driver.Click(GetDlgItem(window, IDOK));
    });
    // The dialog reports IDCANCEL although OK was clicked, which tells the caller that the
    // registration has not changed.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "nothing is asked";
}

// Files b.mdb and c.mdb share id 2. Adding c.mdb is refused while b.mdb is listed and accepted
// once b.mdb is removed in the same session, before anything is written.
TEST_F(Registration, SameIdIsRefusedUntilItsEntryIsRemoved)
{
    MakeCatalogues("database a.mdb id=1 name=Alpha key=Default-DB\ndatabase b.mdb id=2 name=Beta\n");
    WriteUnregistered("database c.mdb id=2 name=Gamma\n");
    ASSERT_EQ(Load(), 2);
    InitCommonControls();
    CRegisterDBDlg dialog(nullptr, nullptr, nullptr, 0, nullptr, *m_manager);
    driver.Then([&] { driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_REGISTER_ADD)); });
    // The file dialog is answered with the host's path, while the list and the messages show the
    // Windows form of the same file.
    driver.AnswerFileDialog({PosixPath("c.mdb")});
    driver.AnswerMessageBox(IDOK, "Une base de données active " + WindowsPath("b.mdb") +
                                      " possède déjà ce numéro ID 2.\nUn numéro ID ne peut correspondre qu'à une seule "
                                      "base de données.");
    driver.Then([&] {
        EXPECT_EQ(dialog.Registered().GetItemCount(), 2) << "the refused file is not listed";
        ClickRow(dialog.Registered(), RowOf(dialog.Registered(), WindowsPath("b.mdb")), false);
    });
    driver.Then([&] {
        EXPECT_TRUE(driver.Inspect(GetDlgItem(dialog.GetSafeHwnd(), IDC_REGISTER_REMOVE)).enabled);
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_REGISTER_REMOVE));
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDC_REGISTER_ADD));
    });
    driver.AnswerFileDialog({PosixPath("c.mdb")});
    driver.Then([&] {
        // The count is two again because c.mdb took the place of b.mdb, so the next two checks
        // look at which paths are listed.
        EXPECT_EQ(dialog.Registered().GetItemCount(), 2);
        EXPECT_GE(RowOf(dialog.Registered(), WindowsPath("c.mdb")), 0);
        EXPECT_LT(RowOf(dialog.Registered(), WindowsPath("b.mdb")), 0);
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDCANCEL));
    });
    // Cancel asks this because the list has changed. IDNO drops both the removal of b.mdb and the
    // addition of c.mdb.
    driver.AnswerMessageBox(IDNO, "Souhaitez-vous enregistrer les modifications ?");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Dir("DB 2"), WindowsPath("b.mdb")) << "a cancelled dialog writes nothing";
    // File a.mdb is registered under Default-DB, so DB 1 was free and would have shown a stray
    // write of c.mdb.
    EXPECT_EQ(Dir("DB 1"), "");
}

// At the start Default-DB, DB 2 and DB 4 are taken. Removing b.mdb frees 2, so the free numbers
// are 1, 2, 3 and so on, skipping 4. Of the two additions that remain, f.mdb gets 1 and e.mdb gets
// 2.
TEST_F(Registration, OkRemovesAndAddsUnderTheSmallestFreeNumbers)
{
    MakeCatalogues("database a.mdb id=1 name=Alpha key=Default-DB\ndatabase b.mdb id=2 key=\"DB 2\"\n"
                   "database d.mdb id=4 key=\"DB 4\"\n");
    WriteUnregistered("database e.mdb id=5\ndatabase f.mdb id=6\ndatabase g.mdb id=7\n");
    ASSERT_EQ(Load(), 3);
    InitCommonControls();
    CRegisterDBDlg dialog(nullptr, nullptr, nullptr, 0, nullptr, *m_manager);
    // The refusal message shows the path in lower case, while the registry keeps the path as it
    // was written.
    std::string lowered = WindowsPath("a.mdb");
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Filled by the first step and read by the later ones. The lambdas hold a reference to the
    // variable, so they see the handle although it is still null when they are queued.
    HWND window = nullptr;
    driver.Then([&] {
        window = dialog.GetSafeHwnd();
        ClickRow(dialog.Registered(), RowOf(dialog.Registered(), WindowsPath("a.mdb")), false);  // the standard one
        driver.Click(GetDlgItem(window, IDC_REGISTER_REMOVE));
    });
    driver.Then([&] {
        ClickRow(dialog.Registered(), RowOf(dialog.Registered(), WindowsPath("b.mdb")), false);
        driver.Click(GetDlgItem(window, IDC_REGISTER_REMOVE));
    });
    // The queued lambda uses the window alone. The file name is turned into a path at once,
    // because the loop variable is gone by the time the steps run.
    for (const char* added : {"e.mdb", "f.mdb", "g.mdb"}) {
        driver.Then([&] { driver.Click(GetDlgItem(window, IDC_REGISTER_ADD)); });
        driver.AnswerFileDialog({PosixPath(added)});
    }
    driver.Then([&] { ClickRow(dialog.Registered(), RowOf(dialog.Registered(), WindowsPath("g.mdb")), false); });
    // File g.mdb is taken out again before OK, so it must not use up a number: DB 3 stays empty.
    driver.Then([&] {
        driver.Click(GetDlgItem(window, IDC_REGISTER_REMOVE));
        driver.Click(GetDlgItem(window, IDOK));
    });
    // The standard database is refused when the removals are written.
    driver.AnswerMessageBox(IDOK, "La base de données standard " + lowered + " ne doit pas être supprimée.");
    // Refusing to remove the standard database does not stop the other changes, and the dialog
    // still ends with IDOK.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Dir("Default-DB"), WindowsPath("a.mdb")) << "the standard database stays";
    EXPECT_EQ(Dir("DB 1"), WindowsPath("f.mdb")) << "the later addition takes the smaller number";
    EXPECT_EQ(Dir("DB 2"), WindowsPath("e.mdb")) << "the number freed by the removal is taken again";
    EXPECT_EQ(Dir("DB 3"), "") << "an entry added and removed again writes nothing";
    EXPECT_EQ(Dir("DB 4"), WindowsPath("d.mdb"));
}

// Passes a list of databases to look for, first to the visible dialog and then to the mode without
// a window.
TEST_F(Registration, MissingListAndSilentMode)
{
    MakeCatalogues("database a.mdb id=1 name=Alpha\n");
    WriteUnregistered("database m.mdb id=9 name=Missing\n");
    ASSERT_EQ(Load(), 1);
    InitCommonControls();
    // Paths are passed as one block in which a zero ends each path. The std::string keeps these
    // inner zeros, and c_str adds one more at the end.
    const std::string paths = WindowsPath("a.mdb") + '\0' + WindowsPath("m.mdb") + '\0';
    // The sum must begin with a std::string, since adding a character to a plain literal would be
    // pointer arithmetic.
    const std::string names = std::string("Alpha") + '\0' + "Missing" + '\0';
    // Ids, names and paths run in parallel: id 9 belongs to Missing and m.mdb. The count passed
    // below is the number of such entries.
    const int32_t ids[2] = {1, 9};
    CRegisterDBDlg dialog(ids, names.c_str(), paths.c_str(), 2, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(dialog.Missing().GetSafeHwnd()).items, std::vector<std::string>{WindowsPath("m.mdb")})
            << "a database open under its id is not missing";
        EXPECT_EQ(dialog.Missing().GetItemText(0, 1), "Missing");
        Picture(dialog.GetSafeHwnd(), "register-missing.png");
        ClickRow(dialog.Missing(), 0, false);
        // A double click adds the missing database to the registered ones. The point is in client
        // coordinates and has to fall on the first row.
        driver.DoubleClick(dialog.Missing().GetSafeHwnd(), POINT{60, 30});
    });
    driver.Then([&] {
        EXPECT_EQ(dialog.Missing().GetItemCount(), 0) << "the added database leaves the missing list";
        EXPECT_EQ(dialog.Registered().GetItemCount(), 2);
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The key number is the next free one and has nothing to do with the database id, which is 9.
    EXPECT_EQ(Dir("DB 2"), WindowsPath("m.mdb"));

    // Silently: only files that open as catalogues and have an id are registered.
    std::FILE* text = std::fopen(PosixPath("text.mdb").c_str(), "w");
    std::fputs("no database", text);
    std::fclose(text);
    // The first file exists but is no catalogue, the second does not exist. Both are skipped, so
    // the count is 0 and DB 3 is not written.
    const std::string unopenable = WindowsPath("text.mdb") + '\0' + WindowsPath("absent.mdb") + '\0';
    CRegisterDBDlg silent(nullptr, nullptr, unopenable.c_str(), 2, nullptr, *m_manager);
    EXPECT_EQ(silent.RegisterMissingSilently(), 0);
    EXPECT_EQ(Dir("DB 3"), "");
    // File m.mdb already stands under DB 2. The silent mode still registers it, under the next
    // free number, and counts it.
    const std::string one = WindowsPath("m.mdb") + '\0';
    CRegisterDBDlg again(nullptr, nullptr, one.c_str(), 1, nullptr, *m_manager);
    EXPECT_EQ(again.RegisterMissingSilently(), 1) << "the keys already there are not looked at";
    EXPECT_EQ(Dir("DB 3"), WindowsPath("m.mdb"));
}

// Sets up two databases and two registered modules, so both lists of the dialog have two rows.
class ActiveComponents : public Registration {
protected:
    void SetUp() override
    {
        Registration::SetUp();
        // The modules are registered before the catalogues are loaded. A failing ASSERT in SetUp
        // keeps the test body from running.
        ASSERT_EQ(hvexpldbtest::CallServer("HvStyles.dll", "DllRegisterServer"), S_OK);
        ASSERT_EQ(hvexpldbtest::CallServer("CatTestModule.dll", "DllRegisterServer"), S_OK);
        MakeCatalogues("database a.mdb id=1 name=Alpha\ndatabase b.mdb id=2 name=Beta\n");
        ASSERT_EQ(Load(), 2);
        InitCommonControls();
    }
    // The test module is the one shown without a name. With two rows in no fixed order, it is in
    // row 1 if it is not in row 0.
    int TestModuleRow(CDlgDBActiveComponents& dialog)
    {
        return dialog.Modules().GetItemText(0, 0) == "<Non nommé>" ? 0 : 1;
    }
};

// Unticking a database and ticking it again leaves the state as it was, so OK ends with IDCANCEL
// and the test module gets no Disabled value.
TEST_F(ActiveComponents, ListsBothModulesAndTickingBackIsNoChange)
{
    CDlgDBActiveComponents dialog(nullptr, *m_manager);
    driver.Then([&] {
        std::vector<std::string> databases = driver.Inspect(dialog.Databases().GetSafeHwnd()).items;
        // The order of the rows is not part of the test, so the texts are sorted before the
        // comparison, which does depend on order.
        std::sort(databases.begin(), databases.end());
        EXPECT_EQ(databases, (std::vector<std::string>{"Alpha", "Beta"}));
        std::vector<std::string> modules = driver.Inspect(dialog.Modules().GetSafeHwnd()).items;
        std::sort(modules.begin(), modules.end());
        EXPECT_EQ(modules, (std::vector<std::string>{"<Non nommé>", "HvStyles"}));
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(dialog.Databases().GetCheck(row));
            EXPECT_TRUE(dialog.Modules().GetCheck(row));
        }
        Picture(dialog.GetSafeHwnd(), "active-components.png");
        ClickRow(dialog.Databases(), 1, true);
    });
    driver.Then([&] {
        EXPECT_FALSE(dialog.Databases().GetCheck(1));
        driver.AdvanceTime(1000);  // a second click, not a double click
        ClickRow(dialog.Databases(), 1, true);
    });
    driver.Then([&] {
        EXPECT_TRUE(dialog.Databases().GetCheck(1));
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    DWORD value = 7;
    CRegistryAccess registry;
    // A negative size means that the value could not be read: no entry was written for the test
    // module's class.
    EXPECT_LT(registry.ReadValue(HKEY_CURRENT_USER, (std::string(kCatalogueKey) + "\\Extensions\\Disabled").c_str(),
                                 com::GuidToString(daotest::kTestModuleClass).c_str(), &value, sizeof value),
              0);
}

// Switches off one database and one module, then checks the manager's state in memory and the
// values in the registry.
TEST_F(ActiveComponents, ARealChangeWritesActiveAndDisabled)
{
    CDlgDBActiveComponents dialog(nullptr, *m_manager);
    driver.Then([&] {
        ClickRow(dialog.Databases(), 1, true);
        ClickRow(dialog.Modules(), TestModuleRow(dialog), true);
        driver.Click(GetDlgItem(dialog.GetSafeHwnd(), IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The rows follow the manager's order, so unticking row 1 switches off Database(1) and leaves
    // Database(0) on.
    EXPECT_EQ(m_manager->Database(1)->active, 0);
    EXPECT_EQ(m_manager->Database(0)->active, 1);
    // Either file may be the second database, so the key to read is chosen by its path.
    const std::string key = m_manager->Database(1)->dir == WindowsPath("a.mdb") ? "DB 1" : "DB 2";
    CRegistryAccess registry;
    // Starts at 7, which is neither of the expected values, so a read that leaves it untouched is
    // noticed.
    DWORD value = 7;
    EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, (kExplorer + "\\" + key).c_str(), "Active", &value, sizeof value), 4);
    EXPECT_EQ(value, 0u);
    // The two records have opposite senses: a database that is off has Active 0, while a module
    // that is off has 1 under its class id in Disabled. Both are DWORDs, hence the size 4.
    EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, (std::string(kCatalogueKey) + "\\Extensions\\Disabled").c_str(),
                                 com::GuidToString(daotest::kTestModuleClass).c_str(), &value, sizeof value),
              4);
    EXPECT_EQ(value, 1u);
}

}  // namespace
