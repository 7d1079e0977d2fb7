#include "win/WinProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileWriteLock.h"
#include "win/ProfileFile.h"
#include "UserFolders.h"
#include "win/AtomicFile.h"
#include "win/WinError.h"
#include "win/WinPath.h"
#include "win/WinText.h"

namespace {

using win::ProfileFile;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The file a profile name stands for; false (last error set) when it cannot be mapped.
bool ProfilePath(LPCSTR fileName, std::string& posixPath)
{
    if (!fileName || !*fileName)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string_view name(fileName);
    if (name.find_first_of("\\/") == std::string_view::npos && !(name.size() >= 2 && name[1] == ':')) {
        posixPath = win::SuiteConfigFolder() + "/" + std::string(name);
        return true;
    }
    if (!win::ToPosixPath(name, posixPath))
        return Fail(ERROR_PATH_NOT_FOUND);
    return true;
}

bool FileExists(const std::string& posixPath)
{
    struct stat info;
    return stat(posixPath.c_str(), &info) == 0;
}

std::string ReadBytes(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

ProfileFile Load(const std::string& posixPath) { return ProfileFile(win::Windows1252ToUtf8(ReadBytes(posixPath))); }

// Programs read their settings a key at a time, and each read parses the whole file: a catalogue
// of a few hundred keys parsed its file a few hundred times. The files read last are kept parsed
// beside their bytes; a read still reads the file every time, and uses the kept parse only when
// the bytes are the same, so a change by any writer shows at the next read.
class ParsedFiles {
public:
    static ParsedFiles& Instance()
    {
        static ParsedFiles* files = new ParsedFiles;  // never destroyed: readable by other exit code
        return *files;
    }

    std::shared_ptr<const ProfileFile> Read(const std::string& posixPath)
    {
        std::string bytes = ReadBytes(posixPath);
        {
            std::lock_guard lock(m_mutex);
            for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
                if (kept->path != posixPath)
                    continue;
                if (kept->bytes == bytes) {
                    std::rotate(m_kept.begin(), kept, kept + 1);  // the most recent first
                    return m_kept.front().profile;
                }
                m_kept.erase(kept);
                break;
            }
        }
        auto profile = std::make_shared<const ProfileFile>(win::Windows1252ToUtf8(bytes));
        std::lock_guard lock(m_mutex);
        if (m_kept.size() >= kKept)
            m_kept.pop_back();
        m_kept.insert(m_kept.begin(), Kept{posixPath, std::move(bytes), profile});
        return profile;
    }

    // Every file's parse when posixPath is null.
    void Forget(const std::string* posixPath)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_kept, [&](const Kept& kept) { return !posixPath || kept.path == *posixPath; });
        if (m_kept.empty())
            m_kept.shrink_to_fit();
    }

private:
    static constexpr size_t kKept = 4;
    struct Kept {
        std::string path;
        std::string bytes;
        std::shared_ptr<const ProfileFile> profile;
    };
    std::mutex m_mutex;
    std::vector<Kept> m_kept;
};

std::shared_ptr<const ProfileFile> ParsedProfile(const std::string& posixPath)
{
    return ParsedFiles::Instance().Read(posixPath);
}

// Loads, changes and writes back a profile file under its lock. A change that only removes
// (createFile false) leaves a missing file missing.
BOOL Update(LPCSTR fileName, bool createFile, const std::function<bool(ProfileFile&)>& change)
{
    std::string path;
    if (!ProfilePath(fileName, path))
        return FALSE;
    if (!createFile && !FileExists(path))
        return TRUE;
    win::FileWriteLock lock;
    if (!lock.Acquire(path))
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : win::ErrorFromErrno(errno));
    ProfileFile profile = Load(path);
    if (!change(profile))
        return TRUE;
    if (!win::WriteFileAtomically(path, win::Utf8ToWindows1252(profile.Text())))
        return Fail(errno ? win::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size)
{
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = 0;
    return static_cast<DWORD>(copied);
}

// Names each ended by a zero, one more zero after the last; a list cut to the buffer still ends
// with two zeros.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    if (list.empty()) {
        buffer[0] = buffer[1] = 0;
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = 0;
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = buffer[size - 1] = 0;
    return size - 2;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view section) { return !HasLineBreak(section) && section.find(']') == std::string_view::npos; }

bool ValidKey(std::string_view key)
{
    const size_t first = key.find_first_not_of(" \t");
    const bool startsBadly = first != std::string_view::npos && (key[first] == '[' || key[first] == ';');
    return !HasLineBreak(key) && key.find('=') == std::string_view::npos && !startsBadly;
}

// An entry of WritePrivateProfileSectionA: "key=value", or text without '=' kept as it is.
bool ValidEntry(std::string_view entry)
{
    const size_t equals = entry.find('=');
    return !HasLineBreak(entry) && (equals == std::string_view::npos || ValidKey(entry.substr(0, equals)));
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0)
        return Fail(ERROR_INVALID_PARAMETER), 0;
    std::string path;
    if (!ProfilePath(fileName, path))
        path.clear();  // read as a missing file: the default
    SetLastError(FileExists(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    const std::shared_ptr<const ProfileFile> profile = ParsedProfile(path);
    if (!section)
        return CopyList(profile->SectionNames(), buffer, size);
    if (!key)
        return CopyList(profile->KeyNames(section), buffer, size);
    if (const std::optional<std::string> value = profile->Value(section, key))
        return CopyText(ProfileFile::WithoutQuotes(*value), buffer, size);
    return CopyText(TrimTrailingBlanks(defaultValue ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string path;
    if (!section || !key || !ProfilePath(fileName, path))
        return static_cast<UINT>(defaultValue);
    const std::optional<std::string> value = ParsedProfile(path)->Value(section, key);
    const std::string_view text = value ? ProfileFile::WithoutQuotes(*value) : std::string_view();
    if (text.empty())
        return static_cast<UINT>(defaultValue);
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+')
        ++i;
    uint32_t number = 0;  // wraps like the 32-bit result it becomes
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - number : number;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0 || !section)
        return Fail(ERROR_INVALID_PARAMETER), 0;
    std::string path;
    if (!ProfilePath(fileName, path))
        path.clear();
    return CopyList(ParsedProfile(path)->Entries(section), buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section && !key && !value) {
        // The flush: nothing is written late, but a reader may want the memory of the parse back.
        std::string path;
        if (!fileName)
            ParsedFiles::Instance().Forget(nullptr);
        else if (ProfilePath(fileName, path))
            ParsedFiles::Instance().Forget(&path);
        return TRUE;
    }
    if (!section || !ValidSection(section) || (key && !ValidKey(key)) || (value && HasLineBreak(value)))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!key)
        return Update(fileName, false, [&](ProfileFile& profile) { return profile.DeleteSection(section); });
    if (!value)
        return Update(fileName, false, [&](ProfileFile& profile) { return profile.DeleteKey(section, key); });
    return Update(fileName, true, [&](ProfileFile& profile) { return profile.SetValue(section, key, value); });
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR fileName)
{
    if (!section || !ValidSection(section))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!entries)
        return Update(fileName, false, [&](ProfileFile& profile) { return profile.DeleteSection(section); });
    std::vector<std::string> lines;
    for (const char* entry = entries; *entry; entry += std::strlen(entry) + 1) {
        if (!ValidEntry(entry))
            return Fail(ERROR_INVALID_PARAMETER);
        lines.emplace_back(entry);
    }
    return Update(fileName, true, [&](ProfileFile& profile) { return profile.ReplaceEntries(section, lines); });
}
