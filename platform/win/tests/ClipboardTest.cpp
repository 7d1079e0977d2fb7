/*
 * Drives the clipboard and the global memory calls that feed it through one write and read cycle
 * and one block lifetime. Block builds the moveable memory that is handed to SetClipboardData, and
 * the first test closes and reopens the clipboard to read its data back. The order matters:
 * emptying and reading fail while the clipboard is not open. The second test follows fixed and
 * moveable blocks through locking, resizing and freeing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestWindows.h"
#include "win/WinClipboard.h"
#include "win/WinError.h"
#include "win/WinMemory.h"
#include "win/testing/Driver.h"

namespace {

// Returns the block unlocked, with the bytes copied in. Once SetClipboardData accepts a block the
// system owns it, so the test does not free what it hands over.
HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

TEST(Clipboard, TextRoundTripsInBothEncodings)
{
    win::testing::Driver driver;
    HWND owner = testwindows::Make("owner", WS_POPUP, 0, 0, 10, 10);
    EXPECT_FALSE(EmptyClipboard());  // not open
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    const char text[] = "Aperçu 3×4";
    // sizeof counts the terminating zero, which CF_TEXT needs to mark its end.
    ASSERT_NE(SetClipboardData(CF_TEXT, Block(text, sizeof text)), nullptr);
    const UINT custom = RegisterClipboardFormatA("Halvo Object");
    EXPECT_EQ(custom, RegisterClipboardFormatA("HALVO OBJECT"));
    const int value = 1234;
    SetClipboardData(custom, Block(&value, sizeof value));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), owner);

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Only CF_TEXT was set; the wide format is offered because Windows converts between the two.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(custom));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), text);
    GlobalUnlock(got);
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"Aperçu 3×4");
    GlobalUnlock(wide);
    EXPECT_EQ(*static_cast<const int*>(GlobalLock(GetClipboardData(custom))), 1234);
    char name[32];
    // The length leaves out the terminator: 5 letters, a space and 6 letters make 12.
    EXPECT_EQ(GetClipboardFormatNameA(custom, name, sizeof name), 12);
    EXPECT_STREQ(name, "Halvo Object");
    CloseClipboard();
}

TEST(Clipboard, GlobalBlocksLockUnlockAndFree)
{
    HGLOBAL fixed = GlobalAlloc(GPTR, 8);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block is its own memory
    EXPECT_EQ(static_cast<const char*>(fixed)[7], 0);
    HGLOBAL moveable = GlobalAlloc(GHND, 16);
    EXPECT_EQ(GlobalSize(moveable), 16u);
    void* p = GlobalLock(moveable);
    EXPECT_NE(p, moveable);
    EXPECT_EQ(GlobalHandle(p), moveable);
    EXPECT_FALSE(GlobalUnlock(moveable));  // back at no lock
    moveable = GlobalReAlloc(moveable, 64, GMEM_MOVEABLE);
    EXPECT_EQ(GlobalSize(moveable), 64u);
    EXPECT_EQ(GlobalFree(moveable), nullptr);
    EXPECT_EQ(GlobalFree(moveable), moveable);  // twice: refused, not a crash
    EXPECT_EQ(GlobalLock(moveable), nullptr);
    EXPECT_EQ(GlobalSize(moveable), 0u);
    GlobalFree(fixed);
}

}  // namespace
