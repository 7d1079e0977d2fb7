/*
 * Checks atom containers from two sides: the toolbox calls build a tree in a handle, and a copy of
 * its bytes is then either read at fixed offsets or parsed back and compared with what was
 * inserted. The damage test starts from one valid container and spoils copies of it. The numeric
 * offsets rest on a 12-byte container header and 20 bytes in front of each atom's content, so a
 * change of layout breaks them.
 */
#include <gtest/gtest.h>

#include <string>

#include "quicktime/Memory.h"
#include "quicktime/MovieFileAtoms.h"
#include "quicktime/QTAtoms.h"
#include "win/ByteOrder.h"

namespace {

// The explicit length keeps zero bytes in the text, and the copy outlives later edits and the
// disposal of the container.
std::string BytesOf(QTAtomContainer container) { return std::string(*container, GetHandleSize(container)); }

TEST(AtomContainers, BuildTheirTreeInThePublishedLayout)
{
    QTAtomContainer container = nullptr;
    ASSERT_EQ(QTNewAtomContainer(&container), noErr);
    const std::string empty = BytesOf(container);
    // 12 bytes of container header and the 20 of a root without children.
    ASSERT_EQ(empty.size(), 32u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(empty.data());
    EXPECT_EQ(win::ReadBigEndian32(bytes + 12), 20u);  // the root: its size...
    EXPECT_EQ(win::ReadBigEndian32(bytes + 16), FourCharCode("sean"));  // ...type...
    EXPECT_EQ(win::ReadBigEndian32(bytes + 20), 1u);  // ...and id

    QTAtom parent = 0;
    ASSERT_EQ(QTInsertChild(container, kParentAtomIsContainer, FourCharCode("imgp"), 1, 1, 0, nullptr, &parent), noErr);
    QTAtom first = 0, second = 0, front = 0;
    const char data[] = "abc";
    // Id 0 asks for a free id and index 0 appends, so these two atoms get ids 1 and 2.
    ASSERT_EQ(QTInsertChild(container, parent, FourCharCode("impn"), 0, 0, 3, data, &first), noErr);
    ASSERT_EQ(QTInsertChild(container, parent, FourCharCode("impn"), 0, 0, 1, data, &second), noErr);
    // Index 1 puts it before the first of its type; id 7 is its own.
    ASSERT_EQ(QTInsertChild(container, parent, FourCharCode("impn"), 7, 1, 0, nullptr, &front), noErr);
    ASSERT_EQ(QTInsertChild(container, kParentAtomIsContainer, FourCharCode("vrnp"), 1, 0, 0, nullptr, nullptr), noErr);
    // The same id twice among the siblings of a type, and a child of a leaf holding data.
    EXPECT_EQ(QTInsertChild(container, parent, FourCharCode("impn"), 7, 0, 0, nullptr, nullptr), paramErr);
    // front holds no data and is 20 bytes long, so front + 20 is the start of its next sibling,
    // the one holding "abc".
    EXPECT_EQ(QTInsertChild(container, front + 20, FourCharCode("impn"), 0, 0, 0, nullptr, nullptr), paramErr);

    QTAtomType type = 0;
    QTAtomID id = 0;
    // Inserting front moved the atoms behind it, so first and second no longer give their atoms'
    // offsets. front still does, as vrnp was appended after imgp.
    ASSERT_EQ(QTGetAtomTypeAndID(container, front, &type, &id), noErr);
    EXPECT_EQ(type, FourCharCode("impn"));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(QTGetAtomTypeAndID(container, front + 1, &type, &id), paramErr) << "not the start of an atom";

    QTAtomNode root;
    std::string error;
    ASSERT_TRUE(ParseAtomContainer(BytesOf(container), root, &error)) << error;
    ASSERT_EQ(root.children.size(), 2u);
    const QTAtomNode* imgp = FindAtom(root, "imgp");
    ASSERT_NE(imgp, nullptr);
    ASSERT_EQ(imgp->children.size(), 3u);
    // In sibling order: front with its own id, then the two appended atoms.
    const int ids[] = {7, 1, 2};  // the chosen ids are the lowest free ones
    const char* contents[] = {"", "abc", "a"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(imgp->children[i].id, ids[i]);
        EXPECT_EQ(imgp->children[i].data, contents[i]);
    }
    // The bracket holds a position counted from 1, not an id: the third impn has id 2, and no
    // sibling has id 3.
    EXPECT_EQ(FindAtom(root, "imgp/impn[3]")->data, "a");
    EXPECT_EQ(FindAtom(root, "imgp/impn[4]"), nullptr);
    EXPECT_NE(FindAtom(root, "vrnp"), nullptr);
    QTDisposeAtomContainer(container);
}

TEST(AtomContainers, DamagedContainersAreRefused)
{
    QTAtomContainer container = nullptr;
    ASSERT_EQ(QTNewAtomContainer(&container), noErr);
    QTAtom parent = 0;
    QTInsertChild(container, kParentAtomIsContainer, FourCharCode("hspa"), 1, 0, 0, nullptr, &parent);
    QTInsertChild(container, parent, FourCharCode("hots"), 4, 0, 5, "12345", nullptr);
    const std::string whole = BytesOf(container);
    QTDisposeAtomContainer(container);

    QTAtomNode root;
    ASSERT_TRUE(ParseAtomContainer(whole, root));
    // The loop stops one byte short of the full length, which has just parsed; the empty prefix is
    // tried too.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ParseAtomContainer(whole.substr(0, length), root)) << "prefix " << length;
    // A child size that passes its parent, and a child count the bytes do not hold.
    std::string bigChild = whole;
    // hspa starts at 32 and its child at 52, so this replaces the child's size. The child needs 20
    // + 5 = 25 bytes, and 40 runs past the end of hspa.
    win::WriteBigEndian32(reinterpret_cast<unsigned char*>(bigChild.data()) + 52, 40);
    EXPECT_FALSE(ParseAtomContainer(bigChild, root));
    std::string moreChildren = whole;
    // Offset 46 lies 14 bytes into hspa, at its child count: it now claims two children where one
    // follows.
    win::WriteBigEndian16(reinterpret_cast<unsigned char*>(moreChildren.data()) + 46, 2);
    EXPECT_FALSE(ParseAtomContainer(moreChildren, root));
}

}  // namespace
