/*
 * Pins down the behaviour of an integer table and of a map that owns such tables. The table checks
 * cover both starting fills, copying, release and the text dump, while the map checks cover
 * replacement, assignment, copying and clearing. The tests pass tables made with new to the map
 * and do not delete them, so ownership moves with Set.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"

namespace {

TEST(CtvIntTable, StartsAsIdentityOrZerosAndCopiesDeeply)
{
    CtvIntTable identity(4, true);
    CtvIntTable zeros(3, false);
    EXPECT_EQ(identity.count, 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(identity.values[i], int(i));
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(zeros.values[i], 0);
    EXPECT_EQ(identity.segmentLength, -1.0);
    EXPECT_EQ(identity.imageWidth, -1);
    EXPECT_EQ(identity.imageHeight, -1);
    EXPECT_EQ(identity.startX, 0.0);

    identity.segmentLength = 12.5;
    identity.directionY = 1;
    CtvIntTable copy(identity);
    // Writing through the copy must leave the original's entry 2 alone, which holds only if the
    // copy has its own array.
    copy.values[2] = 99;
    EXPECT_EQ(identity.values[2], 2);
    EXPECT_EQ(copy.segmentLength, 12.5);
    EXPECT_EQ(copy.directionY, 1.0);

    copy.Release();
    EXPECT_EQ(copy.count, 0u);
    EXPECT_EQ(copy.values, nullptr);
}

TEST(CtvIntTable, DumpWritesTheSizeThenAlignedEntries)
{
    CtvIntTable table(3, true);
    table.values[2] = -75;
    std::ostringstream out;
    table.Dump(out);
    EXPECT_EQ(out.str(), "Size: 3\n  0   0\n  1   1\n  2 -75\n");
}

TEST(CtvIntTableMap, SetReplacesAndDeletesAndAssignSharesNothing)
{
    // ASan sees a table replaced and not deleted (leak) or deleted twice.
    CtvIntTableMap map;
    map.Set(7, new CtvIntTable(2, true));
    map.Set(7, new CtvIntTable(5, false));
    CtvIntTable* same = map.Get(7);
    map.Set(7, same);  // the table it holds already stays
    EXPECT_EQ(map.Get(7)->count, 5u);
    map.Set(3, new CtvIntTable(1, true));
    EXPECT_EQ(map.size(), 2u);
    // Key 3 went in after 7 yet comes first, so iteration follows key order.
    EXPECT_EQ(map.begin()->first, 3);
    EXPECT_EQ(map.Get(4), nullptr);

    CtvIntTableMap copy;
    copy.Set(9, new CtvIntTable(1, false));
    copy.Assign(map);
    EXPECT_EQ(copy.Get(9), nullptr);
    ASSERT_NE(copy.Get(7), nullptr);
    EXPECT_NE(copy.Get(7), map.Get(7));
    copy.Get(7)->values[0] = 42;
    EXPECT_EQ(map.Get(7)->values[0], 0);
    // Assigning a map to itself must not empty it before copying.
    copy.Assign(copy);
    EXPECT_EQ(copy.size(), 2u);

    CtvIntTableMap copied(map);
    EXPECT_NE(copied.Get(3), map.Get(3));
    map.Clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(copied.Get(3)->count, 1u);
}

}  // namespace
