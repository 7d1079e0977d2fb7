// GDI throughput: filling and copying a full-HD 32-bit bitmap against a plain memcpy of the same
// bytes, doubling a 600 x 480 picture, and laying out and drawing 10,000 glyphs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 8,294,400 bytes. The 64-bit type also keeps the product with the iteration count from
// overflowing.
constexpr int64_t kFrameBytes = int64_t{kWidth} * kHeight * 4;

// A memory context over a top-down 32-bit DIB section.
struct Target {
    Target(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so `bits` points at the top row. At 32 bits a
        // pixel the rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // No DC is needed, since DIB_RGB_COLORS does not refer to a DC's palette. The call also
        // sets `bits` to the pixel memory.
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Target()
    {
        // The DC's first bitmap is put back so that ours is no longer selected, as DeleteObject
        // fails on a bitmap in use.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    // Memory that belongs to the bitmap: never freed on its own, and gone once the bitmap is
    // deleted.
    void* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

void Memcpy1080p(benchmark::State& state)
{
    // Both buffers are written here, before timing starts, so the loop measures the copy and not
    // the first touch of fresh memory.
    std::vector<uint8_t> from(static_cast<size_t>(kFrameBytes), 1), to(static_cast<size_t>(kFrameBytes));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(Memcpy1080p)->Unit(benchmark::kMillisecond);

void FillRect1080p(benchmark::State& state)
{
    Target target(kWidth, kHeight);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // The right and bottom edges are exclusive, so this covers each of the 1920 x 1080 pixels.
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(target.dc, &all, brush);
        benchmark::DoNotOptimize(target.bits);
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
    DeleteObject(brush);
}
BENCHMARK(FillRect1080p)->Unit(benchmark::kMillisecond);

void BitBltSrcCopy1080p(benchmark::State& state)
{
    Target source(kWidth, kHeight), target(kWidth, kHeight);
    for (auto _ : state) {
        // Both bitmaps have the same size and format, so this is a plain copy, comparable with the
        // memcpy above.
        BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(target.bits);
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BitBltSrcCopy1080p)->Unit(benchmark::kMillisecond);

// Target: under 10 ms.
void StretchBlt600x480To1200x960(benchmark::State& state)
{
    Target source(600, 480), target(1200, 960);
    // Set on the destination DC, whose mode StretchBlt follows. COLORONCOLOR does not blend
    // pixels; at exactly twice the size each source pixel becomes a 2 x 2 block.
    SetStretchBltMode(target.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(target.dc, 0, 0, 1200, 960, source.dc, 0, 0, 600, 480, SRCCOPY);
        benchmark::DoNotOptimize(target.bits);
    }
}
BENCHMARK(StretchBlt600x480To1200x960)->Unit(benchmark::kMillisecond);

// 10,000 glyphs of running text, word-wrapped into a page.
void DrawRunningText(benchmark::State& state, const std::string& words)
{
    Target target(1200, 2000);
    // A negative height asks for a character height of 11 units; a positive one would mean the
    // cell height, which includes internal leading.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(target.dc, font);
    // Only the glyphs are drawn, without filling the background behind each run of text.
    SetBkMode(target.dc, TRANSPARENT);
    std::string text;
    // `words` must not be empty, or this loop would never end. The 45-byte English sentence is
    // appended 223 times, giving 10,035 bytes, and then cut to 10,000.
    while (text.size() < 10000)
        text += words;
    text.resize(10000);
    for (auto _ : state) {
        RECT page{0, 0, 1200, 2000};
        // Without DT_CALCRECT the call really draws and does not just measure; its result is the
        // height of the text.
        benchmark::DoNotOptimize(DrawTextA(target.dc, text.c_str(), static_cast<int>(text.size()), &page, DT_WORDBREAK));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // The font is taken out of the DC before it is deleted. The DC still exists here, because
    // `target` is destroyed only when the function returns.
    SelectObject(target.dc, old);
    DeleteObject(font);
}

// The sentence is pure ASCII, so its 10,000 bytes are 10,000 characters.
void DrawText10000Glyphs(benchmark::State& state) { DrawRunningText(state, "The quick brown fox jumps over the lazy dog. "); }
BENCHMARK(DrawText10000Glyphs)->Unit(benchmark::kMillisecond);

// The same length of French text (its accents take two bytes), with the letters the face's file
// lacks, which its fallback family draws.
void DrawFrenchText10000Glyphs(benchmark::State& state)
{
    DrawRunningText(state, "Le c\xC5\x93ur de l'\xC5\x93uvre : \xC5\x92il-de-b\xC5\x93uf, \xC3\xA0 L'Ha\xC3\xBF-les-Roses. ");
}
BENCHMARK(DrawFrenchText10000Glyphs)->Unit(benchmark::kMillisecond);

}  // namespace
