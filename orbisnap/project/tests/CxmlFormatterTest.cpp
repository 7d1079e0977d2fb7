/*
 * Compares the exact text the formatter produces, from single attributes up to whole documents.
 * AttributeText hands a fresh formatter on a string stream to a callable and returns what it
 * wrote, so the number, list and escaping tests need no tree. The document tests build small trees
 * and write them with and without indentation. Index lists and numbers are also read back through
 * CxmlTranscoder, because both directions have to agree.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "project/CxmlDocument.h"
#include "project/CxmlElement.h"
#include "project/CxmlFormatter.h"
#include "project/CxmlTranscoder.h"
#include "XmlTestFiles.h"
#include "win/testing/GlobalLocale.h"

namespace {

// The attribute text one formatter call writes.
template <class Write>
std::string AttributeText(Write write)
{
    // The expected texts start with a blank because an attribute writes its own separator in front
    // of its name.
    std::ostringstream stream;
    CxmlFormatter formatter(stream, false);
    write(formatter);
    return stream.str();
}

// Stands for an element the writer has to leave out. It gets a child in the tree test to show that
// the whole subtree goes with it.
class DefaultElement : public CxmlElement {
public:
    DefaultElement() : CxmlElement("D") {}
    bool IsDefault() const override { return true; }
};

TEST(CxmlFormatter, DocumentWithoutRootIsTheDeclarationAlone)
{
    CxmlDocument document;
    EXPECT_EQ(WriteToText(document), kStandaloneDeclaration);
}

// The root's tag names the document type and the constructor argument names the DTD file, with
// .dtd added.
TEST(CxmlFormatter, DtdNameGivesDoctypeLineInsteadOfStandalone)
{
    CxmlDocument document("tvml");
    document.CreateRoot("A");
    EXPECT_EQ(WriteToText(document),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE A SYSTEM \"tvml.dtd\">\n<A/>\n");
}

TEST(CxmlFormatter, WritesTheTreeWithAndWithoutIndentation)
{
    CxmlDocument document;
    CxmlElement* root = document.CreateRoot("A");
    root->AddAttribute("k", "v");
    CxmlElement* b = root->AddNewChild("B");
    b->AddNewChild("C")->SetText("t");
    b->AddNewChild("E");
    root->AddNewChild("W")->SetText("intro");
    root->GetChild(1)->AddNewChild("X");
    CxmlElement* skipped = new DefaultElement;
    skipped->AddNewChild("Y");
    root->AddChild(skipped);

    // An element with text alone stays on one line. Once it has a child too, as W does, the text
    // moves to a line of its own, and that line gets no tabs even in indented output, since they
    // would add to the text.
    EXPECT_EQ(WriteToText(document, false), kStandaloneDeclaration +
                                                "<A k=\"v\">\n<B>\n<C>t</C>\n<E/>\n</B>\n"
                                                "<W>\nintro\n<X/>\n</W>\n</A>\n");
    EXPECT_EQ(WriteToText(document, true), kStandaloneDeclaration +
                                               "<A k=\"v\">\n\t<B>\n\t\t<C>t</C>\n\t\t<E/>\n\t</B>\n"
                                               "\t<W>\nintro\n\t\t<X/>\n\t</W>\n</A>\n");
    // The stream function indents, and it returns the stream it was given so that calls can be
    // chained.
    std::ostringstream stream;
    EXPECT_EQ(&CxmlWriteDocumentToStream(stream, document), &stream);
    EXPECT_EQ(stream.str(), WriteToText(document, true));
}

TEST(CxmlFormatter, RealsHaveSixSignificantDigitsAfterTheScale)
{
    struct Case {
        double value;
        uint32_t scale;
        const char* expected;
    };
    // A scale other than 0 rounds to steps of 1/scale before printing: 0.123456789 times 1000 is
    // about 123.46, rounded to 123 and written as 0.123. Halves go up, so 0.5 becomes 1 while -0.5
    // becomes 0, written without a sign. Scale 0 skips this step.
    const Case cases[] = {
        {0.123456789, 1000, " r=\"0.123\""},
        {0.123456789, 0, " r=\"0.123457\""},
        {1234567.0, 0, " r=\"1.23457e+06\""},
        {0.0005, 1000, " r=\"0.001\""},  // halves round upward
        {-0.0005, 1000, " r=\"0\""},
        {0.00001, 0, " r=\"1e-05\""},
        {-2.5, 0, " r=\"-2.5\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttributeText([&](CxmlFormatter& f) { f.WriteRealAttribute("r", c.value, c.scale); }), c.expected)
            << c.value << " scale " << c.scale;
}

TEST(CxmlFormatter, IntegersAndFlags)
{
    EXPECT_EQ(AttributeText([](CxmlFormatter& f) {
                  f.WriteIntAttribute("i", -5);
                  f.WriteUIntAttribute("u", 4294967295u);
                  f.WriteBoolAttribute("t", true);
                  f.WriteBoolAttribute("f", false);
              }),
              " i=\"-5\" u=\"4294967295\" t=\"1\" f=\"0\"");
}

TEST(CxmlFormatter, IndexListsWithAndWithoutRuns)
{
    struct Case {
        std::vector<int32_t> values;
        bool compress;
        const char* expected;
    };
    // A run needs at least three rising neighbours, so 5 6 stays as it is, 1 2 3 becomes 1-3, and
    // a falling list is not shortened. Values are written unsigned, which turns -1 into
    // 4294967295.
    const Case cases[] = {
        {{5, 6}, true, "5 6"},
        {{1, 2, 3}, true, "1-3"},
        {{4, 3, 2}, true, "4 3 2"},
        {{7}, true, "7"},
        {{}, true, ""},
        {{3, 4, 5, 6, 9, 10, 12}, true, "3-6 9 10 12"},
        {{3, 4, 5, 6, 9, 10, 12}, false, "3 4 5 6 9 10 12"},
        {{-1, 0}, true, "4294967295 0"},  // no run across the wrap
        {{0, 1, 2, 3}, true, "0 1-3"},  // 0 is kept, and opens no run that would read back wrong
        {{0, 0}, false, "0 0"},
    };
    for (const Case& c : cases) {
        const std::string text =
            AttributeText([&](CxmlFormatter& f) { f.WriteIndexList("l", c.values, c.compress); });
        EXPECT_EQ(text, std::string(" l=\"") + c.expected + "\"") << c.expected;
        std::vector<int32_t> readBack;
        // Each expected text must also decode to the original list, which checks that shortening
        // loses nothing.
        CxmlTranscoder().ToIndexList(c.expected, readBack);
        EXPECT_EQ(readBack, c.values) << c.expected;
    }
}

TEST(CxmlFormatter, EscapesWhatXmlWouldNotReadBack)
{
    // An XML reader turns a raw TAB or line break in an attribute into a blank, so these are
    // written as character references. Other control characters are not allowed in XML 1.0 and
    // become question marks. The apostrophe can stay, as the value is in double quotes.
    EXPECT_EQ(AttributeText([](CxmlFormatter& f) { f.WriteAttribute("a", "&<>\"'\t\n\r\x01\x1f\xE9"); }),
              " a=\"&amp;&lt;&gt;&quot;'&#9;&#10;&#13;??\xE9\"");
    CxmlElement element("E");
    // In element text TAB and line feed survive reading and stay raw, but a bare carriage return
    // would be read as a line feed and needs its reference.
    element.SetText("a&b<c>d\re\x02\t\n\"\xE9");
    EXPECT_EQ(AttributeText([&](CxmlFormatter& f) { element.WriteText(f); }),
              "a&amp;b&lt;c&gt;d&#13;e?\t\n\"\xE9");
    // Elements that make their own text get it byte for byte, up to a zero byte.
    EXPECT_EQ(AttributeText([](CxmlFormatter& f) { f.WriteText(std::string_view("1 <2>\0hidden", 12)); }), "1 <2>");
}

TEST(CxmlFormatter, NumbersIgnoreTheUsersLocale)
{
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    // Without a locale that uses a decimal comma the checks below would pass without proving
    // anything.
    ASSERT_TRUE(french.Active()) << "the locale fr_FR.UTF-8 is missing: run scripts/setup";
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    EXPECT_EQ(AttributeText([](CxmlFormatter& f) {
                  f.WriteRealAttribute("r", 1.5, 0);
                  f.WriteRealAttribute("e", 1234567.0, 0);
                  f.WriteIntAttribute("i", 1234567);
              }),
              " r=\"1.5\" e=\"1.23457e+06\" i=\"1234567\"");
    EXPECT_EQ(CxmlTranscoder::ToReal("1.5"), 1.5);
    // The comma ends the number even under this locale, so the part after it is ignored.
    EXPECT_EQ(CxmlTranscoder::ToReal("1,5"), 1.0);
    EXPECT_EQ(CxmlTranscoder::ToReal("-2.25e1"), -22.5);
}

}  // namespace
