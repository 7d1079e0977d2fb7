#include "win/FileUriList.h"

#include <optional>

#include "win/ByteOrder.h"

namespace win {

namespace {

// Undoes percent escapes: "a%20b" becomes "a b". A cut-off escape such as "%4", a digit that is
// not hex, or "%00" fails the whole text.
std::optional<std::string> Decode(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigitValue(text[i + 1]), low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::optional<std::string> PathOfUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size())
        return std::nullopt;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<char>(uri[i] | (i < 4 ? 0x20 : 0)) != scheme[i])  // the scheme is case-blind
            return std::nullopt;
    uri.remove_prefix(scheme.size());
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return std::nullopt;  // a file on another machine
    // The slash stays, so the decoded path is absolute.
    return Decode(uri.substr(slash));
}

}  // namespace

std::optional<std::string> PosixPathOfFileUri(std::string_view uri)
{
    // A "%00" would cut the name short wherever it is passed on as a C string: no such file.
    auto path = PathOfUri(uri);
    // Decode refuses the escaped zero itself; this search catches a raw zero byte, which it copies
    // through.
    return path && path->find('\0') == std::string::npos ? path : std::nullopt;
}

std::string FileUriOfPosixPath(std::string_view path)
{
    // "%" is not among the kept characters, so a name holding "%41" is written as "%2541" and
    // reads back unchanged.
    constexpr std::string_view kKept = "-._~!$&'()*+,=:@/";
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || kKept.find(c) != std::string_view::npos) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[byte >> 4]);
            uri.push_back(kHex[byte & 0xF]);
        }
    }
    return uri;
}

std::vector<std::string> PosixPathsOfUriList(std::string_view list)
{
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (auto path = PosixPathOfFileUri(line))
            paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace win
