/*
 * Checks the project document from both ends: what a new or parsed TVML root holds and writes, and
 * how the parser hangs typed elements under their parents. Documents are written to text or parsed
 * from bytes, then compared with exact strings and child positions. The last test uses small
 * element classes and a parser of its own, so the attaching step is tested apart from the real
 * elements.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "project/CtvmlChildList.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "XmlTestFiles.h"
#include "win/TemporaryFolder.h"

namespace {

// An unset path and a wrs of 0 are left out of the text, while the version is written even when it
// was set to an empty string. The largest 32-bit value shows that wrs is written unsigned.
TEST(CtvmlProject, NewProjectWritesVersionAndAppOnly)
{
    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(document.GetProject(), project);
    EXPECT_EQ(document.GetRoot(), project);
    EXPECT_EQ(WriteToText(document), kStandaloneDeclaration + "<TVML v=\"1.2.1\" app=\"Tarvell\"/>\n");

    project->SetVersion("");
    project->SetPath("/C:/dir/a.tvs");
    project->SetWrs(4294967295u);
    EXPECT_EQ(WriteToText(document),
              kStandaloneDeclaration + "<TVML v=\"\" app=\"Tarvell\" path=\"/C:/dir/a.tvs\" wrs=\"4294967295\"/>\n");

    EXPECT_EQ(document.CreateProject(), nullptr);  // nothing is made that nobody would own
    EXPECT_EQ(document.GetProject(), project);
}

TEST(CtvmlProject, ReadsItsAttributes)
{
    struct Case {
        const char* attributes;
        const char* version;
        const char* app;
        const char* path;
        uint32_t wrs;
    };
    // A missing attribute keeps its default, but a present empty v replaces it. Numbers are read
    // from their leading digits: "12abc" gives 12, "x" gives 0, and "-1" wraps to 4294967295.
    const Case cases[] = {
        {"", "1.2.1", "Tarvell", "", 0},
        {"v=\"1.0\" app=\"Seamer 2\" path=\"/C:/x.tvs\" wrs=\"5\"", "1.0", "Seamer 2", "/C:/x.tvs", 5},
        {"wrs=\"12abc\"", "1.2.1", "Tarvell", "", 12},
        {"wrs=\"-1\"", "1.2.1", "Tarvell", "", 4294967295u},
        {"v=\"\" wrs=\"x\"", "", "Tarvell", "", 0},
    };
    win::TemporaryFolder folder;
    for (const Case& c : cases) {
        CtvmlDocument document;
        CtvmlParser parser;
        ASSERT_TRUE(ParseBytes(folder, std::string("<TVML ") + c.attributes + "/>", parser, document)) << c.attributes;
        const CtvmlProject* project = document.GetProject();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->GetVersion(), c.version) << c.attributes;
        EXPECT_EQ(project->GetApp(), c.app) << c.attributes;
        EXPECT_EQ(project->GetPath(), c.path) << c.attributes;
        EXPECT_EQ(project->GetWrs(), c.wrs) << c.attributes;
        // Attributes the class knows go to its own fields and must not also stay in the generic
        // attribute list, or they would be held twice.
        EXPECT_EQ(project->GetAttributeCount(), 0) << c.attributes;
    }
}

// The parse itself succeeds with a foreign root; only the project lookup comes back null, because
// it looks at the root and not at elements further down.
TEST(CtvmlDocument, RootOtherThanTvmlHasNoProject)
{
    win::TemporaryFolder folder;
    CtvmlDocument document;
    CtvmlParser parser;
    ASSERT_TRUE(ParseBytes(folder, "<PROJECT><TVML v=\"2\"/></PROJECT>", parser, document));
    EXPECT_EQ(document.GetProject(), nullptr);
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetRoot()->GetTag(), "PROJECT");
    // Inside another element a TVML is a project all the same, attached as a plain child.
    auto* nested = dynamic_cast<CtvmlProject*>(document.GetRoot()->GetChild(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetVersion(), "2");
}

// Element classes as the later ones are made: a parent that lists one kind of child and keeps
// the first of another, read through the parser's attaching step.
class FakeChild : public CxmlElement {
public:
    FakeChild() : CxmlElement("FC") {}
};

class FakeFirst : public CxmlElement {
public:
    FakeFirst() : CxmlElement("FF") {}
};

// Both holders add the new element as an ordinary child of this parent as well, so the child order
// covers everything, while the holders give typed access: the list to each FC, the other to the
// first FF alone.
class FakeParent : public CxmlElement {
public:
    FakeParent() : CxmlElement("FP") {}
    FakeChild* AddChildOfList() { return m_list.AddNew(*this); }
    FakeFirst* AddFirst() { return m_first.AddNew(*this); }
    int GetListCount() const { return m_list.GetCount(); }
    FakeChild* GetListed(int index) const { return m_list.Get(index); }
    FakeFirst* GetFirst() const { return m_first.Get(); }

private:
    CtvmlChildList<FakeChild> m_list;
    CtvmlFirstChild<FakeFirst> m_first;
};

class FakeParser : public CtvmlParser {
public:
    // Chooses the class by tag and hands the parent to AttachElement along with the adders that
    // may take it. An adder applies when both the parent's tag and its class fit; otherwise the
    // typed element is attached as a plain child. Other tags, such as G here, go to the base
    // parser.
    CxmlElement* StartElement(CxmlElement* element, CxmlElement* parent) override
    {
        if (element->GetTag() == "FP")
            return AttachElement<FakeParent>(parent);
        if (element->GetTag() == "FC")
            return AttachElement<FakeChild>(parent, CtvmlParentAdder<FakeChild, FakeParent>{"FP", &FakeParent::AddChildOfList});
        if (element->GetTag() == "FF")  // G matches by tag but is no FakeParent: a plain child
            return AttachElement<FakeFirst>(parent, CtvmlParentAdder<FakeFirst, FakeParent>{"FP", &FakeParent::AddFirst},
                                            CtvmlParentAdder<FakeFirst, FakeParent>{"G", &FakeParent::AddFirst});
        return CtvmlParser::StartElement(element, parent);
    }
};

TEST(CtvmlParser, TypedElementsAttachThroughTheirParentsAdder)
{
    win::TemporaryFolder folder;
    // Laid out with one tag per line, as the writer does without indentation, so the same string
    // serves as the expected output at the end.
    const std::string text = "<FP>\n<FC/>\n<G>\n<FC/>\n<FF/>\n</G>\n<FF/>\n<FC/>\n<FF/>\n</FP>\n";
    CtvmlDocument document;
    FakeParser parser;
    ASSERT_TRUE(ParseBytes(folder, text, parser, document));
    auto* parent = dynamic_cast<FakeParent*>(document.GetRoot());
    ASSERT_NE(parent, nullptr);
    // The children are FC, G, FF, FC, FF at positions 0 to 4, so the list holds positions 0 and 3;
    // the FC inside G is not counted.
    ASSERT_EQ(parent->GetChildCount(), 5);
    EXPECT_EQ(parent->GetListCount(), 2);
    EXPECT_EQ(parent->GetListed(0), parent->GetChild(0));
    EXPECT_EQ(parent->GetListed(1), parent->GetChild(3));
    EXPECT_EQ(parent->GetFirst(), parent->GetChild(2));  // the second FF stays a child only
    // Under a parent that does not list them (G is generic) the elements are typed and kept.
    const CxmlElement* generic = parent->GetChild(1);
    ASSERT_EQ(generic->GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<FakeChild*>(generic->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<FakeFirst*>(generic->GetChild(1)), nullptr);
    // The list holds two elements, so index 2 is the first one past its end. ADD_FAILURE throws
    // nothing, so the catch block runs only for the expected exception, whose message must match
    // exactly.
    try {
        parent->GetListed(2);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
    // The second FF and the children of G are in no typed holder, yet they are written in place:
    // output follows the child order.
    EXPECT_EQ(WriteToText(document), kStandaloneDeclaration + text);
}

}  // namespace
