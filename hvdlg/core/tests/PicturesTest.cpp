// Bitmap files and picture holders, checked against ImageMagick's own files and its reading of
// ours, and the pictures of the host's type lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"
#include "PictureTestSupport.h"
#include "RenderRecorder.h"
#include "hvdlg/core/CDib.h"
#include "hvdlg/core/CDrawDibBild.h"
#include "hvdlg_host/HvDlgHost.h"
#include "mfc/CArchive.h"
#include "mfc/CDC.h"
#include "mfc/CFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/testing/Driver.h"

namespace {

using picture_test::Pixels;
using picture_test::ReadFile;

using picture_test::WriteFile;

// Where the bitmap begins inside embedded.bin. The tests read at this place, one byte before it
// and at the start of the file.
constexpr int kEmbeddedAt = 1000;

// The fixtures, made by ImageMagick in a folder of the test's own.
struct Fixture {
    const char* name;
    // Ends with the format prefix, BMP3: or BMP2:, and the path is appended straight to it, so
    // there must be no space at the end.
    const char* makeArguments;  // what convert makes the picture from, and the format
    int bits;
    int width, height;
    bool compressed = false;  // run-length rows, which the window layer does not draw
};
const Fixture kFixtures[] = {
    {"bits1.bmp", "-size 13x7 pattern:checkerboard -type bilevel BMP3:", 1, 13, 7},
    {"bits4.bmp", "-size 13x7 xc:red -fill blue -draw \"rectangle 0,0 5,6\" -fill green -draw \"point 8,3\" "
                  "-colors 4 -type palette BMP3:", 4, 13, 7},
    {"bits8.bmp", "-size 16x16 xc: -fx \"(i+j*16)/255\" -type palette -compress none BMP3:", 8, 16, 16},
    {"rle8.bmp", "-size 16x16 xc: -fx \"(i+j*16)/255\" -type palette BMP3:", 8, 16, 16, true},
    {"bits24.bmp", "-size 13x7 gradient:red-blue -type truecolor BMP3:", 24, 13, 7},
    {"bits32.bmp", "-size 13x7 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel "
                   "-define bmp3:alpha=true BMP3:", 32, 13, 7},
    {"core.bmp", "-size 13x7 gradient:red-blue -type palette BMP2:", 4, 13, 7},
};

// The fixture files are shared by all tests of the suite and must stay as they were made. Tests
// that write use names of their own, such as damaged.bmp or archived.bin.
class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new win::TemporaryFolder;
        for (const Fixture& f : kFixtures)
            ASSERT_EQ(std::system(("convert " + std::string(f.makeArguments) + s_folder->Posix(f.name)).c_str()), 0)
                << f.name;
        // The 8-bit picture inside a larger file, as a door model holds its picture.
        std::vector<uint8_t> embedded(kEmbeddedAt, 0x5A);
        const std::vector<uint8_t> picture = ReadFile(s_folder->Posix("bits8.bmp"));
        embedded.insert(embedded.end(), picture.begin(), picture.end());
        // Foreign bytes behind the picture as well as in front: a reader has to take the picture's
        // size from its headers, not from the end of the file.
        embedded.resize(embedded.size() + 300, 0x33);
        WriteFile(s_folder->Posix("embedded.bin"), embedded);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string Path(const char* name) { return s_folder->Posix(name); }

    // ImageMagick's colour of a pixel of a file.
    static COLORREF ReferencePixel(const std::string& path, int x, int y)
    {
        // Doubled percent signs leave single ones for convert. Each channel is a fraction from 0
        // to 1, scaled and rounded to the nearest whole number: 0.5 gives int(127.5 + 0.5) = 128.
        // With alpha off, the half-transparent 32-bit picture is compared by its plain colours.
        char format[200];
        std::snprintf(format, sizeof format, "%%[fx:int(255*p{%d,%d}.r+0.5)] %%[fx:int(255*p{%d,%d}.g+0.5)] "
                      "%%[fx:int(255*p{%d,%d}.b+0.5)]", x, y, x, y, x, y);
        const std::string text = picture_test::Run("convert '" + path + "' -alpha off -format '" + format + "' info:");
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d", &r, &g, &b), 3) << text;
        return RGB(r, g, b);
    }

