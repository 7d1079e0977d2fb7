// The edit fields, radio buttons, tool bars and the collapse button, each captured normal, hot,
// pressed, disabled and focused, side by side in one picture written into the test's build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "framework/CtvBitmapInfo.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwBitmapRadioButton.h"
#include "widgets/CtwEditInteger.h"
#include "widgets/CtwEditString.h"
#include "widgets/CtwFullScreenToolBarCtrl.h"
#include "widgets/CtwMCBCollapseButton.h"
#include "widgets/CtwRadioButton.h"
#include "widgets/CtwStaticString.h"
#include "widgets/CtwToolBarCtrl.h"
#include "win/PngWriter.h"

namespace control_gallery_test {
namespace {

using widget_test::kChildVisible;

// Builds one large picture from captures of live widgets, with a row for each control and a column
// for each state, and saves it as a PNG. AddRow puts a widget through the five states by way of
// CaptureInState and copies each capture into the gallery. Every state has to be undone before the
// next, so the pointer, the enabled flag and the focus are put back after each capture. A few
// captures are also compared with each other, so the test can fail without anyone looking at the
// picture.
constexpr int kLabelWidth = 150;
constexpr int kCellWidth = 140;
constexpr int kRowHeight = 44;
constexpr int kMargin = 8;
const char* const kStates[] = {"normal", "hot", "pressed", "disabled", "focused"};

// Copies pixels as they are, without blending, and cuts off what reaches past the right or bottom
// edge of the target. Nothing guards the left and top, so x and y must not be negative.
void Blit(win::Surface& target, const win::Surface& source, int x, int y)
{
    for (int row = 0; row < source.Height() && y + row < target.Height(); ++row)
        for (int column = 0; column < source.Width() && x + column < target.Width(); ++column)
            target.Row(y + row)[x + column] = source.Row(row)[column];
}

class ControlGallery : public widget_test::WidgetFixture {
protected:
    // One row: a caption, then the widget in each state.
    // `prepare` runs before each state's capture.
    std::vector<win::Surface> AddRow(const char* caption, CtwWidget* widget, const std::function<void()>& prepare = {})
    {
        // Row 0 holds the state names, hence the 1: the first control is drawn at 8 + 44 = 52.
        const int y = kMargin + kRowHeight * (1 + m_rows);
        Blit(m_gallery, CaptureCaption(caption), kMargin, y);
        std::vector<win::Surface> states;
        for (int state = 0; state < 5; ++state) {
            if (prepare)
                prepare();
            states.push_back(CaptureInState(widget, state));
            Blit(m_gallery, states.back(), kMargin + kLabelWidth + kCellWidth * state, y);
        }
        ++m_rows;
        return states;
    }
    // Compares size first, then the low 24 bits of each pixel, so a difference in the top byte
    // alone does not count.
    static bool Same(const win::Surface& a, const win::Surface& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF))
                    return false;
        return true;
    }

    // Each caption is a new static widget with its own id, counted up from 900. All of them are
    // created at the same place, so each is hidden after its capture to keep it from covering the
    // next.
    win::Surface CaptureCaption(const char* text)
    {
        auto* label = new CtwStaticString;
        label->Create(panel, text, CtvRect(0, 250, kLabelWidth - 4, 270), 900 + m_captions++);
        label->SetText(text);
        win::Surface picture = driver.Capture(label->m_hWnd);
        label->SetShown(false);
        return picture;
    }

    // The state is an index into kStates, and 0 falls to the default branch. Each case leaves the
    // widget as it found it, because the same widget goes on to the next state.
    win::Surface CaptureInState(CtwWidget* widget, int state)
    {
        CtvRect r;
        widget->CWnd::GetClientRect(&r);
        // Normally 6 from the left edge, or the middle for a widget narrower than 12, so that the
        // point stays inside. A width of 10 gives 5.
        const POINT inside{std::min(6, r.right / 2), r.bottom / 2};
        win::Surface picture;
        switch (state) {
        case 1:
            PointAt(*widget, inside);
            picture = driver.Capture(widget->m_hWnd);
            // Moves the pointer off the widget again, or the hot look would carry over into the
            // next captures.
            PointAt(host, {5, 295});
            break;
        case 2:
            PointAt(*widget, inside);
            driver.Press(widget->m_hWnd, inside);
            picture = driver.Capture(widget->m_hWnd);
            // Let go outside, so that nothing is clicked.
            PointAt(host, {5, 295});
            driver.Release(host.m_hWnd, POINT{5, 295});
            break;
        case 3:
            widget->SetEnabled(false);
            picture = driver.Capture(widget->m_hWnd);
            // A widget left disabled could not take the focus for the state that follows.
            widget->SetEnabled(true);
            break;
        case 4:
            widget->TakeFocus();
            picture = driver.Capture(widget->m_hWnd);
            // Another widget has to take the focus, or this one would still look focused when the
            // next row is captured.
            sink->TakeFocus();
            break;
        default: picture = driver.Capture(widget->m_hWnd); break;
        }
        return picture;
    }

    void SetUp() override
    {
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        sink = new CtwEditString;  // takes the focus between captures
        ASSERT_TRUE(sink->Create(panel, "", CtvRect(300, 280, 320, 300), 899));
    }

    widget_test::ProbeWidget* panel = nullptr;
    CtwEdit* sink = nullptr;
    // The 11 is the heading row plus the ten AddRow calls of the test, which makes the picture 866
    // by 500. A further row needs a larger number here, or Blit cuts it off after its first 8
    // pixel lines.
    win::Surface m_gallery{kMargin * 2 + kLabelWidth + 5 * kCellWidth, kMargin * 2 + kRowHeight * 11};
    int m_rows = 0;
    int m_captions = 0;
};

