// The about box and the preferences dialog, run as the person does, with pictures of both.
#include "WizardFixture.h"

#include <cstdio>
#include <functional>

#include "app/CstimDoc.h"
#include "app/CstimPrefsDlg.h"
#include "app/resource.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinDialog.h"

namespace wizard_test {
namespace {

// The zeroed buffer makes a missing window or a failed read come back as an empty string, so the
// caller's comparison fails cleanly. Text beyond 255 characters is cut.
std::string TextOf(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

TEST_F(WizardFixture, TheAboutBoxShowsTheTitleAndTheVersion)
{
    // Filled by reference from the step inside the wizard and compared after InitInstance returns.
    // They stay empty if the about box is not found, because ASSERT_NE leaves only the lambda it
    // stands in.
    std::string caption, title, version;
    // Lined up before the step that presses the help button, so the choice is ready when the menu
    // appears.
    driver.ChooseMenuItem(CstimPage::kAboutCommand);
    driver.Then([&] { driver.Click(PageButton(1, Page(1)->GetHelpButtonId())); });
    driver.Then([&] {
        HWND about = driver.FindTopLevel(nullptr, "About Orbisnap");
        ASSERT_NE(about, nullptr);
        caption = TextOf(about);
        title = TextOf(::GetDlgItem(about, IDC_PRODUCT_TITLE));
        version = TextOf(::GetDlgItem(about, IDC_VERSION));
        EXPECT_TRUE(win::SavePng(driver.Capture(about), test_support::OutputPath("orbisnap-about-box.png")));
        driver.Click(::GetDlgItem(about, IDOK));
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(caption, "About Orbisnap");
    EXPECT_EQ(title, "Orbisnap");
    EXPECT_EQ(version, "Version 1.0.0 (Build 1)");  // the program's version resource
}

class Preferences : public WizardFixture {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from a new document with
    // its initial values, such as a render height of 250.
    Preferences()
    {
        document = std::make_unique<CstimDoc>();
    }
    ~Preferences() override { document.reset(); }

    // Runs the dialog; the steps given before run inside it. Answers DoModal's result.
    INT_PTR Run()
    {
        // A new dialog each time over the same document, so a second run in one test shows what
        // the first one stored. DoModal returns only once the dialog is closed, so the steps must
        // end by pressing OK or Cancel.
        CstimPrefsDlg dialog(nullptr, document.get());
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(driver.ScriptDone());
        return result;
    }
    // The step is copied into the queued lambda because it runs later, inside Run. The dialog is
    // looked up by its caption at that moment, since it does not exist yet when the step is
    // queued.
    void Then(std::function<void(HWND)> step)
    {
        driver.Then([this, step] {
            HWND dialog = driver.FindTopLevel(nullptr, "Preferences");
            ASSERT_NE(dialog, nullptr);
            step(dialog);
        });
    }
    static void Type(HWND dialog, int id, const char* text) { ::SetDlgItemTextA(dialog, id, text); }
    // CheckDlgButton sets the state without a BN_CLICKED notification, so what is tested is the
    // state the dialog reads on OK, not a click handler.
    static void Check(HWND dialog, int id, bool on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Press(HWND dialog, int id) { driver.Click(::GetDlgItem(dialog, id)); }

    std::unique_ptr<CstimDoc> document;
};

TEST_F(Preferences, RefusedValuesKeepTheDialogOpenAndCopyNothing)
{
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // 0 and 101 lie just outside the accepted range of 1 to 100; "short" is not a number at all.
    const Case cases[] = {
        {IDC_JPEG_QUALITY, "0", "Please enter a whole number between 1 and 100."},
        {IDC_JPEG_QUALITY, "101", "Please enter a whole number between 1 and 100."},
        {IDC_DEFAULT_FOCAL, "short", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Then([&](HWND dialog) {
            // The tick and the height of 777 are acceptable in themselves. They are entered along
            // with the bad value so that a dialog copying fields before checking all of them would
            // be caught by the document checks below.
            Check(dialog, IDC_ROTATE, true);
            Type(dialog, IDC_RENDER_HEIGHT, "777");
            Type(dialog, c.id, c.text);
            Press(dialog, IDOK);
        });
        // Queued between the two steps because the message box comes up after OK is pressed and
        // must be answered before Cancel can be.
        driver.AnswerMessageBox(IDOK, std::string(c.message));
        Then([&](HWND dialog) { Press(dialog, IDCANCEL); });  // still open
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_FALSE(document->m_rotate);
        EXPECT_EQ(document->m_renderHeight, 250);
    }
}

TEST_F(Preferences, OkCopiesEveryValue)
{
    Then([&](HWND dialog) {
        // The document's values are shown.
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_AUTO_CROP), static_cast<UINT>(BST_CHECKED));
        char text[32] = {};
        ::GetDlgItemTextA(dialog, IDC_DEFAULT_FOCAL, text, sizeof(text));
        EXPECT_STREQ(text, "40");
        // Taken before anything is changed, so the picture shows the document's own values.
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog), test_support::OutputPath("orbisnap-preferences.png")));
        Check(dialog, IDC_ROTATE, true);
        Check(dialog, IDC_FLIP, true);
        Check(dialog, IDC_AUTO_CROP, false);
        Check(dialog, IDC_HIGH_DEFINITION, true);
        Type(dialog, IDC_DEFAULT_FOCAL, "35.5");
        Type(dialog, IDC_RENDER_HEIGHT, "300");
        Type(dialog, IDC_HD_RENDER_HEIGHT, "900");
        Type(dialog, IDC_JPEG_QUALITY, "85");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_TRUE(document->m_rotate);
    EXPECT_TRUE(document->m_flip);
    EXPECT_FALSE(document->m_autoCrop);
    EXPECT_TRUE(document->IsHighDefinition());
    EXPECT_DOUBLE_EQ(document->m_defaultFocal, 35.5);
    EXPECT_EQ(document->m_renderHeight, 300);
    EXPECT_EQ(document->m_hdRenderHeight, 900);
    EXPECT_EQ(document->m_jpegQuality, 85);
    // The full sphere box was left alone, so the project type must not move with the other values.
    EXPECT_EQ(document->m_projectType, 0);
}

TEST_F(Preferences, FullSphereIsSwitchedOnAndOff)
{
    Then([&](HWND dialog) {
        Check(dialog, IDC_FULL_SPHERE, true);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(document->m_projectType, 3);

    // Starts false, so the check after the run also fails if the step never got as far as reading
    // the box.
    bool shownChecked = false;
    Then([&](HWND dialog) {
        shownChecked = ::IsDlgButtonChecked(dialog, IDC_FULL_SPHERE) == BST_CHECKED;
        Check(dialog, IDC_FULL_SPHERE, false);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_TRUE(shownChecked);
    EXPECT_EQ(document->m_projectType, 0);

    // A mosaic type is no business of the dialog's.
    document->m_projectType = 1;
    // Nothing is touched before OK, and type 1 must survive. A dialog that always wrote 3 or 0
    // according to the box would fail here.
    Then([&](HWND dialog) { Press(dialog, IDOK); });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(document->m_projectType, 1);
}

}  // namespace
}  // namespace wizard_test
