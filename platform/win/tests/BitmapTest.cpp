/*
 * Checks bitmaps, memory contexts and block transfers by drawing a few pixels and comparing exact
 * values. Bitmaps are described with Header, wrapped in InfoWithColors where a colour table may be
 * read or filled. Drawing mostly goes between Canvas objects, whose at() gives a pixel as
 * 0xRRGGBB, whereas RGB() packs red into the low byte. A bitmap has to leave its context before
 * DeleteObject accepts it, so the tests keep what SelectObject returned and select it back before
 * cleaning up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiCanvas.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

using gdi_test::Canvas;

// The sign of the height picks the row order: positive is bottom-up, negative top-down. Fields not
// set here stay 0, which means uncompressed (BI_RGB) and a full-sized colour table. Nothing is
// checked, so tests can also build headers that must be refused.
BITMAPINFO Header(int width, int height, int bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    return info;
}

// A BITMAPINFO with room for a full colour table.
struct InfoWithColors {
    // The header has to come first, with the table right behind it, because the tests cast the
    // address of this struct to BITMAPINFO*.
    BITMAPINFOHEADER header;
    // An 8-bit pixel can index 256 entries, while BITMAPINFO itself declares room for only one.
    RGBQUAD colors[256];
};

// Sections are made and freed in turn, small and large, each one dirtied before it goes: a
// section made after them must still start with every bit at 0, whatever memory it reuses.
TEST(DibSection, StartsClearedWhenItReusesFreedMemory)
{
    // At 8 bits a pixel these sides need 256, 490,000 and 2,560,000 bytes.
    for (const int side : {16, 700, 1600}) {
        // Rounds 1 and 2 follow a dirtied section of the same size that has just been freed, which
        // makes reuse of its memory likely.
        for (int round = 0; round < 3; ++round) {
            InfoWithColors info{};
            info.header = Header(side, -side, 8).bmiHeader;
            void* bits = nullptr;
            HBITMAP bitmap =
                CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(bitmap, nullptr) << side;
            // Rows are padded to a multiple of 4 bytes. The three sides are multiples of 4
            // already, so the rounding adds nothing here; a side of 17 would give 20.
            const size_t bytes = static_cast<size_t>((side + 3) / 4 * 4) * side;
            const auto* first = static_cast<const unsigned char*>(bits);
            // Counting first and checking once gives a single failure message instead of one for
            // each dirty byte.
            size_t nonZero = 0;
            for (size_t k = 0; k < bytes; ++k)
                nonZero += first[k] != 0;
            EXPECT_EQ(nonZero, 0u) << side << " round " << round;
            // The fill has to be non-zero to show up in a later round, and has to come before
            // DeleteObject, which frees the memory behind bits.
            std::memset(bits, 0xA5, bytes);
            EXPECT_TRUE(DeleteObject(bitmap));
        }
    }
}

TEST(DibSection, EveryDepthAndRowOrderIsDescribedByGetObject)
{
    struct Case {
        int bits, height;
        LONG widthBytes;
    };
    // The width is 10 and rows are padded to 4 bytes: 10 bits take 2 bytes and become 4, 4-bit
    // pixels take 5 and become 8, 8-bit take 10 and become 12, 24-bit take 30 and become 32. The
    // 16-bit and 32-bit rows, 20 and 40 bytes, need no padding.
    const Case cases[] = {{1, 5, 4}, {4, 5, 8}, {8, -5, 12}, {16, 5, 20}, {24, -5, 32}, {32, 5, 40}};
    for (const Case& c : cases) {
        InfoWithColors info{};
        info.header = Header(10, c.height, c.bits).bmiHeader;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr) << c.bits;
        ASSERT_NE(bits, nullptr);
        DIBSECTION section{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
        EXPECT_EQ(section.dsBm.bmWidth, 10);
        // The BITMAP part gives the height without its sign, also for the top-down cases; only
        // biHeight below keeps the -5.
        EXPECT_EQ(section.dsBm.bmHeight, 5);
        EXPECT_EQ(section.dsBm.bmWidthBytes, c.widthBytes) << c.bits;
        EXPECT_EQ(section.dsBm.bmBitsPixel, c.bits);
        EXPECT_EQ(section.dsBm.bmBits, bits);
        EXPECT_EQ(section.dsBmih.biHeight, c.height);
        // The header went in with biSizeImage 0, so this value was worked out by the call: at 24
        // bits, 32 * 5 = 160.
        EXPECT_EQ(section.dsBmih.biSizeImage, static_cast<DWORD>(c.widthBytes * 5));
        // The size passed selects the description: room for just a BITMAP yields a BITMAP,
        // although the object is a section.
        BITMAP plain{};
        EXPECT_EQ(GetObjectA(bitmap, sizeof(plain), &plain), static_cast<int>(sizeof(plain)));
        EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(DibSection, ImpossibleHeadersAreRefused)
{
    const BITMAPINFO good = Header(4, 4, 32);
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFO&);
    };
    // Each entry spoils a fresh copy of a header that is otherwise good, so a refusal can be put
    // down to that one change. The most negative height is a case of its own because 32 bits hold
    // no positive counterpart to turn it into.
    const Case cases[] = {
        {"zero width", [](BITMAPINFO& i) { i.bmiHeader.biWidth = 0; }},
        {"negative width", [](BITMAPINFO& i) { i.bmiHeader.biWidth = -4; }},
        {"zero height", [](BITMAPINFO& i) { i.bmiHeader.biHeight = 0; }},
        {"odd depth", [](BITMAPINFO& i) { i.bmiHeader.biBitCount = 7; }},
        {"compressed", [](BITMAPINFO& i) { i.bmiHeader.biCompression = BI_RLE8; }},
        {"short header", [](BITMAPINFO& i) { i.bmiHeader.biSize = 12; }},
        {"larger than 2 GiB", [](BITMAPINFO& i) { i.bmiHeader.biWidth = 0x7FFFFFFF, i.bmiHeader.biHeight = 0x7FFFFFFF; }},
        {"most negative height", [](BITMAPINFO& i) { i.bmiHeader.biHeight = INT32_MIN; }},
    };
    for (const Case& c : cases) {
        BITMAPINFO info = good;
        c.spoil(info);
        // A non-null mark that is never dereferenced: it shows that a failing call sets the
        // pointer to null itself.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(DibSection, BottomUpRowsAreStoredFromTheBottom)
{
    BITMAPINFO info = Header(2, 2, 32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Pixel (1, 0) of a 2 x 2 bottom-up section is at index (2 - 1 - 0) * 2 + 1 = 3. The colour
    // value has red in its low byte, the stored pixel has it in bits 16 to 23.
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
    // Row 0 (the top) is the second row in memory.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[3], 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    // Valid x values are 0 and 1, so 2 is just past the right edge.
    EXPECT_EQ(GetPixel(dc, 2, 0), CLR_INVALID);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(DibSection, EightBitSectionsDrawThroughTheirColourTable)
{
    InfoWithColors info{};
    info.header = Header(4, -1, 8).bmiHeader;
    info.header.biClrUsed = 256;
    // Entry i is grey level i, so a stored index can be read directly as the brightness it stands
    // for.
    for (int i = 0; i < 256; ++i)
        info.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(200, 200, 200));
    // Grey 12 is off by (2, 0, 2), a squared distance of 8; greys 11 and 13 both give 11.
    SetPixel(dc, 1, 0, RGB(10, 12, 14));  // nearest grey
    EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 200);
    EXPECT_EQ(static_cast<uint8_t*>(bits)[1], 12);
    // Drawn onto a true-colour canvas through the table.
    static_cast<uint8_t*>(bits)[2] = 77;
    Canvas canvas(4, 1, 0);
    EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 1, dc, 0, 0, SRCCOPY));
    // Index 77 is 0x4D, and its table entry repeats that in all three channels.
    EXPECT_EQ(canvas.at(2, 0), 0x4D4D4Du);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(MemoryDC, SelectingReturnsThePreviousBitmapAndABitmapLivesInOneContext)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    // A new memory context already holds a bitmap, so even the first selection returns a handle,
    // which is needed later to free the bitmap again.
    HGDIOBJ original = SelectObject(first, bitmap);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(GetObjectType(original), OBJ_BITMAP);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already selected elsewhere";
    EXPECT_FALSE(DeleteObject(bitmap)) << "selected objects are not deleted";
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), bitmap);
    // Putting the original back returns the bitmap and ends its selection, and from then on
    // DeleteObject succeeds.
    EXPECT_EQ(SelectObject(first, original), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "stale handle";
    // A deleted handle is refused for selection too, and the context keeps what it had.
    EXPECT_EQ(SelectObject(first, bitmap), nullptr);
    EXPECT_EQ(GetObjectType(first), OBJ_MEMDC);
    DeleteDC(first);
    DeleteDC(second);
}

TEST(MemoryDC, AFreshContextMakesMonochromeCompatibleBitmaps)
{
    // The bitmap a new memory context starts with is monochrome, and CreateCompatibleBitmap
    // follows the selected bitmap, hence 1 bit here and 32 bits after the selection below.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP description{};
    GetObjectA(mono, sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 1);
    // The new bitmap's handle is not kept; the context holds it until the SelectObject in the
    // cleanup hands it back.
    HGDIOBJ old = SelectObject(dc, CreateBitmap(4, 4, 1, 32, nullptr));
    HBITMAP colour = CreateCompatibleBitmap(dc, 4, 4);
    GetObjectA(colour, sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(description.bmWidthBytes, 16);
    // The inner call runs first: it takes the 32-bit bitmap out of the context and returns it, so
    // that DeleteObject gets an unselected object.
    DeleteObject(SelectObject(dc, old));
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 4, 4), nullptr) << "stale context";
    EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
}

// Every combination of pattern, source and destination bits, one pixel each: pixel i carries
// P = bit 2, S = bit 1, D = bit 0 of i, as all-ones or all-zeros colours.
TEST(BitBlt, TernaryOperationsFollowTheirTruthTable)
{
    const DWORD rops[] = {SRCCOPY, SRCAND, SRCINVERT, SRCPAINT, MERGECOPY, PATINVERT, 0x00B8074A,
                          NOTSRCCOPY, DSTINVERT, BLACKNESS, WHITENESS, MERGEPAINT, 0x00010289 /* ~(P|S|D) */};
    for (DWORD rop : rops) {
        // Bits 16 to 23 of a raster operation are its truth table, indexed by P, S and D. SRCCOPY
        // has 0xCC there, binary 11001100: bits 2, 3, 6 and 7 are set, exactly the indices where S
        // is 1.
        const uint8_t table = static_cast<uint8_t>(rop >> 16);
        Canvas source(8, 1), dest(8, 1);
        // The pattern is as wide as the destination, so pattern pixel i falls on destination pixel
        // i and the brush does not repeat.
        HBITMAP patternBits = CreateBitmap(8, 1, 1, 32, nullptr);
        HDC patternDc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldPattern = SelectObject(patternDc, patternBits);
        for (int i = 0; i < 8; ++i) {
            SetPixel(patternDc, i, 0, (i & 4) ? RGB(255, 255, 255) : RGB(0, 0, 0));
            source.at(i, 0) = (i & 2) ? 0xFFFFFF : 0;
            dest.at(i, 0) = (i & 1) ? 0xFFFFFF : 0;
        }
        SelectObject(patternDc, oldPattern);
        HBRUSH brush = CreatePatternBrush(patternBits);
        HGDIOBJ oldBrush = SelectObject(dest.dc(), brush);
        ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 8, 1, source.dc(), 0, 0, rop)) << std::hex << rop;
        for (int i = 0; i < 8; ++i) {
            // With PATINVERT the table is 0x5A. Pixel 5 has P = 1, S = 0, D = 1, and bit 5 of 0x5A
            // is 0, which agrees with P ^ D = 0.
            const uint32_t expected = (table >> i) & 1 ? 0xFFFFFFu : 0u;
            EXPECT_EQ(dest.at(i, 0), expected) << "rop " << std::hex << rop << " P S D " << ((i >> 2) & 1)
                                               << ((i >> 1) & 1) << (i & 1);
        }
        // The brush has to leave the context before it can be deleted.
        SelectObject(dest.dc(), oldBrush);
        DeleteObject(brush);
        DeleteObject(patternBits);
        DeleteDC(patternDc);
    }
}

