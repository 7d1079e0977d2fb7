// The room's tiling page in the host's room dialogs.
#include "FormDoubles.h"
#include "TegulonFixture.h"
#include "tegulon/Program.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "win/WinMessageBox.h"

namespace tegulon::testing {
namespace {

// Checks when the host's room dialog gets a tiling page, with form doubles that record the page's
// calls in place of the real form. SetUp puts a plan on room 50 and leaves room 51 bare, so that
// the two rooms give the two outcomes. RunRoomDialog queues the closing OK first and opens the
// dialog afterwards, as the queued steps run while the dialog is up.
class RoomPageTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        Forms() = FormAnswers();
        UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 40 0 0 4 0\nwall 41 4 0 4 3\nwall 42 4 3 0 3\n"
                                      "wall 43 0 3 0 0\nroom 50 40 41 42 43\n"
                                      "wall 44 6 0 9 0\nwall 45 9 0 9 2\nwall 46 9 2 6 2\nwall 47 6 2 6 0\n"
                                      "room 51 44 45 46 47\n"));
        ASSERT_TRUE(Start());
        // Room 50 carries a plan, room 51 none.
        ASSERT_TRUE(RetileElement(50, kKeyFloor, true));
        Zudedor().FPInitialize(0);
        Zudedor().UpdateFP(1);
    }
    // The room dialog on `room`, closed with OK once it shows.
    void RunRoomDialog(LONG dialog, int32_t room)
    {
        driver.Then([] {});  // the dialog's first idle: it shows
        // Posted and not sent, so the step returns before the dialog begins to close.
        driver.Then([] { ::PostMessageA(::GetActiveWindow(), WM_COMMAND, IDOK, 0); });
        Host()->OpenRoomDialog(dialog, room);
        driver.RunUntilIdle();
    }
};

TEST_F(RoomPageTest, TiledRoomGetsItsPageInBothRoomDialogs)
{
    for (LONG dialog : {4373, 4111}) {
        Forms().roomPageCalls.clear();
        // The host's record keeps growing over both dialogs, so each pass compares with its own
        // starting count.
        const size_t pages = Host()->Record().dialogPages.size();
        RunRoomDialog(dialog, 50);
        // The order matters: the page is loaded, then put on its tab, and unloaded when the dialog
        // goes.
        EXPECT_EQ(Forms().roomPageCalls, (std::vector<std::string>{"load", "tab", "unload"})) << dialog;
        EXPECT_EQ(Host()->Record().dialogPages.size(), pages + 1) << dialog;
        EXPECT_EQ(main->propPageElementID, 0);
    }
}

TEST_F(RoomPageTest, RoomWithoutTilingGetsNoPage)
{
    RunRoomDialog(4373, 51);
    EXPECT_TRUE(Forms().roomPageCalls.empty());
    EXPECT_TRUE(Host()->Record().dialogPages.empty());
}

TEST_F(RoomPageTest, PageTheHostRefusesIsReported)
{
    Host()->FailMember("AddDialogPage");
    driver.Then([] {});
    driver.AnswerMessageBox(IDOK, "Ne peut pas ajouter de pages dallées");
    // The room dialog opens even without the page, so it still needs its OK after the message.
    driver.Then([] { ::PostMessageA(::GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    Host()->OpenRoomDialog(4373, 50);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace tegulon::testing