TEST_F(ControlGallery, IsWrittenWithEveryStateOfEveryControl)
{
    // Captures are often smaller than their cells, so the background has to be filled for the gaps
    // between them.
    for (int y = 0; y < m_gallery.Height(); ++y)
        for (int x = 0; x < m_gallery.Width(); ++x)
            m_gallery.Row(y)[x] = 0xFFFFFF;
    for (int state = 0; state < 5; ++state)
        Blit(m_gallery, CaptureCaption(kStates[state]), kMargin + kLabelWidth + kCellWidth * state, kMargin);

    auto* edit = new CtwEditString;
    ASSERT_TRUE(edit->Create(panel, "", CtvRect(10, 10, 130, 30), 2));
    edit->SetText("Selected text");
    // A press moves the caret: the selection is made again for every state.
    const auto editStates = AddRow("CtwEditString", edit, [edit] { edit->SetSelection(0, 8); });
    EXPECT_FALSE(Same(editStates[0], editStates[3]));  // disabled greys the field
    EXPECT_FALSE(Same(editStates[0], editStates[4]));  // focused shows the selection

    auto* number = new CtwEditInteger;
    ASSERT_TRUE(number->Create(panel, "", CtvRect(10, 40, 90, 60), 3));
    // The value 7 lies inside the range, so the field is shown at neither of its limits.
    number->SetRange(0, 10);
    number->SetNumericValue(7);
    AddRow("CtwEditInteger", number);

    auto* readOnly = new CtwEditInteger;
    ASSERT_TRUE(readOnly->Create(panel, "", CtvRect(10, 70, 90, 90), 4));
    readOnly->SetNumericValue(42);
    readOnly->SetReadOnly(true);
    AddRow("read-only edit", readOnly);

    // Runs with 1 first and then 0, and derives id and position from the flag: the checked button
    // gets id 6 at y 120, the other id 5 at y 100.
    for (int checked = 1; checked >= 0; --checked) {
        auto* radio = new CtwRadioButton;
        ASSERT_TRUE(radio->Create(panel, checked ? "Checked" : "Not checked", CtvRect(10, 100 + 20 * checked, 120, 118 + 20 * checked), 5 + checked));
        radio->FitToContent();
        radio->SetCheck(checked);
        AddRow(checked ? "CtwRadioButton" : "CtwRadioButton (off)", radio);
    }

    const CtvBitmapInfo masked(10043, 24, 7, 10036);
    for (int checked = 1; checked >= 0; --checked) {
        auto* bitmapRadio = new CtwBitmapRadioButton;
        ASSERT_TRUE(bitmapRadio->Create(panel, "", CtvRect(150 + 40 * checked, 130, 180 + 40 * checked, 160), 7 + checked));
        // With the same picture in all three places, any difference between the states in this row
        // has to come from the widget's own drawing.
        bitmapRadio->SetBitmaps(&masked, &masked, &masked);
        bitmapRadio->SetCheck(checked);
        AddRow(checked ? "CtwBitmapRadioButton" : "bitmap radio (off)", bitmapRadio);
    }

    auto* bar = new CtwToolBarCtrl;
    ASSERT_TRUE(bar->Create(panel, "", CtvRect(10, 170, 20, 180), 9));
    bar->SetButtonSize(CtvSize(28, 28));
    bar->AddBitmapButton(600, masked, CtvBitmapInfo(10038, 24, 7, 10041), CtvBitmapInfo(10040, 24, 7, 10042), masked,
                         "", -1);
    bar->AddSeparator();
    const CtvColor magenta(255, 0, 255);
    bar->AddButton(601, CtvBitmapInfo(818, magenta, 8, 0), "", -1);
    bar->AddButton(602, CtvBitmapInfo(818, magenta, 8, 4), "", -1);
    // Comes after the last button, so that the layout takes in all of them and the separator. The
    // bar was created at only 10 by 10.
    bar->Relayout();
    const auto barStates = AddRow("CtwToolBarCtrl", bar);
    // The hot capture points 6 from the left edge, which is over the first button, so that one has
    // to look different from the normal picture.
    EXPECT_FALSE(Same(barStates[0], barStates[1]));  // the first button lights up

    auto* fullScreen = new CtwFullScreenToolBarCtrl;
    ASSERT_TRUE(fullScreen->Create(panel, "", CtvRect(10, 210, 20, 220), 10));
    AddRow("CtwFullScreenToolBarCtrl", fullScreen);

    auto* collapse = new CtwMCBCollapseButton;
    // Set before Create, and equal to the width of the rectangle given there, 178 - 150.
    collapse->SetLength(28);
    ASSERT_TRUE(collapse->Create(panel, "", CtvRect(150, 10, 178, 22), 11));
    AddRow("CtwMCBCollapseButton", collapse);

    // Something was drawn: more than a handful of colours.
    std::set<uint32_t> colours;
    // Looking at every second pixel in both directions reads a quarter of the picture, which is
    // enough for a rough count of colours.
    for (int y = 0; y < m_gallery.Height(); y += 2)
        for (int x = 0; x < m_gallery.Width(); x += 2)
            colours.insert(m_gallery.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 5u);
    const std::string path = test_support::OutputPath("widget-gallery-controls.png");
    ASSERT_TRUE(win::SavePng(m_gallery, path));
    // The size check catches a file that was created but holds next to nothing.
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    std::printf("control gallery written to %s\n", path.c_str());
}

}  // namespace
}  // namespace control_gallery_test
