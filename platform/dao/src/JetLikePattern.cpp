/*
 * Compiles a LIKE pattern into a flat list of tokens and then tests texts against it without
 * recursion. Pattern and text both pass through FoldedCodePoints, so they are compared in the same
 * form. Compile must succeed before Matches means anything, since a failed Compile leaves the
 * tokens read so far.
 */
#include "JetLikePattern.h"

#include "win/WinText.h"

namespace dao {

namespace {

// Upper-cased code points, so that the comparison ignores case and '?' takes a whole character.
std::u32string FoldedCodePoints(std::string_view utf8)
{
    const std::u16string units = win::Utf8ToUtf16(win::FoldCase(utf8));
    std::u32string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. A lone half is passed on as it is.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            out += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            out += unit;
        }
    }
    return out;
}

}  // namespace

bool JetLikePattern::Compile(std::string_view pattern, std::string& error)
{
    m_tokens.clear();
    m_ranges.clear();
    const std::u32string p = FoldedCodePoints(pattern);
    for (size_t i = 0; i < p.size(); ++i) {
        switch (p[i]) {
        case U'*':
            // A run of stars matches what one star matches, so "a**b" compiles to three tokens.
            if (m_tokens.empty() || m_tokens.back().kind != Token::AnyRun)
                m_tokens.push_back({Token::AnyRun});
            break;
        case U'?': m_tokens.push_back({Token::AnyOne}); break;
        case U'#': m_tokens.push_back({Token::Digit}); break;
        case U'[': {
            Token list{Token::List};
            // Lists share m_ranges; each token remembers only where its own ranges start and how
            // many there are.
            list.firstRange = m_ranges.size();
            size_t j = i + 1;
            if (j < p.size() && p[j] == U'!') {
                list.negated = true;
                ++j;
            }
            for (; j < p.size() && p[j] != U']'; ++j) {
                // A single character is stored as a range of one. "[a-cx]" gives a..c and x..x.
                Range range{p[j], p[j]};
                // A '-' between two characters makes a range; first or last in the list it is itself.
                if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
                    range.last = p[j + 2];
                    j += 2;
                    if (range.last < range.first) {
                        error = "invalid pattern string: the range in \"" + std::string(pattern) + "\" runs backwards";
                        return false;
                    }
                }
                m_ranges.push_back(range);
            }
            if (j == p.size()) {
                error = "invalid pattern string: a list in \"" + std::string(pattern) + "\" has no closing ']'";
                return false;
            }
            list.rangeCount = m_ranges.size() - list.firstRange;
            // "[]" adds no token and so takes no character, while "[!]" stays as a negated empty
            // list, which MatchesOne accepts for any character.
            if (list.rangeCount > 0 || list.negated)
                m_tokens.push_back(list);
            // Leaves i on the closing ']', which the loop's own ++i then steps over.
            i = j;
            break;
        }
        default: m_tokens.push_back({Token::Literal, p[i]});
        }
    }
    return true;
}

bool JetLikePattern::MatchesOne(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal: return c == token.literal;
    case Token::AnyOne: return true;
    case Token::Digit: return c >= U'0' && c <= U'9';
    case Token::List: {
        bool inList = false;
        for (size_t r = token.firstRange; r < token.firstRange + token.rangeCount && !inList; ++r)
            inList = c >= m_ranges[r].first && c <= m_ranges[r].last;
        // A negated list turns the result round, so both forms share one search.
        return inList != token.negated;
    }
    case Token::AnyRun: break;
    }
    return false;
}

bool JetLikePattern::Matches(std::string_view text) const
{
    const std::u32string t = FoldedCodePoints(text);
    // Every token but '*' takes exactly one character, so on a mismatch it is enough to let the
    // last '*' seen take one character more and try again from there.
    size_t ti = 0, pi = 0;
    // npos means that no star has been seen yet, so a mismatch is final.
    size_t starToken = std::u32string::npos, starText = 0;
    while (ti < t.size()) {
        if (pi < m_tokens.size() && m_tokens[pi].kind == Token::AnyRun) {
            starToken = pi++;
            starText = ti;
        } else if (pi < m_tokens.size() && MatchesOne(m_tokens[pi], t[ti])) {
            ++pi;
            ++ti;
        } else if (starToken != std::u32string::npos) {
            // For "*ab" against "aab" the second 'a' fails against 'b'; the star then takes one
            // character, and "ab" is matched again from position 1.
            pi = starToken + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which can match nothing, may remain in the pattern.
    while (pi < m_tokens.size() && m_tokens[pi].kind == Token::AnyRun)
        ++pi;
    return pi == m_tokens.size();
}

}  // namespace dao
