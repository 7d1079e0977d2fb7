// Dormer values: the check that the dormer dialogs run before they accept a change, and the
// standard values of each dormer kind, kept in the suite's settings file "HvRoof.ini".
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "RoofCall.h"
#include "win/WinProfile.h"

using hvroof::Address;
using hvroof::RoofCall;

namespace {

constexpr const char* kSettingsFile = "HvRoof.ini";
// The limit itself passes: a wall of 50 is accepted, 50.1 is refused.
constexpr double kThickestWall = 50;  // cm
// Upper bound on what Fill writes, terminating zero included. No size is passed in, so a caller's
// caption and text buffers must each hold this many bytes.
constexpr size_t kMessageBytes = 256;

struct NamedValue {
    const char* key;
    double value;
};

// The dormer's lengths and angles by the key they are stored under.
std::vector<NamedValue> ValuesOf(const GAUBE& d)
{
    // This one list drives both the check and the stored section: a field added here is tested for
    // finite and negative values and also written under its key. Fields left out, such as
    // dDachneigung, dLage and dBasishoehe, are neither checked nor stored.
    return {{"Abstand", d.dAbstand},
            {"Neigung", d.dNeigung},
            {"Hoehe", d.dHoehe},
            {"Traufhoehe", d.dTraufhoehe},
            {"Ueberstand", d.dUeberstand},
            {"Oeffnungshoehe", d.dOeffnungshoehe},
            {"Wandstaerke", d.dWandstaerke},
            {"UeberstandUnten", d.dUeberstandUnten},
            {"Tiefe", d.dTiefe},
            {"Breite", d.dBreite},
            {"BreiteOben", d.dBreiteOben},
            {"UeberstandLinks", d.dUeberstandLinks},
            {"UeberstandRechts", d.dUeberstandRechts},
            {"NeigungLinks", d.dNeigungLinks},
            {"NeigungRechts", d.dNeigungRechts},
            {"TraufhoeheLinks", d.dTraufhoeheLinks},
            {"TraufhoeheRechts", d.dTraufhoeheRechts},
            {"Stich", d.dStich},
            {"Wangenbreite", d.dWangenbreite},
            {"KnickLinks", d.dKnickLinks},
            {"KnickRechts", d.dKnickRechts},
            {"FensterBreite", d.dFensterBreite},
            {"FensterHoehe", d.dFensterHoehe},
            {"Bruestungshoehe", d.dBruestungshoehe},
            {"Deckungsdicke", d.dDeckungsdicke},
            {"Konstruktionsdicke", d.dKonstruktionsdicke}};
}

// The caption follows the caller's nameId alone, not the record's lGaubenArt. An id outside the
// list gets the general word, so the result is never null.
const char* KindName(int32_t nameId)
{
    switch (nameId) {
    case 61859: return "Lucarne rampante";
    case 61860: return "Lucarne trapézoïdale";
    case 61861: return "Lucarne à deux pans (jacobine)";
    case 61872: return "Lucarne à croupe (capucine)";
    case 61873: return "Lucarne triangulaire";
    case 61874: return "Lucarne à toit bombé";
    case 61876: return "Lucarne à jouées galbées";
    case 61883: return "Loggia en toiture";
    default: return "Lucarne";
    }
}

// The first fault of the dormer's values, or null.
const char* FaultOf(const GAUBE& dormer)
{
    // This pass has to come first: every comparison with NaN is false, so a NaN would slip through
    // the range tests below.
    for (const NamedValue& entry : ValuesOf(dormer))
        if (!std::isfinite(entry.value))
            return "Une valeur de la lucarne n'est pas définie.";
    for (const NamedValue& entry : ValuesOf(dormer))
        if (entry.value < 0)
            return "Une valeur de la lucarne est négative.";
    if (dormer.dWandstaerke > kThickestWall)
        return "L'épaisseur de mur ne doit pas dépasser 50 cm.";
    // Equal widths pass; a window of 120 in a front of 100 does not. The window count plays no
    // part.
    if (dormer.dFensterBreite > dormer.dBreite)
        return "La fenêtre est plus large que la façade de la lucarne.";
    return nullptr;
}

// A null buffer is skipped, so a caller may ask for the answer without the caption or the text.
// Longer text is cut to 255 bytes.
void Fill(char* buffer, const char* text)
{
    if (buffer)
        std::snprintf(buffer, kMessageBytes, "%s", text);
}

}  // namespace

