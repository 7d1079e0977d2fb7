// Calls that copy a description or a text into the caller's buffer write nothing past the size
// they are given, and answer as Windows documents when it is too small or null. Every buffer here
// is a heap block of exactly the size passed (filled with a mark), so that the address sanitizer
// catches a write, or a read, one byte past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/WinBitmap.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinPalette.h"
#include "win/WinRegion.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/testing/Driver.h"
#include "resources/resource.h"

namespace {

constexpr BYTE kUnwritten = 0xAB;

// A heap block of exactly `size` bytes, every one marked unwritten.
class ExactBuffer {
public:
    explicit ExactBuffer(size_t size) : m_bytes(new BYTE[size]), m_size(size)
    {
        std::memset(m_bytes.get(), kUnwritten, size);
    }
    BYTE* data() const { return m_bytes.get(); }
    char* text() const { return reinterpret_cast<char*>(m_bytes.get()); }
    int size() const { return static_cast<int>(m_size); }
    bool Untouched() const
    {
        for (size_t i = 0; i < m_size; ++i)
            if (m_bytes[i] != kUnwritten)
                return false;
        return true;
    }

private:
    std::unique_ptr<BYTE[]> m_bytes;
    size_t m_size;
};

// What GetObjectA answers for an object whose description is `needed` bytes: with a null buffer
// the size; with a buffer of `size` bytes either what fits (`cut`) or nothing at all.
int ExpectedObjectAnswer(int needed, bool cut, int size)
{
    if (size >= needed)
        return needed;
    return cut ? size : 0;
}

TEST(GetObjectA, WritesAtMostTheSizeGivenAndAnswersAsWindowsDocuments)
{
    // Every kind of object, asked with a null buffer and with buffers of 0, 1, one byte short,
    // exact and larger: brushes, fonts and palettes are cut to the buffer, pens, extended pens and
    // bitmaps are written whole or not at all (0).
    win::testing::Driver driver;
    const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0};
    const DWORD dashes[2] = {4, 2};
    std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
    auto* logicalPalette = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
    logicalPalette->palVersion = 0x300;
    logicalPalette->palNumEntries = 2;
    BITMAPINFO dibInfo{};
    dibInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dibInfo.bmiHeader.biWidth = 4;
    dibInfo.bmiHeader.biHeight = 4;
    dibInfo.bmiHeader.biPlanes = 1;
    dibInfo.bmiHeader.biBitCount = 32;
    void* dibBits = nullptr;

    const int extPenHead = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry));
    struct Case {
        const char* what;
        HGDIOBJ object;
        int needed;  // the size answered for a null buffer
        bool cut;
    };
    const Case cases[] = {
        {"pen", CreatePen(PS_DASH, 3, RGB(1, 2, 3)), static_cast<int>(sizeof(LOGPEN)), false},
        {"extended pen", ExtCreatePen(PS_GEOMETRIC | PS_DASH, 3, &solid, 0, nullptr), extPenHead, false},
        {"extended pen with two style entries", ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 2, dashes),
         extPenHead + 2 * static_cast<int>(sizeof(DWORD)), false},
        {"brush", CreateSolidBrush(RGB(1, 2, 3)), static_cast<int>(sizeof(LOGBRUSH)), true},
        {"font", CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"),
         static_cast<int>(sizeof(LOGFONTA)), true},
        {"palette", CreatePalette(logicalPalette), static_cast<int>(sizeof(WORD)), true},
        {"bitmap", CreateBitmap(4, 4, 1, 1, nullptr), static_cast<int>(sizeof(BITMAP)), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.object) << c.what;
        EXPECT_EQ(GetObjectA(c.object, 0, nullptr), c.needed) << c.what;
        EXPECT_EQ(GetObjectA(c.object, 1000, nullptr), c.needed) << c.what;
        for (int size : {0, 1, c.needed - 1, c.needed, c.needed + 8}) {
            ExactBuffer buffer(static_cast<size_t>(size));
            const int answer = GetObjectA(c.object, size, buffer.data());
            EXPECT_EQ(answer, ExpectedObjectAnswer(c.needed, c.cut, size)) << c.what << ", " << size << " bytes";
            if (answer == 0)
                EXPECT_TRUE(buffer.Untouched()) << c.what << ", " << size << " bytes";
        }
        DeleteObject(c.object);
    }

    // A DIB section: a BITMAP for a null buffer and for one too short for a DIBSECTION.
    HBITMAP section = CreateDIBSection(nullptr, &dibInfo, DIB_RGB_COLORS, &dibBits, nullptr, 0);
    ASSERT_TRUE(section);
    const int bitmapSize = static_cast<int>(sizeof(BITMAP)), sectionSize = static_cast<int>(sizeof(DIBSECTION));
    struct SectionCase {
        int size;
        int answer;
    };
    const SectionCase sectionCases[] = {{0, 0},
                                        {bitmapSize - 1, 0},
                                        {bitmapSize, bitmapSize},
                                        {sectionSize - 1, bitmapSize},
                                        {sectionSize, sectionSize},
                                        {sectionSize + 8, sectionSize}};
    EXPECT_EQ(GetObjectA(section, 0, nullptr), bitmapSize);
    for (const SectionCase& c : sectionCases) {
        ExactBuffer buffer(static_cast<size_t>(c.size));
        EXPECT_EQ(GetObjectA(section, c.size, buffer.data()), c.answer) << c.size << " bytes";
    }
    DeleteObject(section);
}