// The transparent draw of a picture keyed on magenta: a monochrome mask from the picture with the
// background colour set to the key, then XOR, AND with the mask, XOR again.
TEST(BitBlt, MagentaKeyedMaskLeavesTheBackgroundUntouched)
{
    const uint32_t magenta = 0xFF00FF, red = 0xFF0000, backdrop = 0x336699;
    Canvas picture(4, 4, magenta);
    picture.at(1, 1) = red;
    picture.at(2, 2) = red;
    Canvas target(4, 4, backdrop);

    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    // In a copy from colour to monochrome, source pixels equal to the source context's background
    // colour become 1 and the others 0, so the key is set on the picture and not on the mask.
    SetBkColor(picture.dc(), RGB(255, 0, 255));
    ASSERT_TRUE(BitBlt(maskDc, 0, 0, 4, 4, picture.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255)) << "key colour becomes 1";
    EXPECT_EQ(GetPixel(maskDc, 1, 1), RGB(0, 0, 0));

    // Going back from monochrome to colour, 1 bits take the target's background colour and 0 bits
    // its text colour. White and black make the mask all ones or all zeros for the AND.
    SetBkColor(target.dc(), RGB(255, 255, 255));
    SetTextColor(target.dc(), RGB(0, 0, 0));
    // On a key pixel 0x336699 ^ 0xFF00FF = 0xCC6666, the AND with white keeps it, and the second
    // XOR restores 0x336699. On a red pixel the AND with black clears the first result, so the
    // second XOR leaves 0xFF0000. The order of the three steps matters.
    BitBlt(target.dc(), 0, 0, 4, 4, picture.dc(), 0, 0, SRCINVERT);
    BitBlt(target.dc(), 0, 0, 4, 4, maskDc, 0, 0, SRCAND);
    BitBlt(target.dc(), 0, 0, 4, 4, picture.dc(), 0, 0, SRCINVERT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.at(x, y), (x == y && (x == 1 || x == 2)) ? red : backdrop) << x << "," << y;
    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(BitBlt, MonochromeSourcesTakeTheTargetsTextAndBackgroundColours)
{
    HDC maskDc = CreateCompatibleDC(nullptr);
    // The leftmost pixel is the highest bit of a byte, so 0x80 is pixel 0 and 0x40 pixel 1.
    // CreateBitmap expects rows padded to 2 bytes, hence the second byte.
    const BYTE rows[2][2] = {{0x80, 0}, {0x40, 0}};  // word-padded rows: pixel 0 set, then pixel 1
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, rows);
    HGDIOBJ old = SelectObject(maskDc, mask);
    Canvas target(2, 2, 0);
    SetTextColor(target.dc(), RGB(0, 0, 255));
    SetBkColor(target.dc(), RGB(0, 255, 0));
    // The colours come from the destination context; none are set on maskDc.
    BitBlt(target.dc(), 0, 0, 2, 2, maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), 0x00FF00u) << "1 bits: background colour";
    EXPECT_EQ(target.at(1, 0), 0x0000FFu) << "0 bits: text colour";
    EXPECT_EQ(target.at(1, 1), 0x00FF00u);
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(BitBlt, BadHandlesAndEmptySizesDrawNothing)
{
    Canvas target(4, 4, 0x123456);
    Canvas source(4, 4, 0xFFFFFF);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 4, 4, reinterpret_cast<HDC>(source.bitmap()), 0, 0, SRCCOPY)) << "wrong type";
    // An empty or negative size counts as success with nothing to draw, unlike the bad handles
    // above.
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 0, 4, source.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, -3, 4, source.dc(), 0, 0, SRCCOPY));
    // Here x + width is more than an int can hold. The sum must not wrap round and bring the
    // rectangle back over the target.
    EXPECT_TRUE(BitBlt(target.dc(), 0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, source.dc(), -0x7FFFFFFF, 0, SRCCOPY));
    // This rectangle ends at -0x7FFFFFFF + 0x7FFFFFFF = 0 in both directions. The end is
    // exclusive, so pixel (0, 0) stays as it was.
    EXPECT_TRUE(PatBlt(target.dc(), -0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, WHITENESS));
    // All 16 pixels still have their first colour, which covers every call above at once.
    EXPECT_EQ(target.Count(0x123456), 16);
    EXPECT_FALSE(PatBlt(target.dc(), 0, 0, 4, 4, SRCCOPY)) << "PatBlt has no source";
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapMovesThePixels)
{
    Canvas canvas(6, 1, 0);
    for (int x = 0; x < 6; ++x)
        canvas.at(x, 0) = static_cast<uint32_t>(x + 1);
    // Source and destination share pixels 1 to 4. A plain left-to-right copy would read pixels it
    // had already overwritten and spread the 1 over the whole row.
    BitBlt(canvas.dc(), 1, 0, 5, 1, canvas.dc(), 0, 0, SRCCOPY);
    const uint32_t expected[6] = {1, 1, 2, 3, 4, 5};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(canvas.at(x, 0), expected[x]);
}

