// The image file dialog, run modally and driven as a person would: the panel's values for a
// numbered TIFF sequence made by ImageMagick, the end frame, the preview switch, an unreadable
// file, the filters, a large multiple selection, and fitting the preview.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/CtvRect.h"
#include "framework/CtqApplication.h"
#include "framework/CtqImageBrowser.h"
#include "image/CtvImage.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinDialog.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace image_browser_test {
namespace {

using namespace std::string_literals;

// Compares the four edges exactly, so a rectangle that is off by one pixel through rounding does
// not pass.
bool SameRect(const CtvRect& a, const CtvRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// RunOpen is modal, so a test queues its steps with driver.Then and the final answer beforehand;
// the steps run while the dialog is open. The browser object must stay alive until RunOpen
// returns, because the steps capture it by reference.
class ImageBrowsers : public ::testing::Test {
protected:
    // The switch is static and shared by all browsers, so it is turned on for each test and off
    // after it, even when a test has changed it.
    ImageBrowsers() { CtqImageBrowser::SetShowInfoAndPreview(true); }
    ~ImageBrowsers() override { CtqImageBrowser::SetShowInfoAndPreview(false); }

    // Selects the file in the dialog's list, as a click would.
    static void SelectInList(const CtqImageBrowser& browser, const std::string& name)
    {
        // The file list belongs to the dialog, while the browser's own window is a panel inside
        // it; hence the detour through the parent.
        HWND list = ::GetDlgItem(::GetParent(browser.m_hWnd), lst1);
        LVFINDINFOA find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        // A start index of -1 searches from the first item. The result is -1 if no item has the
        // name.
        const LRESULT index = ::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
        ASSERT_GE(index, 0) << name;
        LVITEMA item{};
        // The mask names the bits that may change; without it the message would leave the item's
        // state as it was.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }

    std::string Text(const CtqImageBrowser& browser, int id)
    {
        return driver.Inspect(::GetDlgItem(browser.m_hWnd, id)).text;
    }

    // The dialog handles a click only after the current step has returned, so its effect has to be
    // checked in a later step.
    void Click(const CtqImageBrowser& browser, int id) { driver.Click(::GetDlgItem(browser.m_hWnd, id)); }

    static CtvRect PreviewRect(const CtqImageBrowser& browser)
    {
        // GetWindowRect answers in screen coordinates. Mapping both corners into the panel's
        // client area makes the result comparable with GetPreviewArea and FitRect.
        RECT r{};
        ::GetWindowRect(::GetDlgItem(browser.m_hWnd, CtqImageBrowser::kPreviewArea), &r);
        ::MapWindowPoints(nullptr, browser.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return CtvRect(r.left, r.top, r.right, r.bottom);
    }

    win::testing::Driver driver;
    CtqApplication app{"ImageBrowsers"};
    win::TemporaryFolder folder;
};

TEST_F(ImageBrowsers, ANumberedSequenceShowsItsSizeDepthAndFrames)
{
    // Makes take0001.tif to take0005.tif with ImageMagick's convert, which must be on the path; if
    // it fails, the ASSERT ends the test here.
    for (int i = 1; i <= 5; ++i) {
        const std::string command = "convert -size 64x48 -depth 8 gradient:red-blue -type TrueColor '" +
                                    folder.Posix("take000" + std::to_string(i) + ".tif") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    CtqImageBrowser browser(false);
    browser.SetInitialFolder(CtvString(folder.WindowsPath().c_str()));

    // Selecting and checking are separate steps, so the dialog can react to the selection in
    // between.
    driver.Then([&] { SelectInList(browser, "take0002.tif"); });
    driver.Then([&] {
        using B = CtqImageBrowser;
        EXPECT_EQ(Text(browser, B::kWidthValue), "64");
        EXPECT_EQ(Text(browser, B::kHeightValue), "48");
        EXPECT_EQ(Text(browser, B::kDepthValue), "8");
        // Only take0002.tif is selected, yet the count covers all five numbered files around it.
        EXPECT_EQ(Text(browser, B::kFramesValue), "5");
        EXPECT_EQ(Text(browser, B::kEndFrameEdit), "5");
        ASSERT_NE(browser.GetPreviewImage(), nullptr);
        EXPECT_EQ(browser.GetPreviewImage()->GetPixelType(), CtvImage::kRGB8);
        // The preview window itself is shrunk to the picture's proportions instead of filling its
        // area.
        EXPECT_TRUE(SameRect(PreviewRect(browser), B::FitRect(64, 48, browser.GetPreviewArea())));
        EXPECT_TRUE(win::SavePng(driver.Capture(::GetParent(browser.m_hWnd)),
                                 test_support::OutputPath("image-browser-sequence.png")));

        // An end frame below the first becomes the last; one inside the range counts with "Set end".
        ::SetDlgItemTextA(browser.m_hWnd, B::kEndFrameEdit, "0");
        EXPECT_EQ(Text(browser, B::kEndFrameEdit), "5");
        ::SetDlgItemTextA(browser.m_hWnd, B::kEndFrameEdit, "3");
        Click(browser, B::kSetEndCheck);
    });
    // The clicks are handled by the dialog's loop, before the next step.
    driver.Then([&] {
        using B = CtqImageBrowser;
        // Frames 1 to 3 are counted, now that "Set end" is on and the end frame is 3.
        EXPECT_EQ(Text(browser, B::kFramesValue), "3");
        // The preview switch frees the preview and clears the values, and loads them again.
        Click(browser, B::kPreviewCheck);
    });
    driver.Then([&] {
        using B = CtqImageBrowser;
        EXPECT_FALSE(CtqImageBrowser::GetShowInfoAndPreview());
        EXPECT_EQ(browser.GetPreviewImage(), nullptr);
        EXPECT_EQ(Text(browser, B::kWidthValue), "");
        // Without a picture the preview window goes back to filling its whole area.
        EXPECT_TRUE(SameRect(PreviewRect(browser), browser.GetPreviewArea()));
        Click(browser, B::kPreviewCheck);
    });
    driver.Then([&] {
        ASSERT_NE(browser.GetPreviewImage(), nullptr);
        EXPECT_EQ(Text(browser, CtqImageBrowser::kWidthValue), "64");
    });
    driver.AnswerFileDialog({folder.Posix("take0002.tif")});
    ASSERT_TRUE(browser.RunOpen());
    // Catches steps that never ran: their checks would be skipped silently and the test would
    // still pass.
    EXPECT_TRUE(driver.ScriptDone());
    // Both start at 0, which is neither expected value, so GetFrameRange must really write them.
    int first = 0, last = 0;
    browser.GetFrameRange(first, last);
    EXPECT_EQ(first, 1);  // the sequence starts at its smallest number
    EXPECT_EQ(last, 3);
    EXPECT_EQ(browser.GetInterlace(), 0);
}

TEST_F(ImageBrowsers, AFilmCountsItsOwnFrames)
{
    // A numbered sequence first, then a film of another length: the film's count and range hold.
    for (int i = 1; i <= 3; ++i) {
        const std::string command =
            "convert -size 40x30 xc:green -depth 8 '" + folder.Posix("step0" + std::to_string(i) + ".png") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The film has 7 frames against the 3 of the sequence, so a count left over from the sequence
    // would show.
    const std::string film = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=5 -frames:v 7 -c:v rawvideo "
                             "-pix_fmt bgr24 '" + folder.Posix("clip.avi") + "'";
    ASSERT_EQ(std::system(film.c_str()), 0) << film;
    CtqImageBrowser browser(false);
    browser.SetInitialFolder(CtvString(folder.WindowsPath().c_str()));
    driver.Then([&] { SelectInList(browser, "step02.png"); });
    driver.Then([&] {
        EXPECT_EQ(Text(browser, CtqImageBrowser::kFramesValue), "3");
        // The dialog opens on a filter that hides the film. The filter is changed in this step and
        // the film selected in the next, once the list has been filled again.
        driver.Pick(::GetDlgItem(::GetParent(browser.m_hWnd), cmb1), "All Files (*.*)");  // films are not images
    });
    driver.Then([&] { SelectInList(browser, "clip.avi"); });
    driver.Then([&] {
        EXPECT_EQ(Text(browser, CtqImageBrowser::kWidthValue), "64");
        EXPECT_EQ(Text(browser, CtqImageBrowser::kFramesValue), "7");
    });
    driver.AnswerFileDialog({folder.Posix("clip.avi")});
    ASSERT_TRUE(browser.RunOpen());
    // If left unwritten, both would stay -1 and give a length of 1, not 7.
    int first = -1, last = -1;
    browser.GetFrameRange(first, last);
    EXPECT_EQ(last - first + 1, 7);
}

TEST_F(ImageBrowsers, AnUnreadableFileShowsNothingAndTheDialogStaysUsable)
{
    std::ofstream(folder.Posix("broken.jpg")) << "not a picture";
    // Made with true, for single images, unlike the browsers of the sequence tests above.
    CtqImageBrowser browser(true);
    browser.SetInitialFolder(CtvString(folder.WindowsPath().c_str()));
    driver.Then([&] { SelectInList(browser, "broken.jpg"); });
    driver.Then([&] {
        EXPECT_EQ(Text(browser, CtqImageBrowser::kWidthValue), "");
        EXPECT_EQ(browser.GetPreviewImage(), nullptr);
        EXPECT_TRUE(SameRect(PreviewRect(browser), browser.GetPreviewArea()));
        // The sequence controls are hidden with single images.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(browser.m_hWnd, CtqImageBrowser::kEndFrameEdit)));
    });
    // Ends the dialog after the queued checks; RunOpen then answers false and leaves no path
    // behind.
    driver.CancelCommonDialog();
    EXPECT_FALSE(browser.RunOpen());
    EXPECT_EQ(browser.GetPathCount(), 0);
}

TEST_F(ImageBrowsers, OffersTheImageFormatsAndTakesAWholeLargeSelection)
{
    std::vector<std::string> chosen;
    for (int i = 1999; i >= 0; --i) {
        char name[64];
        // Four padded digits make text order equal number order, so the files created from 1999
        // down to 0 must come back from 0000 to 1999.
        std::snprintf(name, sizeof name, "holiday-photograph-number-%04d.jpg", i);
        // One byte is enough: these files are only chosen by name, and the test does not expect a
        // picture from them.
        std::ofstream(folder.Posix(name)) << "x";
        chosen.push_back(folder.Posix(name));
    }
    CtqImageBrowser browser(true);
    browser.SetInitialFolder(CtvString(folder.WindowsPath().c_str()));
    driver.AnswerFileDialog(chosen);
    ASSERT_TRUE(browser.RunOpen());
    ASSERT_EQ(browser.GetPathCount(), 2000);
    EXPECT_EQ(std::string(browser.GetPathName(0).GetMultiByte()), folder.Windows("holiday-photograph-number-0000.jpg"));
    EXPECT_EQ(std::string(browser.GetPathName(1999).GetMultiByte()),
              folder.Windows("holiday-photograph-number-1999.jpg"));
    EXPECT_TRUE(browser.GetPathName(2000).IsEmpty());

    const auto& filters = driver.CommonDialogs().back().filters;
    // The all-known entry, ten image formats and "All Files".
    ASSERT_EQ(filters.size(), 12u);
    EXPECT_EQ(filters.front().first, "All supported image formats");
    // The all-known entry lists every other pattern, each followed by ";", and leaves out "*.*".
    const std::string bytes = browser.BuildFilterString();
    // The s suffix keeps the two NULs in the text, one after the label and one after the pattern
    // list, so the comparison covers the separators as well.
    const std::string allKnown =
        "All supported image formats\0*.cin;*.jpg; *.jpeg;*.iff; *.tdi;*.png;*.ppm; *.pgm; *.pnm;*.sgi; *.rgb;"
        "*.pic;*.tif; *.tiff;*.tga;*.bmp;\0"s;
    EXPECT_EQ(bytes.substr(0, allKnown.size()), allKnown);
    // The last 7 bytes are the three characters of "*.*" and four NULs: one ends the pattern and
    // three close the whole string.
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "*.*\0\0\0\0"s);
    EXPECT_EQ(filters[2].first, "JPEG (*.jpg; *.jpeg)");
    EXPECT_EQ(filters.back().second, "*.*");
    EXPECT_EQ(driver.CommonDialogs().back().title, "Select image files to load");
}

TEST(ImageBrowserFitting, KeepsTheImagesProportions)
{
    const CtvRect area(10, 20, 130, 110);  // 120 x 90
    struct Case {
        int width, height;
        CtvRect fitted;
    };
    // Worked through: 200 x 100 becomes 120 x 60, and the 30 spare rows put the top at 20 + 15 =
    // 35. 100 x 200 becomes 45 x 90, from 47 to 92. 4 x 3 is scaled up until it fills the area. A
    // height of 0 has no proportions to keep, so the area comes back unchanged.
    const Case cases[] = {
        {200, 100, CtvRect(10, 35, 130, 95)},   // wider: full width, centred vertically
        {100, 200, CtvRect(47, 20, 92, 110)},   // taller: 45 wide, left 10 + 37.5 truncated
        {4, 3, area},                           // the same proportions
        {100, 0, area},                         // no height: the whole area
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(CtqImageBrowser::FitRect(c.width, c.height, area), c.fitted)) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace image_browser_test
