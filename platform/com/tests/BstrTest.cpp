/*
 * Checks the lengths, contents and null handling of BSTRs: character counts against byte counts,
 * embedded zeros, and the way a null BSTR reads as an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/Bstr.h"

namespace {

TEST(Bstr, LengthsCountCharactersAndBytesWithEmbeddedZeros)
{
    struct Case {
        std::u16string text;
        // Written out by hand rather than taken from text.size(), so a literal cut at its first
        // zero would show.
        UINT length;
    };
    const Case cases[] = {
        {u"", 0},
        {u"abc", 3},
        {std::u16string(u"a\0b", 3), 3},  // the zero is text, not the end
        {std::u16string(u"\0\0", 2), 2},
        {u"\u00E9t\u00E9", 3},
    };
    for (const Case& c : cases) {
        BSTR text = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(SysStringLen(text), c.length);
        EXPECT_EQ(SysStringByteLen(text), 2 * c.length);
        EXPECT_EQ(com::ViewOf(text), c.text);
        EXPECT_EQ(text[c.length], 0) << "a zero follows the last character";
        SysFreeString(text);
    }
}

TEST(Bstr, ByteLengthsMayBeOddAndNullIsTheEmptyString)
{
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Three bytes hold one two-byte character; the odd byte is left out of the count.
    EXPECT_EQ(SysStringLen(bytes), 1u) << "whole characters only";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), "abc");
    SysFreeString(bytes);

    // Without source text the four characters are expected to be zeros.
    BSTR zeroed = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(com::ViewOf(zeroed), std::u16string(4, u'\0'));
    SysFreeString(zeroed);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(com::Utf8FromBstr(nullptr), "");
    SysFreeString(nullptr);

    BSTR text = SysAllocString(u"Fen\u00EAtre");
    EXPECT_EQ(SysStringLen(text), 7u);
    // Seven characters, but eight bytes: U+00EA takes two in UTF-8.
    EXPECT_EQ(com::Utf8FromBstr(text), "Fen\xC3\xAAtre");
    SysFreeString(text);
}

}  // namespace
