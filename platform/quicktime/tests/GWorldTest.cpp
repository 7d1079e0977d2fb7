/*
 * Checks that NewGWorldFromPtr wraps memory the caller owns and refuses what it cannot describe.
 * The first test reads the caller's pointer, row length and bounds back through the pixel map,
 * which it holds locked meanwhile; the second gives one bad argument at a time and expects
 * paramErr with a null result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quicktime/GWorld.h"

namespace {

TEST(GWorld, DescribesTheCallersMemory)
{
    std::vector<char> pixels(12 * 5);
    // A Rect lists top, left, bottom, right. Three pixels of 4 bytes make the row length of 12.
    const Rect bounds{0, 0, 5, 3};  // 3 x 5
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorldFromPtr(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0, pixels.data(), 12), noErr);
    ASSERT_NE(world, nullptr);
    PixMapHandle map = GetGWorldPixMap(world);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(LockPixels(map));
    EXPECT_EQ((*map)->baseAddr, pixels.data());
    EXPECT_EQ((*map)->rowBytes, 12);
    EXPECT_EQ((*map)->pixelSize, 32);
    EXPECT_EQ((*map)->pixelFormat, FourCharCode("BGRA"));
    EXPECT_EQ((*map)->bounds.right, 3);
    EXPECT_EQ((*map)->bounds.bottom, 5);
    UnlockPixels(map);
    DisposeGWorld(world);
}

TEST(GWorld, RefusesWhatItCannotDescribe)
{
    std::vector<char> pixels(64);
    // Four wide and two high, so an indexed row takes 4 bytes and a 24-bit one 12.
    const Rect bounds{0, 0, 2, 4};
    const Rect empty{0, 0, 0, 4};
    struct Case {
        OSType format;
        const Rect* bounds;
        Ptr buffer;
        int32_t rowBytes;
    };
    const Case cases[] = {
        {0, &bounds, pixels.data(), 16},  // the format of 16-bit and float images
        {k24RGBPixelFormat, &bounds, pixels.data(), 11},  // rows shorter than 4 x 3 bytes
        {k8IndexedPixelFormat, &empty, pixels.data(), 4},
        {k8IndexedPixelFormat, nullptr, pixels.data(), 4},
        {k8IndexedPixelFormat, &bounds, nullptr, 4},
    };
    for (const Case& c : cases) {
        GWorldPtr world = reinterpret_cast<GWorldPtr>(&pixels);  // must come back null
        EXPECT_EQ(NewGWorldFromPtr(&world, c.format, c.bounds, nullptr, nullptr, 0, c.buffer, c.rowBytes), paramErr);
        EXPECT_EQ(world, nullptr);
    }
    EXPECT_EQ(NewGWorldFromPtr(nullptr, k8IndexedPixelFormat, &bounds, nullptr, nullptr, 0, pixels.data(), 4), paramErr);
}

}  // namespace
