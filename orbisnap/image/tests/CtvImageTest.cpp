/*
 * Pins down how images lay out their memory: stride, row order, padding, alignment, bitmap header
 * and palette, and who owns pixels and row tables. The typed tests look up the expected figures
 * for each pixel type in one table, while the others take single types through special cases such
 * as pool memory, wrapped memory, impossible sizes and offscreen worlds. Tests that use a pool
 * declare the region first, then the pool, then the images, so that destruction runs in the
 * opposite order and no image outlives its memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "image/CtvImageFloat.h"
#include "core/CtvPoolHeap.h"
#include "ImageTestSupport.h"
#include "quicktime/GWorld.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"

namespace {

using namespace image_test;

struct PixelLayout {
    int type;
    size_t rowBytesOf5;  // the stride of a 5-pixel row
    int channels;
    int bitsPerChannel;
    int bitmapBits;  // bits per pixel of the DIB section, 0 for memory
};

// Strides are rounded up to 4 bytes, but to 16 for float pixels. Five 3-byte pixels take 15 bytes
// and get 16, five 16-bit grey ones take 10 and get 12, and five floats take 20 and get 32.
const PixelLayout kLayouts[] = {
    {1, 8, 1, 8, 8}, {2, 16, 3, 8, 24}, {4, 20, 4, 8, 32}, {8, 12, 1, 16, 0},
    {16, 32, 3, 16, 0}, {32, 40, 4, 16, 0}, {64, 32, 1, 32, 0},
};

template <class P>
class ImageLayout : public ::testing::Test {};
TYPED_TEST_SUITE(ImageLayout, AllPixelTypes);

TYPED_TEST(ImageLayout, StridesRowsAndStorageFollowThePixelType)
{
    CtvImageT<TypeParam> image(5, 3);
    const PixelLayout* layout = nullptr;
    for (const PixelLayout& l : kLayouts)
        if (l.type == image.GetPixelType())
            layout = &l;
    // A pixel type without an entry in the table stops here, before the null pointer is used.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(image.GetRowBytes(), layout->rowBytesOf5);
    EXPECT_EQ(image.GetChannels(), layout->channels);
    EXPECT_EQ(image.GetBitsPerChannel(), layout->bitsPerChannel);

    // Bottom-up: the first pixel byte is the bottom row.
    auto* bits = static_cast<unsigned char*>(image.GetBits());
    EXPECT_EQ(reinterpret_cast<unsigned char*>(image.Rows()[0]), bits + 2 * image.GetRowBytes());
    EXPECT_EQ(reinterpret_cast<unsigned char*>(image.Rows()[2]), bits);
    EXPECT_TRUE(image.OwnsRows());

    // Types with more than 8 bits per channel live in plain memory without a bitmap or header, so
    // the test ends here for them.
    if (layout->bitmapBits == 0) {
        EXPECT_EQ(image.GetBitmap(), nullptr);
        EXPECT_EQ(image.GetBitmapInfo(), nullptr);
        return;
    }
    DIBSECTION section{};
    // GetObjectA returns the full size of DIBSECTION only for a DIB section; an ordinary bitmap
    // fills just the smaller BITMAP. The returned size therefore proves the kind of bitmap.
    ASSERT_EQ(GetObjectA(image.GetBitmap(), sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBits, image.GetBits());
    EXPECT_EQ(section.dsBm.bmBitsPixel, layout->bitmapBits);
    EXPECT_EQ(section.dsBmih.biHeight, 3);  // positive: bottom-up
    const BITMAPINFOHEADER& header = image.GetBitmapInfo()->bmiHeader;
    EXPECT_EQ(header.biBitCount, layout->bitmapBits);
    EXPECT_EQ(header.biSizeImage, layout->rowBytesOf5 * 3);
}

TEST(PixelLayout, Gray8CarriesAGreyPalette)
{
    CtvImageT<Gray8> image(10, 10);
    const BITMAPINFO* info = image.GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biClrUsed, 256u);
    // The palette directly follows the 40-byte BITMAPINFOHEADER.
    const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const unsigned char*>(info) + 40);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i].rgbBlue, i);
        EXPECT_EQ(palette[i].rgbGreen, i);
        EXPECT_EQ(palette[i].rgbRed, i);
        EXPECT_EQ(palette[i].rgbReserved, 0);
    }
    // Header, palette and 12 x 10 pixel bytes beyond the object itself.
    EXPECT_EQ(image.GetMemorySize(), int64_t{sizeof(CtvImageT<Gray8>)} + 40 + 1024 + 120);
    EXPECT_EQ(CtvImageT<CtvColor>(10, 10).GetBitmapInfo()->bmiHeader.biClrUsed, 0u);
}

TEST(PixelLayout, NonPositiveSizesGiveAnEmptyImageWhoseHeaderKeepsThem)
{
    // One bad dimension empties both: the width reads 0 although 5 alone would be valid.
    CtvImageT<Gray8> image(5, -3);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biWidth, 5);
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biHeight, -3);
    EXPECT_EQ(image.GetBitmap(), nullptr);
}

// Pool memory starts as 0xAB, so that cleared and uncleared images show what was written.
TEST(PixelLayout, ClearingZeroesThePaddingToo)
{
    std::vector<unsigned char> region(1 << 16, 0xAB);
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(region.data()));
    CtvImageT<Gray16> cleared(5, 3, true, &pool);  // 10 pixel bytes in a 12-byte row
    EXPECT_EQ(cleared.GetPool(), &pool);
    const auto* bits = static_cast<const unsigned char*>(cleared.GetBits());
    // The loop covers all 36 bytes, including the two padding bytes at the end of each 12-byte
    // row.
    for (size_t i = 0; i < cleared.GetRowBytes() * 3; ++i)
        ASSERT_EQ(bits[i], 0) << "byte " << i;
    CtvImageT<Gray16> raw(5, 3, false, &pool);
    // Byte 11 is padding of the first row in memory; it still holds the pool's fill value because
    // clearing was turned off.
    EXPECT_EQ(static_cast<const unsigned char*>(raw.GetBits())[11], 0xAB);
}

TEST(PixelLayout, FloatRowsStartOn16ByteBoundariesWhateverTheAllocatorReturns)
{
    std::vector<unsigned char> region((1 << 16) + 16);
    const auto address = reinterpret_cast<uintptr_t>(region.data());
    // Moves up to the next multiple of 16: an address ending in 8 moves by 8, and one already
    // aligned moves by (16 - 0) % 16 = 0. The 16 spare bytes in the region make room for this.
    unsigned char* start = region.data() + (16 - address % 16) % 16;
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(start));
    // The heap's first block starts 8 bytes into the region, off a 16-byte boundary.
    CtvImageT<GrayFloat> image(5, 3, true, &pool);
    // The block begins at start + 8, so the pixels move up another 8 bytes to the next boundary.
    EXPECT_EQ(image.GetBits(), start + 16);
    EXPECT_EQ(image.GetRowBytes() % 16, 0u);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.Row(r)) % 16, 0u);
}

TEST(PixelLayout, AWrappedFloatImageGetsATopDownTableOnDemand)
{
    std::vector<float> memory(4 * 3);
    // The stride of 16 bytes is four floats, three pixels and one of padding. The image uses the
    // vector's memory directly, so the vector must outlive it.
    CtvImageFloat wrapped(3, 3, 16, memory.data());
    EXPECT_EQ(wrapped.Rows(), nullptr);
    auto** rows = static_cast<CtvGrayT<float>**>(wrapped.GetRows());
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(wrapped.OwnsRows());
    // Row 0 is at the start of the memory, the reverse of the bottom-up order of images that
    // allocate their own pixels.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(static_cast<void*>(rows[r]), static_cast<void*>(memory.data() + 4 * r));
    EXPECT_EQ(wrapped.GetRows(), rows);  // asked again: the same table
    wrapped.ReleaseRows();
    EXPECT_EQ(wrapped.Rows(), nullptr);

    CtvImageFloat owned(3, 3);
    CtvGrayT<float>** table = owned.Rows();
    // Releasing has an effect only on a table built for wrapped memory; an image with its own
    // pixels keeps its table.
    owned.ReleaseRows();
    EXPECT_EQ(owned.Rows(), table);
}

TEST(PixelLayout, SizesWhoseBytesCannotBeCountedOrHeldFailAsExhaustedMemory)
{
    // About 2^62 pixels of 8 bytes come to 2^65 bytes, more than 64 bits can count. The overflow
    // has to be noticed, or a wrapped-around small size could be allocated instead.
    EXPECT_THROW(CtvImageT<CtvRGBA16>(INT32_MAX, INT32_MAX), std::bad_alloc);
    std::vector<unsigned char> region(2000);
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(region.data(), 2000));
    // 100 x 100 pixels of two bytes need 20,000 bytes from a region of 2000. The 10 x 10 image
    // below needs only 200 for its pixels.
    EXPECT_THROW(CtvImageT<Gray16>(100, 100, true, &pool), std::bad_alloc);
    CtvImageT<Gray16> small(10, 10, true, &pool);  // the pool still serves what fits
    EXPECT_EQ(small.GetPool(), &pool);
}

TYPED_TEST(ImageLayout, ClonesAndCopiesHoldTheirOwnPixels)
{
    std::unique_ptr<CtvImageT<TypeParam>> source(RandomImage<TypeParam>(7, 5, 11));
    std::unique_ptr<CtvClonable> clone(source->Clone());
    auto* copy = dynamic_cast<CtvImageT<TypeParam>*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SamePixels(*copy, *source));
    EXPECT_NE(copy->GetBits(), source->GetBits());
    EXPECT_EQ(copy->GetPool(), nullptr);
    // Only the presence of a bitmap is compared, since a clone with its own pixels has a handle of
    // its own.
    EXPECT_EQ(copy->GetBitmap() != nullptr, source->GetBitmap() != nullptr);
}

TEST(PixelLayout, TheCloneOfAFloatImageIsAPlainFloatImage)
{
    CtvImageFloat image(4, 4);
    image.Fill(2.5f);
    std::unique_ptr<CtvClonable> clone(image.Clone());
    // Cloning drops the derived type, so a caller that casts the clone to CtvImageFloat gets null.
    EXPECT_EQ(dynamic_cast<CtvImageFloat*>(clone.get()), nullptr);
    auto* plain = dynamic_cast<CtvImageT<GrayFloat>*>(clone.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Row(3)[3].value, 2.5f);
}

TEST(PixelLayout, FloatAssignmentTakesSizeAndPixels)
{
    std::unique_ptr<CtvImageT<GrayFloat>> source(RandomImage<GrayFloat>(6, 4, 3));
    // The target starts at 2 x 2, so the assignment has to change its size to 6 x 4 as well as its
    // pixels.
    CtvImageFloat target(2, 2);
    target = CtvImageFloat(*source);
    EXPECT_TRUE(SamePixels<GrayFloat>(target, *source));
    // This refers to the target itself through its base class. The assignment must not release or
    // overwrite the pixels before they have been read.
    const CtvImageT<GrayFloat>& self = target;
    target = self;
    EXPECT_TRUE(SamePixels<GrayFloat>(target, *source));
}

TEST(PixelLayout, OffscreenWorldsShareThe8BitPixels)
{
    struct Case {
        CtvImage* image;
        OSType format;
    };
    std::unique_ptr<CtvImage> gray(new CtvImageT<Gray8>(5, 3));
    std::unique_ptr<CtvImage> rgb(new CtvImageT<CtvColor>(5, 3));
    std::unique_ptr<CtvImage> rgba(new CtvImageT<CtvRGBA>(5, 3));
    const Case cases[] = {{gray.get(), 8}, {rgb.get(), FourCharCode("24BG")}, {rgba.get(), FourCharCode("BGRA")}};
    for (const Case& c : cases) {
        CGrafPort* world = c.image->NewGWorld();
        ASSERT_NE(world, nullptr);
        PixMapHandle map = GetGWorldPixMap(world);
        EXPECT_EQ((*map)->pixelFormat, c.format);
        // The world points at the image's own pixels rather than at a copy, so it must be disposed
        // of before the image goes away, as happens at the end of each pass.
        EXPECT_EQ(static_cast<void*>((*map)->baseAddr), c.image->GetBits());
        EXPECT_EQ(static_cast<size_t>((*map)->rowBytes), c.image->GetRowBytes());
        EXPECT_EQ((*map)->bounds.right, 5);
        EXPECT_EQ((*map)->bounds.bottom, 3);
        DisposeGWorld(world);
    }
    CtvImageT<Gray16> deep(5, 3);
    EXPECT_EQ(deep.NewGWorld(), nullptr);
}

TEST(PixelLayout, Gray8FillSetsEveryByte)
{
    CtvImageT<Gray8> image(5, 2);
    image.Fill(7);
    const auto* bits = static_cast<const unsigned char*>(image.GetBits());
    // Each 8-byte row holds five pixels and three padding bytes, and the fill must reach all 16
    // bytes of the two rows.
    for (size_t i = 0; i < image.GetRowBytes() * 2; ++i)
        EXPECT_EQ(bits[i], 7);
}

}  // namespace
