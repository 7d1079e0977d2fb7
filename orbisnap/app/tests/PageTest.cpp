// The page base and the welcome page: the banner and the layout it fixes, the Help menu and the
// links it opens, the moves between pages and the optimisation key.
#include "WizardFixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/CstimDoc.h"
#include "app/CstimPageLayout.h"
#include "app/CstimPageWelcome.h"
#include "app/RegistrySettings.h"
#include "core/SystemCapabilities.h"
#include "image/CtvColor.h"
#include "image/CtvImage.h"
#include "image/CtvImageT.h"
#include "framework/Ctq2DDisplay.h"
#include "testsupport/OutputFolder.h"
#include "mfc/CDC.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinShell.h"

namespace wizard_test {
namespace {

class Pages : public WizardFixture {
protected:
    // Runs the wizard with the step inside it, then quits.
    void RunWizard(std::function<void()> step)
    {
        driver.Then(std::move(step));
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
    void MakeImage(const std::string& name, const char* size)
    {
        const std::string command =
            std::string("convert -size ") + size + " gradient:blue-white '" + work.Posix(name) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

TEST_F(Pages, TheBannerFixesTheLayout)
{
    struct Case {
        const char* name;
        std::function<void()> files;
        int bannerHeight;
        int contentTop;
    };
    const Case cases[] = {
        {"a wide JPEG", [&] { MakeImage("banner.jpg", "1200x300"); }, 150, 174},
        {"an unreadable JPEG and a PNG",
         [&] {
             std::ofstream(work.Posix("banner.jpg")) << "not a picture";
             MakeImage("banner.png", "300x100");
         },
         200, 224},
        {"no banner file: the program's bitmap of 640 x 120", [] {}, 112, 136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"banner.jpg", "banner.tif", "banner.png"})
            std::remove(work.Posix(name).c_str());
        c.files();
        int width = 0, height = 0;
        CstimPageLayout layout;
        RunWizard([&] {
            width = Page(1)->GetBannerWidth();
            height = Page(1)->GetBannerHeight();
            layout = CstimPageLayout::Get();
        });
        EXPECT_EQ(width, 600);
        EXPECT_EQ(height, c.bannerHeight);
        EXPECT_EQ(layout.contentTop, c.contentTop);
        EXPECT_EQ(layout.contentLeft, 4);
        EXPECT_EQ(layout.contentWidth, 592);
        EXPECT_EQ(layout.bottomBand, 37);
        EXPECT_EQ(layout.contentHeight, layout.pageHeight - 37 - c.contentTop);
        Restart();
    }
}

TEST_F(Pages, ABannerWithoutExtentLeavesTheBannerEmpty)
{
    RunWizard([&] {
        CstimPage* page = Page(1);
        const int height = page->GetBannerHeight();
        page->SetBanner(nullptr);
        EXPECT_EQ(page->GetBanner(), nullptr);
        EXPECT_EQ(page->GetBannerHeight(), height);
    });
}

TEST_F(Pages, FitRectToAspectCentresTheShrunkSide)
{
    struct Case {
        CtvRect source, target, expected;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},  // wider: height shrinks
        {{0, 0, 100, 200}, {10, 10, 110, 110}, {35, 10, 85, 110}},  // taller: width shrinks
        {{0, 0, 50, 50}, {0, 0, 80, 80}, {0, 0, 80, 80}},  // same proportions
        {{0, 0, 50, 0}, {0, 0, 80, 40}, {0, 0, 80, 40}},  // no source height
        {{0, 0, 50, 10}, {0, 0, 80, 0}, {0, 0, 80, 0}},  // no target height
    };
    for (const Case& c : cases) {
        CtvRect target = c.target;
        CstimPage::FitRectToAspect(c.source, target);
        auto text = [](const CtvRect& r) {
            return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom);
        };
        EXPECT_EQ(text(target), text(c.expected)) << c.source.right << "x" << c.source.bottom;
    }
}

TEST_F(Pages, UrlParametersAreFilledOnlyWhereTheLinkHasThem)
{
    struct Case {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/p?lang=", "http://h/p?lang=en"},
        {"http://h/p?lang=&login=", "http://h/p?lang=en&login="},
        {"http://h/p?x=1&lang=", "http://h/p?x=1&lang=en"},
        {"http://h/p?lang=fr&x=1", "http://h/p?lang=en&x=1"},  // the old value goes
        {"http://h/p?language=", "http://h/p?language="},
        {"http://h/p", "http://h/p"},
    };
    RunWizard([&] {
        for (const Case& c : cases) {
            CtvString url(c.url);
            Page(1)->SetUrlParameter(url, "lang", "en");
            EXPECT_EQ(url.ToStdString(), c.expected) << c.url;
        }
        WriteRegistryString(RegistryValue::kPublishUrl, "http://h/pub?lang=&login=&stver=");
        WriteRegistryString(RegistryValue::kLogin, "me");
        EXPECT_EQ(Page(1)->GetWebLink(1).ToStdString(), "http://h/pub?lang=en&login=me&stver=1.0.0");
        EXPECT_EQ(Page(1)->GetWebLink(2).ToStdString(), "");
    });
}

TEST_F(Pages, HelpContentsOpensTheStoredHelpAndAboutIsAlwaysThere)
{
    struct Case {
        const char* help;
        const char* language;  // null: unset
        std::string opened;
    };
    // A page of the program's folder reaches the viewer as its file address.
    const Case cases[] = {
        {"manual.html", nullptr, "file://" + program.Posix("manual.html")},
        {"http://h/help?lang=", nullptr, "http://h/help?lang=en"},
        {"http://h/help", "fr", "http://h/help"},
    };
    std::ofstream(program.Posix("manual.html")) << "<html></html>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        WriteRegistryString(RegistryValue::kHelp, c.help);
        if (c.language)
            WriteRegistryString(RegistryValue::kLanguage, c.language);
        else
            DeleteRegistryValue(RegistryValue::kLanguage);
        win::ShellRequestRecorder shell;
        driver.ChooseMenuItem(CstimPage::kContentsCommand);
        RunWizard([&] { driver.Click(PageButton(1, Page(1)->GetHelpButtonId())); });
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests[0].file, c.opened);
        EXPECT_EQ(driver.PopupMenus().back().items, (std::vector<std::string>{"Contents", "About..."}));
        Restart();
    }
    // Without a stored help there is no Contents.
    DeleteRegistryValue(RegistryValue::kHelp);
    RunWizard([&] { driver.Click(PageButton(1, Page(1)->GetHelpButtonId())); });
    EXPECT_EQ(driver.PopupMenus().back().items, (std::vector<std::string>{"About..."}));
}

