// Lists and combo boxes in each state they show (normal, hot, pressed, disabled, focused) and a
// combo box dropped down, written as a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "WidgetTestHost.h"
#include "framework/ClfLookAndFeel.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwComboBoxListCtrl.h"
#include "widgets/CtwListCtrl.h"
#include "widgets/CtwListItem.h"
#include "widgets/CtwStaticString.h"
#include "win/PngWriter.h"

namespace list_gallery_test {
namespace {

using widget_test::kChildVisible;

const char* const kStates[] = {"Normal", "Hot", "Pressed", "Disabled", "Focused"};

template <class T>
void FillRows(T* widget, int count)
{
    for (int i = 0; i < count; ++i) {
        CtvString text;
        CtvString::Format(text, "Choice number %d", i + 1);
        widget->AddItem(new CtwListItem(i, text));
    }
}

// Pixels of the colour inside the screen rectangle.
int CountColour(const win::Surface& screen, const RECT& rect, const CtvColor& colour)
{
    const uint32_t wanted = (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += (screen.Row(y)[x] & 0xFFFFFF) == wanted;
    return count;
}

void SavePicture(const win::Surface& screen, const char* name)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < 240; y += 2)
        for (int x = 0; x < 700; x += 2)
            colours.insert(screen.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 5u) << name;
    const std::string path = test_support::OutputPath(name);
    ASSERT_TRUE(win::SavePng(screen, path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    std::printf("%s written to %s\n", name, path.c_str());
}

TEST(ListGallery, IsWrittenAsAPictureOfEveryState)
{
    win::testing::Driver driver(720, 320);
    widget_test::TestApplication app;
    widget_test::HostWindow host(720, 320);
    auto panel = std::make_unique<widget_test::ProbeWidget>();
    ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 720, 320), 1));

    CtwListCtrl* lists[5] = {};
    CtwComboBox* combos[5] = {};
    for (int i = 0; i < 5; ++i) {
        const int x = 10 + 140 * i;
        auto* caption = new CtwStaticString;
        caption->Create(panel.get(), kStates[i], CtvRect(x, 8, x + 130, 24), 10 + i);
        caption->SetText(kStates[i]);
        lists[i] = new CtwListCtrl;
        ASSERT_TRUE(lists[i]->Create(panel.get(), "", CtvRect(x, 28, x + 130, 148), 20 + i));
        FillRows(lists[i], 12);
        lists[i]->Select(*std::next(lists[i]->begin(), 1 + i));
        combos[i] = new CtwComboBox;
        ASSERT_TRUE(combos[i]->Create(panel.get(), "", CtvRect(x, 160, x + 130, 182), 30 + i));
        FillRows(combos[i], 8);
        combos[i]->SetSelectedItem(*std::next(combos[i]->begin(), i));
    }
    lists[3]->EnableWindow(FALSE);
    combos[3]->EnableWindow(FALSE);
    // The open combo box, under the row of states.
    auto* open = new CtwComboBox;
    ASSERT_TRUE(open->Create(panel.get(), "", CtvRect(10, 200, 200, 222), 40));
    FillRows(open, 8);
    open->SetSelectedItem(*std::next(open->begin(), 2));
    driver.RunUntilIdle();

    // The lists: a row held down in the third, the pointer over the second, the focus in the last.
    driver.Press(lists[2]->m_hWnd, POINT{20, 40});
    lists[4]->TakeFocus();
    driver.MoveTo(lists[1]->m_hWnd, POINT{30, 30});
    driver.RunUntilIdle();
    const win::Surface listShot = driver.CaptureScreen();
    SavePicture(listShot, "gallery-lists.png");
    // The focused list fills its selected row with the selection colour.
    RECT focused{};
    ::GetWindowRect(lists[4]->m_hWnd, &focused);
    EXPECT_GT(CountColour(listShot, focused, ClfLookAndFeel::GetColour(3)), 100);
    driver.Release(lists[2]->m_hWnd, POINT{20, 40});

    // The combo boxes: the arrow held down in the third, the pointer over the second, the focus
    // in the last.
    combos[2]->GetButton()->SetCheck(1);
    combos[4]->TakeFocus();
    driver.MoveTo(combos[1]->m_hWnd, POINT{30, 10});
    driver.RunUntilIdle();
    const win::Surface comboShot = driver.CaptureScreen();
    SavePicture(comboShot, "gallery-combos.png");
    RECT focusedCombo{};
    ::GetWindowRect(combos[4]->m_hWnd, &focusedCombo);
    EXPECT_GT(CountColour(comboShot, focusedCombo, ClfLookAndFeel::GetColour(3)), 50);
    combos[2]->GetButton()->SetCheck(0);

    // A combo box dropped down, the pointer over one of its rows.
    open->DropDown(open);
    driver.RunUntilIdle();
    ASSERT_TRUE(open->IsDroppedDown());
    driver.MoveTo(open->GetList()->m_hWnd, POINT{20, 50});
    driver.RunUntilIdle();
    const win::Surface openShot = driver.CaptureScreen();
    SavePicture(openShot, "gallery-combo-open.png");
    RECT dropped{};
    ::GetWindowRect(::GetParent(open->GetList()->m_hWnd), &dropped);
    EXPECT_GT(CountColour(openShot, dropped, ClfLookAndFeel::GetColour(3)), 50);

    open->GetList()->ClosePopup();
}

}  // namespace
}  // namespace list_gallery_test
