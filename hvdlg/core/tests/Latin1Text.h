// Text as the suite's INI files hold it, worked out apart from the code under test: the ANSI code
// page, here Latin-1 from UTF-8 (the keys and values the tests look for need no more).
#pragma once

#include <string>

namespace hvdlg_test {

inline std::string Latin1(const std::string& utf8)
{
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size())
            text += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            text += static_cast<char>(c);
    }
    return text;
}

}  // namespace hvdlg_test
