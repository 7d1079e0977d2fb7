/*
 * Runs formula texts through calc_expression and compares the value, the status array and the
 * error that calc_error reports afterwards. Evaluate is the common path: it resets the calculator
 * with calc_init, evaluates, then fetches the last error, in that order, because calc_init clears
 * that error. The tests cover operator order, failure positions, nesting limits and decimal signs
 * under a French locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "HvCommon/HvCommon.h"
#include "win/testing/GlobalLocale.h"

namespace {

struct Evaluation {
    int32_t ok;
    double value;
    int32_t status[5];
    int32_t error[4];
};

Evaluation Evaluate(const std::string& text)
{
    Evaluation e{};
    // No formula here gives -12345, so finding it afterwards shows that a failed evaluation left
    // the output alone.
    e.value = -12345;
    calc_init(7);
    e.ok = calc_expression(text.c_str(), &e.value, e.status);
    calc_error(&e.error[0], &e.error[1], &e.error[2], &e.error[3]);
    return e;
}

TEST(Formula, EvaluatesArithmetic)
{
    struct Case {
        const char* text;
        double value;
    };
    // Powers group from the right, so 2^3^2 is 2^9 = 512, and bind tighter than a leading minus,
    // so -2^2 is -4. Minus and division group from the left: 7-2-1 is 4. A comma works as a
    // decimal point.
    const Case cases[] = {
        {"2*3+1", 7},   {"-(2.5)", -2.5},  {"2,5*2", 5},     {"10/4", 2.5},   {" 1 +\t2 ", 3},
        {"2^3^2", 512}, {"-2^2", -4},      {"2^-1", 0.5},    {"--3", 3},      {"+4", 4},
        {"7-2-1", 4},   {"8/2/2", 2},      {"(1+2)*(3+4)", 21}, {".5+5.", 5.5}, {"0,1*3", 0.30000000000000004},
    };
    for (const Case& c : cases) {
        const Evaluation e = Evaluate(c.text);
        EXPECT_EQ(e.ok, 1) << c.text;
        EXPECT_EQ(e.status[0], 1) << c.text;
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.error[0], 0) << c.text;
    }
}

// The position is the 1-based character where the text stops making sense; the result is untouched.
TEST(Formula, ReportsWhereAndWhyItFails)
{
    struct Case {
        const char* text;
        int32_t position;
        int32_t code;
    };
    // For division and powers the position is that of the operator: "1/(2-2)" fails at 2,
    // "(-8)^0.5" at 5. Text that ends too soon fails one past its last character, as "2*" does at
    // 3.
    const Case cases[] = {
        {"1/0", 2, HVCOMMON_CALC_DIVISION_BY_ZERO},
        {"1/(2-2)", 2, HVCOMMON_CALC_DIVISION_BY_ZERO},
        {"2*", 3, HVCOMMON_CALC_SYNTAX},
        {"abc", 1, HVCOMMON_CALC_SYNTAX},
        {"", 1, HVCOMMON_CALC_SYNTAX},
        {"   ", 4, HVCOMMON_CALC_SYNTAX},
        {"(1+2", 5, HVCOMMON_CALC_SYNTAX},
        {"1+2)", 4, HVCOMMON_CALC_SYNTAX},
        {"1 000", 3, HVCOMMON_CALC_SYNTAX},
        {"1,5,2", 4, HVCOMMON_CALC_SYNTAX},
        {"2x3", 2, HVCOMMON_CALC_SYNTAX},
        {"é+1", 1, HVCOMMON_CALC_SYNTAX},
        {"1+é", 3, HVCOMMON_CALC_SYNTAX},
        {"10^400", 3, HVCOMMON_CALC_NOT_FINITE},
        {"0^-1", 2, HVCOMMON_CALC_NOT_FINITE},
        {"(-8)^0.5", 5, HVCOMMON_CALC_NOT_FINITE},
        {"1e5", 2, HVCOMMON_CALC_SYNTAX},
    };
    for (const Case& c : cases) {
        const Evaluation e = Evaluate(c.text);
        EXPECT_EQ(e.ok, 0) << c.text;
        EXPECT_EQ(e.value, -12345) << c.text;
        EXPECT_EQ(e.status[0], 0) << c.text;
        EXPECT_EQ(e.status[1], c.position) << c.text;
        EXPECT_EQ(e.status[2], c.code) << c.text;
        EXPECT_EQ(e.error[0], c.position) << c.text;
        EXPECT_EQ(e.error[1], c.code) << c.text;
    }
    EXPECT_EQ(Evaluate("1+é").status[3], 3) << "the length in characters, not bytes";
    EXPECT_EQ(calc_expression(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(calc_expression("1+1", nullptr, nullptr), 0) << "nowhere to put the result";
    calc_init(7);
    int32_t position = -1;
    calc_error(&position, nullptr, nullptr, nullptr);
    EXPECT_EQ(position, 0) << "calc_init clears the last error";
}

TEST(Formula, DepthIsBoundedAndLengthIsNot)
{
    const auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(Evaluate(nested(256)).value, 1);

    // Depth 256 is the deepest accepted, so the 257th opening bracket is the one reported.
    const Evaluation brackets = Evaluate(nested(300));
    EXPECT_EQ(brackets.ok, 0);
    EXPECT_EQ(brackets.error[0], 257) << "at the bracket one too deep";
    EXPECT_EQ(brackets.error[1], HVCOMMON_CALC_TOO_DEEP);

    const Evaluation signs = Evaluate(std::string(100000, '-') + "1");
    EXPECT_EQ(signs.ok, 0);
    EXPECT_EQ(signs.error[1], HVCOMMON_CALC_TOO_DEEP);
    EXPECT_EQ(Evaluate(std::string(256, '-') + "1").value, 1);

    // Since powers group from the right, a chain of them nests, and 1000 pass the limit. The sum
    // below groups from the left and may run to 100000 additions.
    std::string powers = "1";
    for (int i = 0; i < 1000; ++i)
        powers += "^1";
    EXPECT_EQ(Evaluate(powers).error[1], HVCOMMON_CALC_TOO_DEEP);

    std::string sum = "1";
    for (int i = 0; i < 100000; ++i)
        sum += "+1";
    EXPECT_EQ(Evaluate(sum).value, 100001);
    EXPECT_EQ(Evaluate(std::string(5000, '9')).error[1], HVCOMMON_CALC_NOT_FINITE);
}

TEST(Formula, DecimalsIgnoreTheUsersLocale)
{
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    ASSERT_TRUE(french.Active()) << "the locale fr_FR.UTF-8 is missing: run scripts/setup";
    // Confirms that the comma really is the C library's decimal sign now; otherwise the checks
    // below would prove nothing.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    EXPECT_EQ(Evaluate("2.5*2").value, 5);
    EXPECT_EQ(Evaluate("2,5*2").value, 5);
    EXPECT_EQ(Evaluate("0.1").value, 0.1);
}

}  // namespace
