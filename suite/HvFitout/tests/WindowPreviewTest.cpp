/*
 * Checks the previews that FensterErzeugeV3 builds, where each part is a 4 x 4 matrix that places
 * the unit cube. One test sends the cube's corners through PlacedCorners and compares their extent
 * with the expected box, then has TraceIntoPicture ray trace the same parts and compares the
 * covered pixels with the box's share of the picture. It ends by freeing the window and comparing
 * the count of live heap blocks. The other test passes windows that must be refused and expects an
 * untouched result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"
#include "HvRender/HvRender.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

namespace {

struct Box {
    // Width runs along x, depth along y and height along z, the order in which the test compares
    // them with the corners.
    double width, depth, height;  // metres
};

// The corners of the unit cube under a placement (row vectors).
std::vector<std::array<double, 3>> PlacedCorners(const FENSTEROBJEKT& part)
{
    std::vector<std::array<double, 3>> corners;
    const float* m = part.fMatrix;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the corner: i = 5 is binary 101 and gives (1, 0, 1).
        const double p[3] = {double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
        std::array<double, 3> q{};
        // The translation sits in m[12] to m[14], so corner 0 lands there; m[0..2], m[4..6] and
        // m[8..10] are the placed edges of the cube.
        for (int c = 0; c < 3; ++c)
            q[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
        corners.push_back(q);
    }
    return corners;
}

// Traces every part of the window from the front into a memory DC and saves it as a PNG for a
// person to look at; returns the pixels the window covers.
int TraceIntoPicture(const FENSTERALLG& window, const FENSTERERGEBNIS& result, const Box& box, const std::string& name)
{
    constexpr int kSize = 160;
    lmworldtyp world{};
    const float centre[3] = {float(box.width / 2), 0, float(box.height / 2)};
    for (int i = 0; i < 3; ++i)
        world.target[i] = world.eye[i] = centre[i];
    // Eye and target differ in y alone, so the view runs along +y onto the width x height face,
    // with z upwards.
    world.eye[1] = -10;
    world.up[2] = 1;
    // The view is 1.2 times the longer side, which leaves a margin around the window. For 1.00 x
    // 1.35 half is 0.81.
    const float half = float(std::max(box.width, box.height) * 0.6);
    world.windowLeft = world.windowBottom = -half;
    world.windowRight = world.windowTop = half;

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so the first row of bits is the top of the
    // picture.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* picture = static_cast<uint32_t*>(bits);
    std::fill(picture, picture + kSize * kSize, 0xFFFFFFu);
    std::vector<uint32_t> pixels(kSize * kSize);
    std::vector<bool> covered(kSize * kSize, false);
    // Each part is traced alone and then laid over the picture. A later part overwrites an earlier
    // one whatever its depth, while covered counts a shared pixel once.
    for (uint32_t i = 0; i < result.nAnzahl; ++i) {
        int32_t hits = 0;
        EXPECT_EQ(lmRayTraceObj(window.pRenderObjekt, result.pObjekte[i].fMatrix, nullptr, 0, &world, kSize, kSize,
                                pixels.data(), &hits),
                  1);
        const uint32_t background = pixels[0];  // the corner lies outside the window
        for (size_t p = 0; p < pixels.size(); ++p)
            if (pixels[p] != background) {
                picture[p] = pixels[p];
                covered[p] = true;
            }
    }
    const std::string folder = std::string(HVFITOUT_TEST_PICTURES);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(win::SaveDCPng(dc, folder + "/" + name));
    // A bitmap must leave its DC before it can be deleted, and the PNG must be saved before that
    // because it is read from the DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return static_cast<int>(std::count(covered.begin(), covered.end(), true));
}

TEST(HvFitoutPreview, PlacementsFillTheWindowsBox)
{
    struct Case {
        int32_t kind;
        Box box;
        uint32_t parts;
        const char* picture;
    };
    const Case cases[] = {
        {0, {1.00, 0.07, 1.35}, 5, "window-kind0.png"},  // four frame bars and the glass
        {2, {1.00, 0.07, 1.80}, 6, "window-kind2.png"},  // and the transom below the top light
    };
    for (const Case& c : cases) {
        const int32_t before = HvFitoutTest_LiveBlocks();
        FENSTERALLG* window = HvFitoutTest_MakeWindow(c.kind);
        // The block comes from the library's allocator because the window takes it over and
        // FensterLoesche frees it.
        auto* result = static_cast<FENSTERERGEBNIS*>(Fenster32AllocRawData(sizeof(FENSTERERGEBNIS)));
        ASSERT_EQ(FensterErzeugeV3(c.kind, &window, 0.365f, 2.8f, 0, 0, result), 1) << c.kind;
        EXPECT_NE(window->pRenderObjekt, nullptr);
        EXPECT_EQ(window->pErgebnis, result);
        ASSERT_EQ(result->nAnzahl, c.parts);
        std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
        const double extent[3] = {c.box.width, c.box.depth, c.box.height};
        for (uint32_t i = 0; i < result->nAnzahl; ++i)
            for (const auto& corner : PlacedCorners(result->pObjekte[i]))
                for (int a = 0; a < 3; ++a) {
                    ASSERT_TRUE(std::isfinite(corner[a]));
                    EXPECT_GE(corner[a], -1e-6) << "kind " << c.kind << " part " << i << " axis " << a;
                    EXPECT_LE(corner[a], extent[a] + 1e-6) << "kind " << c.kind << " part " << i << " axis " << a;
                    // The two checks above only keep the parts inside the box; low and high show
                    // that they also reach its faces.
                    low[a] = std::min(low[a], corner[a]);
                    high[a] = std::max(high[a], corner[a]);
                }
        for (int a = 0; a < 3; ++a) {  // together the parts span the whole box
            EXPECT_NEAR(low[a], 0, 1e-6);
            EXPECT_NEAR(high[a], extent[a], 1e-5);
        }
        // From the front the window covers its width x height share of the picture.
        const double share = c.box.width * c.box.height / std::pow(std::max(c.box.width, c.box.height) * 1.2, 2);
        // For kind 0 the share is 1.35 / (1.62 * 1.62), about 0.514, so about 13170 of the 25600
        // pixels are expected, with 5 percent of play.
        const int covered = TraceIntoPicture(*window, *result, c.box, c.picture);
        EXPECT_NEAR(covered, share * 160 * 160, share * 160 * 160 * 0.05) << c.kind;

        // A second preview replaces the first; the freed window takes object, entries and block.
        ASSERT_EQ(FensterErzeugeV3(c.kind, &window, 0.365f, 2.8f, 0, 0, result), 1);
        EXPECT_EQ(FensterLoesche(&window), 1);
        // Entries left over from the first preview would show up here as extra live blocks.
        EXPECT_EQ(HvFitoutTest_LiveBlocks(), before);
    }
}

TEST(HvFitoutPreview, WindowsWithoutAParametricBoxAreRefused)
{
    // A local record will do here, since a refused call must not attach it to the window; its
    // count has to stay 0.
    FENSTERERGEBNIS result{};
    FENSTERALLG* lightWell = HvFitoutTest_MakeWindow(4);
    FENSTERALLG* catalogue = HvFitoutTest_MakeCatalogueWindow("F.mod", 0);
    FENSTERALLG* narrow = HvFitoutTest_MakeWindow(0);
    narrow->pParam->kopf0.dBreite = 15;  // narrower than its two frame bars
    EXPECT_EQ(FensterErzeugeV3(4, &lightWell, 0.365f, 2.8f, 0, 0, &result), 0);
    EXPECT_EQ(FensterErzeugeV3(0, &catalogue, 0.365f, 2.8f, 0, 0, &result), 0);
    EXPECT_EQ(FensterErzeugeV3(0, &narrow, 0.365f, 2.8f, 0, 0, &result), 0);
    EXPECT_EQ(FensterErzeugeV3(2, &narrow, 0.365f, 2.8f, 0, 0, &result), 0);  // not its kind
    EXPECT_EQ(FensterErzeugeV3(0, nullptr, 0.365f, 2.8f, 0, 0, &result), 0);
    EXPECT_EQ(result.nAnzahl, 0u);
    // FensterLoesche clears w, the loop's copy, and not the three variables, which must not be
    // used after this.
    for (FENSTERALLG* w : {lightWell, catalogue, narrow})
        FensterLoesche(&w);
}

}  // namespace
