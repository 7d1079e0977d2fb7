/*
 * Checks the mosaic's bookkeeping of shots: their sizes, groups, pairwise links and equalization
 * tables, without rendering anything. Each test builds its own mosaic, so no state passes between
 * tests and their order does not matter. Shots go in through AddShot, mostly by way of
 * AddPlainShot, and the tests then change groups, links or tables and read the result back. Group
 * 0 stands for a shot that is in no group yet, which the counting and merging checks rely on.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "stitch/CtvMosaic.h"

namespace {

void AddPlainShot(CtvMosaic& mosaic, int id, int group = 0, double width = 640, double height = 480)
{
    mosaic.AddShot(CtvVect2<double>(width, height), id, 0, group, nullptr, 1.0f, 3, CtvCameraParameters());
}

TEST(CtvMosaic, EmptyMosaicStartsGroupsAtOneAndCountsNothing)
{
    CtvMosaic mosaic;
    // Seeded with 4, so that the empty set below shows CollectGroups clearing what the caller
    // passed in.
    std::set<int32_t> groups{4};
    EXPECT_EQ(mosaic.NextFreeGroup(), 1);
    EXPECT_EQ(mosaic.CollectGroups(groups), 1);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(mosaic.CountStitchedShots(), 0);
    EXPECT_EQ(mosaic.GetShotCount(), 0);
    EXPECT_FALSE(mosaic.IsShotStitched(1));
}

TEST(CtvMosaic, ShotsAreVisitedInIncreasingIdOrderAndKeepWhatTheyWereGiven)
{
    CtvMosaic mosaic;
    CtvCameraParameters camera(512, 384, 443.4, -0.02, CtvMatrix33());
    mosaic.AddShot(CtvVect2<double>(1023.9, 767.5), 9, 2, 4, nullptr, 0.75f, 5, camera);
    AddPlainShot(mosaic, 3, 2);
    AddPlainShot(mosaic, 5);

    std::vector<int> order;
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
        order.push_back(it->first);
    EXPECT_EQ(order, (std::vector<int>{3, 5, 9}));

    // Whole-pixel sizes are cut, not rounded: 767.5 gives 767, while GetShotSize keeps the
    // fraction.
    EXPECT_EQ(mosaic.GetShotWidth(9), 1023);
    EXPECT_EQ(mosaic.GetShotHeight(9), 767);
    EXPECT_DOUBLE_EQ(mosaic.GetShotSize(9).x, 1023.9);
    EXPECT_EQ(mosaic.GetShotOverlayMode(9), 2);
    EXPECT_EQ(mosaic.GetShotScale(9), 0.75f);
    EXPECT_EQ(mosaic.GetShotLevelCount(9), 5);
    EXPECT_TRUE(mosaic.GetShotCamera(9) == camera);
    EXPECT_EQ(mosaic.CountStitchedShots(), 2);
    std::set<int32_t> groups;
    // The result is one above the largest group in use: 4 + 1 here, and 1 for an empty mosaic.
    EXPECT_EQ(mosaic.CollectGroups(groups), 5);
    EXPECT_EQ(groups, (std::set<int32_t>{0, 2, 4}));
    mosaic.RenumberGroup(0, 7);
    EXPECT_EQ(mosaic.GetShotGroup(5), 7);
}

TEST(CtvMosaic, LinksAreSymmetricAndAReplacedShotLosesThemOnBothSides)
{
    CtvMosaic mosaic;
    for (int id : {1, 2, 3})
        AddPlainShot(mosaic, id);
    mosaic.LinkShots(1, 2);
    mosaic.LinkShots(2, 3);
    EXPECT_TRUE(mosaic.AreShotsLinked(2, 1));

    // Never linked: the entries exist but say false.
    EXPECT_FALSE(mosaic.AreShotsLinked(1, 3));
    mosaic.UnlinkShots(1, 3);
    EXPECT_FALSE(mosaic.AreShotsLinked(1, 3));
    EXPECT_FALSE(mosaic.AreShotsLinked(3, 1));
    mosaic.UnlinkShots(1, 2);
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(1));
    EXPECT_TRUE(mosaic.HasLinkedNeighbour(2));

    // Adding an id that exists replaces the shot. Its link to 3 is still set at this point, so
    // both ends must be cleared, or 3 would appear linked to the new shot.
    AddPlainShot(mosaic, 2);
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(2));
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(3));
    EXPECT_FALSE(mosaic.AreShotsLinked(3, 2));

    EXPECT_TRUE(mosaic.RemoveShot(3));
    EXPECT_FALSE(mosaic.RemoveShot(3));
}

TEST(CtvMosaic, MergeJoinsTheLastGroupedNeighbourOrANewGroup)
{
    CtvMosaic mosaic;
    AddPlainShot(mosaic, 1);
    AddPlainShot(mosaic, 4, 2);
    AddPlainShot(mosaic, 7, 2);
    AddPlainShot(mosaic, 9, 5);
    AddPlainShot(mosaic, 11, 3);
    // Shot 9 comes last in the list, so its group 5 wins. Shot 4 is not listed but shares group 2
    // with shot 7, and that whole group moves along.
    MergeShotGroups(mosaic, {7, 9}, 1);
    for (int id : {1, 4, 7, 9})
        EXPECT_EQ(mosaic.GetShotGroup(id), 5) << id;
    EXPECT_EQ(mosaic.GetShotGroup(11), 3);

    // Neighbours without a group: a new group, which the shot's own group joins too.
    AddPlainShot(mosaic, 20);
    AddPlainShot(mosaic, 21);
    // The largest group in use is 5, so the new one is 6.
    MergeShotGroups(mosaic, {20, 21}, 11);
    for (int id : {11, 20, 21})
        EXPECT_EQ(mosaic.GetShotGroup(id), 6) << id;
    EXPECT_EQ(mosaic.GetShotGroup(1), 5);
}

TEST(CtvMosaic, EqualizationIsADeepCopyAndNullFreesIt)
{
    CtvIntTableMap tables;
    tables.Set(4, new CtvIntTable(256, true));
    CtvMosaic mosaic;
    mosaic.AddShot(CtvVect2<double>(10, 10), 1, 0, 0, &tables, 1.0f, 1, CtvCameraParameters());
    tables.Get(4)->values[0] = 99;
    ASSERT_NE(mosaic.GetShotEqualization(1), nullptr);
    EXPECT_EQ(mosaic.GetShotEqualization(1)->Get(4)->values[0], 0);

    // The argument is the very object being replaced, so it has to be copied before the old tables
    // are freed.
    mosaic.SetShotEqualization(1, mosaic.GetShotEqualization(1));  // its own tables
    EXPECT_EQ(mosaic.GetShotEqualization(1)->Get(4)->values[255], 255);
    mosaic.SetShotEqualization(1, nullptr);
    EXPECT_EQ(mosaic.GetShotEqualization(1), nullptr);
}

TEST(CtvMosaic, AbsentShotIsACallerErrorThatThrows)
{
    CtvMosaic mosaic;
    AddPlainShot(mosaic, 1);
    EXPECT_THROW(mosaic.GetShotCamera(2), std::out_of_range);
    EXPECT_THROW(mosaic.GetShotWidth(2), std::out_of_range);
    EXPECT_THROW(mosaic.LinkShots(1, 2), std::out_of_range);
    EXPECT_THROW(mosaic.SetShotGroup(2, 1), std::out_of_range);
    EXPECT_FALSE(mosaic.HasLinkedNeighbour(1));  // the failed link wrote nothing
}

}  // namespace
