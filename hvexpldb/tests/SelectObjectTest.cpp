// The object selection dialog and the text it hands to the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CatalogueFixture.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CSelectObject.h"
#include "hvexpldb/HvExplDBResources.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using hvexpldbtest::CatalogueTest;

class SelectObject : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        MakeCatalogues(R"(
database sept.mdb id=7 name=Sept key=Default-DB
folder HVO 1 0 DE=Meubles
folder HVO 2 1 DE=Chaises
object 300 DE=Tabouret folder=2
)");
        ASSERT_EQ(Load(), 1);
        m_manager->BuildMasterTrees(1);
        InitCommonControls();
        CSelectObject::ForgetRemembered();
    }
    void TearDown() override
    {
        CSelectObject::ForgetRemembered();
        CatalogueTest::TearDown();
    }
    HWND Button(CSelectObject& dialog, int id) { return GetDlgItem(dialog.GetSafeHwnd(), id); }
    std::string Selected(CSelectObject& dialog)
    {
        HTREEITEM item = dialog.Tree().GetSelectedItem();
        return item ? std::string(static_cast<const char*>(dialog.Tree().GetItemText(item))) : std::string();
    }

    win::testing::Driver driver;
};

TEST_F(SelectObject, OkWithoutSelectionGivesNothingAndTheUpButtonFollowsTheTree)
{
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_FALSE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled) << "no folder above a root";
        dialog.NavigateTo("Meubles");
        EXPECT_EQ(Selected(dialog), "Meubles");
        EXPECT_TRUE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled);
        dialog.NavigateTo("Nothing");
        EXPECT_EQ(Selected(dialog), "Meubles") << "an unknown name changes nothing";
        driver.Click(Button(dialog, IDC_SELECT_UP));
    });
    driver.Then([&] {
        EXPECT_EQ(Selected(dialog), "Bases de données objets");
        EXPECT_FALSE(driver.Inspect(Button(dialog, IDC_SELECT_UP)).enabled);
        driver.Click(Button(dialog, IDC_SELECT_OK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Result(), "");
}

TEST_F(SelectObject, TheNextOpeningShowsTheViewAndFolderOfTheLastAlsoAfterCancel)
{
    {
        CSelectObject first(nullptr, nullptr, *m_manager);
        driver.Then([&] {
            EXPECT_FALSE(first.DetailsShown());
            first.NavigateTo("Meubles");
            first.NavigateTo("Chaises");
            driver.Click(Button(first, IDC_SELECT_DETAILS));
        });
        driver.Then([&] {
            EXPECT_TRUE(first.DetailsShown());
            driver.Click(Button(first, IDC_SELECT_CANCEL));
        });
        EXPECT_EQ(first.DoModal(), IDCANCEL);
    }
    CSelectObject second(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_TRUE(second.DetailsShown());
        EXPECT_EQ(Selected(second), "Chaises");
        ASSERT_EQ(second.List().GetItemCount(), 1);
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        EXPECT_TRUE(win::SavePng(driver.Capture(second.GetSafeHwnd()), std::string(HVEXPLDB_TEST_PICTURES) + "/select-object.png"));
        second.List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        driver.Click(Button(second, IDC_SELECT_OK));
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.Result(), "*DBID**00000007*0000012C*00000000*");
}

TEST_F(SelectObject, SingleColumnFlagGivesOneUntitledColumnWithoutHeader)
{
    ExploreApp().SetRuntimeFlags(0x80);
    CSelectObject dialog(nullptr, nullptr, *m_manager);
    driver.Then([&] {
        EXPECT_TRUE(dialog.List().GetStyle() & LVS_NOCOLUMNHEADER);
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        ASSERT_TRUE(dialog.List().GetColumn(0, &column));
        EXPECT_EQ(column.cx, 1024);
        EXPECT_FALSE(dialog.List().GetColumn(1, &column)) << "one column only";
        driver.Click(Button(dialog, IDC_SELECT_CANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExploreApp().SetRuntimeFlags(0);
}

TEST(SelectObjectText, IsTrimmedAndHandedOutWhole)
{
    EXPECT_EQ(CSelectObject::TrimBlanks("  C:\\Objets\\a b.hvo \t"), "C:\\Objets\\a b.hvo");
    EXPECT_EQ(CSelectObject::TrimBlanks("   "), "");
    // Longer than the 260 characters of a path buffer: kept whole, with its zero.
    const std::string longText = "C:\\" + std::string(300, 'x') + ".hvo";
    const char* handed = CSelectObject::HandOut(longText);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(std::string(handed), longText);
    EXPECT_EQ(CSelectObject::HandOut(""), nullptr) << "emptied at every call";
}

}  // namespace
