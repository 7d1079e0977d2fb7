// Start-up of the wizard in the test process: the program's application object on the headless
// screen, with a registry, a program folder and a current folder of the test's own. Steps given to
// the driver run inside the wizard's modal loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/CstimApp.h"
#include "app/CstimDlg.h"
#include "app/CstimModalWidget.h"
#include "app/CstimPage.h"
#include "app/tests/MessageFile.h"
#include "mfc/CDC.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "scene/tests/support/GlTestSupport.h"
#include "widgets/CtwWidgetSet.h"
#include "win/TemporaryFolder.h"
#include "win/RecordingDC.h"
#include "win/WinFile.h"
#include "win/WinPaint.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace wizard_test {

inline constexpr char kMessageFileWarning[] =
    "Invalid message file. The application will revert to default language settings (English).";
inline constexpr char kQuitQuestion[] = "Are you sure you want to quit?";
inline constexpr char kCancelQuestion[] = "Are you sure you want to cancel the current process?";
// What the output page says once it wrote the file at that path.
inline std::string SavedMessage(const std::string& path) { return "File saved successfully to " + path + "."; }
// The style of the views a test adds to a page.
inline constexpr unsigned kChildVisible = CtwWidget::kStyleChild | CtwWidget::kStyleVisible;

// What a widget paints, recorded through the recording context: texts and pictures, not pixels.
inline std::vector<win::DrawingRecord> RecordPaint(CtwWidget* widget)
{
    CDC dc;
    dc.Attach(win::CreateRecordingDC(800, 600));
    widget->SetDC(&dc);
    widget->PrepareDraw();
    widget->Paint(widget->GetDraw());
    widget->Ctq2DDisplay::SetDC(nullptr);
    std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc.m_hDC);
    ::DeleteDC(dc.Detach());
    return records;
}

// Whether the window shows what a fresh paint of it and its children shows: a control that changed
// and was never repainted keeps its old picture. `what` names it in a failure.
inline void ExpectShownAsPainted(win::testing::Driver& driver, HWND window, const std::string& what)
{
    const win::Surface shown = driver.Capture(window);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const win::Surface painted = driver.Capture(window);
    ASSERT_EQ(shown.Width(), painted.Width()) << what;
    int differing = 0;
    RECT bounds{shown.Width(), shown.Height(), 0, 0};
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if ((shown.Row(y)[x] & 0xFFFFFF) != (painted.Row(y)[x] & 0xFFFFFF)) {
                ++differing;
                bounds = RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                              std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
    EXPECT_EQ(differing, 0) << what << ": pixels not repainted within " << bounds.left << "," << bounds.top << " - "
                            << bounds.right << "," << bounds.bottom;
}

class WizardFixture : public ::testing::Test {
protected:
    WizardFixture()
    {
        scenetest::UseSoftwareDriver();  // the review page's cylinder is a GL view
        win::SetProgramPathOverride(program.Posix("orbisnap"));
        char current[4096] = {};
        if (::getcwd(current, sizeof(current)))
            m_previousFolder = current;
        EXPECT_EQ(::chdir(work.PosixPath().c_str()), 0);
        WriteMessageFile(program.Posix("Orbisnap.strings"));
        app = std::make_unique<CstimApp>();
        app->InitApplication();
        app->SetName("Orbisnap");  // the settings' key, before start-up names it too
        SetArguments({"-hwnd", "12", work.Posix("out.bmp")});
    }
    ~WizardFixture() override
    {
        CloseMainFrame();
        app.reset();
        win::SetProgramPathOverride(std::nullopt);
        if (!m_previousFolder.empty())
            EXPECT_EQ(::chdir(m_previousFolder.c_str()), 0);
    }

    // The hidden frame that start-up leaves to the program's exit. It stops being the main window
    // first: a main window that goes ends the thread's message loops, the next start's too.
    void CloseMainFrame()
    {
        CWnd* frame = app ? app->m_pMainWnd : nullptr;
        if (!frame)
            return;
        app->m_pMainWnd = nullptr;
        if (frame->GetSafeHwnd())
            frame->DestroyWindow();
    }
    // A fresh application object, as each run of the program has.
    void Restart()
    {
        CloseMainFrame();
        app = std::make_unique<CstimApp>();
        app->InitApplication();
        app->SetName("Orbisnap");  // the settings' key, before start-up names it too
    }

    void SetArguments(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), program.Posix("orbisnap"));
        mfc::SetCommandLine(arguments);
    }

    // Inside the wizard: its dialog, root widget and pages.
    static CstimDlg* Wizard() { return CstimApp::GetWizard(); }
    static CstimModalWidget* Root() { return Wizard() ? Wizard()->GetModalWidget() : nullptr; }
    static CstimPage* Page(int number) { return Root() ? Root()->GetPage(number) : nullptr; }
    static int CurrentPage() { return Root() ? Root()->GetPages()->GetCurrentPage() : -1; }
    // The button of a page by id, for the driver's clicks.
    static HWND PageButton(int page, int id)
    {
        CstimPage* p = Page(page);
        CtwWidget* button = p ? p->FindMappedItem(id) : nullptr;
        return button ? button->GetSafeHwnd() : nullptr;
    }
    // Scripts a click on a button of the page shown then, as a person makes it: a moment after
    // what came before (longer than a double click lasts: the wizard takes a second click at the
    // place of the first for the first's own), the pointer comes to rest over the button, and the
    // wizard's hover tracking (which runs when its loop turns idle) tells the button so.
    void ClickButton(std::function<int()> id)
    {
        if (m_virtualClock)
            driver.Then([this] { driver.AdvanceTime(kPersonsPause); });
        driver.Then([this, id] {
            driver.MoveTo(PageButton(CurrentPage(), id()));
            Wizard()->TrackHoverView();
            driver.Click(PageButton(CurrentPage(), id()));
        });
    }
    // Scripts the end of the wizard: Quit, then Yes.
    void QuitWizard()
    {
        ClickButton([] { return Page(CurrentPage())->GetQuitButtonId(); });
        driver.AnswerMessageBox(IDYES, std::string(kQuitQuestion));
    }

    static constexpr uint64_t kPersonsPause = 1000;  // milliseconds between a person's clicks or keys
    // The driver's clock moves only when a test moves it; on a display the real one runs, and the
    // script's own pace makes the pauses.
    bool m_virtualClock = true;

    win::testing::Driver driver;
    win::TemporaryFolder program;  // the program's folder: message file, custom icon
    win::TemporaryFolder work;  // the current folder: banner files
    std::unique_ptr<CstimApp> app;

private:
    win::testing::OwnSettings m_settings;
    std::string m_previousFolder;
};

}  // namespace wizard_test