TEST(StretchBlt, DoublesAndMirrorsPixels)
{
    Canvas source(2, 1, 0);
    source.at(0, 0) = 0xFF0000;
    source.at(1, 0) = 0x00FF00;
    Canvas target(4, 2, 0);
    ASSERT_TRUE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.Picture(0xFF0000), "##..\n##..\n");
    // A negative width runs left from x = 4, so it covers columns 0 to 3 mirrored. The height is
    // 1, so the second row keeps the result of the first call.
    ASSERT_TRUE(StretchBlt(target.dc(), 4, 0, -4, 1, source.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.Picture(0xFF0000), "..##\n##..\n");
}

TEST(StretchBlt, ShrinkingFollowsTheStretchMode)
{
    Canvas source(2, 1, 0);
    source.at(0, 0) = 0xFFFFFF;  // white then black
    struct Case {
        int mode;
        uint32_t expected;
    };
    // Two pixels, white and black, shrink to one. BLACKONWHITE combines them with AND and gives
    // black, WHITEONBLACK with OR and gives white, COLORONCOLOR drops one and here keeps the
    // first, and HALFTONE averages 255 and 0 to 0x80.
    const Case cases[] = {{BLACKONWHITE, 0x000000}, {WHITEONBLACK, 0xFFFFFF}, {COLORONCOLOR, 0xFFFFFF}, {HALFTONE, 0x808080}};
    for (const Case& c : cases) {
        // The starting colour is none of the expected ones, so a call that drew nothing would fail
        // the check.
        Canvas target(1, 1, 0x123456);
        SetStretchBltMode(target.dc(), c.mode);
        StretchBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(target.at(0, 0), c.expected) << "mode " << c.mode;
    }
}

