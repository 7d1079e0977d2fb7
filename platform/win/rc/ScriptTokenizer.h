// The tokens of a preprocessed resource script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct ScriptToken {
    enum Kind { End, Identifier, Number, String, Punct } kind = End;
    std::string text;  // of a String: UTF-8 with its escapes resolved
    int64_t number = 0;
    bool isLong = false;  // an L suffix: 32 bits in inline data
    int line = 0;  // of the preprocessed text, from 0
};

// Appends the tokens of `text` to `tokens`: texts in double quotes ("" for a quote, the escapes
// \n \t \r \a \0 and \x with up to four hexadecimal digits; texts side by side on one line join),
// numbers in C notation with U and L suffixes, identifiers (letters, digits, '_' and '.') and
// single punctuation characters. False at the first fault, with its line and what is wrong.
bool TokenizeScript(const std::string& text, std::vector<ScriptToken>& tokens, int& faultLine, std::string& fault);

}  // namespace rc
