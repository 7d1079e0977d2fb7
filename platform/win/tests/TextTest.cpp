/*
 * Checks the text side of the GDI layer: metrics, glyph bitmaps, alignment, wrapping, tabs,
 * recorded calls and the choice of faces. Tests in the fixed-metric face select it into a small
 * canvas, draw, and read single pixels back, so each expected column or row follows from 8-pixel
 * cells and 16-pixel lines. Tests of real faces cannot name pixels that way; they check cell
 * heights and widths, or compare one drawing with another. Fonts made for a test are held by a
 * scope object that puts the old one back. The test of a missing face also changes the font folder
 * and the debug hook, and resets both before its expectations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GdiCanvas.h"
#include "TestWindows.h"
#include "win/RecordingDC.h"
#include "win/TemporaryFolder.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"
#include "win/WinSystem.h"

namespace {

using gdi_test::Canvas;

constexpr uint32_t kTextWhite = 0xFFFFFF;
constexpr uint32_t kTextBlack = 0x000000;

// The fixed-metric face at character height 16: advance 8, ascent 12, descent 4. A letter's box
// covers columns 0-6 of its cell and rows 1-11 of its 16-row line; the baseline is row 12.
HFONT TestFont(int height = -16, int weight = FW_NORMAL)
{
    // The height is negative because GDI then reads it as the character height; a positive one
    // would ask for the height of the whole cell.
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, win::kFixedMetricTestFace);
}

// Owns the font it is given and keeps it selected for its own lifetime. The destructor selects the
// earlier object back before deleting, because GDI does not delete a font that is still selected
// into a context. Stock fonts must not be passed in, since the font is deleted at the end.
class FontInUse {
public:
    FontInUse(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(SelectObject(dc, font)) {}
    ~FontInUse()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }

private:
    HDC m_dc;
    HFONT m_font;
    // What the context held before, which may itself be another font in use when two of these
    // overlap.
    HGDIOBJ m_old;
};

// Letters drawn in a row of the canvas: columns inked in the row, divided by a letter's 7.
int LettersInRow(Canvas& canvas, int row)
{
    // Works only on rows that cross the letter boxes, rows 1-11 of a line. "ab" inks 14 columns
    // there, giving 2. Spaces add nothing, and neither do the dots of an ellipsis unless the row
    // is the one just above the baseline.
    int inked = 0;
    for (int x = 0; x < canvas.width(); ++x)
        inked += canvas.at(x, row) == kTextBlack;
    // Integer division drops a letter cut short: 7 + 4 inked columns still count as one.
    return inked / 7;
}

TEST(FixedMetricFont, GivesExactMetricsAndExtents)
{
    Canvas canvas(8, 8);
    FontInUse font(canvas.dc(), TestFont());
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "abc", 3, &size));
    // Three characters of advance 8; the height is the ascent of 12 plus the descent of 4.
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(size.cy, 16);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    INT widths[3] = {};
    ASSERT_TRUE(GetCharWidthA(canvas.dc(), 'a', 'c', widths));
    // The range includes its last character, so 'a' to 'c' fills three entries and this one is for
    // 'c'.
    EXPECT_EQ(widths[2], 8);
    char face[LF_FACESIZE] = {};
    // The answer is the length of the name without its terminator.
    EXPECT_EQ(GetTextFaceA(canvas.dc(), LF_FACESIZE, face), static_cast<int>(std::string(win::kFixedMetricTestFace).size()));
    // UTF-8 counts bytes and measures characters.
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "\xC3\xA9t\xC3\xA9", 5, &size));
    // Five bytes hold three characters, so the width is 3 * 8 and not 5 * 8.
    EXPECT_EQ(size.cx, 24);
}

TEST(GlyphOutline, GivesTheGlyphAsTopDownBitRowsWithItsPlaceAndAdvance)
{
    Canvas canvas(8, 8);
    FontInUse font(canvas.dc(), TestFont());
    // Each FIXED holds the fraction first and then the whole part, so {0, 1} is 1.0 and the
    // diagonal of ones leaves the glyph as it is.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    // With no buffer the call answers the size needed, and it fills the metrics as well.
    const DWORD size = GetGlyphOutlineA(canvas.dc(), 'A', GGO_BITMAP, &metrics, 0, nullptr, &identity);
    // A row is 7 bits wide and is padded to a 32-bit boundary, hence 4 bytes.
    ASSERT_EQ(size, 44u);  // 11 rows of 4 bytes
    EXPECT_EQ(metrics.gmBlackBoxX, 7u);
    EXPECT_EQ(metrics.gmBlackBoxY, 11u);
    EXPECT_EQ(metrics.gmptGlyphOrigin.x, 0);
    // The origin is measured upwards from the baseline: the box starts at row 1 and the baseline
    // is row 12, so its top is 11 above.
    EXPECT_EQ(metrics.gmptGlyphOrigin.y, 11);
    EXPECT_EQ(metrics.gmCellIncX, 8);
    std::vector<unsigned char> bits(size);
    ASSERT_EQ(GetGlyphOutlineA(canvas.dc(), 'A', GGO_BITMAP, &metrics, size, bits.data(), &identity), size);
    // The leftmost pixel is the highest bit, so seven inked columns make 0xFE and the rest of the
    // row is padding. The box is solid, so the eleven rows are alike.
    for (size_t row = 0; row < 11; ++row)
        EXPECT_EQ(std::vector<unsigned char>(bits.begin() + row * 4, bits.begin() + row * 4 + 4),
                  (std::vector<unsigned char>{0xFE, 0, 0, 0}))
            << "row " << row;

    // A glyph that draws nothing, metrics alone, and what is refused.
    EXPECT_EQ(GetGlyphOutlineA(canvas.dc(), ' ', GGO_BITMAP, &metrics, 0, nullptr, &identity), 0u);
    // A space needs no bitmap bytes, yet its box is reported as 1 wide and its advance is still a
    // full cell.
    EXPECT_EQ(metrics.gmBlackBoxX, 1u);
    EXPECT_EQ(metrics.gmCellIncX, 8);
    EXPECT_EQ(GetGlyphOutlineA(canvas.dc(), '.', GGO_METRICS, &metrics, 0, nullptr, &identity), 0u);
    EXPECT_EQ(metrics.gmBlackBoxY, 1u);
    const MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    // Scaling by the matrix is refused instead of being ignored, which would hand back a glyph of
    // the wrong size.
    EXPECT_EQ(GetGlyphOutlineA(canvas.dc(), 'A', GGO_BITMAP, &metrics, 0, nullptr, &doubled), GDI_ERROR);
    // The buffer is declared as 8 bytes where 44 are needed, so the call fails instead of giving
    // part of the glyph.
    EXPECT_EQ(GetGlyphOutlineA(canvas.dc(), 'A', GGO_BITMAP, &metrics, 8, bits.data(), &identity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(nullptr, 'A', GGO_BITMAP, &metrics, 0, nullptr, &identity), GDI_ERROR);
}

TEST(TextOut, DrawsAtTheTopLeftAndFollowsTheTextAlignment)
{
    Canvas canvas(40, 20);
    FontInUse font(canvas.dc(), TestFont());
    SetBkMode(canvas.dc(), TRANSPARENT);
    // With the top at 3, the box rows 1-11 land on canvas rows 4-14. "a" inks columns 2-8 and "b"
    // columns 10-16.
    ASSERT_TRUE(TextOutA(canvas.dc(), 2, 3, "ab", 2));
    EXPECT_EQ(canvas.at(2, 4), kTextBlack) << "first row of the box is one below the top";
    EXPECT_EQ(canvas.at(2, 3), kTextWhite);
    EXPECT_EQ(canvas.at(8, 14), kTextBlack) << "last row of the box is the one above the baseline (15)";
    EXPECT_EQ(canvas.at(9, 10), kTextWhite) << "gap between letters";
    EXPECT_EQ(canvas.at(10, 10), kTextBlack);
    // Two letters of 7 by 11 pixels. The background mode is transparent, so nothing but the
    // letters touches the canvas.
    EXPECT_EQ(canvas.Count(kTextBlack), 2 * 7 * 11);

    canvas.Fill(kTextWhite);
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_BASELINE | TA_UPDATECP);
    MoveToEx(canvas.dc(), 30, 15, nullptr);
    // Under TA_UPDATECP the 0, 0 given here is ignored and the current position (30, 15) is the
    // reference point. Right alignment puts the 8-pixel cell at columns 22-29, with ink in 22-28
    // and the gap in 29.
    TextOutA(canvas.dc(), 0, 0, "a", 1);
    EXPECT_EQ(canvas.at(22, 14), kTextBlack);
    EXPECT_EQ(canvas.at(29, 14), kTextWhite);
    POINT position{};
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 22) << "right-aligned text moves the position to its left end";
}

TEST(ExtTextOut, OpaqueFillsTheRectangleAndClippedCutsTheText)
{
    Canvas canvas(40, 20);
    FontInUse font(canvas.dc(), TestFont());
    // A COLORREF keeps blue in its high byte, while the canvas reads pixels as 0xRRGGBB, so this
    // colour is found again as 0x0000FF.
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    const RECT box{0, 0, 12, 20};
    ASSERT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "abc", 3, nullptr));
    EXPECT_EQ(canvas.at(11, 19), 0x0000FFu) << "the whole rectangle in the background colour";
    // "b" would ink columns 8-14 without clipping. The right edge of 12 is outside the rectangle,
    // so column 11 is the last one changed.
    EXPECT_EQ(canvas.at(12, 5), kTextWhite) << "the text does not pass the rectangle";
    EXPECT_EQ(canvas.at(10, 5), kTextBlack);
    canvas.Fill(kTextWhite);
    // Each entry is the distance from one character's origin to the next, replacing the font's
    // advance of 8: "a" at 0, "b" at 20.
    const INT spacing[2] = {20, 20};
    ExtTextOutA(canvas.dc(), 0, 0, 0, nullptr, "ab", 2, spacing);
    EXPECT_EQ(canvas.at(20, 5), kTextBlack) << "the second character at the given spacing";
    EXPECT_EQ(canvas.at(10, 5), 0x0000FFu) << "opaque background behind the whole text";

    // A rectangle given right to left or bottom to top is the same rectangle.
    canvas.Fill(kTextWhite);
    // Put in order, this covers column 29 alone, as the right edge of 30 is left out. The next one
    // covers row 18 alone in the same way.
    const RECT leftwards{30, 2, 29, 18};
    const RECT upwards{2, 19, 38, 18};
    // No text is passed: the opaque option alone fills the rectangle.
    ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &leftwards, nullptr, 0, nullptr);
    ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &upwards, nullptr, 0, nullptr);
    EXPECT_EQ(canvas.at(29, 10), 0x0000FFu);
    EXPECT_EQ(canvas.at(30, 10), kTextWhite);
    EXPECT_EQ(canvas.at(20, 18), 0x0000FFu);
    EXPECT_EQ(canvas.at(20, 19), kTextWhite);
}

TEST(DrawText, WordBreakWrapsBetweenWords)
{
    Canvas canvas(80, 60);
    FontInUse font(canvas.dc(), TestFont());
    // At 8 pixels a character "aaa bbb" takes 56 of the 64 and the whole text would take 88, so
    // "ccc" moves to a second line and the height is 2 * 16.
    RECT measure{0, 0, 64, 0};
    EXPECT_EQ(DrawTextA(canvas.dc(), "aaa bbb ccc", -1, &measure, DT_WORDBREAK | DT_CALCRECT), 32);
    EXPECT_EQ(measure.right, 56) << "\"aaa bbb\" is the widest line";
    EXPECT_EQ(measure.bottom, 32);
    RECT narrow{0, 0, 20, 0};
    EXPECT_EQ(DrawTextA(canvas.dc(), "aaaaa b", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 32)
        << "a word longer than the line stays whole";
    // The rectangle grows past its 20 pixels to the 5 * 8 of the word that could not be broken.
    EXPECT_EQ(narrow.right, 40);
    RECT lines{0, 0, 80, 60};
    // A "\r\n" pair ends one line, not two, so there are three lines of 16. The rows checked below
    // lie 8 rows into each line.
    EXPECT_EQ(DrawTextA(canvas.dc(), "a\r\nbb\ncc c", -1, &lines, DT_LEFT), 48);
    EXPECT_EQ(LettersInRow(canvas, 8), 1);
    EXPECT_EQ(LettersInRow(canvas, 8 + 16), 2);
    EXPECT_EQ(LettersInRow(canvas, 8 + 32), 3);
}

TEST(DrawText, EndEllipsisCutsWhatDoesNotFit)
{
    Canvas canvas(40, 16);
    FontInUse font(canvas.dc(), TestFont());
    RECT r{0, 0, 40, 16};
    // Five cells fit in 40 pixels and the three dots take three of them, which leaves room for two
    // letters.
    DrawTextA(canvas.dc(), "abcdefghij", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(LettersInRow(canvas, 5), 2) << "\"ab...\"";
    EXPECT_EQ(canvas.at(17, 11), kTextBlack) << "the dots on the row above the baseline";
    RECT calc{0, 0, 40, 0};
    DrawTextA(canvas.dc(), "abcdefghij", -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // Measuring gives the width of the shortened text, 5 * 8, and not the 80 of the full string.
    EXPECT_EQ(calc.right, 40);
    canvas.Fill(kTextWhite);
    RECT fits{0, 0, 40, 16};
    DrawTextA(canvas.dc(), "abcde", -1, &fits, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(LettersInRow(canvas, 5), 5) << "text that fits is not cut";
    canvas.Fill(kTextWhite);
    DrawTextA(canvas.dc(), "abcdefghij", -1, &fits, DT_SINGLELINE);
    EXPECT_EQ(LettersInRow(canvas, 5), 5) << "without the ellipsis the text is clipped";
}

TEST(DrawText, CentresAlignsExpandsTabsAndUnderlinesAccessKeys)
{
    Canvas canvas(80, 40);
    FontInUse font(canvas.dc(), TestFont());
    RECT r{0, 0, 80, 40};
    // The free space is split evenly: (80 - 16) / 2 = 32 across and (40 - 16) / 2 = 12 down. With
    // vertical centring the answer runs from the rectangle's top to the text's bottom, 12 + 16.
    EXPECT_EQ(DrawTextA(canvas.dc(), "ab", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 28);
    EXPECT_EQ(canvas.at(32, 13), kTextBlack) << "x centred at 32, text top at 12";
    EXPECT_EQ(canvas.at(31, 13), kTextWhite);
    EXPECT_EQ(canvas.at(32, 12), kTextWhite);
    canvas.Fill(kTextWhite);
    DrawTextA(canvas.dc(), "a\tb", -1, &r, DT_EXPANDTABS);
    EXPECT_EQ(canvas.at(0, 5), kTextBlack);
    EXPECT_EQ(canvas.at(8, 5), kTextWhite);
    EXPECT_EQ(canvas.at(64, 5), kTextBlack) << "tab stops every 8 average characters";
    canvas.Fill(kTextWhite);
    // The text starts at 80 - 16 = 64, so "b" has the cell 72-79 and inks 72-78.
    DrawTextA(canvas.dc(), "ab", -1, &r, DT_RIGHT);
    EXPECT_EQ(canvas.at(78, 5), kTextBlack) << "right-aligned to 80, the last column a letter gap";
    EXPECT_EQ(canvas.at(63, 5), kTextWhite);
    canvas.Fill(kTextWhite);
    DrawTextA(canvas.dc(), "&File &&", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(canvas.at(3, 13), kTextBlack) << "F underlined below the baseline";
    // Column 11 belongs to "i", so the underline covers the marked character only.
    EXPECT_EQ(canvas.at(11, 13), kTextWhite);
    EXPECT_EQ(LettersInRow(canvas, 5), 5) << "\"File &\": the marker removed, && one &";
    canvas.Fill(kTextWhite);
    DrawTextA(canvas.dc(), "&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    // With prefixes off the "&" is drawn like any character, which again gives five inked cells.
    EXPECT_EQ(LettersInRow(canvas, 5), 5);
}

// The first inked column of a row, -1 when there is none.
int FirstInk(Canvas& canvas, int row)
{
    // Scans from the left, so the answer is the start of the leftmost character that has ink in
    // this row.
    for (int x = 0; x < canvas.width(); ++x)
        if (canvas.at(x, row) == kTextBlack)
            return x;
    return -1;
}

TEST(DrawText, ATabStopLengthIsNotReadAsFlags)
{
    Canvas canvas(80, 20);
    FontInUse font(canvas.dc(), TestFont());
    RECT r{0, 0, 80, 20};
    // Four characters a tab: the 4 sits on the bit DT_CALCRECT would have, and must not measure only.
    DrawTextA(canvas.dc(), "\tb", -1, &r, DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    // A tab of 4 * 8 = 32 pixels; the usual eight characters would put "b" at 64.
    EXPECT_EQ(FirstInk(canvas, 5), 32);
    // Had the call only measured, the right edge would have become 40.
    EXPECT_EQ(r.right, 80);
}

TEST(DrawTextEx, MarginsTabLengthsAndTheLengthDrawn)
{
    Canvas canvas(100, 40);
    FontInUse font(canvas.dc(), TestFont());
    // After the size come a tab length of 2 characters, a left margin of 10 pixels, a right margin
    // of 20, and the drawn length, which the call fills in.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 2, 10, 20, 0};
    char ab[] = "ab";
    struct Case {
        const char* what;
        UINT format;
        int firstInk;
    };
    // The margins leave 100 - 10 - 20 = 70 pixels for a text 16 wide. Right alignment starts it at
    // 64, and centring at 10 + 27 = 37.
    const Case cases[] = {
        {"left margin", DT_SINGLELINE, 10},
        {"right margin", DT_SINGLELINE | DT_RIGHT, 100 - 20 - 16},
        {"centred between the margins", DT_SINGLELINE | DT_CENTER, 10 + (70 - 16) / 2},
    };
    for (const Case& c : cases) {
        canvas.Fill(0xFFFFFF);
        RECT r{0, 0, 100, 40};
        DrawTextExA(canvas.dc(), ab, -1, &r, c.format, &params);
        EXPECT_EQ(FirstInk(canvas, 5), c.firstInk) << c.what;
    }
    char text[] = "ab\tc";
    // The tab of two average characters puts "c" at 10 + 32; without DT_TABSTOP it is eight.
    canvas.Fill(0xFFFFFF);
    RECT r{0, 0, 100, 40};
    // Stops lie every 16 pixels from the left margin. "ab" ends exactly on the first, so the tab
    // moves on to the next, at 32.
    DrawTextExA(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP, &params);
    EXPECT_EQ(canvas.at(10 + 32, 5), kTextBlack);
    // This is where "c" would be if the tab were one plain character wide.
    EXPECT_EQ(canvas.at(10 + 24, 5), kTextWhite);

    // Measuring gives the text's rectangle with its margins.
    r = RECT{0, 0, 100, 40};
    char abc[] = "abc";
    EXPECT_EQ(DrawTextExA(canvas.dc(), abc, -1, &r, DT_SINGLELINE | DT_CALCRECT, &params), 16);
    EXPECT_EQ(r, (RECT{0, 0, 10 + 24 + 20, 16}));

    // Lines falling below the rectangle are not taken, unless nothing is clipped.
    char lines[] = "one\ntwo\nthree";
    r = RECT{0, 0, 100, 20};
    DrawTextExA(canvas.dc(), lines, -1, &r, 0, &params);
    // Lines start at 0, 16 and 32. The second starts inside the 20 pixels and counts though it
    // hangs over; the third does not. "one\ntwo\n" is 8 characters, line ends included.
    EXPECT_EQ(params.uiLengthDrawn, 8u);
    DrawTextExA(canvas.dc(), lines, -1, &r, DT_NOCLIP, &params);
    // All of the text: 3 + 1 + 3 + 1 + 5.
    EXPECT_EQ(params.uiLengthDrawn, 13u);
    DrawTextExA(canvas.dc(), lines, 3, &r, 0, nullptr);  // no parameters: DrawText itself

    // The size field must match the structure, so a 0 there makes the call answer 0.
    DRAWTEXTPARAMS wrongSize{0, 0, 0, 0, 0};
    EXPECT_EQ(DrawTextExA(canvas.dc(), abc, -1, &r, 0, &wrongSize), 0);
}

TEST(GetTabbedTextExtent, ExpandsTabsToTheStopsGiven)
{
    Canvas canvas(8, 8);
    FontInUse font(canvas.dc(), TestFont());
    struct Case {
        const char* text;
        // No stops means one every 64 pixels, a single stop repeats at its own interval, and
        // several are positions measured from the start of the text.
        std::vector<INT> stops;
        int width;
    };
    // The last case runs through both rules: "a" ends at 8 and the tab goes to 12, "b" ends at 20
    // and goes to 30, "c" ends at 38 with no given stop left and goes to 64, and "d" ends at 72.
    const Case cases[] = {
        {"ab", {}, 16},
        {"a\tb", {}, 64 + 8},  // every eight average characters
        {"xxx\t", {}, 64},  // a tab goes to the next stop: one stop wide
        {"xxxxxxxx\t", {}, 128},  // at a stop already: the one after
        {"\t\t", {}, 128},
        {"a\tb", {20}, 20 + 8},  // every 20
        {"a\t\tb", {20}, 40 + 8},
        {"a\tb\tc", {12, 30}, 30 + 8},  // at the stops given
        {"a\tb\tc\td", {12, 30}, 64 + 8},  // past the last one: every eight characters again
    };
    for (const Case& c : cases) {
        const DWORD extent = GetTabbedTextExtentA(canvas.dc(), c.text, static_cast<int>(std::strlen(c.text)),
                                                  static_cast<int>(c.stops.size()), c.stops.empty() ? nullptr : c.stops.data());
        // The answer packs two values: the width in the low word and the height in the high word.
        EXPECT_EQ(LOWORD(extent), c.width) << c.text;
        EXPECT_EQ(HIWORD(extent), 16) << c.text;
    }
    EXPECT_EQ(GetTabbedTextExtentA(canvas.dc(), "a\tb", 0, 0, nullptr), 0u) << "a count of 0";
    EXPECT_EQ(GetTabbedTextExtentA(canvas.dc(), nullptr, 3, 0, nullptr), 0u);
    EXPECT_EQ(GetTabbedTextExtentA(nullptr, "a", 1, 0, nullptr), 0u);
}

TEST(TabbedTextOut, DrawsEachRunAtItsStopAndAnswersItsExtent)
{
    Canvas canvas(120, 20);
    FontInUse font(canvas.dc(), TestFont());
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    const INT every20[] = {20};
    struct Case {
        const char* what;
        int x;
        const char* text;
        int count;
        // The x coordinate from which stops are counted. It moves the stops, not the start of the
        // text.
        int tabOrigin;
        int width;  // answered, as GetTabbedTextExtentA measures from the origin
        int gapFrom, inkFrom, inkTo;  // the gap the last tab leaves, then the run after it
    };
    // With the origin at 10 the first stop is column 30, so "a" covers 10-18, "b" 30-38, and the
    // width is 28. With the origin at 0 the stop is column 20, and the same text is 18 wide.
    const Case cases[] = {
        {"from the text's start", 10, "a\tb", 3, 10, 28, 18, 30, 38},
        {"stops counted from an origin left of the text", 10, "a\tb", 3, 0, 18, 18, 20, 28},
        {"two tabs", 0, "a\t\tb", 4, 0, 48, 8, 40, 48},
        {"a count of 0", 0, "a\tb", 0, 0, 0, 0, 0, 0},
    };
    // Counts black pixels in columns from "from" up to but not including "to", over the full
    // height. The bounds are cut to the canvas so a case may name columns outside it.
    auto ink = [&](int from, int to) {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = std::max(from, 0); x < std::min(to, canvas.width()); ++x)
                n += (canvas.at(x, y) & 0xFFFFFF) == 0;
        return n;
    };
    for (const Case& c : cases) {
        canvas.Fill(0xFFFFFF);
        const LONG answer = TabbedTextOutA(canvas.dc(), c.x, 0, c.text, c.count, 1, every20, c.tabOrigin);
        EXPECT_EQ(LOWORD(answer), c.width) << c.what;
        // With nothing to draw the height is 0 too, not one line.
        EXPECT_EQ(HIWORD(answer), c.count ? 16 : 0) << c.what;
        EXPECT_EQ(ink(c.gapFrom, c.inkFrom), 0) << c.what << ": nothing in the gap the tab left";
        EXPECT_EQ(ink(c.inkTo, canvas.width()), 0) << c.what << ": nothing past the end";
        if (c.count)
            EXPECT_GT(ink(c.inkFrom, c.inkTo), 0) << c.what << ": the last run at its stop";
        else
            EXPECT_EQ(canvas.Count(0), 0) << c.what << ": nothing drawn";
    }

    // An opaque background fills the gap too; TA_UPDATECP starts at the current position and
    // leaves it at the end.
    canvas.Fill(0xFFFFFF);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 5, 0, nullptr);
    // The 90, 3 given here is ignored for the current position (5, 0). "a" covers 5-13 and the
    // stop is 5 + 20 = 25, so "b" ends at 33, which is 28 from the start.
    EXPECT_EQ(LOWORD(TabbedTextOutA(canvas.dc(), 90, 3, "a\tb", 3, 1, every20, 5)), 28);
    POINT current{};
    GetCurrentPositionEx(canvas.dc(), &current);
    EXPECT_EQ(current.x, 5 + 28);
    EXPECT_EQ(canvas.at(20, 8) & 0xFFFFFF, 0xFF0000u) << "the gap takes the background";
    EXPECT_EQ(canvas.at(40, 8) & 0xFFFFFF, 0xFFFFFFu) << "nothing past the end";
    // The call must leave the caller's alignment as it was.
    EXPECT_EQ(GetTextAlign(canvas.dc()), TA_UPDATECP);
}

TEST(RealFonts, ClassicFacesMeasurePositiveAndStable)
{
    Canvas canvas(8, 8);
    // The last name matches no face, and must still give usable measures through a substitute.
    for (const char* face : {"MS Sans Serif", "Tahoma", "Arial", "Small Fonts", "Courier New", "Times New Roman", "No Such Face"}) {
        FontInUse font(canvas.dc(), CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
        SIZE first{}, second{};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Hello, world", 12, &first));
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Hello, world", 12, &second));
        EXPECT_GT(first.cx, 20) << face;
        EXPECT_GE(first.cy, 11) << face;
        EXPECT_EQ(first.cx, second.cx) << face;
        TEXTMETRICA tm{};
        GetTextMetricsA(canvas.dc(), &tm);
        EXPECT_EQ(tm.tmHeight, first.cy) << face;
        // The cell is the character height plus the internal leading, so taking the leading off
        // gives back the 11 asked for.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << face << ": a negative height is the character height";
    }
    FontInUse mono(canvas.dc(), CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"));
    SIZE narrow{}, wide{};
    GetTextExtentPoint32A(canvas.dc(), "iii", 3, &narrow);
    GetTextExtentPoint32A(canvas.dc(), "WWW", 3, &wide);
    EXPECT_EQ(narrow.cx, wide.cx) << "Courier New stands in with a fixed-pitch font";
}

TEST(RealFonts, APositiveHeightIsTheCellTheFontDoesNotExceed)
{
    // A drawing that sizes its texts by cell height gets cells of exactly that height, and no
    // larger characters than the cell holds.
    Canvas canvas(8, 8);
    for (const char* face : {"Arial", "MS Sans Serif", "Times New Roman"})
        for (const int height : {8, 9, 11, 13, 14, 20, 33}) {
            FontInUse font(canvas.dc(), CreateFontA(height, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
            TEXTMETRICA tm{};
            GetTextMetricsA(canvas.dc(), &tm);
            EXPECT_EQ(tm.tmHeight, height) << face;
        }
}

TEST(RealFonts, StockFontsAndBoldDrawInk)
{
    Canvas canvas(100, 30);
    // Selected directly because a stock font belongs to the system, and the scope object would
    // delete it.
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA description{};
    ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description), static_cast<int>(sizeof(LOGFONTA)));
    EXPECT_EQ(description.lfHeight, -11);
    TextOutA(canvas.dc(), 2, 2, "Wizard", 6);
    // Kept as the measure for the bold drawing below, which must ink more pixels for the same
    // word.
    const int regular = canvas.Count(kTextBlack);
    EXPECT_GT(regular, 20);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            EXPECT_TRUE(canvas.at(x, y) == kTextBlack || canvas.at(x, y) == kTextWhite) << "glyphs are not anti-aliased";
    canvas.Fill(kTextWhite);
    FontInUse bold(canvas.dc(), CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif"));
    TextOutA(canvas.dc(), 2, 2, "Wizard", 6);
    EXPECT_GT(canvas.Count(kTextBlack), regular);
}

TEST(RecordingDC, LogsCallsInDeviceCoordinatesWithTheirState)
{
    HDC dc = win::CreateRecordingDC(100, 100);
    ASSERT_NE(dc, nullptr);
    // Shifts all that follows: the line from (1, 2) to (5, 6) is recorded as (11, 22) to (15, 26).
    SetViewportOrgEx(dc, 10, 20, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 5, 6);
    Rectangle(dc, 0, 0, 4, 4);
    FontInUse font(dc, TestFont());
    TextOutA(dc, 0, 0, "hi", 2);
    SIZE size{};
    GetTextExtentPoint32A(dc, "hi", 2, &size);
    EXPECT_EQ(size.cx, 16) << "measuring works on a recording context";
    // A recording context has no pixels to read.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    const auto records = win::GetDrawingRecords(dc);
    // Only drawing is recorded: the line, the rectangle and the text. Moving the position,
    // selecting objects and measuring leave no record of their own.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Describe(), "LineTo(11,22,15,26)");
    // Each record carries the state in force when its call was made, so it can be checked after
    // the pen is gone.
    EXPECT_EQ(records[0].penColor, RGB(255, 0, 0));
    EXPECT_EQ(records[0].penWidth, 2);
    EXPECT_EQ(records[0].rop2, R2_XORPEN);
    EXPECT_EQ(records[1].Describe(), "Rectangle(10,20,14,24)");
    // TextOut arrives as ExtTextOut with options of 0, so both calls are looked for under one
    // name.
    EXPECT_EQ(records[2].Describe(), "ExtTextOut(10,20,0,\"hi\")");
    win::ClearDrawingRecords(dc);
    EXPECT_TRUE(win::GetDrawingRecords(dc).empty());
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteDC(dc);
    EXPECT_EQ(win::CreateRecordingDC(0, 10), nullptr);
}

TEST(Text, BadInputFailsCleanly)
{
    Canvas canvas(8, 8);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "a", 1, &size));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    // A null text is refused when its count says there are characters to read.
    EXPECT_FALSE(ExtTextOutA(canvas.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
    RECT r{0, 0, 8, 8};
    EXPECT_EQ(DrawTextA(canvas.dc(), "a", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextA(nullptr, "a", 1, &r, 0), 0);
    // Three cells of 8 starting just below INT32_MAX pass the 32-bit range. The call must still
    // succeed, though the text lies far outside the canvas.
    EXPECT_TRUE(TextOutA(canvas.dc(), INT32_MAX - 2, INT32_MIN + 2, "abc", 3));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    INT widths[1];
    // The range runs backwards, its last character coming before its first.
    EXPECT_FALSE(GetCharWidthA(canvas.dc(), 'b', 'a', widths));
}

}  // namespace

namespace {

struct FaceMeasure {
    TEXTMETRICA metrics{};
    int lettersWidth = 0;  // of the 52 letters, from which dialogs take their horizontal unit
};

FaceMeasure MeasureFace(const char* face, int height, int weight = FW_NORMAL)
{
    FaceMeasure m;
    // A memory context of its own is enough, as the face is measured and never drawn.
    HDC dc = CreateCompatibleDC(nullptr);
    FontInUse font(dc, CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, face));
    GetTextMetricsA(dc, &m.metrics);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32A(dc, kLetters, 52, &size);
    m.lettersWidth = size.cx;
    DeleteDC(dc);
    return m;
}

}  // namespace

TEST(ClassicFaces, HaveTheCellsAndUnitsDialogsWereLaidOutWith)
{
    // 8-point "MS Sans Serif" and "Tahoma" at 96 dpi: a 13-pixel cell with an ascent of 11, and
    // dialog units of 6 pixels across; the bitmap face's larger sizes have their own cells.
    struct Case {
        const char* face;
        int height, weight;
        // A unit of 0 means the case does not check it.
        int cell, ascent, horizontalUnit;
    };
    const Case cases[] = {
        {"MS Sans Serif", -11, FW_NORMAL, 13, 11, 6},
        {"MS Sans Serif", 13, FW_NORMAL, 13, 11, 6},
        {"MS Sans Serif", -11, FW_BOLD, 13, 11, 7},
        {"MS Sans Serif", -13, FW_NORMAL, 16, 13, 0},  // (its unit not checked)
        {"Tahoma", -11, FW_NORMAL, 13, 11, 6},
        {"Tahoma", -11, FW_BOLD, 13, 11, 7},
    };
    for (const Case& c : cases) {
        const FaceMeasure m = MeasureFace(c.face, c.height, c.weight);
        const std::string what = std::string(c.face) + " " + std::to_string(c.height) + " weight " + std::to_string(c.weight);
        EXPECT_EQ(m.metrics.tmHeight, c.cell) << what;
        EXPECT_EQ(m.metrics.tmAscent, c.ascent) << what;
        if (c.horizontalUnit)
            EXPECT_EQ((m.lettersWidth / 26 + 1) / 2, c.horizontalUnit) << what << ": letters " << m.lettersWidth;
    }
}

TEST(ClassicFaces, AMissingFaceFallsBackAndSaysSoOnce)
{
    // A folder with no font files in it, so the face cannot be found there.
    win::TemporaryFolder empty;
    std::string heard;
    // The hook writes to a local string, so it has to be removed before this test returns.
    win::SetDebugOutputHook([&](const std::string& text) { heard += text; });
    win::SetClassicFontFolder(empty.PosixPath());
    const FaceMeasure m = MeasureFace("Tahoma", -11);
    // Asks for the same face at another height, which must not bring a second message.
    MeasureFace("Tahoma", -13);
    win::SetClassicFontFolder("");
    win::SetDebugOutputHook({});
    EXPECT_GT(m.metrics.tmHeight, 0) << "still measured, with a substitute";
    EXPECT_NE(heard.find("\"Tahoma\" is not installed"), std::string::npos) << heard;
    EXPECT_NE(heard.find("fonts-wine"), std::string::npos) << heard;
    // The first mention of the name must be the one inside the last quoted mention, with 1 added
    // to step over the quote. A second message would move the last mention further on and break
    // the equality.
    EXPECT_EQ(heard.find("Tahoma"), heard.rfind("\"Tahoma\"") + 1) << "one line: " << heard;
    // The substitute must not be kept for the face once the folder setting has changed.
    EXPECT_EQ(MeasureFace("Tahoma", -11).metrics.tmHeight, 13) << "the face's own file again";
}

namespace {

// One text drawn black on white in a face at a character height, on a baseline at row 16, as rows
// of '#' and '.', with its width.
struct Drawn {
    std::string picture;
    int width = 0;
};

// Draws on a new canvas each time, so two results differ only by face, height or text and can be
// compared as strings.
Drawn DrawIn(const char* face, int height, const std::string& text)
{
    Canvas canvas(40, 24);
    FontInUse font(canvas.dc(), CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
    Drawn drawn;
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &size);
    drawn.width = size.cx;
    // Faces may differ in ascent; placing them by the baseline keeps that from shifting one
    // picture against the other.
    SetTextAlign(canvas.dc(), TA_BASELINE);
    TextOutA(canvas.dc(), 2, 16, text.c_str(), static_cast<int>(text.size()));
    drawn.picture = canvas.Picture(kTextBlack);
    return drawn;
}

}  // namespace

TEST(ClassicFaces, LettersTheFaceFileDrawsAsOthersComeFromTheFallbackFamily)
{
    // The 8-point strike of the classic sans serif face has copies of Æ, æ and Y in the places
    // of Œ, œ and Ÿ; its fallback family has the letters themselves.
    struct Case {
        const char* letter;
        const char* copiedFrom;
    };
    // The texts are UTF-8: the pairs are Œ with Æ, œ with æ, and Ÿ with Y.
    const Case cases[] = {{"\xC5\x92", "\xC3\x86"}, {"\xC5\x93", "\xC3\xA6"}, {"\xC5\xB8", "Y"}};
    for (const Case& c : cases) {
        const Drawn letter = DrawIn("MS Sans Serif", -11, c.letter);
        const Drawn fallback = DrawIn("Liberation Sans", -11, c.letter);
        EXPECT_NE(letter.picture, DrawIn("MS Sans Serif", -11, c.copiedFrom).picture) << c.letter;
        // The whole pictures must match, pixel for pixel, which shows that the letter came from
        // the fallback and not merely that it differs from the copy.
        EXPECT_EQ(letter.picture, fallback.picture) << c.letter << "\n" << letter.picture;
        EXPECT_EQ(letter.width, fallback.width) << c.letter << ": the fallback's advance";
    }
    EXPECT_NE(DrawIn("MS Sans Serif", -11, "\xC3\x86").picture, DrawIn("Liberation Sans", -11, "\xC3\x86").picture)
        << "the letters the file has are its own";
    // At 10 points the file draws Œ itself.
    EXPECT_NE(DrawIn("MS Sans Serif", -13, "\xC5\x92").picture, DrawIn("MS Sans Serif", -13, "\xC3\x86").picture);
    EXPECT_NE(DrawIn("MS Sans Serif", -13, "\xC5\x92").picture, DrawIn("Liberation Sans", -13, "\xC5\x92").picture);
    // A character no installed face has (one of the private use area): the fallback's box.
    const Drawn unknown = DrawIn("MS Sans Serif", -11, "\xEE\x80\x80");
    EXPECT_EQ(unknown.picture, DrawIn("Liberation Sans", -11, "\xEE\x80\x80").picture);
    EXPECT_EQ(unknown.width, DrawIn("Liberation Sans", -11, "\xEE\x80\x80").width);
    // Two blank pictures would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(unknown.picture.find('#'), std::string::npos) << "a box is drawn";
}
