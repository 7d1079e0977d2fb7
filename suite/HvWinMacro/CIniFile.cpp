#include "HvWinMacro/CIniFile.h"

#include "FileBytes.h"
#include "win/ProfileFile.h"
#include "win/WinPath.h"
#include "win/WinText.h"

namespace {

constexpr size_t kMaxIniBytes = 16u << 20;

}  // namespace

CIniFile::CIniFile() = default;
CIniFile::~CIniFile() = default;

int CIniFile::Read(const char* path)
{
    m_profile.reset();
    std::string posix;
    if (!path || !win::ToPosixPath(path, posix))
        return 0;
    const std::optional<std::string> bytes = ReadFileBytes(posix, kMaxIniBytes, true);
    if (!bytes)
        return 0;
    m_profile = std::make_unique<win::ProfileFile>(win::Windows1252ToUtf8(*bytes));
    return 1;
}

int CIniFile::GetString(const char* section, const char* key, std::string& value) const
{
    value.clear();
    if (!m_profile || !section || !key)
        return 0;
    std::optional<std::string> found = m_profile->ReadValue(section, key);
    if (!found)
        return 0;
    // The text ends at a zero byte, as it does for every reader of the value as a C string.
    value = found->substr(0, found->find('\0'));
    return 1;
}
