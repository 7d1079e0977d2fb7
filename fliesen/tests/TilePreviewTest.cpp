/*
 * Tests the tile preview, a control that takes over an existing window and draws one tile's
 * textured shape in it, or a three-line notice when it has no readable record.
 * SubclassFliesenPreview must come first, since it creates the single control held in
 * Engine().previewControl. SetFliesenPreviewData then hands it a record's bytes, and Paint draws
 * the result into a device context where pixels or recorded calls can be checked. The fitting of
 * the shape and the copying of records are also tested on their own, without a window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TileFixture.h"
#include "fliesen/CFliese.h"
#include "fliesen/CFliesenVorschau.h"
#include "fliesen/EngineState.h"
#include "win/ByteOrder.h"
#include "win/RecordingDC.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {
namespace {

// Collects the windows a test makes, so that TearDown can destroy them even when an assertion
// ended the test early.
class TilePreview : public testing::TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        blue = MakeBitmap("blue.bmp", "blue");
    }
    void TearDown() override
    {
        // A test may have destroyed a window itself, hence the check.
        for (HWND window : windows)
            if (IsWindow(window))
                DestroyWindow(window);
    }

    HWND MakeWindow(int width, int height)
    {
        // A popup without a border has a client area of exactly the requested size, so the pixel
        // positions in the tests can be worked out from it.
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                                      nullptr);
        windows.push_back(window);
        return window;
    }

    // The control's picture as a 24-bit memory bitmap; pixel (x, y) of it.
    struct Picture {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        // The bitmap cannot be deleted while it is selected, so the old one goes back first. A
        // Picture must not be copied, or the same handles would be released twice; Paint therefore
        // fills one passed by reference.
        ~Picture()
        {
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
        COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    };
    static void Paint(Picture& picture, HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        HDC screen = GetDC(nullptr);
        picture.dc = CreateCompatibleDC(screen);
        // Made from the screen's context, not from picture.dc: a new memory context holds a
        // monochrome bitmap, and one compatible with it would have no colours.
        picture.bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(nullptr, screen);
        picture.old = SelectObject(picture.dc, picture.bitmap);
        HBRUSH black = CreateSolidBrush(0);
        FillRect(picture.dc, &client, black);  // the control must paint every pixel
        DeleteObject(black);
        Engine().previewControl->Paint(picture.dc);
    }

    std::string blue;
    std::vector<HWND> windows;
};

// A record's bytes with a 32-bit or 16-bit field overwritten.
std::vector<uint8_t> With32(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    // The vector was taken by value, so the caller's record stays whole and one good record can
    // serve many cases.
    win::WriteLittleEndian32(bytes.data() + at, value);
    return bytes;
}
std::vector<uint8_t> With16(std::vector<uint8_t> bytes, size_t at, uint16_t value)
{
    win::WriteLittleEndian16(bytes.data() + at, value);
    return bytes;
}

TEST_F(TilePreview, NoticeSitsInThreeBandsOfTheHeight)
{
    HWND window = MakeWindow(200, 150);
    ASSERT_EQ(SubclassFliesenPreview(window), 1);
    // Nine bytes are taken with a result of 1 but hold no whole record, which brings up the
    // notice.
    const std::vector<uint8_t> nine(9, 'V');
    EXPECT_EQ(SetFliesenPreviewData(nine.data(), 9), 1);
    HDC dc = win::CreateRecordingDC(200, 150);
    Engine().previewControl->Paint(dc);
    std::vector<win::DrawingRecord> texts;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
        if (record.call == "DrawText")
            texts.push_back(record);
    // The records in texts are copies, so the context can go before they are checked.
    DeleteDC(dc);
    ASSERT_EQ(texts.size(), 3u);
    const char* words[] = {"Keine", "Geometriedaten", "enthalten"};
    // Top and bottom of each line. At a height of 150 the bands are 30 pixels, a fifth of it, with
    // one such band left free above the text and one below.
    const int64_t bands[][2] = {{30, 60}, {60, 90}, {90, 120}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, words[i]);
        EXPECT_EQ(texts[i].arguments[0], 0) << "over the full width";
        EXPECT_EQ(texts[i].arguments[1], bands[i][0]);
        EXPECT_EQ(texts[i].arguments[2], 200);
        EXPECT_EQ(texts[i].arguments[3], bands[i][1]);
        EXPECT_EQ(texts[i].arguments[4] & (DT_CENTER | DT_VCENTER | DT_SINGLELINE), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EXPECT_EQ(texts[i].fontHeight, 30);
        EXPECT_EQ(texts[i].fontWeight, FW_BOLD);
        EXPECT_EQ(texts[i].backgroundMode, TRANSPARENT);
    }
}

TEST_F(TilePreview, OnlyWholeReadableRecordsAreShown)
{
    HWND window = MakeWindow(120, 120);
    ASSERT_EQ(SubclassFliesenPreview(window), 1);
    const std::vector<uint8_t> good = Bytes(MakeRectangleTile(10, 10), blue);
    std::vector<uint8_t> stated400 = With32(good, 4, 400);
    std::vector<uint8_t> stated400Long = stated400;
    // The loop below copies c.size bytes, so this case needs 400 real ones. The record is refused
    // even though its stated size and the passed size agree.
    stated400Long.resize(400);
    std::vector<uint8_t> mistagged = good;
    mistagged[0] = 'X';
    std::vector<uint8_t> shortRecord(good.begin(), good.begin() + 200);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t size;
        bool shown;
    };
    const Case cases[] = {
        {"a whole record", good, 376, true},
        {"nine bytes", good, 9, false},
        {"states 400, passed with 376", stated400, 376, false},
        {"states 400, passed with 400", stated400Long, 400, false},
        {"short", shortRecord, 200, false},
        {"mistagged", mistagged, 376, false},
        {"later version", With16(good, 8, 2), 376, false},
        {"no outline points", With16(good, 14, 0), 376, false},
        {"more points than a record holds", With16(good, 14, 9), 376, false},
        {"a texture that cannot be loaded", Bytes(MakeRectangleTile(10, 10), "C:\\absent.bmp"), 376, false},
        {"negative size", good, -1, false},
    };
    // The whole record comes first, so the nine bytes after it must also take back what was shown.
    // For the size of -1 the buffer is empty.
    for (const Case& c : cases) {
        // Each passed in a buffer of exactly its size, so that a read past it is caught.
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.begin() + std::max(0, c.size));
        // The result 1 does not say that the record was readable, as refused ones give it too;
        // Shown tells the two apart.
        EXPECT_EQ(SetFliesenPreviewData(exact.data(), c.size), 1) << c.what;
        EXPECT_EQ(Engine().previewControl->Shown(), c.shown) << c.what;
    }
    EXPECT_EQ(SetFliesenPreviewData(nullptr, 376), 1);
    EXPECT_FALSE(Engine().previewControl->Shown());
}

TEST_F(TilePreview, ShowsTheTextureInsideTheShapeAfterAResize)
{
    HWND window = MakeWindow(100, 100);
    ASSERT_EQ(SubclassFliesenPreview(window), 1);
    // The control's surface follows the window's size.
    SetWindowPos(window, nullptr, 0, 0, 161, 121, SWP_NOMOVE | SWP_NOZORDER);
    const std::vector<uint8_t> wide = Bytes(MakeRectangleTile(20, 10), blue);
    ASSERT_EQ(SetFliesenPreviewData(wide.data(), 376), 1);
    Picture picture;
    Paint(picture, window);
    // 20 x 10 cm into 150 x 110 pixels: 7.5 pixels per cm, so 150 x 75 around (80, 60).
    EXPECT_EQ(picture.At(80, 60) & 0xF80000, 0xF80000u) << "blue in the middle";
    // At that scale the shape covers x from 5 to 155 and y from 22.5 to 97.5. So (150, 60) and
    // (80, 30) lie inside it, while (80, 10), (80, 110) and (158, 60) lie outside.
    EXPECT_EQ(picture.At(150, 60) & 0xF80000, 0xF80000u) << "blue near the right end of the shape";
    EXPECT_EQ(picture.At(80, 10), 0xFFFFFFu) << "white above the shape";
    EXPECT_EQ(picture.At(80, 110), 0xFFFFFFu) << "white below the shape";
    EXPECT_EQ(picture.At(158, 60), 0xFFFFFFu) << "white right of the shape";
    EXPECT_EQ(picture.At(80, 30) & 0xF80000, 0xF80000u) << "blue near the top of the shape";
    EXPECT_EQ(picture.At(160, 120), 0xFFFFFFu) << "the odd last column and row painted white";
}

TEST_F(TilePreview, AShapeThatCannotBeFittedLeavesTheControlWhite)
{
    HWND window = MakeWindow(80, 80);
    ASSERT_EQ(SubclassFliesenPreview(window), 1);
    const std::vector<uint8_t> good = Bytes(MakeRectangleTile(10, 10), blue);
    // A drawable tile goes first, so that a picture left over from it would show as blue in the
    // checks below.
    ASSERT_EQ(SetFliesenPreviewData(good.data(), 376), 1);
    TileRecord flat = MakeRectangleTile(10, 10);
    for (int i = 0; i < flat.pointCount; ++i)
        flat.points[i].x = 0;  // no width
    TileRecord untextured = MakeRectangleTile(10, 10);
    untextured.texturWidth = 0;
    for (const TileRecord& record : {flat, untextured}) {
        const std::vector<uint8_t> bytes = Bytes(record, blue);
        ASSERT_EQ(SetFliesenPreviewData(bytes.data(), 376), 1);
        // A missing extent is no reason to refuse the record: it counts as shown, so no notice is
        // drawn, and only the shape is left out.
        EXPECT_TRUE(Engine().previewControl->Shown());
        Picture picture;
        Paint(picture, window);
        EXPECT_EQ(picture.At(40, 40), 0xFFFFFFu) << "neither the notice nor the previous tile";
        EXPECT_EQ(picture.At(20, 20), 0xFFFFFFu);
    }
}

TEST(BuildTilePreview, FitsTheShapeCentredWithItsMargin)
{
    TileRecord square = MakeRectangleTile(0.2f, 0.2f);
    std::vector<lm2DVertex> vertices;
    // The margin comes off both sides: 98 - 2 * 8 = 82 pixels.
    ASSERT_TRUE(BuildTilePreview(vertices, RECT{0, 0, 98, 98}, 8, square));
    ASSERT_EQ(vertices.size(), static_cast<size_t>(square.pointCount));
    for (size_t i = 0; i < vertices.size(); ++i) {
        // 82 pixels for 0.2 cm: 410 per cm, corners 41 pixels from the centre (49, 49).
        EXPECT_EQ(vertices[i].x, square.points[i].x > 0 ? 90 : 8) << i;
        EXPECT_EQ(vertices[i].y, square.points[i].y > 0 ? 8 : 90) << i << ": y upwards";
    }
    TileRecord flat = square;
    // Equal y values give a height of 0, from which no scale can be formed, so the call reports
    // false.
    for (int i = 0; i < flat.pointCount; ++i)
        flat.points[i].y = 0.05f;
    EXPECT_FALSE(BuildTilePreview(vertices, RECT{0, 0, 98, 98}, 8, flat)) << "no height";
    TileRecord none = square;
    none.pointCount = 0;
    EXPECT_FALSE(BuildTilePreview(vertices, RECT{0, 0, 98, 98}, 8, none));
}

TEST_F(TilePreview, OneControlAtATimeUntilItsWindowGoes)
{
    const std::vector<uint8_t> good = Bytes(MakeRectangleTile(10, 10), blue);
    EXPECT_EQ(SetFliesenPreviewData(good.data(), 376), 0) << "no control";
    EXPECT_EQ(SubclassFliesenPreview(nullptr), 0) << "nothing to give back";
    HWND first = MakeWindow(60, 60);
    HWND second = MakeWindow(60, 60);
    // Read before the first window is subclassed. It serves for both windows, as those of the
    // STATIC class start with the same procedure.
    const LONG_PTR staticProcedure = GetWindowLongPtrA(first, GWLP_WNDPROC);
    ASSERT_EQ(SubclassFliesenPreview(first), 1);
    EXPECT_NE(GetWindowLongPtrA(first, GWLP_WNDPROC), staticProcedure);
    EXPECT_EQ(SubclassFliesenPreview(second), 0) << "a second control while one exists";
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_WNDPROC), staticProcedure);

    DestroyWindow(first);
    // The control goes with its window, which frees the single place for the next one.
    EXPECT_EQ(Engine().previewControl, nullptr);
    ASSERT_EQ(SubclassFliesenPreview(second), 1) << "after the control's window was destroyed";
    // A null window releases the control. The result is 1 when there was one to release and 0 when
    // there was none, as the repeated call shows.
    EXPECT_EQ(SubclassFliesenPreview(nullptr), 1);
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_WNDPROC), staticProcedure) << "the previous procedure put back";
    EXPECT_EQ(SubclassFliesenPreview(nullptr), 0);

    // The shutdown destroys a control that is still there, after freeing its surfaces.
    ASSERT_EQ(SubclassFliesenPreview(second), 1);
    ASSERT_EQ(SetFliesenPreviewData(good.data(), 376), 1);
    EXPECT_EQ(CleanupDLL(), 1);
    EXPECT_EQ(Engine().previewControl, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_WNDPROC), staticProcedure);
    // The canvas itself is still there after the shutdown; its surface is what has gone.
    EXPECT_EQ(Engine().previewCanvas->Surface(2), nullptr);
}

TEST(CopyTileRecord, CopiesOnlyRecordsUpToVersionOne)
{
    TileRecord record = MakeRectangleTile(10, 10);
    std::vector<uint8_t> bytes(kTileRecordSize);
    WriteTileRecord(record, bytes.data());
    // The filler 0xAA differs from the zeros a record may contain, so a byte left unwritten shows
    // up in the comparison. The same filler proves below that a refused copy changed nothing.
    std::vector<uint8_t> copy(kTileRecordSize, 0xAA);
    EXPECT_EQ(CopyTileRecord(bytes.data(), copy.data()), 1);
    EXPECT_EQ(copy, bytes);
    // The version is the 16-bit field at offset 8; 2 is the first value past the accepted range.
    win::WriteLittleEndian16(bytes.data() + 8, 2);
    std::vector<uint8_t> untouched(kTileRecordSize, 0xAA);
    EXPECT_EQ(CopyTileRecord(bytes.data(), untouched.data()), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(kTileRecordSize, 0xAA));
}

}  // namespace
}  // namespace fliesen
