// The stair exports that reach files beside the program: the standards of each kind, the outside
// maker's stair models and textures, and the folder of the newel-post objects.
#include <cstdio>
#include <cstring>
#include <string>

#include "FitoutCall.h"
#include "FitoutCatalogue.h"
#include "HvFitout/HvFitout.h"
#include "StairRules.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"

using hvfitout::Address;
using hvfitout::FitoutCall;

namespace {

constexpr DWORD kPathBuffer = 256;  // characters the callers' path buffers hold

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A plain file name: no folder part, no way out of the folder it is looked up in.
bool IsPlainName(const char* name)
{
    return name && *name && !std::strpbrk(name, "\\/:") && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

std::string InProgramFolder(const char* relative)
{
    const std::string folder = hvfitout::ProgramFolder();
    return folder.empty() ? folder : folder + "\\" + relative;
}

void WriteNumber(const std::string& section, const char* key, double value, const std::string& file)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    WritePrivateProfileStringA(section.c_str(), key, text, file.c_str());
}

// The answers handed out as pointers stay valid until the next call of the same export.
std::string& TexturePath()
{
    static std::string path;
    return path;
}

std::string& PostObjectPath()
{
    static std::string path;
    return path;
}

}  // namespace

extern "C" {

int32_t TreppenSchreibeStandard(int32_t kind, const TREPPE* stair, const char* const* names, int32_t count)
{
    FitoutCall call("TreppenSchreibeStandard", {double(kind), Address(stair), Address(names), double(count)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair || kind < 0 || kind > 18)
        return call.Refuse("no stair or no such kind");
    const std::string file = InProgramFolder("Treppen.ini");
    if (file.empty())
        return call.Refuse("no program folder");
    const std::string section = "Treppe" + std::to_string(kind);
    WriteNumber(section, "Laufbreite", stair->fLaufbreite, file);
    WriteNumber(section, "Gesamthoehe", stair->fGesamthoehe, file);
    WriteNumber(section, "Auftritt", stair->fAuftritt, file);
    WriteNumber(section, "AnzahlStufen", stair->lAnzahlStufen, file);
    WriteNumber(section, "GelaenderSeiten", stair->lGelaenderSeiten, file);
    WriteNumber(section, "Rundstaebe", stair->bRundstaebe, file);
    WriteNumber(section, "Flags", stair->lFlags, file);
    bool written = true;
    for (int32_t i = 0; names && i < count; ++i) {
        const std::string key = "Textur" + std::to_string(i + 1);
        written &= WritePrivateProfileStringA(section.c_str(), key.c_str(), names[i] ? names[i] : "", file.c_str()) != 0;
    }
    if (!written)
        return call.Refuse("standards file not written");
    return static_cast<int32_t>(call.Return(1));
}

int32_t Treppen32GetStufwerkModellDateiPath(const char* model, char* path)
{
    FitoutCall call("Treppen32GetStufwerkModellDateiPath", {Address(model), Address(path)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!path)
        return call.Refuse("no buffer");
    path[0] = 0;
    if (!IsPlainName(model))
        return call.Refuse("not a model name");
    const std::string file = InProgramFolder("Stufwerk\\Modelle\\") + model;
    if (file.size() >= kPathBuffer)
        return call.Refuse("path longer than the buffer");
    if (!IsFile(file))
        return call.Refuse("no such model file");
    std::memcpy(path, file.c_str(), file.size() + 1);
    return static_cast<int32_t>(call.Return(1));
}

const char* Treppen32GetStufwerkTexturPath()
{
    FitoutCall call("Treppen32GetStufwerkTexturPath", {});
    TexturePath() = InProgramFolder("Stufwerk\\Texturen");
    return TexturePath().c_str();
}

int32_t Treppen32StufwerkInvalidiere(TREPPE* stair)
{
    FitoutCall call("Treppen32StufwerkInvalidiere", {Address(stair)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!stair)
        return call.Refuse("null stair");
    // A catalogue stair keeps no generated geometry; its derived values are brought up to date,
    // and the record applied next brings only the height it is rebuilt with.
    if (hvfitout::IsCatalogueKind(stair->lTreppenTyp))
        stair->katalog.bNurHoehe = 1;
    hvfitout::Recompute(*stair);
    return static_cast<int32_t>(call.Return(1));
}

const char* Treppen32GetTreppenStandardObjektPath(int32_t stringId)
{
    // The string id names the folder in the caller's resources; ours is fixed.
    FitoutCall call("Treppen32GetTreppenStandardObjektPath", {double(stringId)});
    PostObjectPath() = InProgramFolder("Standard\\Objets\\Poteaux");
    if (PostObjectPath().empty() || !IsFolder(PostObjectPath())) {
        call.Refuse("no post-object folder");
        return nullptr;
    }
    return PostObjectPath().c_str();
}

}  // extern "C"