extern "C" {

// Nonzero means the dormer is refused. The buffers are written only then; an accepted dormer or a
// null record leaves them as they were.
int32_t bGaubenFehler(const GAUBE* dormer, int32_t nameId, char* caption, char* text)
{
    RoofCall call("bGaubenFehler", {Address(dormer), static_cast<double>(nameId), Address(caption), Address(text)});
    int32_t answer = 0;
    // A scripted answer wins before the record is looked at, so it holds even for a null dormer.
    if (call.Scripted(answer)) {
        if (answer) {
            Fill(caption, KindName(nameId));
            Fill(text, "Valeurs de lucarne refusées.");
        }
        return answer;
    }
    if (!dormer)
        return call.Refuse("null record");
    const char* fault = FaultOf(*dormer);
    if (!fault)
        return call.Return(0);
    Fill(caption, KindName(nameId));
    Fill(text, fault);
    return call.Return(1);
}

// Everything is validated and collected in memory before the single write at the end. Only
// finiteness is tested here; the sign, wall and window rules belong to bGaubenFehler.
int32_t GaubenSchreibeStandard(const GAUBE* dormer, const char* const* textures, int32_t count, float value)
{
    RoofCall call("GaubenSchreibeStandard",
                  {Address(dormer), Address(textures), static_cast<double>(count), static_cast<double>(value)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!dormer)
        return call.Refuse("null record");
    // The kind becomes part of the section name, so the sections run from Gaube1 to Gaube8.
    if (dormer->lGaubenArt < 1 || dormer->lGaubenArt > 8)
        return call.Refuse("unknown dormer kind");
    // A null array is fine as long as count is 0.
    if (count < 0 || (count > 0 && !textures))
        return call.Refuse("no texture names");
    if (!std::isfinite(value))
        return call.Refuse("non-finite value");

    // The whole section is written at once, so a failure leaves the previous standard as it was.
    std::string entries;
    char number[64];
    // Appends one "key=text" entry with its own closing zero; the string carries these embedded
    // zeros along.
    auto add = [&](const std::string& key, const std::string& text) {
        entries += key;
        entries += '=';
        entries += text;
        entries += '\0';
    };
    for (const NamedValue& entry : ValuesOf(*dormer)) {
        if (!std::isfinite(entry.value))
            return call.Refuse("non-finite value");
        // Seventeen significant digits bring back the same double when read: 0.1 is stored as
        // 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.17g", entry.value);
        add(entry.key, number);
    }
    const std::pair<const char*, int32_t> flags[] = {
        {"FensterAnzahl", dormer->lFensterAnzahl}, {"FensterMoeglich", dormer->bFensterMoeglich},
        {"Transparent", dormer->bTransparent},      {"Aufgesetzt", dormer->bAufgesetzt},
        {"WangenSenkrecht", dormer->bWangenSenkrecht}, {"RaumdeckeVerbinden", dormer->bRaumdeckeVerbinden},
        {"WerteWieHauptdach", dormer->bWerteWieHauptdach}, {"Bogenverkleidung", dormer->bBogenverkleidung},
        {"Rinne", dormer->bRinne}};
    for (const auto& [key, flag] : flags)
        add(key, std::to_string(flag));
    // Nine digits are enough for a float: 0.1f becomes 0.100000001.
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
    add("Wert", number);
    add("AnzahlTexturen", std::to_string(count));
    for (int32_t i = 0; i < count; ++i) {
        // A null name is stored as an empty one, so the numbering from Textur0 to count - 1 has no
        // gaps.
        const std::string name = textures[i] ? textures[i] : "";
        // A line break would split the entry, and the rest of the name could then read as a key of
        // its own.
        if (name.find_first_of("\r\n") != std::string::npos)
            return call.Refuse("texture name with a line break");
        add("Textur" + std::to_string(i), name);
    }
    // No length is passed on, so an empty string, this second zero in a row, marks the end of the
    // list.
    entries += '\0';
    const std::string section = "Gaube" + std::to_string(dormer->lGaubenArt);
    // The call replaces the section's old content: after three textures, storing one leaves no
    // Textur1 or Textur2 behind.
    if (!WritePrivateProfileSectionA(section.c_str(), entries.c_str(), kSettingsFile))
        return call.Refuse("settings file cannot be written");
    return call.Return(1);
}

}  // extern "C"
