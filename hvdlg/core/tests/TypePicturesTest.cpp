// The pictures of the host's type lists, as the host asks for them: which of the library's
// bitmaps each entry shows, who keeps the arrays, and the catalogue's pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HvFitout/HvFitoutTest.h"
#include "PictureTestSupport.h"
#include "hvdlg_host/HvDlgHost.h"
#include "win/WinResource.h"
#include "win/testing/Driver.h"

namespace {

using picture_test::Pixels;
using picture_test::ReadFile;
using picture_test::WriteFile;

// Arrays passed to the library are filled with this value first, so a slot it did not write can be
// told from one it set to null. It is meant for comparison only.
const auto kUntouched = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(0xBAD0));

// Each test gets its own driver, environment and loaded host. The constructible count is put back
// to -1 before and after every test, so the 6 set by the list view test cannot reach another one.
class TypePictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test calls through exports of
        // a host that did not load.
        ASSERT_TRUE(host.Load()) << host.Error();
        HvFitoutTest_SetConstructibleCount(-1);
    }
    void TearDown() override { HvFitoutTest_SetConstructibleCount(-1); }

    // Whether the entry shows the library's bitmap `id` (0: no bitmap at all).
    ::testing::AssertionResult Shows(HBITMAP entry, int id) const
    {
        // Id 0 is settled before any resource is loaded: the entry must then be null, and any
        // handle at all is a failure.
        if (id == 0 && entry)
            return ::testing::AssertionFailure() << "a bitmap where none belongs";
        if (id == 0)
            return ::testing::AssertionSuccess();
        // LoadBitmapA makes a new handle, so the handles would differ even for the same picture
        // and the pixels are compared instead. The comparison is finished before the copy is
        // deleted, and a null on either side counts as a mismatch.
        HBITMAP own = LoadBitmapA(host.Library(), MAKEINTRESOURCEA(id));
        const bool same = entry && own && Pixels(entry) == Pixels(own);
        DeleteObject(own);
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not bitmap " << id;
    }

    // Members are destroyed in reverse order, so the host goes first, then the environment, and
    // the driver last.
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HvDlgHost host;
};

TEST_F(TypePictures, CallersArraysGetTheKindsInListOrder)
{
    // There are 17 kinds for 20 slots, so slots 17 to 19 must still hold kUntouched after the
    // call.
    const std::vector<int> stairs = {107, 108, 109, 110, 114, 115, 116, 117, 123,
                                     122, 118, 119, 164, 203, 216, 215, 217};
    std::vector<HBITMAP> array(20, kUntouched);
    ASSERT_EQ(host.exports.pictures.TreppenGetBitmapIDs(array.data(), 20), 1);
    for (size_t i = 0; i < stairs.size(); ++i)
        EXPECT_TRUE(Shows(array[i], stairs[i])) << i;
    for (size_t i = stairs.size(); i < 20; ++i)
        EXPECT_EQ(array[i], kUntouched) << i;
    int width = 0, height = 0;
    Pixels(array[0], &width, &height);
    // Width and height are packed into one number so that one check shows both: 20 by 20 gives 20
    // * 100 + 20 = 2020.
    EXPECT_EQ(width * 100 + height, 2020);

    // The array has three slots but the call is told two, so the third shows that nothing is
    // written past the count.
    std::vector<HBITMAP> roofs(3, kUntouched);
    ASSERT_EQ(host.exports.pictures.DaecherGetBitmapIDs(roofs.data(), 2), 1);
    EXPECT_TRUE(Shows(roofs[0], 246));
    EXPECT_TRUE(Shows(roofs[1], 241));
    EXPECT_EQ(roofs[2], kUntouched);
    std::vector<HBITMAP> again(1);
    host.exports.pictures.DaecherGetBitmapIDs(again.data(), 1);
    EXPECT_EQ(again[0], roofs[0]) << "cached: the same handle each time";
}

