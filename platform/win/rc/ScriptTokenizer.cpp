/*
 * Cuts script text into quoted texts, numbers, identifiers and single punctuation characters, in
 * one pass from left to right. Lines count from 0, so a token's line can serve as an index into
 * the SourceLines of the same text. The first fault ends the pass through Refuse, and the tokens
 * found before it stay in the list.
 */
#include "ScriptTokenizer.h"

#include <cctype>
#include <cstdlib>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace rc {

namespace {

bool Refuse(const ScriptToken& at, const std::string& message, int& faultLine, std::string& fault)
{
    faultLine = at.line;
    fault = message;
    return false;
}

}  // namespace

bool TokenizeScript(const std::string& text, std::vector<ScriptToken>& tokens, int& faultLine, std::string& fault)
{
    int line = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Has to come before the isspace test, which also accepts a newline and would skip it
        // uncounted.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        ScriptToken t;
        t.line = line;
        if (c == '"') {
            t.kind = ScriptToken::String;
            ++i;
            for (;;) {
                if (i >= text.size() || text[i] == '\n')
                    return Refuse(t, "a text has no closing quote", faultLine, fault);
                char d = text[i++];
                if (d == '"') {
                    // Two quotes in a row stand for one: "a""b" is the single text a"b.
                    if (i < text.size() && text[i] == '"') {
                        t.text.push_back('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                if (d == '\\' && i < text.size()) {
                    const char e = text[i++];
                    switch (e) {
                    case 'n': t.text.push_back('\n'); break;
                    case 't': t.text.push_back('\t'); break;
                    case 'r': t.text.push_back('\r'); break;
                    case 'a': t.text.push_back('\b'); break;  // right-aligns menu text on Windows
                    case '0': t.text.push_back('\0'); break;
                    // At most four digits are taken, so the value fits one char16_t. \x41 is 4 *
                    // 16 + 1 = 65, while \x41BC is read as one character.
                    case 'x': {
                        int value = 0;
                        for (int digits = 0; digits < 4 && i < text.size() && win::HexDigitValue(text[i]) >= 0;
                             ++digits)
                            value = value * 16 + win::HexDigitValue(text[i++]);
                        t.text += win::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(value)));
                        break;
                    }
                    default: t.text.push_back(e); break;
                    }
                    continue;
                }
                t.text.push_back(d);
            }
            // Adjacent texts join.
            if (!tokens.empty() && tokens.back().kind == ScriptToken::String && tokens.back().line == line) {
                // Texts on separate lines stay apart, so a statement that ends in a text does not
                // swallow one that opens the next line.
                tokens.back().text += t.text;
                continue;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = ScriptToken::Number;
            size_t end = i;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
                ++end;
            std::string digits = text.substr(i, end - i);
            while (!digits.empty() && (std::toupper(static_cast<unsigned char>(digits.back())) == 'L' ||
                                       std::toupper(static_cast<unsigned char>(digits.back())) == 'U')) {
                t.isLong = t.isLong || std::toupper(static_cast<unsigned char>(digits.back())) == 'L';
                digits.pop_back();
            }
            char* stop = nullptr;
            // Base 0 reads 0x10 as 16 and 010 as 8; 08 stops at the 8 and is refused, as is 12ab.
            // A minus sign is a token of its own, which Term applies.
            t.number = static_cast<int64_t>(std::strtoull(digits.c_str(), &stop, 0));
            if (!stop || *stop)
                return Refuse(t, "\"" + text.substr(i, end - i) + "\" is not a number", faultLine, fault);
            t.text = text.substr(i, end - i);
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = ScriptToken::Identifier;
            size_t end = i;
            // The dot keeps an unquoted file name such as app.ico in one token.
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
                ++end;
            t.text = text.substr(i, end - i);
            i = end;
        } else {
            // Any other character passes here; whether it fits is left to the parser.
            t.kind = ScriptToken::Punct;
            t.text = std::string(1, c);
            ++i;
        }
        tokens.push_back(t);
    }
    return true;
}

}  // namespace rc
