/*
 * Fills the engine's settings from one section of an INI file through the Windows profile
 * functions, working out a temporary folder where the file gives none.
 */
#include "fliesen/EngineSettings.h"

#include <string>

#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace fliesen {

namespace {

constexpr const char* kSection = "Settings";
constexpr unsigned kTextSize = 260;

std::string ReadText(const char* key, const char* fallback, const std::string& iniPath)
{
    char text[kTextSize] = {};
    GetPrivateProfileStringA(kSection, key, fallback, text, kTextSize, iniPath.c_str());
    return text;
}

}  // namespace

EngineSettings EngineSettings::Read(const std::string& iniPath)
{
    EngineSettings settings;
    settings.database = ReadText("Database", "", iniPath);
    settings.halvoDir = ReadText("HalvoDir", "", iniPath);
    settings.texturDir = ReadText("TexturDir", "", iniPath);
    // By default the system's temporary folder: never the root, which an empty value would name.
    char temporary[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, temporary);
    // GetTempPathA answers the size it needs when the buffer is too small, so a length of MAX_PATH
    // or more means there is no usable path. On failure the zeroed buffer reads as empty.
    const std::string fallback = length < MAX_PATH ? temporary : "";
    settings.tmpTexturDir = ReadText("TmpTexturDir", fallback.c_str(), iniPath);
    // The fallback passed above serves only a missing key; a line "TmpTexturDir=" still yields
    // empty text.
    if (settings.tmpTexturDir.empty())
        settings.tmpTexturDir = fallback;
    if (settings.tmpTexturDir.empty() || settings.tmpTexturDir.back() != '\\')
        settings.tmpTexturDir += '\\';
    settings.debug = static_cast<int32_t>(GetPrivateProfileIntA(kSection, "Debug", 0, iniPath.c_str()));
    settings.helpFile = ReadText("Helpfile", "", iniPath);
    return settings;
}

}  // namespace fliesen
