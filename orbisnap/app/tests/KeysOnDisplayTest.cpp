// The wizard on an X server of the test's own, under a window manager, driven by keys alone as a
// person without a mouse drives it: from the output page, after changing the quality, to a print
// written through the file dialog. The keys are xdotool's, read from the display.
#include "WizardOnDisplay.h"

#include <filesystem>
#include <string>

#include "app/CstimDoc.h"
#include "app/CstimPageSave.h"
#include "framework/ClfLookAndFeel.h"
#include "testsupport/RunTool.h"
#include "win/WinWindow.h"

namespace wizard_test {
namespace {

class KeysOnDisplay : public WizardOnDisplay {
protected:
    void SetUp() override { OpenDisplay(x11test::Desktop::Openbox); }
    static void TearDownTestSuite() { x11test::VirtualDisplay::StopShared(); }

    // Keys pressed on the display (xdotool's names, or text typed) once the window that is to take
    // them has the keyboard: the step waits until the wizard has read them into its queue, so that
    // its loop takes them before the script goes on.
    void Press(const std::string& keys, bool type = false)
    {
        WaitForKeyboard();
        ASSERT_EQ(Xdotool(type ? "type --delay 20 '" + keys + "'" : "key " + keys), 0) << keys;
        WaitForInput(WM_KEYDOWN, WM_KEYDOWN);
    }
    static int FocusedId()
    {
        const auto* widget = dynamic_cast<CtwWidget*>(CWnd::FromHandlePermanent(::GetFocus()));
        return widget ? widget->GetId() : -1;
    }
    static CstimDoc* Document() { return CstimApp::GetDocument(); }
    // The text of the message box shown last, when it is still up.
    std::string OpenBox() const
    {
        const auto& boxes = driver.MessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().text;
    }
};

TEST_F(KeysOnDisplay, FromTheOutputPageToASavedPrintAfterChangingTheQuality)
{
    const std::string print = work.Posix("print.jpg");
    int announcedWidth = 0, announcedHeight = 0;
    driver.Then([&] {
        LoadViews(2);
        ASSERT_EQ(::GetFocus(), Page(2)->GetSafeHwnd());
        Press("Return");  // Process >
    });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 5);
        Press("Return");  // Next >
    });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 6);
        Press("Tab");
    });
    // The choices first, then the fields.
    for (int id : {CstimPageSave::kWebId, CstimPageSave::kPrintId, CstimPageSave::kQuickTimeId})
        driver.Then([&, id] {
            EXPECT_EQ(FocusedId(), id);
            Press("Tab");
        });
    driver.Then([&] {
        ASSERT_EQ(FocusedId(), CstimPageSave::kQualityEditId);
        Press("6", true);  // over the selected number
    });
    driver.Then([&] {
        EXPECT_EQ(Document()->m_jpegQuality, 60);
        Press("Tab");
    });
    // On round the fields (the bandwidths wait for an estimate) and the refresh, to the print.
    for (int id : {CstimPageSave::kQualityLevelId, CstimPageSave::kQualitySliderId, CstimPageSave::kRefreshId,
                   CstimPageSave::kWebId})
        driver.Then([&, id] {
            EXPECT_EQ(FocusedId(), id);
            Press("Tab");
        });
    driver.Then([&] {
        ASSERT_EQ(FocusedId(), CstimPageSave::kPrintId);
        Press("space");
    });
    driver.Then([&] {
        ASSERT_EQ(CurrentPage(), 6);
        EXPECT_EQ(Document()->GetRenderResolution(), CstimDoc::kPrint);
        EXPECT_EQ(FocusedId(), CstimPageSave::kPrintId) << "the choice keeps the focus";
        CtwWidget* save = Page(6)->FindMappedItem(CstimPageSave::kSaveId);
        EXPECT_TRUE(save->GetStateFlags() & ClfStateDefault) << "Save is not shown as what Return presses";
        ASSERT_TRUE(Document()->GetAnnouncedPrintSize(announcedWidth, announcedHeight));
        Press("Return");  // Save
    });
    driver.Then([&] {
        EXPECT_EQ(OpenBox(), "Rendering in high quality may take several minutes depending on your computer and the "
                             "panorama. Do you want to continue?");
        Press("Return");  // Yes: the print is rendered, then the file dialog asks where to save it
    });
    driver.Then([&] {
        ASSERT_EQ(driver.CommonDialogs().size(), 1u) << "no file dialog after the print's render";
        Press(print, true);
    });
    driver.Then([&] { Press("Return"); });
    driver.Then([&] {
        EXPECT_EQ(OpenBox(), SavedMessage(print));
        Press("Return");
    });
    driver.Then([&] {
        EXPECT_EQ(CurrentPage(), 6);
        Press("Escape");
    });
    driver.Then([&] {
        EXPECT_EQ(OpenBox(), kQuitQuestion);
        Press("Return");
    });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_TRUE(std::filesystem::exists(print)) << print;
    EXPECT_EQ(test_support::RunTool("identify -format '%m %wx%h' '" + print + "'"),
              "JPEG " + std::to_string(announcedWidth) + "x" + std::to_string(announcedHeight));
}

}  // namespace
}  // namespace wizard_test
