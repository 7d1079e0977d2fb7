/*
 * Drives the catalogue's default filter from its registry values to its verdicts on objects, and
 * through its pages and the filter dialog. Values under the catalogue's Filter key are written by
 * a test or by a page; Build turns one category's values into a query, Query gives that query back
 * as text, and IsGoodItem judges objects by it. The fixture makes two small databases with known
 * sizes and names, so the verdicts can be worked out by hand. The dialog's last place lives in
 * CDBFilterDlg::Last(), which outlasts a dialog, so dialog tests set it before they open one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "hvexpldb/CDBDefaultFilter.h"
#include "hvexpldb/CDBFilterDlg.h"
#include "hvexpldb/CDBFilterPropPage.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/CCalcEdit.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxModuleState.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"


namespace hvexpldbtest {
namespace {

// The head that dimension queries share. The tests append the conditions and the closing " ;" and
// compare the whole text, so blanks count too.
constexpr const char* kBase = "SELECT tblHVO.ID FROM tblHVO INNER JOIN tblHVOBulk ON tblHVO.bulkID = tblHVOBulk.ID WHERE ";
// Value names below this key begin with the category's number, as in 100Mass1 or 3Name, so one key
// holds the fields of several categories.
const std::string kFilterKey = std::string(kCatalogueKey) + "\\Filter";

// Catalogue files, a loaded manager and one filter for a test. The filter is made on *m_manager
// after Load and released before the base fixture ends, so it goes before the manager it was built
// with.
class DefaultFilter : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Extents are in metres, the first number being dx and the third dz. "Chaise d'enfant"
        // brings an apostrophe for the quoting test, and object 7 sits alone in b.mdb so that a
        // whole database can fail at once.
        MakeCatalogues(R"(
database a.mdb id=1 key=Default-DB
object 1 DE=Chaise extent=0.45,0.5,0.9
object 2 DE=Table extent=1.6,0.9,0.75
object 3 DE=Armoire extent=2.4,0.6,2.1
object 4 DE="Chaise d'enfant" extent=0.3,0.3,0.6
object 5 DE=Buffet extent=3,0.5,0.9
database b.mdb id=2 type=ORA
object 7 DE=Chaiselongue extent=1.9,0.7,0.8
write w.mdb id=99
)");
        // Three files are described but 2 is expected: the one introduced by "write" does not
        // count as a catalogue database.
        ASSERT_EQ(Load(), 2);
        filter = com::NewObject<CDBDefaultFilter>(*m_manager);
    }
    void TearDown() override
    {
        filter->Release();
        CatalogueTest::TearDown();
    }

    void WriteText(const std::string& name, const char* text)
    {
        // The registry calls give 1 on success. A failed ASSERT in a helper ends just the helper,
        // so the test itself runs on after the report.
        ASSERT_EQ(registry.WriteString(HKEY_CURRENT_USER, kFilterKey.c_str(), name.c_str(), text), 1);
    }
    void WriteDword(const std::string& name, DWORD value)
    {
        ASSERT_EQ(registry.WriteDword(HKEY_CURRENT_USER, kFilterKey.c_str(), name.c_str(), value), 1);
    }
    LONG Verdict(LONG database, LONG object, LONG category)
    {
        // Starts at -1, which no test expects, so an untouched result cannot pass for 0. The tests
        // expect 0 for an object that passes, 3 for one that does not, 1 when nothing in the
        // database passes and 2 for a category the filter does not serve.
        LONG verdict = -1;
        EXPECT_EQ(filter->IsGoodItem(database, object, category, &verdict), S_OK);
        return verdict;
    }

    CDBDefaultFilter* filter = nullptr;
    CRegistryAccess registry;
};

TEST_F(DefaultFilter, DimensionQueriesAreBuiltFromTheBoundsInMetres)
{
    // ActivePage decides which fields Build reads: 1 the Mass bounds, 2 the name pattern. These
    // are not the page numbers of GetPage, where "Dimensions" is page 2.
    WriteDword("ActivePage", 1);
    EXPECT_EQ(filter->Build(100), E_FAIL) << "no bound given: no query";
    EXPECT_EQ(filter->Query(100), "");
    EXPECT_EQ(Verdict(1, 3, 100), 0) << "every object passes";

    // Bounds are typed in centimetres and compared in metres: 250 / 100 gives 2.50000. Table
    // passes with a dx of 1.6.
    WriteText("100Mass1", "250");
    ASSERT_EQ(filter->Build(100), S_OK);
    EXPECT_EQ(filter->Query(100), std::string(kBase) + "(tblHVOBulk.dx<2.50000) ;");
    EXPECT_EQ(Verdict(1, 2, 100), 0);
    EXPECT_EQ(Verdict(1, 5, 100), 3) << "3 m is not less than 2.5 m";

    registry.DeleteValue(HKEY_CURRENT_USER, kFilterKey.c_str(), "100Mass1");
    // Mass0 becomes a lower bound on dx and Mass5 an upper bound on dz, joined by AND. Table
    // passes with 1.6 > 1 and 0.75 < 0.8, while Chaise fails on its dx of 0.45.
    WriteText("101Mass0", "100");
    WriteText("101Mass5", "80");
    WriteText("101Mass2", "beaucoup");  // not a number: ignored
    ASSERT_EQ(filter->Build(101), S_OK);
    EXPECT_EQ(filter->Query(101), std::string(kBase) + "(tblHVOBulk.dx>1.00000)  AND (tblHVOBulk.dz<0.80000) ;");
    EXPECT_EQ(Verdict(1, 2, 101), 0);
    EXPECT_EQ(Verdict(1, 1, 101), 3);
    // Chaiselongue has a dx of 1.9 but a dz of 0.8, which is not less than 0.80000. It is the
    // single object of b.mdb, so the verdict is about the database and not just the object.
    EXPECT_EQ(Verdict(2, 7, 101), 1) << "nothing of that database passes";
}

TEST_F(DefaultFilter, NamePatternsAreConvertedPerDatabaseAndQuoted)
{
    WriteDword("ActivePage", 2);
    // The pattern is kept with the * it was typed with. Chaise and "Chaise d'enfant" match it in
    // a.mdb, Chaiselongue in b.mdb, which is declared with type=ORA and needs other wildcards when
    // it is asked.
    WriteText("3Name", "Chai*");
    ASSERT_EQ(filter->Build(3), S_OK);
    EXPECT_EQ(filter->Query(3), "SELECT ID FROM tblLOGNamesHVO WHERE (DE LIKE 'Chai*');");
    EXPECT_EQ(Verdict(1, 1, 3), 0);
    EXPECT_EQ(Verdict(1, 4, 3), 0);
    EXPECT_EQ(Verdict(2, 7, 3), 0) << "the other dialect's database gets its own wildcards";
    EXPECT_EQ(Verdict(1, 2, 3), 3);
    EXPECT_EQ(filter->Query(3), "SELECT ID FROM tblLOGNamesHVO WHERE (DE LIKE 'Chai*');") << "the stored text stays";

    // An apostrophe would end the SQL text early, so it is doubled in the query. 3Check set to 1
    // turns the condition round with =FALSE: object 4, the exact match, is now refused and object
    // 1 passes.
    WriteText("3Name", "Chaise d'enfant");
    WriteDword("3Check", 1);
    ASSERT_EQ(filter->Build(3), S_OK);
    EXPECT_EQ(filter->Query(3), "SELECT ID FROM tblLOGNamesHVO WHERE (DE LIKE 'Chaise d''enfant')=FALSE;");
    EXPECT_EQ(Verdict(1, 4, 3), 3);
    EXPECT_EQ(Verdict(1, 1, 3), 0);
}

TEST_F(DefaultFilter, VerdictsPagesAndIdentity)
{
    EXPECT_EQ(Verdict(1, 1, 5), 2) << "a category the filter does not serve";
    WriteDword("ActivePage", 2);
    WriteText("3Name", "Table");
    ASSERT_EQ(filter->Build(3), S_OK);
    // No object has the number 0, so it is not among the matches and is refused like any other
    // miss.
    EXPECT_EQ(Verdict(1, 0, 3), 3);
    // Just object 2 is called Table. With a count of 3 the array reaches it and one match is
    // enough for 0; with a count of 2 it stops at Chaise and Armoire and the answer is 3.
    const LONG ids[] = {1, 3, 2};
    LONG verdict = -1;
    ASSERT_EQ(filter->IsGoodAnyItem(1, ids, 3, 3, &verdict), S_OK);
    EXPECT_EQ(verdict, 0);
    ASSERT_EQ(filter->IsGoodAnyItem(1, ids, 2, 3, &verdict), S_OK);
    EXPECT_EQ(verdict, 3);

    LONG page = 0;
    char name[64] = {};
    ASSERT_EQ(filter->EnumPages(100, 0, 0, &page, name, sizeof name), S_OK);
    EXPECT_EQ(page, 3);
    EXPECT_STREQ(name, "Propriétés");
    // The third argument counts through the pages of a category from 0. Category 100 offers one
    // page, so 1 ends the enumeration with E_FAIL, as does a category that is not served.
    EXPECT_EQ(filter->EnumPages(100, 0, 1, &page, name, sizeof name), E_FAIL);
    EXPECT_EQ(filter->EnumPages(5, 0, 0, &page, name, sizeof name), E_FAIL);
    // GetPage hands out a pointer that the tests use without freeing it.
    FilterPageInfo* info = nullptr;
    ASSERT_EQ(filter->GetPage(3, 2, &info), S_OK);
    EXPECT_EQ(info->templateId, 5003u);
    EXPECT_STREQ(info->title, "Dimensions");
    EXPECT_EQ(filter->GetPage(3, 4, &info), E_FAIL);
    GUID clsid{};
    ASSERT_EQ(filter->GetClassId(&clsid), S_OK);
    EXPECT_EQ(com::GuidToString(clsid), "{A82AE979-043D-4C4B-B719-325D6262E8A8}");
    LONG handles = 0;
    for (LONG category : {3, 100, 101, 102}) {
        filter->HandlesCategory(category, &handles);
        EXPECT_EQ(handles, 1) << category;
    }
    filter->HandlesCategory(13, &handles);
    EXPECT_EQ(handles, 0);
    // Set to a non-null value first, to prove that a refused interface also clears the caller's
    // pointer, as COM requires.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(filter->QueryInterface(IVQDBFilter::kIid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

// A page of the filter shown as a dialog that hands every message to the page's procedure, as
// the filter dialog does.
struct PageHost {
    static INT_PTR Procedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // CreateDialogParamA's last argument arrives as lParam of WM_INITDIALOG. Keeping it in the
        // window's user data lets later messages find the page; messages sent before that, such as
        // WM_SETFONT, find null and are answered with 0.
        if (message == WM_INITDIALOG)
            SetWindowLongPtrA(page, GWLP_USERDATA, lParam);
        const auto* info = reinterpret_cast<const FilterPageInfo*>(GetWindowLongPtrA(page, GWLP_USERDATA));
        BOOL handled = FALSE;
        const LRESULT result = info ? info->procedure(info->value, page, message, wParam, lParam, &handled) : 0;
        // The page's own result counts when it has set handled. Otherwise WM_INITDIALOG gets TRUE,
        // so that Windows sets the focus, and the rest gets FALSE for the default handling.
        return handled ? result : (message == WM_INITDIALOG ? TRUE : FALSE);
    }
};

TEST_F(DefaultFilter, PagesStoreTheirFieldsAlsoOnCancel)
{
    std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    win::testing::Driver driver;
    // The pages are child windows of the filter dialog, a property sheet with the common controls;
    // a plain window stands in for it.
    InitCommonControls();
    HWND sheet = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr,
                                 nullptr);
    // Bound 3 belongs to the control IDC_FILTER_FIRST_BOUND + 3. It is stored before the page is
    // made because the page fills its fields while it is being created.
    WriteText("100Mass3", "45");
    FilterPageInfo* info = nullptr;
    ASSERT_EQ(filter->GetPage(100, CDBDefaultFilter::kDimensionsPage, &info), S_OK);
    HWND page = CreateDialogParamA(info->instance, MAKEINTRESOURCEA(info->templateId), sheet, &PageHost::Procedure,
                                   reinterpret_cast<LPARAM>(info));
    ASSERT_NE(page, nullptr);
    char text[32] = {};
    GetDlgItemTextA(page, IDC_FILTER_FIRST_BOUND + 3, text, sizeof text);
    EXPECT_STREQ(text, "45") << "the stored bound is shown";
    SetDlgItemTextA(page, IDC_FILTER_FIRST_BOUND + 1, "250");
    // Emptying the field has to remove the stored 45 as well: the query further down holds the dx
    // bound of 250 cm and nothing from bound 3.
    SetDlgItemTextA(page, IDC_FILTER_FIRST_BOUND + 3, "");
    ShowWindow(page, SW_SHOW);
    win::SavePng(driver.Capture(page), std::string(HVEXPLDB_TEST_PICTURES) + "/filter-dimensions.png");
    // Sent, not posted, so the page has stored its fields before DestroyWindow takes the controls
    // away.
    SendMessageA(page, WM_COMMAND, IDCANCEL, 0);
    DestroyWindow(page);
    ASSERT_EQ(filter->Build(100), S_OK) << "the cancelled page's fields are used";
    EXPECT_EQ(filter->Query(100), std::string(kBase) + "(tblHVOBulk.dx<2.50000) ;");

    ASSERT_EQ(filter->GetPage(102, CDBDefaultFilter::kPropertiesPage, &info), S_OK);
    page = CreateDialogParamA(info->instance, MAKEINTRESOURCEA(info->templateId), sheet, &PageHost::Procedure,
                              reinterpret_cast<LPARAM>(info));
    ASSERT_NE(page, nullptr);
    SetDlgItemTextA(page, IDC_FILTER_NAME, "Arm*");
    CheckDlgButton(page, IDC_FILTER_INVERT, BST_CHECKED);
    ShowWindow(page, SW_SHOW);
    win::SavePng(driver.Capture(page), std::string(HVEXPLDB_TEST_PICTURES) + "/filter-properties.png");
    // OK also builds the query, since Query(102) is read below with no call of Build in between.
    // "Arm*" matches Armoire, and the ticked box inverts it, so Armoire is refused and Chaise
    // passes.
    SendMessageA(page, WM_COMMAND, IDOK, 0);
    DestroyWindow(page);
    EXPECT_EQ(filter->Query(102), "SELECT ID FROM tblLOGNamesHVO WHERE (DE LIKE 'Arm*')=FALSE;");
    EXPECT_EQ(Verdict(1, 3, 102), 3);
    EXPECT_EQ(Verdict(1, 1, 102), 0);
    DWORD active = 0;
    // The test never writes ActivePage itself; the 2 comes from the properties page that was
    // closed with OK.
    registry.ReadValue(HKEY_CURRENT_USER, kFilterKey.c_str(), "ActivePage", &active, sizeof active);
    EXPECT_EQ(active, 2u);
    DestroyWindow(sheet);
}

}  // namespace

// The tree items below `parent` (the top level for null), with their texts.
std::vector<std::string> TreeTexts(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> texts;
    // Walks one level of siblings and does not go down into children.
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item))
        texts.emplace_back(static_cast<LPCSTR>(tree.GetItemText(item)));
    return texts;
}

TEST_F(DefaultFilter, TheFilterDialogChoosesAFilterAndKeepsItsPlace)
{
    // Dialog templates are loaded from the module whose state is current. The guard sets it for
    // this scope and puts the former one back.
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::testing::Driver driver;
    std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    EXPECT_STREQ(CDBFilterDlg::CaptionOf(101), "Filtre - Fenêtres");
    EXPECT_STREQ(CDBFilterDlg::CaptionOf(3), "Filtre");
    // The place is kept from dialog to dialog, so an earlier test could otherwise decide which
    // page opens.
    CDBFilterDlg::Last() = {};

    {
        CDBFilterDlg dialog(101, nullptr, *m_manager);
        // Queued before DoModal because that call blocks: the step runs from inside the dialog's
        // message loop. It ends by posting IDOK, so the step returns before the dialog starts to
        // close.
        driver.Then([&] {
            char caption[64] = "";
            GetWindowTextA(dialog.GetSafeHwnd(), caption, sizeof caption);
            EXPECT_STREQ(caption, "Filtre - Fenêtres");
            CTreeCtrl& tree = dialog.Tree();
            ASSERT_FALSE(TreeTexts(tree, nullptr).empty());
            EXPECT_EQ(TreeTexts(tree, nullptr)[0], "Propriétés       ") << "the catalogue's own page and seven blanks";
            HTREEITEM first = tree.GetRootItem();
            EXPECT_TRUE(dialog.IsBoldItem(first));
            for (HTREEITEM other = tree.GetNextSiblingItem(first); other; other = tree.GetNextSiblingItem(other))
                EXPECT_FALSE(dialog.IsBoldItem(other)) << "only the catalogue's own filter is bold";
            // The tree's drawing of an item: the bold font for the catalogue's own filter.
            HDC dc = CreateCompatibleDC(nullptr);
            // Plays the notification the tree sends before it paints an item. CDRF_NEWFONT tells
            // the tree that the handler has selected another font into the device context, which
            // the next line checks.
            NMTVCUSTOMDRAW draw{};
            draw.nmcd.hdr = {tree.GetSafeHwnd(), static_cast<UINT_PTR>(IDC_FILTER_TREE), NM_CUSTOMDRAW};
            draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            draw.nmcd.hdc = dc;
            draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(first);
            EXPECT_EQ(SendMessageA(dialog.GetSafeHwnd(), WM_NOTIFY, IDC_FILTER_TREE, reinterpret_cast<LPARAM>(&draw)),
                      CDRF_NEWFONT);
            EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), dialog.BoldFont());
            DeleteDC(dc);
            EXPECT_FALSE(dialog.CurrentPage()->IsEmptyPage()) << "the first page is shown";
            EXPECT_TRUE(win::SavePng(driver.Capture(dialog.GetSafeHwnd()),
                                     std::string(HVEXPLDB_TEST_PICTURES) + "/filter-dialog.png"));
            PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.Applied());
    }
    EXPECT_NE(m_manager->FilterSlot(101), nullptr) << "OK sets the category's filter";
    EXPECT_EQ(CDBFilterDlg::Last().index, 0);
    EXPECT_EQ(CDBFilterDlg::Last().page, CDBDefaultFilter::kPropertiesPage);

    // Category 3: a cancelled page stores its fields without applying them.
    {
        // Leaving with Cancel separates two things that OK does together: storing the page's
        // fields and setting the filter slot.
        CDBFilterDlg dialog(3, nullptr, *m_manager);
        driver.Then([&] {
            HWND page = dialog.CurrentPage()->GetSafeHwnd();
            SetDlgItemTextA(page, IDC_FILTER_NAME, "Ch*");
            EXPECT_TRUE(win::SavePng(driver.Capture(dialog.GetSafeHwnd()),
                                     std::string(HVEXPLDB_TEST_PICTURES) + "/filter-dialog-objects.png"));
            PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.Applied());
    }
    char stored[32] = "";
    registry.ReadValue(HKEY_CURRENT_USER, kFilterKey.c_str(), "3Name", stored, sizeof stored);
    EXPECT_STREQ(stored, "Ch*") << "the page's field is stored";
    EXPECT_EQ(m_manager->FilterSlot(3), nullptr) << "cancel applies nothing";

    // Reopening selects the page chosen at the last OK.
    {
        CDBFilterDlg dialog(101, nullptr, *m_manager);
        driver.Then([&] {
            CTreeCtrl& tree = dialog.Tree();
            // A page's tree item carries the page number as its data, so the selection can be
            // compared with the page the first dialog was closed on.
            EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), static_cast<DWORD_PTR>(CDBDefaultFilter::kPropertiesPage));
            PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Empties the slot that OK filled in the first dialog, so the filter does not stay set past
    // this test.
    m_manager->SetFilterSlot(nullptr, 101);
}

TEST_F(DefaultFilter, DimensionBoundsAreNumberFieldsSteppedByTheirUpDownControls)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::testing::Driver driver;
    WriteText("3Mass0", "100");
    // Makes the dialog open straight on the dimensions page, so the first step finds the bound
    // fields without choosing a page.
    CDBFilterDlg::Last() = {nullptr, 0, CDBDefaultFilter::kDimensionsPage};
    CDBFilterDlg dialog(3, nullptr, *m_manager);
    HWND page = nullptr;
    LRESULT before = 0;
    // Captures by reference because page is still null here and is set by the first step. The
    // arrows share one control: at a height of 20, y is 5 for the upper arrow and 15 for the lower
    // one.
    auto clickArrow = [&](int spinId, bool up) {
        HWND spin = GetDlgItem(page, spinId);
        RECT area{};
        GetClientRect(spin, &area);
        driver.Click(spin, POINT{area.right / 2, up ? area.bottom / 4 : area.bottom * 3 / 4});
    };
    driver.Then([&] {
        page = dialog.CurrentPage()->GetSafeHwnd();
        HWND longer = GetDlgItem(page, IDC_FILTER_FIRST_BOUND);
        EXPECT_EQ(SendMessageA(longer, kMsgIdentifyField, 23, 23), 17) << "a number field";
        before = SendMessageA(GetDlgItem(page, 15404), UDM_GETPOS, 0, 0);
        SetFocus(longer);
        // The step follows the digit behind the caret. With the caret before the 1 of 100 the
        // arrow adds 100, which gives 200.0; the result is read in the next step, after the click
        // has been handled.
        SendMessageA(longer, EM_SETSEL, 0, 0);  // the caret on the hundreds
        clickArrow(15404, true);
    });
    driver.Then([&] {
        HWND longer = GetDlgItem(page, IDC_FILTER_FIRST_BOUND);
        EXPECT_EQ(driver.Inspect(longer).text, "200.0") << "the upper arrow adds";
        EXPECT_EQ(SendMessageA(GetDlgItem(page, 15404), UDM_GETPOS, 0, 0), before)
            << "the up-down control keeps its own position";
        HWND narrower = GetDlgItem(page, IDC_FILTER_FIRST_BOUND + 3);
        SetWindowTextA(narrower, "0.0");
        SetFocus(narrower);
        SendMessageA(narrower, EM_SETSEL, 0, 0);
        // Up-down control 15404 + n serves bound n, so 15407 goes with bound 3.
        clickArrow(15407, false);
    });
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(GetDlgItem(page, IDC_FILTER_FIRST_BOUND + 3)).text, "0.0") << "not below 0 cm";
        PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Expectations inside steps that never ran would pass unnoticed, so the script must be used
    // up.
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace hvexpldbtest
