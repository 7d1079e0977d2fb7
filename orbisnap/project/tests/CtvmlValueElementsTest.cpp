/*
 * Exercises the typed value elements (strings, reals, integers, flags, colours and binary objects)
 * by reading small TVML texts, checking the getters and comparing the text written back character
 * by character. The preferences tests follow the same elements into lists kept per kind beside the
 * common child order. The binary object tests go both ways through the Base64 body: from bytes set
 * in memory, filled with zeros to groups of three, and from text that arrives in pieces. Where
 * text is fed by hand the size is set last, because it is limited to the bytes decoded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "project/CtvmlBinaryObject.h"
#include "project/CtvmlBooleanValue.h"
#include "project/CtvmlColorValue.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlIntegerValue.h"
#include "project/CtvmlPreferences.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRealValue.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlStringValue.h"
#include "project/CxmlFormatter.h"
#include "TvmlTestDocuments.h"

namespace {

// Attributes missing from the input are written with their defaults: an empty VSTR comes back with
// an empty n and v, and an empty VCLR with its three parts at 0.
TEST(CtvmlValueElements, ReadAndWriteBackTheirAttributes)
{
    // Numbers are read from their valid start, so 12abc gives 12 and x gives 0. A flag is read as
    // a number too: 2 counts as set and is written as 1, while the words true and yes hold no
    // digits and give 0. A colour part keeps its low eight bits: 300 - 256 is 44, and -1 becomes
    // 255.
    const RoundTripCase cases[] = {
        {"<VSTR/>", "<VSTR n=\"\" v=\"\"/>"},
        {"<VSTR v=\"C:\\a &amp; b\" n=\"Folder\"/>", "<VSTR n=\"Folder\" v=\"C:\\a &amp; b\"/>"},
        {"<VREAL n=\"q\" v=\"0.123456789\"/>", "<VREAL n=\"q\" v=\"0.123457\"/>"},
        {"<VREAL v=\"x\"/>", "<VREAL n=\"\" v=\"0\"/>"},
        {"<VINT n=\"w\" v=\"12abc\"/>", "<VINT n=\"w\" v=\"12\"/>"},
        {"<VINT n=\"w\" v=\" -7\"/>", "<VINT n=\"w\" v=\"-7\"/>"},
        // What a kind does not know comes back after its own attributes.
        {"<VINT x=\"1\" v=\"3\" n=\"k\"/>", "<VINT n=\"k\" v=\"3\" x=\"1\"/>"},
        {"<VBOOL n=\"b\" v=\"2\"/>", "<VBOOL n=\"b\" v=\"1\"/>"},
        {"<VBOOL n=\"b\" v=\"true\"/>", "<VBOOL n=\"b\" v=\"0\"/>"},
        {"<VBOOL n=\"b\" v=\"yes\"/>", "<VBOOL n=\"b\" v=\"0\"/>"},
        // "n" is written first although a colour's name is not its first field.
        {"<VCLR b=\"7\" r=\"300\" g=\"-1\" n=\"c\"/>", "<VCLR n=\"c\" r=\"44\" g=\"255\" b=\"7\"/>"},
        {"<VCLR/>", "<VCLR n=\"\" r=\"0\" g=\"0\" b=\"0\"/>"},
    };
    ExpectRoundTrips(cases);

    // The first write already rounds to six significant digits, so what is read back from it is
    // 0.123457, not the longer input.
    auto real = ReadTvml(RoundTrip("<VREAL v=\"0.123456789\"/>"));
    EXPECT_EQ(dynamic_cast<const CtvmlRealValue&>(*real->GetRoot()).GetValue(), 0.123457);
    auto flag = ReadTvml("<VBOOL n=\"Grid\" v=\"2\"/>");
    // A cast to a reference throws std::bad_cast when the root is of another class, so a wrong
    // class fails the test without a null check.
    const auto& boolean = dynamic_cast<const CtvmlBooleanValue&>(*flag->GetRoot());
    EXPECT_EQ(boolean.GetName(), "Grid");
    EXPECT_TRUE(boolean.GetValue());
    // 256 comes back as 0, which shows that a part wraps and is not capped at 255.
    auto color = ReadTvml("<VCLR r=\"300\" g=\"-1\" b=\"256\"/>");
    const auto& colorValue = dynamic_cast<const CtvmlColorValue&>(*color->GetRoot());
    EXPECT_EQ(colorValue.GetRed(), 44);
    EXPECT_EQ(colorValue.GetGreen(), 255);
    EXPECT_EQ(colorValue.GetBlue(), 0);
}

// The class of an element follows from its tag, whatever its parent is. What the parent decides is
// the list: a scene object holds these values as ordinary children, reached by index and cast, and
// the preferences list their direct children.
TEST(CtvmlValueElements, OutsidePreferencesTheyArePlainChildrenOfTheirOwnClass)
{
    auto document = ReadTvml(
        "<TVML><SOBJ><VINT n=\"layer\" v=\"3\"/><VCLR n=\"c\"/><VSTR n=\"s\" v=\"t\"/></SOBJ>"
        "<PREFS><X><VSTR n=\"deep\"/></X></PREFS></TVML>");
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);
    const CtvmlSceneObject* sceneObject = project->GetSceneObject(0);
    // The GetChild calls below need all three indexes to exist, so a wrong count has to end the
    // test here.
    ASSERT_EQ(sceneObject->GetChildCount(), 3);
    const auto* layer = dynamic_cast<const CtvmlIntegerValue*>(sceneObject->GetChild(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetValue(), 3);
    EXPECT_NE(dynamic_cast<const CtvmlColorValue*>(sceneObject->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<const CtvmlStringValue*>(sceneObject->GetChild(2)), nullptr);
    // A value inside another element inside the preferences is in none of their lists.
    EXPECT_EQ(project->GetPreferences()->GetStringValueCount(), 0);
    // The input gave the project no v or app, yet both are written with their defaults; the colour
    // and the nested string gain their missing attributes in the same way.
    EXPECT_EQ(WriteBody(*document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n<SOBJ>\n<VINT n=\"layer\" v=\"3\"/>\n<VCLR n=\"c\" r=\"0\" g=\"0\" "
              "b=\"0\"/>\n<VSTR n=\"s\" v=\"t\"/>\n</SOBJ>\n<PREFS>\n<X>\n<VSTR n=\"deep\" v=\"\"/>\n</X>\n</PREFS>\n"
              "</TVML>");
}

// A value is at once a child, which fixes where it is written, and an entry in the list of its
// kind, which fixes its index. With integer, colour, integer added in this order, the second
// integer is number 1 in its list but number 2 among the children.
TEST(CtvmlPreferences, ListsEachKindAndWritesAllInTheOrderAdded)
{
    CtvmlDocument written;
    CtvmlPreferences* empty = written.CreateProject()->AddPreferences();
    // Preferences without entries are still written, as an empty element, unlike a binary object
    // of size 0, which is left out.
    EXPECT_EQ(WriteBody(written), "<TVML v=\"1.2.1\" app=\"Tarvell\">\n<PREFS/>\n</TVML>");
    // One field is set on each value, so the expected text also pins the defaults of the others: 0
    // for numbers and an empty name.
    empty->AddIntegerValue()->SetName("a");
    empty->AddColorValue()->SetRed(9);
    empty->AddIntegerValue()->SetValue(-4);
    const std::string body = WriteBody(written);
    EXPECT_EQ(body,
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n<PREFS>\n<VINT n=\"a\" v=\"0\"/>\n<VCLR n=\"\" r=\"9\" g=\"0\" "
              "b=\"0\"/>\n<VINT n=\"\" v=\"-4\"/>\n</PREFS>\n</TVML>");

    // Read back: two entries of one kind stay two, in file order, and the order of all kinds holds.
    auto document = ReadTvml(body);
    const CtvmlPreferences* preferences = document->GetProject()->GetPreferences();
    ASSERT_NE(preferences, nullptr);
    ASSERT_EQ(preferences->GetIntegerValueCount(), 2);
    EXPECT_EQ(preferences->GetIntegerValue(0)->GetName(), "a");
    EXPECT_EQ(preferences->GetIntegerValue(1)->GetValue(), -4);
    ASSERT_EQ(preferences->GetColorValueCount(), 1);
    EXPECT_EQ(preferences->GetColorValue(0)->GetRed(), 9);
    EXPECT_EQ(preferences->GetBooleanValueCount(), 0);
    // There is one colour, so 1 is the first index outside the list.
    ExpectInvalidSubscript([&] { preferences->GetColorValue(1); });
    EXPECT_EQ(WriteBody(*document), body);

    // The lists are filled for a preferences root as well, so they do not depend on a project
    // around it. Both entries are named k, and neither replaces the other.
    auto twice = ReadTvml("<PREFS><VINT n=\"k\" v=\"1\"/><VINT n=\"k\" v=\"2\"/></PREFS>");
    const auto* root = dynamic_cast<const CtvmlPreferences*>(twice->GetRoot());
    ASSERT_NE(root, nullptr);  // a preferences root, and no project
    EXPECT_EQ(twice->GetProject(), nullptr);
    ASSERT_EQ(root->GetIntegerValueCount(), 2);
    EXPECT_EQ(root->GetIntegerValue(1)->GetValue(), 2);
    EXPECT_EQ(WriteBody(*twice), "<PREFS>\n<VINT n=\"k\" v=\"1\"/>\n<VINT n=\"k\" v=\"2\"/>\n</PREFS>");

    // The project keeps the first preferences; a second is a child only, written back in place.
    auto second = ReadTvml("<TVML><PREFS q=\"1\"/><PREFS><VINT/></PREFS></TVML>");
    const CtvmlPreferences* first = second->GetProject()->GetPreferences();
    // Comparing pointers shows that GetPreferences hands out the child itself and not a copy. Its
    // integer count is 0 because the VINT sits in the second preferences.
    EXPECT_EQ(first, second->GetRoot()->GetChild(0));
    EXPECT_EQ(first->GetIntegerValueCount(), 0);
    EXPECT_EQ(
        WriteBody(*second),
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n<PREFS q=\"1\"/>\n<PREFS>\n<VINT n=\"\" v=\"0\"/>\n</PREFS>\n</TVML>");
}

// The standard fixes the sequence mt19937 yields for a seed, so a failure repeats with the same
// bytes. Each byte is the low eight bits of one draw.
std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// The lines of Base64 text between the CDATA markers of a written binary object.
std::vector<std::string> BodyLines(const std::string& written)
{
    const size_t start = written.find("<![CDATA[");
    const size_t end = written.find("]]>");
    EXPECT_TRUE(start != std::string::npos && end != std::string::npos) << written;
    std::vector<std::string> lines;
    // The opening marker is nine characters long. The line feed behind it yields an empty first
    // line, which the loop drops together with any other empty line.
    std::istringstream body(written.substr(start + 9, end - start - 9));
    for (std::string line; std::getline(body, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Making the object the root of a document takes it through the normal writing path, including the
// rule that leaves out an object without bytes. The fixed name lets callers compare the complete
// text.
std::string WriteBinaryObject(const std::vector<uint8_t>& bytes)
{
    CtvmlDocument document;
    auto* blob = new CtvmlBinaryObject;
    // The document owns the object from here on, so it is filled in through the plain pointer and
    // not deleted.
    document.SetRoot(blob);
    blob->SetName("blob");
    blob->SetData(bytes.data(), static_cast<int>(bytes.size()));
    return WriteBody(document);
}

TEST(CtvmlBinaryObject, StoresWholeGroupsAndWritesThemSixtyCharactersALine)
{
    EXPECT_EQ(WriteBinaryObject({}), "");
    // 0xFF followed by two zero bytes splits into the six-bit values 63, 48, 0 and 0, which are
    // the characters /wAA. The s attribute still says 1, the count without the filler.
    EXPECT_EQ(WriteBinaryObject({0xFF}), "<VBLOB n=\"blob\" s=\"1\">\n<![CDATA[\n/wAA\n]]>\n</VBLOB>");
    // "abcd" is stored with two zero bytes, so its last group ends in two zero characters, no "=".
    EXPECT_EQ(BodyLines(WriteBinaryObject({'a', 'b', 'c', 'd'})), std::vector<std::string>{"YWJjZAAA"});

    struct Case {
        size_t bytes;
        std::vector<size_t> lineLengths;
    };
    // Three stored bytes make four characters. 45 bytes give exactly 60, one full line; 46 are
    // stored as 48 and give 64, split into 60 and 4; 2 are stored as 3 and give 4.
    const Case cases[] = {{45, {60}}, {46, {60, 4}}, {90, {60, 60}}, {2, {4}}};
    for (const Case& c : cases) {
        const std::vector<std::string> lines = BodyLines(WriteBinaryObject(RandomBytes(c.bytes, 7)));
        std::vector<size_t> lengths;
        for (const std::string& line : lines)
            lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes << " bytes";
    }

    CtvmlBinaryObject blob;
    EXPECT_EQ(blob.GetData(), nullptr);
    const uint8_t four[] = {1, 2, 3, 4};
    blob.SetData(four, 4);
    EXPECT_EQ(blob.GetSize(), 4);
    ASSERT_NE(blob.GetData(), nullptr);
    // GetSize reports the four bytes that were set, but the buffer is filled with zeros up to the
    // next multiple of three, so reading six bytes stays inside it.
    EXPECT_EQ(std::vector<uint8_t>(blob.GetData(), blob.GetData() + 6), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    // The source lies in the buffer that is being replaced, so SetData has to copy it before the
    // old storage goes. Two bytes from offset 1 are 2 and 3, followed by one filler zero.
    blob.SetData(blob.GetData() + 1, 2);  // its own bytes
    EXPECT_EQ(std::vector<uint8_t>(blob.GetData(), blob.GetData() + 3), (std::vector<uint8_t>{2, 3, 0}));
    // Size 0 empties the object even when the pointer is valid, and GetData returns null again.
    blob.SetData(four, 0);
    EXPECT_EQ(blob.GetSize(), 0);
    EXPECT_EQ(blob.GetData(), nullptr);
}

TEST(CtvmlBinaryObject, LinesStartAtTheDepthOfTheStartTag)
{
    CtvmlDocument document;
    // With its filler zero this splits into 62, 63, 60 and 0, written +/8A, so both Base64
    // characters that are neither letter nor digit appear.
    const uint8_t bytes[] = {0xFB, 0xFF};
    CtvmlBinaryObject* blob = document.CreateProject()->AddPreferences()->AddBinaryObject();
    blob->SetData(bytes, 2);
    // The markers, the Base64 line and the end tag all carry the two tabs of the VBLOB start tag,
    // not a third one as child elements would.
    EXPECT_EQ(
        WriteBody(document, true),
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n\t<PREFS>\n\t\t<VBLOB n=\"\" s=\"2\">\n\t\t<![CDATA[\n\t\t+/8A\n\t\t]]>"
        "\n\t\t</VBLOB>\n\t</PREFS>\n</TVML>");
}

TEST(CtvmlBinaryObject, BodyIsTheStandardEncodingOfTheZeroFilledBytes)
{
    const std::vector<uint8_t> bytes = RandomBytes(1000, 11);  // 1000 is stored as 1002
    win::TemporaryFolder folder;
    std::vector<uint8_t> filled = bytes;
    filled.resize(1002, 0);
    WriteWholeFile(folder.Posix("bytes"), std::string(filled.begin(), filled.end()));
    // The line width has to match the 60 characters of the writer. The input was filled to 1002
    // bytes beforehand, since for 1000 the tool would end its text in = signs. 1002 bytes make
    // 1336 characters: 22 full lines and one of 16.
    const std::string command = "base64 -w 60 '" + folder.Posix("bytes") + "' > '" + folder.Posix("b64") + "'";
    // When the tool is missing or fails, the test ends here instead of comparing against an
    // incomplete reference.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> expected;
    std::istringstream reference(ReadWholeFile(folder.Posix("b64")));
    for (std::string line; std::getline(reference, line);)
        expected.push_back(line);
    EXPECT_EQ(BodyLines(WriteBinaryObject(bytes)), expected);
}

TEST(CtvmlBinaryObject, ManyBytesComeBackThroughTheParser)
{
    // 100000 is one more than a multiple of three, so 100002 bytes are stored and it takes the s
    // attribute to cut the two filler bytes off again on reading.
    const std::vector<uint8_t> bytes = RandomBytes(100000, 20240522);
    CtvmlDocument document;
    CtvmlBinaryObject* blob = document.CreateProject()->AddPreferences()->AddBinaryObject();
    blob->SetName("QT-CodecSettings");
    blob->SetData(bytes.data(), static_cast<int>(bytes.size()));
    const std::string written = WriteToText(document);

    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("prefs.tvp"), written);
    EXPECT_TRUE(XmllintAccepts(folder.Posix("prefs.tvp")));
    CtvmlDocument read;
    CtvmlParser parser;
    ASSERT_TRUE(parser.ParseFile(folder.Windows("prefs.tvp"), read));
    const CtvmlPreferences* preferences = read.GetProject()->GetPreferences();
    ASSERT_EQ(preferences->GetBinaryObjectCount(), 1);
    const CtvmlBinaryObject* readBlob = preferences->GetBinaryObject(0);
    EXPECT_EQ(readBlob->GetName(), "QT-CodecSettings");
    // std::equal below reads as many bytes from GetData as the source has, so the size must be
    // right before it runs.
    ASSERT_EQ(readBlob->GetSize(), 100000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), readBlob->GetData()));
    EXPECT_EQ(WriteToText(read), written);
}

TEST(CtvmlBinaryObject, DecodesPieceByPieceAndSkipsWhatIsNotBase64)
{
    struct Case {
        std::vector<std::string> pieces;
        std::vector<uint8_t> bytes;
    };
    // A character carries six bits. YWJjZA holds 36 bits, which is four bytes with four bits left
    // over; YWJjZ holds 30, which is three bytes with six left over. Bits left at the end of a
    // piece must wait for the next piece, or the split groups would come out wrong.
    const Case cases[] = {
        {{"/wAA"}, {0xFF, 0, 0}},
        {{"\n /w", "AA\n"}, {0xFF, 0, 0}},  // a group split between two pieces
        {{"/", "w", "A", "A"}, {0xFF, 0, 0}},
        {{"YW=Jj\r\t*ZA=="}, {'a', 'b', 'c', 'd'}},  // "=" and other strangers are skipped
        {{"YWJjZA"}, {'a', 'b', 'c', 'd'}},          // the bits of an incomplete last group are dropped
        {{"YWJjZ"}, {'a', 'b', 'c'}},
        {{"\xC3\xA9~"}, {}},
    };
    for (const Case& c : cases) {
        CtvmlBinaryObject blob;
        for (const std::string& piece : c.pieces)
            blob.AddText(piece);
        blob.SetSize(INT32_MAX);  // the size is then the number of bytes decoded
        // GetData is null when nothing was decoded, as in the last case, and an empty vector
        // stands for that.
        const std::vector<uint8_t> decoded = blob.GetData()
                                                 ? std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize())
                                                 : std::vector<uint8_t>{};
        EXPECT_EQ(decoded, c.bytes) << c.pieces[0];
    }
}

TEST(CtvmlBinaryObject, SizeNeverExceedsTheBytesRead)
{
    struct Case {
        const char* text;
        int size;
        const char* written;  // null when the element is left out
    };
    // The size is the smaller of s and the number of bytes decoded, and a negative or absent s
    // gives 0. YWJjZA decodes to four bytes, so an s of 5 becomes 4.
    const Case cases[] = {
        {"<VBLOB n=\"k\" s=\"4\"><![CDATA[YWJjZAAA]]></VBLOB>", 4,
         "<VBLOB n=\"k\" s=\"4\">\n<![CDATA[\nYWJjZAAA\n]]>\n</VBLOB>"},
        // A file that announces more than it holds: callers never get past the bytes decoded.
        {"<VBLOB n=\"k\" s=\"1000\"><![CDATA[YWJj]]></VBLOB>", 3,
         "<VBLOB n=\"k\" s=\"3\">\n<![CDATA[\nYWJj\n]]>\n</VBLOB>"},
        {"<VBLOB s=\"-5\">YWJj</VBLOB>", 0, nullptr},
        {"<VBLOB n=\"k\">YWJj</VBLOB>", 0, nullptr},  // no "s": size 0, left out
        {"<VBLOB s=\"3\"/>", 0, nullptr},
        // Bytes after the last whole group are not written.
        {"<VBLOB n=\"k\" s=\"5\">YWJjZA</VBLOB>", 4, "<VBLOB n=\"k\" s=\"4\">\n<![CDATA[\nYWJj\n]]>\n</VBLOB>"},
        {"<VBLOB n=\"k\" s=\"2\" z=\"q\">YWI</VBLOB>", 2, "<VBLOB n=\"k\" s=\"2\" z=\"q\">\n<![CDATA[\n]]>\n</VBLOB>"},
    };
    for (const Case& c : cases) {
        auto document = ReadTvml(c.text);
        const auto& blob = dynamic_cast<const CtvmlBinaryObject&>(*document->GetRoot());
        EXPECT_EQ(blob.GetSize(), c.size) << c.text;
        EXPECT_EQ(WriteBody(*document), c.written ? c.written : "") << c.text;
    }
}

}  // namespace
