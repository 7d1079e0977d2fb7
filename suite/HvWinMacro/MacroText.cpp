// The plain macro text: parsing and writing (the layout is in CFeApi.h).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "FeApiModel.h"

namespace {

// One bracketed block of the text. Repeated keys stay in entries so that Entries::Check can report
// them, and line is that of the header, for error messages.
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // in file order
    int line = 0;
};

// Dropping a trailing carriage return makes CRLF and LF files read alike. The result is a view
// into the same text, so it lives no longer than that text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The whole text must be one finite number, with a point as decimal sign in any locale. "6.8"
// passes; "6,8", "+6", "6cm" and the empty text fail. from_chars accepts "inf" and "nan", hence
// the last test.
bool ParseNumber(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && std::isfinite(value);
}

std::string FormatNumber(double value)
{
    char text[64];
    // to_chars without a precision gives the shortest text that reads back as the same double, so
    // repeated reading and writing does not drift. 64 characters are more than a double needs in
    // this form.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A list of numbers separated by commas.
bool ParseNumbers(std::string_view text, std::vector<double>& values)
{
    values.clear();
    while (true) {
        // Without a comma, substr takes the rest of the text as the last number. An empty piece is
        // refused, so "1,,2" and "1," both fail, while "0, 1" passes thanks to Trim.
        const size_t comma = text.find(',');
        double value = 0;
        if (!ParseNumber(Trim(text.substr(0, comma)), value))
            return false;
        values.push_back(value);
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

// The number after a section's prefix ("Fluegel12" -> 12); 0 when the name is not prefix + number.
size_t NumberAfter(std::string_view name, std::string_view prefix)
{
    // At most four digits may follow the prefix, so the sum below cannot overflow. Leading zeros
    // are accepted: "Fluegel01" gives 1, the same as "Fluegel1". "Fluegel0" gives 0 and so counts
    // as no number.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 4 || name.substr(0, prefix.size()) != prefix)
        return 0;
    size_t number = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    return number;
}

// The entries of one section, looked up by key; every key must be known and given once.
class Entries {
public:
    // Both arguments are kept as references and must outlive this object.
    Entries(const Section& section, std::string& error) : m_section(section), m_error(error) {}

    // Call this before the readers below: Find returns the first match, and it is this check that
    // rules out a second one. A key missing from the section is not noticed here but by Text.
    bool Check(std::initializer_list<std::string_view> known)
    {
        std::set<std::string, std::less<>> seen;
        for (const auto& [key, value] : m_section.entries) {
            if (std::find(known.begin(), known.end(), key) == known.end())
                return Fail("unknown key " + key);
            if (!seen.insert(key).second)
                return Fail("key " + key + " given twice");
        }
        return true;
    }
    // The pointer leads into the section's own entries and holds as long as they are not changed.
    const std::string* Find(std::string_view key) const
    {
        for (const auto& [name, value] : m_section.entries)
            if (name == key)
                return &value;
        return nullptr;
    }
    bool Text(std::string_view key, std::string& out)
    {
        const std::string* value = Find(key);
        if (!value)
            return Fail("missing key " + std::string(key));
        out = *value;
        return true;
    }
    // A missing key and a malformed number both end in Fail, which returns false. The output may
    // already be changed on failure, since "6cm" stores 6 before the rest of the text is found.
    bool Number(std::string_view key, double& out)
    {
        std::string text;
        if (!Text(key, text))
            return false;
        return ParseNumber(text, out) || Fail("key " + std::string(key) + " is not a number");
    }
    bool Flag(std::string_view key, bool& out)
    {
        std::string text;
        if (!Text(key, text))
            return false;
        if (text != "0" && text != "1")
            return Fail("key " + std::string(key) + " is neither 0 nor 1");
        out = text == "1";
        return true;
    }
    // Returning false lets callers report and leave in one expression. A later call replaces the
    // earlier message.
    bool Fail(const std::string& why)
    {
        m_error = "[" + m_section.name + "] (line " + std::to_string(m_section.line) + "): " + why;
        return false;
    }

private:
    const Section& m_section;
    std::string& m_error;
};

// ReadSash looks names up here and WriteMacroText looks values up, so both must find their entry.
// A hinge absent from the table would be written without its Anschlag line, which ReadSash refuses
// as a missing key.
constexpr std::pair<eFeApiAnschlag, std::string_view> kHinges[] = {
    {eFeApiAnschlagFest, "fest"},   {eFeApiAnschlagLinks, "links"}, {eFeApiAnschlagRechts, "rechts"},
    {eFeApiAnschlagOben, "oben"},   {eFeApiAnschlagUnten, "unten"},
};
constexpr std::pair<FeApiRole, std::string_view> kRoles[] = {
    {FeApiRole::Free, "frei"}, {FeApiRole::Width, "Largeur"}, {FeApiRole::Height, "Hauteur"}};

// Splits by syntax alone; which names and keys are allowed is decided by the callers. On failure
// the sections found so far remain in the list.
bool SplitSections(std::string_view text, std::vector<Section>& sections, std::string& error)
{
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lines are counted before blank ones and those starting with a semicolon are skipped, so
        // messages give the position in the file.
        ++lineNumber;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The length test refuses "[]". Blanks inside the brackets are kept, so "[ Makro ]" is
            // a different name from "[Makro]".
            if (line.back() != ']' || line.size() < 3) {
                error = "line " + std::to_string(lineNumber) + ": bad section header";
                return false;
            }
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}, lineNumber});
            continue;
        }
        // The first equals sign divides the line, so a value may contain more of them: "Name=a=b"
        // has the value "a=b". An entry ahead of the first header has no section to go to and is
        // refused.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || sections.empty()) {
            error = "line " + std::to_string(lineNumber) + ": neither a section nor an entry";
            return false;
        }
        sections.back().entries.emplace_back(std::string(Trim(line.substr(0, equals))),
                                             std::string(Trim(line.substr(equals + 1))));
    }
    return true;
}

