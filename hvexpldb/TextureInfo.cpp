/*
 * Looks up a texture's descriptive texts in the profile file beside it and counts the ones found.
 * The path gives both the file to read and the section name, and the module's string table gives
 * the keys.
 */
#include "hvexpldb/TextureInfo.h"

#include "hvexpldb/CExplItem.h"
#include "mfc/AfxModuleState.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"
#include "win/WinResource.h"

namespace {
constexpr unsigned kKeyIds[TextureInfo::kTexts] = {61211, 61212, 61213, 61238};
constexpr DWORD kTexIniValueSize = 1024;
constexpr const char* kNotFound = "\x01";  // a value no profile file can hold
}  // namespace

void TextureInfo::ReadTextureIni(const std::string& texturePath)
{
    path = texturePath;
    name = FileNameOf(texturePath, true);
    count = 0;
    const size_t slash = texturePath.find_last_of('\\');
    // The path is cut behind its last backslash: "C:\wood\oak.bmp" gives "C:\wood\tex.ini" and the
    // section "oak".
    const std::string ini = (slash == std::string::npos ? std::string() : texturePath.substr(0, slash + 1)) + "tex.ini";
    if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    for (int i = 0; i < kTexts; ++i) {
        char key[256] = "";
        LoadStringA(AfxGetResourceHandle(), kKeyIds[i], key, sizeof key);
        char value[kTexIniValueSize] = "";
        GetPrivateProfileStringA(name.c_str(), key, kNotFound, value, kTexIniValueSize, ini.c_str());
        const std::string text = value;
        // A key name missing from the string table, an empty value and an absent key all count as
        // not found.
        if (!*key || text.empty() || text == kNotFound) {
            texts[i] = kUnknownColumn;
        } else {
            texts[i] = text;
            ++count;
        }
    }
}
