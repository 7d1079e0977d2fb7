// Realistic windows and doors for tests and test hosts (HvFitoutTest.h).
#include <cstdio>
#include <cstring>

#include "FitoutHeap.h"
#include "HvFitout/HvFitoutTest.h"
#include "WindowParts.h"

namespace {

using hvfitout::HeapNew;

// Copies the text with its terminator onto the library's heap, so that the record holding it can
// be released as a whole. Returns null when memory runs out; text itself must not be null.
char* HeapString(const char* text)
{
    const size_t bytes = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(hvfitout::HeapAllocate(bytes));
    if (copy)
        std::memcpy(copy, text, bytes);
    return copy;
}

// Breite and Hoehe here repeat the opening that FillHead stores for kind 3 (100 by 125), and the
// two ZMasz lengths repeat them again. Change them together.
constexpr char kFensterMakro[] =
    "[Makro]\r\nArt=Fenster\r\nBezeichnung=Fenetre 1 vantail\r\nBreite=100\r\nHoehe=125\r\n"
    "BruestungVorgegeben=0\r\nBruestungshoehe=0\r\n[Rahmen]\r\nBreite=10\r\nDicke=7\r\n"
    "[Fluegel1]\r\nName=Vantail\r\nPosition=0,0,1,1\r\nRahmenBreite=5.5\r\nRahmenDicke=6.8\r\n"
    "ZVersatz=1.2\r\nUeberschlag=1.5\r\nFuellung=0\r\nAnschlag=links\r\n"
    "[ZMasz1]\r\nName=Largeur\r\nLaenge=100\r\nRolle=Largeur\r\n"
    "[ZMasz2]\r\nName=Hauteur\r\nLaenge=125\r\nRolle=Hauteur\r\n";
// The same agreement holds for kind 6: 90 by 215 here and in FillHead.
constexpr char kTuerMakro[] =
    "[Makro]\r\nArt=Tuer\r\nBezeichnung=Porte 1 vantail\r\nBreite=90\r\nHoehe=215\r\n"
    "BruestungVorgegeben=0\r\nBruestungshoehe=0\r\n[Rahmen]\r\nBreite=8\r\nDicke=9\r\n"
    "[Fluegel1]\r\nName=Vantail\r\nPosition=0,0,1,1\r\nRahmenBreite=10\r\nRahmenDicke=6.8\r\n"
    "ZVersatz=0\r\nUeberschlag=1.5\r\nFuellung=1\r\nAnschlag=rechts\r\n"
    "[ZMasz1]\r\nName=Largeur\r\nLaenge=90\r\nRolle=Largeur\r\n"
    "[ZMasz2]\r\nName=Hauteur\r\nLaenge=215\r\nRolle=Hauteur\r\n";

// Sets the values common to the kinds, in centimetres, before FillHead adds the part that depends
// on the kind. It allocates nothing and so cannot fail.
void FillShared(FENSTERPARAM& param)
{
    param.dBruestung = 90;
    param.lTabletten = 1;
    param.lGehrungLinks = 1;
    param.lFalzArt = 1;
    param.l2DFlags = 0x1102;  // single-line window symbol within the rebate depth, automatic door symbol
    param.lOeffnung = 3;
    param.dFalzTiefe = param.dFalzTiefe2 = 6;
    param.dFalzLinks = param.dFalzRechts = param.dFalzOben = 3;
    param.dFalzUnten = 2;
    param.dRahmenDicke = 7;
    param.dRahmenBreite = 10;
    param.dFensterbankInnenDicke = 2;
    param.dFensterbankAussenDicke = 3;
}

// Returns false just when a buffer could not be allocated. Whatever was allocated by then stays
// attached to param, and the caller releases it with the whole window. Kind 5 has no case and
// succeeds through the default with the shared values alone.
bool FillHead(int32_t kind, FENSTERPARAM& param)
{
    switch (kind) {
    case 0:
        param.kopf0 = {135, 100, 10, 0};
        return true;
    case 1:
        param.kopf1 = {};
        param.kopf1.dHoeheLinks = 120;
        param.kopf1.dHoeheRechts = 150;
        param.kopf1.dBreite = 120;
        param.kopf1.dSprossenSenkrecht = 2;
        param.kopf1.dSprossenSenkrechtBreite = 4;
        // Two uprights, the first at 40 and the next 40 further on, stand at 40 and 80 and split
        // the width of 120 into thirds.
        param.kopf1.dSprossenSenkrechtErster = 40;
        param.kopf1.dSprossenSenkrechtAbstand = 40;
        param.kopf1.dSprossenWaagrecht = -1;
        param.kopf1.dSprossenWaagrechtBreite = 4;
        param.kopf1.dSprossenWaagrechtErster = 60;
        return true;
    case 2: {
        FENSTERKOPF2& head = param.kopf2;
        head = {};
        head.dBreite = 100;
        head.dRahmenBreite = 10;
        head.dRahmenDicke = 7;
        head.dOberlichtStich = 12;
        head.dKaempferBreite = 8;
        head.bOberlicht = 1;
        head.lOberlichtForm = 12;
        head.dMittelHoehe = 150;
        head.dSockelHoehe = 40;
        head.dSockelKaempferBreite = 8;
        // With the flag at 0, BoxOf ignores the base measures set above and counts dMittelHoehe
        // from the floor of the window, which puts the transom's bottom at 150.
        head.bSockel = 0;
        return true;
    }
    case 3:
    case 6: {
        // A plain macro as HvWinMacro reads it: a window of one sash, or a door of one leaf.
        const char* macro = kind == 6 ? kTuerMakro : kFensterMakro;
        // The buffer gets the text without a terminator, so a reader must go by lMakroLaenge and
        // not treat pMakro as a C string.
        const size_t bytes = std::strlen(macro);
        param.makro.lMakroLaenge = static_cast<int32_t>(bytes);
        param.makro.pMakro = static_cast<uint8_t*>(hvfitout::HeapAllocate(bytes));
        if (!param.makro.pMakro)
            return false;
        std::memcpy(param.makro.pMakro, macro, bytes);
        param.makro.dOeffnungHoehe = kind == 6 ? 215 : 125;
        param.makro.dOeffnungBreite = kind == 6 ? 90 : 100;
        return true;
    }
    case 4:
        param.schacht.pszFenster = HeapString(">KS 100x60");
        // The lengths count the terminator: 10 characters + 1 = 11 here, 7 + 1 = 8 for the other
        // string.
        param.schacht.lFensterLaenge = 11;
        param.schacht.pszSchacht = HeapString(">LS 125");
        param.schacht.lSchachtLaenge = 8;
        param.schacht.dVersatz = 5;
        // Both strings are tested together at the end; if one is missing, the other is already in
        // the record and goes with it.
        return param.schacht.pszFenster && param.schacht.pszSchacht;
    default:
        return true;
    }
}

}  // namespace