// The chain stops at the first failure, which keeps that failure's message. The model may be
// partly filled by then, so callers drop it.
bool ReadMakro(Entries& e, FeApiModel& model)
{
    std::string kind;
    if (!e.Check({"Art", "Bezeichnung", "Breite", "Hoehe", "BruestungVorgegeben", "Bruestungshoehe"}) ||
        !e.Text("Art", kind) || !e.Text("Bezeichnung", model.designation) || !e.Number("Breite", model.width) ||
        !e.Number("Hoehe", model.height) || !e.Flag("BruestungVorgegeben", model.sillPrescribed) ||
        !e.Number("Bruestungshoehe", model.sillHeight))
        return false;
    if (kind != "Fenster" && kind != "Tuer")
        return e.Fail("Art is neither Fenster nor Tuer");
    model.door = kind == "Tuer";
    return true;
}

bool ReadSash(Entries& e, FeApiSash& sash)
{
    std::string position, hinge;
    double panel = 0;
    std::vector<double> place;
    if (!e.Check({"Name", "Position", "RahmenBreite", "RahmenDicke", "ZVersatz", "Ueberschlag", "Fuellung",
                  "Anschlag"}) ||
        !e.Text("Name", sash.name) || !e.Text("Position", position) || !e.Number("RahmenBreite", sash.frameWidth) ||
        !e.Number("RahmenDicke", sash.frameThickness) || !e.Number("ZVersatz", sash.depth) ||
        !e.Number("Ueberschlag", sash.overlap) || !e.Number("Fuellung", panel) || !e.Text("Anschlag", hinge))
        return false;
    if (!ParseNumbers(position, place) || place.size() != 4)
        return e.Fail("Position needs four numbers");
    // The order is left, bottom, right, top: "0.5,0,1,1" is the right half over the full height.
    sash.left = place[0], sash.bottom = place[1], sash.right = place[2], sash.top = place[3];
    for (double fraction : place)
        if (fraction < 0 || fraction > 1)
            return e.Fail("Position lies outside 0..1");
    // With the range already checked, this leaves a rectangle of positive width and height inside
    // the unit square.
    if (!(sash.left < sash.right && sash.bottom < sash.top))
        return e.Fail("Position is an empty rectangle");
    // Comparing the double exactly keeps fractions such as 1.5 out, so the cast below loses
    // nothing.
    if (panel != 0 && panel != 1 && panel != 2)
        return e.Fail("unknown Fuellung");
    sash.panel = static_cast<eFeApiFuellArten>(panel);
    const auto known = std::find_if(std::begin(kHinges), std::end(kHinges),
                                    [&hinge](const auto& entry) { return entry.second == hinge; });
    if (known == std::end(kHinges))
        return e.Fail("unknown Anschlag");
    sash.hinge = known->first;
    return true;
}

// The length may be any finite number here; whether it fits the opening is tested in
// FeApiModel::Compute.
bool ReadDimension(Entries& e, FeApiDimension& dimension)
{
    std::string role;
    if (!e.Check({"Name", "Laenge", "Rolle"}) || !e.Text("Name", dimension.name) ||
        !e.Number("Laenge", dimension.length) || !e.Text("Rolle", role))
        return false;
    const auto known = std::find_if(std::begin(kRoles), std::end(kRoles),
                                    [&role](const auto& entry) { return entry.second == role; });
    if (known == std::end(kRoles))
        return e.Fail("unknown Rolle");
    dimension.role = known->first;
    return true;
}

}  // namespace

