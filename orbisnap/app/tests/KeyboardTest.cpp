// The wizard from the keyboard: the page shown holds the focus, Return clicks its default button
// (the rightmost navigation button, drawn as the default meanwhile), Tab goes to its tab stops and a
// button clicked with Return hands the focus back to its page.
#include "WizardFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageSave.h"
#include "app/CstimPageWelcome.h"
#include "core/CtvDatabase.h"
#include "framework/ClfLookAndFeel.h"
#include "win/WinInput.h"

namespace wizard_test {
namespace {

class WizardKeys : public WizardFixture {
protected:
    static std::vector<std::string> Views(int count)
    {
        std::vector<std::string> paths;
        for (int view = 1; view <= count; ++view)
            paths.push_back(std::string(std::getenv("SUITE_TEST_SOURCE_DIR")) + "/testdata/orbisnap/views/view0" +
                            std::to_string(view) + ".jpg");
        return paths;
    }
    static HWND Focus() { return ::GetFocus(); }
    static unsigned StateOf(int page, int id)
    {
        CtwWidget* widget = Page(page)->FindMappedItem(id);
        return widget ? widget->GetStateFlags() : 0;
    }
};

TEST_F(WizardKeys, ReturnAndTabTakeThePagesToASavedPanorama)
{
    const std::string web = work.Posix("web.jpg");
    // Keys are taken once the step that presses them is over: each press ends a step. A person
    // presses them a moment apart.
    auto press = [&](int key, std::function<void()> before) {
        driver.Then([this] { driver.AdvanceTime(kPersonsPause); });
        driver.Then([this, key, before] {
            before();
            driver.PressKey(key);
        });
    };
    press(VK_RETURN, [] {
        ASSERT_EQ(Focus(), Page(1)->GetSafeHwnd()) << "the first page holds the keys from the start";
        EXPECT_TRUE(StateOf(1, CstimPageWelcome::kNextId) & ClfStateDefault) << "Next > is shown as the default";
        EXPECT_FALSE(StateOf(1, Page(1)->GetQuitButtonId()) & ClfStateDefault);
    });
    // "Process >" has nothing to process yet: Return does nothing.
    press(VK_RETURN, [] {
        ASSERT_EQ(CurrentPage(), 2);
        EXPECT_EQ(Focus(), Page(2)->GetSafeHwnd());
    });
    press(VK_TAB, [] { EXPECT_EQ(CurrentPage(), 2); });
    press(VK_RETURN, [] {
        ASSERT_EQ(Focus(), PageButton(2, CstimPageLoad::kAddId)) << "Tab goes to Add";
        const unsigned add = StateOf(2, CstimPageLoad::kAddId);
        EXPECT_TRUE((add & ClfStateFocused) && (add & ClfStateDefault)) << "the focus is shown on Add";
        EXPECT_FALSE(StateOf(2, CstimPageLoad::kProcessId) & ClfStateDefault);
    });
    driver.AnswerFileDialog(Views(3));
    press(VK_RETURN, [] {  // Process >
        int shots = 0;
        for (auto it = CstimApp::GetDocument()->GetKernel().GetDatabase().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ++shots;
        ASSERT_EQ(shots, 3);
        EXPECT_EQ(Focus(), Page(2)->GetSafeHwnd()) << "after Add the page holds the keys again";
        EXPECT_TRUE(StateOf(2, CstimPageLoad::kProcessId) & ClfStateDefault);
        EXPECT_EQ(StateOf(2, CstimPageLoad::kAddId) & (ClfStateDown | ClfStateDefault), 0u) << "Add is up again";
    });
    press(VK_RETURN, [] {  // Next >
        ASSERT_EQ(CurrentPage(), 5);
        EXPECT_EQ(Focus(), Page(5)->GetSafeHwnd());
    });
    press(VK_RETURN, [] { ASSERT_EQ(CurrentPage(), 6); });  // Save
    driver.AnswerFileDialog({web});
    driver.AnswerMessageBox(IDOK, std::string("File saved successfully."));
    press(VK_ESCAPE, [] {});
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(std::filesystem::exists(web)) << web;
}

// Escape asks to quit whichever widget holds the focus; Tab passes over what cannot take it.
TEST_F(WizardKeys, EscapeAsksToQuitAlsoFromAFocusedButton)
{
    driver.Then([&] { driver.PressKey(VK_RETURN); });
    driver.Then([&] { driver.PressKey(VK_TAB, win::testing::kShift); });  // backwards: Remove is disabled
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 2);
        ASSERT_EQ(Focus(), PageButton(2, CstimPageLoad::kAddId));
        driver.PressKey(VK_TAB);  // round to Add itself
    });
    driver.Then([&] {
        ASSERT_EQ(Focus(), PageButton(2, CstimPageLoad::kAddId));
        driver.PressKey(VK_ESCAPE);
    });
    driver.AnswerMessageBox(IDNO, std::string(kQuitQuestion));
    driver.Then([&] { EXPECT_EQ(CurrentPage(), 2); });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
}  // namespace wizard_test
