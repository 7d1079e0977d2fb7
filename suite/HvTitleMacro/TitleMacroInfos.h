// The project data a title-block macro shows, and the placeholders of its texts that name them.
// Private to the library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RB_Personendaten_TYP;
struct RB_Projektdaten_TYP;
struct SFM_ADDITIONAL_PARAMS;

class TitleMacroInfos {
public:
    // Copies every text; a null record or parameter block empties its placeholders.
    void Set(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner, const RB_Projektdaten_TYP* project,
             const SFM_ADDITIONAL_PARAMS* additional);

    // The content with each placeholder replaced by its text; a placeholder without one leaves
    // nothing.
    std::string Fill(std::string_view content) const;

private:
    const std::string& ValueOf(size_t placeholder) const;

    std::vector<std::string> m_client = std::vector<std::string>(9);
    std::vector<std::string> m_planner = std::vector<std::string>(9);
    std::vector<std::string> m_project = std::vector<std::string>(10);
    std::string m_fileName, m_storey, m_scale, m_freeText;
};

// Whether the content uses the placeholder, which is named with its '$' ("$Geschoss").
bool UsesPlaceholder(std::string_view content, std::string_view name);
