/*
 * Turns the bytes of a rich text file into a list of text runs in UTF-8, each with one character
 * format. Input that does not begin like rich text is read as plain Windows-1252 text instead.
 * Otherwise a single pass over the bytes sends braces, control words and plain characters to their
 * handlers, which keep a stack of group states; the top of the stack decides whether text is
 * shown, builds the colour table or is thrown away. Damage such as an unclosed group is noted in
 * the result, which keeps the runs gathered so far.
 */
#include "win/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace win {

namespace {

constexpr size_t kMaxDepth = 512;  // groups deeper than any editor writes mean damage
constexpr size_t kMaxWordLength = 32;
constexpr int kMaxDigits = 10;
constexpr int kMaxHalfPoints = 3276;  // 1638 points, the largest size rich text allows
constexpr int kMaxFallbackSkip = 16;  // characters skipped after a \u, as \uc asks

enum class Destination { Text, ColourTable, Dropped };

struct GroupState {
    RtfCharFormat format;
    Destination destination = Destination::Text;
    int fallbackSkip = 1;  // \uc
};

// Destinations whose text is not part of what is shown. Groups marked with \* are dropped too.
bool IsDroppedDestination(std::string_view word)
{
    static constexpr const char* kDropped[] = {
        "annotation", "atnid", "author", "bkmkend", "bkmkstart", "buptim", "comment", "creatim", "datastore",
        "doccomm", "falt", "filetbl", "fldinst", "fonttbl", "footer", "footerf", "footerl", "footerr", "footnote",
        "ftncn", "ftnsep", "ftnsepc", "generator", "header", "headerf", "headerl", "headerr", "info", "keywords",
        "latentstyles", "listoverridetable", "listtable", "nonshppict", "object", "operator", "pgdsctbl", "pict",
        "printim", "private", "revtbl", "revtim", "rsidtbl", "shp", "shpinst", "stylesheet", "subject", "themedata",
        "colorschememapping", "title", "txe", "xe", "xmlnstbl"};
    return std::any_of(std::begin(kDropped), std::end(kDropped), [&](const char* name) { return word == name; });
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One reader serves one call of Read, which moves the document out at its end. The input is only
// viewed, so its bytes must stay alive until then.
class Reader {
public:
    explicit Reader(std::string_view input) : m_in(input) {}

    RtfDocument Read()
    {
        // This bottom entry is never popped, so Top() has a state to return even before the first
        // brace and after the last.
        m_groups.push_back(GroupState{});  // outside every group
        while (m_at < m_in.size() && !m_stopped) {
            const char c = m_in[m_at++];
            switch (c) {
            case '{': OpenGroup(); break;
            case '}': CloseGroup(); break;
            case '\\': ControlSequence(); break;
            case '\r':
            case '\n': break;  // line ends of the file are no text
            default: Character(static_cast<unsigned char>(c)); break;
            }
        }
        if (!m_stopped && m_groups.size() > 1)
            Stop("the text ends inside a group");
        return std::move(m_document);
    }

private:
    GroupState& Top() { return m_groups.back(); }

    // Ends the main loop once the current handler returns; runs already collected stay in the
    // document.
    void Stop(const char* problem)
    {
        m_stopped = true;
        m_document.complete = false;
        m_document.problem = problem;
    }

    void OpenGroup()
    {
        // The bottom entry counts in the size, so 512 groups may be open at once and a brace
        // opening one more stops the reading.
        if (m_groups.size() > kMaxDepth) {
            Stop("groups are nested too deeply");
            return;
        }
        m_groups.push_back(Top());
        m_groupStart = true;
        m_starred = false;
    }

    void CloseGroup()
    {
        if (m_groups.size() <= 1) {
            Stop("a group is closed that was never opened");
            return;
        }
        // The last colour may lack its semicolon; it is stored here, before the state that marks
        // the table is popped.
        if (Top().destination == Destination::ColourTable && m_colourEntryStarted)
            EndColourEntry();
        m_groups.pop_back();
        m_groupStart = false;
        m_starred = false;
        if (m_groups.size() == 1)
            m_stopped = true;  // the document's own group is closed; what follows is not read
    }

    void ControlSequence()
    {
        if (m_at >= m_in.size())
            return;
        const char c = m_in[m_at];
        if (!IsLetter(c)) {
            ++m_at;
            ControlSymbol(c);
            return;
        }
        const size_t start = m_at;
        while (m_at < m_in.size() && IsLetter(m_in[m_at]))
            ++m_at;
        // An overlong word is nothing this reader knows; it is read whole and then ignored.
        std::string_view word = m_in.substr(start, m_at - start);
        // An empty word matches no name in ControlWord but still counts as the group's first word,
        // so after \* it drops the group.
        if (word.size() > kMaxWordLength)
            word = std::string_view();
        std::optional<int> parameter;
        if (m_at < m_in.size() && (m_in[m_at] == '-' || (m_in[m_at] >= '0' && m_in[m_at] <= '9'))) {
            const bool negative = m_in[m_at] == '-';
            if (negative)
                ++m_at;
            // Ten digits reach at most 9999999999, which int64_t holds, so the sum cannot overflow
            // before the range check.
            int64_t value = 0;
            int digits = 0;
            while (m_at < m_in.size() && m_in[m_at] >= '0' && m_in[m_at] <= '9') {
                if (++digits > kMaxDigits) {
                    Stop("a number is too large");
                    return;
                }
                value = value * 10 + (m_in[m_at++] - '0');
            }
            if (negative)
                value = -value;
            if (value > INT32_MAX || value < INT32_MIN) {
                Stop("a number is too large");
                return;
            }
            parameter = static_cast<int>(value);
        }
        if (m_at < m_in.size() && m_in[m_at] == ' ')
            ++m_at;  // the delimiter belongs to the word
        ControlWord(word, parameter);
    }

    void ControlSymbol(char c)
    {
        m_groupStart = false;
        switch (c) {
        case '\\':
        case '{':
        case '}': Character(static_cast<unsigned char>(c)); break;
        case '~': Text("\xC2\xA0"); break;
        case '_': Text("-"); break;
        case '-': break;  // an optional hyphen
        case '\r':
        case '\n': Text("\n"); break;
        case '*':
            m_starred = true;
            m_groupStart = true;  // the destination's word comes next
            break;
        case '\'': {
            if (m_at + 2 > m_in.size()) {
                m_at = m_in.size();
                return;
            }
            const int high = HexDigitValue(m_in[m_at]);
            const int low = HexDigitValue(m_in[m_at + 1]);
            m_at += 2;
            // For \'e9 the digits 14 and 9 give 233, which Character converts from Windows-1252 to
            // an e with an acute accent. A pair that is not hexadecimal gives no output.
            if (high >= 0 && low >= 0)
                Character(static_cast<unsigned char>(high * 16 + low));
            break;
        }
        default: break;
        }
    }

    void ControlWord(std::string_view word, std::optional<int> parameter)
    {
        const bool first = m_groupStart;
        m_groupStart = false;
        GroupState& group = Top();
        if (first) {
            if (m_starred || IsDroppedDestination(word)) {
                group.destination = Destination::Dropped;
                m_starred = false;
                return;
            }
            if (word == "colortbl") {
                group.destination = Destination::ColourTable;
                m_colours.clear();
                m_colourEntryStarted = false;
                return;
            }
        }
        // This comes before the return for dropped groups because a dropped picture can carry
        // binary data too, and its bytes could otherwise be taken for braces that open or close
        // groups.
        if (word == "bin") {
            // Binary data of the given length follows and is never text.
            const size_t length = parameter && *parameter > 0 ? static_cast<size_t>(*parameter) : 0;
            m_at = std::min(m_in.size(), m_at + length);
            return;
        }
        if (group.destination == Destination::Dropped)
            return;
        if (group.destination == Destination::ColourTable) {
            const int component = std::clamp(parameter.value_or(0), 0, 255);
            if (word == "red")
                m_colour.red = component;
            else if (word == "green")
                m_colour.green = component;
            else if (word == "blue")
                m_colour.blue = component;
            else
                return;
            m_colourEntryStarted = true;
            m_colour.given = true;
            return;
        }
        RtfCharFormat& f = group.format;
        // A toggle word without a number switches on, as does any number but 0: \b and \b1 start
        // bold, \b0 ends it.
        const bool on = !parameter || *parameter != 0;
        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row")
            Text("\n");
        else if (word == "tab" || word == "cell")
            Text("\t");
        else if (word == "b")
            f.bold = on;
        else if (word == "i")
            f.italic = on;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" || word == "ulth" ||
                 word == "ulwave")
            f.underline = on;
        else if (word == "ulnone")
            f.underline = false;
        else if (word == "plain")
            f = RtfCharFormat{};
        else if (word == "fs" && parameter && *parameter > 0)
            f.halfPoints = std::min(*parameter, kMaxHalfPoints);
        else if (word == "cf")
            SetColour(f, parameter.value_or(0));
        else if (word == "uc")
            group.fallbackSkip = std::clamp(parameter.value_or(1), 0, kMaxFallbackSkip);
        else if (word == "u" && parameter)
            Unicode(*parameter);
        else if (word == "bullet")
            Text("\xE2\x80\xA2");
        else if (word == "emdash")
            Text("\xE2\x80\x94");
        else if (word == "endash")
            Text("\xE2\x80\x93");
        else if (word == "lquote")
            Text("\xE2\x80\x98");
        else if (word == "rquote")
            Text("\xE2\x80\x99");
        else if (word == "ldblquote")
            Text("\xE2\x80\x9C");
        else if (word == "rdblquote")
            Text("\xE2\x80\x9D");
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            Text(" ");
    }

    // The colour is looked up when \cf is met, so the table must come before the text that uses
    // it. In {\colortbl;\red255\green0\blue0;} the first semicolon stores an empty entry 0, and
    // \cf1 then gives red.
    void SetColour(RtfCharFormat& f, int index)
    {
        // Entry 0, an entry left empty and an index past the table are the automatic colour.
        if (index <= 0 || static_cast<size_t>(index) >= m_colours.size() || !m_colours[static_cast<size_t>(index)]) {
            f.autoColour = true;
            f.colour = 0;
            return;
        }
        f.autoColour = false;
        f.colour = *m_colours[static_cast<size_t>(index)];
    }

    void Unicode(int value)
    {
        // A negative number is the unit's two's complement, as old writers had only signed words.
        const auto unit = static_cast<char16_t>(static_cast<uint32_t>(value < 0 ? value + 65536 : value) & 0xFFFF);
        std::string utf8;
        if (unit >= 0xD800 && unit < 0xDC00) {
            m_highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            utf8 = m_highSurrogate ? Utf16ToUtf8(std::u16string{m_highSurrogate, unit}) : Utf16ToUtf8(u"\uFFFD");
            m_highSurrogate = 0;
        } else {
            if (m_highSurrogate)
                utf8 = Utf16ToUtf8(u"\uFFFD");
            m_highSurrogate = 0;
            utf8 += Utf16ToUtf8(std::u16string(1, unit));
        }
        if (!utf8.empty())
            Text(utf8);
        m_pendingSkip = Top().fallbackSkip;
    }

    // Runs at a semicolon and for an unfinished last entry. An entry without components is stored
    // too, as an empty optional, so that later entries keep their index.
    void EndColourEntry()
    {
        if (m_colour.given)
            m_colours.push_back(RGB(m_colour.red, m_colour.green, m_colour.blue));
        else
            m_colours.push_back(std::nullopt);
        m_colour = ColourEntry{};
        m_colourEntryStarted = false;
    }

    void Character(unsigned char c)
    {
        m_groupStart = false;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;  // the stand-in of a \u character for readers without Unicode
            return;
        }
        switch (Top().destination) {
        case Destination::Dropped: return;
        case Destination::ColourTable:
            if (c == ';')
                EndColourEntry();
            return;
        case Destination::Text:
            if (c < 0x20 && c != '\t')
                return;
            if (c < 0x80) {
                const char plain = static_cast<char>(c);
                Text(std::string_view(&plain, 1));
            } else {
                const char raw = static_cast<char>(c);
                Text(Windows1252ToUtf8(std::string_view(&raw, 1)));
            }
            return;
        }
    }

