/*
 * Drives the list box that the engine lays over a placeholder on a host's form, using the exported
 * calls as the host would. SubclassDBForm with a form creates the list box if needed and takes
 * over the form's procedure; with two nulls it gives the procedure back. Rows are texts with
 * tab-separated columns and an item data number, and the numbered commands of DBExchangeStrValue
 * and DBExchangeNumValue add, rename, select, count and clear them. A row the user chooses is
 * copied into edits registered beforehand. The driver plays the user and reads back what the
 * windows show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "fliesen/DBFormListBox.h"
#include "win/WinControlStyles.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

class DBFormList : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        form = CreateWindowExA(0, "STATIC", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                               nullptr, nullptr, nullptr);
        placeholder = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, form, nullptr,
                                      nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            targets[i] = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 320, 20 + 30 * i, 150, 24, form,
                                         nullptr, nullptr, nullptr);
        // Taken before any subclassing, so that a later comparison tells whether the form has its
        // own procedure or the engine's.
        formProcedure = GetWindowLongPtrA(form, GWLP_WNDPROC);
    }
    void TearDown() override
    {
        // One test destroys the form itself. Destroying it here takes the placeholder, the edits
        // and the list box along, as they are its children.
        if (IsWindow(form))
            DestroyWindow(form);
    }

    HWND List() const { return DBForm().List(); }
    std::vector<std::string> Rows() { return driver.Inspect(List()).items; }
    std::string Text(HWND window) { return driver.Inspect(window).text; }
    // Command 2 adds a row; its place follows from the sorting and not from the order of the
    // calls.
    void Add(const char* text, int32_t itemData) { EXPECT_EQ(DBExchangeStrValue(2, itemData, text), 1); }

    win::testing::Driver driver;
    HWND form = nullptr;
    HWND placeholder = nullptr;
    HWND targets[3] = {};
    LONG_PTR formProcedure = 0;
};

TEST_F(DBFormList, PlacedOverThePlaceholderOncePerForm)
{
    // Without a list box, count and clear answer -1, which keeps this state apart from an empty
    // list, whose count is 0.
    EXPECT_EQ(DBExchangeNumValue(5, 0, 0), -1) << "no list box yet";
    EXPECT_EQ(DBExchangeNumValue(3, 0, 0), -1);
    EXPECT_EQ(SubclassDBForm(nullptr, nullptr), 0) << "nothing subclassed";
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    // The font must be set before the subclassing, because the list box takes it over when it is
    // created. It stays the test's own and is deleted after the form is gone.
    SendMessageA(placeholder, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ASSERT_EQ(SubclassDBForm(form, placeholder), 1);
    HWND list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)), font) << "the placeholder's font";
    EXPECT_EQ(GetParent(list), form);
    EXPECT_EQ(GetDlgCtrlID(list), 65535);
    RECT placed, under;
    // The list box has to cover the client area of the placeholder, without its frame if it has
    // one. Both rectangles are compared in screen coordinates; mapping to a null window gives
    // those.
    GetWindowRect(list, &placed);
    GetClientRect(placeholder, &under);
    MapWindowPoints(placeholder, nullptr, reinterpret_cast<POINT*>(&under), 2);
    EXPECT_EQ(placed.left, under.left);
    EXPECT_EQ(placed.top, under.top);
    EXPECT_EQ(placed.right, under.right);
    EXPECT_EQ(placed.bottom, under.bottom);
    const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    // LBS_SORT orders the rows, LBS_USETABSTOPS lines up their columns, and LBS_NOTIFY makes the
    // list box tell its parent about a choice.
    for (DWORD bit : {LBS_SORT, LBS_USETABSTOPS, LBS_NOTIFY, LBS_WANTKEYBOARDINPUT})
        EXPECT_EQ(style & bit, static_cast<LONG_PTR>(bit)) << std::hex << bit;
    EXPECT_NE(GetWindowLongPtrA(form, GWLP_WNDPROC), formProcedure);

    // If a second call saved the current procedure again, it would save the engine's own, and the
    // form could not be given back.
    EXPECT_EQ(SubclassDBForm(form, placeholder), 0) << "already subclassed";
    Add("row", 1);
    // Only the subclassing ends here. The list box keeps its row, as the count of 1 further down
    // shows, and for that reason the next call needs no placeholder.
    EXPECT_EQ(SubclassDBForm(nullptr, nullptr), 1);
    EXPECT_EQ(GetWindowLongPtrA(form, GWLP_WNDPROC), formProcedure);
    EXPECT_EQ(SubclassDBForm(nullptr, nullptr), 0);
    ASSERT_EQ(SubclassDBForm(form, nullptr), 1) << "the list box is there already";
    EXPECT_EQ(List(), list);
    EXPECT_EQ(DBExchangeNumValue(5, 0, 0), 1);

    // The form's destruction ends the subclassing and takes the list box with it.
    DestroyWindow(form);
    DeleteObject(font);
    EXPECT_EQ(SubclassDBForm(nullptr, nullptr), 0);
    EXPECT_EQ(DBExchangeNumValue(5, 0, 0), -1);
    // The answer says whether the command number is known and not whether a row was added: 2 gives
    // 1 even with no list box, 8 gives 0.
    EXPECT_EQ(DBExchangeStrValue(2, 1, "x"), 1) << "acts on no window";
    EXPECT_EQ(DBExchangeStrValue(8, 1, "x"), 0) << "unknown command";
}

TEST_F(DBFormList, RowsAreSortedSelectedAndEditedByItemData)
{
    ASSERT_EQ(SubclassDBForm(form, placeholder), 1);
    // The rows are added out of order, and two of them share item data 7, so a command for 7 has
    // to deal with several rows.
    Add("Mur\tbleu", 7);
    Add("Apres\tvert", 3);
    Add("Mur\trouge", 7);
    Add("Zinc\tgris", 9);
    EXPECT_EQ(DBExchangeNumValue(5, 0, 0), 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apres\tvert", "Mur\tbleu", "Mur\trouge", "Zinc\tgris"}));

    // Command 9 selects by item data. Rows 1 and 2 both carry 7 and the later one gets the
    // selection; the answer is 0 whether a row was found or not.
    EXPECT_EQ(DBExchangeNumValue(9, 7, 0), 0);
    EXPECT_EQ(driver.Inspect(List()).selection, 2) << "the last row of item data 7";
    EXPECT_EQ(DBExchangeNumValue(9, 1234, 0), 0);
    EXPECT_EQ(driver.Inspect(List()).selection, 2) << "no row has 1234: nothing changes";

    // The later row of item data 7 already shows "Mur": neither row changes.
    EXPECT_EQ(DBExchangeStrValue(7, 7, "Mur"), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apres\tvert", "Mur\tbleu", "Mur\trouge", "Zinc\tgris"}));
    // A new name replaces the first column of both, each at its place.
    EXPECT_EQ(DBExchangeStrValue(7, 7, "Sol"), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apres\tvert", "Sol\tbleu", "Sol\trouge", "Zinc\tgris"}));
    // Rows are walked from the bottom up: row 2 is replaced first, then row 1, which is left
    // selected.
    EXPECT_EQ(driver.Inspect(List()).selection, 1) << "the last row replaced";
    // The second column: one that begins with the text stops the walk.
    EXPECT_EQ(DBExchangeStrValue(11, 7, "rou"), 1);
    // Row 2 shows "rouge", which begins with "rou", so the walk ends there and row 1 keeps "bleu".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apres\tvert", "Sol\tbleu", "Sol\trouge", "Zinc\tgris"}));
    EXPECT_EQ(DBExchangeStrValue(11, 9, "noir"), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apres\tvert", "Sol\tbleu", "Sol\trouge", "Zinc\tnoir"}));
    EXPECT_EQ(DBExchangeStrValue(11, 3, ""), 1) << "every text begins with the empty one";
    EXPECT_EQ(Rows()[0], "Apres\tvert");

    // A replaced row stays within 2047 characters.
    EXPECT_EQ(DBExchangeStrValue(7, 9, std::string(3000, 'x').c_str()), 1);
    EXPECT_EQ(Rows()[3].size(), DBFormListBox::kMaxRowText);

    EXPECT_EQ(DBExchangeNumValue(4, 0, 0), 0);
    EXPECT_EQ(DBExchangeNumValue(4, 1, 0), 0);
    EXPECT_EQ(DBExchangeNumValue(42, 0, 0), 0) << "unknown command";
    // Command 3 clears the rows but leaves the list box, so the count that follows is 0 and not
    // -1.
    DBExchangeNumValue(3, 0, 0);
    EXPECT_EQ(DBExchangeNumValue(5, 0, 0), 0);
}

TEST_F(DBFormList, ChosenRowIsCopiedIntoTheTargets)
{
    ASSERT_EQ(SubclassDBForm(form, placeholder), 1);
    // Command 6 registers a window for slot 0, 1 or 2. Slot 3 below gets the same answer, so the
    // form's unchanged text is the sole sign that it was ignored.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(DBExchangeNumValue(6, reinterpret_cast<intptr_t>(targets[slot]), slot), 0);
    EXPECT_EQ(DBExchangeNumValue(6, reinterpret_cast<intptr_t>(form), 3), 0) << "no such slot: ignored";
    Add("12\tFaience\tRouge\t20 x 20", 4711);
    Add("13\tGres", 4712);

    driver.Pick(List(), "12\tFaience\tRouge\t20 x 20");
    // Slot 1 takes the third column and slot 2 the fourth. Slot 0 takes the item data as text and
    // not a column.
    EXPECT_EQ(Text(targets[1]), "Rouge");
    EXPECT_EQ(Text(targets[2]), "20 x 20");
    EXPECT_EQ(Text(targets[0]), "4711");
    EXPECT_EQ(Text(form), "form") << "the ignored slot took nothing";

    driver.Pick(List(), "13\tGres");
    // This row has one tab. The copy is all or nothing, so slot 0 also keeps 4711 and does not
    // change to 4712.
    EXPECT_EQ(Text(targets[1]), "Rouge") << "fewer than three tabs: nothing copied";
    EXPECT_EQ(Text(targets[0]), "4711");

    // The list box taking the focus marks the form for an update.
    SetFocus(targets[2]);
    // Point (5, 5) lies on the first row, so this one click both moves the focus and makes a
    // choice, and the choice writes slot 0 last.
    driver.Click(List(), POINT{5, 5});
    EXPECT_TRUE(driver.Inspect(List()).focused);
    EXPECT_EQ(Text(targets[0]), "4711") << "set to \"Update\", then the click chose the first row again";
    // The focus has to leave the list box first, or SetFocToLst would have nothing to change. No
    // choice follows this time, so "Update" stays in slot 0.
    SetFocus(targets[2]);
    EXPECT_EQ(SetFocToLst(), 1);
    driver.RunUntilIdle();
    EXPECT_TRUE(driver.Inspect(List()).focused);
    EXPECT_EQ(Text(targets[0]), "Update");
}

TEST_F(DBFormList, CleanupGivesTheFormItsProcedureBack)
{
    ASSERT_EQ(SubclassDBForm(form, placeholder), 1);
    // The form outlives the engine here. Left subclassed, it would go on sending its messages to
    // an engine that has been shut down.
    EXPECT_EQ(CleanupDLL(), 1);
    EXPECT_EQ(GetWindowLongPtrA(form, GWLP_WNDPROC), formProcedure);
    EXPECT_EQ(SubclassDBForm(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace fliesen
