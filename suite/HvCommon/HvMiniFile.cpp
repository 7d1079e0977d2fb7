#include "HvMiniFile.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "TextBuffer.h"
#include "win/WinError.h"
#include "win/WinProfile.h"

namespace {

constexpr int32_t kModeReadWrite = 0;
constexpr int32_t kModeReadOnly = 4;
constexpr int32_t kModeReadOnlyToo = 6;
constexpr int32_t kFailed = 1;  // any non-zero result of the mini_ functions
constexpr size_t kLongestValue = 1 << 24;  // bytes; a longer value is cut there

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The profile functions drop blanks around a value and one pair of matching quotes; a value that
// would lose either is stored inside quotes, which reading takes off again.
std::string StoredForm(std::string_view text)
{
    const bool blankAtAnEnd = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
    const bool quoted =
        text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    if (blankAtAnEnd || quoted)
        return "\"" + std::string(text) + "\"";
    return std::string(text);
}

// The text of a number without a '+' in front, which std::from_chars does not take.
std::string_view WithoutPlus(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

// The whole text as one number of the type, or nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    text = WithoutPlus(text);
    Number value{};
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

HvMiniFile* HvMiniFile::Open(const char* folder, const char* fileName, int32_t mode)
{
    if (!fileName || !*fileName || (mode != kModeReadWrite && mode != kModeReadOnly && mode != kModeReadOnlyToo))
        return nullptr;
    std::string path = fileName;
    if (folder && *folder) {
        const std::string_view base(folder);
        path = std::string(base) + (base.back() == '\\' || base.back() == '/' ? "" : "\\") + fileName;
    }
    // The profile functions say whether the file they would read exists, with the same mapping of
    // the name to the file system as every later read and write.
    char names[2];
    SetLastError(ERROR_SUCCESS);
    GetPrivateProfileSectionNamesA(names, sizeof names, path.c_str());
    if (GetLastError() == ERROR_FILE_NOT_FOUND)
        return nullptr;
    return new HvMiniFile(std::move(path), mode == kModeReadWrite);
}

std::string HvMiniFile::ReadWithDefault(const char* section, const char* key, const char* fallback) const
{
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, m_path.c_str());
        if (length + 1 < size || buffer.size() >= kLongestValue)
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);  // the value filled the buffer: it may be longer
    }
}

std::optional<std::string> HvMiniFile::ReadText(const char* section, const char* key) const
{
    if (!section || !key)
        return std::nullopt;
    // A missing key gives the default; of two different defaults, a key that exists gives neither
    // or the same value twice.
    std::string value = ReadWithDefault(section, key, "\x01");
    if (value != "\x01")
        return value;
    if (ReadWithDefault(section, key, "\x02") == "\x01")
        return value;
    return std::nullopt;
}

std::optional<int32_t> HvMiniFile::ReadLong(const char* section, const char* key) const
{
    const std::optional<std::string> text = ReadText(section, key);
    return text ? ParseNumber<int32_t>(*text) : std::nullopt;
}

std::optional<double> HvMiniFile::ReadDouble(const char* section, const char* key) const
{
    const std::optional<std::string> text = ReadText(section, key);
    const std::optional<double> value = text ? ParseNumber<double>(*text) : std::nullopt;
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool HvMiniFile::WriteText(const char* section, const char* key, std::string_view text) const
{
    if (!m_writable || !section || !key)
        return false;
    return WritePrivateProfileStringA(section, key, StoredForm(text).c_str(), m_path.c_str()) != FALSE;
}

bool HvMiniFile::WriteLong(const char* section, const char* key, int32_t value) const
{
    return WriteText(section, key, std::to_string(value));
}

bool HvMiniFile::WriteDouble(const char* section, const char* key, double value) const
{
    if (!std::isfinite(value))
        return false;
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);  // shortest exact form
    return result.ec == std::errc() && WriteText(section, key, std::string_view(text, result.ptr - text));
}

// ---- The C exports

HvMiniFile* mini_open(const char* folder, const char* fileName, int32_t mode)
{
    return HvMiniFile::Open(folder, fileName, mode);
}

void mini_close(HvMiniFile** file)
{
    if (!file)
        return;
    delete *file;
    *file = nullptr;
}

int32_t mini_read_string(HvMiniFile* file, const char* section, const char* key, char* buffer, int32_t* capacity)
{
    if (!file || !buffer || !capacity || *capacity <= 0)
        return kFailed;
    const std::optional<std::string> text = file->ReadText(section, key);
    if (!text)
        return kFailed;
    hvcommon::CopyToBuffer(*text, buffer, static_cast<size_t>(*capacity));
    return 0;
}

int32_t mini_read_long(HvMiniFile* file, const char* section, const char* key, int32_t* value)
{
    const std::optional<int32_t> number = file && value ? file->ReadLong(section, key) : std::nullopt;
    if (!number)
        return kFailed;
    *value = *number;
    return 0;
}

int32_t mini_read_double(HvMiniFile* file, const char* section, const char* key, double* value)
{
    const std::optional<double> number = file && value ? file->ReadDouble(section, key) : std::nullopt;
    if (!number)
        return kFailed;
    *value = *number;
    return 0;
}

int32_t mini_write_string(HvMiniFile* file, const char* section, const char* key, const char* text)
{
    return file && text && file->WriteText(section, key, text) ? 0 : kFailed;
}

int32_t mini_write_long(HvMiniFile* file, const char* section, const char* key, int32_t value)
{
    return file && file->WriteLong(section, key, value) ? 0 : kFailed;
}

int32_t mini_write_double(HvMiniFile* file, const char* section, const char* key, double value)
{
    return file && file->WriteDouble(section, key, value) ? 0 : kFailed;
}
