/*
 * Reads a macro file through the Windows profile functions and turns it into a layout, or refuses
 * it with a reason. The path is checked first, then the [Makro] section with its name and size,
 * and then each [Elemente] entry is parsed in file order by ElementReader. Overlong entries are
 * dropped before parsing, while a malformed element refuses the whole file. The result is built in
 * a local layout and handed over only at the end, so a refusal leaves the caller's layout alone.
 * Most parsing helpers return views into the entry text, which must outlive them.
 */
#include "TitleMacroLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "HvCommon/HvCommon.h"
#include "HvTitleMacro/HvTitleMacro.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace {

constexpr const char* kMacroSection = "Makro";
constexpr const char* kElementSection = "Elemente";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes the length from a alone and would read
    // past a shorter b. The casts keep characters above 127 from reaching tolower as negative
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A zero-separated list from a profile function, read into a buffer that grows until it holds the
// whole list (a list cut to the buffer returns size - 2).
template <typename Read>
std::vector<std::string> ProfileList(Read read)
{
    std::vector<char> buffer(4096);
    DWORD length = 0;
    // A return of 4094 for 4096 bytes means the list may have been cut, so the buffer doubles and
    // the list is read again. A list that happens to fit exactly costs one extra read.
    while ((length = read(buffer.data(), static_cast<DWORD>(buffer.size()))) + 2 >= buffer.size())
        buffer.resize(buffer.size() * 2);
    std::vector<std::string> list;
    // The length counts each item's terminating zero but not the extra one that ends the list, so
    // stepping by size + 1 lands on length after the last item.
    for (size_t start = 0; start < length;) {
        const std::string item(buffer.data() + start);
        start += item.size() + 1;
        list.push_back(item);
    }
    return list;
}

std::vector<std::string> SectionEntries(const std::string& path, const char* section)
{
    return ProfileList([&](char* buffer, DWORD size) { return GetPrivateProfileSectionA(section, buffer, size, path.c_str()); });
}

// Looks in the list of section names because reading a section yields an empty list both when it
// is missing and when it has no entries.
bool HasSection(const std::string& path, const char* section)
{
    const std::vector<std::string> names =
        ProfileList([&](char* buffer, DWORD size) { return GetPrivateProfileSectionNamesA(buffer, size, path.c_str()); });
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return EqualsIgnoringCase(name, section); });
}