TEST(StretchDIBits, BottomUpSourceRowsCountFromTheBottom)
{
    // A 1 x 3 bottom-up DIB: memory rows bottom, middle, top.
    const uint32_t pixels[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    const BITMAPINFO info = Header(1, 3, 32);
    Canvas target(1, 3, 0);
    // The answer is the number of scan lines copied, which is why the header of height 0 at the
    // end gives 0.
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 1, 3, 0, 0, 1, 3, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(target.at(0, 0), 0xFF0000u);
    EXPECT_EQ(target.at(0, 2), 0x0000FFu);
    // Source row 0 from the bottom is the blue one.
    target.Fill(0);
    StretchDIBits(target.dc(), 0, 0, 1, 1, 0, 0, 1, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), 0x0000FFu);
    const BITMAPINFO broken = Header(1, 0, 32);
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 1, 1, 0, 0, 1, 1, pixels, &broken, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(SetDIBitsToDevice, BandsArePlacedByTheirFirstScanLine)
{
    const uint32_t band[2] = {0x111111, 0x222222};  // scan lines 1 and 2 of a 4-line bottom-up DIB
    // The header describes the whole 4-line picture although the buffer holds two lines; the first
    // line and the line count passed below say which part it is.
    const BITMAPINFO info = Header(1, 4, 32);
    Canvas target(1, 4, 0);
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 1, 4, 0, 0, 1, 2, band, &info, DIB_RGB_COLORS), 2);
    // Scan line 1 is the third row from the top, scan line 2 the second.
    EXPECT_EQ(target.at(0, 0), 0u);
    EXPECT_EQ(target.at(0, 1), 0x222222u);
    EXPECT_EQ(target.at(0, 2), 0x111111u);
    EXPECT_EQ(target.at(0, 3), 0u);
}

