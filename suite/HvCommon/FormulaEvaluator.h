// Evaluation of the arithmetic formulas people type into length fields.
//
// Grammar (blanks between tokens are ignored):
//   sum     = product { ('+' | '-') product }
//   product = signed { ('*' | '/') signed }
//   signed  = ('+' | '-') signed | power
//   power   = primary [ '^' signed ]        right-associative: 2^3^2 is 2^9
//   primary = number | '(' sum ')'
//   number  = digits [ ('.' | ',') digits ] | ('.' | ',') digits
// Parsing never depends on the locale, and depth is bounded so that no text overflows the stack.
#pragma once

#include <string_view>

namespace hvcommon {

class FormulaEvaluator {
public:
    enum class Error { None, Syntax, DivisionByZero, NotFinite, TooDeep };
    static constexpr int kMaxDepth = 256;  // brackets, signs and powers nested in one another

    struct Result {
        double value = 0;
        Error error = Error::None;
        int position = 0;  // 1-based character of the error; 0 on success
        int length = 0;  // of the text, in characters
    };

    static Result Evaluate(std::string_view text);

private:
    explicit FormulaEvaluator(std::string_view text) : m_text(text) {}

    bool Sum(double& value, int depth);
    bool Product(double& value, int depth);
    bool Signed(double& value, int depth);
    bool Power(double& value, int depth);
    bool Primary(double& value, int depth);
    bool Number(double& value);

    void SkipBlanks();
    bool Fail(Error error, size_t offset);
    bool Checked(double result, size_t operatorOffset, double& value);

    std::string_view m_text;
    size_t m_offset = 0;
    Error m_error = Error::None;
    size_t m_errorOffset = 0;
};

}  // namespace hvcommon
