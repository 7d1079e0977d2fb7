// The editor's small helpers: numbers from text and distances from segments.
#include <gtest/gtest.h>

#include <cmath>

#include "tegulon/Util.h"

namespace tegulon {
namespace {

TEST(Util, ParseSingleReadsNumbersAndGivesZeroForTheRest)
{
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"", 0}, {"2.5", 2.5f}, {"-0.125", -0.125f}, {" 3 ", 3}, {"abc", 0}, {"1.5cm", 0}, {"0.1", 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSingle(c.text), c.expected) << c.text;
}

TEST(Util, PointSegmentDistanceMeasuresFromTheNearestPartOfTheSegment)
{
    struct Case {
        double px, py, ax, ay, bx, by, expected;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 2, 0, 1},                  // beside the segment
        {-3, 4, 0, 0, 2, 0, 5},                 // before A
        {5, 4, 0, 0, 2, 0, 5},                  // beyond B
        {3, 4, 0, 0, 0, 0, 5},                  // a segment without length
        {1, 1, 0, 0, 2, 2, 0},                  // on it
        {0, 2, 0, 0, 2, 2, std::sqrt(2.0)},     // beside a slanted one
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointSegmentDistance(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.expected, 1e-12)
            << c.px << "," << c.py;
}

TEST(Util, PlanFileNamesWithoutExtensionTakeTheirs)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"Z:\\tmp\\mur-salon", "Z:\\tmp\\mur-salon.hfp"},
        {"Z:\\tmp\\mur-salon.hfp", "Z:\\tmp\\mur-salon.hfp"},
        {"Z:\\tmp\\mur.txt", "Z:\\tmp\\mur.txt"},                 // the person's own extension
        {"Z:\\plans.v2\\mur", "Z:\\plans.v2\\mur.hfp"},         // a dot in a folder is no extension
        {"mur", "mur.hfp"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithPlanExtension(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace tegulon
