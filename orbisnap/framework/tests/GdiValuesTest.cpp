/*
 * Checks the value classes around GDI objects (bitmaps, bitmap descriptions, regions, fonts, pens
 * and brushes) against the handles, colours and fonts the system itself reports. Pictures come
 * either from the test resources or from WriteImage, which saves a one-colour PNG into a temporary
 * folder and returns the Windows path from which a bitmap loads it back. The tests share no
 * fixture and can run in any order, but the font test changes a default face name that outlives it
 * and therefore sets it again at its end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "framework/ClfLookAndFeel.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvBitmapInfo.h"
#include "framework/CtvBitmapList.h"
#include "framework/CtvBrush.h"
#include "framework/CtvFont.h"
#include "framework/CtvPen.h"
#include "framework/CtvRegion.h"
#include "image/CtvImageT.h"
#include "image/CtvPNGSaver.h"
#include "resources/resource.h"
#include "win/TemporaryFolder.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinPath.h"
#include "win/WinSysColor.h"
#include "win/WinSystem.h"

namespace {

// A 24-bit image of one colour written as a PNG; its Windows path.
std::string WriteImage(const win::TemporaryFolder& folder, const char* name, int width, int height, CtvColor colour)
{
    CtvImageT<CtvColor> image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Row(y)[x] = colour;
    CtvPNGSaver saver;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void. A
    // failed save is reported here, and the path is returned all the same.
    EXPECT_TRUE(saver.Save(&image, CtvString(folder.Windows(name))));
    return folder.Windows(name);
}

// Follows one system bitmap through its owners: held by first, then by both copies, then by second
// alone, and freed with the last of them.
TEST(CtvBitmap, TheLastOfTwoCopiesFreesTheSystemBitmapOnce)
{
    auto first = std::make_unique<CtvBitmap>(IDB_STRIP, false);
    const HBITMAP handle = first->GetHandle();
    ASSERT_NE(handle, nullptr);
    // Starts with a picture of its own, so that the assignment has a real bitmap to let go of.
    auto second = std::make_unique<CtvBitmap>(IDB_KEYED, false);
    *second = *first;  // releases its own record, shares the strip's
    EXPECT_EQ(second->GetHandle(), handle);
    *second = *second;
    // The self-assignment above must have kept the record alive; otherwise the handle would
    // already be dead at the next check.
    first.reset();
    EXPECT_NE(GetObjectType(handle), 0u) << "a copy still holds it";
    second.reset();
    // GetObjectType answers 0 for a handle that no longer names an object, which is how the test
    // sees that the bitmap is gone.
    EXPECT_EQ(GetObjectType(handle), 0u);
}

TEST(CtvBitmap, MissingPicturesLeaveAnEmptyBitmap)
{
    win::TemporaryFolder folder;
    {
        // The inner block closes the stream, so the bytes are in the file before the bitmap tries
        // to load it.
        std::ofstream garbage(folder.Posix("garbage.png"), std::ios::binary);
        garbage << "not an image at all";
    }
    // Three ways to fail: a resource id that does not exist, a file that does not exist, and a
    // file that cannot be decoded. All must end in the same state, empty and with a size of -1 by
    // -1.
    const CtvBitmap missingResource(9999, false);
    const CtvBitmap missingFile(CtvString(folder.Windows("none.png")));
    const CtvBitmap refused(CtvString(folder.Windows("garbage.png")));
    for (const CtvBitmap* bitmap : {&missingResource, &missingFile, &refused}) {
        EXPECT_TRUE(bitmap->IsEmpty());
        EXPECT_EQ(bitmap->GetWidth(), -1);
        EXPECT_EQ(bitmap->GetHeight(), -1);
    }
}

TEST(CtvBitmap, MappedLoadTakesTheButtonColoursOfTheSystem)
{
    CtvBitmap mapped(IDB_BUTTONS, true);
    // Makes the pixels readable through GetImage, which the checks below need.
    mapped.ToImage();
    ASSERT_NE(mapped.GetImage(), nullptr);
    const auto* image = static_cast<const CtvImageT<CtvColor>*>(mapped.GetImage());
    // In the order of the first four pixels of the top row, left to right.
    const int expected[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    for (int x = 0; x < 4; ++x) {
        const CtvColor c = image->Row(0)[x];
        EXPECT_EQ(RGB(c.r, c.g, c.b), GetSysColor(expected[x])) << "pixel " << x;
    }
}

TEST(CtvBitmap, BlendWithMaskMixesEachChannelByTheMask)
{
    win::TemporaryFolder folder;
    CtvBitmap white(CtvString(WriteImage(folder, "white.png", 2, 1, CtvColor(255, 255, 255))));
    struct Case {
        unsigned char mask;
        unsigned char expected;  // of a white picture blended towards black
    };
    // The results match value * mask / 256, rounded down: 255 * 255 / 256 gives 254 and 255 * 128
    // / 256 gives 127. Even a full mask therefore takes one off white.
    const Case cases[] = {{255, 254}, {0, 0}, {128, 127}};
    for (const Case& c : cases) {
        // Picture and mask are written again under the same names in each round, so both must be
        // loaded anew after writing.
        CtvBitmap picture(CtvString(WriteImage(folder, "picture.png", 2, 1, CtvColor(255, 255, 255))));
        const CtvBitmap mask(CtvString(WriteImage(folder, "mask.png", 2, 1, CtvColor(c.mask, c.mask, c.mask))));
        picture.BlendWithMask(mask, CtvColor(0, 0, 0));
        // Reads the second pixel, so a blend that stopped after the first column would be noticed.
        const CtvColor out = static_cast<const CtvImageT<CtvColor>*>(picture.GetImage())->Row(0)[1];
        EXPECT_EQ(out.r, c.expected) << "mask " << int(c.mask);
        EXPECT_EQ(out.b, c.expected) << "mask " << int(c.mask);
    }
    // A mask of another size changes nothing.
    const CtvBitmap wide(CtvString(WriteImage(folder, "wide.png", 3, 1, CtvColor(0, 0, 0))));
    // The mask is 3 pixels wide and the picture 2. Had the black mask been applied, the white
    // pixel would have turned black.
    white.BlendWithMask(wide, CtvColor(0, 0, 0));
    EXPECT_EQ(static_cast<const CtvImageT<CtvColor>*>(white.GetImage())->Row(0)[0].g, 255);
}

TEST(CtvBitmapInfo, AFileStripOfFourFramesGetsItsFrameWidth)
{
    win::TemporaryFolder folder;
    // No frame width is given, only the count of 4: 64 / 4 = 16, and frame 3 starts at 3 * 16 =
    // 48.
    CtvBitmapInfo info(7, CtvString(WriteImage(folder, "strip.png", 64, 8, CtvColor(1, 2, 3))), CtvColor(255, 0, 255),
                       4, 2);
    std::unique_ptr<CtvBitmap> made(info.CreateBitmap());
    // Only a borrowed view of the bitmap that made owns, and null if CreateBitmap made a plain
    // bitmap instead of a strip.
    auto* strip = dynamic_cast<CtvBitmapList*>(made.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetWidth(), 16);
    EXPECT_EQ(strip->GetFullWidth(), 64);
    EXPECT_EQ(strip->GetFrameCount(), 4);
    EXPECT_EQ(strip->GetFrameOffset(3), 48);
    // The description itself reports the derived width too, although none of its arguments gave
    // it.
    EXPECT_EQ(info.GetFrameSize(), 16);
    EXPECT_EQ(strip->GetTransparentColor().g, 0);
    EXPECT_EQ(strip->GetTransparentColor().r, 255);
}

TEST(CtvBitmapInfo, AMaskedResourceIsBlendedIntoItsColour)
{
    // The keyed picture blended through itself: its black square stays black (mask 0 -> the
    // colour, black), its magenta keeps red and blue at 254 and takes nothing of the colour's green.
    CtvBitmapInfo info(IDB_KEYED, 0, -1, IDB_KEYED);
    // Set before CreateBitmap, which is where the colour goes into the picture.
    info.SetColor(CtvColor(0, 0, 0));
    std::unique_ptr<CtvBitmap> made(info.CreateBitmap());
    ASSERT_NE(made->GetImage(), nullptr);
    const auto* image = static_cast<const CtvImageT<CtvColor>*>(made->GetImage());
    EXPECT_EQ(image->Row(0)[0].r, 254);
    EXPECT_EQ(image->Row(0)[0].g, 0);
    EXPECT_EQ(image->Row(3)[3].r, 0);
}

TEST(CtvBitmapInfo, ResourceDescriptionsMakeBitmapsOrStrips)
{
    // Here the frame width is given and the count derived: the resource is 48 pixels wide, and 48
    // / 16 = 3 frames.
    CtvBitmapInfo frame(IDB_STRIP, CtvColor(255, 0, 255), 16, 1);
    std::unique_ptr<CtvBitmap> strip(frame.CreateBitmap());
    ASSERT_NE(dynamic_cast<CtvBitmapList*>(strip.get()), nullptr);
    EXPECT_EQ(strip->GetWidth(), 16);
    EXPECT_EQ(static_cast<CtvBitmapList*>(strip.get())->GetFrameCount(), 3);
    EXPECT_EQ(strip->GetTransparentColor().b, 255);
    EXPECT_NE(strip->GetHandle(), nullptr);

    // Without a frame width the same resource becomes one plain bitmap of the full 48 pixels.
    CtvBitmapInfo whole(IDB_STRIP, 0, -1, -1);
    std::unique_ptr<CtvBitmap> bitmap(whole.CreateBitmap());
    EXPECT_EQ(dynamic_cast<CtvBitmapList*>(bitmap.get()), nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 48);
    EXPECT_EQ(bitmap->GetTransparentColor().r, 0) << "not transparent: the colour stays black";
}

TEST(CtvBitmapInfo, KeysKeepColoursAndColourIndexesApart)
{
    CtvBitmapInfo info(12, CtvColor(1, 2, 3), 16, 0);
    // The colour is packed as a COLORREF, red in the lowest byte: 1, 2, 3 becomes 0x030201.
    EXPECT_EQ(info.GetKey(), std::make_pair(12, 0x030201));
    info.SetColorIndex(12);
    // An index carries bit 24, just above the three colour bytes. Index 12 gives 16777228, while
    // the colour (12, 0, 0) gives 12, so the two cannot share a key.
    EXPECT_EQ(info.GetKey(), std::make_pair(12, 12 + (1 << 24)));
    CtvBitmapInfo copy(info);
    EXPECT_TRUE(copy == info);
    // Changing the copy must leave the original alone, so the two now differ.
    copy.SetColorIndex(26);
    EXPECT_FALSE(copy == info);
}

TEST(CtvRegion, UnboundedAndEmptyRegionsMeanNoClipping)
{
    struct Case {
        const char* name;
        CtvRegion region;
        bool unbounded;
    };
    // An empty region and an unknown shape count as unbounded, just like a region made so:
    // clipping is skipped, not applied to everything.
    const Case cases[] = {
        {"made unbounded", CtvRegion(true), true},
        {"made empty", CtvRegion(false), true},
        {"10 x 10 rectangle", CtvRegion(CtvRect(0, 0, 10, 10), CtvRegion::kRectangle), false},
        {"ellipse", CtvRegion(CtvRect(0, 0, 10, 10), CtvRegion::kEllipse), false},
        {"unknown shape", CtvRegion(CtvRect(0, 0, 10, 10), 2), true},
        {"unbounded and rectangle", CtvRegion(true).Intersect(CtvRegion(CtvRect(0, 0, 10, 10), 0)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region.IsUnbounded(), c.unbounded) << c.name;
    EXPECT_EQ(CtvRegion(CtvRect(0, 0, 10, 10), 2).GetHandle(), nullptr);
    // The intersection has lost the flag, yet the table above expects it to count as unbounded.
    // IsUnbounded therefore does not rest on the flag alone.
    EXPECT_FALSE(CtvRegion(true).Intersect(CtvRegion(CtvRect(0, 0, 10, 10), 0)).HasUnboundedFlag());
}

TEST(CtvRegion, OffsetMovesOnlyItsOwnCopy)
{
    CtvRegion first(CtvRect(0, 0, 10, 10), CtvRegion::kRectangle);
    CtvRegion second(first);
    EXPECT_TRUE(second.Equals(first));
    // The squares now cover 0 to 10 and 5 to 15 and overlap from 5 to 10. The point (14, 14) is in
    // the moved one only, (1, 1) in the first only, and (7, 7) in both, so Xor must leave it out.
    second.Offset(5, 5);
    EXPECT_EQ(first.GetBoundingRect().left, 0);
    EXPECT_EQ(second.GetBoundingRect().left, 5);
    EXPECT_TRUE(second.Contains(CtvPoint(14, 14)));
    EXPECT_FALSE(first.Contains(CtvPoint(14, 14)));
    const CtvRegion both = first.Union(second);
    EXPECT_EQ(both.GetBoundingRect().right, 15);
    EXPECT_TRUE(first.Subtract(second).Contains(CtvPoint(1, 1)));
    EXPECT_FALSE(first.Xor(second).Contains(CtvPoint(7, 7)));
    const CtvPoint triangle[] = {CtvPoint(0, 0), CtvPoint(10, 0), CtvPoint(0, 10)};
    // The slanted side runs along x + y = 10: (2, 2) adds up to 4 and lies inside, (8, 8) adds up
    // to 16 and lies outside.
    EXPECT_TRUE(CtvRegion(triangle, 3, true).Contains(CtvPoint(2, 2)));
    EXPECT_FALSE(CtvRegion(triangle, 3, true).Contains(CtvPoint(8, 8)));
}

TEST(CtvFont, KindsGiveTheStockFontsOfTheSystem)
{
    // The expected face and size are read from the stock font at run time, so the test follows the
    // system it runs on.
    LOGFONTA system{};
    ASSERT_GT(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system), 0);
    const CtvFont kind7(7);
    EXPECT_TRUE(kind7.GetName() == system.lfFaceName);
    // Converts pixels to points at 96 dpi. A negative lfHeight gives a positive size.
    EXPECT_EQ(kind7.GetSize(), -MulDiv(system.lfHeight, 72, 96));

    const CtvFont kind3(3);
    EXPECT_TRUE(kind3.GetName() == "Small Fonts");
    EXPECT_EQ(kind3.GetSize(), 7);
    EXPECT_TRUE(kind3.IsBold());

    LOGFONTA gui{};
    ASSERT_GT(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui), 0);
    const CtvFont kind1(1);
    EXPECT_TRUE(kind1.GetName() == gui.lfFaceName);
    // 11 * 72 / 96 = 8.25, which rounds to 8.
    EXPECT_EQ(kind1.GetSize(), 8);  // 11 pixels at 96 dpi
    EXPECT_TRUE(kind1.IsBold());

    CtvFont::SetDefaultFaceName("Tahoma");
    EXPECT_TRUE(CtvFont(0).GetName() == "Tahoma");
    EXPECT_TRUE(CtvFont().GetName() == "Tahoma");
    // The default face name is static, so Tahoma would otherwise stay in force for tests that run
    // later.
    CtvFont::SetDefaultFaceName("");
}

TEST(CtvValues, EqualityComparesEveryField)
{
    // Pins the defaults of a pen: style 0, width 1, black.
    EXPECT_EQ(CtvPen(), CtvPen(0, 1, CtvColor(0, 0, 0)));
    EXPECT_NE(CtvPen(2, CtvColor(1, 0, 0)), CtvPen(2, CtvColor(0, 1, 0)));
    EXPECT_NE(CtvBrush(CtvColor(1, 2, 3), 0), CtvBrush(CtvColor(1, 2, 3), 1));
    CtvFont font("Arial", 9, 0);
    CtvFont other = font;
    other.SetItalic(true);
    EXPECT_NE(font, other);
    // Switching italic on and off again must bring equality back, so the comparison looks at the
    // present values and not at whether a font was changed.
    other.SetItalic(false);
    EXPECT_EQ(font, other);
}

}  // namespace
