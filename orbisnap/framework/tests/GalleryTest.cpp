#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
// colour), then the maker-styled painter. Written to the test's folder of the build. Each band
// must show every operation, and its states apart.
TEST(LookAndFeelGallery, IsWrittenForEveryPainter)
{
    constexpr int kBand = 460;
    auto surface = std::make_shared<win::Surface>(kGalleryWidth, 3 * kBand);
    CDC dc;
    ASSERT_TRUE(dc.Attach(win::CreateSurfaceDC(surface, POINT{0, 0}, {RECT{0, 0, kGalleryWidth, 3 * kBand}})));
    Ctq2DDraw draw;
    draw.SetDC(&dc);

    std::vector<GalleryCell> bands[3];
    ClfWindowsLAF windows;
    win::SetModuleSearchPath({});
    ClfVisualStyles::Get().Load();
    EXPECT_GT(DrawLookAndFeelGallery(windows, draw, 0, &bands[0]), 0);
    win::SetModuleSearchPath({FAKE_UXTHEME_FOLDER});
    ASSERT_TRUE(ClfVisualStyles::Get().Load());
    DrawLookAndFeelGallery(windows, draw, kBand, &bands[1]);
    win::SetModuleSearchPath({});
    ClfVisualStyles::Get().Load();
    ClfTarvellLAF tarvell;
    DrawLookAndFeelGallery(tarvell, draw, 2 * kBand, &bands[2]);
    draw.SetDC(nullptr);
    DeleteDC(dc.Detach());
    EXPECT_EQ(GalleryFaults(*surface, bands[0], AllGalleryPairs()), std::vector<std::string>{}) << "classic";
    // The recording theme paints one box a part: a sunken and a raised border are one part.
    std::vector<GalleryPair> themed;
    for (const GalleryPair& pair : AllGalleryPairs())
        if (std::string(pair.row) != "borders")
            themed.push_back(pair);
    EXPECT_EQ(GalleryFaults(*surface, bands[1], themed), std::vector<std::string>{}) << "themed";
    // The maker-styled painter leaves buttons, borders and tabs to the program's skin.
    EXPECT_EQ(GalleryFaults(*surface, bands[2], {{"progress", 0, 1}, {"texts, items", 0, 1}}), std::vector<std::string>{})
        << "maker-styled";

    const std::string path = "lookandfeel-gallery.png";
    std::remove(path.c_str());
    ASSERT_TRUE(win::SavePng(*surface, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::printf("gallery written to %s\n", std::filesystem::absolute(path).c_str());
}

}  // namespace