    // What the holder draws at its own size.
    static std::vector<COLORREF> Drawn(CDrawDibBild& bild, int width, int height)
    {
        // The bitmap is made to match the desktop's context; one made to match a fresh memory
        // context would be monochrome.
        HDC desktop = GetDC(nullptr);
        HDC screen = CreateCompatibleDC(desktop);
        HBITMAP bitmap = CreateCompatibleBitmap(desktop, width, height);
        ReleaseDC(nullptr, desktop);
        HGDIOBJ old = SelectObject(screen, bitmap);
        CDC dc;
        dc.Attach(screen);
        EXPECT_TRUE(bild.Zeichne(&dc, width, height));
        // Detached first, because the CDC would otherwise delete the context in its destructor,
        // after DeleteDC has already done so.
        dc.Detach();
        // The bitmap must leave this context before Pixels reads it, as a bitmap can be selected
        // into only one context at a time.
        SelectObject(screen, old);
        DeleteDC(screen);
        std::vector<COLORREF> pixels = Pixels(bitmap);
        DeleteObject(bitmap);
        return pixels;
    }

    win::testing::Driver driver;
    // Owned from SetUpTestSuite to TearDownTestSuite; deleting it removes the fixture files.
    static win::TemporaryFolder* s_folder;
};
win::TemporaryFolder* Pictures::s_folder = nullptr;

TEST_F(Pictures, TheHolderReadsEveryFormImageMagickWritesAndDrawsItsColours)
{
    for (const Fixture& f : kFixtures) {
        CDrawDibBild bild;
        ASSERT_EQ(bild.LiesDatei(CString(Path(f.name).c_str()), 0), 1) << f.name;
        // The header is 40 bytes long for core.bmp too, whose own header is shorter: the holder
        // converts the old form on reading.
        EXPECT_EQ(bild.Kopf()->biSize, 40u) << f.name;
        EXPECT_EQ(bild.Kopf()->biWidth, f.width) << f.name;
        EXPECT_EQ(bild.Kopf()->biHeight, f.height) << f.name;
        EXPECT_EQ(bild.Kopf()->biBitCount, f.bits) << f.name;
        if (f.compressed)
            continue;
        // Pixels come row by row from the top, so 8,3 in a picture 13 wide is entry 3*13 + 8 = 47.
        // Two opposite corners and one inner point show a picture that is upside down or mirrored.
        const std::vector<COLORREF> drawn = Drawn(bild, f.width, f.height);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{f.width - 1, f.height - 1}, std::pair{8, 3}})
            EXPECT_EQ(drawn[static_cast<size_t>(y * f.width + x)], ReferencePixel(Path(f.name), x, y))
                << f.name << " at " << x << "," << y;
    }
    // The core header's colour triples are widened to four bytes.
    const std::vector<uint8_t> core = ReadFile(Path("core.bmp"));
    CDrawDibBild bild;
    ASSERT_EQ(bild.LiesDatei(CString(Path("core.bmp").c_str()), 0), 1);
    // The colours of the file start at byte 26, after a file header of 14 bytes and a core header
    // of 12. Entry 5 lies at bytes 41 to 43 as blue, green, red, and gets a fourth byte of 0 in
    // the holder. Four bits make 16 entries.
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD c = bild.FarbTabelle()[i];
        EXPECT_EQ((std::vector<int>{c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved}),
                  (std::vector<int>{core[26 + 3 * i], core[27 + 3 * i], core[28 + 3 * i], 0})) << i;
    }
}

TEST_F(Pictures, TheHolderReadsAPictureAtItsOffsetAndFromMemory)
{
    CDrawDibBild bild;
    EXPECT_EQ(bild.LiesDatei(CString(Path("embedded.bin").c_str()), kEmbeddedAt), 1);
    EXPECT_EQ(bild.Kopf()->biWidth, 16);
    EXPECT_EQ(bild.LiesDatei(CString(Path("embedded.bin").c_str()), 0), 0) << "no bitmap at the start";
    // One byte too early is refused as well; the holder does not search for the start of the
    // bitmap.
    EXPECT_EQ(bild.LiesDatei(CString(Path("embedded.bin").c_str()), 999), 0);
    EXPECT_EQ(bild.Kopf()->biWidth, 16) << "a refusal keeps the picture";

    const std::vector<uint8_t> image = ReadFile(Path("bits24.bmp"));
    // No length is passed, so the memory must hold a whole bitmap file whose headers are right.
    EXPECT_EQ(bild.LiesAusSpeicher(image.data()), 1);
    EXPECT_EQ(bild.Kopf()->biWidth, 13);
    EXPECT_EQ(bild.FarbTabelle()[0].rgbRed, 0) << "no colour table for 24 bits";
}

