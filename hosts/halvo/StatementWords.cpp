/*
 * Splits one line into words and turns words into numbers. A word that does not fit leaves through
 * Fail as a StatementFault, so the callers get a good value or no return at all.
 */
#include "StatementWords.h"

#include <charconv>
#include <cmath>

namespace halvo_host {

void Fail(const std::string& reason) { throw StatementFault{reason}; }

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        // A quote counts only at a word's start: a"b stays one word, "a"b gives a and b, and ""
        // gives an empty word.
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                Fail("a quote is not closed");
            word = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                word += text[i++];
        }
        words.push_back(word);
    }
    return words;
}

float ReadFloat(const std::string& word)
{
    float value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // The whole word must be used up, so 12cm fails; from_chars also reads inf and nan, which
    // isfinite turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        Fail("'" + word + "' is not a number");
    return value;
}

int32_t ReadId(const std::string& word)
{
    int32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end)
        Fail("'" + word + "' is not a whole number");
    if (value <= 0)
        Fail("ids are above 0, not " + word);
    return value;
}

}  // namespace halvo_host