TEST(DIBits, RoundTripThroughADeviceBitmapInOtherDepths)
{
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    // 24-bit bottom-up rows of 3 pixels (9 bytes, padded to 12).
    const BYTE rows[24] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // bottom: red green blue
                           255, 255, 255, 0, 0, 0, 100, 100, 100, 0, 0, 0};  // top: white black dark grey
    BITMAPINFO info = Header(3, 2, 24);
    // The bitmap is not selected while SetDIBits and GetDIBits work on it; it is in the context
    // only for the GetPixel checks. Each pixel is stored blue, green, red, so 0, 0, 255 is red.
    EXPECT_EQ(SetDIBits(screen, bitmap, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    HGDIOBJ old = SelectObject(screen, bitmap);
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(screen, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 2, 1), RGB(0, 0, 255));
    SelectObject(screen, old);

    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With a null buffer and a bit count of 0, the call only fills in the header from the bitmap.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);

    BYTE back[24] = {};
    BITMAPINFO want = Header(3, 2, 24);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, back, &want, DIB_RGB_COLORS), 2);
    // Only the 9 pixel bytes of each row are compared; the 3 padding bytes are left out.
    EXPECT_EQ(std::memcmp(back, rows, 9), 0);
    EXPECT_EQ(std::memcmp(back + 12, rows + 12, 9), 0);

    // A 1-bit copy gets the black-and-white table; only white is 1.
    InfoWithColors mono{};
    // The negative height asks for top-down rows, so monoRows[0] is the top one. The call also
    // writes two colour entries, more than a plain BITMAPINFO has room for.
    mono.header = Header(3, -2, 1).bmiHeader;
    uint32_t monoRows[2] = {};
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, monoRows, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
    EXPECT_EQ(mono.colors[1].rgbRed, 255);
    // The first pixel is the highest bit of the first byte, and the mask picks out that byte on a
    // little-endian machine. White, black, grey gives 100 in binary, then zeros: 0x80.
    EXPECT_EQ(monoRows[0] & 0xFF, 0x80u) << "top row: white, black, dark grey";
    DeleteObject(bitmap);
    DeleteDC(screen);
}