TEST_F(Pictures, ANewHolderIsABlackSquareWithAGreyPalette)
{
    CDrawDibBild bild;
    EXPECT_EQ(bild.Kopf()->biWidth, 16);
    EXPECT_EQ(bild.Kopf()->biHeight, 16);
    EXPECT_EQ(bild.Kopf()->biBitCount, 8);
    // 16 rows of 16 bytes, one byte a pixel, with no padding needed.
    ASSERT_EQ(bild.PixelGroesse(), 256u);
    EXPECT_EQ(std::count(bild.Pixel(), bild.Pixel() + 256, 0), 256);
    for (int i : {0, 1, 128, 255}) {
        const RGBQUAD c = bild.FarbTabelle()[i];
        EXPECT_EQ((std::vector<int>{c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved}), (std::vector<int>{i, i, i, 0}));
    }
    EXPECT_EQ(bild.Erzeuge(5, 3), 1);
    EXPECT_EQ(bild.PixelGroesse(), 8u * 3) << "rows of 5 bytes padded to 8";
    // No width, a negative height and a width of 2097152 are each refused, and the 5 by 3 picture
    // made before stays in place.
    for (auto [w, h] : {std::pair{0, 3}, std::pair{5, -3}, std::pair{1 << 21, 1}}) {
        EXPECT_EQ(bild.Erzeuge(w, h), 0) << w << "x" << h;
        EXPECT_EQ(bild.Kopf()->biWidth, 5) << "the picture stays";
    }
}

TEST_F(Pictures, TheBitmapClassReadsInfoHeadersAndRefusesTheCoreForm)
{
    // Makes the library's module state current until the end of the test, as CDib is used here
    // directly and not through an export that would switch to it.
    AFX_MANAGE_STATE(picture_test::LibraryState());
    for (const Fixture& f : kFixtures) {
        CDib dib;
        const bool core = std::strcmp(f.name, "core.bmp") == 0;
        // The answer is laid ready before the call, since the message box opens inside LiesDatei
        // and waits there.
        if (core)
            driver.AnswerMessageBox(IDOK, "Lesefehler\n" + Path(f.name));
        EXPECT_EQ(dib.LiesDatei(Path(f.name).c_str()), core ? 0 : 1) << f.name;
        if (core) {
            EXPECT_EQ(dib.Kopf(), nullptr);
            continue;
        }
        EXPECT_EQ(dib.Kopf()->biWidth, f.width);
        EXPECT_EQ(dib.DateiGroesse(), ReadFile(Path(f.name)).size()) << "bfSize as the file gives it";
        // Palettes for the pictures with a colour table only.
        EXPECT_EQ(dib.Palette() != nullptr, f.bits <= 8) << f.name;
        const std::vector<uint8_t> bytes = ReadFile(Path(f.name));
        const uint32_t used = win::ReadLittleEndian32(bytes.data() + 46);
        // Byte 46 of the file holds the number of colours used. Above 8 bits there is no table and
        // the answer is 0; otherwise the stored number counts, and 0 stands for the full table, 1
        // << 8 = 256 for 8 bits.
        EXPECT_EQ(dib.Farben(), f.bits > 8 ? 0u : used ? used : 1u << f.bits) << f.name;
    }
    // Only the core form brought up a box; the other fixtures were read without one.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    CDib dib;
    EXPECT_EQ(dib.LiesDatei(Path("missing.bmp").c_str()), 0);
}

