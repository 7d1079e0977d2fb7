/*
 * Exercises the text helpers that project loading rests on: number, flag and real parsing, index
 * and byte lists, UTF-16 to Latin-1 conversion, and the trimming of XML library messages. The
 * tests mostly walk a table of inputs and expected results and print the offending text where that
 * helps. One transcoder instance serves a whole table of index lists, so state left over from one
 * entry would spoil a later one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "project/CxmlParser.h"
#include "project/CxmlTranscoder.h"

namespace {

TEST(CxmlTranscoder, NumbersAndFlags)
{
    struct IntCase {
        const char* text;
        int32_t expected;
    };
    const IntCase ints[] = {
        {"4294967295", -1},  // unsigned values written in full read back
        {" -7", -7},
        {"\t+8", 8},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"4294967298", 2},  // modulo 2^32, where atoi would saturate
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(CxmlTranscoder::ToInt(c.text), c.expected) << '"' << c.text << '"';

    struct BoolCase {
        const char* text;
        bool expected;
    };
    const BoolCase bools[] = {{"1", true}, {"5", true}, {"0", false}, {"true", false}, {"", false}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(CxmlTranscoder::ToBool(c.text), c.expected) << '"' << c.text << '"';

    struct RealCase {
        const char* text;
        double expected;
    };
    // The comparison is exact, so the parser has to give the same double the compiler gives for
    // the literal. Parsing stops at the first character that doesn't fit, so "1.5e2abc" is 150,
    // and text without a leading number is 0.
    const RealCase reals[] = {{"1.5e2abc", 150.0}, {"  -0.25", -0.25}, {"", 0.0}, {"x1", 0.0}, {"1e-05", 1e-05}};
    for (const RealCase& c : reals)
        EXPECT_EQ(CxmlTranscoder::ToReal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(CxmlTranscoder, IndexListsAndByteLists)
{
    struct Case {
        const char* text;
        std::vector<int32_t> expected;
    };
    // A minus between two numbers opens a range that includes both ends: "5-7" gives 5, 6, 7. With
    // the end below the start, as in "7-5", only the start remains.
    const Case cases[] = {
        {"2 5-7", {2, 5, 6, 7}},
        {"7-5", {7}},
        {"3,4;5", {3, 4, 5}},
        {"-3", {3}},  // a leading minus opens nothing, whatever an earlier call read
        {"1 - 4 7", {1, 2, 3, 4, 7}},
        {"0-3", {0, 3}},  // 0 opens no range
        {"4-", {4}},
        {"", {}},
    };
    CxmlTranscoder transcoder;
    for (const Case& c : cases) {
        std::vector<int32_t> list;
        transcoder.ToIndexList(c.text, list);
        EXPECT_EQ(list, c.expected) << '"' << c.text << '"';
    }
    // The list is appended to, not replaced, so callers that reuse one must clear it themselves.
    std::vector<int32_t> appended = {9};
    transcoder.ToIndexList("1", appended);
    EXPECT_EQ(appended, (std::vector<int32_t>{9, 1}));

    std::vector<uint8_t> bytes;
    // Byte values keep their low eight bits, so 256 becomes 0. The minus acts as a separator here,
    // so "-3" gives 3.
    CxmlTranscoder::ToByteList("255 256 -3", bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{255, 0, 3}));
}

TEST(CxmlTranscoder, RangeBeyondItsBoundAppendsOnlyItsEnd)
{
    CxmlTranscoder transcoder;
    const uint32_t bound = CxmlTranscoder::kMaxValuesPerRange;
    std::vector<int32_t> list;
    // The bound counts the values after the start. From 1 to bound + 2 there are bound + 1 of
    // them, one too many, so the values between are left out.
    transcoder.ToIndexList("1-" + std::to_string(bound + 2) + " 3", list);
    EXPECT_EQ(list, (std::vector<int32_t>{1, static_cast<int32_t>(bound + 2), 3}));
    list.clear();
    // Ranges are counted on unsigned values and stored as signed ones: 4294967294 to 4294967295 is
    // a short range that reads back as -2, -1.
    transcoder.ToIndexList("4294967294-4294967295 1-4294967295", list);
    EXPECT_EQ(list, (std::vector<int32_t>{-2, -1, 1, -1}));
    list.clear();
    transcoder.ToIndexList("1-" + std::to_string(bound + 1), list);  // exactly at the bound
    ASSERT_EQ(list.size(), size_t{bound} + 1);
    EXPECT_EQ(list.back(), static_cast<int32_t>(bound + 1));
}

TEST(CxmlTranscoder, Utf16BecomesLatin1WithOneQuestionMarkPerOtherCharacter)
{
    struct Case {
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {u"caf\u00e9 \u00ff", "caf\xE9 \xFF"},
        {u"\u20ac5", "?5"},
        {u"a\U0001F600b", "a?b"},  // a surrogate pair is one character
        {std::u16string(u"x") + char16_t(0xD800) + u"y", "x?y"},  // a lone surrogate
        {u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CxmlTranscodeToLatin1(c.text.data(), c.text.size()), c.expected);
        EXPECT_EQ(CxmlTranscodeToString(c.text.c_str()), c.expected);
    }
    EXPECT_EQ(CxmlTranscodeToString(nullptr), "");
    // A null text gives an empty result even when a length is passed with it.
    EXPECT_EQ(CxmlTranscodeToLatin1(nullptr, 3), "");
}

TEST(CxmlParser, LibraryMessagesLoseTheirLocation)
{
    EXPECT_EQ(CxmlStripMessageLocation("Fatal Error at file a.xml, line 3, char 7 Message: expected end of tag"),
              " expected end of tag");
    // The cut falls after the first "Message:", so a second one stays in the text.
    EXPECT_EQ(CxmlStripMessageLocation("Message: a Message: b"), " a Message: b");
    EXPECT_EQ(CxmlStripMessageLocation("no such word here"), "no such word here");
    EXPECT_EQ(CxmlStripMessageLocation(""), "");
}

}  // namespace
