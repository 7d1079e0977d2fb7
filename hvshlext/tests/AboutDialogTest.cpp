/*
 * Drives the about dialog through its own modal loop and checks its version line, the two links
 * and what pointing at and clicking them does. Run queues the steps before DoModal blocks; the
 * first one finds the dialog and both links, whose handles the later steps read from the fixture,
 * and the last one presses OK so that DoModal returns. What a link draws is read by painting it
 * into a recording context, and what it opens from recorded shell requests.
 */
#include <gtest/gtest.h>

#include <string>

#include "hvshlext/CAboutDlg.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinShell.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

constexpr COLORREF kLinkColour = RGB(0, 96, 224);
constexpr COLORREF kHoverColour = RGB(128, 0, 128);

// The text records a paint of the link leaves in a recording context.
std::vector<win::DrawingRecord> TextOf(HWND link)
{
    HDC dc = win::CreateRecordingDC(300, 40);
    // The context travels in wParam, so the link's drawing lands in the recording instead of on
    // the window.
    SendMessageA(link, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<win::DrawingRecord> texts;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
        if (!record.text.empty())
            texts.push_back(record);
    DeleteDC(dc);
    return texts;
}

class AboutDialog : public ::testing::Test {
protected:
    // Runs the dialog through `steps`, each run once the dialog's loop is idle (so the input a
    // step makes has reached the windows before the next one), then presses OK.
    void Run(const std::vector<std::function<void()>>& steps)
    {
        // The handles are null until this step has run inside DoModal, so the tests' steps must
        // capture by reference and not copy them beforehand.
        driver.Then([&] {
            dialog = driver.FindTopLevel(nullptr, "Infos");
            ASSERT_NE(dialog, nullptr);
            format = Link("http://www.q3d-format.example/");
            maker = Link("Atelier Norrvik");
        });
        for (const auto& step : steps)
            driver.Then(step);
        driver.Then([&] { driver.Click(driver.FindControl(dialog, IDOK)); });
        CAboutDlg about;
        EXPECT_EQ(about.DoModal(nullptr), 1);
        // Steps left over would mean that the dialog closed before the script came to its end,
        // with their checks not run.
        EXPECT_TRUE(driver.ScriptDone());
    }
    HWND Link(const char* text) const { return FindWindowExA(dialog, nullptr, "URL Link", text); }

    win::testing::Driver driver;
    HWND dialog = nullptr;
    HWND format = nullptr;
    HWND maker = nullptr;
};

TEST_F(AboutDialog, VersionLineAndLinksInThePlaceholdersPlaces)
{
    Run({[&] {
        EXPECT_EQ(driver.Inspect(driver.FindControl(dialog, 225)).text, "Version q3d Shell Extensions 1.0.3");
        ASSERT_NE(format, nullptr);
        ASSERT_NE(maker, nullptr);
        EXPECT_TRUE(IsWindowVisible(format));
        EXPECT_TRUE(IsWindowVisible(maker));
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(child);
            // Ids alone do not tell a placeholder from a link, so the two links are left out by
            // handle; other children with id 223 or 224 must be hidden.
            if ((id == 223 || id == 224) && child != format && child != maker)
                EXPECT_FALSE(IsWindowVisible(child)) << "placeholder " << id;
        }
        win::SavePng(driver.Capture(dialog), test_support::OutputPath("hvshlext-about.png"));

        const auto texts = TextOf(format);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "http://www.q3d-format.example/");
        EXPECT_TRUE(texts[0].fontUnderline);
        EXPECT_EQ(texts[0].textColor, kLinkColour);
    }});
}

TEST_F(AboutDialog, HoverOnlyOverTheTextAndReleaseElsewhereStillOpens)
{
    win::ShellRequestRecorder recorder;
    RECT area{};
    Run({
        [&] {
            ASSERT_NE(maker, nullptr);
            GetClientRect(maker, &area);
            driver.MoveTo(maker, POINT{area.right - 2, 3});  // the empty rest of the window
        },
        [&] {
            // Holding the capture is the sign of the hover: with it the link also gets the moves
            // that leave its text, and so can end the hover.
            EXPECT_NE(GetCapture(), maker);
            EXPECT_EQ(TextOf(maker).at(0).textColor, kLinkColour);
            driver.MoveTo(maker, POINT{3, 3});
        },
        [&] {
            EXPECT_EQ(GetCapture(), maker);
            EXPECT_EQ(TextOf(maker).at(0).textColor, kHoverColour);
            driver.MoveTo(maker, POINT{area.right - 2, 3});
        },
        [&] {
            EXPECT_NE(GetCapture(), maker) << "leaving the text ends the hover";
            driver.MoveTo(maker, POINT{3, 3});
        },
        [&] { driver.Press(maker, POINT{3, 3}); },
        [&] {
            // Pressing alone opens nothing. The release is made over the dialog, yet the link
            // still has the capture from the hover, and the request checked next shows that it
            // took the release.
            EXPECT_TRUE(recorder.requests.empty());
            driver.Release(dialog, POINT{5, 5});  // far from the link
        },
        [&] {
            ASSERT_EQ(recorder.requests.size(), 1u);
            EXPECT_EQ(recorder.requests[0].verb, "open");
            EXPECT_EQ(recorder.requests[0].file, "http://www.atelier-norrvik.example/");
            EXPECT_EQ(recorder.requests[0].showCommand, SW_SHOWNORMAL);
            EXPECT_NE(GetCapture(), maker) << "the rest of the dialog has the pointer again";
        },
    });
}

}  // namespace
