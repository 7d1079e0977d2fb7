/*
 * Checks the generic element and document classes in memory, without parsing or writing. The first
 * tests cover what an element does with text, attributes and children: folding white space,
 * keeping order and refusing bad indexes. The others cover ownership: a document keeps one root,
 * and destroying it destroys the whole tree. Elements that count themselves in g_liveElements show
 * that typed lists refer to children without owning them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "project/CtvmlChildList.h"
#include "project/CxmlAttribute.h"
#include "project/CxmlDocument.h"
#include "project/CxmlElement.h"

namespace {

// A run of blanks, TABs and line feeds becomes one blank, or one line feed once the line is long
// enough: 79 bytes keep the blank, 100 break. In the case of two chunks, z would be byte 80 if the
// column carried on, and the blank behind it would turn into a line feed.
TEST(CxmlElement, AddTextFoldsWhiteSpaceOfEachChunk)
{
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::string expected;
    };
    const std::string hundred(100, 'y');
    const Case cases[] = {
        {"runs of blanks, TABs and line feeds", {"  a\tb \n\n c  "}, "a b c "},
        {"a separator after 80 bytes breaks the line", {hundred + " x"}, hundred + "\nx"},
        {"carriage return is an ordinary byte", {"\r\n"}, "\r "},
        {"each chunk drops its leading white space", {"ab ", " cd"}, "ab cd"},
        {"white space alone adds nothing", {"\n\t\t  \n"}, ""},
        {"the column restarts with each chunk", {std::string(79, 'y'), "z w"}, std::string(79, 'y') + "z w"},
        {"the column restarts after a line break",
         {hundred + " " + std::string(79, 'y') + " v"}, hundred + "\n" + std::string(79, 'y') + " v"},
    };
    for (const Case& c : cases) {
        CxmlElement element("E");
        for (const std::string& chunk : c.chunks)
            element.AddText(chunk);
        EXPECT_EQ(element.GetText(), c.expected) << c.what;
    }
}

TEST(CxmlElement, GettersOutsideTheListsThrowOutOfRange)
{
    CxmlElement element("E");
    element.AddAttribute("a", "1");
    element.AddNewChild("C");
    // Each list holds one entry, so these are the index below the range, the first one past it and
    // one further on.
    for (int index : {-1, 1, 2}) {
        try {
            element.GetAttribute(index);
            // Reached when the getter returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "attribute " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
        try {
            element.GetChild(index);
            ADD_FAILURE() << "child " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
    }
    EXPECT_EQ(element.GetAttribute(0)->GetValue(), "1");
    EXPECT_EQ(element.GetChild(0)->GetTag(), "C");
}

TEST(CxmlElement, AttributesAndChildrenKeepTheirOrder)
{
    CxmlElement element("E");
    element.AddAttribute("z", "1");
    // This attribute is destroyed before the element, as it was declared later, so the element
    // needs a copy of its own.
    const CxmlAttribute kept("a", "2");
    element.AddAttributeCopy(kept);
    element.AddChild(nullptr);
    element.AddNewChild("B");
    element.AddChild(new CxmlElement("A"));
    ASSERT_EQ(element.GetAttributeCount(), 2);
    EXPECT_EQ(element.GetAttribute(0)->GetName(), "z");
    EXPECT_EQ(element.GetAttribute(1)->GetName(), "a");
    EXPECT_EQ(element.GetAttribute(1)->GetValue(), "2");
    ASSERT_EQ(element.GetChildCount(), 2);  // the null child was ignored
    EXPECT_EQ(element.GetChild(0)->GetTag(), "B");
    EXPECT_EQ(element.GetChild(1)->GetTag(), "A");
}

// A second root is refused in two ways, false from SetRoot and null from CreateRoot, and the first
// root stays in place.
TEST(CxmlDocument, KeepsItsFirstRootForGood)
{
    CxmlDocument document;
    EXPECT_EQ(document.GetRoot(), nullptr);
    CxmlElement* root = document.CreateRoot("A");
    ASSERT_NE(root, nullptr);
    CxmlElement other("B");
    EXPECT_FALSE(document.SetRoot(&other));  // stays with the caller: destroyed on the stack
    EXPECT_EQ(document.CreateRoot("C"), nullptr);
    EXPECT_EQ(document.GetRoot(), root);
}

// Counts the live elements, to see that a tree destroys each exactly once.
int g_liveElements = 0;

// The destructor is virtual, so the count also falls when the tree deletes the object through a
// pointer to its base.
class CountedElement : public CxmlElement {
public:
    CountedElement() : CxmlElement("N") { ++g_liveElements; }
    ~CountedElement() override { --g_liveElements; }
};

// AddNew makes the object a child of this element and also records it in the member. The members
// are destroyed before the base class, so they must not delete what they refer to.
class ListingElement : public CountedElement {
public:
    CountedElement* AddListed() { return m_listed.AddNew(*this); }
    CountedElement* AddFirst() { return m_first.AddNew(*this); }
    const CtvmlChildList<CountedElement>& Listed() const { return m_listed; }
    CountedElement* First() const { return m_first.Get(); }

private:
    CtvmlChildList<CountedElement> m_listed;
    CtvmlFirstChild<CountedElement> m_first;
};

TEST(CxmlDocument, DestroysEveryElementOnceAlsoThoseInTypedLists)
{
    {
        CxmlDocument document;
        auto* root = new ListingElement;
        ASSERT_TRUE(document.SetRoot(root));
        root->AddListed()->AddChild(new CountedElement);
        root->AddListed();
        CountedElement* first = root->AddFirst();
        root->AddFirst();
        root->AddChild(new CountedElement);
        // The root, two listed elements, the child of the first one, two from AddFirst and one
        // plain child make 7. Five of them are direct children of the root; the second AddFirst
        // adds a child but leaves First unchanged.
        EXPECT_EQ(g_liveElements, 7);
        EXPECT_EQ(root->GetChildCount(), 5);
        EXPECT_EQ(root->Listed().GetCount(), 2);
        EXPECT_EQ(root->First(), first);
        EXPECT_THROW(root->Listed().Get(2), std::out_of_range);
    }
    EXPECT_EQ(g_liveElements, 0);
}

}  // namespace
