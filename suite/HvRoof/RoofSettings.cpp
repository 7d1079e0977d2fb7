// General roof settings, the current roof textures and the timber-frame query.
#include <cstring>
#include <string>

#include "HvRoof/HvRoof.h"
#include "RoofCall.h"
#include "RoofModel.h"

using hvroof::Address;
using hvroof::RoofCall;

namespace {

// Fixes the size of the name array, the number of default names and the most that Dach32SetTexture
// keeps.
constexpr int32_t kTextureCount = 4;  // covering, underside, cornice boxes, timber

// Builds a fresh block on each call, so Dach32InvalidiereGenerelles gets the same values as the
// first start. Fields not assigned below keep their value from the empty initialisation. Slopes
// are in degrees.
DACH_GENERELLES DefaultSettings()
{
    DACH_GENERELLES block{};
    block.dStandardHoehe = 250;
    block.dStandardNeigung = 45;
    block.dUeberstand = 50;
    block.dKonstruktionsdicke = 20;
    block.dDeckungsdicke = 8;
    block.dRinnendurchmesser = 12;
    block.dFusspfetteAbstand = 10;
    block.dFusspfetteDickeSenkrecht = 5;
    block.dSparrenBreite = 8;
    block.dSparrenDicke = 20;
    block.dZwischenpfetteBreite = 12;
    block.dZwischenpfetteDicke = 20;
    block.dFusspfetteBreite = 14;
    block.dFusspfetteDicke = 12;
    block.dFirstpfetteBreite = 14;
    block.dFirstpfetteDicke = 24;
    block.dGratsparrenBreite = 10;
    block.dGratsparrenDicke = 24;
    block.dSparrenAbstandMax = 80;
    block.dSparrenAbstandGiebelMax = 80;
    block.dKehlbalkenBreite = 6;
    block.dKehlbalkenDicke = 18;
    block.dOrtgangHoehe = 20;
    block.dGesimsWinkel = 45;
    block.dUnterkanteHoehe = 200;
    block.dUeberstandMax = 100;
    block.dSchnitthoehe = 1000;
    block.dKehlbohleDicke = 3;
    block.dKehlbohleBreite = 30;
    block.dOberkanteHoehe = 250;
    block.bSparren = 1;
    block.bFusspfetten = 1;
    block.bFirstpfetten = 1;
    block.bRinne = 1;
    block.lGesimsTyp = 201;
    return block;
}

// One block serves the whole library. It is filled with the defaults on first use and lives until
// the program ends, which lets CurrentSettings hand out a reference to it.
DACH_GENERELLES& Settings()
{
    static DACH_GENERELLES block = DefaultSettings();
    return block;
}

struct Textures {
    int32_t count = kTextureCount;
    std::string names[kTextureCount] = {"tuiles.bmp", "lambris.bmp", "caissons.bmp", "bois.bmp"};
};

Textures& CurrentTextures()
{
    static Textures textures;
    return textures;
}

}  // namespace

namespace hvroof {

// The reference is to the live block, so a caller that holds on to it sees later changes. Code
// that needs a fixed state has to take a copy.
const DACH_GENERELLES& CurrentSettings() { return Settings(); }

}  // namespace hvroof

extern "C" {

int32_t Dach32HoleGenerelles(DACH_GENERELLES* block)
{
    RoofCall call("Dach32HoleGenerelles", {Address(block)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!block)
        return call.Refuse("null block");
    // Copies the entire record, so the caller must provide room for a full block.
    std::memcpy(static_cast<void*>(block), &Settings(), sizeof *block);
    return call.Return(1);
}

int32_t Dach32SetzeGenerelles(const DACH_GENERELLES* block)
{
    RoofCall call("Dach32SetzeGenerelles", {Address(block)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!block)
        return call.Refuse("null block");
    // One infinite or NaN value rejects the whole block and the old settings stay in force. Ranges
    // are not checked here.
    if (!hvroof::AllFinite(*block))
        return call.Refuse("non-finite value");
    std::memcpy(static_cast<void*>(&Settings()), block, sizeof *block);
    return call.Return(1);
}

int32_t Dach32InvalidiereGenerelles()
{
    RoofCall call("Dach32InvalidiereGenerelles", {});
    // Replaces all settings at once, including those the host has set. Roofs that carry their own
    // block are not touched.
    Settings() = DefaultSettings();
    return call.Return(1);
}

int32_t Dach32GetTexture(const char** names, int32_t* count)
{
    RoofCall call("Dach32GetTexture", {Address(names), Address(count)});
    if (!count)
        return call.Refuse("null count");
    const Textures& textures = CurrentTextures();
    // A call without names only asks how many there are, so that the host can size its array. In
    // the second call count goes in as the size of that array and comes back as the number filled:
    // 2 gives 2 names, 10 gives all 4 of the default list.
    if (!names) {
        *count = textures.count;
        return call.Return(1);
    }
    if (*count < 0)
        return call.Refuse("negative count");
    const int32_t filled = *count < textures.count ? *count : textures.count;
    // The host receives pointers into the library's own strings. They must not be freed, and they
    // hold only until the next Dach32SetTexture.
    for (int32_t i = 0; i < filled; ++i)
        names[i] = textures.names[i].c_str();
    *count = filled;
    return call.Return(1);
}

int32_t Dach32SetTexture(const char* const* names, int32_t count)
{
    RoofCall call("Dach32SetTexture", {Address(names), static_cast<double>(count)});
    // A count of 0 is allowed even without names and empties the list.
    if (count < 0 || (count > 0 && !names))
        return call.Refuse("no names");
    Textures& textures = CurrentTextures();
    textures.count = count < kTextureCount ? count : kTextureCount;
    // Runs over all the slots so that names left from a longer list are cleared. The index is
    // tested before names is read, which keeps the loop within the caller's array. A null entry
    // becomes an empty name, and names beyond the fourth are ignored.
    for (int32_t i = 0; i < kTextureCount; ++i)
        textures.names[i] = (i < textures.count && names[i]) ? names[i] : "";
    return call.Return(1);
}

int32_t Dach32IsHolzrahmenbau(const DACH_Struktur* roof)
{
    RoofCall call("Dach32IsHolzrahmenbau", {Address(roof)});
    int32_t answer = 0;
    if (call.Scripted(answer))
        return answer;
    if (!roof)
        return call.Refuse("null record");
    // Any value other than zero in the roof counts as yes and is returned as 1.
    return call.Return(roof->bHolzrahmenbau != 0 ? 1 : 0);
}

}  // extern "C"
