/*
 * Checks ConvDoubleToString and ConvStringToDouble through their C exports, mostly with tables of
 * cases: texts written, codes and values refused, texts read and texts rejected. A sweep over many
 * values joins the two directions by writing, reading and writing again. The refusal tables preset
 * the output with a marker, so a call that fails but still changes it is caught.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "HvCommon/HvCommon.h"

namespace {

constexpr int32_t kFeet = 4;
constexpr int32_t kInches = 5;

// A failure comes back as a text such as "error 4098 untouched", so a comparison with the expected
// text fails and shows both the code and what the buffer held.
std::string Format(double value, int32_t format, int32_t precision, int32_t roundingExponent = -6)
{
    char buffer[HVCOMMON_CONV_BUFFER_SIZE] = "untouched";
    const int32_t result = ConvDoubleToString(value, format, precision, roundingExponent, buffer);
    return result == HVCOMMON_CONV_OK ? std::string(buffer) : "error " + std::to_string(result) + " " + buffer;
}

TEST(FeetInch, WritesFeetInchesAndFractionsInLowestTerms)
{
    struct Case {
        double value;
        int32_t format, precision;
        const char* text;
    };
    // Feet values are built as feet plus inches / 12. 3.5 inches in quarter steps is 3 2/4,
    // expected as 3 1/2; 3.3125 inches is 53 sixteenths, that is 3 5/16. 0.015625 is 1/64, exactly
    // half of a 1/32 step, while 0.0156 lies just below it and gives 0.
    const Case cases[] = {
        {5.25, kFeet, 0, "5'-3\""},
        {5 + 3.25 / 12, kFeet, 2, "5'-3 1/4\""},
        {5 + 3.5 / 12, kFeet, 2, "5'-3 1/2\""},
        {5 + 3.3125 / 12, kFeet, 18, "5'-3 5/16\""},
        {63.03125, kInches, 5, "63 1/32\""},
        {63.5, kInches, 5, "63 1/2\""},
        {-5.25, kFeet, 0, "-5'-3\""},
        {0, kFeet, 0, "0'-0\""},
        {-0.001, kFeet, 0, "0'-0\""},  // rounds to nothing: no sign
        {0.25 / 12, kFeet, 2, "0'-0 1/4\""},
        {11.9 / 12, kFeet, 0, "1'-0\""},  // 11.9" carries into a foot
        {0.015625, kInches, 5, "0 1/32\""},  // half a step: away from zero
        {-0.015625, kInches, 5, "-0 1/32\""},
        {0.0156, kInches, 5, "0\""},
        {1000000, kFeet, 18, "1000000'-0\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.format, c.precision), c.text) << c.value << " " << c.precision;

    // The rounding exponent is applied first: 0.0156249999" is a tie at 10^-6 and not at 10^-12.
    EXPECT_EQ(Format(0.0156249999, kInches, 5, -6), "0 1/32\"");
    // At -6 the value becomes 0.015625, the half step, and goes up to 1/32; at -12 it stays
    // 0.0000000001 below the half step and goes down to 0.
    EXPECT_EQ(Format(0.0156249999, kInches, 5, -12), "0\"");
}

TEST(FeetInch, RefusesUnknownCodesAndValuesItCannotWrite)
{
    struct Case {
        double value;
        int32_t format, precision;
        int32_t result;
    };
    // A precision code is tied to its format: 0 is refused for inches and 5 for feet, though each
    // is valid with the other. -1e15 inches is finite but makes 3.2e16 steps of 1/32, beyond 2^53
    // (about 9.0e15), up to which a double holds every whole number.
    const Case cases[] = {
        {1, kFeet, 7, HVCOMMON_CONV_BAD_CODE},         {1, kFeet, -1, HVCOMMON_CONV_BAD_CODE},
        {1, kInches, 0, HVCOMMON_CONV_BAD_CODE},       {1, kFeet, 5, HVCOMMON_CONV_BAD_CODE},
        {1, 3, 0, HVCOMMON_CONV_BAD_CODE},             {NAN, kFeet, 0, HVCOMMON_CONV_OUT_OF_RANGE},
        {INFINITY, kInches, 5, HVCOMMON_CONV_OUT_OF_RANGE}, {1e300, kFeet, 18, HVCOMMON_CONV_OUT_OF_RANGE},
        {-1e15, kInches, 5, HVCOMMON_CONV_OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        char buffer[HVCOMMON_CONV_BUFFER_SIZE] = "untouched";
        EXPECT_EQ(ConvDoubleToString(c.value, c.format, c.precision, -6, buffer), c.result) << c.value;
        EXPECT_STREQ(buffer, "untouched");
    }
    EXPECT_EQ(ConvDoubleToString(1, kFeet, 0, -6, nullptr), HVCOMMON_CONV_NULL_ARGUMENT);

    // The largest value that can be written fits the caller's 512 bytes (ASan watches the heap block).
    auto buffer = std::make_unique<char[]>(HVCOMMON_CONV_BUFFER_SIZE);
    // 4e13 feet are 7.68e15 sixteenths of an inch, still below 2^53. The text,
    // -40000000000000'-0", has 19 characters.
    EXPECT_EQ(ConvDoubleToString(-4e13, kFeet, 18, -6, buffer.get()), HVCOMMON_CONV_OK);
    EXPECT_LT(std::strlen(buffer.get()), 40u);
}

TEST(FeetInch, EveryCodeReadsBackWhatItWritesWithinHalfAStep)
{
    struct Pair {
        int32_t format, precision;
        double stepInUnit;
    };
    // The step is given in the unit of the value, so a sixteenth of an inch counts as 1/192 for
    // feet, while a 32nd stays 1/32 for inches.
    const Pair pairs[] = {{kFeet, 0, 1.0 / 12}, {kFeet, 2, 0.25 / 12}, {kFeet, 18, 1.0 / 16 / 12}, {kInches, 5, 1.0 / 32}};
    for (const Pair& p : pairs) {
        // 0.0371 is no multiple of any of the steps, so the values fall at many different places
        // between two steps, on both sides of zero.
        for (double value = -40; value <= 40; value += 0.0371) {
            const std::string text = Format(value, p.format, p.precision);
            double read = NAN;
            // A text that cannot be read ends the test here, since the comparisons below need the
            // value.
            ASSERT_EQ(ConvStringToDouble(text.c_str(), p.precision, &read), HVCOMMON_CONV_OK) << text;
            // Half a step, and what rounding at 10^-6 first may move.
            EXPECT_LE(std::fabs(read - value), p.stepInUnit / 2 + 1e-6) << value << " as " << text;
            // Written again, the value read gives the same text.
            EXPECT_EQ(Format(read, p.format, p.precision), text);
        }
    }
}

TEST(FeetInch, ReadsEveryAcceptedForm)
{
    struct Case {
        const char* text;
        int32_t precision;
        double value;  // in feet for codes 0, 2, 18, in inches for 5
    };
    // A plain decimal takes the unit of the precision code: 5.25 is feet under code 0, 63.5 is
    // inches under code 5. A number with a fraction is inches under either, so 3 1/2 under code 0
    // gives 3.5 / 12. Marks override the code's unit, and the result is converted to it: 2' under
    // code 5 gives 24. Decimals may stand in both parts: 5.5'-1.5" is 5.5 + 0.125 = 5.625.
    const Case cases[] = {
        {"5'-3 1/4\"", 2, 5 + 3.25 / 12},
        {"5' 3\"", 0, 5.25},
        {"5'3\"", 0, 5.25},
        {"5'-3", 18, 5.25},
        {"5'", 0, 5},
        {"3\"", 0, 0.25},
        {"3 1/2", 0, 3.5 / 12},
        {"3 1/2\"", 5, 3.5},
        {"5.25", 0, 5.25},
        {"5,25", 2, 5.25},
        {"63.5", 5, 63.5},
        {"2'", 5, 24},
        {"-5'-3\"", 0, -5.25},
        {"  -  5 ' -  3  1 / 4  \"  ", 2, -(5 + 3.25 / 12)},
        {"+3\"", 0, 0.25},
        {"5.5'-1.5\"", 0, 5.625},
        {"0'-0 1/32\"", 5, 1.0 / 32},
    };
    for (const Case& c : cases) {
        // NAN equals nothing, so a call that reports success without setting the value fails the
        // comparison.
        double value = NAN;
        EXPECT_EQ(ConvStringToDouble(c.text, c.precision, &value), HVCOMMON_CONV_OK) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(FeetInch, RefusesForeignText)
{
    // 400 nines are well formed but exceed the largest double, about 1.8e308, hence out of range
    // and not bad text. The string must outlive the table, which keeps only a pointer to its
    // characters.
    const std::string hugeFeet = std::string(400, '9') + "'";
    struct Case {
        const char* text;
        int32_t precision;
        int32_t result;
    };
    // A fraction needs a whole number in front, so 1/4 alone and 3.5 1/4 are refused, as are the
    // zero denominator and 5/4, which exceeds one. The two cases with the valid text 3 fail on the
    // precision code alone.
    const Case cases[] = {
        {"abc", 0, HVCOMMON_CONV_BAD_TEXT},       {"", 0, HVCOMMON_CONV_BAD_TEXT},
        {"5'-", 0, HVCOMMON_CONV_BAD_TEXT},       {"5''", 0, HVCOMMON_CONV_BAD_TEXT},
        {"3 1/0", 2, HVCOMMON_CONV_BAD_TEXT},     {"3 5/4", 2, HVCOMMON_CONV_BAD_TEXT},
        {"3.5 1/4", 2, HVCOMMON_CONV_BAD_TEXT},   {"5'-3\"x", 0, HVCOMMON_CONV_BAD_TEXT},
        {"--5", 0, HVCOMMON_CONV_BAD_TEXT},       {"5 '3\" 4", 0, HVCOMMON_CONV_BAD_TEXT},
        {"2*3", 0, HVCOMMON_CONV_BAD_TEXT},       {"1/4", 2, HVCOMMON_CONV_BAD_TEXT},
        {"3 1/", 2, HVCOMMON_CONV_BAD_TEXT},      {"5\"'", 0, HVCOMMON_CONV_BAD_TEXT},
        {"3", 7, HVCOMMON_CONV_BAD_CODE},         {"3", -1, HVCOMMON_CONV_BAD_CODE},
        {hugeFeet.c_str(), 0, HVCOMMON_CONV_OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        double value = 1.5;
        EXPECT_EQ(ConvStringToDouble(c.text, c.precision, &value), c.result) << c.text;
        EXPECT_EQ(value, 1.5) << c.text;
    }
    double value = 0;
    EXPECT_EQ(ConvStringToDouble(nullptr, 0, &value), HVCOMMON_CONV_NULL_ARGUMENT);
    EXPECT_EQ(ConvStringToDouble("3", 0, nullptr), HVCOMMON_CONV_NULL_ARGUMENT);
}

}  // namespace
