/*
 * Exercises the marker database, a four-key sorted array whose keys are class, face, shot and
 * number, along with the first/last number ranges it holds per shot. Markers go in through Append
 * and come back through query iterators, where Matches ends a walk with its line and IsValid ends
 * it with the array. Further tests cover averaging residuals, removing a line, assigning and
 * clearing the whole database, and the byte form of a single marker.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "core/CtvMarker.h"
#include "core/CtvMarkerDatabase.h"

namespace {

constexpr int kShot = 0x01000001;
constexpr int kOtherShot = 0x01000002;

CtvMarker MarkerAt(double x, double y, double residual = 0)
{
    CtvMarker marker;
    marker.x = x;
    marker.y = y;
    marker.residual = residual;
    return marker;
}

// Every marker as (class, face, shot, number, x), in the order of the line order of dimension 3.
using Entry = std::tuple<int, int, int, int, double>;
// Starting at -1 in each key puts the walk before every marker these tests store. The loop tests
// IsValid, not Matches, so it runs on past the end of each line and reaches the other classes,
// faces and shots.
std::vector<Entry> Contents(CtvMarkerDatabase& markers)
{
    std::vector<Entry> entries;
    for (auto it = markers.QueryNumbers(-1, -1, -1, -1); it.IsValid(); it.Next())
        entries.emplace_back(it.GetKey(0), it.GetKey(1), it.GetKey(2), it.GetKey(3), it.GetItem().x);
    return entries;
}

TEST(CtvMarkerDatabase, NewDatabaseIsEmptyWithRoomForThreeHundred)
{
    CtvMarkerDatabase markers;
    EXPECT_EQ(markers.GetCount(), 0);
    EXPECT_EQ(markers.GetCapacity(), 300);
    EXPECT_EQ(markers.GetGrowStep(), 200);
    EXPECT_EQ(markers.GetDimensionCount(), 4);
    int first = -1, last = -1;
    // A failed lookup still writes its outputs: both go from -1 to 0.
    EXPECT_FALSE(markers.GetNumberRange(kShot, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(markers.GetNumberRange2(kShot, first, last));
}

TEST(CtvMarkerDatabase, WalksAShotsMarkersByNumber)
{
    CtvMarkerDatabase markers;
    // Appended out of order, so the ascending walk below depends on the query sorting first.
    for (int number : {7, 3, 5})
        ASSERT_TRUE(markers.Append(MarkerAt(number, -number), 4, 0, kShot, number));
    ASSERT_TRUE(markers.Append(MarkerAt(4, 0), 4, 0, kOtherShot, 4));
    std::vector<int> numbers;
    std::vector<double> xs;
    // Class, face and shot are fixed and the number runs upward from 0. Matches turns false when
    // the shot changes, which keeps the other shot's marker 4 out of the result.
    for (auto it = markers.QueryNumbers(4, 0, kShot, 0); it.Matches(); it.Next()) {
        numbers.push_back(it.GetKey(3));
        xs.push_back(it.GetItem().x);
    }
    EXPECT_EQ(numbers, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(xs, (std::vector<double>{3, 5, 7}));

    // The shots that see marker 5.
    ASSERT_TRUE(markers.Append(MarkerAt(55, 0), 4, 0, kOtherShot, 5));
    std::vector<int> shots;
    // Here the shot is the running key, so the 0 is a starting point, while the last argument
    // fixes the number at 5.
    for (auto it = markers.QueryShots(4, 0, 0, 5); it.Matches(); it.Next())
        shots.push_back(it.GetKey(2));
    EXPECT_EQ(shots, (std::vector<int>{kShot, kOtherShot}));
}

TEST(CtvMarkerDatabase, MeanResidualCountsOnlyTheOneLine)
{
    CtvMarkerDatabase markers;
    // With no markers on the line the mean is 0, not the result of a division by zero.
    EXPECT_EQ(markers.GetMeanResidual(4, 0, kShot), 0);
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 1.0), 4, 0, kShot, 1));
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 3.0), 4, 0, kShot, 2));
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 50.0), 0, 0, kShot, 3));  // other class
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 60.0), 4, 1, kShot, 4));  // other face
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 70.0), 4, 0, kOtherShot, 1));  // other shot
    ASSERT_TRUE(markers.Append(MarkerAt(0, 0, 80.0), 4, 0, kShot, -1));  // below number 0
    // Only 1.0 and 3.0 count, giving 4.0 / 2 = 2.0. The walk starts at number 0, so the marker
    // numbered -1 is left out although its other keys match.
    EXPECT_DOUBLE_EQ(markers.GetMeanResidual(4, 0, kShot), 2.0);
    // This mean runs across shots for one number: (1.0 + 70.0) / 2 = 35.5.
    EXPECT_DOUBLE_EQ(markers.GetMeanResidualOfNumber(4, 0, 1), 35.5);
    EXPECT_EQ(markers.GetMeanResidualOfNumber(4, 0, 9), 0);
}

TEST(CtvMarkerDatabase, DeletingAShotsClassFourMarkersKeepsTheRest)
{
    CtvMarkerDatabase markers;
    for (int number = 1; number <= 3; ++number) {
        ASSERT_TRUE(markers.Append(MarkerAt(number, 0), 4, 0, kShot, number));
        ASSERT_TRUE(markers.Append(MarkerAt(10 + number, 0), 0, 0, kShot, number));
        ASSERT_TRUE(markers.Append(MarkerAt(20 + number, 0), 4, 0, kOtherShot, number));
    }
    // Dimension 3 is the number, so this removes class 4, face 0 of kShot from number 0 upward and
    // returns how many went.
    EXPECT_EQ(markers.RemoveLine(3, 4, 0, kShot, 0), 3);
    EXPECT_EQ(Contents(markers), (std::vector<Entry>{
                                     {0, 0, kShot, 1, 11},
                                     {0, 0, kShot, 2, 12},
                                     {0, 0, kShot, 3, 13},
                                     {4, 0, kOtherShot, 1, 21},
                                     {4, 0, kOtherShot, 2, 22},
                                     {4, 0, kOtherShot, 3, 23},
                                 }));
}

TEST(CtvMarkerDatabase, AssigningASnapshotRestoresMarkersAndRanges)
{
    CtvMarkerDatabase markers;
    ASSERT_TRUE(markers.Append(MarkerAt(1, 2), 4, 0, kShot, 1));
    ASSERT_TRUE(markers.Append(MarkerAt(3, 4), 4, 0, kShot, 2));
    markers.SetNumberRange(kShot, 1, 2);
    markers.SetNumberRange2(kShot, 5, 6);
    markers.SetNumberRange(kOtherShot, 7, 8);
    markers.SetNumberRange2(kOtherShot, 9, 10);

    // The snapshot is filled by assignment, so the operator is tested into an empty database here
    // and over an edited one below.
    const CtvMarkerDatabase snapshot = [&] {
        CtvMarkerDatabase copy;
        copy = markers;
        return copy;
    }();
    const std::vector<Entry> before = Contents(markers);

    // These edits remove and add markers, drop one range of each kind and overwrite another, so a
    // restore that skipped or merely merged any part would show.
    markers.RemoveLine(3, 4, 0, kShot, 0);
    ASSERT_TRUE(markers.Append(MarkerAt(9, 9), 0, 1, kOtherShot, 3));
    markers.RemoveNumberRange(kShot);
    markers.RemoveNumberRange2(kOtherShot);
    markers.SetNumberRange(kOtherShot, 0, 0);

    markers = snapshot;
    EXPECT_EQ(Contents(markers), before);
    const std::vector<std::tuple<int, bool, int, int>> ranges{
        {kShot, true, 1, 2}, {kOtherShot, true, 7, 8}};
    for (const auto& [shot, present, first, last] : ranges) {
        int f = 0, l = 0;
        EXPECT_EQ(markers.GetNumberRange(shot, f, l), present);
        EXPECT_EQ(f, first);
        EXPECT_EQ(l, last);
    }
    int f = 0, l = 0;
    ASSERT_TRUE(markers.GetNumberRange2(kShot, f, l));
    EXPECT_EQ(std::make_pair(f, l), std::make_pair(5, 6));
    ASSERT_TRUE(markers.GetNumberRange2(kOtherShot, f, l));
    EXPECT_EQ(std::make_pair(f, l), std::make_pair(9, 10));

    // Self-assignment must keep markers and ranges; emptying the destination before copying would
    // lose both.
    CtvMarkerDatabase& self = markers;
    markers = self;
    EXPECT_EQ(Contents(markers), before);
    EXPECT_TRUE(markers.GetNumberRange(kShot, f, l));
}

TEST(CtvMarkerDatabase, ClearEmptiesMarkersAndRanges)
{
    CtvMarkerDatabase markers;
    ASSERT_TRUE(markers.Append(MarkerAt(1, 2), 4, 0, kShot, 1));
    markers.SetNumberRange(kShot, 1, 1);
    markers.SetNumberRange2(kShot, 1, 1);
    CtvMultiDimArray<CtvMarker>& array = markers;
    // Were the call bound to the array's own Clear, the markers would go but both ranges would
    // survive.
    array.Clear();  // the database's own Clear, also through the array
    EXPECT_EQ(markers.GetCount(), 0);
    int f = 0, l = 0;
    EXPECT_FALSE(markers.GetNumberRange(kShot, f, l));
    EXPECT_FALSE(markers.GetNumberRange2(kShot, f, l));
    EXPECT_EQ(markers.GetCapacity(), 300);
}

TEST(CtvMarker, WriteThenReadRestoresPositionAndScore)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    CtvMarker written = MarkerAt(12.5, -3.25, 7.0);
    written.score = 0.875;
    ASSERT_TRUE(written.Write(stream));
    // Three doubles of 8 bytes are stored: x, y and score.
    EXPECT_EQ(std::ftell(stream), 3 * 8);
    // A stream open for update needs repositioning between writing and reading, and the read must
    // start at the first byte.
    std::rewind(stream);

    // The residual 1.5 differs from the 7.0 that was written, so the check below can tell an
    // untouched field from a restored one.
    CtvMarker read = MarkerAt(0, 0, 1.5);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.x, 12.5);
    EXPECT_EQ(read.y, -3.25);
    EXPECT_EQ(read.score, 0.875);
    EXPECT_EQ(read.residual, 1.5);  // not part of the stored form
    EXPECT_FALSE(read.Read(stream));  // nothing more to read
    std::fclose(stream);
}

}  // namespace
