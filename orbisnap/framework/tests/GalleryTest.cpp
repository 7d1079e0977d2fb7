#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/ClfTarvellLAF.h"
#include "framework/ClfVisualStyles.h"
#include "framework/ClfWindowsLAF.h"
#include "framework/Ctq2DDraw.h"
#include "mfc/CDC.h"
#include "framework/tests/support/LookAndFeelGallery.h"
#include "win/PngWriter.h"
#include "win/Surface.h"
#include "win/WinDC.h"
#include "win/WinModule.h"

namespace {

// Every painter operation in its states, for a person to look at: the Windows painter classic
// and themed (through the recording library, which paints each theme part as a box of its own
// colour), then the maker-styled painter. Written to the test's folder of the build.
TEST(LookAndFeelGallery, IsWrittenForEveryPainter)
{
    constexpr int kBand = 460;
    auto surface = std::make_shared<win::Surface>(kGalleryWidth, 3 * kBand);
    CDC dc;
    ASSERT_TRUE(dc.Attach(win::CreateSurfaceDC(surface, POINT{0, 0}, {RECT{0, 0, kGalleryWidth, 3 * kBand}})));
    Ctq2DDraw draw;
    draw.SetDC(&dc);

    ClfWindowsLAF windows;
    win::SetModuleSearchPath({});
    ClfVisualStyles::Get().Load();
    EXPECT_GT(DrawLookAndFeelGallery(windows, draw, 0), 0);
    win::SetModuleSearchPath({FAKE_UXTHEME_FOLDER});
    ASSERT_TRUE(ClfVisualStyles::Get().Load());
    DrawLookAndFeelGallery(windows, draw, kBand);
    win::SetModuleSearchPath({});
    ClfVisualStyles::Get().Load();
    ClfTarvellLAF tarvell;
    DrawLookAndFeelGallery(tarvell, draw, 2 * kBand);
    draw.SetDC(nullptr);
    DeleteDC(dc.Detach());

    const std::string path = "lookandfeel-gallery.png";
    std::remove(path.c_str());
    ASSERT_TRUE(win::SavePng(*surface, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::printf("gallery written to %s\n", std::filesystem::absolute(path).c_str());
}

}  // namespace
