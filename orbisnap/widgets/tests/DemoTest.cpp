// The demo dialog of every widget, with the combo button's choices open in their pop-up, written
// as a picture into the test's build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "WidgetTestHost.h"
#include "framework/CtkDialog.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwModalWidget.h"
#include "widgets/CtwSlider.h"
#include "widgets/tests/support/WidgetDemo.h"
#include "win/PngWriter.h"

namespace demo_test {
namespace {

TEST(WidgetDemo, IsWrittenAsAPictureOfEveryWidget)
{
    win::testing::Driver driver(640, 560);
    widget_test::TestApplication app;
    WidgetDemo demo;
    ASSERT_TRUE(demo.Create(20, 20));
    EXPECT_GE(WidgetDemo::CountWidgets(demo.GetRoot()), 40);
    ASSERT_NE(demo.GetSlider(), nullptr);
    ASSERT_NE(demo.GetComboButton(), nullptr);

    CtwWidget* choices = demo.GetChoices();
    ASSERT_TRUE(choices->OpenPopup(demo.GetComboButton()->GetOwnerWindow(), CtwWidget::kPopupBelow, true));
    driver.RunUntilIdle();
    RECT field{}, popup{};
    ::GetWindowRect(demo.GetComboButton()->GetOwnerWindow()->m_hWnd, &field);
    ::GetWindowRect(::GetParent(choices->m_hWnd), &popup);
    EXPECT_EQ(popup.top, field.bottom - 2);  // under the field's client area, inside its sunken border
    EXPECT_EQ(popup.bottom - popup.top, choices->GetClientSize().height);

    const win::Surface screen = driver.CaptureScreen();
    // Something was drawn: the dialog is not one flat face.
    std::set<uint32_t> colours;
    for (int y = 40; y < 480; y += 3)
        for (int x = 30; x < 600; x += 3)
            colours.insert(screen.Row(y)[x] & 0xFFFFFF);
    EXPECT_GT(colours.size(), 5u);
    const std::string path = test_support::OutputPath("widget-demo.png");
    ASSERT_TRUE(win::SavePng(screen, path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    std::printf("demo dialog written to %s\n", path.c_str());
    choices->ClosePopup();
}

}  // namespace
}  // namespace demo_test