TEST(GetObjectA, AnExtendedPenGetsNothingFromABufferOneByteShort)
{
    // The fault Windows' own pen tests met: an EXTLOGPEN with its style entries, asked into a block
    // one byte short of it, answers 0 and writes nothing; the exact block gets it all.
    win::testing::Driver driver;
    const LOGBRUSH solid{BS_SOLID, RGB(10, 20, 30), 0};
    const LOGBRUSH hatched{BS_HATCHED, RGB(1, 2, 3), HS_CROSS};
    const DWORD entries[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Case {
        const char* what;
        DWORD style, width;
        const LOGBRUSH* brush;
        DWORD count;
    };
    const Case cases[] = {
        {"cosmetic solid", PS_COSMETIC | PS_SOLID, 1, &solid, 0},
        {"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0},
        {"cosmetic user style, 2 entries", PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2},
        {"geometric dash", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 5, &solid, 0},
        {"geometric hatched", PS_GEOMETRIC | PS_SOLID, 5, &hatched, 0},
        {"geometric user style, 1 entry", PS_GEOMETRIC | PS_USERSTYLE, 5, &solid, 1},
        {"geometric user style, 16 entries", PS_GEOMETRIC | PS_USERSTYLE, 5, &solid, 16},
    };
    for (const Case& c : cases) {
        HPEN pen = ExtCreatePen(c.style, c.width, c.brush, c.count, c.count ? entries : nullptr);
        ASSERT_TRUE(pen) << c.what;
        const int needed = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + c.count * sizeof(DWORD));
        ASSERT_EQ(GetObjectA(pen, 0, nullptr), needed) << c.what;
        ExactBuffer shortBuffer(static_cast<size_t>(needed - 1));
        EXPECT_EQ(GetObjectA(pen, needed - 1, shortBuffer.data()), 0) << c.what;
        EXPECT_TRUE(shortBuffer.Untouched()) << c.what;
        ExactBuffer exact(static_cast<size_t>(needed));
        ASSERT_EQ(GetObjectA(pen, needed, exact.data()), needed) << c.what;
        EXTLOGPEN head{};
        std::memcpy(&head, exact.data(), offsetof(EXTLOGPEN, elpStyleEntry));
        EXPECT_EQ(head.elpPenStyle, c.style) << c.what;
        EXPECT_EQ(head.elpWidth, c.width) << c.what;
        EXPECT_EQ(head.elpNumEntries, c.count) << c.what;
        for (DWORD i = 0; i < c.count; ++i) {
            DWORD entry = 0;
            std::memcpy(&entry, exact.data() + offsetof(EXTLOGPEN, elpStyleEntry) + i * sizeof(DWORD), sizeof entry);
            EXPECT_EQ(entry, entries[i]) << c.what << ", entry " << i;
        }
        DeleteObject(pen);
    }
}

TEST(GetObjectA, ANullPenIsTheStockOneAndDescribedAsALogPen)
{
    // ExtCreatePen and CreatePen with PS_NULL give the stock NULL_PEN, a plain pen: a caller that
    // names a larger buffer than its LOGPEN (as Windows' pen tests do) gets a LOGPEN and no more;
    // a buffer of exactly an EXTLOGPEN gets one, as on Windows.
    win::testing::Driver driver;
    const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0};
    const LOGBRUSH hollow{BS_NULL, 0, 0};
    struct Case {
        const char* what;
        HPEN pen;
    };
    const Case cases[] = {
        {"CreatePen", CreatePen(PS_NULL, 123, RGB(1, 2, 3))},
        {"ExtCreatePen, cosmetic and wide", ExtCreatePen(PS_COSMETIC | PS_NULL, 123, &solid, 0, nullptr)},
        {"ExtCreatePen, geometric", ExtCreatePen(PS_GEOMETRIC | PS_NULL, 3, &solid, 0, nullptr)},
        {"ExtCreatePen, geometric with a hollow brush", ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 3, &hollow, 0, nullptr)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pen, GetStockObject(NULL_PEN)) << c.what;
        EXPECT_EQ(GetObjectType(c.pen), OBJ_PEN) << c.what;
        ExactBuffer logPen(sizeof(LOGPEN));
        EXPECT_EQ(GetObjectA(c.pen, 128, logPen.data()), static_cast<int>(sizeof(LOGPEN))) << c.what;
        LOGPEN described{};
        std::memcpy(&described, logPen.data(), sizeof described);
        EXPECT_EQ(described.lopnStyle, static_cast<UINT>(PS_NULL)) << c.what;
        ExactBuffer extended(sizeof(EXTLOGPEN));
        EXPECT_EQ(GetObjectA(c.pen, sizeof(EXTLOGPEN), extended.data()), static_cast<int>(sizeof(EXTLOGPEN))) << c.what;
        EXTLOGPEN asExtended{};
        std::memcpy(&asExtended, extended.data(), sizeof asExtended);
        EXPECT_EQ(asExtended.elpPenStyle, static_cast<DWORD>(PS_NULL)) << c.what;
        EXPECT_EQ(asExtended.elpWidth, 0u) << c.what;
        EXPECT_EQ(asExtended.elpBrushStyle, BS_SOLID) << c.what;
        EXPECT_EQ(asExtended.elpNumEntries, 0u) << c.what;
    }
}

