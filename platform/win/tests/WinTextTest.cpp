/*
 * Checks the conversions between UTF-8, UTF-16 and Windows-1252. The lenient forms put a
 * replacement in place of what they cannot convert, while the strict ones give back no value at
 * all. Bytes are written as escapes, so the expectations do not depend on the encoding of the
 * source.
 */
#include <gtest/gtest.h>

#include "win/WinText.h"

namespace {

TEST(WinText, Utf8AndUtf16RoundTrip)
{
    const std::string samples[] = {"", "plain", "\xC3\xA9t\xC3\xA9", "\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\x9F\x98\x80 smile"};
    for (const std::string& s : samples)
        EXPECT_EQ(win::Utf16ToUtf8(win::Utf8ToUtf16(s)), s);
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    EXPECT_EQ(win::Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(WinText, MalformedInputBecomesReplacementCharacters)
{
    // A stray continuation byte, a truncated sequence, an overlong '/', an encoded surrogate.
    EXPECT_EQ(win::Utf8ToUtf16("a\x80" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
    EXPECT_EQ(win::Utf8ToUtf16("\xE6\xBC"), (std::u16string{0xFFFD, 0xFFFD}));
    // Only the first unit is compared here, which leaves the number of replacements open.
    EXPECT_EQ(win::Utf8ToUtf16("\xC0\xAF").front(), 0xFFFD);
    EXPECT_EQ(win::Utf8ToUtf16("\xED\xA0\x80").front(), 0xFFFD);
    EXPECT_EQ(win::Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(WinText, StrictFormsRefuseWhatTheLenientOnesRepair)
{
    EXPECT_EQ(win::Utf8ToUtf16Strict("\xC3\xA9\xF0\x9F\x98\x80"), (std::u16string{0xE9, 0xD83D, 0xDE00}));
    EXPECT_EQ(win::Utf16ToUtf8Strict(std::u16string{0xE9, 0xD83D, 0xDE00}), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(win::Utf8ToUtf16Strict("\xEF\xBF\xBD"), std::u16string{0xFFFD});  // a real U+FFFD is text
    // The last entry would decode to U+110000, one past the end of Unicode.
    const char* badUtf8[] = {"a\x80", "\xE6\xBC", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    for (const char* bad : badUtf8)
        EXPECT_FALSE(win::Utf8ToUtf16Strict(bad)) << bad;
    // The last entry has both halves of a pair, but in the wrong order.
    const std::u16string badUtf16[] = {{0xD800}, {0xD800, u'x'}, {u'x', 0xDC00}, {0xDC00, 0xD800}};
    for (const std::u16string& bad : badUtf16)
        EXPECT_FALSE(win::Utf16ToUtf8Strict(bad));
}

TEST(WinText, Windows1252MapsItsSpecialRange)
{
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\xE9", "\xC3\xA9"},  // é
        {"\x9F", "\xC5\xB8"},  // Ÿ
        {"\x81", "\xC2\x81"},  // undefined byte kept as its C1 control
        {"Stra\xDF" "e", "Stra\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::Windows1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(win::Utf8ToWindows1252(c.utf8), c.cp1252);
    }
    // The three bytes of one unmappable character become a single question mark.
    EXPECT_EQ(win::Utf8ToWindows1252("\xE6\xBC\xA2!"), "?!");
}

}  // namespace
