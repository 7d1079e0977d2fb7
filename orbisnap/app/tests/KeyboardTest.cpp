// The wizard from the keyboard: the page shown holds the focus, Return clicks its default button
// (the rightmost navigation button, drawn as the default meanwhile) also from a field that has no
// use for Return, Tab goes to its tab stops and a button clicked with Return hands the focus back to
// its page.
#include "WizardFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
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
        EXPECT_FALSE(StateOf(2, CstimPageLoad::kProcessId) & ClfStateFocused) << "no focus shown on a disabled button";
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
        const unsigned process = StateOf(2, CstimPageLoad::kProcessId);
        EXPECT_TRUE((process & ClfStateDefault) && (process & ClfStateFocused)) << "and shows it on Process >";
        EXPECT_EQ(StateOf(2, CstimPageLoad::kAddId) & (ClfStateDown | ClfStateDefault), 0u) << "Add is up again";
    });
    press(VK_RETURN, [] {  // Next >
        ASSERT_EQ(CurrentPage(), 5);
        EXPECT_EQ(Focus(), Page(5)->GetSafeHwnd());
    });
    press(VK_RETURN, [] { ASSERT_EQ(CurrentPage(), 6); });  // Save
    driver.AnswerFileDialog({web});
    driver.AnswerMessageBox(IDOK, SavedMessage(web));
    press(VK_ESCAPE, [] {});
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(std::filesystem::exists(web)) << web;
}

// The output page without a mouse: Tab reaches the web and print choices and the estimate's refresh
// besides the fields, and Return saves from every field that has no use for it, the Save button
// showing so; the quality field keeps its Return, which commits the number typed. (No panorama is
// stitched here: each Save starts a render, which finds nothing to render.)
TEST_F(WizardKeys, TheOutputPageSavesWithReturnFromEveryFieldThatLeavesIt)
{
    auto output = [] { return dynamic_cast<CstimPageSave*>(Page(6)); };
    // A widget of the output page while the wizard shows it, else null.
    auto field = [](int id) { return CurrentPage() == 6 ? Page(6)->FindMappedItem(id) : nullptr; };
    auto focusedId = [] {
        const CtwWidget* widget = dynamic_cast<CtwWidget*>(CWnd::FromHandlePermanent(Focus()));
        return widget ? widget->GetId() : -1;
    };
    std::vector<int> reached;
    driver.Then([&] {
        Page(1)->GotoPage(6);
        ASSERT_EQ(Focus(), Page(6)->GetSafeHwnd());
        driver.PressKey(VK_TAB);
    });
    // Round the page's tab stops once.
    for (int i = 0; i < 10; ++i)
        driver.Then([&] {
            reached.push_back(focusedId());
            driver.PressKey(VK_TAB);
        });
    driver.Then([&] {
        ASSERT_GE(reached.size(), 3u);
        EXPECT_EQ(reached[0], CstimPageSave::kWebId);
        EXPECT_EQ(reached[1], CstimPageSave::kPrintId);
        const auto refresh = std::find(reached.begin(), reached.end(), CstimPageSave::kRefreshId);
        ASSERT_NE(refresh, reached.end()) << "Tab never reaches the estimate's refresh";
        EXPECT_EQ(*std::next(refresh), CstimPageSave::kWebId) << "and round again";
    });

    struct Case {
        int id;
        bool saves;
    };
    static const Case cases[] = {
        {CstimPageSave::kWebId, true},          {CstimPageSave::kPrintId, true},
        {CstimPageSave::kQuickTimeId, true},    {CstimPageSave::kQualityLevelId, true},
        {CstimPageSave::kQualitySliderId, true}, {CstimPageSave::kQualityEditId, false},
    };
    for (const Case& c : cases) {
        auto renders = std::make_shared<int>(0);
        driver.Then([&] { driver.AdvanceTime(kPersonsPause); });  // no second Return of the last
        driver.Then([&, c, renders] {
            ASSERT_TRUE(field(c.id) && field(c.id)->TakeTabFocus()) << c.id;
            EXPECT_EQ((StateOf(6, CstimPageSave::kSaveId) & ClfStateDefault) != 0, c.saves) << c.id;
            *renders = output()->GetRenderCount();
            driver.PressKey(VK_RETURN);
        });
        driver.Then([&, c, renders] {
            ASSERT_EQ(CurrentPage(), 6);
            EXPECT_EQ(output()->GetRenderCount(), *renders + (c.saves ? 1 : 0)) << "Return in field " << c.id;
        });
    }
    // Space chooses print on its picture, and the focus stays there: Return asks to render the print.
    driver.Then([&] {
        ASSERT_TRUE(field(CstimPageSave::kPrintId) && field(CstimPageSave::kPrintId)->TakeTabFocus());
        driver.PressKey(VK_SPACE);
    });
    driver.Then([&] {
        EXPECT_EQ(CstimApp::GetDocument()->GetRenderResolution(), CstimDoc::kPrint);
        EXPECT_EQ(focusedId(), CstimPageSave::kPrintId);
        driver.PressKey(VK_RETURN);
    });
    driver.AnswerMessageBox(IDNO, std::string("Rendering in high quality may take several minutes depending on your "
                                              "computer and the panorama. Do you want to continue?"));
    // Back to the web: Return on the refresh picture refreshes the estimate, which needs a render first.
    driver.Then([&] {
        ASSERT_TRUE(field(CstimPageSave::kWebId) && field(CstimPageSave::kWebId)->TakeTabFocus());
        driver.PressKey(VK_SPACE);
    });
    driver.Then([&] {
        EXPECT_EQ(CstimApp::GetDocument()->GetRenderResolution(), CstimDoc::kWeb);
        ASSERT_TRUE(field(CstimPageSave::kRefreshId) && field(CstimPageSave::kRefreshId)->TakeTabFocus());
        driver.PressKey(VK_RETURN);
    });
    driver.AnswerMessageBox(IDNO, std::string("The first file size estimation needs the render to be performed which "
                                              "can take some time. Do you want to proceed?"));
    driver.Then([&] { driver.PressKey(VK_ESCAPE); });
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
}

// A render takes the focus from the field that had it, so that no key is lost while its fields are
// disabled; once it ends, and the box that asked for it or followed it is gone, the field has the
// focus again and shows it.
TEST_F(WizardKeys, AfterARenderAndItsQuestionTheFieldHasTheFocusAgain)
{
    HWND web = nullptr;
    driver.Then([&] {
        Page(1)->GotoPage(6);
        ASSERT_TRUE(Page(6)->FindMappedItem(CstimPageSave::kWebId)->TakeTabFocus());
        web = Focus();
    });
    // A click on the refresh picture leaves the focus where it is; its question starts a render.
    ClickButton([] { return CstimPageSave::kRefreshId; });
    driver.AnswerMessageBox(IDYES, std::string("The first file size estimation needs the render to be performed which "
                                               "can take some time. Do you want to proceed?"));
    driver.Then([&] {
        EXPECT_EQ(dynamic_cast<CstimPageSave*>(Page(6))->GetRenderCount(), 1);
        EXPECT_EQ(Focus(), web);
        EXPECT_TRUE(StateOf(6, CstimPageSave::kWebId) & ClfStateFocused);
        EXPECT_FALSE(StateOf(6, CstimPageSave::kSaveId) & ClfStateFocused);
        driver.PressKey(VK_ESCAPE);
    });
    driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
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