TEST(TransparentBlt, SkipsTheTransparentColour)
{
    Canvas source(2, 1, 0xFF00FF);
    source.at(1, 0) = 0x00FF00;
    Canvas target(4, 2, 0x101010);
    // Each source pixel covers a 2 x 2 block. The magenta one is skipped, so its 4 target pixels
    // keep 0x101010.
    EXPECT_TRUE(TransparentBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(target.Picture(0x00FF00), "..##\n..##\n");
    EXPECT_EQ(target.Count(0x101010), 4);
}

TEST(SurfaceDC, DrawsOnlyIntoItsVisibleParts)
{
    auto surface = std::make_shared<win::Surface>(6, 4);
    // The visible rectangle is in surface coordinates, not relative to the origin, and its right
    // and bottom edges are exclusive: (4 - 1) * (3 - 1) = 6 pixels can be drawn.
    HDC dc = win::CreateSurfaceDC(surface, POINT{1, 1}, {RECT{1, 1, 4, 3}});
    ASSERT_TRUE(PatBlt(dc, 0, 0, 10, 10, WHITENESS));
    int white = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            white += surface->Row(y)[x] == 0xFFFFFF;
    EXPECT_EQ(white, 6);
    EXPECT_EQ(surface->Row(1)[1], 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "(0,0) is the surface's (1,1)";
    // This is (5, 1) on the surface: inside its width of 6, but right of the visible part, which
    // ends before x = 4.
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    DeleteDC(dc);
}

}  // namespace
