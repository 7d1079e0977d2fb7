/*
 * Checks that resizing a surface keeps pixels inside both sizes and clears the new rows, and that
 * a device context made on it can be deleted just once.
 */
#include <gtest/gtest.h>

#include "win/Surface.h"

namespace {

TEST(Surface, ResizeKeepsTheOverlapAndDeviceContextsComeAndGo)
{
    auto surface = std::make_shared<win::Surface>(4, 3);
    surface->Row(1)[2] = 0x123456;
    surface->Resize(3, 5);
    EXPECT_EQ(surface->Row(1)[2], 0x123456u);
    EXPECT_EQ(surface->Row(4)[0], 0u);
    HDC dc = win::CreateSurfaceDC(surface, POINT{1, 1}, {RECT{0, 0, 3, 5}});
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(win::CreateSurfaceDC(nullptr, POINT{0, 0}, {}), nullptr);
}

}  // namespace
