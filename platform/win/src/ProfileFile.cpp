/*
 * Holds an INI text as a list of classified lines, so that an edit leaves the text of the other
 * lines as it was. The constructor splits the text and Classify gives each line its kind, name and
 * value; Text joins the lines again. Lookups and edits of one section go through FindSection,
 * which yields the index range of the first section of that name. Such a range is good only until
 * lines are added or erased before its end.
 */
#include "win/ProfileFile.h"

#include <algorithm>

#include "win/WinText.h"

namespace win {

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// Names compare as FoldCase folds them. Every key of a read is compared with the names before it,
// and nearly all are ASCII, whose folding is a letter's upper case: those compare in place.
bool SameName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    if (IsAscii(a) && IsAscii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
    return FoldCase(a) == FoldCase(b);
}

}  // namespace

ProfileFile::ProfileFile(std::string_view utf8)
{
    size_t start = 0;
    // A final newline gives no extra empty line: "a\n" makes one line, and so does "a".
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        const bool last = end == std::string_view::npos;
        std::string_view line = utf8.substr(start, last ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.push_back(Classify(std::string(line)));
        if (last)
            break;
        start = end + 1;
    }
}

// Sorts a line by its first character after blanks: '[' makes a section, ';' a comment, and
// anything else an entry if it has an '='. The remaining lines keep the kind a new Line starts
// with.
ProfileFile::Line ProfileFile::Classify(std::string text)
{
    Line line;
    const std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        const size_t close = trimmed.find(']');
        line.kind = Kind::Section;
        // For "[ab]" close is 3, so two characters are taken; without a ']' the name runs to the
        // end of the line.
        line.name = Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        // The first '=' splits, so "a=b=c" has the name "a" and the value "b=c".
        const size_t equals = trimmed.find('=');
        if (equals != std::string_view::npos) {
            line.kind = Kind::Entry;
            line.name = Trim(trimmed.substr(0, equals));
            line.value = Trim(trimmed.substr(equals + 1));
        }
    }
    // Moved last, since trimmed is a view into text.
    line.text = std::move(text);
    return line;
}

std::string ProfileFile::Text() const
{
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        // Lines end in CRLF here whatever ending they were read with, the last one included.
        out += "\r\n";
    }
    return out;
}

std::optional<ProfileFile::Span> ProfileFile::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !SameName(m_lines[i].name, section))
            continue;
        // The range runs to the next header or the end of the file; the line at end is not part of
        // it.
        size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::vector<std::string> ProfileFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section)
            names.push_back(line.name);
    return names;
}

std::vector<std::string> ProfileFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const std::optional<Span> span = FindSection(section))
        for (size_t i = span->header + 1; i < span->end; ++i)
            if (m_lines[i].kind == Kind::Entry)
                names.push_back(m_lines[i].name);
    return names;
}

std::vector<std::string> ProfileFile::Entries(std::string_view section) const
{
    std::vector<std::string> entries;
    if (const std::optional<Span> span = FindSection(section))
        for (size_t i = span->header + 1; i < span->end; ++i)
            if (m_lines[i].kind == Kind::Entry)
                entries.push_back(m_lines[i].name + "=" + m_lines[i].value);
    return entries;
}

// Returns the first match in the first section of that name, with any quotes still on it;
// ReadValue takes them off.
std::optional<std::string> ProfileFile::Value(std::string_view section, std::string_view key) const
{
    if (const std::optional<Span> span = FindSection(section))
        for (size_t i = span->header + 1; i < span->end; ++i)
            if (m_lines[i].kind == Kind::Entry && SameName(m_lines[i].name, key))
                return m_lines[i].value;
    return std::nullopt;
}

std::optional<std::string> ProfileFile::ReadValue(std::string_view section, std::string_view key) const
{
    if (std::optional<std::string> value = Value(section, key))
        return std::string(WithoutQuotes(*value));
    return std::nullopt;
}

std::string_view ProfileFile::WithoutQuotes(std::string_view value)
{
    // Two characters are needed, or a lone quote would count as both opening and closing.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

size_t ProfileFile::AppendSection(std::string_view section)
{
    // A blank line sets a new section apart from the text before it.
    if (!m_lines.empty() && !Trim(m_lines.back().text).empty())
        m_lines.push_back(Classify(""));
    m_lines.push_back(Classify("[" + std::string(Trim(section)) + "]"));
    return m_lines.size() - 1;
}

// The place right after the last entry, so a new key goes before the blank lines and comments that
// end the section. With the header at 4, entries at 5 and 6 and a blank line at 7 it is 7; without
// entries it would be 5.
size_t ProfileFile::InsertionPoint(const Span& span) const
{
    size_t point = span.header + 1;
    for (size_t i = span.header + 1; i < span.end; ++i)
        if (m_lines[i].kind == Kind::Entry)
            point = i + 1;
    return point;
}

// Tells whether the file changed. A missing section is appended first, and of several matching
// keys only the first is rewritten.
bool ProfileFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::optional<Span> span = FindSection(section);
    if (!span) {
        const size_t header = AppendSection(section);
        span = Span{header, header + 1};
    }
    for (size_t i = span->header + 1; i < span->end; ++i) {
        Line& line = m_lines[i];
        if (line.kind != Kind::Entry || !SameName(line.name, key))
            continue;
        // The key keeps the spelling it has in the file.
        const std::string text = line.name + "=" + std::string(value);
        // The whole line is compared, so setting "a = 1" to "1" rewrites it as "a=1" and counts as
        // a change.
        if (line.text == text)
            return false;
        line = Classify(text);
        return true;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(*span)),
                   Classify(std::string(Trim(key)) + "=" + std::string(value)));
    return true;
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key)
{
    const std::optional<Span> span = FindSection(section);
    if (!span)
        return false;
    bool changed = false;
    // Goes backwards because an erase moves only the lines after i, which are done already. All
    // duplicates of the key in this section go.
    for (size_t i = span->end; i-- > span->header + 1;) {
        if (m_lines[i].kind == Kind::Entry && SameName(m_lines[i].name, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    return changed;
}

bool ProfileFile::DeleteSection(std::string_view section)
{
    bool changed = false;
    // Every section of that name goes, not just the first. The search runs again each time because
    // the erase shifts the lines.
    while (const std::optional<Span> span = FindSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(span->end));
        changed = true;
    }
    return changed;
}

bool ProfileFile::ReplaceEntries(std::string_view section, const std::vector<std::string>& lines)
{
    std::optional<Span> span = FindSection(section);
    if (!span) {
        const size_t header = AppendSection(section);
        span = Span{header, header + 1};
    }
    std::vector<Line> replaced;
    for (const std::string& text : lines)
        replaced.push_back(Classify(text));
    // Blank lines and comments of the old section stay; its entries give way to the new lines.
    size_t point = span->header + 1;
    // The erased lines are at or after point, so point remains the line after the header.
    for (size_t i = span->end; i-- > span->header + 1;) {
        if (m_lines[i].kind == Kind::Other)
            continue;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The new lines land right after the header, ahead of the blank lines and comments that were
    // kept.
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(point), replaced.begin(), replaced.end());
    return true;
}

}  // namespace win