extern "C" {

// Builds a parametric window of kind 0 to 6, or returns null with nothing left allocated by the
// caller's account. The record is assembled from the outside in, each piece being hung on its
// parent as soon as it exists, so one FreeWindowParts call can undo any stage.
FENSTERALLG* HvFitoutTest_MakeWindow(int32_t kind)
{
    if (kind < 0 || kind > 6)
        return nullptr;
    auto* window = HeapNew<FENSTERALLG>();
    if (!window)
        return nullptr;
    window->lArt = kind;
    window->pParam = HeapNew<FENSTERPARAM>();
    if (!window->pParam) {
        hvfitout::FreeWindowParts(window);
        return nullptr;
    }
    window->pParam->lTyp = kind;
    FillShared(*window->pParam);
    window->pParam->pFluegel = HeapNew<FENSTERFLUEGEL>();
    if (window->pParam->pFluegel)
        *window->pParam->pFluegel = {1, 1, 80};
    // The sash is tested first, so FillHead does not run for a window that is about to be dropped.
    if (!window->pParam->pFluegel || !FillHead(kind, *window->pParam)) {
        hvfitout::FreeWindowParts(window);
        return nullptr;
    }
    // Comes last because it is worked out from the finished window, including the head that
    // FillHead has just written.
    window->pParam->dMindestHoehe = hvfitout::MinimumHeight(*window);
    return window;
}

// Builds a window of fixed size from a model file, with extraObjects additional objects; 0 is
// allowed and allocates no array. Failures inside the loop are not returned at once but collected
// and handled by the single check after it.
FENSTERALLG* HvFitoutTest_MakeCatalogueWindow(const char* modelFile, int32_t extraObjects)
{
    if (!modelFile || extraObjects < 0)
        return nullptr;
    auto* window = HeapNew<FENSTERALLG>();
    if (!window)
        return nullptr;
    window->bKatalog = 1;
    FENSTERFEST* fixed = window->pFest = HeapNew<FENSTERFEST>();
    if (!fixed) {
        hvfitout::FreeWindowParts(window);
        return nullptr;
    }
    fixed->fBreite = 1.0f;
    fixed->fHoehe = 1.35f;
    fixed->fBruestung = 0.9f;
    fixed->lHatTabletteInnen = fixed->lHatTabletteAussen = 1;
    fixed->pszDatei = HeapString(modelFile);
    // Keeps the requested number, against which the check after the loop compares extraObjects.
    fixed->lAnzahlZusatzObjekte = extraObjects;
    if (extraObjects > 0)
        fixed->pZusatzObjekte = static_cast<FENSTERZUSATZOBJEKT*>(
            hvfitout::HeapAllocate(sizeof(FENSTERZUSATZOBJEKT) * size_t(extraObjects)));
    for (int32_t i = 0; fixed->pZusatzObjekte && i < extraObjects; ++i) {
        FENSTERZUSATZOBJEKT& extra = fixed->pZusatzObjekte[i];
        char name[32];
        // Numbers start at 1 and have at least two digits, so the first name is Volet01.hvo. Even
        // a ten-digit number fits into the 32 bytes.
        std::snprintf(name, sizeof name, "Volet%02d.hvo", i + 1);
        extra.FileName = HeapString(name);
        extra.SizeX = 1.0f;
        extra.SizeY = 0.05f;
        extra.SizeZ = 1.35f;
        extra.ScalingX = extra.ScalingY = extra.ScalingZ = 1.0f;
        extra.ObjectRefPoint = i + 1;
        // Zeroing the local count ends the loop and makes it differ from lAnzahlZusatzObjekte,
        // which marks the failure for the check below.
        if (!extra.FileName)
            extraObjects = 0;
    }
    // Three failures meet here: no model name, no array although objects were wanted, and an
    // object without its name.
    if (!fixed->pszDatei || (extraObjects > 0 && !fixed->pZusatzObjekte) ||
        extraObjects != fixed->lAnzahlZusatzObjekte) {
        hvfitout::FreeWindowParts(window);
        return nullptr;
    }
    return window;
}

// Sets bKatalog as well as bDachfenster; BoxOf refuses a window with either flag, so this one has
// no parametric preview.
FENSTERALLG* HvFitoutTest_MakeRoofWindow(const char* modelFile)
{
    if (!modelFile)
        return nullptr;
    auto* window = HeapNew<FENSTERALLG>();
    if (!window)
        return nullptr;
    window->bKatalog = 1;
    window->bDachfenster = 1;
    DACHFENSTER* roof = window->pDachfenster = HeapNew<DACHFENSTER>();
    if (roof) {
        roof->fWinkelOben = 90;
        roof->fWinkelUnten = 0;
        roof->fBreite = 0.78f;
        roof->fHoehe = 1.18f;
        roof->fBruestung = 0.95f;
        roof->pszDatei = HeapString(modelFile);
    }
    // A missing record and a missing file name share this exit, and the window is released with
    // whatever it already holds.
    if (!roof || !roof->pszDatei) {
        hvfitout::FreeWindowParts(window);
        return nullptr;
    }
    return window;
}

TUER* HvFitoutTest_MakeDoor(const char* modelFile)
{
    if (!modelFile)
        return nullptr;
    auto* door = HeapNew<TUER>();
    if (!door)
        return nullptr;
    door->bKatalog = 1;
    TUERPARAM* param = door->pParam = HeapNew<TUERPARAM>();
    if (param) {
        // The size of the door in kTuerMakro, 90 by 215, but given in metres here.
        param->fBreite = 0.9f;
        param->fHoehe = 2.15f;
        param->lFluegelLinks = 1;
        param->pszDatei = HeapString(modelFile);
    }
    if (!param || !param->pszDatei) {
        hvfitout::FreeDoorParts(door);
        return nullptr;
    }
    return door;
}

// Fills an empty slot with a new result of the given number of entries. A slot that already holds
// a result is refused, since overwriting the pointer would lose that block. The returned pointer
// is the same block as in the slot, not a second one to release.
FENSTERERGEBNIS* HvFitoutTest_AttachResult(FENSTERERGEBNIS** slot, int32_t entries)
{
    if (!slot || *slot || entries < 0)
        return nullptr;
    auto* result = HeapNew<FENSTERERGEBNIS>();
    if (!result)
        return nullptr;
    if (entries > 0) {
        result->pObjekte = static_cast<FENSTEROBJEKT*>(hvfitout::HeapAllocate(sizeof(FENSTEROBJEKT) * size_t(entries)));
        if (!result->pObjekte) {
            // The result is not attached to anything yet, so freeing the bare block is enough.
            hvfitout::HeapFree(result);
            return nullptr;
        }
        // d * 5 gives 0, 5, 10 and 15, the diagonal of the 4 by 4 matrix.
        for (int32_t i = 0; i < entries; ++i)
            for (int d = 0; d < 4; ++d)
                result->pObjekte[i].fMatrix[d * 5] = 1;  // identity placements
        // Set after the array exists, so the count does not promise entries that are not there.
        result->nAnzahl = static_cast<uint32_t>(entries);
    }
    *slot = result;
    return result;
}

}  // extern "C"
