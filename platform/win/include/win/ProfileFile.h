// The text of a profile (INI) file, line by line, read with the rules of the Windows profile
// functions: the parser under win/WinProfile.h, and for readers that load a profile file once and
// look it up many times.
//
// A line is a section header ("[name]", the name trimmed, anything after ']' ignored), an entry
// ("key=value", both trimmed of blanks), or other text (blank lines, ";" comments, lines without
// '='), which lookups skip and writes keep. Section and key names compare without regard to case;
// of two sections or keys of one name the first counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class ProfileFile {
public:
    // utf8: the whole file, lines ended by CR LF or LF.
    explicit ProfileFile(std::string_view utf8 = {});
    std::string Text() const;  // every line ended by CR LF

    std::vector<std::string> SectionNames() const;  // every header, in file order
    std::vector<std::string> KeyNames(std::string_view section) const;
    std::vector<std::string> Entries(std::string_view section) const;  // "key=value" as written
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;  // trimmed, quotes kept
    // The value as GetPrivateProfileStringA gives it: trimmed, one pair of matching quotes removed.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    static std::string_view WithoutQuotes(std::string_view value);

    // Each returns whether the text changed. Keys go after the section's last entry, new
    // sections at the end of the file.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);  // every entry of that key
    bool DeleteSection(std::string_view section);  // every section of that name, with its lines
    bool ReplaceEntries(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;  // as in the file, without the line end
        std::string name;  // section or key, trimmed
        std::string value;  // entries: trimmed
    };
    struct Span {
        size_t header;  // index of the section's header line
        size_t end;  // one past its last line
    };

    static Line Classify(std::string text);
    std::optional<Span> FindSection(std::string_view section) const;
    size_t AppendSection(std::string_view section);  // its header's index
    size_t InsertionPoint(const Span& span) const;  // after the last entry, else after the header

    std::vector<Line> m_lines;
};

}  // namespace win