// A file of a full path: the profile functions would take a bare name from the suite's own folder.
bool IsMacroFile(const std::string& path)
{
    if (path.find_first_of("\\/") == std::string::npos)
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string_view FileName(std::string_view path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// A whole number, clamped to +-limit: digits beyond the 64-bit range clamp as well, as they are
// still a number, only a large one.
std::optional<int32_t> ParseNumber(std::string_view field, int32_t limit)
{
    // Accepts blanks around the number and one sign directly before the digits: " -5 " gives -5
    // and "+7" gives 7, while "", "1.5", "--5" and "- 5" give nothing.
    field = Trimmed(field);
    bool negative = false;
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    uint64_t magnitude = 0;
    // With nothing but digits left, from_chars can fail only by overflow. It then leaves magnitude
    // unchanged, so the largest value is set by hand and clamped below.
    if (std::from_chars(field.data(), field.data() + field.size(), magnitude).ec != std::errc())
        magnitude = UINT64_MAX;
    const uint64_t clamped = std::min<uint64_t>(magnitude, static_cast<uint64_t>(limit));
    // The clamped value fits into int32_t, so the negation cannot overflow. With the coordinate
    // limit, -999999999 becomes -134217727.
    return negative ? -static_cast<int32_t>(clamped) : static_cast<int32_t>(clamped);
}

// Splits at the first count - 1 commas; the last part keeps any further commas.
std::vector<std::string_view> Fields(std::string_view value, size_t count)
{
    std::vector<std::string_view> fields;
    // Fields("1,2,10,0,a,b", 5) gives "1", "2", "10", "0" and "a,b", so a text's content may
    // contain commas. Too few commas give fewer parts, which is why callers check the size before
    // indexing.
    while (fields.size() + 1 < count) {
        const size_t comma = value.find(',');
        if (comma == std::string_view::npos)
            break;
        fields.push_back(value.substr(0, comma));
        value.remove_prefix(comma + 1);
    }
    fields.push_back(value);
    return fields;
}

// The kind named by an element key: a kind name followed by an optional number.
std::optional<TitleMacroElement::Kind> KindOfKey(std::string_view key)
{
    // For "Linie12" the last non-digit is at 4, so the name is the first 5 characters. A key that
    // is empty or all digits gives npos + 1, which is 0, and the empty name matches no kind.
    const size_t digits = key.find_last_not_of("0123456789") + 1;
    const std::string_view name = key.substr(0, digits);
    struct Name {
        const char* text;
        TitleMacroElement::Kind kind;
    };
    static constexpr Name kNames[] = {
        {"Linie", TitleMacroElement::Kind::Line},
        {"Rechteck", TitleMacroElement::Kind::Rectangle},
        {"Text", TitleMacroElement::Kind::Text},
        {"Bild", TitleMacroElement::Kind::Picture},
    };
    for (const Name& n : kNames)
        if (EqualsIgnoringCase(name, n.text))
            return n.kind;
    return std::nullopt;
}

bool IsAbsolute(std::string_view path)
{
    // A colon in second place counts as a drive, and a leading separator is enough too; such paths
    // are not joined to the macro's folder.
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// Parses one entry at a time and keeps nothing between entries. The macro's path is held only to
// resolve relative picture files.
class ElementReader {
public:
    explicit ElementReader(std::string macroPath) : m_macroPath(std::move(macroPath)) {}

    // One "kind=values" entry; false with the reason in error.
    bool Read(std::string_view entry, TitleMacroElement& element, std::string& error) const
    {
        const size_t equals = entry.find('=');
        // Without an '=' the whole entry is the key and the value stays empty, which then fails
        // for having too few fields.
        const std::string_view key = entry.substr(0, equals);
        const std::optional<TitleMacroElement::Kind> kind = KindOfKey(key);
        if (!kind) {
            error = "unknown element kind \"" + std::string(key) + "\"";
            return false;
        }
        // Must be set before ReadValues, which chooses the format by it. On failure the element
        // can be left partly filled, so the caller has to discard it.
        element.kind = *kind;
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
        const bool read = ReadValues(value, element);
        if (!read)
            error = "element \"" + std::string(key) + "\" is not " + Pattern(*kind);
        return read;
    }

private:
    // The wording completes the message "element ... is not ..." and has to follow the checks in
    // ReadValues and ReadText.
    static std::string Pattern(TitleMacroElement::Kind kind)
    {
        switch (kind) {
        case TitleMacroElement::Kind::Line: return "x1,y1,x2,y2";
        case TitleMacroElement::Kind::Rectangle: return "x1,y1,x2,y2,filled (0 or 1)";
        case TitleMacroElement::Kind::Text: return "x,y,height[ face],align (0, 1 or 2),content";
        case TitleMacroElement::Kind::Picture: return "x1,y1,x2,y2,file";
        }
        return {};
    }

    // Needs at least four fields. With ordered set, the corners 50,80,10,20 are stored as
    // 10,20,50,80, so x1 <= x2 and y1 <= y2 hold for rectangles and pictures; a line keeps its end
    // points as given.
    static bool Corners(const std::vector<std::string_view>& fields, TitleMacroElement& element, bool ordered)
    {
        const std::optional<int32_t> x1 = ParseNumber(fields[0], kTitleMacroCoordinateLimit);
        const std::optional<int32_t> y1 = ParseNumber(fields[1], kTitleMacroCoordinateLimit);
        const std::optional<int32_t> x2 = ParseNumber(fields[2], kTitleMacroCoordinateLimit);
        const std::optional<int32_t> y2 = ParseNumber(fields[3], kTitleMacroCoordinateLimit);
        if (!x1 || !y1 || !x2 || !y2)
            return false;
        element.x1 = ordered ? std::min(*x1, *x2) : *x1;
        element.y1 = ordered ? std::min(*y1, *y2) : *y1;
        element.x2 = ordered ? std::max(*x1, *x2) : *x2;
        element.y2 = ordered ? std::max(*y1, *y2) : *y2;
        return true;
    }

    bool ReadValues(std::string_view value, TitleMacroElement& element) const
    {
        switch (element.kind) {
        case TitleMacroElement::Kind::Line: {
            const std::vector<std::string_view> fields = Fields(value, 4);
            // Extra values are refused too: in "1,2,3,4,5" the last field is "4,5", which is not a
            // number.
            return fields.size() == 4 && Corners(fields, element, false);
        }
        case TitleMacroElement::Kind::Rectangle: {
            const std::vector<std::string_view> fields = Fields(value, 5);
            if (fields.size() != 5 || !Corners(fields, element, true))
                return false;
            // Parsed with the wide limit on purpose: a limit of 1 would clamp a 7 to 1 and accept
            // it. The alignment of a text is read the same way.
            const std::optional<int32_t> filled = ParseNumber(fields[4], kTitleMacroCoordinateLimit);
            if (!filled || *filled < 0 || *filled > 1)
                return false;
            element.filled = *filled == 1;
            return true;
        }
        case TitleMacroElement::Kind::Text: return ReadText(value, element);
        case TitleMacroElement::Kind::Picture: {
            const std::vector<std::string_view> fields = Fields(value, 5);
            if (fields.size() != 5 || !Corners(fields, element, true))
                return false;
            const std::string_view file = Trimmed(fields[4]);
            if (file.empty())
                return false;
            // From here on the content is the path to open, so users of the layout need not know
            // the macro's folder. Whether the picture exists is not checked here.
            element.content = IsAbsolute(file) ? std::string(file) : Folder() + "\\" + std::string(file);
            return true;
        }
        }
        return false;
    }

    static bool ReadText(std::string_view value, TitleMacroElement& element)
    {
        const std::vector<std::string_view> fields = Fields(value, 5);
        if (fields.size() != 5)
            return false;
        const std::optional<int32_t> x = ParseNumber(fields[0], kTitleMacroCoordinateLimit);
        const std::optional<int32_t> y = ParseNumber(fields[1], kTitleMacroCoordinateLimit);
        // "10" or "10 Times New Roman": the face follows the height after a blank.
        const std::string_view heightAndFace = Trimmed(fields[2]);
        const size_t blank = heightAndFace.find_first_of(" \t");
        // The field is already trimmed, so a blank found lies between height and face: "10 Times
        // New Roman" splits at 2 into 10 and "Times New Roman". Without a blank, substr takes the
        // whole field.
        const std::optional<int32_t> height = ParseNumber(heightAndFace.substr(0, blank), kTitleMacroCoordinateLimit);
        const std::optional<int32_t> alignment = ParseNumber(fields[3], kTitleMacroCoordinateLimit);
        if (!x || !y || !height || *height < 0 || !alignment || *alignment < 0 || *alignment > 2)
            return false;
        // A text has a single anchor point, so both corners are set to it.
        element.x1 = element.x2 = *x;
        element.y1 = element.y2 = *y;
        element.height = *height;
        element.alignment = *alignment;
        const std::string_view face = blank == std::string_view::npos ? std::string_view() : Trimmed(heightAndFace.substr(blank));
        element.face = face.empty() ? "Arial" : std::string(face);
        // Blanks around the content are dropped; an empty content is accepted.
        element.content = std::string(Trimmed(fields[4]));
        return true;
    }

    // The macro's folder in the syntax of its path.
    std::string Folder() const
    {
        const size_t separator = m_macroPath.find_last_of("\\/");
        // IsMacroFile has already required a separator, so one is found for a path that got this
        // far. C:\a.ini gives "C:", and the separator added by the caller makes it the root again.
        return m_macroPath.substr(0, separator);
    }

    std::string m_macroPath;
};

// Entries longer than the limit are left out, each with a message; the others are returned.
std::vector<std::string> EntriesWithinLimit(const std::string& path, const char* section)
{
    std::vector<std::string> kept;
    for (std::string& entry : SectionEntries(path, section)) {
        // The length covers key, '=' and value: 1023 characters are kept, 1024 are not. Leaving
        // out a long Breite or Hoehe entry makes the key count as missing, and the file is then
        // refused.
        if (entry.size() > static_cast<size_t>(kTitleMacroMaxLineLength)) {
            const std::string message = "title-block macro " + path + ": an entry of " + std::to_string(entry.size()) +
                                        " characters in [" + section + "] is left out";
            HvCommon_Message(message.c_str(), 0, 0, "TitleMacroLayout.cpp", __LINE__);
            continue;
        }
        kept.push_back(std::move(entry));
    }
    return kept;
}

// The value of a key of the section's entries, without one pair of surrounding quotes, as the
// profile functions read it.
std::optional<std::string> Value(const std::vector<std::string>& entries, std::string_view key)
{
    for (const std::string& entry : entries) {
        const size_t equals = entry.find('=');
        // Entries without '=' are skipped, and the first entry with the key wins over later
        // duplicates.
        if (equals == std::string::npos || !EqualsIgnoringCase(Trimmed(std::string_view(entry).substr(0, equals)), key))
            continue;
        std::string_view value = Trimmed(std::string_view(entry).substr(equals + 1));
        // The quotes must be of the same kind, and the size check keeps a lone quote from counting
        // as a pair. Blanks inside the quotes survive, as trimming came before.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string NameOrFileTitle(const std::vector<std::string>& macroEntries, const std::string& path)
{
    // An empty name falls back to the file's name just like a missing one.
    if (const std::optional<std::string> name = Value(macroEntries, "Name"); name && !name->empty())
        return *name;
    const std::string_view file = FileName(path);
    // Only the last extension is cut: "plan.v2.ini" gives "plan.v2". Without a dot the whole name
    // remains.
    return std::string(file.substr(0, file.rfind('.')));
}

// Gives the reason to the caller and to the message function, and returns false so that a check
// can end with a single return.
bool Refuse(const std::string& path, const std::string& reason, std::string& error)
{
    error = reason;
    const std::string message = "title-block macro " + path + " refused: " + reason;
    HvCommon_Message(message.c_str(), 0, 0, "TitleMacroLayout.cpp", __LINE__);
    return false;
}

}  // namespace

bool ReadTitleMacroFile(const std::string& path, TitleMacroLayout& layout, std::string& error)
{
    if (!IsMacroFile(path))
        return Refuse(path, "no such file", error);
    if (!HasSection(path, kMacroSection))
        return Refuse(path, "no [Makro] section", error);
    const std::vector<std::string> macroEntries = EntriesWithinLimit(path, kMacroSection);
    TitleMacroLayout read;
    read.name = NameOrFileTitle(macroEntries, path);
    // Pairs each key with the field it fills, so both sizes go through the same check. The
    // pointers refer to the local layout, which must stay in place until the loop is done.
    const struct {
        const char* key;
        int32_t* value;
    } sizes[] = {{"Breite", &read.width}, {"Hoehe", &read.height}};
    for (const auto& size : sizes) {
        const std::optional<std::string> text = Value(macroEntries, size.key);
        // A missing key and a text that is not a number both end up as no value and are refused
        // alike; zero is allowed.
        const std::optional<int32_t> number = text ? ParseNumber(*text, kTitleMacroCoordinateLimit) : std::nullopt;
        if (!number || *number < 0)
            return Refuse(path, std::string("[Makro] needs ") + size.key + " as a whole number of 0 or more", error);
        *size.value = *number;
    }
    const ElementReader reader(path);
    // The order of the entries becomes the order of the elements, which decides what is drawn over
    // what.
    for (const std::string& entry : EntriesWithinLimit(path, kElementSection)) {
        TitleMacroElement element;
        std::string reason;
        if (!reader.Read(entry, element, reason))
            return Refuse(path, reason, error);
        read.elements.push_back(std::move(element));
    }
    // The only place where the caller's layout changes, reached after every entry has been
    // accepted.
    layout = std::move(read);
    return true;
}

// Checks neither size nor elements, so a file can yield a name here and still be refused by
// ReadTitleMacroFile. It bypasses Refuse, so going through a folder of other files reports no
// refusals. The name is left unchanged on failure.
bool ReadTitleMacroName(const std::string& path, std::string& name)
{
    if (!IsMacroFile(path) || !HasSection(path, kMacroSection))
        return false;
    name = NameOrFileTitle(EntriesWithinLimit(path, kMacroSection), path);
    return true;
}