TEST(CallerBuffers, TextsAreCutToTheBufferAndEndWithANull)
{
    // Every call that copies a text: into a block of exactly the text and its null, one byte
    // short, of one byte and of none. Each answers the characters copied (the null left out) and
    // writes nothing into a block of no bytes; GetMenuStringA answers the text's length then.
    win::testing::Driver driver;
    HWND window = CreateWindowExA(0, "Static", "Hello world", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_TRUE(CreateWindowExA(0, "Button", "Child text", WS_CHILD, 0, 0, 50, 20, window,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(42)), nullptr, nullptr));
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 7, "&Open a file");
    const UINT format = RegisterClipboardFormatA("Halvo test format");
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Face name");
    HGDIOBJ oldFont = SelectObject(dc, font);
    struct Case {
        const char* what;
        std::string text;
        std::function<int(char*, int)> call;
        int answerForNone;  // with a block of no bytes
    };
    const std::vector<Case> cases = {
        {"GetWindowTextA", "Hello world", [&](char* b, int n) { return GetWindowTextA(window, b, n); }, 0},
        {"WM_GETTEXT", "Hello world",
         [&](char* b, int n) {
             const auto room = static_cast<WPARAM>(n);
             return static_cast<int>(SendMessageA(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(b)));
         },
         0},
        {"GetDlgItemTextA", "Child text",
         [&](char* b, int n) { return static_cast<int>(GetDlgItemTextA(window, 42, b, n)); }, 0},
        {"GetClassNameA", "Static", [&](char* b, int n) { return GetClassNameA(window, b, n); }, 0},
        {"GetMenuStringA", "&Open a file", [&](char* b, int n) { return GetMenuStringA(menu, 7, b, n, MF_BYCOMMAND); },
         12},
        {"LoadStringA", "Hello", [&](char* b, int n) { return LoadStringA(nullptr, IDS_HELLO, b, n); }, 0},
        {"GetClipboardFormatNameA", "Halvo test format",
         [&](char* b, int n) { return GetClipboardFormatNameA(format, b, n); }, 0},
        {"GetTextFaceA", "Face name", [&](char* b, int n) { return GetTextFaceA(dc, n, b); }, 0},
    };
    for (const Case& c : cases) {
        const int whole = static_cast<int>(c.text.size());
        for (int size : {whole + 1, whole, 1, 0}) {
            ExactBuffer buffer(static_cast<size_t>(size));
            const int answer = c.call(buffer.text(), size);
            if (size == 0) {
                EXPECT_EQ(answer, c.answerForNone) << c.what;
                continue;
            }
            const int copied = std::min(whole, size - 1);
            EXPECT_EQ(answer, copied) << c.what << ", " << size << " bytes";
            const auto length = static_cast<size_t>(copied);
            EXPECT_EQ(std::string(buffer.text(), length), c.text.substr(0, length)) << c.what << ", " << size;
            EXPECT_EQ(buffer.text()[copied], '\0') << c.what << ", " << size << " bytes";
        }
    }
    EXPECT_EQ(GetTextFaceA(dc, 0, nullptr), static_cast<int>(std::strlen("Face name")) + 1);
    EXPECT_EQ(GetMenuStringA(menu, 7, nullptr, 0, MF_BYCOMMAND), 12);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    DestroyMenu(menu);
    DestroyWindow(window);
}

