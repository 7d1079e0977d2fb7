// A pattern of Jet's LIKE: '*' any run of characters, '?' any one character, '#' one digit,
// "[a-cx]" one character of the list and "[!a-cx]" one that is not; "[*]" is a literal star and
// "[]" stands for no character at all. Text and pattern are compared ignoring case, as Jet
// compares text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dao {

class JetLikePattern {
public:
    // False, with the reason in `error`, for a list without its ']' or a range that runs backwards.
    bool Compile(std::string_view pattern, std::string& error);
    bool Matches(std::string_view text) const;

private:
    struct Range {
        char32_t first;
        char32_t last;
    };
    struct Token {
        enum Kind { Literal, AnyRun, AnyOne, Digit, List } kind;
        char32_t literal = 0;
        bool negated = false;
        size_t firstRange = 0;  // List: ranges [firstRange, firstRange + rangeCount) of m_ranges
        size_t rangeCount = 0;
    };

    bool MatchesOne(const Token& token, char32_t c) const;

    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
};

}  // namespace dao
