// What ICatRoot::Configure gives every engine object of the process: the language of the names.
#pragma once

#include <string>

namespace vqdb {

class EngineSettings {
public:
    static EngineSettings& Instance();

    std::string LanguageCode() const;  // "DE" until configured
    void SetLanguageCode(std::string code);

private:
    EngineSettings() = default;
    std::string m_language = "DE";
};

// The column name of the configured language, quoted for an SQL text: "[DE]".
std::string LanguageColumn();
// Copies `text` with its zero into `buffer` of `size` bytes; false (buffer emptied when it has room
// for the zero) when it does not fit.
bool CopyText(const std::string& text, char* buffer, long size);
// The word of an object type ("HVO", "GRP", "BMP", "MAT", "ANI", "VAR"), empty for others.
const char* WordOfObjectType(long objectType);

}  // namespace vqdb