TEST_F(TypePictures, DormerArraysGrowInStepsAndSayHowManyRows)
{
    // One request: n entries asked for, the bitmap id expected in each (0 for a null entry) and
    // the row count reported back.
    struct Case {
        int n;
        std::vector<int> ids;
        int rows;
    };
    // Eight kinds have a picture. Asking for 16 therefore fills entries 0 to 7 and leaves 8 to 15
    // null, with 3 rows reported, while 1, 3 and 5 entries all report one row.
    const Case cases[] = {
        {1, {167}, 1},
        {3, {167, 171, 179}, 1},
        {5, {167, 171, 179, 170, 178}, 1},
        {16, {167, 171, 179, 170, 178, 180, 188, 191, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        HBITMAP* array = nullptr;
        int32_t rows = 0;
        // Here the library supplies the array through the out pointer, unlike the stair and roof
        // calls that fill the caller's. The test frees none of them.
        ASSERT_EQ(host.exports.pictures.GaubenGetBitmapIDs(&array, c.n, &rows), 1) << c.n;
        EXPECT_EQ(rows, c.rows) << c.n;
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_TRUE(Shows(array[i], c.ids[i])) << c.n << " entry " << i;
    }
    // A count of zero and a missing out pointer are both refused with 0.
    HBITMAP* array = nullptr;
    int32_t rows = 0;
    EXPECT_EQ(host.exports.pictures.GaubenGetBitmapIDs(&array, 0, &rows), 0);
    EXPECT_EQ(host.exports.pictures.GaubenGetBitmapIDs(nullptr, 3, &rows), 0);
}

TEST_F(TypePictures, ListViewPairsAreMadeAnewAndTheAbsentOnesAreNull)
{
    // Two calls in a row: the first pair and its bitmaps go (the leak checker sees the rest).
    for (int round = 0; round < 2; ++round) {
        HBITMAP* first = nullptr;
        HBITMAP* second = nullptr;
        ASSERT_EQ(host.exports.pictures.TreppenGetBitmapsForLV(&first, &second, 19), 1);
        // The call succeeds and hands out both arrays, yet all 19 entries in each are null.
        for (int i = 0; i < 19; ++i)
            EXPECT_TRUE(first[i] == nullptr && second[i] == nullptr) << "the stair list views are not drawn";
        ASSERT_EQ(host.exports.pictures.DaecherGetBitmapsForLV(&first, &second, 3), 1);
        ASSERT_EQ(host.exports.pictures.GaubenGetBitmapsForLV(&first, &second, 1), 1);
    }
    HBITMAP* first = nullptr;
    HBITMAP* second = nullptr;
    EXPECT_EQ(host.exports.pictures.TreppenGetBitmapsForLV(&first, &second, 0), 0);
    EXPECT_EQ(host.exports.pictures.GaubenGetBitmapsForLV(&first, &second, 0), 0);

    // The window kinds: cached pictures, a pair per constructible kind.
    HBITMAP* sentinel = reinterpret_cast<HBITMAP*>(static_cast<uintptr_t>(0xBAD8));
    // Both pointers start at an address that must not be read. A count of 4 is refused while the
    // constructible count is at -1, and the first pointer must come back unchanged; 6 is accepted
    // once the count is set to 6.
    first = second = sentinel;
    EXPECT_EQ(host.exports.pictures.FensterKonstGetBitmapsForLV(&first, &second, 4), 0);
    EXPECT_EQ(first, sentinel) << "nothing allocated for a wrong count";
    HvFitoutTest_SetConstructibleCount(6);
    ASSERT_EQ(host.exports.pictures.FensterKonstGetBitmapsForLV(&first, &second, 6), 1);
    // Each row holds the ids for the first and second array. The sixth kind has no picture, so
    // both of its entries must be null.
    const int pairs[][2] = {{311, 303}, {304, 305}, {306, 307}, {308, 309}, {310, 302}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Shows(first[i], pairs[i][0])) << i;
        EXPECT_TRUE(Shows(second[i], pairs[i][1])) << i;
    }
    int width = 0, height = 0;
    // The two arrays differ in picture size: 64 pixels wide in the first, 24 in the second.
    Pixels(first[0], &width, &height);
    EXPECT_EQ(width, 64);
    Pixels(second[0], &width, &height);
    EXPECT_EQ(width, 24);
}

TEST_F(TypePictures, CatalogueEntriesShowTheirPictureTheFallBackOrNothing)
{
    // The catalogue and its files are written into the program folder before the first picture
    // call of this test.
    const win::TemporaryFolder& folder = environment.ProgramFolder();
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Posix("Katalog") + "'").c_str()), 0);
    // ImageMagick draws a 10 by 6 bitmap, a size that later identifies it as 10 * 100 + 6 = 1006.
    ASSERT_EQ(std::system(("convert -size 10x6 gradient:red-blue -type truecolor BMP3:'" +
                           folder.Posix("Katalog/f1.bmp") + "'").c_str()), 0);
    const std::vector<uint8_t> picture = ReadFile(folder.Posix("Katalog/f1.bmp"));
    // The bitmap file is appended after 1000 filler bytes, so it begins exactly at offset 1000. At
    // offset 999 the first byte is 0x11, which cannot start a bitmap file.
    std::vector<uint8_t> door(1000, 0x11);
    door.insert(door.end(), picture.begin(), picture.end());
    WriteFile(folder.Posix("Katalog/door.hvo"), door);
    for (const char* model : {"f1.hvo", "f2.hvo", "f3.hvo", "d1.hvo"})
        WriteFile(folder.Posix(std::string("Katalog/") + model), {0});
    WriteFile(folder.Posix("Katalog/Katalog.ini"), [] {
        // F001 names a picture that exists, F002 one that does not, and F003 has a good picture
        // but also an Extra entry. T001 and T002 share one model file and differ only in the
        // offset.
        const std::string text =
            "[Fenster]\r\nAnzahl=3\r\n[F001]\r\nModell=f1.hvo\r\nBild=f1.bmp\r\n[F002]\r\nModell=f2.hvo\r\n"
            "Bild=missing.bmp\r\n[F003]\r\nModell=f3.hvo\r\nBild=f1.bmp\r\nExtra=1\r\n"
            "[Dachfenster]\r\nAnzahl=1\r\n[D001]\r\nModell=d1.hvo\r\nBild=f1.bmp\r\n"
            "[Tueren]\r\nAnzahl=2\r\n[T001]\r\nModell=door.hvo\r\nBildOffset=1000\r\n"
            "[T002]\r\nModell=door.hvo\r\nBildOffset=999\r\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());

    HBITMAP* windows = nullptr;
    int32_t rows = 0;
    ASSERT_EQ(host.exports.pictures.FensterGetBitmapIDs(&windows, 8, &rows), 1);
    // The five built-in kinds come first, so the catalogue's F001 to F003 land at indexes 5 to 7
    // of the 8 requested.
    const int kinds[] = {140, 142, 196, 280, 291};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Shows(windows[i], kinds[i])) << i;
    int width = 0, height = 0;
    Pixels(windows[5], &width, &height);
    EXPECT_EQ(width * 100 + height, 1006) << "the catalogue's own picture";
    EXPECT_TRUE(Shows(windows[6], 141)) << "no picture: the fall-back";
    EXPECT_EQ(windows[7], nullptr) << "an extra entry shows nothing";

    // Two entries are requested but the section holds one, so index 1 has no catalogue entry
    // behind it.
    HBITMAP* roofWindows = nullptr;
    ASSERT_EQ(host.exports.pictures.DachFensterGetBitmapIDs(&roofWindows, 2, &rows), 1);
    Pixels(roofWindows[0], &width, &height);
    EXPECT_EQ(width * 100 + height, 1006);
    EXPECT_TRUE(Shows(roofWindows[1], 141)) << "beyond the catalogue";

    HBITMAP* doors = nullptr;
    ASSERT_EQ(host.exports.pictures.TuerenGetBitmapIDs(&doors, 2, &rows), 1);
    // The pixels are kept because the handle does not outlive the next call, which is checked
    // against them.
    const std::vector<COLORREF> read = Pixels(doors[0], &width, &height);
    EXPECT_EQ(width * 100 + height, 1006) << "read at its offset";
    EXPECT_TRUE(Shows(doors[1], 141)) << "no bitmap at that offset";

    // A second call frees the first array and the pictures made for it (the leak checker).
    ASSERT_EQ(host.exports.pictures.TuerenGetBitmapIDs(&doors, 1, &rows), 1);
    EXPECT_EQ(Pixels(doors[0]), read);
}

}  // namespace
