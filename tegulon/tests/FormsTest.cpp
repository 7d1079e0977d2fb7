// The editor's small forms, driven as a person uses them.
#include <gtest/gtest.h>

#include <string>

#include "mfc/CWinApp.h"
#include "tegulon/Forms.h"
#include "tegulon/resource.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinInput.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace tegulon {
namespace {

class FormsApp : public CWinApp {
public:
    FormsApp() : CWinApp("Tegulon forms") { InitApplication(); }
};

class FormsTest : public ::testing::Test {
protected:
    win::testing::Driver driver;
    FormsApp app;

    // The form now shown, found by its caption.
    HWND Form(const char* caption) const { return driver.FindTopLevel(nullptr, caption); }
};

constexpr const char* kAskSaveCaption = "Fermer l'editeur de calipinage...";

TEST_F(FormsTest, ClosePromptAnswersEachButtonAndKeepsWorkingOnEscape)
{
    struct Case {
        const char* what;
        int button;      // a control, or 0 for a key
        int key;
        int16_t result;
    };
    const Case cases[] = {
        {"apply", IDC_BTNHALVO, 0, 1},     {"save", IDC_BTNSAVE, 0, 6},   {"discard", IDC_BTNNO, 0, 7},
        {"keep working", IDC_BTNCANCEL, 0, 2}, {"Enter", 0, VK_RETURN, 1}, {"Escape", 0, VK_ESCAPE, 2},
    };
    bool captured = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.Then([&] {
            const HWND form = Form(kAskSaveCaption);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(GetWindowLongA(form, GWL_STYLE) & WS_SYSMENU, 0) << "no control box";
            if (!captured) {
                win::SavePng(driver.Capture(form), test_support::OutputPath("tegulon-asksave.png"));
                captured = true;
            }
            if (c.button)
                driver.Click(driver.FindControl(form, c.button));
            else
                driver.PressKey(c.key);
        });
        EXPECT_EQ(RunAskSave(nullptr), c.result);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(Form(kAskSaveCaption), nullptr);
    }
}

}  // namespace
}  // namespace tegulon
