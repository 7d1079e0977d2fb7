/*
 * Checks HvCommon_PRound, which rounds a double at the power of ten given by its exponent, on a
 * table of ordinary values and on the limits of both arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HvCommon/HvCommon.h"

namespace {

// Expected values are the doubles nearest to the decimal results, so the comparisons are exact.
TEST(PRound, RoundsHalfAwayFromZeroOnTheDecimalItShows)
{
    struct Case {
        double value;
        int32_t exponent;
        double expected;
    };
    // The exponent names the last place kept: -2 is hundredths, so 0.125 gives 0.13, and 2 is
    // hundreds, so 123456.7 gives 123500 and 49 gives 0. Inputs such as 2.675, stored slightly
    // below the half, must still round up as their decimal form does.
    const Case cases[] = {
        {2.675, -2, 2.68},  // 2.67499999999999982 in binary
        {1.005, -2, 1.01},
        {-1.005, -2, -1.01},
        {0.125, -2, 0.13},
        {-2.5, 0, -3},
        {2.5, 0, 3},
        {2.4999, 0, 2},
        {1234.5678, -1, 1234.6},
        {12.34567, -3, 12.346},
        {2.00005, -4, 2.0001},
        {1.000005, -5, 1.00001},
        {1.2345675, -6, 1.234568},
        {0.0000005, -6, 0.000001},
        {0.00000049, -6, 0},
        {0.1 + 0.2, -6, 0.3},
        {250 * 0.0099999998, -2, 2.5},
        {99.995, -2, 100},  // the carry adds a digit
        {-0.0000004, -6, 0},
        {1e20, -2, 1e20},  // nothing below the 15th digit to round
        {123456.7, 2, 123500},
        {49, 2, 0},
        {50, 2, 100},
    };
    for (const Case& c : cases) {
        const double rounded = HvCommon_PRound(c.value, c.exponent);
        EXPECT_EQ(rounded, c.expected) << c.value << " at " << c.exponent;
        // -0.0 compares equal to 0, so the sign is checked apart.
        if (c.expected == 0) {
            EXPECT_FALSE(std::signbit(rounded)) << c.value << ": zero without a sign";
        }
    }
}

TEST(PRound, LeavesWhatItCannotRoundAlone)
{
    EXPECT_TRUE(std::isnan(HvCommon_PRound(NAN, -2)));
    EXPECT_EQ(HvCommon_PRound(INFINITY, -2), INFINITY);
    EXPECT_EQ(HvCommon_PRound(-INFINITY, 0), -INFINITY);
    EXPECT_EQ(HvCommon_PRound(1.7976931348623157e308, -2), 1.7976931348623157e308) << "15 digits would overflow";
    EXPECT_EQ(HvCommon_PRound(4.9e-324, -400), 4.9e-324);
    // At the limits of int32_t, a place far above the value gives 0 and one far below its digits
    // leaves it as it is.
    EXPECT_EQ(HvCommon_PRound(123.0, 2147483647), 0);
    EXPECT_EQ(HvCommon_PRound(123.0, -2147483647 - 1), 123.0);
}

}  // namespace
