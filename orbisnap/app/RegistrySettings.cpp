/*
 * Keeps settings as DWORD or text values, each access running as a lambda inside WithSettingsKey,
 * which brackets it with opening and closing the key. Booleans are layered on the DWORD functions
 * and doubles on the string functions, so the byte formats are handled in one place each. The
 * basic readers start from the default and replace it only after a successful query. The
 * application object must exist beforehand, because its name and version form the key's path.
 */
#include "RegistrySettings.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "framework/CtvApplication.h"
#include "win/WinError.h"
#include "win/WinRegistry.h"

namespace {

constexpr char kKeyRoot[] = "Software\\Tarvell\\";
constexpr DWORD kStringBufferSize = 2048;  // the longest text read back, its terminating zero included
constexpr int kDoubleDigits = 6;

// Opens the key, runs the operation and closes the key again; false when the key does not open.
template <typename Operation>
bool WithSettingsKey(bool forWriting, Operation operation)
{
    HKEY key = nullptr;
    if (!OpenSettingsKey(key, forWriting))
        return false;
    // A return inside the lambda leaves only the lambda, so the key is still closed.
    operation(key);
    ::RegCloseKey(key);
    return true;
}

std::string FormatDouble(double value)
{
    char text[64];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, kDoubleDigits);
    // to_chars writes no terminating zero, so the text is cut at the pointer it returns. Unlike
    // printf it ignores the locale, and the decimal sign stays a point.
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

}  // namespace

bool OpenSettingsKey(HKEY& key, bool forWriting)
{
    CtvApplication* application = CtvApplication::Instance();
    if (!application)
        return false;
    const std::string subKey = kKeyRoot + application->GetName().ToStdString() + "\\" +
                               application->GetVersionString().ToStdString() + "\\";
    return ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             forWriting ? KEY_WRITE : KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS;
}

int ReadRegistryDword(const CtvString& name, int defaultValue)
{
    int value = defaultValue;
    const std::string valueName = name.ToStdString();
    WithSettingsKey(false, [&](HKEY key) {
        DWORD size = 0;
        // A query without a buffer asks for the size alone; fewer than four bytes could not fill
        // the number assembled below.
        if (::RegQueryValueExA(key, valueName.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size < 4)
            return;
        std::vector<BYTE> data(size);
        // The size is checked again because the value may have been replaced between the two
        // queries.
        if (::RegQueryValueExA(key, valueName.c_str(), nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS ||
            size < 4)
            return;
        // The lowest byte comes first: 10 27 00 00 gives 0x2710, or 10000. The unsigned shifts let
        // FF FF FF FF come back as -1 without signed overflow.
        value = static_cast<int>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                 static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
    });
    return value;
}

CtvString ReadRegistryString(const CtvString& name, const CtvString& defaultValue)
{
    CtvString value = defaultValue;
    const std::string valueName = name.ToStdString();
    WithSettingsKey(false, [&](HKEY key) {
        char buffer[kStringBufferSize];
        DWORD size = kStringBufferSize;
        if (::RegQueryValueExA(key, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return;
        // The stored data need not end with a zero: the text stops at the first zero or its end.
        std::string text(buffer, size);
        // Without a zero, find gives npos and substr takes the whole text.
        value = CtvString(text.substr(0, text.find('\0')));
    });
    return value;
}

bool ReadRegistryBool(const CtvString& name, bool defaultValue)
{
    // The default travels as 1 or 0, so a missing value returns it unchanged, while a stored 2
    // reads as false even when the default is true.
    return ReadRegistryDword(name, defaultValue ? 1 : 0) == 1;
}

double ReadRegistryDouble(const CtvString& name, double defaultValue)
{
    // The default makes the trip through text as well, so it comes back with six significant
    // digits: 1234.5678 becomes 1234.57.
    return ReadRegistryString(name, CtvString(FormatDouble(defaultValue))).ToDouble();
}

void WriteRegistryDword(const CtvString& name, const int& value)
{
    const std::string valueName = name.ToStdString();
    WithSettingsKey(true, [&](HKEY key) {
        // Split low byte first, the order ReadRegistryDword assembles, whatever the machine's own
        // byte order.
        const uint32_t bits = static_cast<uint32_t>(value);
        const BYTE data[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
                              static_cast<BYTE>(bits >> 24)};
        ::RegSetValueExA(key, valueName.c_str(), 0, REG_DWORD, data, sizeof data);
    });
}

void WriteRegistryString(const CtvString& name, const CtvString& value)
{
    const std::string valueName = name.ToStdString();
    const std::string text = value.ToStdString();
    // The stored length includes the terminating zero, as REG_SZ expects. No result is passed on,
    // so a caller that must know reads the value back.
    WithSettingsKey(true, [&](HKEY key) {
        ::RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
    });
}

void WriteRegistryBool(const CtvString& name, const bool& value) { WriteRegistryDword(name, value ? 1 : 0); }

void WriteRegistryDouble(const CtvString& name, const double& value)
{
    WriteRegistryString(name, CtvString(FormatDouble(value)));
}

void DeleteRegistryValue(const CtvString& name)
{
    const std::string valueName = name.ToStdString();
    WithSettingsKey(true, [&](HKEY key) { ::RegDeleteValueA(key, valueName.c_str()); });
}
