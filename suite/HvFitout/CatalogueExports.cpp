// The catalogue exports: pictures, extra entries, database handles and defaults, and the life
// calls of the window part of the library.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FitoutCall.h"
#include "FitoutCatalogue.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "win/WinProfile.h"

using hvfitout::Address;
using hvfitout::CatalogueEntry;
using hvfitout::CatalogueGroup;
using hvfitout::FitoutCall;

namespace {

constexpr int32_t kConstructibleKinds = 5;  // parametric window kinds the host may build

// One set of this state serves the whole process. Callers hold raw pointers into these containers,
// so an entry must stay in place until the matching free call; map nodes do not move when others
// are added.
struct WindowLibraryState {
    int32_t constructibleTypes[2] = {0, 0};
    int32_t constructibleCount = kConstructibleKinds;
    // Picture file images handed out, kept until FensterFreeAll.
    std::map<std::pair<CatalogueGroup, int32_t>, std::vector<uint8_t>> pictures;
    // The path texts behind the file names that TuerFestHoleBitmapData hands out, by door index,
    // kept until FensterFreeAll.
    std::map<int32_t, std::string> doorModels;
    // The texture-name list last handed out and the texts it points at.
    std::vector<std::string> textureNames;
    // Each pointer aims into a string of textureNames, so the two lists are always rebuilt and
    // cleared together.
    std::vector<char*> texturePointers;
};

WindowLibraryState& State()
{
    static WindowLibraryState state;
    return state;
}

// Reads and checks a picture file on the first request only; later requests for the same group and
// index get the same pointer. A failure is not cached, so the next call tries the file again. The
// caller must not free the image.
int32_t HandPicture(FitoutCall& call, CatalogueGroup group, int32_t index, void** image)
{
    if (!image)
        return call.Refuse("no place for the picture");
    *image = nullptr;
    // The group is part of the key because window 0 and roof window 0 are different entries.
    auto cached = State().pictures.find({group, index});
    if (cached == State().pictures.end()) {
        CatalogueEntry entry;
        if (!hvfitout::ReadCatalogueEntry(group, index, entry))
            return call.Refuse("no such catalogue entry");
        std::vector<uint8_t> picture = hvfitout::ReadBitmapFile(entry.picture);
        if (picture.empty())
            return call.Refuse("picture missing or not a bitmap");
        // Moving the vector into the map keeps its buffer, and the map keeps the node in place, so
        // the address handed out survives later insertions.
        cached = State().pictures.emplace(std::make_pair(group, index), std::move(picture)).first;
    }
    *image = cached->second.data();
    return static_cast<int32_t>(call.Return(1));
}

void WriteLong(const std::string& file, const char* key, int32_t value)
{
    WritePrivateProfileStringA("Standard", key, std::to_string(value).c_str(), file.c_str());
}

// Nine significant digits bring any float back exactly after the text is read and narrowed again:
// 1.2f is stored as 1.20000005.
void WriteDouble(const std::string& file, const char* key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    WritePrivateProfileStringA("Standard", key, text, file.c_str());
}

// Keys count from 1, so names[0] goes to Textur1. A null list writes nothing and counts as
// written.
bool WriteTextures(const std::string& file, const char* const* names, int32_t count)
{
    bool written = true;
    for (int32_t i = 0; names && i < count; ++i) {
        const std::string key = "Textur" + std::to_string(i + 1);
        // The compound assignment evaluates the write even after an earlier one failed, so one bad
        // write makes the result false but does not stop the rest.
        written &= WritePrivateProfileStringA("Standard", key.c_str(), names[i] ? names[i] : "", file.c_str()) != 0;
    }
    return written;
}

// A missing key reads as an empty text, from which strtod takes nothing and leaves end at the
// start; that selects the fallback. A stored 0 does move end, so it is returned as a real value.
double ReadDouble(const std::string& file, const char* key, double fallback)
{
    char text[64];
    GetPrivateProfileStringA("Standard", key, "", text, sizeof text, file.c_str());
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text ? value : fallback;
}

// The catalogue entry a window came from: its index, or -1.
int32_t CatalogueIndexOf(const FENSTERALLG& window, CatalogueGroup& group)
{
    if (window.bDachfenster && window.pDachfenster) {
        group = CatalogueGroup::RoofWindows;
        // Records hold the index plus one, so that a zero-filled record means no entry: a stored 3
        // gives index 2, a stored 0 gives -1, which ReadCatalogueEntry turns down.
        return window.pDachfenster->lKatalogIndex - 1;
    }
    if (window.bKatalog && window.pFest) {
        group = CatalogueGroup::Windows;
        return window.pFest->lKatalogIndex - 1;
    }
    return -1;
}

// Finds the defaults file only when the window belongs to the wanted group, so a roof window
// cannot write through the export for plain windows or the other way round. A window outside the
// catalogue leaves the group at Windows but has index -1, and fails on the entry lookup. The file
// argument is set only on success.
bool DefaultsFileOf(const FENSTERALLG& window, CatalogueGroup wanted, std::string& file)
{
    CatalogueGroup group = CatalogueGroup::Windows;
    const int32_t index = CatalogueIndexOf(window, group);
    CatalogueEntry entry;
    if (group != wanted || !hvfitout::ReadCatalogueEntry(group, index, entry) || entry.defaults.empty())
        return false;
    file = entry.defaults;
    return true;
}

}  // namespace

