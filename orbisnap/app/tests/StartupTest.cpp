// Start-up of the wizard: the command line, the message file, the wizard's window and the way out,
// run through the application object's InitInstance on the headless screen.
#include "WizardFixture.h"

#include <cstdio>

#include "app/CstimDoc.h"
#include "app/CstimPageWelcome.h"
#include "app/RegistrySettings.h"
#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvPublisher.h"
#include "framework/CtkDialog.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/CtvPromptOverwriteFileNotifier.h"
#include "mfc/AfxMain.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinPath.h"

namespace wizard_test {
namespace {

constexpr char kParameterError[] = "Erreur de parametre.";

// DocumentWasMade falls back to -1 when the value is absent, so it means something only if the
// value was absent before the start and the document has already gone.
class Startup : public WizardFixture {
protected:
    // The document writes its settings when it goes: a value there shows that one was made.
    bool DocumentWasMade() { return ReadRegistryDword(RegistryValue::kJpegQuality, -1) != -1; }
};

TEST_F(Startup, TheCommandLineNeedsExactlyOneFile)
{
    struct Case {
        std::vector<std::string> arguments;
        bool runs;
        std::string output;  // the output path of a run, in the program's form
    };
    // The arguments carry the POSIX form of the path, and a run is expected to hand back the
    // Windows form.
    const std::string out = work.Posix("out.bmp");
    const std::string outWindows = win::ToWindowsPath(out);
    // The prefix file= is dropped in lower case only. With FILE= the whole argument becomes the
    // output path, prefix included, and its path part is not converted to the Windows form.
    const Case cases[] = {
        {{"-hwnd", "12", out}, true, outWindows},
        {{"-hwnd", "12", "file=" + out}, true, outWindows},
        {{"-hwnd", "12", "FILE=" + out}, true, "FILE=" + out},
        {{"/HWND", "5", "-x", out}, false, ""},  // x is a second file
        {{"-hwnd", out}, false, ""},  // the path is taken as the window number
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += a + " ";
        SCOPED_TRACE(label);
        Restart();
        SetArguments(c.arguments);
        bool wizardShown = false;
        // The steps are queued before InitInstance is called, because that call returns only once
        // the wizard has closed or the command line has been refused.
        if (c.runs) {
            driver.Then([&] { wizardShown = Wizard() && CurrentPage() == 1; });
            QuitWizard();
        } else {
            driver.AnswerMessageBox(IDOK, std::string(kParameterError));
        }
        // The driver's list of boxes keeps growing from case to case, so each case counts from
        // where the last one ended.
        const size_t boxes = driver.MessageBoxes().size();
        // InitInstance returns false after a good run as well as after a refusal. What tells the
        // two apart is the exit status below: 0 for a run, 1 for a refusal.
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);  // the refusal, or the question to quit
        EXPECT_EQ(wizardShown, c.runs);
        EXPECT_EQ(app->GetOutputPath().ToStdString(), c.output);
        EXPECT_EQ(DocumentWasMade(), c.runs);
        EXPECT_EQ(app->ExitInstance(), c.runs ? 0 : 1);
        EXPECT_EQ(CstimApp::GetDocument(), nullptr);
        EXPECT_EQ(CstimApp::GetWizard(), nullptr);
        // Without this the fourth case, a refusal, would still find the value written by the third
        // case's document and seem to have made one itself.
        DeleteRegistryValue(RegistryValue::kJpegQuality);
    }
}

TEST_F(Startup, TheProgramsEntryAnswersTheExitStatus)
{
    // The class library's entry, as the program's main calls it, with this test's application.
    std::string program = this->program.Posix("orbisnap");
    // The arguments are held in named strings because the entry takes writable char pointers,
    // which must stay valid for the whole call.
    std::string flag = "-hwnd";
    std::string out = work.Posix("out.bmp");
    // Here -hwnd takes the path as its number, which leaves no file and gives status 1. The second
    // call puts 12 in between, so the path is left as the file and the status is 0.
    char* bad[] = {program.data(), flag.data(), out.data()};
    driver.AnswerMessageBox(IDOK, std::string(kParameterError));
    EXPECT_EQ(AfxWinMain(3, bad), 1);

    Restart();
    std::string number = "12";
    char* good[] = {program.data(), flag.data(), number.data(), out.data()};
    QuitWizard();
    EXPECT_EQ(AfxWinMain(4, good), 0);
}

TEST_F(Startup, AGoodStartSetsUpTheSceneServicesAndThePreferencesFile)
{
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(static_cast<bool>(CtvDatabase::DefaultMeshCallback()));
    // The same file name must come back from three places: the application, its profile entry and
    // the preferences kernel.
    const CtvString file = app->GetPreferencesFile();
    EXPECT_FALSE(file.IsEmpty());
    EXPECT_EQ(CtvString(app->GetProfileString("", "Preferences File")).ToStdString(), file.ToStdString());
    EXPECT_EQ(app->GetPreferencesKernel().GetFileName().ToStdString(), file.ToStdString());
}

TEST_F(Startup, AnIncompleteMessageFileFallsBackToEnglishWithAWarning)
{
    // This reference is taken once and used after each Restart below, so the server has to be the
    // same object throughout.
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    // Every id but one, and a translated text of another.
    WriteMessageFile(program.Posix("Orbisnap.strings"), 20006022, "1000000 Traduit\n");
    driver.AnswerMessageBox(IDOK, std::string(kMessageFileWarning));
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(server.GetMessage(20006022).ToStdString(), "Output a QuickTime panorama file instead of JPEG");
    // The file did translate this id, yet the default text is expected: one missing id discards
    // the whole file, not just the missing entry.
    EXPECT_EQ(server.GetMessage(1000000).ToStdString(), GetDefaultMessage(1000000));

    // No file at all: the same warning, at every start.
    std::remove(program.Posix("Orbisnap.strings").c_str());
    // Two starts in a row show that the warning is not given once and then remembered.
    for (int start = 0; start < 2; ++start) {
        Restart();
        driver.AnswerMessageBox(IDOK, std::string(kMessageFileWarning));
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }

    // A complete file with an id of its own: no warning, and its extra text is there.
    Restart();
    WriteMessageFile(program.Posix("Orbisnap.strings"), 0, "99999001 An extra text\n");
    const size_t boxes = driver.MessageBoxes().size();
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);  // the quit question alone
    EXPECT_EQ(server.GetMessage(99999001).ToStdString(), "An extra text");
}