    // The one place where runs grow. It tests the destination itself because symbols such as \~
    // come here without passing the test in ControlWord.
    void Text(std::string_view text)
    {
        m_groupStart = false;
        if (Top().destination != Destination::Text || text.empty())
            return;
        const RtfCharFormat& format = Top().format;
        // Text in an unchanged format joins the last run, even across a group's border: a{\b b}c
        // makes three runs, a{b}c one.
        if (m_document.runs.empty() || !(m_document.runs.back().format == format))
            m_document.runs.push_back(RtfRun{std::string(), format});
        m_document.runs.back().text += text;
    }

    struct ColourEntry {
        int red = 0;
        int green = 0;
        int blue = 0;
        // Tells a black entry, written as \red0\green0\blue0, from one left empty.
        bool given = false;
    };

    std::string_view m_in;
    size_t m_at = 0;
    bool m_stopped = false;
    bool m_groupStart = false;
    bool m_starred = false;
    int m_pendingSkip = 0;
    // A high surrogate waiting for its low half; 0 means none, as 0 is no surrogate.
    char16_t m_highSurrogate = 0;
    std::vector<GroupState> m_groups;
    std::vector<std::optional<COLORREF>> m_colours;
    ColourEntry m_colour;
    bool m_colourEntryStarted = false;
    RtfDocument m_document;
};

}  // namespace

std::string RtfDocument::Text() const
{
    std::string text;
    for (const RtfRun& run : runs)
        text += run.text;
    return text;
}

// substr gives what there is when fewer than five bytes exist, so short or empty input compares
// unequal.
bool LooksLikeRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

// Both \r\n and a lone \r become one \n, and NUL characters are left out. Empty input gives a
// document without runs, not one with an empty run.
RtfDocument ReadPlainText(std::string_view bytes)
{
    RtfDocument document;
    std::string text = Windows1252ToUtf8(bytes);
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] != '\0') {
            lines += text[i];
        }
    }
    if (!lines.empty())
        document.runs.push_back(RtfRun{std::move(lines), RtfCharFormat{}});
    return document;
}

RtfDocument ReadRtf(std::string_view bytes)
{
    if (!LooksLikeRtf(bytes))
        return ReadPlainText(bytes);
    return Reader(bytes).Read();
}

}  // namespace win
