/*
 * Keeps the one language code that the process shares and turns it into a bracketed SQL column
 * name, beside small helpers for copying text and naming object types.
 */
#include "EngineSettings.h"

#include <cstring>

namespace vqdb {

EngineSettings& EngineSettings::Instance()
{
    static EngineSettings settings;
    return settings;
}

std::string EngineSettings::LanguageCode() const { return m_language; }

void EngineSettings::SetLanguageCode(std::string code)
{
    // Only letters name a column: anything else would leave the SQL texts built from it open.
    std::string kept;
    // The cut to four characters comes before the filter: "E1N" becomes "EN", while "1234EN" keeps
    // no letter and falls back to "DE".
    for (char c : code.substr(0, 4))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            kept += c;
    m_language = kept.empty() ? "DE" : kept;
}

std::string LanguageColumn() { return "[" + EngineSettings::Instance().LanguageCode() + "]"; }

bool CopyText(const std::string& text, char* buffer, long size)
{
    if (!buffer || size <= 0)
        return false;
    // Equal length fails too, as the zero needs its own byte: "HVO" needs a size of 4.
    if (static_cast<long>(text.size()) >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

const char* WordOfObjectType(long objectType)
{
    const char* const words[] = {"HVO", "GRP", "BMP", "MAT", "ANI", "VAR"};
    return objectType >= 0 && objectType < 6 ? words[objectType] : "";
}

}  // namespace vqdb
