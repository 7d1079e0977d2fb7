/*
 * Checks the number functions that the host program exports for the catalogue: reading formulas,
 * writing numbers, and stepping the digit at the caret. Each test looks its function up by name in
 * the running program and calls it through a signature declared here, so the exports themselves
 * are tested as well as the arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win/WinModule.h"

namespace {

// The functions as the catalogue finds them: by name, in the running program.
template <class Function>
Function* Find(const char* name)
{
    // The cast checks nothing: the alias given as Function must match the exported signature
    // exactly. The result is null if the program does not export the name.
    return reinterpret_cast<Function*>(GetProcAddress(GetModuleHandleA(nullptr), name));
}

using StringToDouble = int32_t(const char*, double*);
using DoubleToString = void(double, int32_t, int32_t, char*, int32_t);
using PMFaktor = double(const char*, int32_t, int32_t);
using AutoRepeatFaktor = double(int32_t);
using ChangeValue = double(const char*, int32_t, int32_t, int32_t, double, double, double, double, int32_t, int32_t,
                           char*, int32_t, int32_t*, int32_t*);

TEST(HostNumberFunctions, ReadFormulasWithEitherDecimalMark)
{
    auto* read = Find<StringToDouble>("StringToDouble");
    ASSERT_NE(read, nullptr);
    struct Case {
        const char* text;
        bool reads;
        double value;
    };
    const Case cases[] = {
        {"12,5", true, 12.5}, {"12.5", true, 12.5}, {"2*(3+4)", true, 14}, {" -3 / 4 ", true, -0.75},
        {"abc", false, 0},    {"", false, 0},       {"1/0", false, 0},    {"2*(3", false, 0},
    };
    for (const Case& c : cases) {
        // A marker that no case produces, so that a write on failure is noticed.
        double value = -99;
        EXPECT_EQ(read(c.text, &value) != 0, c.reads) << c.text;
        EXPECT_DOUBLE_EQ(value, c.reads ? c.value : -99) << c.text << ": a refused text leaves the value alone";
    }
    EXPECT_EQ(read(nullptr, nullptr), 0);
}

TEST(HostNumberFunctions, WriteWithThePrecisionCodesInTheCLocale)
{
    auto* write = Find<DoubleToString>("DoubleToString");
    ASSERT_NE(write, nullptr);
    struct Case {
        double value;
        int32_t digits, decimals;
        const char* text;
    };
    // The digits are significant ones and the decimals a minimum: 1234567.8 at seven digits rounds
    // to 1234568, then gains ".0" for its one decimal. With no decimals required, 100 stays "100".
    const Case cases[] = {
        {12.5, 7, 1, "12.5"},     {14, 7, 1, "14.0"},        {0.1 + 0.2, 7, 1, "0.3"},
        {1234567.8, 7, 1, "1234568.0"}, {2.0 / 3, 7, 1, "0.6666667"}, {-45.25, 5, 1, "-45.25"},
        {100, 6, 0, "100"},       {30, 0, 1, "30.0"},       {6.4, 0, 1, "6.4"},  // code 0: the value's own digits
    };
    for (const Case& c : cases) {
        char buffer[256] = {};
        write(c.value, c.digits, c.decimals, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
    // Filled without a terminator, so the end of the string must come from the function: three
    // characters of "123.25" and the null fill the four bytes.
    char small[4] = {'x', 'x', 'x', 'x'};
    write(123.25, 7, 1, small, sizeof small);
    EXPECT_STREQ(small, "123") << "cut to the buffer, always terminated";
}

TEST(HostNumberFunctions, StepOfTheDigitAtTheCaret)
{
    auto* step = Find<PMFaktor>("PMFaktor");
    ASSERT_NE(step, nullptr);
    // "123.45": before each character, then at the end.
    const double expected[] = {100, 10, 1, 1, 0.1, 0.01, 0.01};
    for (int32_t caret = 0; caret <= 6; ++caret)
        EXPECT_DOUBLE_EQ(step("123.45", caret, caret), expected[caret]) << "caret " << caret;
    EXPECT_DOUBLE_EQ(step("1,5", 2, 2), 0.1) << "a comma is a decimal mark too";
    EXPECT_DOUBLE_EQ(step("250", 3, 3), 1);
    EXPECT_DOUBLE_EQ(step("", 0, 0), 1);
    EXPECT_DOUBLE_EQ(Find<AutoRepeatFaktor>("AutoRepeatFaktor")(1), 1);
}

TEST(HostNumberFunctions, ChangeValueStepsClampsAndKeepsTheCaretOnItsDigit)
{
    auto* change = Find<ChangeValue>("ChangeValue");
    ASSERT_NE(change, nullptr);
    struct Case {
        const char* text;
        int32_t caret;
        double step, minimum, maximum;
        const char* result;
        int32_t newCaret;
    };
    // The expected carets keep their distance from the decimal mark, but never go below 0. In
    // "995" the caret is three places before the end; 1095 is clamped to "1000.0", whose mark is
    // at 4, so the caret moves to 1.
    const Case cases[] = {
        {"123.45", 4, 0.1, 0, 1000, "123.55", 4},    // up on the first decimal
        {"123.45", 0, -100, 0, 1000, "23.45", 0},    // down on the hundreds: the text loses a digit
        {"99.5", 1, 1, 0, 1000, "100.5", 2},         // a digit more: the caret follows its units
        {"995", 0, 100, 0, 1000, "1000.0", 1},       // clamped at the maximum
        {"3", 0, -10, 0, 1000, "0.0", 0},            // clamped at the minimum
        {"2*(3+4)", 1, 1, 0, 1000, "15.0", 0},       // a formula is read first
    };
    for (const Case& c : cases) {
        char buffer[256] = {};
        int32_t start = -1, end = -1;
        // The limits come before the step here, unlike in the Case fields. The caret is passed as
        // a selection whose start and end coincide.
        change(c.text, c.caret, c.caret, 0, 0.0, c.minimum, c.maximum, c.step, 6, 1, buffer, sizeof buffer, &start,
               &end);
        EXPECT_STREQ(buffer, c.result) << c.text;
        EXPECT_EQ(start, c.newCaret) << c.text;
        EXPECT_EQ(end, c.newCaret) << c.text;
    }
    char buffer[256] = {};
    int32_t start = -1, end = -1;
    // A real selection, from 1 to 2, shows that start and end are each handed back unchanged when
    // the text is refused.
    EXPECT_EQ(change("abc", 1, 2, 0, 0.0, 0, 10, 1, 6, 1, buffer, sizeof buffer, &start, &end), 0);
    EXPECT_STREQ(buffer, "abc") << "text that does not read stays as typed";
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
}

}  // namespace
