// The command-UI object of widgets: a command's update shown on a button widget.
#include <gtest/gtest.h>

#include "WidgetTestHost.h"
#include "framework/CtkCmdUI.h"
#include "widgets/CtwButton.h"

namespace command_ui_test {
namespace {

using widget_test::kChildVisible;

// Answers the update of command 500 only; carries out no command at all.
class UpdateTarget : public CCmdTarget {
public:
    // Tests change this between updates to see the button follow.
    int check = 1;
    // MFC calls this with CN_UPDATE_COMMAND_UI to have the state filled in, and may call again
    // with CN_COMMAND and a non-null info only to learn whether a handler exists. Refusing the
    // second kind makes the target one without a handler.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (id != 500 || code != CN_UPDATE_COMMAND_UI || info)
            return FALSE;
        auto* ui = static_cast<CCmdUI*>(extra);
        ui->SetRadio(check);
        ui->SetText("changed");
        // Setting the enabled state here keeps DoUpdate from deciding it by itself. Without this
        // call, command 500 would be disabled, as nobody carries it out.
        ui->Enable(TRUE);
        return TRUE;
    }
};

class CommandUI : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        button = new CtwButton;
        ASSERT_TRUE(button->Create(panel, "Go", CtvRect(10, 10, 90, 30), 2));
    }
    widget_test::ProbeWidget* panel = nullptr;
    CtwButton* button = nullptr;
};

TEST_F(CommandUI, AnUpdateChecksTheButtonAndLeavesItsText)
{
    UpdateTarget target;
    CtkCmdUI ui(button, 500);
    EXPECT_TRUE(ui.DoUpdate(&target, TRUE));
    EXPECT_EQ(button->GetCheck(), 1);
    // The target did call SetText with another caption, so the widget's command-UI object must
    // have ignored it.
    EXPECT_EQ(button->GetText(), CtvString("Go"));
    EXPECT_TRUE(button->IsWindowEnabled());

    target.check = 0;
    ui.DoUpdate(&target, TRUE);
    EXPECT_EQ(button->GetCheck(), 0);
}

TEST_F(CommandUI, ACommandNobodyAnswersOrCarriesOutIsDisabled)
{
    UpdateTarget target;
    // Id 501 is refused both as an update and as a command, so DoUpdate with TRUE disables the
    // button.
    CtkCmdUI ui(button, 501);
    EXPECT_FALSE(ui.DoUpdate(&target, TRUE));
    EXPECT_FALSE(button->IsWindowEnabled());
    EXPECT_EQ(button->GetCheck(), 0);

    // Without disabling, an unanswered update leaves the widget as it is.
    button->SetEnabled(true);
    ui.DoUpdate(&target, FALSE);
    EXPECT_TRUE(button->IsWindowEnabled());
}

TEST_F(CommandUI, AWidgetWithoutACheckStateOnlyTakesTheEnabledState)
{
    UpdateTarget target;
    CtkCmdUI ui(panel, 500);
    // The target sets a check and a text as well, but only the enabled state has an effect on this
    // panel.
    ui.DoUpdate(&target, TRUE);
    EXPECT_TRUE(panel->IsWindowEnabled());
    CtkCmdUI none(nullptr, 500);
    EXPECT_TRUE(none.DoUpdate(&target, TRUE)) << "nothing to show it on";
}

}  // namespace
}  // namespace command_ui_test