// Works in two stages. Sections are read in file order, with sashes and dimensions set aside by
// number. Once all are known, the numbering is checked, the bars are handed to their sashes and
// the opening is matched to the dimensions. The first error ends the parse.
std::optional<FeApiModel> ParseMacroText(std::string_view utf8, std::string* errorOut)
{
    std::string error;
    std::vector<Section> sections;
    FeApiModel model;
    // The maps sort by number, so numbered sections may come in any order in the file.
    std::map<size_t, FeApiSash> sashes;
    std::map<size_t, FeApiDimension> dimensions;
    // This points into the sections vector, which must not grow after SplitSections has filled it.
    const Section* bars = nullptr;
    bool haveMakro = false, haveFrame = false, haveFaschen = false;
    // Sees the error variable by reference, so the message must be set before this is called.
    auto result = [&]() -> std::optional<FeApiModel> {
        if (errorOut)
            *errorOut = error;
        return std::nullopt;
    };
    if (utf8.size() > kMaxPlainMacroBytes) {
        error = "the macro is too large";
        return result();
    }
    if (!SplitSections(utf8, sections, error))
        return result();
    // ReadMacroHeader relies on this order, as it looks at the first section alone.
    if (sections.empty() || sections.front().name != "Makro") {
        error = "the text does not start with the [Makro] section";
        return result();
    }
    for (const Section& section : sections) {
        Entries e(section, error);
        bool ok = true;
        if (section.name == "Makro") {
            ok = !haveMakro ? ReadMakro(e, model) : e.Fail("given twice");
            haveMakro = true;
        } else if (section.name == "Rahmen") {
            ok = !haveFrame ? e.Check({"Breite", "Dicke"}) && e.Number("Breite", model.frameWidth) &&
                                  e.Number("Dicke", model.frameThickness)
                            : e.Fail("given twice");
            haveFrame = true;
        } else if (section.name == "Faschen") {
            ok = !haveFaschen ? e.Check({"Vorhanden"}) && e.Flag("Vorhanden", model.faschen) : e.Fail("given twice");
            haveFaschen = true;
        } else if (section.name == "Sprossen") {
            // Bars are only noted here because their section may stand before the sashes it refers
            // to.
            ok = !bars ? true : e.Fail("given twice");
            bars = &section;
        } else if (const size_t n = NumberAfter(section.name, "Fluegel")) {
            // The count test comes before sashes[n] creates the entry. "Fluegel01" after
            // "Fluegel1" is refused as a second number 1, and "Fluegel65" exceeds kMaxSashes.
            ok = n <= kMaxSashes && !sashes.count(n) ? ReadSash(e, sashes[n]) : e.Fail("unexpected sash number");
        } else if (const size_t n = NumberAfter(section.name, "ZMasz")) {
            ok = n <= kMaxDimensions && !dimensions.count(n) ? ReadDimension(e, dimensions[n])
                                                             : e.Fail("unexpected dimension number");
        } else {
            ok = e.Fail("unknown section");
        }
        if (!ok)
            return result();
    }
    if (!haveMakro || !haveFrame) {
        error = !haveMakro ? "no [Makro] section" : "no [Rahmen] section";
        return result();
    }
    for (auto& [number, sash] : sashes) {
        // Numbers arrive in ascending order, so a gap shows at once: with sashes 1 and 3, the
        // second step expects 2 and meets 3.
        if (number != model.sashes.size() + 1) {
            error = "sashes are not numbered 1, 2, 3...";
            return result();
        }
        model.sashes.push_back(std::move(sash));
    }
    for (auto& [number, dimension] : dimensions) {
        if (number != model.dimensions.size() + 1) {
            error = "dimensions are not numbered 1, 2, 3...";
            return result();
        }
        model.dimensions.push_back(std::move(dimension));
    }
    if (bars) {
        Entries e(*bars, error);
        std::set<size_t> seen;
        for (const auto& [key, value] : bars->entries) {
            const size_t n = NumberAfter(key, "Fluegel");
            std::vector<double> counts;
            // Check is not used for this section, so unknown and repeated keys are caught here. In
            // the returns below, Fail sets the message, the comma discards its false, and result()
            // then copies the message out.
            if (n == 0 || n > model.sashes.size() || !seen.insert(n).second)
                return e.Fail("bars of an unknown sash " + key), result();
            if (!ParseNumbers(value, counts) || counts.size() != 2)
                return e.Fail("bars need two counts"), result();
            // Counts are parsed as doubles, so "2.5" has to be refused before the casts below
            // would cut it to 2.
            for (double count : counts)
                if (count < 0 || count > kMaxBarsPerDirection || count != std::floor(count))
                    return e.Fail("a bar count out of range"), result();
            // "Fluegel1=1,2" gives the first sash one vertical and two horizontal bars. Sashes
            // without an entry keep zero.
            model.sashes[n - 1].verticalBars = static_cast<int>(counts[0]);
            model.sashes[n - 1].horizontalBars = static_cast<int>(counts[1]);
        }
    }
    // A dimension with a role outranks the [Makro] section: Breite=120 with a Largeur dimension of
    // 130 yields a width of 130.
    model.SyncOpeningFromDimensions();
    return model;
}

