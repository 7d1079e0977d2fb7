// CIniFile: an INI file of HvWinMacro's catalogues, read once and looked up by section and key with
// the rules of the profile functions (names without regard to case, Windows-1252 text on disk,
// values trimmed with one pair of quotes removed; the first of two equal keys counts).
#pragma once

#include <memory>
#include <string>

#include "HvWinMacro/CFeApi.h"

namespace win {
class ProfileFile;
}

class HVWINMACRO_API CIniFile {
public:
    CIniFile();
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Reads the file (a Windows path); nonzero when it was read. A failed read forgets the
    // previous file. Files above 16 MiB are refused.
    int Read(const char* path);
    // The key's value (UTF-8, up to a zero byte in the file); nonzero when the key exists, else the
    // value is emptied.
    int GetString(const char* section, const char* key, std::string& value) const;

private:
    std::unique_ptr<win::ProfileFile> m_profile;
};