extern "C" {

int32_t FensterSetKonstruierbareTypen(int32_t first, int32_t second)
{
    FitoutCall call("FensterSetKonstruierbareTypen", {double(first), double(second)});
    State().constructibleTypes[0] = first;
    State().constructibleTypes[1] = second;
    return static_cast<int32_t>(call.Return(1));
}

// A scripted result is returned as it is, without Return, because Scripted has already entered it
// in the log. The other exports that can be scripted follow the same pattern.
int32_t FensterGetAnzahlKonstFenster()
{
    FitoutCall call("FensterGetAnzahlKonstFenster", {});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    return static_cast<int32_t>(call.Return(State().constructibleCount));
}

// Ends the life of every picture, door file name and texture list handed out so far, so callers
// must have dropped those pointers. The constructible types and count are settings and stay.
void FensterFreeAll()
{
    FitoutCall call("FensterFreeAll", {});
    State().pictures.clear();
    State().doorModels.clear();
    State().textureNames.clear();
    State().texturePointers.clear();
}

// Each successful pass replaces the one list the library keeps, so the pointers from an earlier
// call become invalid even when the kind is the same. A kind without names gives a null list,
// count 0 and result 0, with no refusal reason in the log.
int32_t FensterKonstHoleTextures(int32_t kind, char*** names, int32_t* count)
{
    FitoutCall call("FensterKonstHoleTextures", {double(kind), Address(names), Address(count)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!names || !count)
        return call.Refuse("no place for the list");
    // The names must be complete before their addresses are taken: a vector that still grows moves
    // its strings, and short texts lie inside the string objects themselves.
    State().textureNames = hvfitout::CatalogueTextures(kind);
    State().texturePointers.clear();
    for (std::string& name : State().textureNames)
        State().texturePointers.push_back(name.data());
    *names = State().texturePointers.empty() ? nullptr : State().texturePointers.data();
    *count = static_cast<int32_t>(State().texturePointers.size());
    return static_cast<int32_t>(call.Return(*count > 0 ? 1 : 0));
}

// Releases only the texture list; pictures and door file names stay valid.
void FensterKonstFreeTextures()
{
    FitoutCall call("FensterKonstFreeTextures", {});
    State().textureNames.clear();
    State().texturePointers.clear();
}

int32_t FensterFestIsIndexExtra(int32_t index)
{
    FitoutCall call("FensterFestIsIndexExtra", {double(index)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    CatalogueEntry entry;
    // The flag is looked at only after a successful read, so an index outside the catalogue
    // answers 0, the same as an ordinary entry.
    return static_cast<int32_t>(
        call.Return(hvfitout::ReadCatalogueEntry(CatalogueGroup::Windows, index, entry) && entry.extra ? 1 : 0));
}

int32_t FensterFestHoleBitmapData(int32_t index, void** image)
{
    FitoutCall call("FensterFestHoleBitmapData", {double(index), Address(image)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    return HandPicture(call, CatalogueGroup::Windows, index, image);
}

int32_t DachFensterFestHoleBitmapData(int32_t index, void** image)
{
    FitoutCall call("DachFensterFestHoleBitmapData", {double(index), Address(image)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    return HandPicture(call, CatalogueGroup::RoofWindows, index, image);
}

// Gives the host a file name and an offset instead of an image, since a door's picture lies inside
// its model file. The model is read and checked again on each call, and both outputs are left
// untouched on a refusal.
int32_t TuerFestHoleBitmapData(int32_t index, const char** fileName, int32_t* offset)
{
    FitoutCall call("TuerFestHoleBitmapData", {double(index), Address(fileName), Address(offset)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!fileName || !offset)
        return call.Refuse("no place for the answer");
    CatalogueEntry entry;
    if (!hvfitout::ReadCatalogueEntry(CatalogueGroup::Doors, index, entry))
        return call.Refuse("no such catalogue entry");
    // An entry without BildOffset carries -1, which BitmapEmbeddedAt rejects like any negative
    // offset.
    if (!hvfitout::BitmapEmbeddedAt(entry.model, entry.pictureOffset))
        return call.Refuse("no bitmap at that offset of the model");
    // The entry is a local that ends with this call, so the path is copied into the state before
    // its address is handed out.
    const std::string& kept = State().doorModels[index] = entry.model;
    *fileName = kept.c_str();
    *offset = static_cast<int32_t>(entry.pictureOffset);
    return static_cast<int32_t>(call.Return(1));
}

// A window that is not from the catalogue is an ordinary answer, 0 with handle 0, while null
// pointers are logged as a refusal. Handles start at 1, which leaves 0 free to mean none.
int32_t FensterHoleDBHandle(const FENSTERALLG* window, int32_t* handle)
{
    FitoutCall call("FensterHoleDBHandle", {Address(window), Address(handle)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!window || !handle)
        return call.Refuse("null window");
    *handle = 0;
    CatalogueGroup group = CatalogueGroup::Windows;
    const int32_t index = CatalogueIndexOf(*window, group);
    CatalogueEntry entry;
    // This also catches a stored index that the present catalogue no longer reaches, not only -1.
    if (!hvfitout::ReadCatalogueEntry(group, index, entry))
        return static_cast<int32_t>(call.Return(0));
    *handle = index + 1;
    return static_cast<int32_t>(call.Return(1));
}

// Writes under the keys that HvFitoutTest_TakeFromCatalogue reads back. The accented keys must
// match there byte for byte, so both places need the same source encoding. Sizes go out in metres
// as the record holds them, and switches are reduced to 0 or 1.
int32_t FensterFestDBSchreibeDefaults(const FENSTERALLG* window, const char* const* names, int32_t count)
{
    FitoutCall call("FensterFestDBSchreibeDefaults", {Address(window), Address(names), double(count)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    std::string file;
    if (!window || !window->pFest || !DefaultsFileOf(*window, CatalogueGroup::Windows, file))
        return call.Refuse("not a window of the catalogue");
    const FENSTERFEST& fixed = *window->pFest;
    WriteDouble(file, "Larg.", fixed.fBreite);
    WriteDouble(file, "Haut", fixed.fHoehe);
    WriteDouble(file, "Hauteur d'allège", fixed.fBruestung);
    WriteLong(file, "Réfléchie", fixed.bAussen != 0);
    WriteLong(file, "Inversée", fixed.bInvertiert != 0);
    WriteLong(file, "Tablette intérieure", fixed.lTabletteInnen != 0);
    WriteLong(file, "Tablette extérieure", fixed.lTabletteAussen != 0);
    if (!WriteTextures(file, names, count))
        return call.Refuse("defaults file not written");
    return static_cast<int32_t>(call.Return(1));
}

// Shares the key names of plain windows but fills them from other fields: mirrored goes to
// Réfléchie, opening to the right goes to Inversée. Roof windows have no sill board keys.
int32_t DachFensterFestDBSchreibeDefaults(const FENSTERALLG* window, const char* const* names, int32_t count)
{
    FitoutCall call("DachFensterFestDBSchreibeDefaults", {Address(window), Address(names), double(count)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    std::string file;
    if (!window || !window->pDachfenster || !DefaultsFileOf(*window, CatalogueGroup::RoofWindows, file))
        return call.Refuse("not a roof window of the catalogue");
    const DACHFENSTER& roof = *window->pDachfenster;
    WriteDouble(file, "Larg.", roof.fBreite);
    WriteDouble(file, "Haut", roof.fHoehe);
    WriteDouble(file, "Hauteur d'allège", roof.fBruestung);
    WriteLong(file, "Réfléchie", roof.bGespiegelt != 0);
    WriteLong(file, "Inversée", roof.bOeffnungRechts != 0);
    if (!WriteTextures(file, names, count))
        return call.Refuse("defaults file not written");
    return static_cast<int32_t>(call.Return(1));
}

// Width goes to X and height to Z; the depth in SizeY keeps its value. A window of 1.2 by 1.5 m
// gives every extra object SizeX 1.2 and SizeZ 1.5. A window without extra objects succeeds with
// nothing changed.
int32_t FensterFestObjUpdateSize(FENSTERALLG* window)
{
    FitoutCall call("FensterFestObjUpdateSize", {Address(window)});
    double scripted;
    if (call.Scripted(scripted))
        return static_cast<int32_t>(scripted);
    if (!window || !window->pFest)
        return call.Refuse("not a catalogue window");
    // Extra objects (shutters, grilles) span the window's opening.
    FENSTERFEST& fixed = *window->pFest;
    for (int32_t i = 0; fixed.pZusatzObjekte && i < fixed.lAnzahlZusatzObjekte; ++i) {
        fixed.pZusatzObjekte[i].SizeX = fixed.fBreite;
        fixed.pZusatzObjekte[i].SizeZ = fixed.fHoehe;
    }
    return static_cast<int32_t>(call.Return(1));
}

void HvFitoutTest_SetConstructibleCount(int32_t count)
{
    // A negative count restores the default of 5, while 0 is kept as a real count.
    State().constructibleCount = count < 0 ? kConstructibleKinds : count;
}

// Builds a window from the entry's model and then lays the stored defaults over it, the reverse of
// the two SchreibeDefaults exports. Null when the entry cannot be read or the window cannot be
// made.
FENSTERALLG* HvFitoutTest_TakeFromCatalogue(int32_t roofWindow, int32_t index)
{
    const CatalogueGroup group = roofWindow ? CatalogueGroup::RoofWindows : CatalogueGroup::Windows;
    CatalogueEntry entry;
    if (!hvfitout::ReadCatalogueEntry(group, index, entry))
        return nullptr;
    FENSTERALLG* window =
        roofWindow ? HvFitoutTest_MakeRoofWindow(entry.model.c_str()) : HvFitoutTest_MakeCatalogueWindow(entry.model.c_str(), 0);
    if (!window)
        return nullptr;
    const std::string& file = entry.defaults;
    if (roofWindow) {
        DACHFENSTER& roof = *window->pDachfenster;
        // Stored plus one, as CatalogueIndexOf expects, so that the window can later be traced to
        // its entry.
        roof.lKatalogIndex = index + 1;
        // The value already in the record is the fallback, so a size missing from the defaults
        // file keeps it. Missing switches below become 0.
        roof.fBreite = static_cast<float>(ReadDouble(file, "Larg.", roof.fBreite));
        roof.fHoehe = static_cast<float>(ReadDouble(file, "Haut", roof.fHoehe));
        roof.fBruestung = static_cast<float>(ReadDouble(file, "Hauteur d'allège", roof.fBruestung));
        roof.bGespiegelt = GetPrivateProfileIntA("Standard", "Réfléchie", 0, file.c_str());
        roof.bOeffnungRechts = GetPrivateProfileIntA("Standard", "Inversée", 0, file.c_str());
    } else {
        FENSTERFEST& fixed = *window->pFest;
        fixed.lKatalogIndex = index + 1;
        fixed.fBreite = static_cast<float>(ReadDouble(file, "Larg.", fixed.fBreite));
        fixed.fHoehe = static_cast<float>(ReadDouble(file, "Haut", fixed.fHoehe));
        fixed.fBruestung = static_cast<float>(ReadDouble(file, "Hauteur d'allège", fixed.fBruestung));
        fixed.bAussen = GetPrivateProfileIntA("Standard", "Réfléchie", 0, file.c_str());
        fixed.bInvertiert = GetPrivateProfileIntA("Standard", "Inversée", 0, file.c_str());
        fixed.lTabletteInnen = GetPrivateProfileIntA("Standard", "Tablette intérieure", 0, file.c_str());
        fixed.lTabletteAussen = GetPrivateProfileIntA("Standard", "Tablette extérieure", 0, file.c_str());
    }
    return window;
}

}  // extern "C"
