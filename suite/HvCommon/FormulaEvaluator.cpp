/*
 * Evaluates an arithmetic formula in one pass by recursive descent, computing values while reading
 * instead of building a tree. Control runs from sums through products, signs and powers down to
 * brackets and numbers, each level calling the one that binds tighter and sharing one offset into
 * the text. The first failure records its kind and place, and the levels above it return false at
 * once. The C functions keep the last outcome in a global, which calc_error reads after
 * calc_expression.
 */
#include "FormulaEvaluator.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "HvCommon/HvCommon.h"

namespace hvcommon {

namespace {

// Characters of UTF-8 text that start before offset.
int CharactersBefore(std::string_view text, size_t offset)
{
    int count = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)  // not a continuation byte
            ++count;
    return count;
}

}  // namespace

// Error positions are characters counted from 1, not bytes: 2*é has four bytes, but its length is
// 3 and its error is at 3. For 2+ the position is 3, one past the end.
FormulaEvaluator::Result FormulaEvaluator::Evaluate(std::string_view text)
{
    FormulaEvaluator parser(text);
    double value = 0;
    bool ok = parser.Sum(value, 0);
    if (ok) {
        parser.SkipBlanks();
        // Sum stops at the first character it cannot use, so leftovers such as the second number
        // in 1 2 are caught here.
        if (parser.m_offset < text.size())
            ok = parser.Fail(Error::Syntax, parser.m_offset);
    }
    Result result;
    result.length = CharactersBefore(text, text.size());
    if (ok) {
        result.value = value;
        return result;
    }
    result.error = parser.m_error;
    result.position = CharactersBefore(text, parser.m_errorOffset) + 1;
    return result;
}

// Folds from the left while looping, so 10-4-3 is 6-3 = 3. The operator's offset is kept because
// reading the right side moves m_offset.
bool FormulaEvaluator::Sum(double& value, int depth)
{
    if (!Product(value, depth))
        return false;
    for (;;) {
        SkipBlanks();
        if (m_offset >= m_text.size() || (m_text[m_offset] != '+' && m_text[m_offset] != '-'))
            return true;
        const size_t operatorOffset = m_offset++;
        double right = 0;
        if (!Product(right, depth))
            return false;
        const double result = m_text[operatorOffset] == '+' ? value + right : value - right;
        if (!Checked(result, operatorOffset, value))
            return false;
    }
}

bool FormulaEvaluator::Product(double& value, int depth)
{
    if (!Signed(value, depth))
        return false;
    for (;;) {
        SkipBlanks();
        if (m_offset >= m_text.size() || (m_text[m_offset] != '*' && m_text[m_offset] != '/'))
            return true;
        const size_t operatorOffset = m_offset++;
        double right = 0;
        if (!Signed(right, depth))
            return false;
        // Tested before dividing, so that 1/0 and 0/0 get their own error instead of NotFinite; -0
        // counts as zero too.
        if (m_text[operatorOffset] == '/' && right == 0)
            return Fail(Error::DivisionByZero, operatorOffset);
        const double result = m_text[operatorOffset] == '*' ? value * right : value / right;
        if (!Checked(result, operatorOffset, value))
            return false;
    }
}

// A sign binds looser than a power, so -2^2 negates 4 and gives -4. Each sign adds a level, which
// lets the depth limit bound the recursion for long runs of signs.
bool FormulaEvaluator::Signed(double& value, int depth)
{
    SkipBlanks();
    if (m_offset < m_text.size() && (m_text[m_offset] == '+' || m_text[m_offset] == '-')) {
        const size_t signOffset = m_offset;
        if (depth >= kMaxDepth)
            return Fail(Error::TooDeep, signOffset);
        ++m_offset;
        if (!Signed(value, depth + 1))
            return false;
        if (m_text[signOffset] == '-')
            value = -value;
        return true;
    }
    return Power(value, depth);
}

// The exponent goes back through Signed, which allows 2^-1 and groups to the right: 2^3^2 is 2^9 =
// 512.
bool FormulaEvaluator::Power(double& value, int depth)
{
    if (!Primary(value, depth))
        return false;
    SkipBlanks();
    if (m_offset >= m_text.size() || m_text[m_offset] != '^')
        return true;
    const size_t operatorOffset = m_offset;
    if (depth >= kMaxDepth)
        return Fail(Error::TooDeep, operatorOffset);
    ++m_offset;
    double exponent = 0;
    if (!Signed(exponent, depth + 1))
        return false;
    // pow can give infinity or NaN, as for 0^-1 or (-8)^0.5; Checked reports both at the ^.
    return Checked(std::pow(value, exponent), operatorOffset, value);
}

