/*
 * Stores the project's texts and puts them in place of the placeholders in a macro's content. Set
 * copies the host's records into strings; Fill and UsesPlaceholder both walk the content through
 * Scan, so they agree on what counts as a placeholder. Between these functions a placeholder is a
 * plain index, which must mean the same in the enum, the name list and ValueOf.
 */
#include "TitleMacroInfos.h"

#include "HvTitleMacro/HvTitleMacro.h"

namespace {

// The values index PlaceholderNames, so the order here must match the order there. The groups
// start at 5, 14 and 23, and the count is 33, which also serves as "none found".
enum Placeholder : size_t {
    kProjectDate,
    kFreeText,
    kFileName,
    kStorey,
    kScale,
    kFirstClient,  // $Bauherr1..9
    kFirstPlanner = kFirstClient + 9,  // $Planer1..9
    kFirstProject = kFirstPlanner + 9,  // $Projekt0..9
    kPlaceholderCount = kFirstProject + 10
};

const std::vector<std::string>& PlaceholderNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list{"$ProjDatum", "$FreiText", "$Datei", "$Geschoss", "$Massstab"};
        for (int i = 1; i <= 9; ++i)
            list.push_back("$Bauherr" + std::to_string(i));
        for (int i = 1; i <= 9; ++i)
            list.push_back("$Planer" + std::to_string(i));
        // Project entries are numbered from 0, clients and planners from 1.
        for (int i = 0; i <= 9; ++i)
            list.push_back("$Projekt" + std::to_string(i));
        return list;
    }();
    return names;
}

// The placeholder that starts the text, the longest one when several do; kPlaceholderCount for none.
size_t PlaceholderAt(std::string_view text)
{
    size_t found = kPlaceholderCount;
    const std::vector<std::string>& names = PlaceholderNames();
    // Only a prefix is compared, so "$Bauherr12" is read as $Bauherr1 followed by a literal 2.
    for (size_t i = 0; i < names.size(); ++i)
        if (text.substr(0, names[i].size()) == names[i] && (found == kPlaceholderCount || names[i].size() > names[found].size()))
            found = i;
    return found;
}

// Calls text(piece) for literal text and placeholder(index) for each placeholder, in order.
template <typename Text, typename Found>
void Scan(std::string_view content, Text text, Found placeholder)
{
    // Start of the text not yet passed on. "Plan $Datei!" gives text "Plan ", placeholder 2, text
    // "!"; pieces may be empty.
    size_t literal = 0;
    for (size_t i = content.find('$'); i != std::string_view::npos; i = content.find('$', i)) {
        const size_t found = PlaceholderAt(content.substr(i));
        if (found == kPlaceholderCount) {
            // Steps over a '$' that starts no placeholder. As literal stays put, the sign is kept
            // as ordinary text.
            ++i;
            continue;
        }
        text(content.substr(literal, i - literal));
        placeholder(found);
        i += PlaceholderNames()[found].size();
        literal = i;
    }
    text(content.substr(literal));
}

// A std::string must not be built from a null pointer, and the host may leave entries null.
std::string Copy(const char* text) { return text ? text : ""; }

}  // namespace

void TitleMacroInfos::Set(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                          const RB_Projektdaten_TYP* project, const SFM_ADDITIONAL_PARAMS* additional)
{
    // One loop serves both lists, as each has nine entries.
    for (size_t i = 0; i < m_client.size(); ++i) {
        m_client[i] = client ? Copy(client->entries[i]) : std::string();
        m_planner[i] = planner ? Copy(planner->entries[i]) : std::string();
    }
    for (size_t i = 0; i < m_project.size(); ++i)
        m_project[i] = project ? Copy(project->entries[i]) : std::string();
    m_fileName = additional ? Copy(additional->fileName) : std::string();
    m_storey = additional ? Copy(additional->storey) : std::string();
    m_scale = additional ? Copy(additional->scale) : std::string();
    m_freeText = additional ? Copy(additional->freeText) : std::string();
}

// The index must be below kPlaceholderCount. $Planer3 is 16, and 16 - 14 gives m_planner[2]. The
// reference shows the stored string, which the next Set overwrites.
const std::string& TitleMacroInfos::ValueOf(size_t placeholder) const
{
    switch (placeholder) {
    case kProjectDate: return m_project[1];  // the project record's entry 1 is the title block's date
    case kFreeText: return m_freeText;
    case kFileName: return m_fileName;
    case kStorey: return m_storey;
    case kScale: return m_scale;
    default: break;
    }
    if (placeholder < kFirstPlanner)
        return m_client[placeholder - kFirstClient];
    if (placeholder < kFirstProject)
        return m_planner[placeholder - kFirstPlanner];
    return m_project[placeholder - kFirstProject];
}

std::string TitleMacroInfos::Fill(std::string_view content) const
{
    std::string filled;
    // Inserted values are not scanned again, so a project text that itself contains "$Datei"
    // appears as written.
    Scan(content, [&](std::string_view text) { filled += text; },
         [&](size_t placeholder) { filled += ValueOf(placeholder); });
    return filled;
}

bool UsesPlaceholder(std::string_view content, std::string_view name)
{
    bool used = false;
    // The name has to match in full and in case, including its '$'.
    Scan(content, [](std::string_view) {}, [&](size_t placeholder) { used = used || PlaceholderNames()[placeholder] == name; });
    return used;
}
