/*
 * Runs files through the parser and checks the tree, the return value and the text written back.
 * Most tests pass bytes to ParseBytes, and some write a file and call ParseFile with its Windows
 * path. The first tests cover reading and writing back, character data and encodings. The rest
 * cover input that must fail or be limited: broken files, external entities, entity expansion and
 * deep nesting. After such a failure the document still holds what was read before it, and several
 * tests rely on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/CtvmlDocument.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CxmlAttribute.h"
#include "project/CxmlDocument.h"
#include "project/CxmlElement.h"
#include "project/CxmlParser.h"
#include "XmlTestFiles.h"
#include "win/TemporaryFolder.h"

namespace {

// Remembers what reaches the error hooks.
class RecordingParser : public CxmlParser {
public:
    // A report keeps the line, so a test can check where parsing stopped as well as that it did.
    void FatalError(uint32_t line, const std::string& message) override { fatal.push_back({line, message}); }
    void ReportError(const std::string& message) override { reported.push_back(message); }

    struct Report {
        uint32_t line;
        std::string message;
    };
    std::vector<Report> fatal;
    std::vector<std::string> reported;
};

// Follows the first child at each level, which gives the full depth for the chains built here,
// where an element has at most one child. A null element has depth 0. The loop needs no recursion,
// so the depth of the tree does not use up the stack.
int Depth(const CxmlElement* element)
{
    int depth = 0;
    for (; element; element = element->GetChildCount() ? element->GetChild(0) : nullptr)
        ++depth;
    return depth;
}

TEST(CtvmlParser, UnknownTagsReadAndWriteBackCanonically)
{
    win::TemporaryFolder folder;
    // Holds what the parser drops or changes: comments, processing instructions, CRLF line ends,
    // character references, a CDATA section and a TVML element nested inside another.
    const std::string input =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
        "<!-- written by hand -->\r\n"
        "<TVML v=\"1.2\" app=\"Test &amp; Co\" extra=\"caf\xE9\" wrs=\"7\">\r\n"
        "  <?tool keep out?>\r\n"
        "  <NOTE b=\"2\" a=\"1\" c=\"&lt;&#65;&gt;&quot;\">  Some   text\r\n"
        "    on two lines &amp; more &#233; <![CDATA[<raw>]]>  </NOTE>\r\n"
        "  <GROUP kind=\"x\">\r\n"
        "    head\r\n"
        "    <ITEM/><!-- between -->\r\n"
        "    <TVML v=\"9\"><ITEM n=\"1\">&#x41;&#66;</ITEM></TVML>\r\n"
        "  </GROUP>\r\n"
        "</TVML>\r\n";
    // The project's own attributes come first and the unknown one, extra, after them, although the
    // input has extra before wrs. The nested TVML gets a default app because its input had none.
    const std::string expected = kStandaloneDeclaration +
                                 "<TVML v=\"1.2\" app=\"Test &amp; Co\" wrs=\"7\" extra=\"caf\xE9\">\n"
                                 "<NOTE b=\"2\" a=\"1\" c=\"&lt;A&gt;&quot;\">Some text on two lines &amp; more \xE9 "
                                 "&lt;raw&gt; </NOTE>\n"
                                 "<GROUP kind=\"x\">\n"
                                 "head \n"
                                 "<ITEM/>\n"
                                 "<TVML v=\"9\" app=\"Tarvell\">\n"
                                 "<ITEM n=\"1\">AB</ITEM>\n"
                                 "</TVML>\n"
                                 "</GROUP>\n"
                                 "</TVML>\n";
    // The comma operator writes the file before its path is passed on. The fixture itself must be
    // well formed, or a failure below would say nothing about the parser.
    ASSERT_TRUE(XmllintAccepts((WriteWholeFile(folder.Posix("fixture.xml"), input), folder.Posix("fixture.xml"))));

    std::string written = input;
    // The second pass reads what the first one wrote and expects the same text, so the written
    // form no longer changes.
    for (int pass = 0; pass < 2; ++pass) {
        CtvmlDocument document;
        CtvmlParser parser;
        ASSERT_TRUE(ParseBytes(folder, written, parser, document)) << "pass " << pass;
        ASSERT_NE(document.GetProject(), nullptr);
        EXPECT_EQ(document.GetProject()->GetApp(), "Test & Co");
        written = WriteToText(document);
        EXPECT_EQ(written, expected) << "pass " << pass;
        WriteWholeFile(folder.Posix("out.xml"), written);
        EXPECT_TRUE(XmllintAccepts(folder.Posix("out.xml")));
    }
}

TEST(CxmlParser, SpecialCharactersReadBackEqual)
{
    win::TemporaryFolder folder;
    // Has the characters that need escaping, white space that attribute reading would alter, a
    // control character and a Latin-1 byte.
    const std::string value = "a&b<c>d\"e'f\tg\nh\ri\x01j \xE9";
    CxmlDocument written;
    CxmlElement* root = written.CreateRoot("R");
    root->AddAttribute("v", value);
    // Single blanks and no leading white space, so the folding done on reading leaves this text as
    // it is. The carriage return at the end survives through its character reference.
    root->AddNewChild("T")->SetText("x&y <z> w\r");
    WriteWholeFile(folder.Posix("special.xml"), WriteToText(written));
    EXPECT_TRUE(XmllintAccepts(folder.Posix("special.xml")));

    CxmlDocument read;
    CxmlParser parser;
    ASSERT_TRUE(parser.ParseFile(folder.Windows("special.xml"), read));
    // The control character has no form in XML 1.0 and was written as a question mark, so it is
    // the one difference to expect.
    std::string expectedValue = value;
    expectedValue[expectedValue.find('\x01')] = '?';
    EXPECT_EQ(read.GetRoot()->GetAttribute(0)->GetValue(), expectedValue);
    EXPECT_EQ(read.GetRoot()->GetChild(0)->GetText(), "x&y <z> w\r");
}

TEST(CxmlParser, CharacterDataSplitByTheLibraryFoldsAsOneText)
{
    win::TemporaryFolder folder;
    CxmlDocument document;
    CxmlParser parser;
    // References can split the text into pieces, and folding each piece by itself would lose the
    // blank in front of y. The pieces are therefore joined up to the next tag. The text behind B
    // is a new chunk and loses its leading blank, which is why z and tail meet.
    ASSERT_TRUE(ParseBytes(folder, "<A>x &#233; y &amp; z<B/> tail\n</A>", parser, document));
    EXPECT_EQ(document.GetRoot()->GetText(), "x \xE9 y & ztail ");
}

TEST(CxmlParser, CharactersBeyondLatin1ArriveAsQuestionMarks)
{
    win::TemporaryFolder folder;
    CxmlDocument document;
    CxmlParser parser;
    // One question mark stands for one character, not for one byte: the euro sign has three bytes
    // in UTF-8 and the last character four. The character E9 fits Latin-1 and becomes a single
    // byte.
    ASSERT_TRUE(ParseBytes(folder,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<A p=\"\xE2\x82\xAC&#8364;\xC3\xA9\">\xE2\x82\xAC 1 &#8364; \xF0\x9F\x98\x80</A>",
                           parser, document));
    EXPECT_EQ(document.GetRoot()->GetAttribute(0)->GetValue(), "??\xE9");
    EXPECT_EQ(document.GetRoot()->GetText(), "? 1 ? ?");
}

TEST(CxmlParser, GarbageAfterTheRootFailsAndKeepsWhatWasRead)
{
    win::TemporaryFolder folder;
    CxmlDocument document;
    RecordingParser parser;
    EXPECT_FALSE(ParseBytes(folder, "<A>\n<B/>\n</A>\n<junk", parser, document));
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 1);
    ASSERT_FALSE(parser.fatal.empty());
    EXPECT_EQ(parser.fatal[0].line, 4u);
    EXPECT_FALSE(parser.fatal[0].message.empty());
}

TEST(CxmlParser, BadInputFailsWithoutHarm)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* what;
        const char* bytes;  // null: no file is written
        std::string path;
    };
    // Cases with null bytes write nothing: their paths name a file that is not there, the folder
    // itself and a drive without a mapping.
    const Case cases[] = {
        {"empty file", "", folder.Windows("in.xml")},
        {"truncated", "<A><B x=\"1\"><C>te", folder.Windows("in.xml")},
        {"mismatched tags", "<A><B></A></B>", folder.Windows("in.xml")},
        {"unquoted attribute", "<A x=1/>", folder.Windows("in.xml")},
        {"binary", "\x01\x02\xFF\xFE\x00", folder.Windows("in.xml")},
        {"undeclared entity", "<A>&nothing;</A>", folder.Windows("in.xml")},
        {"missing file", nullptr, folder.Windows("absent.xml")},
        {"folder", nullptr, folder.WindowsPath()},
        {"unmapped drive", nullptr, "Q:\\no\\such.xml"},
    };
    for (const Case& c : cases) {
        if (c.bytes)
            WriteWholeFile(folder.Posix("in.xml"), c.bytes);
        CtvmlDocument document;
        CtvmlParser parser;
        EXPECT_FALSE(parser.ParseFile(c.path, document)) << c.what;
        WriteToText(document);  // whatever was read stays usable
    }
}

TEST(CxmlParser, NothingOutsideTheFileReachesTheTree)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("secret.txt"), "SECRET");
    // Offers the text in two ways, as a default attribute of A and as an entity, so that loading
    // this file would show in the tree.
    WriteWholeFile(folder.Posix("secret.dtd"), "<!ATTLIST A leak CDATA \"SECRET\"><!ENTITY s \"SECRET\">");
    {
        // The external DTD is not read: its default attribute does not appear.
        CxmlDocument document;
        CxmlParser parser;
        // Naming an external DTD is no error; parsing succeeds without it.
        EXPECT_TRUE(ParseBytes(folder, "<!DOCTYPE A SYSTEM \"" + folder.Posix("secret.dtd") + "\"><A/>", parser, document));
        ASSERT_NE(document.GetRoot(), nullptr);
        EXPECT_EQ(document.GetRoot()->GetAttributeCount(), 0);
    }
    // The entity is tried as a plain path and as a file URL. Here the document uses the entity, so
    // leaving it unresolved makes parsing fail.
    for (const std::string& systemId : {folder.Posix("secret.txt"), "file://" + folder.Posix("secret.txt")}) {
        CxmlDocument document;
        CxmlParser parser;
        EXPECT_FALSE(ParseBytes(folder, "<!DOCTYPE A [<!ENTITY x SYSTEM \"" + systemId + "\">]><A>&x;</A>", parser, document));
        // The start tag of A comes before the reference, so the root exists even though parsing
        // failed.
        ASSERT_NE(document.GetRoot(), nullptr);
        EXPECT_EQ(document.GetRoot()->GetText().find("SECRET"), std::string::npos) << systemId;
    }
}

TEST(CxmlParser, EntityExpansionBombStopsBeforeExpanding)
{
    win::TemporaryFolder folder;
    std::string bomb = "<!DOCTYPE A [<!ENTITY l0 \"lol\">";
    // Each level refers ten times to the one below, so l9 would expand to a billion copies of lol,
    // three billion bytes, from a text of well under a thousand.
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&l" + std::to_string(level - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><A>&l9;</A>";
    CxmlDocument document;
    CxmlParser parser;
    // The expansion limit stops it; how fast is the benchmark's business, not this test's.
    EXPECT_FALSE(ParseBytes(folder, bomb, parser, document));
    ASSERT_NE(document.GetRoot(), nullptr);
    // A generous bound: some text may have arrived before the stop, but nothing near the full
    // expansion.
    EXPECT_LT(document.GetRoot()->GetText().size(), 100000u);
}

TEST(CxmlParser, NestingDeeperThanTheCapFails)
{
    win::TemporaryFolder folder;
    // Opens depth elements inside each other and closes them all: nested(2) has two start tags
    // followed by two end tags.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<E>";
        for (int i = 0; i < depth; ++i)
            text += "</E>";
        return text;
    };
    {
        CxmlDocument document;
        CxmlParser parser;
        // The cap itself is still allowed; the first depth to fail is one more.
        EXPECT_TRUE(ParseBytes(folder, nested(CxmlParser::kMaxDepth), parser, document));
        EXPECT_EQ(Depth(document.GetRoot()), CxmlParser::kMaxDepth);
    }
    for (int depth : {CxmlParser::kMaxDepth + 1, 100000}) {
        CxmlDocument document;
        RecordingParser parser;
        EXPECT_FALSE(ParseBytes(folder, nested(depth), parser, document)) << depth;
        // The tree stops at the cap however deep the input goes, so later walks over it have a
        // known limit.
        EXPECT_EQ(Depth(document.GetRoot()), CxmlParser::kMaxDepth);
    }
}

// Parsing succeeds although nothing is stored. Children and text of the dropped element must go
// with it and not end up in the root that is already there.
TEST(CxmlParser, TopElementIsDroppedWithItsSubtreeWhenTheDocumentHasARoot)
{
    win::TemporaryFolder folder;
    CxmlDocument document;
    document.CreateRoot("X");
    CxmlParser parser;
    ASSERT_TRUE(ParseBytes(folder, "<A><B/>text</A>", parser, document));
    EXPECT_EQ(document.GetRoot()->GetTag(), "X");
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(document.GetRoot()->GetText(), "");
}

}  // namespace
