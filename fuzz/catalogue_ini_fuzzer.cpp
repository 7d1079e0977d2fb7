// Catalogue INI files through CIniFile, walked as the light-well catalogue is, each value checked
// against the profile functions.
#include <cstdio>
#include <string>

#include "FuzzInput.h"
#include "HvWinMacro/CIniFile.h"
#include "win/WinProfile.h"

namespace {

// The key of the catalogue's numbered lists: "F01", "LS12".
std::string Numbered(const char* prefix, unsigned number)
{
    char key[16];
    std::snprintf(key, sizeof key, "%s%02u", prefix, number);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.ini");
    CIniFile catalogue;
    fuzz::Require(catalogue.Read(file.windows.c_str()) == 1, "an existing file was not read");
    auto lookUp = [&](const std::string& section, const std::string& key, std::string& value) {
        const int found = catalogue.GetString(section.c_str(), key.c_str(), value);
        // A missing key gives back the default, so two different defaults tell a missing key from
        // one whose value happens to be a default.
        char expected[4096], other[4096];
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing", expected, sizeof expected, file.windows.c_str());
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x02missing", other, sizeof other, file.windows.c_str());
        const bool profileFound = std::string(expected) == other;
        fuzz::Require(found == (profileFound ? 1 : 0), "CIniFile and the profile functions disagree on a key");
        if (found && value.size() < sizeof expected - 1)
            fuzz::Require(value == expected, "CIniFile and the profile functions disagree on a value");
        return found == 1;
    };
    for (const char* list : {"Fenster", "Lichtschaechte"}) {
        std::string entry;
        for (unsigned n = 1; n < 100 && lookUp(list, Numbered(list[0] == 'F' ? "F" : "LS", n), entry); ++n) {
            std::string name, well;
            lookUp(entry, "Name", name);
            for (unsigned m = 1; m < 100 && lookUp(entry, Numbered("LS", m), well); ++m) {
            }
        }
    }
    return 0;
}