// With nothing to show the guide, Help > Contents and F1 say so in a box that names the guide's
// file, where they showed nothing (or named a help file that never was).
TEST_F(Pages, WithoutAViewerContentsAndF1SayTheGuideCannotBeShownAndWhereItIs)
{
    std::ofstream(program.Posix("manual.html")) << "<html></html>";
    WriteRegistryString(RegistryValue::kHelp, "manual.html");
    const std::string told = "No viewer could be started to show the help file " +
                             win::ToWindowsPath(program.PosixPath()) + "\\manual.html.";
    struct Case {
        const char* how;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"Help > Contents",
         [&] {
             driver.ChooseMenuItem(CstimPage::kContentsCommand);
             driver.Click(PageButton(1, Page(1)->GetHelpButtonId()));
         }},
        {"F1",
         [&] {
             ::SetFocus(Wizard()->GetSafeHwnd());
             driver.PressKey(VK_F1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        win::ShellRequestRecorder shell;
        shell.answer = false;  // no viewer starts
        driver.Then(c.ask);
        driver.AnswerMessageBox(IDOK, told);
        RunWizard([] {});
        EXPECT_EQ(shell.requests.size(), 1u);
        Restart();
    }
}

// Input aimed at the page shown before is dropped: what was made before the page came up, the
// second click of a double click whose first brought the page (within the double-click time and
// distance), and a Return pressed again as soon after the one that brought it. A press or a key
// taken on the new page ends both: "Add", then "Process >" where "Next >" stood, is no double
// click. Only the wizard's own windows are filtered: a question takes its input as it comes.
// Each case starts from a page of its own, brought by a click and a Return.
TEST_F(Pages, InputAimedAtThePageShownBeforeIsDropped)
{
    const UINT soon = ::GetDoubleClickTime() - 100, late = ::GetDoubleClickTime() + 100;
    struct Input {
        UINT message;
        WPARAM key;
        int time;  // milliseconds after the page came up
        POINT at;
    };
    struct Case {
        const char* what;
        std::vector<Input> takenFirst;  // on the new page, not dropped
        Input input;
        bool dropped;
        bool elsewhere = false;  // to a window that is not the wizard's
    };
    const POINT here{100, 100}, away{160, 100};
    const Input tab{WM_KEYDOWN, VK_TAB, 50, here}, pressAway{WM_LBUTTONDOWN, MK_LBUTTON, 50, away};
    const Case cases[] = {
        {"a press made before the page", {}, {WM_LBUTTONDOWN, MK_LBUTTON, -1, here}, true},
        {"the second press of a double click", {}, {WM_LBUTTONDOWN, MK_LBUTTON, int(soon), {101, 99}}, true},
        {"the second press taken as a double click", {}, {WM_LBUTTONDBLCLK, MK_LBUTTON, int(soon), here}, true},
        {"a press too far away", {}, {WM_LBUTTONDOWN, MK_LBUTTON, int(soon), {110, 100}}, false},
        {"a press too late", {}, {WM_LBUTTONDOWN, MK_LBUTTON, int(late), here}, false},
        {"a right press", {}, {WM_RBUTTONDOWN, MK_RBUTTON, int(soon), here}, false},
        {"Return pressed again", {}, {WM_KEYDOWN, VK_RETURN, int(soon), here}, true},
        {"Return pressed later", {}, {WM_KEYDOWN, VK_RETURN, int(late), here}, false},
        {"another key", {}, {WM_KEYDOWN, VK_TAB, int(soon), here}, false},
        {"Escape", {}, {WM_KEYDOWN, VK_ESCAPE, int(soon), here}, false},
        {"a press after a press taken elsewhere", {pressAway}, {WM_LBUTTONDOWN, MK_LBUTTON, int(soon), here}, false},
        {"Return after a press taken", {pressAway}, {WM_KEYDOWN, VK_RETURN, int(soon), here}, false},
        {"Return after a key taken", {tab}, {WM_KEYDOWN, VK_RETURN, int(soon), here}, false},
        {"a press after a key taken", {tab}, {WM_LBUTTONDOWN, MK_LBUTTON, int(soon), here}, false},
        {"a press made before the page on a question", {}, {WM_LBUTTONDOWN, MK_LBUTTON, -1, here}, false, true},
        {"Return pressed again on a question", {}, {WM_KEYDOWN, VK_RETURN, int(soon), here}, false, true},
    };
    HWND question = nullptr;
    for (const Case& c : cases) {
        driver.Then([&] {
            driver.AdvanceTime(10 * ::GetDoubleClickTime());  // long after the last case
        });
        driver.Then([&, c] {
            CstimDlg* wizard = Wizard();
            if (!question)
                question = ::CreateWindowExA(0, "STATIC", "a question", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            const DWORD t = ::GetTickCount();
            const HWND page = Page(1)->GetSafeHwnd();
            const auto message = [&](const Input& input, HWND window) {
                return MSG{window, input.message, input.key, 0, t + input.time, input.at};
            };
            // The click and the Return that bring the page, then the page.
            EXPECT_FALSE(wizard->DropsInput(message({WM_LBUTTONDOWN, MK_LBUTTON, 0, here}, page))) << c.what;
            EXPECT_FALSE(wizard->DropsInput(message({WM_KEYDOWN, VK_RETURN, 0, here}, page))) << c.what;
            wizard->NotePageShown();
            for (const Input& first : c.takenFirst)
                EXPECT_FALSE(wizard->DropsInput(message(first, page))) << c.what;
            EXPECT_EQ(wizard->DropsInput(message(c.input, c.elsewhere ? question : page)), c.dropped) << c.what;
        });
    }
    driver.Then([&] { ::DestroyWindow(question); });
    RunWizard([] {});
}

TEST_F(Pages, GotoLoadPageFollowsTheProjectType)
{
    const std::pair<int, int> cases[] = {{0, 2}, {3, 2}, {1, 3}, {2, 3}};
    RunWizard([&] {
        for (const auto& [type, page] : cases) {
            CstimApp::GetDocument()->m_projectType = type;
            Page(1)->GotoLoadPage();
            EXPECT_EQ(CurrentPage(), page) << "type " << type;
            Page(page)->GotoFirstPage();
            EXPECT_EQ(CurrentPage(), 1);
        }
        CstimApp::GetDocument()->m_projectType = 0;
    });
}

TEST_F(Pages, ShiftISwitchesTheOptimisationsAndSaysSo)
{
    const int detected = DetectProcessorLevel();
    ASSERT_EQ(detected, kProcessorLevelSse2);  // every x86-64 processor has SSE2
    SetProcessorLevel(kProcessorLevelNone);
    driver.Then([&] {
        ::SetFocus(Page(1)->GetSafeHwnd());
        driver.PressKey('I');  // without Shift: nothing
        // Shift is held down while I goes up, as a person's hand does.
        driver.KeyDown(VK_SHIFT);
        driver.PressKey('I');
    });
    driver.AnswerMessageBox(IDOK, std::string("SSE2 Optimizations enabled"));
    driver.Then([&] {
        EXPECT_EQ(GetProcessorLevel(), kProcessorLevelSse2);
        ::SetFocus(Page(1)->GetSafeHwnd());  // back from the message box
        driver.PressKey('I');
    });
    driver.AnswerMessageBox(IDOK, std::string("Optimizations disabled"));
    driver.Then([&] {
        driver.KeyUp(VK_SHIFT);
        EXPECT_EQ(GetProcessorLevel(), kProcessorLevelNone);
    });
    QuitWizard();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(driver.ScriptDone());
    SetProcessorLevel(detected);
}

// What a child of the page draws, recorded.
std::vector<win::DrawingRecord> Record(CtwWidget* widget)
{
    CDC dc;
    dc.Attach(win::CreateRecordingDC(600, 480));
    widget->SetDC(&dc);
    widget->Paint(widget->GetDraw());
    widget->Ctq2DDisplay::SetDC(nullptr);
    std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc.m_hDC);
    ::DeleteDC(dc.Detach());
    return records;
}

TEST_F(Pages, TheFrameDrawsTheBannerAndTheBoldTitle)
{
    RunWizard([&] {
        CstimPage* page = Page(1);
        // The page's own children in the order made: banner, separator, Quit, Help, title.
        bool bannerDrawn = false;
        for (const win::DrawingRecord& record : Record(page->FindMappedItem(0)))
            if (record.call.find("Blt") != std::string::npos && record.arguments.size() >= 4)
                bannerDrawn = bannerDrawn || (record.arguments[2] == 600 && record.arguments[3] == 112);
        EXPECT_TRUE(bannerDrawn);
        bool titleDrawn = false;
        for (const win::DrawingRecord& record : Record(page->FindMappedItem(4)))
            if (record.text == "Welcome!") {
                titleDrawn = true;
                EXPECT_EQ(record.fontWeight, 700);
            }
        EXPECT_TRUE(titleDrawn);
        EXPECT_EQ(page->GetQuitButtonId(), 2);
        EXPECT_EQ(page->GetHelpButtonId(), 3);
        RECT quit{};
        ::GetWindowRect(page->FindMappedItem(2)->GetSafeHwnd(), &quit);
        EXPECT_EQ(quit.right - quit.left, 70);
        EXPECT_EQ(quit.bottom - quit.top, 23);
    });
}

// The welcome page as a person sees it, kept for a person to look at: the banner across the top
// pixel for pixel, the bold title and the two lines of the welcome text under it, and the
// captions of Quit, Help and "Next >" in the bottom row.
TEST_F(Pages, TheWelcomePagePicture)
{
    std::string path;
    RunWizard([&] {
        CstimPage* page = Page(1);
        const win::Surface picture = driver.Capture(page->GetSafeHwnd());
        path = test_support::OutputPath("orbisnap-welcome-page.png");
        ASSERT_TRUE(win::SavePng(driver.Capture(Wizard()->GetSafeHwnd()), path));
        ExpectShownAsPainted(driver, page->GetSafeHwnd(), "the welcome page");

        const CtvImageT<CtvColor> banner(*page->GetBanner());
        int wrong = 0;
        for (int y = 0; y < banner.GetHeight(); ++y)
            for (int x = 0; x < banner.GetWidth(); ++x) {
                const CtvColor& c = banner.Row(y)[x];
                wrong += (picture.Row(y)[x] & 0xFFFFFF) != (uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
            }
        EXPECT_EQ(wrong, 0) << "banner pixels that are not the banner's";

        // Dark pixels of text along a band of the page.
        auto textIn = [&](int left, int top, int right, int bottom) {
            int dark = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const uint32_t p = picture.Row(y)[x];
                    dark += ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
                }
            return dark;
        };
        const CstimPageLayout& layout = CstimPageLayout::Get();
        const int below = page->GetBannerHeight();
        EXPECT_GT(textIn(layout.contentLeft, below + 4, layout.contentLeft + 200, below + 20), 20) << "no title";
        // The welcome text's two lines, each with its own ink.
        EXPECT_GT(textIn(layout.contentLeft, layout.contentTop, layout.contentLeft + 300, layout.contentTop + 12), 20);
        EXPECT_GT(textIn(layout.contentLeft, layout.contentTop + 14, layout.contentLeft + 300, layout.contentTop + 28), 20);
        for (const int id : {page->GetQuitButtonId(), page->GetHelpButtonId(), int(CstimPageWelcome::kNextId)}) {
            CtvRect button;
            page->FindMappedItem(id)->GetRectInParent(button);
            EXPECT_GT(textIn(button.left + 4, button.top + 4, button.right - 4, button.bottom - 4), 10) << "button " << id;
        }
    });
    std::printf("welcome page written to %s\n", path.c_str());
}

}  // namespace
}  // namespace wizard_test