TEST_F(Pictures, AWrittenBitmapIsReadBackAndImageMagickAcceptsIt)
{
    AFX_MANAGE_STATE(picture_test::LibraryState());
    for (const char* name : {"bits8.bmp", "bits24.bmp"}) {
        CDib dib;
        ASSERT_EQ(dib.LiesDatei(Path(name).c_str()), 1);
        const std::string written = Path((std::string("written-") + name).c_str());
        {
            CFile file(written.c_str(), CFile::modeCreate | CFile::modeWrite);
            ASSERT_EQ(dib.Schreibe(file), 1);
        }
        const std::vector<uint8_t> bytes = ReadFile(written);
        // Bytes 2 to 5 of the file. This zero explains the two readers below: CDib reads the file
        // again, while the holder works out the pixel size from this field and refuses.
        EXPECT_EQ(win::ReadLittleEndian32(bytes.data() + 2), 0u) << "bfSize is written 0";
        // ImageMagick warns of the zero file size (and says so in its exit code) and reads the
        // picture all the same: the same size and not one pixel different.
        EXPECT_EQ(picture_test::Run("identify -format '%w %h' '" + written + "' 2>/dev/null; true"),
                  picture_test::Run("identify -format '%w %h' '" + Path(name) + "'"));
        // AE counts the pixels that differ and is printed on the error stream, which is why that
        // is joined to the output. The grep keeps only a number at the start of a line and so
        // drops the warning about the file size.
        const std::string compare = "compare -metric AE '" + written + "' '" + Path(name) + "' null: 2>&1";
        EXPECT_EQ(picture_test::Run(compare + " | grep -o '^[0-9.]*'"),
                  "0\n") << name;

        CDib again;
        EXPECT_EQ(again.LiesDatei(written.c_str()), 1);
        EXPECT_EQ(again.PixelGroesse(), dib.PixelGroesse());
        EXPECT_EQ(std::memcmp(again.Pixel(), dib.Pixel(), dib.PixelGroesse()), 0);
        CDrawDibBild bild;
        EXPECT_EQ(bild.LiesDatei(CString(written.c_str()), 0), 0) << "its pixel size would be negative";
    }

    // Through an archive, as a serialisable class.
    CDib dib;
    ASSERT_EQ(dib.LiesDatei(Path("bits4.bmp").c_str()), 1);
    const std::string archived = Path("archived.bin");
    {
        CFile file(archived.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        archive << &dib;
        // Close flushes the archive's buffer while the file is still open; both are gone at the
        // end of this block, before the file is read again.
        archive.Close();
    }
    CFile file(archived.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    // ReadObject creates the object from the class stored in the archive, and the caller owns it,
    // hence the delete at the end.
    auto* read = static_cast<CDib*>(archive.ReadObject(RUNTIME_CLASS(CDib)));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, "CDib");
    EXPECT_EQ(read->GetRuntimeClass()->m_wSchema, 0u);
    EXPECT_EQ(std::memcmp(read->Pixel(), dib.Pixel(), dib.PixelGroesse()), 0);
    delete read;
}

TEST_F(Pictures, AFileThatIsNoBitmapLoadsThroughTheRenderersLoaderOnlyAtTheStart)
{
    const std::string png = Path("picture.png");
    ASSERT_EQ(std::system(("convert -size 9x5 xc:orange '" + png + "'").c_str()), 0);
    CDrawDibBild bild;
    int32_t gelesen = -1;
    // The recorder is shared, so it is emptied before each call whose render calls are checked.
    RenderCalls().clear();
    EXPECT_EQ(bild.Lade(png.c_str(), 0, &gelesen), 1);
    EXPECT_EQ(gelesen, 0) << "not read as a bitmap";
    EXPECT_EQ(RenderCallNames(), (std::vector<std::string>{"CanUseSkyDLL", "lmLoadDIB"}));
    EXPECT_EQ(bild.Kopf()->biWidth, 9);
    EXPECT_EQ(Drawn(bild, 9, 5)[0], ReferencePixel(png, 0, 0));

    RenderCalls().clear();
    // Away from the start of the file the renderer's loader is not even asked, as it takes a whole
    // file and not a place within one.
    EXPECT_EQ(bild.Lade(png.c_str(), 4, &gelesen), 0);
    EXPECT_TRUE(RenderCalls().empty());
    EXPECT_EQ(bild.Kopf()->biWidth, 9) << "the picture stays";
    EXPECT_EQ(bild.Lade(Path("bits8.bmp").c_str(), 0, &gelesen), 1);
    // The third argument tells the two ways apart: 1 for a file read as a bitmap, 0 for one that
    // came through the renderer, though Lade returned 1 for both.
    EXPECT_EQ(gelesen, 1);
    EXPECT_EQ(bild.UebernimmGlobal(nullptr), 0);
    EXPECT_EQ(bild.LiesAusSpeicher(nullptr), 0);
    EXPECT_EQ(bild.LiesDatei(CString(), 0), 0);
}

// A bitmap file of the 8-bit fixture with one field changed.
std::vector<uint8_t> Damaged(const std::vector<uint8_t>& good, size_t offset, uint32_t value)
{
    std::vector<uint8_t> bytes = good;
    // Four bytes are replaced at once, so a 16-bit field takes its neighbour along: 0x00070001 at
    // offset 26 writes 1 plane and then a bit count of 7.
    win::WriteLittleEndian32(bytes.data() + offset, value);
    return bytes;
}

TEST_F(Pictures, DamagedHeadersAreRefusedAndThePreviousPictureStays)
{
    AFX_MANAGE_STATE(picture_test::LibraryState());
    const std::vector<uint8_t> good = ReadFile(Path("bits8.bmp"));
    // Each reader refuses what its own reading would trust: the holder takes the pixel size from
    // bfSize, the bitmap class from biSizeImage.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Both readers are expected to refuse unless a row says otherwise. A false only leaves
        // that reader out of the check; it does not say that the file is accepted.
        bool holderRefuses = true, dibRefuses = true;
    };
    // The cuts fall in different parts: 30 bytes end inside the headers, which take 54, and 300
    // inside the colours, which reach byte 1078 with a full table of 256.
    const Case cases[] = {
        {"truncated in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"truncated in the colours", std::vector<uint8_t>(good.begin(), good.begin() + 300)},
        {"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"pixels offset below the headers", Damaged(good, 10, 20)},
        {"pixels offset beyond the file", Damaged(good, 10, 0x7FFFFFF0)},
        {"huge colour count", Damaged(good, 46, 0x40000000)},
        {"zero width", Damaged(good, 18, 0)},
        {"negative width", Damaged(good, 18, static_cast<uint32_t>(-16))},
        {"negative height", Damaged(good, 22, static_cast<uint32_t>(-16))},
        {"huge width", Damaged(good, 18, 0x7FFFFFFF)},
        {"huge height", Damaged(good, 22, 0x00100000)},
        {"huge image size", Damaged(good, 34, 0xFFFFFFF0), false, true},
        {"file size beyond the file", Damaged(good, 2, 0xFFFFFF00), true, false},
        {"bit count 7", Damaged(good, 26, 0x00070001)},
        {"header size 64", Damaged(good, 14, 64)},
    };
    for (const Case& c : cases) {
        const std::string path = Path("damaged.bmp");
        WriteFile(path, c.bytes);
        CDrawDibBild bild;
        // A known picture of width 3, unlike the 16 of the fixture, so that a refusal that had
        // already changed the holder would show.
        ASSERT_EQ(bild.Erzeuge(3, 2), 1);
        if (c.holderRefuses) {
            EXPECT_EQ(bild.LiesDatei(CString(path.c_str()), 0), 0) << c.what;
            // The same bytes from memory, this time with their length, must be refused just as the
            // file is.
            EXPECT_EQ(bild.LiesAusPuffer(c.bytes.data(), c.bytes.size()), 0) << c.what;
            EXPECT_EQ(bild.Kopf()->biWidth, 3) << c.what;
        }
        if (!c.dibRefuses)
            continue;
        CDib dib;
        driver.AnswerMessageBox(IDOK, "Lesefehler\n" + path);
        EXPECT_EQ(dib.LiesDatei(path.c_str()), 0) << c.what;
        // Unlike the holder, which keeps its earlier picture, a CDib that was new before the
        // failed reading has no pixels after it.
        EXPECT_EQ(dib.Pixel(), nullptr) << c.what;
    }
    // Each prepared answer was used, so every refusal by CDib did show its message box with the
    // path.
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
