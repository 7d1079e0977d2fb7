/*
 * Pins down how a text held in 16-bit units is built, searched, cut, compared, formatted and
 * stored, mostly at its edges: null, empty, malformed and oversized input. Narrow text goes in and
 * comes out as UTF-8, so lengths and indexes count units and not bytes. Several tests work out
 * their results while a table is built, and a loop then compares the rows. The stream tests go
 * through Written and ReadInto, which turn a text into bytes and bytes into a text, so that the
 * exact layout can be checked.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/CtvString.h"
#include "CtvStringPrinter.h"
#include "win/HandleTable.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"

namespace {

// "é€漢" and U+1F600, a character outside the basic plane (a surrogate pair in UTF-16).
const char kWideName[] = "\xC3\xA9\xE2\x82\xAC\xE6\xBC\xA2\xF0\x9F\x98\x80";
// U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
// give DE00. Four characters thus make five units, and the final 0 ends the array for
// std::u16string.
const char16_t kWideNameUnits[] = {0x00E9, 0x20AC, 0x6F22, 0xD83D, 0xDE00, 0};

// The bytes CtvString::Write produces.
std::string Written(const CtvString& text)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    EXPECT_TRUE(text.Write(stream));
    // open_memstream settles data and size only on a flush or close, so the stream is closed
    // before the bytes are copied. The buffer then belongs to the caller and is released with
    // free.
    std::fclose(stream);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

// Reads `bytes` into `text` with CtvString::Read.
bool ReadInto(CtvString& text, const std::string& bytes)
{
    win::UniqueFile stream(std::tmpfile());
    EXPECT_TRUE(stream);
    std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    // C requires a repositioning between writing and reading the same stream; it also takes the
    // reader back to the first byte.
    std::rewind(stream.get());
    return text.Read(stream.get());
}

TEST(CtvString, NullPointersGiveTheEmptyText)
{
    // The casts choose between the narrow and the wide overload, which differ on assignment: null
    // empties the text in one and changes nothing in the other.
    EXPECT_TRUE(CtvString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CtvString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    CtvString text("abc");
    text = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(text, "abc");  // a null wide pointer leaves the text as it was
    text = static_cast<const char*>(nullptr);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CtvString, RepeatedCharactersOnlyFromWholeCharacters)
{
    EXPECT_EQ(CtvString(3, 'x'), "xxx");
    EXPECT_EQ(CtvString(2, u'\u00E9'), "\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(CtvString(2, '\xC3').IsEmpty());  // a lead byte alone is no character
    // A zero unit ends a text, so repeating it adds nothing.
    EXPECT_TRUE(CtvString(2, '\0').IsEmpty());
}

TEST(CtvString, ConvertsUtf8BothWaysAndRefusesMalformedText)
{
    CtvString name(kWideName);
    EXPECT_EQ(name.ToStdWString(), std::u16string(kWideNameUnits));
    EXPECT_EQ(name.GetLength(), 5);  // units, not characters
    EXPECT_STREQ(name.GetMultiByte(), kWideName);
    EXPECT_EQ(name.ToStdString(), kWideName);

    // One malformed sequence costs the whole text: the result is empty and not "ok". The way back
    // is as strict, since the unpaired surrogate below also takes the a and b around it.
    EXPECT_TRUE(CtvString("ok\xC3").IsEmpty());  // truncated sequence
    EXPECT_TRUE(CtvString(std::string("a\x80z")).IsEmpty());  // stray continuation byte
    CtvString lone(std::u16string{u'a', 0xD800, u'b'});
    EXPECT_STREQ(lone.GetMultiByte(), "");  // an unpaired surrogate has no UTF-8 form
    // The length of 5 is given because the literal alone would end at its inner zero.
    EXPECT_EQ(CtvString(std::string("ab\0cd", 5)), "ab");  // up to the first zero unit
}

TEST(CtvString, ComparesUnsignedUnitsAndCaseBlindOnRequest)
{
    EXPECT_LT(CtvString("ab"), CtvString("abc"));
    EXPECT_LT(CtvString("abc"), CtvString("abd"));
    // As signed 16-bit numbers 0xE000 would be negative and sort before the letter A.
    EXPECT_GT(CtvString(std::u16string{0xE000}), CtvString(std::u16string{0x0041}));
    EXPECT_LE(CtvString("abc"), CtvString("abc"));
    EXPECT_GE(CtvString("b"), CtvString("abc"));

    EXPECT_EQ(CtvString("ABC"), "ABC");
    EXPECT_NE(CtvString("ABC"), "abc");
    EXPECT_EQ(CtvString("ABC"), u"ABC");
    EXPECT_EQ(CtvString("ABC"), std::string("ABC"));
    EXPECT_TRUE(CtvString("ABC").EqualsNoCase("abc"));
    EXPECT_TRUE(CtvString("\xC3\x89T\xC3\x89").EqualsNoCase("\xC3\xA9t\xC3\xA9"));  // ÉTÉ, été
    EXPECT_FALSE(CtvString("abc").EqualsNoCase("abcd"));
}

TEST(CtvString, MapsCaseBeyondAscii)
{
    // The literal is split because a hex escape takes in every hex digit that follows: \xA4bc
    // would be read as one number.
    CtvString text("\xC3\xA4" "bc\xC3\x89");  // äbcÉ
    EXPECT_EQ(CtvString(text).MakeUpper(), "\xC3\x84" "BC\xC3\x89");
    EXPECT_EQ(text.MakeLower(), "\xC3\xA4" "bc\xC3\xA9");
}

TEST(CtvString, SubTexts)
{
    const CtvString abc("abc");
    struct Case {
        CtvString result;
        const char* expected;
    };
    // A start past the end gives the empty text and a count that is too large is cut to what is
    // there. A count of -1 means everything up to the end in Mid and the whole text in Left.
    const Case cases[] = {
        {abc.Mid(5, 2), ""},  {abc.Mid(1, -1), "bc"}, {abc.Mid(1, 1), "b"},  {abc.Mid(3, 1), ""},
        {abc.Left(2), "ab"},  {abc.Left(-1), "abc"},  {abc.Right(10), "abc"}, {abc.Right(1), "c"},
        {abc.Right(0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.expected;
    // The index equal to the length reads the closing zero unit; one further throws.
    EXPECT_EQ(abc.GetAt(3), 0);
    EXPECT_THROW(abc.Mid(-1, 1), std::out_of_range);
    EXPECT_THROW(abc.GetAt(4), std::out_of_range);
}

TEST(CtvString, Searches)
{
    const CtvString abc("abc");
    const CtvString abca("abca");
    struct Case {
        int result;
        int expected;
        const char* what;
    };
    // The second argument of ReverseFind counts back from the end: in "abca", 1 leaves out the
    // last a and finds the one at 0, and 4 leaves nothing to search. In ReverseFindOneOf it is an
    // index from the start, where -1 stands for the end; from index 0 the b at 1 is not seen.
    const Case cases[] = {
        {abc.Find("", 3), 3, "empty from the end"},
        {abc.Find("", 4), -1, "empty past the end"},
        {abc.Find("c", 3), -1, "from the end"},
        {abc.Find("bc", 0), 1, "inside"},
        {abc.Find("cd", 2), -1, "runs past the end"},
        {abca.ReverseFind("a", 0), 3, "from the end"},
        {abca.ReverseFind("a", 1), 0, "limit at index 2"},
        {abca.ReverseFind("ca", 0), 2, "longer sub"},
        {abca.ReverseFind("abcab", 0), -1, "sub longer than text"},
        {abca.ReverseFind("", 0), 4, "empty sub"},
        {abca.ReverseFind("a", 4), -1, "limit before the start"},
        {abca.FindOneOf("cb", 0), 1, "first of a set"},
        {abca.FindOneOf("", 0), -1, "empty set"},
        {abca.FindOneOf("a", 4), -1, "start at the end"},
        {abca.ReverseFindOneOf("ab", -1), 3, "from the end"},
        {abca.ReverseFindOneOf("b", 10), 1, "start past the end"},
        {abca.ReverseFindOneOf("b", 0), -1, "nothing before"},
        {CtvString().ReverseFindOneOf("a", -1), -1, "empty text"},
        {abca.FindNoneOf("ab", 0), 2, "first outside the set"},
        {abca.FindNoneOf("", 1), 1, "empty set"},
        {abca.FindNoneOf("abc", 0), -1, "all in the set"},
        {abca.FindNoneOf("x", 4), -1, "start at the end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(CtvString, Edits)
{
    struct Case {
        CtvString result;
        const char* expected;
    };
    // The argument of a trim is a set of characters, not a text to match, so an empty set removes
    // nothing.
    const Case cases[] = {
        {CtvString("  \t").TrimLeft(" \t\n"), ""},
        {CtvString(" \ta b ").TrimLeft(" \t\n"), "a b "},
        {CtvString("ab  ").TrimRight(" "), "ab"},
        {CtvString("   ").TrimRight(" "), ""},
        {CtvString("ab").TrimRight(""), "ab"},
        {CtvString("ab") + CtvString("cd"), "abcd"},
        {CtvString("ab") + u'c', "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.expected;

    CtvString text("abcdef");
    text.Delete(1, 2);
    EXPECT_EQ(text, "adef");
    // Only f lies beyond index 3, so the count of 10 is cut to 1. A position past the end is not
    // cut but throws, as the calls on the one-unit text show.
    text.Delete(3, 10);
    EXPECT_EQ(text, "ade");
    text.Truncate(1);
    EXPECT_EQ(text, "a");
    EXPECT_THROW(text.Truncate(2), std::out_of_range);
    EXPECT_THROW(text.Delete(2, 1), std::out_of_range);

    CtvString copy(text);
    copy[0] = u'z';
    EXPECT_EQ(text, "a");  // a write through [] changes only its own string
}

TEST(CtvString, Numbers)
{
    struct Case {
        CtvString text;
        const char* expected;
    };
    const Case formatted[] = {
        {CtvString().SetInt(-12), "-12"},
        {CtvString().SetDouble(0.5), "0.500000"},
        {CtvString().SetDouble(-1e-7), "-0.000000"},
    };
    for (const Case& c : formatted)
        EXPECT_EQ(c.text, c.expected) << c.expected;

    // Leading blanks are skipped and reading stops at the first character that does not fit.
    // Without digits the result is 0, so a caller cannot tell "abc" from "0". Too large a number
    // is held at INT_MAX.
    EXPECT_EQ(CtvString("  42abc").ToInt(), 42);
    EXPECT_EQ(CtvString("-7").ToInt(), -7);
    EXPECT_EQ(CtvString("abc").ToInt(), 0);
    EXPECT_EQ(CtvString("99999999999").ToInt(), INT_MAX);
    EXPECT_DOUBLE_EQ(CtvString(" 2.5e1x").ToDouble(), 25.0);
    EXPECT_DOUBLE_EQ(CtvString("x").ToDouble(), 0.0);
}

TEST(CtvString, FormatTakesMultibyteArgumentsAndCutsLongOutput)
{
    CtvString name(kWideName);
    CtvString out;
    // %s takes UTF-8 bytes, which is why the name is passed through GetMultiByte; the finished
    // output is converted back to units.
    CtvString::Format(out, "%s=%d", name.GetMultiByte(), 7);
    EXPECT_EQ(out, std::string(kWideName) + "=7");

    // 40000 bytes of output do not fit the 32768-byte buffer: cut, never overflowed.
    const std::string ascii(40000, 'x');
    CtvString::Format(out, "%s", ascii.c_str());
    // One of the 32768 bytes goes to the closing zero.
    EXPECT_EQ(out.GetLength(), 32767);

    // 20000 two-byte characters: the cut falls inside one, which is dropped whole.
    std::string accents;
    for (int i = 0; i < 20000; ++i)
        accents += "\xC3\xA9";
    CtvString::Format(out, "%s", accents.c_str());
    // 32767 bytes hold 16383 whole characters of two bytes and one lead byte. That byte has to go
    // before the conversion, since malformed UTF-8 would empty the whole text.
    EXPECT_EQ(out.GetLength(), 16383);
    EXPECT_EQ(out.GetAt(16382), 0x00E9);
}

TEST(CtvStringStream, WritesLengthUnitsAndZeroLittleEndian)
{
    // A four-byte count of units comes first, then each unit with its low byte first, then a zero
    // unit: 4 + 4 + 2 = 10 bytes. The explicit size keeps the zeros inside the literal.
    EXPECT_EQ(Written("ab"), std::string("\x02\x00\x00\x00" "a\x00" "b\x00" "\x00\x00", 10));
    // An empty text is the count alone, without a closing zero unit.
    EXPECT_EQ(Written(""), std::string(4, '\0'));

    CtvString text("abc");
    ASSERT_TRUE(ReadInto(text, std::string(4, '\0')));
    EXPECT_TRUE(text.IsEmpty());

    const CtvString name(kWideName);
    CtvString back;
    ASSERT_TRUE(ReadInto(back, Written(name)));
    EXPECT_EQ(back, name);
}

TEST(CtvStringStream, BadStreamsLeaveTheTextUnchanged)
{
    // Each row fails at a different stage of reading. The text may be replaced only once the
    // count, the units and the zero unit have all been read, so "keep" has to survive them all.
    const std::string cases[] = {
        std::string("\xFF\xFF\xFF\xFF", 4),  // negative length
        std::string("\xFF\xFF\xFF\x7F" "a\x00", 6),  // 0x7FFFFFFF units over a short stream
        std::string("\x03\x00\x00\x00" "a\x00" "b\x00", 8),  // the zero unit missing
        std::string("\x02\x00", 2),  // short length
        std::string(),  // nothing at all
    };
    for (const std::string& bytes : cases) {
        CtvString text("keep");
        EXPECT_FALSE(ReadInto(text, bytes)) << bytes.size() << " bytes";
        EXPECT_EQ(text, "keep");
    }

    CtvString text;
    // The count of 3 covers a, a zero and c, and the closing unit follows, so the stream is well
    // formed and Read succeeds although the text ends early.
    ASSERT_TRUE(ReadInto(text, std::string("\x03\x00\x00\x00" "a\x00\x00\x00" "c\x00\x00\x00", 12)));
    EXPECT_EQ(text, "a");  // up to the first zero unit
}

TEST(CtvStringStream, WriteReportsAShortWrite)
{
    win::TemporaryFolder folder;
    const std::string path = folder.Posix("read-only");
    win::UniqueFile created(std::fopen(path.c_str(), "w"));
    // Opening with "r" does not create a file, so it is first created for writing and closed
    // again.
    created.reset();
    win::UniqueFile stream(std::fopen(path.c_str(), "r"));  // writes to it fail
    ASSERT_TRUE(stream);
    // Without a buffer the bytes go straight to the file, so the failure cannot wait for a later
    // flush.
    std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    EXPECT_FALSE(CtvString("ab").Write(stream.get()));
}

TEST(CtvString, NamesOutsideAsciiReachTheFileSystemUnchanged)
{
    win::TemporaryFolder folder;
    // Windows("") ends in a separator, so the name can follow it directly.
    CtvString path = CtvString(folder.Windows("").c_str()) + CtvString(kWideName) + CtvString(".txt");

    HANDLE file = CreateFileA(path.GetMultiByte(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The share mode of 0 denies a second open while this handle lives, so it is closed before the
    // file is opened for reading.
    CloseHandle(file);
    win::UniqueFile opened(win::OpenStdioFile(path.GetMultiByte(), "rb"));
    EXPECT_TRUE(opened);

    // The name is read back by a program of the host, independently of the calls that created it.
    // The file is the only entry in the folder, so the first line is its name, and fgets keeps the
    // line feed.
    FILE* listing = popen(("ls -1 '" + folder.PosixPath() + "'").c_str(), "r");
    ASSERT_TRUE(listing);
    char line[256] = {};
    const bool listed = std::fgets(line, sizeof line, listing) != nullptr;
    pclose(listing);
    ASSERT_TRUE(listed);
    EXPECT_EQ(std::string(line), std::string(kWideName) + ".txt\n");
}

}  // namespace
