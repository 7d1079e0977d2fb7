// The widgets drawn by the skin painter: a push button, check boxes, radio buttons and a slider,
// captured at rest, with the button pressed and disabled, side by side in one picture written into
// the test's build folder for a person to look at. (The painter's own gallery shows every
// operation, scroll bars and tabs among them.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WidgetTestHost.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/tests/support/TestSkin.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwCheckBox.h"
#include "widgets/CtwRadioButton.h"
#include "widgets/CtwSlider.h"
#include "win/PngWriter.h"

namespace skin_gallery_test {
namespace {

using widget_test::kChildVisible;

constexpr int kPanelWidth = 230, kPanelHeight = 134, kGap = 8;
// The rim of the gallery skin's button frames: 0 at rest, 1 pressed, 2 disabled.
constexpr uint32_t kRestingRim = 0x182942, kPressedRim = 0x0F1F38, kDisabledRim = 0x33363A;

class SkinGallery : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        skin_test::MakeGallerySkin(skin);
        ASSERT_TRUE(skin.Select());
    }
    // Whatever a test left, the application ends with the painter it chose.
    void TearDown() override { ClfLookAndFeel::Select(ClfLookAndFeel::kWindows, nullptr); }

    skin_test::TestSkin skin{"Gallery"};
};

TEST_F(SkinGallery, WidgetsDrawThroughTheSkin)
{
    widget_test::ProbeWidget* panel = Make();
    ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, kPanelWidth, kPanelHeight), 1));
    auto* button = new CtwButton;
    ASSERT_TRUE(button->Create(panel, "OK", CtvRect(10, 10, 90, 34), 2));
    for (int checked = 0; checked < 2; ++checked) {
        auto* box = new CtwCheckBox;
        ASSERT_TRUE(box->Create(panel, checked ? "Checked" : "Check box", CtvRect(10, 44 + 22 * checked, 120, 62 + 22 * checked),
                                3 + checked));
        box->SetCheck(checked);
        auto* radio = new CtwRadioButton;
        ASSERT_TRUE(radio->Create(panel, checked ? "Chosen" : "Radio", CtvRect(130, 44 + 22 * checked, 220, 62 + 22 * checked),
                                  5 + checked));
        radio->SetCheck(checked);
    }
    auto* slider = new CtwSlider;
    ASSERT_TRUE(slider->Create(panel, "", CtvRect(10, 100, 210, 124), 7));
    slider->SetRange(0, 100, false);
    slider->SetValue(30, true);

    win::Surface gallery(3 * kPanelWidth + 2 * kGap, kPanelHeight);
    const auto place = [&](const win::Surface& picture, int column) {
        for (int y = 0; y < picture.Height() && y < gallery.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                gallery.Row(y)[column * (kPanelWidth + kGap) + x] = picture.Row(y)[x];
    };
    const auto rim = [&] { return driver.Capture(button->m_hWnd).Row(0)[0] & 0xFFFFFF; };

    place(driver.Capture(panel->m_hWnd), 0);
    EXPECT_EQ(rim(), kRestingRim);

    const POINT inside{20, 12};
    PointAt(*button, inside);
    driver.Press(button->m_hWnd, inside);
    place(driver.Capture(panel->m_hWnd), 1);
    EXPECT_EQ(rim(), kPressedRim);
    PointAt(host, {5, 295});
    driver.Release(host.m_hWnd, POINT{5, 295});

    panel->SetEnabled(false);
    place(driver.Capture(panel->m_hWnd), 2);
    EXPECT_EQ(rim(), kDisabledRim);
    panel->SetEnabled(true);

    const std::string path = test_support::OutputPath("widget-gallery-skin.png");
    ASSERT_TRUE(win::SavePng(gallery, path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    std::printf("skinned widget gallery written to %s\n", path.c_str());
}

}  // namespace
}  // namespace skin_gallery_test