// Emits the sections in one fixed order, starting with [Makro] as ParseMacroText demands, and ends
// lines with CRLF. Computed placements and the error state are not written.
std::string WriteMacroText(const FeApiModel& model)
{
    std::string text;
    auto entry = [&text](std::string_view key, std::string_view value) {
        text.append(key).append("=").append(value).append("\r\n");
    };
    auto section = [&text](std::string_view name) { text.append("[").append(name).append("]\r\n"); };
    section("Makro");
    entry("Art", model.door ? "Tuer" : "Fenster");
    entry("Bezeichnung", model.designation);
    entry("Breite", FormatNumber(model.width));
    entry("Hoehe", FormatNumber(model.height));
    entry("BruestungVorgegeben", model.sillPrescribed ? "1" : "0");
    entry("Bruestungshoehe", FormatNumber(model.sillHeight));
    section("Rahmen");
    entry("Breite", FormatNumber(model.frameWidth));
    entry("Dicke", FormatNumber(model.frameThickness));
    for (size_t i = 0; i < model.sashes.size(); ++i) {
        const FeApiSash& sash = model.sashes[i];
        // Numbering by position gives the unbroken run from 1 that the parser insists on, whatever
        // numbers were read before.
        section("Fluegel" + std::to_string(i + 1));
        entry("Name", sash.name);
        entry("Position", FormatNumber(sash.left) + "," + FormatNumber(sash.bottom) + "," + FormatNumber(sash.right) +
                              "," + FormatNumber(sash.top));
        entry("RahmenBreite", FormatNumber(sash.frameWidth));
        entry("RahmenDicke", FormatNumber(sash.frameThickness));
        entry("ZVersatz", FormatNumber(sash.depth));
        entry("Ueberschlag", FormatNumber(sash.overlap));
        entry("Fuellung", std::to_string(sash.panel));
        for (const auto& [hinge, name] : kHinges)
            if (hinge == sash.hinge)
                entry("Anschlag", name);
    }
    const bool anyBars = std::any_of(model.sashes.begin(), model.sashes.end(),
                                     [](const FeApiSash& s) { return s.verticalBars || s.horizontalBars; });
    // The section is left out when no sash has bars, and sashes without bars are skipped inside
    // it; both read back as zero.
    if (anyBars) {
        section("Sprossen");
        for (size_t i = 0; i < model.sashes.size(); ++i)
            if (model.sashes[i].verticalBars || model.sashes[i].horizontalBars)
                entry("Fluegel" + std::to_string(i + 1), std::to_string(model.sashes[i].verticalBars) + "," +
                                                             std::to_string(model.sashes[i].horizontalBars));
    }
    for (size_t i = 0; i < model.dimensions.size(); ++i) {
        const FeApiDimension& dimension = model.dimensions[i];
        section("ZMasz" + std::to_string(i + 1));
        entry("Name", dimension.name);
        entry("Laenge", FormatNumber(dimension.length));
        for (const auto& [role, name] : kRoles)
            if (role == dimension.role)
                entry("Rolle", name);
    }
    section("Faschen");
    entry("Vorhanden", model.faschen ? "1" : "0");
    return text;
}

// Reads just the first section, so the start of a macro is enough and later sections are not
// examined. The outputs stay as they were on failure.
bool ReadMacroHeader(std::string_view utf8, bool complete, std::string& designation, bool& door)
{
    std::vector<Section> sections;
    std::string error;
    // Only the text up to the second section header matters: the first section is [Makro].
    size_t end = 0;
    bool ended = false;
    // Walks line by line and leaves end at the start of the second header. Lines are trimmed as in
    // SplitSections, so an indented header counts too.
    for (int headers = 0; end < utf8.size();) {
        size_t next = utf8.find('\n', end);
        next = next == std::string_view::npos ? utf8.size() : next + 1;
        if (Trim(utf8.substr(end, next - end)).starts_with("[") && ++headers == 2) {
            ended = true;
            break;
        }
        end = next;
    }
    if (!ended && !complete)
        return false;  // the start given may cut the first section short
    // An empty text gives no section and stops here, as does a first section of another name.
    if (!SplitSections(utf8.substr(0, end), sections, error) || sections.size() != 1 ||
        sections.front().name != "Makro")
        return false;
    // ReadMakro fills a scratch model, so a failure halfway cannot leave the caller with a new
    // designation and an old door flag.
    FeApiModel model;
    Entries e(sections.front(), error);
    if (!ReadMakro(e, model))
        return false;
    designation = model.designation;
    door = model.door;
    return true;
}
