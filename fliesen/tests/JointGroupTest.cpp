/*
 * Drives the joint group dialog as the host and a user would: FliesenGroupAction creates it hidden
 * (1), empties the groups (2), shows it (3) or adds a group record (4), and the driver then clicks
 * its controls. Two things are kept side by side, the rows of the list box with an id each, and a
 * table of entries found by that id. They can differ, since a row may have no entries, and much of
 * the checking is about that. Groups can be added only while the dialog exists, so each test
 * creates it with action 1 first or expects the addition to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TileFixture.h"
#include "fliesen/JointGroupDialog.h"
#include "win/ByteOrder.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

constexpr uint32_t kFirstNewId = 268435456;

// A group record: "FEFG", the entry count at 12 and `entries` x 16 bytes from 14 (entry i holds
// i+1 in its first value), cut or padded to `size` bytes.
std::vector<uint8_t> GroupRecord(uint16_t count, size_t entries, const char* magic = "FEFG")
{
    std::vector<uint8_t> bytes(14 + 16 * entries, 0);
    std::memcpy(bytes.data(), magic, 4);
    // The count is written as given and need not match the entries that follow. GroupRecord(3, 2)
    // is 14 + 16 * 2 = 46 bytes long but announces three entries, which would take 62.
    win::WriteLittleEndian16(bytes.data() + 12, count);
    for (size_t i = 0; i < entries; ++i)
        win::WriteLittleEndian32(bytes.data() + 14 + 16 * i, static_cast<uint32_t>(i + 1));
    return bytes;
}

class JointGroups : public testing::TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        const std::string blue = MakeBitmap("blue.bmp", "blue");
        AddTile(MakeRectangleTile(10, 10), blue, 1);
        AddTile(MakeHexagonTile(5), blue, 2);
        parent = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The qualifier is needed because plain JointGroups names this fixture class here. The
        // dialog object is shared between tests, so both the window and the table are cleared for
        // the next one.
        fliesen::JointGroups().Close();
        fliesen::JointGroups().ClearGroups();
    }

    HWND Dialog() const { return fliesen::JointGroups().Window(); }
    HWND Control(int id) const { return GetDlgItem(Dialog(), id); }
    std::vector<std::string> GroupNames() { return driver.Inspect(Control(2410)).items; }
    uint32_t GroupId(int row) const
    {
        return static_cast<uint32_t>(SendMessageA(Control(2410), LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    }
    // One id can hold several entries, so this is the number of entries in a group and not just
    // whether it exists.
    size_t Entries(uint32_t id) const { return fliesen::JointGroups().Groups().count(id); }
    // The id travels in the pointer-sized argument that action 1 uses for the parent window. The
    // answer is 0 for refused records too, so callers check the result through Entries.
    void AddGroup(const char* name, uint32_t id, const std::vector<uint8_t>& record, int32_t size)
    {
        EXPECT_EQ(FliesenGroupAction(name, record.data(), size, static_cast<intptr_t>(id), 4), 0);
    }

    win::testing::Driver driver;
    HWND parent = nullptr;
};

TEST_F(JointGroups, CreatedHiddenThenShownWithItsGroups)
{
    AddGroup("before the dialog", 5, GroupRecord(1, 1), 30);
    EXPECT_EQ(Entries(5), 0u) << "no dialog: nothing added";
    ASSERT_EQ(FliesenGroupAction(nullptr, nullptr, 0, reinterpret_cast<intptr_t>(parent), 1), 1);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(IsWindowVisible(Dialog()));
    EXPECT_EQ(driver.Inspect(Control(2408)).items.size(), 2u) << "the first two tile entries";
    EXPECT_EQ(driver.Inspect(Control(2408)).selection, 0);

    struct Case {
        const char* what;
        uint32_t id;
        std::vector<uint8_t> record;
        int32_t size;
        size_t entries;
    };
    // The stated size decides what may be read. Two entries need 14 + 32 = 46 bytes and are taken;
    // three need 62 and are refused as a whole, not cut down to the two present. A size of 12 ends
    // before the entries begin at 14, while 14 is a complete record with none.
    const Case cases[] = {
        {"two entries", 7, GroupRecord(2, 2), 46, 2},
        {"another magic", 8, GroupRecord(2, 2, "XXXX"), 46, 0},
        {"shorter than its entries", 9, GroupRecord(3, 2), 46, 0},
        {"below the entry table", 10, GroupRecord(0, 0), 12, 0},
        {"no entries", 11, GroupRecord(0, 0), 14, 0},
    };
    for (const Case& c : cases) {
        AddGroup(c.what, c.id, c.record, c.size);
        EXPECT_EQ(Entries(c.id), c.entries) << c.what;
    }
    // Refused records are listed as well, so a row does not prove that the table has entries for
    // its id. The record sent before the dialog existed left no row.
    EXPECT_EQ(GroupNames().size(), std::size(cases)) << "every group gets its row";
    EXPECT_EQ(GroupId(0), 7u);
    const auto first = fliesen::JointGroups().Groups().find(7);
    EXPECT_EQ(first->second[0], 1u);

    EXPECT_EQ(FliesenGroupAction(nullptr, nullptr, 0, 0, 3), 0);
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_EQ(driver.Inspect(Control(2410)).selection, 0);
    driver.RunUntilIdle();
    win::SavePng(driver.Capture(Dialog()), test_support::OutputPath("joint-group-dialog.png"));  // for a person to look at

    // The spin moves the rotation against its delta.
    driver.Click(Control(2407), POINT{4, 3});
    EXPECT_EQ(driver.Inspect(Control(2405)).text, "-1.00");
    // A decimal comma is accepted on input, but the stepped value comes back with a point: 12.5 -
    // 1 gives 11.50.
    SetWindowTextA(Control(2405), "12,5");
    driver.Click(Control(2407), POINT{4, 3});
    EXPECT_EQ(driver.Inspect(Control(2405)).text, "11.50");

    EXPECT_EQ(FliesenGroupAction(nullptr, nullptr, 0, 0, 2), 0);
    EXPECT_TRUE(fliesen::JointGroups().Groups().empty());
}

TEST_F(JointGroups, AddAndRemoveRows)
{
    ASSERT_EQ(FliesenGroupAction(nullptr, nullptr, 0, reinterpret_cast<intptr_t>(parent), 1), 1);
    FliesenGroupAction(nullptr, nullptr, 0, 0, 3);
    // The table gains entries only through action 4: both new rows get the same id.
    driver.Click(Control(2402));
    driver.Click(Control(2402));
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Neue Gruppe", "Neue Gruppe"}));
    EXPECT_EQ(GroupId(0), kFirstNewId);
    EXPECT_EQ(GroupId(1), kFirstNewId);
    EXPECT_EQ(driver.Inspect(Control(1001)).text, "Neue Gruppe");
    EXPECT_EQ(driver.Inspect(Control(2410)).selection, 1);

    AddGroup("held", kFirstNewId, GroupRecord(1, 1), 30);
    driver.Click(Control(2402));
    // The id is picked from the table, not from the rows. Only now does the table hold 268435456,
    // through the group just added, so the new row gets 268435457, although two earlier rows
    // already carry the first id.
    EXPECT_EQ(GroupId(3), kFirstNewId + 1) << "the smallest id the table does not hold";

    // Removing the last row selects the new last one; the table loses the row's entries.
    driver.Pick(Control(2410), "held");
    driver.Click(Control(2401));
    // Entries are removed by id, so this one deletion takes everything stored under it, while the
    // two other rows with the same id stay in the list.
    EXPECT_EQ(Entries(kFirstNewId), 0u);
    EXPECT_EQ(GroupNames().size(), 3u);
    driver.Pick(Control(2410), "Neue Gruppe");
    const int before = driver.Inspect(Control(2410)).selection;
    driver.Click(Control(2401));
    EXPECT_EQ(driver.Inspect(Control(2410)).selection, before) << "the row that took its place";
    // Row 0 is selected before each click because the button acts on the selection alone. The loop
    // ends only if every click really removes a row.
    while (!GroupNames().empty()) {
        SendMessageA(Control(2410), LB_SETCURSEL, 0, 0);
        driver.Click(Control(2401));
    }
    EXPECT_EQ(driver.Inspect(Control(2410)).selection, -1) << "removing the only row leaves the list empty";
    driver.Click(Control(2401));  // nothing selected: nothing happens
}

TEST_F(JointGroups, DraggingFromTheTileListShowsWhereItCouldGo)
{
    ASSERT_EQ(FliesenGroupAction(nullptr, nullptr, 0, reinterpret_cast<intptr_t>(parent), 1), 1);
    FliesenGroupAction(nullptr, nullptr, 0, 0, 3);
    HWND list = Control(2408);
    // The list captures the mouse on the press, so it goes on receiving the moves while the
    // pointer is over other controls and can set the cursor for what lies below. Control 2303
    // would accept the tile, 2304 would not.
    driver.Press(list, POINT{10, 10});
    EXPECT_EQ(GetCapture(), list);
    driver.MoveTo(Control(2303));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_UPARROW));
    driver.MoveTo(Control(2304));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_NO));
    driver.Release(Control(2304));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

    // A right button selects the row under it.
    RECT second;
    // The rectangle is in the list's client coordinates, the same ones the click takes, so it can
    // be used without conversion.
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    driver.Click(list, POINT{second.left + 5, second.top + 5}, win::testing::Button::Right);
    EXPECT_EQ(driver.Inspect(list).selection, 1);
}

TEST_F(JointGroups, OkAndCancelCloseTheDialog)
{
    for (int button : {IDOK, IDCANCEL}) {
        ASSERT_EQ(FliesenGroupAction(nullptr, nullptr, 0, reinterpret_cast<intptr_t>(parent), 1), 1);
        FliesenGroupAction(nullptr, nullptr, 0, 0, 3);
        // The handle is saved before the click because Dialog() gives null afterwards. The second
        // round also shows that a closed dialog can be created again.
        HWND dialog = Dialog();
        driver.Click(Control(button));
        EXPECT_FALSE(IsWindow(dialog)) << button;
        EXPECT_EQ(Dialog(), nullptr);
        AddGroup("after", 3, GroupRecord(1, 1), 30);
        EXPECT_EQ(Entries(3), 0u) << "no dialog to add to";
    }
}

}  // namespace
}  // namespace fliesen
