// Bitmap fonts of the list space, text drawn with them, and strings cached in one list.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "mfc/CDC.h"
#include "scene/CoglStringCached.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/WinFont.h"

namespace {

// Gives the font tests a projection of one unit to a pixel, so that a move of the raster position
// can be compared directly with glyph widths in pixels.
class Fonts : public scenetest::GlFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first: the GL calls below need a current context, and nothing here
        // makes one.
        scenetest::GlFixture::SetUp();
        // Window pixels: one unit is one pixel from the bottom left.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }

    static float RasterX()
    {
        GLfloat position[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }

    // How far drawing moves the raster position.
    template <typename Draw>
    static float Advance(Draw draw)
    {
        // The start must lie inside the view. GL marks a raster position outside it as invalid,
        // and bitmaps then neither draw nor advance. The start's own x cancels out in the
        // difference.
        glRasterPos2i(2, 20);
        const float start = RasterX();
        draw();
        return RasterX() - start;
    }
};

TEST_F(Fonts, AFontIsSharedByKeyAndDeletedWithItsLastRelease)
{
    EXPECT_EQ(CoglPort::MakeFontKey("Arial", 10), CtvString("Arial_10"));
    const int first = Display().CreateFont("Arial", 10);
    ASSERT_NE(first, 0);
    // A second request for the same face and size returns the same lists and counts as another
    // user. FindFont only looks the font up: after two creations and one search, two releases are
    // enough to delete it.
    EXPECT_EQ(Display().CreateFont("Arial", 10), first);
    EXPECT_EQ(Display().FindFont("Arial", 10), first);
    EXPECT_EQ(Display().FindFont("Arial", 11), 0);
    EXPECT_TRUE(Display().IsFont(first));
    EXPECT_EQ(Display().GetFontSize(first), 10);
    // The font owns a run of consecutive lists, so both ends of the run are checked here and again
    // after the release.
    EXPECT_TRUE(glIsList(first) && glIsList(first + 254));
    EXPECT_NE(Display().CreateFont("Arial", 12), first);

    EXPECT_TRUE(Display().ReleaseFont(first));
    EXPECT_TRUE(glIsList(first));
    EXPECT_TRUE(Display().ReleaseFont(first));
    EXPECT_FALSE(glIsList(first));
    EXPECT_FALSE(glIsList(first + 254));
    EXPECT_FALSE(Display().IsFont(first));
    // Once the font is gone its id is unknown: releasing it fails and its size reads 0.
    EXPECT_FALSE(Display().ReleaseFont(first));
    EXPECT_EQ(Display().GetFontSize(first), 0);
}

TEST_F(Fonts, AFailedFontGivesItsListIdsBack)
{
    // Fails at the step that fills the lists, when the ids have already been reserved, and
    // remembers the first id so that the test can look for leftovers.
    struct NoFonts : CtqglDisplay {
        bool CreateFontLists(const CtvString&, int, int first) override
        {
            given = first;
            return false;
        }
        int given = 0;
    };
    // The failing display needs a window of its own; the fixture's Display() would use the normal
    // font creation.
    scenetest::GlWindow window(8, 8);
    NoFonts port;
    ASSERT_TRUE(port.Attach(&window.Window(), nullptr));
    ASSERT_TRUE(port.MakeCurrent());
    EXPECT_EQ(port.CreateFont("Arial", 10), 0);
    ASSERT_NE(port.given, 0);
    // Reserved ids are lists of their own until deleted.
    EXPECT_FALSE(glIsList(static_cast<GLuint>(port.given)));
    EXPECT_FALSE(glIsList(static_cast<GLuint>(port.given + 254)));
    port.Release();
}

TEST_F(Fonts, DrawTextAdvancesByTheWidthsOfItsWindowsCharacters)
{
    const int first = Display().CreateFont(win::kFixedMetricTestFace, 9);
    ASSERT_NE(first, 0);
    Display().SetCurrentFont(first);
    EXPECT_EQ(Display().GetCurrentFontSize(), 9);
    // The same font measured by GDI.
    CFont font;
    // CreatePointFont counts in tenths of a point, so 90 is the size 9 asked for above.
    ASSERT_TRUE(font.CreatePointFont(90, win::kFixedMetricTestFace));
    CDC* dc = Display().GetDC();
    CFont* previous = dc->SelectObject(&font);
    int widths[3] = {};
    // The range is inclusive, so 'A' to 'B' fills the first two widths, and the next call puts the
    // single character 0xE9 into the third.
    ASSERT_TRUE(GetCharWidthA(dc->GetSafeHdc(), 'A', 'B', widths));
    ASSERT_TRUE(GetCharWidthA(dc->GetSafeHdc(), 0xE9, 0xE9, widths + 2));
    // The old font goes back before the local one is destroyed, since a GDI font should not be
    // deleted while a device context holds it.
    dc->SelectObject(previous);

    EXPECT_EQ(Advance([&] { Display().DrawText("AB"); }), widths[0] + widths[1]);
    // A letter outside ASCII is one character of the font, not two bytes of UTF-8.
    EXPECT_EQ(Advance([&] { Display().DrawText(u"\u00e9"); }), widths[2]);
    Display().ReleaseFont(first);
}

TEST_F(Fonts, AnInstalledFontDrawsVisibleGlyphs)
{
    const int first = Display().CreateFont("DejaVu Sans", 12);
    ASSERT_NE(first, 0);
    Display().SetCurrentFont(first);
    glRasterPos2i(4, 20);
    Display().DrawText("WM");
    // Counts white pixels around the text instead of comparing shapes, so the test does not depend
    // on how the glyphs are rasterised.
    int lit = 0;
    for (int y = 14; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            lit += scenetest::ReadPixel(x, y) == 0xFFFFFF;
    EXPECT_GT(lit, 20);
    Display().ReleaseFont(first);
}

TEST_F(Fonts, WithoutAFontTheCharacterCodesAreTheListIds)
{
    const unsigned char clear[4] = {};
    // Compiles a list whose id is the character code itself. Its bitmap has no set bits and only
    // moves the raster position by 7.
    glNewList('A', GL_COMPILE);
    glBitmap(1, 1, 0, 0, 7, 0, clear);
    glEndList();
    // With font 0 no offset is added to the codes, so drawing "A" calls the list made above.
    Display().SetCurrentFont(0);
    EXPECT_EQ(Advance([&] { Display().DrawText("A"); }), 7.0f);
    glDeleteLists('A', 1);
}

TEST_F(Fonts, ACachedStringAdvancesTenPixelsACharacter)
{
    struct Case {
        CtvString text;
        float advance;
    };
    const Case cases[] = {
        {"abc", 30.0f},
        {u"\u00e9\u0001~", 30.0f},  // characters without a glyph advance as blanks
        {"", 0.0f},
    };
    for (const Case& c : cases) {
        const int index = Display().AddCachedString(c.text);
        // The returned index is the string's place in the display's collection.
        const CoglStringCached* cached = Display().GetCachedStrings().at(static_cast<size_t>(index));
        ASSERT_NE(cached->GetListId(), 0);
        EXPECT_EQ(Advance([&] { glCallList(static_cast<GLuint>(cached->GetListId())); }), c.advance);
        EXPECT_TRUE(cached->Matches(c.text));
    }
    const CoglStringCached* abc = Display().GetCachedStrings().front();
    // The comparison covers the length of the cached text: "abc" accepts the longer "abcd", but
    // not "abd", which differs, nor "ab", which is too short.
    EXPECT_TRUE(abc->Matches("abcd"));
    EXPECT_FALSE(abc->Matches("abd"));
    EXPECT_FALSE(abc->Matches("ab"));
}

TEST_F(Fonts, TheBuiltInFontDrawsItsRowsBottomFirstAboveTheDescenders)
{
    struct Case {
        char letter;
        std::vector<unsigned char> rows;  // bottom row first
    };
    // One byte for each of the 13 rows, with the leftmost pixel in the highest bit.
    const Case cases[] = {
        {'A', {0x00, 0x00, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xC3, 0xC3, 0xC3, 0x66, 0x3C, 0x18}},
        {'T', {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xFF}},
        {' ', std::vector<unsigned char>(13, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        const unsigned char* glyph = CoglStringCached::Glyph(c.letter);
        ASSERT_NE(glyph, nullptr);
        // The table is checked first and the pixels afterwards, so a failure tells whether the
        // glyph or its drawing is wrong.
        EXPECT_EQ(std::vector<unsigned char>(glyph, glyph + 13), c.rows);

        glClear(GL_COLOR_BUFFER_BIT);
        const int index = Display().AddCachedString(CtvString(std::string(1, c.letter).c_str()));
        glRasterPos2i(10, 20);
        glCallList(static_cast<GLuint>(Display().GetCachedStrings()[static_cast<size_t>(index)]->GetListId()));
        // The glyph's bottom row lies two rows below the raster position.
        for (int row = 0; row < 13; ++row) {
            // Rebuilds the row's byte from the screen: x = 0 sets 0x80 and x = 7 sets 0x01. With
            // the raster position at y = 20, rows 0 to 12 are read at y = 18 to 30.
            unsigned char drawn = 0;
            for (int x = 0; x < 8; ++x)
                if (scenetest::ReadPixel(10 + x, 18 + row) == 0xFFFFFF)
                    drawn |= static_cast<unsigned char>(0x80 >> x);
            EXPECT_EQ(drawn, c.rows[static_cast<size_t>(row)]) << "row " << row;
        }
    }
    // 31 and 127 are the codes just outside printable ASCII, which runs from 32 to 126.
    EXPECT_EQ(CoglStringCached::Glyph(31), nullptr);
    EXPECT_EQ(CoglStringCached::Glyph(127), nullptr);
}

}  // namespace
