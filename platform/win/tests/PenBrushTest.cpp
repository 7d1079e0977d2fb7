// Brushes and extended pens: every hatch style, the hollow brush, DIB pattern brushes, what
// ExtCreatePen accepts and describes, and the ends and corners of geometric pens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GdiCanvas.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

using gdi_test::Canvas;

// Canvas pixels are compared as 0xRRGGBB, while a COLORREF from RGB() has red in its low byte.
// Black and white read the same in either order, so these two can be checked against brushes made
// with RGB().
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

TEST(HatchBrush, EveryHatchStyleDrawsItsEightByEightPattern)
{
    struct Case {
        int style;
        const char* rows;  // the 8 x 8 cell, '#' where the hatch line is
    };
    // The rows are written as Picture returns them: eight characters and a newline a row. The cell
    // is anchored at the canvas's origin, so the horizontal line falls in row 4 counted from 0.
    // HS_DIAGCROSS is the two diagonals laid over each other, which meet side by side in rows 3
    // and 4.
    const Case cases[] = {
        {HS_HORIZONTAL, "........\n........\n........\n........\n########\n........\n........\n........\n"},
        {HS_VERTICAL, "....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n"},
        {HS_FDIAGONAL, "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n"},
        {HS_BDIAGONAL, ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#.......\n"},
        {HS_CROSS, "....#...\n....#...\n....#...\n....#...\n########\n....#...\n....#...\n....#...\n"},
        {HS_DIAGCROSS, "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#\n"},
    };
    for (const Case& c : cases) {
        // The canvas is exactly one cell large, so the picture is the pattern itself without
        // repeats.
        Canvas canvas(8, 8, kWhite);
        HBRUSH brush = CreateHatchBrush(c.style, RGB(0, 0, 0));
        ASSERT_NE(brush, nullptr) << c.style;
        const RECT all{0, 0, 8, 8};
        FillRect(canvas.dc(), &all, brush);
        EXPECT_EQ(canvas.Picture(kBlack), c.rows) << "style " << c.style;
        LOGBRUSH described{};
        // GetObjectA returns the number of bytes it wrote, so a full LOGBRUSH means success and 0
        // failure.
        EXPECT_EQ(GetObjectA(brush, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_EQ(described.lbStyle, BS_HATCHED);
        EXPECT_EQ(described.lbHatch, static_cast<ULONG_PTR>(c.style));
        DeleteObject(brush);
    }
}

TEST(HatchBrush, TakesEveryHatchWindowsTakesAndDescribesItsStyleAndHatch)
{
    // CreateHatchBrush -> GetObjectA: the solid-colour hatch values make a solid brush; from
    // HS_API_MAX on, no brush (and no reason given).
    struct Case {
        // What is passed in, whether a brush comes back, and the style and hatch that it then
        // reads back with. The last two are not looked at when no brush is expected.
        int hatch;
        bool made;
        UINT style;
        ULONG_PTR described;
    };
    // The six drawn hatches come first and keep their number. The solid-colour values lose theirs:
    // they read back as BS_SOLID with hatch 0. The last four rows try both sides of the range, -1
    // below it and HS_API_MAX and beyond above it.
    const Case cases[] = {
        {HS_HORIZONTAL, true, BS_HATCHED, HS_HORIZONTAL},  {HS_VERTICAL, true, BS_HATCHED, HS_VERTICAL},
        {HS_FDIAGONAL, true, BS_HATCHED, HS_FDIAGONAL},    {HS_BDIAGONAL, true, BS_HATCHED, HS_BDIAGONAL},
        {HS_CROSS, true, BS_HATCHED, HS_CROSS},            {HS_DIAGCROSS, true, BS_HATCHED, HS_DIAGCROSS},
        {HS_SOLIDCLR, true, BS_SOLID, 0},                  {HS_DITHEREDCLR, true, BS_SOLID, 0},
        {HS_SOLIDTEXTCLR, true, BS_SOLID, 0},              {HS_DITHEREDTEXTCLR, true, BS_SOLID, 0},
        {HS_SOLIDBKCLR, true, BS_SOLID, 0},                {HS_DITHEREDBKCLR, true, BS_SOLID, 0},
        {HS_API_MAX, false, 0, 0},                         {19, false, 0, 0},
        {-1, false, 0, 0},                                 {1000, false, 0, 0},
    };
    // Three different channel values, so that a swapped red and blue would show in lbColor.
    constexpr COLORREF kColour = RGB(12, 34, 56);
    for (const Case& c : cases) {
        // A marker rather than 0: a refused hatch has to leave the last error untouched, and
        // clearing it to 0 could not be told apart from that if it started at 0.
        SetLastError(0xDEADBEEF);
        HBRUSH brush = CreateHatchBrush(c.hatch, kColour);
        ASSERT_EQ(brush != nullptr, c.made) << "hatch " << c.hatch;
        if (!brush) {
            EXPECT_EQ(GetLastError(), 0xDEADBEEFu) << "hatch " << c.hatch;
            continue;
        }
        LOGBRUSH described{};
        EXPECT_EQ(GetObjectA(brush, sizeof described, &described), static_cast<int>(sizeof described)) << c.hatch;
        EXPECT_EQ(described.lbStyle, c.style) << "hatch " << c.hatch;
        EXPECT_EQ(described.lbColor, kColour) << "hatch " << c.hatch;
        EXPECT_EQ(described.lbHatch, c.described) << "hatch " << c.hatch;
        // CreateBrushIndirect takes the same hatches.
        const LOGBRUSH indirect{BS_HATCHED, kColour, static_cast<ULONG_PTR>(c.hatch)};
        HBRUSH again = CreateBrushIndirect(&indirect);
        LOGBRUSH againDescribed{};
        GetObjectA(again, sizeof againDescribed, &againDescribed);
        EXPECT_EQ(againDescribed.lbStyle, c.style) << "hatch " << c.hatch;
        DeleteObject(again);
        DeleteObject(brush);
    }
    // A solid-colour hatch paints the colour given.
    Canvas canvas(4, 4, kWhite);
    HBRUSH solid = CreateHatchBrush(HS_SOLIDCLR, RGB(0, 0, 0));
    const RECT all{0, 0, 4, 4};
    FillRect(canvas.dc(), &all, solid);
    EXPECT_EQ(canvas.Picture(kBlack), "####\n####\n####\n####\n");
    DeleteObject(solid);
}

TEST(Brushes, AHollowBrushIsTheStockNullBrush)
{
    for (UINT style : {BS_NULL, BS_HOLLOW}) {
        // The colour plays no part. The result is compared by handle, so a new brush that merely
        // paints nothing would fail, and since the handle is a stock one there is nothing to
        // delete.
        const LOGBRUSH hollow{style, RGB(1, 2, 3), 0};
        EXPECT_EQ(CreateBrushIndirect(&hollow), GetStockObject(NULL_BRUSH));
    }
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));  // deleting a stock object does nothing
    // The handle must still name a brush after the deletion, because the rest of the process
    // shares it.
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
}

// A packed DIB: header, colour table, rows (bottom-up, each padded to 4 bytes).
std::vector<uint8_t> PackedDib(int width, int height, int bits, const std::vector<RGBQUAD>& colors,
                               const std::vector<uint8_t>& rows)
{
    // The zeroed fields count too: biCompression 0 is BI_RGB, plain uncompressed rows. A positive
    // biHeight is what makes the rows bottom-up.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    // The table's length is given outright. A table of no colours leaves 0 here, which for 1, 4
    // and 8 bits a pixel means a full table of 2, 16 or 256 entries, so such a DIB needs its
    // colours passed in.
    header.biClrUsed = static_cast<DWORD>(colors.size());
    std::vector<uint8_t> dib(sizeof header + colors.size() * sizeof(RGBQUAD));
    std::memcpy(dib.data(), &header, sizeof header);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!colors.empty())
        std::memcpy(dib.data() + sizeof header, colors.data(), colors.size() * sizeof(RGBQUAD));
    // The rows are appended as they come, so the caller has already put them bottom-up and padded
    // them.
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

TEST(DibPatternBrush, RepeatsTheDibInItsOwnColoursAndKeepsACopy)
{
    // 2 x 2, one bit a pixel: red and blue from its own table, whatever the context's colours.
    const std::vector<RGBQUAD> colors{{0, 0, 255, 0}, {255, 0, 0, 0}};  // 0 red, 1 blue
    // The highest bit is the leftmost pixel. 0x40 is 01 in its top two bits, so the bottom row is
    // red, blue; 0x80 is 10, so the top row is blue, red. The three zeros after each are the
    // padding to four bytes.
    std::vector<uint8_t> dib = PackedDib(2, 2, 1, colors, {0x40, 0, 0, 0, 0x80, 0, 0, 0});  // bottom row 01, top 10
    HBRUSH brush = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    std::fill(dib.begin(), dib.end(), 0);  // the brush has its own copy
    // Twice the pattern's width and once its height, so the repeat is seen across.
    Canvas canvas(4, 2, kWhite);
    // Green is in neither colour of the table. If the one-bit pattern were drawn with the
    // context's text colour, pixels would be missing from one of the two pictures below.
    SetTextColor(canvas.dc(), RGB(0, 255, 0));
    const RECT all{0, 0, 4, 2};
    FillRect(canvas.dc(), &all, brush);
    // The red and the blue picture are each other's complement, so together they also show that no
    // pixel was left white.
    EXPECT_EQ(canvas.Picture(0xFF0000, 'r'), ".r.r\nr.r.\n");
    EXPECT_EQ(canvas.Picture(0x0000FF, 'b'), "b.b.\n.b.b\n");
    LOGBRUSH described{};
    GetObjectA(brush, sizeof described, &described);
    // The brush reads back as BS_DIBPATTERN, also when it was made from a pointer, and lbColor
    // then holds the colour usage instead of a colour.
    EXPECT_EQ(described.lbStyle, BS_DIBPATTERN);
    EXPECT_EQ(described.lbColor, DIB_RGB_COLORS);
    DeleteObject(brush);

    // The same through CreateBrushIndirect; bad DIBs and usages are refused.
    dib = PackedDib(2, 2, 1, colors, {0x40, 0, 0, 0, 0x80, 0, 0, 0});
    // For BS_DIBPATTERNPT the LOGBRUSH carries the usage in lbColor and the packed DIB's address
    // in lbHatch. The DIB had to be built anew, as its bytes were zeroed above.
    const LOGBRUSH indirect{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(dib.data())};
    HBRUSH again = CreateBrushIndirect(&indirect);
    EXPECT_NE(again, nullptr);
    DeleteObject(again);
    // The damage is done to a copy, so that dib stays valid for the case below where the usage
    // alone is wrong.
    std::vector<uint8_t> bad = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(bad.data())->biBitCount = 3;
    // Each case breaks one thing: no data, a depth of 3 bits that no DIB has, and an unknown usage
    // with good data.
    for (const auto& [data, usage] : {std::pair<const void*, UINT>{nullptr, DIB_RGB_COLORS}, {bad.data(), DIB_RGB_COLORS},
                                      {dib.data(), 7u}}) {
        SetLastError(0);
        EXPECT_EQ(CreateDIBPatternBrushPt(data, usage), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(ExtCreatePen, AcceptsWhatEachPenTypeAllowsAndDescribesItWithEXTLOGPEN)
{
    const LOGBRUSH solid{BS_SOLID, RGB(10, 20, 30), 0};
    const LOGBRUSH hatched{BS_HATCHED, RGB(1, 2, 3), HS_CROSS};
    // Three different lengths, so that entries read back in the wrong order would show.
    const DWORD dashes[3] = {4, 2, 1};
    struct Case {
        const char* what;
        // The style combines type, line style, end cap and join in one value, and has to read back
        // unchanged as elpPenStyle.
        DWORD style, width;
        const LOGBRUSH* brush;
        DWORD count;
        const DWORD* entries;
        bool made;
    };
    // The first six pens are made; each of the others breaks one rule. A cosmetic pen is one wide
    // with a solid brush, PS_ALTERNATE is for cosmetic pens, and style entries go with
    // PS_USERSTYLE and with nothing else, sixteen at most. The seventeen-entry case has three real
    // entries behind its pointer, so the count has to be refused before the entries are read.
    const Case cases[] = {
        {"cosmetic solid", PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr, true},
        {"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr, true},
        {"cosmetic user style", PS_COSMETIC | PS_USERSTYLE, 1, &solid, 3, dashes, true},
        {"geometric with caps and joins", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 7, &solid, 0,
         nullptr, true},
        {"geometric hatched", PS_GEOMETRIC | PS_SOLID, 5, &hatched, 0, nullptr, true},
        {"geometric inside frame", PS_GEOMETRIC | PS_INSIDEFRAME, 3, &solid, 0, nullptr, true},
        {"cosmetic wider than one", PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr, false},
        {"cosmetic hatched", PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr, false},
        {"geometric alternate", PS_GEOMETRIC | PS_ALTERNATE, 3, &solid, 0, nullptr, false},
        {"user style without entries", PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 0, nullptr, false},
        {"entries without user style", PS_GEOMETRIC | PS_SOLID, 3, &solid, 3, dashes, false},
        {"seventeen entries", PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 17, dashes, false},
        {"no brush", PS_GEOMETRIC | PS_SOLID, 3, nullptr, 0, nullptr, false},
        {"unknown type", 0x00020000 | PS_SOLID, 1, &solid, 0, nullptr, false},
        {"unknown end cap", PS_GEOMETRIC | 0x300, 3, &solid, 0, nullptr, false},
        {"unknown line style", PS_GEOMETRIC | 9, 3, &solid, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        HPEN pen = ExtCreatePen(c.style, c.width, c.brush, c.count, c.entries);
        EXPECT_EQ(pen != nullptr, c.made) << c.what;
        // Refused pens stop here, which also keeps the null brush of the "no brush" case away from
        // the comparisons below.
        if (!pen) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
            continue;
        }
        // An extended pen is an object type of its own, unlike the OBJ_PEN that CreatePen gives.
        EXPECT_EQ(GetObjectType(pen), OBJ_EXTPEN) << c.what;
        // Without a buffer GetObjectA only tells the size needed, which varies with the number of
        // style entries.
        const int size = GetObjectA(pen, 0, nullptr);
        // Counted from the start of the entry array, because EXTLOGPEN declares one entry even
        // when there are none. Three entries add 12 bytes to the fixed part, no entries add
        // nothing.
        EXPECT_EQ(size, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + c.count * sizeof(DWORD))) << c.what;
        // Eight bytes more than needed: the call must return the description's size and not the
        // buffer's.
        std::vector<uint8_t> buffer(static_cast<size_t>(size) + 8);
        EXPECT_EQ(GetObjectA(pen, static_cast<int>(buffer.size()), buffer.data()), size) << c.what;
        const auto* described = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
        EXPECT_EQ(described->elpPenStyle, c.style) << c.what;
        EXPECT_EQ(described->elpWidth, c.width) << c.what;
        EXPECT_EQ(described->elpBrushStyle, c.brush->lbStyle) << c.what;
        EXPECT_EQ(described->elpColor, c.brush->lbColor) << c.what;
        EXPECT_EQ(described->elpHatch, c.brush->lbHatch) << c.what;
        // This one is an ASSERT because the loop below reads as many entries from the buffer as
        // the case has.
        ASSERT_EQ(described->elpNumEntries, c.count) << c.what;
        for (DWORD i = 0; i < c.count; ++i)
            EXPECT_EQ(described->elpStyleEntry[i], c.entries[i]) << c.what;
        // A buffer too short for the whole description gets nothing, not a first part of it.
        EXPECT_EQ(GetObjectA(pen, sizeof(LOGPEN), buffer.data()), 0) << c.what;  // no plain LOGPEN for it
        DeleteObject(pen);
    }
}

TEST(Pens, StylesAndWidthsReadBackAsCreated)
{
    // CreatePen and CreatePenIndirect -> GetObjectA: the width's size is kept (a negative width
    // too), PS_NULL is the stock null pen (one wide, black), the styles a plain pen cannot draw
    // are PS_SOLID.
    constexpr COLORREF kColour = RGB(0x12, 0x34, 0x56);
    struct Case {
        int style, width;
        UINT readStyle;
        LONG readWidth;
        COLORREF readColour;
    };
    // A width of -123 reads back as 123, and 0 stays 0 rather than becoming 1. Unknown styles such
    // as 9 or 42 turn into PS_SOLID here, whereas ExtCreatePen refuses a line style of 9.
    const Case cases[] = {
        {PS_SOLID, -123, PS_SOLID, 123, kColour},
        {PS_SOLID, 0, PS_SOLID, 0, kColour},
        {PS_SOLID, 123, PS_SOLID, 123, kColour},
        {PS_DASH, 123, PS_DASH, 123, kColour},
        {PS_DOT, 123, PS_DOT, 123, kColour},
        {PS_DASHDOT, 123, PS_DASHDOT, 123, kColour},
        {PS_DASHDOTDOT, 123, PS_DASHDOTDOT, 123, kColour},
        {PS_NULL, -123, PS_NULL, 1, 0},
        {PS_NULL, 123, PS_NULL, 1, 0},
        {PS_INSIDEFRAME, 123, PS_INSIDEFRAME, 123, kColour},
        {PS_USERSTYLE, 123, PS_SOLID, 123, kColour},
        {PS_ALTERNATE, 123, PS_SOLID, 123, kColour},
        {9, 123, PS_SOLID, 123, kColour},
        {15, 123, PS_SOLID, 123, kColour},
        {42, 1, PS_SOLID, 1, kColour},
    };
    for (const Case& c : cases) {
        // A LOGPEN's width is a POINT of which just x counts. The 11 in y is there to be ignored,
        // and reads back as 0.
        const LOGPEN given{static_cast<UINT>(c.style), POINT{c.width, 11}, kColour};
        // Both pens exist before the first is checked. For PS_NULL both are the stock pen, and
        // deleting that does nothing, so the second round still finds it.
        for (HPEN pen : {CreatePen(c.style, c.width, kColour), CreatePenIndirect(&given)}) {
            ASSERT_TRUE(pen) << "style " << c.style;
            EXPECT_EQ(GetObjectType(pen), OBJ_PEN) << "style " << c.style;
            LOGPEN described{};
            ASSERT_EQ(GetObjectA(pen, sizeof described, &described), static_cast<int>(sizeof described));
            EXPECT_EQ(described.lopnStyle, c.readStyle) << "style " << c.style;
            EXPECT_EQ(described.lopnWidth.x, c.readWidth) << "style " << c.style;
            EXPECT_EQ(described.lopnWidth.y, 0) << "style " << c.style;
            EXPECT_EQ(described.lopnColor, c.readColour) << "style " << c.style;
            DeleteObject(pen);
        }
    }
    EXPECT_EQ(CreatePen(PS_NULL, 5, kColour), GetStockObject(NULL_PEN));
    EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
}

// A geometric pen's line from (2, 6) to (10, 6) and on to (10, 12), 5 wide, in a 16 x 16 canvas.
std::string Stroke(DWORD capAndJoin)
{
    // Five wide around row 6 covers rows 4 to 8, and the second leg around column 10 covers
    // columns 8 to 12. The checks on the result rest on these numbers.
    Canvas canvas(16, 16, kWhite);
    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | capAndJoin, 5, &black, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    const POINT line[3] = {{2, 6}, {10, 6}, {10, 12}};
    Polyline(canvas.dc(), line, 3);
    // The old pen goes back first, since a pen still selected into a context cannot be deleted.
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    return canvas.Picture(kBlack);
}

TEST(ExtCreatePen, GeometricEndsAndCornersTakeTheShapesAsked)
{
    // Flat ends stop at the points, square ones go half the width beyond; a mitred corner is square,
    // a bevelled one cut, a round one rounded.
    const std::string flat = Stroke(PS_ENDCAP_FLAT | PS_JOIN_MITER);
    const std::string square = Stroke(PS_ENDCAP_SQUARE | PS_JOIN_MITER);
    const std::string round = Stroke(PS_ENDCAP_ROUND | PS_JOIN_ROUND);
    const std::string bevel = Stroke(PS_ENDCAP_FLAT | PS_JOIN_BEVEL);
    // A picture row is 16 characters and a newline, hence 17: the corner (12, 4) is at 4 * 17 + 12
    // = 80.
    auto at = [](const std::string& picture, int x, int y) { return picture[static_cast<size_t>(y * 17 + x)]; };
    EXPECT_EQ(at(flat, 2, 6), '#');
    EXPECT_EQ(at(flat, 1, 6), '.');
    // The square end reaches 2.5 beyond x = 2, to -0.5, so column 0 is inked over the full width
    // of the line.
    EXPECT_EQ(at(square, 0, 6), '#');
    EXPECT_EQ(at(square, 0, 4), '#');
    // The round end has radius 2.5 around (2, 6). (0, 6) is 2 away and inside; (0, 4) is about 2.8
    // away and outside.
    EXPECT_EQ(at(round, 0, 6), '#');
    EXPECT_EQ(at(round, 0, 4), '.');  // the round end's corner is cut
    // The line ends at y = 12: a flat end leaves row 13 empty, a square one reaches 14.5 and inks
    // row 14.
    EXPECT_EQ(at(flat, 10, 13), '.');
    EXPECT_EQ(at(square, 10, 14), '#');
    // The outer corner at (12, 4): filled when mitred, cut when bevelled or round.
    EXPECT_EQ(at(flat, 12, 4), '#');
    // The bevel runs from (10, 3.5) to (12.5, 6), the line where x - y is 6.5. (12, 4) gives 8 and
    // lies beyond it, (11, 5) gives 6 and lies within.
    EXPECT_EQ(at(bevel, 12, 4), '.');
    EXPECT_EQ(at(round, 12, 4), '.');
    EXPECT_EQ(at(bevel, 11, 5), '#');  // the bevel's edge still covers the bend
    // The inside of the line is the same whatever its ends and corners.
    for (const std::string* picture : {&flat, &square, &round, &bevel}) {
        // The first two points are the top and bottom rows of the horizontal leg and the third is
        // just below it; (12, 10) is the last column of the vertical leg.
        EXPECT_EQ(at(*picture, 6, 4), '#');
        EXPECT_EQ(at(*picture, 6, 8), '#');
        EXPECT_EQ(at(*picture, 6, 9), '.');
        EXPECT_EQ(at(*picture, 12, 10), '#');
    }
}

TEST(ExtCreatePen, GeometricDashesAreMultiplesOfTheWidthAndCosmeticOnesArePixels)
{
    Canvas canvas(40, 12, kWhite);
    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    // At width 2 a dash is 6 pixels and a gap 2. The flat ends matter: round or square ones would
    // add a pixel at both sides of each gap and close it.
    HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, &black, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), dashed);
    MoveToEx(canvas.dc(), 0, 3, nullptr);
    LineTo(canvas.dc(), 40, 3);
    HPEN alternate = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &black, 0, nullptr);
    SelectObject(canvas.dc(), alternate);
    MoveToEx(canvas.dc(), 0, 8, nullptr);
    // LineTo leaves out its end point, so pixels 0 to 9 are the ones drawn.
    LineTo(canvas.dc(), 10, 8);
    // Selecting the alternate pen already released the dashed one; putting the old pen back
    // releases the other, and then both can be deleted.
    SelectObject(canvas.dc(), old);
    DeleteObject(dashed);
    DeleteObject(alternate);
    std::string row;
    // Sixteen pixels are two full periods of 8, enough to see the pattern repeat.
    for (int x = 0; x < 16; ++x)
        row += canvas.at(x, 3) == kBlack ? '#' : '.';
    EXPECT_EQ(row, "######..######..");  // 3 widths on, 1 off
    row.clear();
    for (int x = 0; x < 10; ++x)
        row += canvas.at(x, 8) == kBlack ? '#' : '.';
    // The pattern starts with an inked pixel, so the even columns are black.
    EXPECT_EQ(row, "#.#.#.#.#.");
}

TEST(ExtCreatePen, AGeometricPenPaintsWithItsBrush)
{
    Canvas canvas(16, 16, kWhite);
    const LOGBRUSH hatch{BS_HATCHED, RGB(0, 0, 0), HS_HORIZONTAL};
    // Twelve wide around y = 8 covers rows 2 to 13, the rows checked below. Of these, 4 and 12
    // carry a hatch line.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 12, &hatch, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // In opaque mode the gaps between the hatch lines would be filled with the background colour;
    // here they are left alone.
    SetBkMode(canvas.dc(), TRANSPARENT);
    MoveToEx(canvas.dc(), 0, 8, nullptr);
    LineTo(canvas.dc(), 16, 8);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    // Only the hatch's rows (every eighth, from row 4) are inked.
    for (int y = 2; y < 14; ++y)
        EXPECT_EQ(canvas.at(8, y) == kBlack, y % 8 == 4) << y;
}

}  // namespace
