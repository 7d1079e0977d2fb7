/*
 * Checks the library's one exported function from outside: each test gets it by name from the
 * loaded module and reads bitmaps back through GDI. Three makers build source bitmaps of 1, 4 and
 * 24 bits per pixel, and next to each stands a function that computes the colour expected at a
 * position. The first test compares a picture with both the source's pixels and those computed
 * colours after the source is gone. The other two cover reference counts with the life of the
 * picture's bitmap, and handles that are no bitmap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "HvMacroUtil/HvMacroUtil.h"
#include "com/CComPtr.h"
#include "testsupport/OutputFolder.h"
#include "win/WinGdi.h"
#include "win/WinModule.h"
#include "win/WinResource.h"

namespace {

// Width and height of the source bitmaps. At 16 pixels a 1-bit row takes 2 bytes and a 24-bit row
// 48, both without padding, which the makers below rely on.
constexpr int kSide = 16;
constexpr COLORREF kWhite = RGB(255, 255, 255);

using ColourAt = std::function<COLORREF(int x, int y)>;

// The function bound by name in "HvMacroUtil.dll", as the tile-layout editor binds it.
class HalvoPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded at run time, so a missing library or export shows as a failed assertion rather
        // than a link error.
        m_module = LoadLibraryA("HvMacroUtil.dll");
        ASSERT_NE(m_module, nullptr) << "libHvMacroUtil.so beside the test program";
        // The cast takes its type from the member itself, so the signature is written in one place
        // only and must match the header's declaration by hand.
        PictureFromBitmap = reinterpret_cast<decltype(PictureFromBitmap)>(GetProcAddress(m_module, "HalvoPictureFromBitmap"));
        ASSERT_NE(PictureFromBitmap, nullptr);
    }
    // Runs after the test body, whose smart pointers have released their pictures by then. That
    // order matters: a picture's Release is code inside the module unloaded here.
    void TearDown() override { FreeLibrary(m_module); }

    int32_t (*PictureFromBitmap)(HBITMAP, IUnknown**) = nullptr;

private:
    HMODULE m_module = nullptr;
};

// A 32-bit DIB of 0x00RRGGBB pixels, rows top-down.
BITMAPINFO TopDownFormat(int width, int height)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixel (x, y) sits at index y * width + x.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

// The pixels of any bitmap, read through GetDIBits.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO format = TopDownFormat(width, height);
    std::vector<uint32_t> pixels(size_t(width * height));
    const HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits converts from the bitmap's own depth to the 32 bits asked for and returns the
    // number of rows copied, hence the comparison with the height.
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &format, DIB_RGB_COLORS), height);
    DeleteDC(dc);
    return pixels;
}

// A DIB pixel holds red in bits 16 to 23, a COLORREF holds it in bits 0 to 7, so red and blue
// change places: 0x00FF0000 becomes RGB(255, 0, 0), which is 0x000000FF.
COLORREF AsColorRef(uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// Monochrome: a checkerboard of 2 x 2 squares, set bits white.
HBITMAP MakeMonochrome()
{
    // Two bytes a row fit CreateBitmap's rule that rows are aligned to 16 bits. The leftmost pixel
    // is the highest bit: 0xCC is 11001100, so row 0 starts with two white pixels, and row 2,
    // 0x33, with two black ones.
    uint8_t rows[kSide][2];
    for (int y = 0; y < kSide; ++y)
        rows[y][0] = rows[y][1] = (y / 2) % 2 ? 0x33 : 0xCC;
    return CreateBitmap(kSide, kSide, 1, 1, rows);
}
// The same squares computed from the position: (0, 0) gives 0 and white, (2, 0) gives 1 and black,
// (2, 2) gives 2 and white again.
COLORREF MonochromeAt(int x, int y) { return ((x / 2) + (y / 2)) % 2 ? RGB(0, 0, 0) : kWhite; }

// 4-bit palette: the DIB section of the test's bitmap resource, in quarters.
HBITMAP LoadQuarters() { return HBITMAP(LoadImageA(nullptr, MAKEINTRESOURCEA(1), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)); }
// Red and blue above, green and yellow below, so that a picture turned upside down or mirrored
// fails the comparison.
COLORREF QuartersAt(int x, int y)
{
    if (y < kSide / 2)
        return x < kSide / 2 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    return x < kSide / 2 ? RGB(0, 255, 0) : RGB(255, 255, 0);
}

// 24-bit: a gradient, written into a bottom-up DIB section.
COLORREF GradientAt(int x, int y) { return RGB(x * 16, y * 16, 200 - x * 8); }
HBITMAP MakeGradient()
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kSide;
    // A positive height makes this DIB bottom-up, unlike TopDownFormat, so the copy has to cope
    // with both row orders.
    format.bmiHeader.biHeight = kSide;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(bits);
    for (int y = 0; y < kSide; ++y) {
        // Row 0 of the picture is the last in memory: y = 0 starts at byte 15 * 48 = 720. The
        // plain product serves as the stride because 48 is already a multiple of 4.
        uint8_t* row = bytes + (kSide - 1 - y) * kSide * 3;
        for (int x = 0; x < kSide; ++x) {
            const COLORREF colour = GradientAt(x, y);
            // A 24-bit DIB stores blue, green, red in that order.
            row[3 * x] = GetBValue(colour);
            row[3 * x + 1] = GetGValue(colour);
            row[3 * x + 2] = GetRValue(colour);
        }
    }
    return bitmap;
}

TEST_F(HalvoPictureTest, PicturesKeepTheColoursOfTheirBitmapAfterItIsDeleted)
{
    struct Case {
        const char* name;
        HBITMAP (*make)();
        COLORREF (*expected)(int x, int y);
        WORD bitsPerPixel;
    };
    const Case cases[] = {
        {"monochrome", &MakeMonochrome, &MonochromeAt, 1},
        {"4-bit palette", &LoadQuarters, &QuartersAt, 4},
        {"24-bit", &MakeGradient, &GradientAt, 24},
    };
    std::vector<CComPtr<IHalvoPicture>> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HBITMAP source = c.make();
        ASSERT_NE(source, nullptr);
        BITMAP format{};
        ASSERT_NE(GetObjectA(source, sizeof format, &format), 0);
        EXPECT_EQ(format.bmBitsPixel, c.bitsPerPixel) << "the source is of the kind the case names";
        // Read before the source is deleted, for the comparison with the copy further down.
        const std::vector<uint32_t> sourcePixels = Pixels(source, kSide, kSide);

        CComPtr<IUnknown> made;
        ASSERT_EQ(PictureFromBitmap(source, &made), 1);
        ASSERT_NE(made, nullptr);
        // Deleted before the picture is looked at: a picture that only kept the handle would fail
        // from here on.
        ASSERT_TRUE(DeleteObject(source));

        CComPtr<IHalvoPicture> picture;
        ASSERT_EQ(made->QueryInterface(&picture), S_OK);
        LONG width = 0, height = 0;
        ASSERT_EQ(picture->GetSize(&width, &height), S_OK);
        EXPECT_EQ(width, kSide);
        EXPECT_EQ(height, kSide);
        const HBITMAP copy = picture->GetBitmap();
        DIBSECTION section{};
        // GetObject fills a whole DIBSECTION only for a DIB section; for a device bitmap it
        // returns the smaller size of BITMAP.
        ASSERT_EQ(GetObjectA(copy, sizeof section, &section), int(sizeof section)) << "a DIB section";
        EXPECT_EQ(section.dsBm.bmBitsPixel, 32);

        const std::vector<uint32_t> pixels = Pixels(copy, kSide, kSide);
        EXPECT_EQ(pixels, sourcePixels);
        // The comparison with the source alone would miss a maker that drew the wrong thing, so
        // the colours are also checked against the computed ones.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_EQ(AsColorRef(pixels[size_t(y * kSide + x)]), c.expected(x, y)) << x << "," << y;
        // The vector's own reference keeps the picture alive for the sheet below, after this
        // round's pointers are gone.
        pictures.push_back(picture);
    }

    // The three pictures side by side, four times their size, for a person to look at.
    constexpr int kZoom = 4, kGap = 4;
    // 3 * 64 + 4 * 4 = 208 pixels across and 64 + 2 * 4 = 72 down, with a gap around each picture.
    const int width = 3 * kSide * kZoom + 4 * kGap, height = kSide * kZoom + 2 * kGap;
    const BITMAPINFO format = TopDownFormat(width, height);
    void* bits = nullptr;
    const HBITMAP sheet = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(sheet, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldSheet = SelectObject(dc, sheet);
    const HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    const HGDIOBJ oldBrush = SelectObject(dc, grey);
    PatBlt(dc, 0, 0, width, height, PATCOPY);
    SelectObject(dc, oldBrush);
    DeleteObject(grey);
    const HDC source = CreateCompatibleDC(nullptr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const HGDIOBJ old = SelectObject(source, pictures[i]->GetBitmap());
        StretchBlt(dc, kGap + int(i) * (kSide * kZoom + kGap), kGap, kSide * kZoom, kSide * kZoom, source, 0, 0, kSide, kSide,
                   SRCCOPY);
        SelectObject(source, old);
    }
    // The top right pixel of the third picture: x = 4 + 2 * 68 + 63 = 203. Enlarged four times, it
    // comes from source column 63 / 4 = 15, so the gradient's (15, 0) is expected.
    EXPECT_EQ(GetPixel(dc, kGap + 2 * (kSide * kZoom + kGap) + kSide * kZoom - 1, kGap), GradientAt(kSide - 1, 0));
    EXPECT_TRUE(win::SaveDCPng(dc, test_support::OutputPath("hvmacroutil-pictures.png")));
    DeleteDC(source);
    // The sheet leaves the context before it is deleted, since GDI does not delete a bitmap that
    // is still selected.
    SelectObject(dc, oldSheet);
    DeleteDC(dc);
    DeleteObject(sheet);
}

TEST_F(HalvoPictureTest, TheLastReleaseFreesThePicturesBitmap)
{
    const HBITMAP source = MakeGradient();
    // Raw pointers instead of CComPtr, so that the test sees the count that each Release returns.
    IUnknown* made = nullptr;
    ASSERT_EQ(PictureFromBitmap(source, &made), 1);
    DeleteObject(source);
    IHalvoPicture* picture = nullptr;
    ASSERT_EQ(made->QueryInterface(&picture), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(picture), made) << "one object, one identity";
    IClassFactory* other = nullptr;
    EXPECT_EQ(made->QueryInterface(&other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(picture->GetSize(nullptr, nullptr), E_POINTER);
    const HBITMAP copy = picture->GetBitmap();
    EXPECT_EQ(GetObjectType(copy), OBJ_BITMAP);
    // The function gave one reference and QueryInterface a second, so the counts fall to 1 and
    // then 0.
    EXPECT_EQ(picture->Release(), 1u);
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_EQ(GetObjectType(copy), 0u) << "the copy went with the picture";
}

TEST_F(HalvoPictureTest, WhatIsNoBitmapGivesNoPicture)
{
    const HBITMAP stale = MakeGradient();
    DeleteObject(stale);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const HDC dc = CreateCompatibleDC(nullptr);
    // Null, a deleted bitmap, two live GDI handles of other kinds, and a number that no GDI call
    // returned here.
    const HBITMAP handles[] = {nullptr, stale, reinterpret_cast<HBITMAP>(brush), reinterpret_cast<HBITMAP>(dc),
                               reinterpret_cast<HBITMAP>(uintptr_t(0x7777))};
    for (const HBITMAP handle : handles) {
        // A value other than null, so the check below proves that the function itself writes null
        // on failure.
        IUnknown* picture = reinterpret_cast<IUnknown*>(uintptr_t(1));
        EXPECT_EQ(PictureFromBitmap(handle, &picture), 0) << handle;
        EXPECT_EQ(picture, nullptr) << handle;
    }
    const HBITMAP bitmap = MakeGradient();
    EXPECT_EQ(PictureFromBitmap(bitmap, nullptr), 0);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(dc);
}

}  // namespace