bool FormulaEvaluator::Primary(double& value, int depth)
{
    SkipBlanks();
    if (m_offset < m_text.size() && m_text[m_offset] == '(') {
        const size_t bracketOffset = m_offset;
        if (depth >= kMaxDepth)
            return Fail(Error::TooDeep, bracketOffset);
        ++m_offset;
        if (!Sum(value, depth + 1))
            return false;
        SkipBlanks();
        // For (1+2 the offset is the end of the text, so the error points to where the bracket was
        // expected.
        if (m_offset >= m_text.size() || m_text[m_offset] != ')')
            return Fail(Error::Syntax, m_offset);
        ++m_offset;
        return true;
    }
    return Number(value);
}

// 12,75 is collected as 1275 with two decimals and read as 1275e-2. A second separator ends the
// number and stays unread, for a caller to refuse.
bool FormulaEvaluator::Number(double& value)
{
    const size_t start = m_offset;
    std::string digits;
    bool anyDigit = false;
    bool separator = false;
    while (m_offset < m_text.size()) {
        const char c = m_text[m_offset];
        if (c >= '0' && c <= '9') {
            digits += c;
            anyDigit = true;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            break;
        }
        ++m_offset;
    }
    if (!anyDigit)
        return Fail(Error::Syntax, start);
    // The digits alone, scaled by the number of decimals, read correctly rounded and free of the
    // locale's decimal separator.
    const size_t separatorAt = m_text.substr(start, m_offset - start).find_first_of(".,");
    const size_t decimals = separatorAt == std::string_view::npos ? 0 : m_offset - start - separatorAt - 1;
    const std::string scientific = digits + "e-" + std::to_string(decimals);
    const std::from_chars_result parsed =
        std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
    if (parsed.ec != std::errc() || !std::isfinite(value))
        return Fail(Error::NotFinite, start);
    return true;
}

void FormulaEvaluator::SkipBlanks()
{
    while (m_offset < m_text.size() && (m_text[m_offset] == ' ' || m_text[m_offset] == '\t'))
        ++m_offset;
}

bool FormulaEvaluator::Fail(Error error, size_t offset)
{
    m_error = error;
    m_errorOffset = offset;
    return false;
}

// Stores a result only when it is finite, so later steps never compute with infinity or NaN.
bool FormulaEvaluator::Checked(double result, size_t operatorOffset, double& value)
{
    if (!std::isfinite(result))
        return Fail(Error::NotFinite, operatorOffset);
    value = result;
    return true;
}

}  // namespace hvcommon

// ---- The C exports

namespace {

// What the last calc_expression found, for calc_error.
struct FormulaState {
    int32_t position = 0;
    int32_t code = HVCOMMON_CALC_OK;
    int32_t length = 0;
};
// Shared by all callers, so calc_error answers for the latest calc_expression, whoever made it.
FormulaState g_lastFormula;

int32_t ErrorCode(hvcommon::FormulaEvaluator::Error error)
{
    using Error = hvcommon::FormulaEvaluator::Error;
    switch (error) {
    case Error::None: return HVCOMMON_CALC_OK;
    case Error::Syntax: return HVCOMMON_CALC_SYNTAX;
    case Error::DivisionByZero: return HVCOMMON_CALC_DIVISION_BY_ZERO;
    case Error::NotFinite: return HVCOMMON_CALC_NOT_FINITE;
    case Error::TooDeep: return HVCOMMON_CALC_TOO_DEEP;
    }
    return HVCOMMON_CALC_SYNTAX;
}

}  // namespace

void calc_init(int32_t /*options*/)
{
    g_lastFormula = FormulaState();
}

// status, if given, needs room for five int32_t. *result is written only on success, and without a
// result pointer the call returns 0 even for a valid formula.
int32_t calc_expression(const char* text, double* result, int32_t* status)
{
    const hvcommon::FormulaEvaluator::Result evaluated = hvcommon::FormulaEvaluator::Evaluate(text ? text : "");
    g_lastFormula.position = evaluated.position;
    g_lastFormula.code = ErrorCode(evaluated.error);
    g_lastFormula.length = evaluated.length;
    const bool ok = evaluated.error == hvcommon::FormulaEvaluator::Error::None && result;
    if (ok)
        *result = evaluated.value;
    if (status) {
        status[0] = ok ? 1 : 0;
        status[1] = g_lastFormula.position;
        status[2] = g_lastFormula.code;
        status[3] = g_lastFormula.length;
        status[4] = 0;
    }
    return ok ? 1 : 0;
}

// Each pointer may be null, so callers can ask for single values.
void calc_error(int32_t* position, int32_t* code, int32_t* length, int32_t* reserved)
{
    if (position)
        *position = g_lastFormula.position;
    if (code)
        *code = g_lastFormula.code;
    if (length)
        *length = g_lastFormula.length;
    if (reserved)
        *reserved = 0;
}