TEST(CallerBuffers, AnEditLineFillsTheRoomItsFirstWordGives)
{
    // EM_GETLINE: the buffer's first WORD holds its room in characters; the line is copied up to
    // that, without a null, and the answer is the characters copied.
    win::testing::Driver driver;
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP | ES_MULTILINE, 0, 0, 200, 80, nullptr, nullptr, nullptr,
                                nullptr);
    SetWindowTextA(edit, "first\r\nsecond line");
    struct Case {
        WPARAM line;
        WORD room;
        int answer;
        const char* copied;
    };
    const Case cases[] = {{1, 11, 11, "second line"}, {1, 12, 11, "second line"}, {1, 6, 6, "second"},
                          {0, 5, 5, "first"},         {1, 2, 2, "se"},             {5, 8, 0, ""}};
    for (const Case& c : cases) {
        ExactBuffer buffer(std::max<size_t>(c.room, sizeof(WORD)));
        std::memcpy(buffer.data(), &c.room, sizeof c.room);
        const LPARAM address = reinterpret_cast<LPARAM>(buffer.data());
        const auto answer = static_cast<int>(SendMessageA(edit, EM_GETLINE, c.line, address));
        EXPECT_EQ(answer, c.answer) << "line " << c.line << ", room " << c.room;
        EXPECT_EQ(std::string(buffer.text(), static_cast<size_t>(answer)), c.copied) << "line " << c.line;
    }
    DestroyWindow(edit);
}

TEST(CallerBuffers, RegionDataAndGlyphBitsNeedTheirWholeSize)
{
    // GetRegionData and GetGlyphOutlineA: the size needed for a null buffer, nothing written into
    // a block one byte short, everything into the exact one.
    win::testing::Driver driver;
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    HRGN other = CreateRectRgn(20, 20, 30, 40);
    CombineRgn(region, region, other, RGN_OR);
    const DWORD needed = GetRegionData(region, 0, nullptr);
    ASSERT_EQ(needed, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
    ExactBuffer shortRegion(needed - 1);
    EXPECT_EQ(GetRegionData(region, needed - 1, reinterpret_cast<LPRGNDATA>(shortRegion.data())), 0u);
    EXPECT_TRUE(shortRegion.Untouched());
    ExactBuffer exactRegion(needed);
    EXPECT_EQ(GetRegionData(region, needed, reinterpret_cast<LPRGNDATA>(exactRegion.data())), needed);
    DeleteObject(region);
    DeleteObject(other);

    HDC dc = GetDC(nullptr);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    const DWORD bits = GetGlyphOutlineA(dc, 'W', GGO_BITMAP, &metrics, 0, nullptr, &identity);
    ASSERT_GT(bits, 0u);
    ASSERT_NE(bits, GDI_ERROR);
    ExactBuffer shortGlyph(bits - 1);
    EXPECT_EQ(GetGlyphOutlineA(dc, 'W', GGO_BITMAP, &metrics, bits - 1, shortGlyph.data(), &identity), GDI_ERROR);
    EXPECT_TRUE(shortGlyph.Untouched());
    ExactBuffer exactGlyph(bits);
    EXPECT_EQ(GetGlyphOutlineA(dc, 'W', GGO_BITMAP, &metrics, bits, exactGlyph.data(), &identity), bits);
    ReleaseDC(nullptr, dc);
}

}  // namespace
