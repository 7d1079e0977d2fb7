// The application object: its version, its preferences file setting, the fatal-error messages of
// its message loop and the message prompter, driven headless with scripted message boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "core/CtvMessageServer.h"
#include "framework/CtkApplication.h"
#include "framework/CtqApplication.h"
#include "framework/CtqDocument.h"
#include "framework/CtqMessagePrompter.h"
#include "mfc/CWnd.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/testing/Driver.h"

namespace application_test {
namespace {

// The application, with its settings in an INI file of a temporary folder.
class TestApplication : public CtqApplication {
public:
    explicit TestApplication(const win::TemporaryFolder& folder) : CtqApplication("Orbisnap")
    {
        InitApplication();
        SetName("Orbisnap");
        // The profile name is held as malloc memory, as in MFC, so the old string is released with
        // free and strdup supplies the new one; a pointer into the temporary string would dangle
        // after this line.
        std::free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = strdup(folder.Windows("settings.ini").c_str());
    }
};

// A window whose handler of WM_USER runs the test's action.
class ActionWindow : public CWnd {
public:
    std::function<void()> action;
    // The window is destroyed in the body, while action and this class's WindowProc still exist
    // for the messages that destruction sends.
    ~ActionWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            // An exception from the action passes out of WindowProc to whoever dispatched the
            // message. An empty action would throw std::bad_function_call, so it has to be set
            // before WM_USER arrives.
            action();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The order of the members matters: app reads the folder's path when it is built, and it is
// destroyed before the folder that holds its settings file.
class Application : public ::testing::Test {
protected:
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    TestApplication app{folder};
};

TEST_F(Application, TheVersionComesFromTheProgramsVersionResource)
{
    // Starting from -1 shows that GetFileVersion writes zeros when it finds no version, rather
    // than leaving the arguments alone.
    int numbers[4] = {-1, -1, -1, -1};
    app.GetFileVersion(numbers[0], numbers[1], numbers[2], numbers[3]);
    EXPECT_EQ((std::vector<int>(numbers, numbers + 4)), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(app.GetVersionString().ToStdString(), "0.0");

    HMODULE module = ::LoadLibraryA("versioned_module.dll");
    ASSERT_NE(module, nullptr);
    app.m_hInstance = module;
    app.GetFileVersion(numbers[0], numbers[1], numbers[2], numbers[3]);
    EXPECT_EQ((std::vector<int>(numbers, numbers + 4)), (std::vector<int>{3, 14, 15, 926}));
    EXPECT_EQ(app.GetVersionString().ToStdString(), "3.14");
    EXPECT_EQ(app.GetVersionFormat().ToStdString(), "%d.%d.%d (Build %d)");
    ::FreeLibrary(module);
}

TEST_F(Application, AnEmptySettingGivesTheDefaultPathWrittenBackAndHandedToTheKernel)
{
    // The default path is built from the program's folder, so the program is made to appear in the
    // temporary one. The override is global and is cleared as soon as the settings are read,
    // before any assertion can leave the test.
    win::SetProgramPathOverride(folder.Posix("orbisnap"));
    app.ReadSettings();
    win::SetProgramPathOverride(std::nullopt);
    const std::string expected = folder.Windows("Orbisnap.ini");
    EXPECT_EQ(app.GetPreferencesFile().ToStdString(), expected);
    EXPECT_STREQ(app.GetProfileString("", "Preferences File"), expected.c_str());
    EXPECT_EQ(GetPreferencesKernel().GetFileName().ToStdString(), expected);

    // A path already set is taken as it is.
    const std::string other = folder.Windows("other.tvml");
    app.WriteProfileString("", "Preferences File", other.c_str());
    app.ReadSettings();
    EXPECT_EQ(app.GetPreferencesFile().ToStdString(), other);
    EXPECT_EQ(GetPreferencesKernel().GetFileName().ToStdString(), other);
    EXPECT_EQ(CtvApplication::Instance(), static_cast<CtvApplication*>(&app));
}

TEST_F(Application, AnExceptionInAHandlerEndsTheLoopWithAFatalErrorMessage)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* message;
    };
    const Case cases[] = {
        // The installed handler is called directly: a real allocation of that size would stop
        // the address sanitizer rather than the allocator.
        {"out of memory", [] { std::get_new_handler()(); }, "Orbisnap has run out of memory. Aborting."},
        {"other", [] { throw std::runtime_error("broken"); }, "Orbisnap internal error. Aborting."},
    };
    for (const Case& c : cases) {
        // The flag is static and would carry over from the out of memory case into the next one.
        CtvApplication::SetOutOfMemory(false);
        ActionWindow window;
        window.action = c.fault;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // Handles the messages of the window's creation first, so that the loop under test starts
        // with WM_USER.
        driver.RunUntilIdle();
        // Posted, not sent, so the handler runs inside app.Run, where the loop can catch the
        // exception. The answer to the message box is also queued beforehand, because Run does not
        // return until the box has been dealt with.
        window.PostMessage(WM_USER, 0, 0);
        driver.AnswerMessageBox(IDOK, std::string(c.message));
        EXPECT_EQ(app.Run(), -1) << c.name;
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_EQ(driver.MessageBoxes().back().text, c.message);
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, MB_ICONHAND) << c.name;
    }
    // One box for each case: neither fault was reported twice.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(std::get_new_handler(), nullptr);  // the loop's handler goes with it
    CtvApplication::SetOutOfMemory(false);
}

TEST_F(Application, TheNewHandlerMarksMemoryAsExhaustedAndThrowsBadAlloc)
{
    // Cleared first, so that the true seen below can come from the handler alone, and cleared
    // again at the end because later tests share the flag.
    CtvApplication::SetOutOfMemory(false);
    EXPECT_THROW(CtqApplication::OnOutOfMemory(), std::bad_alloc);
    EXPECT_TRUE(CtvApplication::IsOutOfMemory());
    CtvApplication::SetOutOfMemory(false);
}

TEST_F(Application, ATranslatedFatalErrorTextIsFilledInNotFormatted)
{
    // A message file's text is no format: only its "%s" takes the name.
    CtvMessageServer::GetInstance()->Add(CtvApplication::kInternalErrorMessage, "%n%d: %s stopped.");
    // The answer is queued before the call, since ReportFatalError shows its box before it
    // returns.
    driver.AnswerMessageBox(IDOK);
    app.ReportFatalError(nullptr);
    CtvMessageServer::GetInstance()->Add(CtvApplication::kInternalErrorMessage, "");
    // The message server is shared by the whole process, so the entry is overwritten before this
    // assertion, which would leave the test at once on failure.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "%n%d: Orbisnap stopped.");
}

TEST_F(Application, PromptMapsButtonsDefaultsAndAnswers)
{
    CtqMessagePrompter prompter;
    driver.AnswerMessageBox(IDNO);
    // Button set 3 is Yes, No and Cancel, and default 3 is the third of them, Cancel. The answers
    // have numbers of their own: IDNO comes back as 4.
    EXPECT_EQ(prompter.Prompt("Save?", CtvMessagePrompter::kIconQuestion, 3, 3, 0), 4);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const UINT type = driver.MessageBoxes()[0].type;
    EXPECT_EQ(type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(type & MB_DEFMASK, MB_DEFBUTTON3);
    EXPECT_EQ(type & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_FALSE(driver.Beeps().empty());

    struct Case {
        int buttons, answer, result;
    };
    // Each row is a button set, the scripted answer and the expected result. The result depends on
    // the button and not on its position: in set 5, Abort, Retry and Ignore give 5, 6 and 7.
    const Case cases[] = {
        {1, IDOK, 1}, {1, IDCANCEL, 2}, {2, IDYES, 3}, {5, IDABORT, 5}, {5, IDRETRY, 6}, {5, IDIGNORE, 7},
    };
    for (const Case& c : cases) {
        driver.AnswerMessageBox(c.answer);
        EXPECT_EQ(prompter.Prompt("?", 99, c.buttons, 1, 0), c.result) << "answer " << c.answer;
        // Default 1 is MB_DEFBUTTON1, whose value is 0, so no default bits are expected.
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_DEFMASK, 0u);
    }
    // Unknown button sets show OK alone.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(prompter.Prompt("?", 0, 42, 2, 0), 1);
    EXPECT_EQ(driver.MessageBoxes().back().type & MB_TYPEMASK, MB_OK);
}

TEST_F(Application, TheDocumentAnswersTheApplicationAndTheWaitCursorNests)
{
    CtqDocument document;
    EXPECT_EQ(document.GetApplication(), static_cast<CtvApplication*>(&app));
    CtkBeginWaitCursor();
    CtkBeginWaitCursor();
    // Two begins and one end leave one wait open, so the wait cursor must still be showing; the
    // second end closes it and the cursor changes.
    CtkEndWaitCursor();
    EXPECT_EQ(::GetCursor(), app.LoadStandardCursor(IDC_WAIT));
    CtkEndWaitCursor();
    EXPECT_NE(::GetCursor(), app.LoadStandardCursor(IDC_WAIT));
}

}  // namespace
}  // namespace application_test
