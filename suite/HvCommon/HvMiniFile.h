// The settings file behind a mini_open handle: a file of the Windows profile functions, read and
// written through them so that it is the same file the rest of the suite reads with
// GetPrivateProfileStringA. Nothing is cached: each call reads or writes the file afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HvMiniFile {
public:
    // Null when the file does not exist (no mode creates it) or the mode is none of 0, 4 and 6.
    static HvMiniFile* Open(const char* folder, const char* fileName, int32_t mode);

    // The value when the key exists. Null section or key: none.
    std::optional<std::string> ReadText(const char* section, const char* key) const;
    std::optional<int32_t> ReadLong(const char* section, const char* key) const;
    std::optional<double> ReadDouble(const char* section, const char* key) const;

    bool WriteText(const char* section, const char* key, std::string_view text) const;
    bool WriteLong(const char* section, const char* key, int32_t value) const;
    bool WriteDouble(const char* section, const char* key, double value) const;

private:
    HvMiniFile(std::string path, bool writable) : m_path(std::move(path)), m_writable(writable) {}

    std::string ReadWithDefault(const char* section, const char* key, const char* fallback) const;

    std::string m_path;  // as the profile functions take it
    bool m_writable;
};