TEST_F(Startup, TheWizardIsA600By480DialogWithTheProgramsTitleAndIcon)
{
    // An icon file that holds no icon: the program's own is shown.
    {
        // The inner block closes the stream, so the text is on disk before the icon is looked for.
        std::ofstream corrupt(program.Posix("custom.ico"));
        corrupt << "not an icon";
    }
    EXPECT_TRUE(GetCustomIconPath().IsEmpty());
    driver.Then([&] {
        CstimDlg* wizard = Wizard();
        // A failed ASSERT leaves this lambda alone. The quit step queued after it still closes the
        // wizard.
        ASSERT_NE(wizard, nullptr);
        const CtkDialog::TemplateHeader& header = wizard->GetTemplateHeader();
        // The template is in dialog units, a quarter of the font's average width across and an
        // eighth of its height down. A font of 6 by 13 pixels gives 400 * 6 / 4 = 600 and 296 * 13
        // / 8 = 481, hence the 481 checked below.
        EXPECT_EQ(header.cx, 400);
        EXPECT_EQ(header.cy, 296);
        RECT client{};
        ::GetClientRect(wizard->GetSafeHwnd(), &client);
        EXPECT_EQ(client.right - client.left, 600);
        EXPECT_EQ(client.bottom - client.top, 481);
        char caption[64] = {};
        ::GetWindowTextA(wizard->GetSafeHwnd(), caption, sizeof(caption));
        EXPECT_STREQ(caption, "Orbisnap");
        // The whole style word is compared, so one extra bit fails the test, while the extended
        // style is checked for a single bit.
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(wizard->GetSafeHwnd(), GWL_STYLE)), CstimDlg::kStyle);
        EXPECT_TRUE(::GetWindowLongA(wizard->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_NE(::SendMessageA(wizard->GetSafeHwnd(), WM_GETICON, ICON_BIG, 0), 0);
        // The application's main window is a separate, hidden window, and it must carry the icon
        // too.
        EXPECT_NE(::SendMessageA(app->m_pMainWnd->GetSafeHwnd(), WM_GETICON, ICON_BIG, 0), 0);
        EXPECT_FALSE(app->m_pMainWnd->IsWindowVisible());
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_NE(app->GetBigIcon(), nullptr);
    EXPECT_NE(app->GetSmallIcon(), nullptr);
}

TEST_F(Startup, QuitAsksAndNoKeepsThePage)
{
    // Starting at -1 means that a step which never ran cannot pass for a page.
    int pageAfterNo = -1;
    ClickButton([] { return CstimPageWelcome::kNextId; });
    // The button id is looked up when the step runs, since page 2 does not exist while the script
    // is being written.
    ClickButton([] { return Page(2)->GetQuitButtonId(); });
    driver.AnswerMessageBox(IDNO, std::string(kQuitQuestion));
    driver.Then([&] { pageAfterNo = CurrentPage(); });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(pageAfterNo, 2);
}

TEST_F(Startup, NextStartsAPanoramaAndKeepsAFullSphere)
{
    struct Case {
        int storedType;  // -1: none stored
        int typeAfterNext;
    };
    // The case with nothing stored has to come first: the loop does not delete the type that the
    // second case writes.
    const Case cases[] = {{-1, 0}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedType);
        if (c.storedType >= 0)
            WriteRegistryDword(RegistryValue::kProjectType, c.storedType);
        int page = -1;
        int type = -1;
        ClickButton([] { return CstimPageWelcome::kNextId; });
        // Page and type are copied out while the wizard is up, because the document is gone once
        // the run is over.
        driver.Then([&] {
            page = CurrentPage();
            type = CstimApp::GetDocument()->m_projectType;
        });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_EQ(page, 2);
        EXPECT_EQ(type, c.typeAfterNext);
        Restart();
    }
}

TEST_F(Startup, TheWizardShowsTheKernelsQuestionsAndGrantsOverwrites)
{
    bool overwrite = false;
    int answer = 0;
    // The question outlives the step that publishes it, because its answer is read in a later
    // step, after the box has been closed.
    CtvMessagePromptNotifier question;
    driver.Then([&] {
        CtvPromptOverwriteFileNotifier request("C:\\out.jpg");
        CtvPublisher::Publish(request);
        // The overwrite request is answered by the time Publish returns, and no box is scripted
        // for it.
        overwrite = request.GetAnswer();
        question.SetText("Continue?");
        question.SetIcon(CtvMessagePromptNotifier::kIconQuestion);
        question.SetButtons(CtvMessagePromptNotifier::kButtonsYesNo);
        CtvPublisher::Publish(question);  // the box below answers it
    });
    driver.AnswerMessageBox(IDNO, std::string("Continue?"));
    driver.Then([&] { answer = question.GetAnswer(); });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(overwrite);
    EXPECT_EQ(answer, CtvMessagePromptNotifier::kAnswerNo);
}

}  // namespace
}  // namespace wizard_test
