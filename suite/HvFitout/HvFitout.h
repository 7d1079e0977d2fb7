// libHvFitout.so ("HvFitout.dll"): the window, door and stair records that the host hands to the
// element dialogs, copied and freed on the library's own heap, and the simple fit-out rules the
// dialogs rely on. Lengths are in centimetres, angles in degrees.
//
// Stair rules (what the dialogs see after a recalculation):
//   riser height = total height / steps;  step measure = 2 * riser + going;
//   run length = (steps - 1) * going;
//   optimum: steps = round(height / 17.5) when the stair has none, going = 63 - 2 * riser;
//   a polygonal stair does not suit its plan when its run length is more than 1 cm longer than
//   the polygon.
// Zero steps or zero height give 0 for every derived value, never inf or NaN.
// Applying a record to a stair of kind 0-3, 6-9, 14, 15 or 18 keeps the stair's kind and takes
// only that kind's parameters (width, start level, height, going, steps, railing sides,
// balusters, and: 0/1, 14/15 and 18 run length and both angles, 2/3 the second flight's steps,
// 6/7 start and end lengths, 8/9 outer radius and arc angle); the other kinds take the whole
// record.
// Catalogue stairs (16, 17) keep their kind, steps and going, which the maker's model fixes, and
// take start level and height; the height is kept at byte 192 as well, where the dialogs' host
// interface reads it. After Treppen32StufwerkInvalidiere the next record applied brings the
// height alone: the stair already holds everything else it was edited to.
#pragma once

#include <cstddef>
#include <cstdint>

#define HVFITOUT_API __attribute__((visibility("default")))

extern "C" {

// ---- Stairs ---------------------------------------------------------------------------------------

// The flat parameter record the dialogs edit; whoever makes one zeroes it first. Stored layout.
struct TREPPENINFO {
    int32_t lTreppenTyp;            // 0    kind 0-18
    int32_t bRundstaebe;            // 4
    int32_t bOptimal;               // 8    1: the library chooses riser and going
    int32_t bWandLinksParallel;     // 12
    int32_t bWandRechtsParallel;    // 16
    float fLaufbreite;              // 20   lengths (cm) from here to 64
    float fPodestbreite;            // 24
    float fStartNiveau;             // 28
    float fGesamthoehe;             // 32
    float fAuftritt;                // 36
    float fSteigung;                // 40   computed
    float fSchrittmass;             // 44   computed
    float fBogenwinkel;             // 48   degrees
    float fAussenradius;            // 52
    float fGesamtbreite;            // 56
    float fLauflaenge;              // 60
    float fAustrittslaenge;         // 64
    float fStartWinkel;             // 68   degrees
    float fEndWinkel;               // 72   degrees
    float fSpindeldurchmesser;      // 76
    float fOeffnungswinkel;         // 80   degrees
    float fPlattenstaerke;          // 84
    float fPutzstaerke;             // 88
    float fWandLinksStaerke;        // 92
    float fWandLinksHoehe;          // 96
    float fWandLinksUeberstand;     // 100
    float fWandRechtsStaerke;       // 104
    float fWandRechtsHoehe;         // 108
    float fWandRechtsUeberstand;    // 112
    int32_t lAnzahlStufen;          // 116
    int32_t lAnzahlStufen2;         // 120
    int32_t lGelaenderSeiten;       // 124  bit 1 right, bit 2 left
    uint8_t reserviert[388];        // 128-515
};

// The railing block, held twice in a stair. Stored layout; bytes not named are carried unchanged.
struct TREPPENGELAENDER {
    int32_t lHandlaufTyp;           // 0    catalogue stairs: the handrail model
    int32_t lHandlaufForm;          // 4    2 round, 1 rectangular
    double dHoehe;                  // 8
    double dHandlaufDicke;          // 16
    double dHandlaufBreite;         // 24
    uint8_t reserviert32[16];       // 32
    float fHandlaufDurchmesser;     // 48
    int32_t lGelaenderTyp;          // 52   8-11
    int32_t lStaebeForm;            // 56
    int32_t lReserviert60;          // 60
    double dStaebeDicke;            // 64
    double dStaebeBreite;           // 72
    uint8_t reserviert80[24];       // 80
    double dStaebeMaxAbstand;       // 104
    double dStaebeDurchmesser;      // 112
    char szText[64];                // 120  free text of the railing
    uint8_t reserviert184[24];      // 184
    int32_t lPfostenForm;           // 208  2 round, 1 rectangular, 5 stylised object
    int32_t lReserviert212;         // 212
    double dPfostenDicke;           // 216
    double dPfostenBreite;          // 224
    double dPfostenLaenge;          // 232
    uint8_t reserviert240[24];      // 240
    float fPfostenDurchmesser;      // 264
    char szPfostenObjekt[12];       // 268
};

constexpr int kTreppePolyPunkte = 30;  // places of the plan polygon

// The part of a stair from byte 192 that depends on its kind.
struct TREPPE_POLYGON {             // kinds 14, 15 and 18
    int32_t lPolyPunkte;            // 192  0-30
    float fPolyX[kTreppePolyPunkte];  // 196
    float fPolyY[kTreppePolyPunkte];  // 316
    uint8_t reserviert436[8];       // 436
    int32_t lObjStufen;             // 444  0 on a copy asks for the optimum
    float fObjAuftritt;             // 448
    float fObjSteigung;             // 452
    uint8_t reserviert456[12];      // 456
    float fObjLauflaenge;           // 468  along the plan polygon
    uint8_t reserviert472[120];     // 472
};

struct TREPPE_KATALOG {             // kinds 16 and 17
    float fGesamthoehe;             // 192  the stair's total height, kept by every recalculation
    int32_t bNurHoehe;              // 196  set by Treppen32StufwerkInvalidiere
    uint8_t reserviert200[16];      // 200
    int32_t bPfostenAmAustritt;     // 216
    char szGrundrissform[16];       // 220
    char szStabTyp[16];             // 236
    char szPfostenTyp[16];          // 252
    char szBolzenTyp[16];           // 268
    int32_t lLaufrichtung;          // 284  1 left, 0 right
    uint8_t reserviert288[36];      // 288
    int32_t lModellKlasse;          // 324  0, 6 or 9
    int32_t bExklusiv;              // 328
    int32_t bSetzstufen;            // 332
    uint8_t reserviert336[256];     // 336
};

constexpr int kTreppeTexturen = 4;       // handrail, step, balusters, covering
constexpr int kTreppeTexturName = 64;

// The stair object. It holds no pointers: a copy is its bytes. Bytes 0-75 and 100-175 hold the
// stair's own parameters (the dialogs reach them only through TREPPENINFO).
struct TREPPE {
    int32_t lTreppenTyp;            // 0
    float fLaufbreite;              // 4
    float fPodestbreite;            // 8
    float fStartNiveau;             // 12
    float fGesamthoehe;             // 16
    float fAuftritt;                // 20
    float fSteigung;                // 24
    float fSchrittmass;             // 28
    float fBogenwinkel;             // 32
    float fAussenradius;            // 36
    float fGesamtbreite;            // 40
    float fLauflaenge;              // 44
    float fAustrittslaenge;         // 48
    float fStartWinkel;             // 52
    float fEndWinkel;               // 56
    float fSpindeldurchmesser;      // 60
    float fOeffnungswinkel;         // 64
    int32_t lAnzahlStufen;          // 68
    int32_t lAnzahlStufen2;         // 72
    float fPaneelAbstandLinks;      // 76
    float fWangenBreite;            // 80
    float fWangenDicke;             // 84
    int32_t bPaneele;               // 88
    float fNasenAbstand;            // 92
    float fPaneelAbstandRechts;     // 96
    float fPlattenstaerke;          // 100
    float fPutzstaerke;             // 104
    float fWandLinksStaerke;        // 108
    float fWandLinksHoehe;          // 112
    float fWandLinksUeberstand;     // 116
    float fWandRechtsStaerke;       // 120
    float fWandRechtsHoehe;         // 124
    float fWandRechtsUeberstand;    // 128
    int32_t lGelaenderSeiten;       // 132
    int32_t bRundstaebe;            // 136
    int32_t bWandLinksParallel;     // 140
    int32_t bWandRechtsParallel;    // 144
    uint8_t reserviert148[28];      // 148
    int32_t lFlags;                 // 176  2D representation bits 4, 8, 16, 32
    uint8_t reserviert180[12];      // 180
    union {                         // 192
        TREPPE_POLYGON poly;
        TREPPE_KATALOG katalog;
    };
    TREPPENGELAENDER Gelaender1;    // 592
    TREPPENGELAENDER Gelaender2;    // 872
    char szTexturen[kTreppeTexturen][kTreppeTexturName];  // 1152
};

// A new deep copy in *target (the caller sets it to null first); free it with Treppen32FreeHandle.
HVFITOUT_API int32_t Treppen32CopyHandle(const TREPPE* source, TREPPE** target);
// Copies the source's content into *target, which stays the same object.
HVFITOUT_API int32_t Treppen32CopyHandleDirect(const TREPPE* source, TREPPE** target);
// Refuses (0) a stair this library did not make.
HVFITOUT_API int32_t Treppen32FreeHandle(TREPPE* stair);
// direction 1: fills the whole record from the stair; 0: applies it and recomputes the stair.
HVFITOUT_API int32_t Treppen32EvalInfo(TREPPE* stair, TREPPENINFO* info, int32_t direction);
HVFITOUT_API int32_t Treppen32GetOptimaleSteigungsmasze(TREPPE* stair);
HVFITOUT_API int32_t Treppen32PolyGetAnAustrittsLaengen(const TREPPE* stair, double* start, double* end);
HVFITOUT_API int32_t Treppen32TestTreppeTypPolyOK(const TREPPE* stair);
HVFITOUT_API void Treppen32FreeTexture();
// Stores the stair's settings and texture names as the standard of that kind: section
// "Treppe<kind>" of "<program folder>\Treppen.ini".
HVFITOUT_API int32_t TreppenSchreibeStandard(int32_t kind, const TREPPE* stair, const char* const* names,
                                             int32_t count);
// The outside maker's stair models: "<program folder>\Stufwerk\Modelle\<model>" into a
// 256-character buffer; nonzero only when the file exists.
HVFITOUT_API int32_t Treppen32GetStufwerkModellDateiPath(const char* model, char* path);
// "<program folder>\Stufwerk\Texturen"; valid until the next call.
HVFITOUT_API const char* Treppen32GetStufwerkTexturPath();
HVFITOUT_API int32_t Treppen32StufwerkInvalidiere(TREPPE* stair);
// "<program folder>\Standard\Objets\Poteaux", or null when that folder is missing. The string id
// is only logged.
HVFITOUT_API const char* Treppen32GetTreppenStandardObjektPath(int32_t stringId);

// ---- Windows and doors ----------------------------------------------------------------------------
// These records hold pointers, so they live in memory with named fields; the comments give the
// byte offsets of the 32-bit layout that the dialogs were written against.
//
// Minimum height of a window of kind 2: central height + the minimum top light (frame width +
// transom width + top-light rise, when the top light is on) + the base height (when the base is
// on). Other kinds: their height as drawn (kind 0 and 3/6 height, kind 1 the higher side).

// One entry of a computed window: where one part of it sits (row-major 4x4, metres).
struct FENSTEROBJEKT {
    float fMatrix[16];
};

// The computed result: the preview block the dialogs allocate (24 bytes in the 32-bit layout).
// Blocks made with Fenster32AllocRawData are freed together with their window.
struct FENSTERERGEBNIS {
    uint8_t reserviert[12];         // 0
    uint32_t nAnzahl;               // 12   entries
    FENSTEROBJEKT* pObjekte;        // 20   nAnzahl entries of 64 bytes
};

struct FENSTERFLUEGEL {             // the sash
    int32_t lTyp;                   // 0
    int32_t lAnschlag;              // 4    1 hinged right, 2 hinged left
    double dBreite;                 // 8
};

struct FENSTERKOPF0 {               // kind 0: simple window
    double dHoehe;                  // 8
    double dBreite;                 // 16
    double dBogenOben;              // 24   head rise
    double dBogenUnten;             // 32   sill rise
};

struct FENSTERKOPF1 {               // kind 1: extended window n°1
    double dHoeheLinks;             // 8
    double dHoeheRechts;            // 16
    double dBreite;                 // 24
    double dBogenOben;              // 32
    double dSprossenSenkrecht;      // 40   signed count
    double dSprossenSenkrechtBreite;  // 48
    double dSprossenSenkrechtErster;  // 56
    double dSprossenSenkrechtAbstand;  // 64
    double dReserviert72;           // 72
    double dSprossenWaagrecht;      // 80   signed count
    double dSprossenWaagrechtBreite;  // 88
    double dSprossenWaagrechtErster;  // 96
    double dSprossenWaagrechtAbstand;  // 104
};

struct FENSTERKOPF2 {               // kind 2: extended window n°2 (top light, centre, base)
    double dBreite;                 // 8
    double dRahmenBreite;           // 16
    double dRahmenDicke;            // 24
    double dOberlichtHoehe;         // 32   0: the top light keeps its minimum
    double dOberlichtStich;         // 40   top-light rise
    double dKaempferBreite;         // 48   transom width
    double dOberlichtSprosseBreite;  // 56
    double dOberlichtSprosseDicke;  // 64
    int32_t bOberlicht;             // 72
    int32_t lOberlichtForm;         // 76   7 rectangular, 8 triangular, 12 arched
    int32_t lOberlichtSprossen1;    // 80
    int32_t lOberlichtSprossen2;    // 84
    double dMittelHoehe;            // 104
    double dMittelSprosseBreite;    // 112
    double dMittelSprosseDicke;     // 120
    int32_t lMittelSprossen1;       // 128
    int32_t lMittelSprossen2;       // 132
    double dSockelHoehe;            // 136
    double dSockelKaempferBreite;   // 144
    double dSockelSprosseBreite;    // 152
    double dSockelSprosseDicke;     // 160
    int32_t bSockel;                // 168
    int32_t lSockelSprossen1;       // 172
    int32_t lSockelSprossen2;       // 176
    int32_t bFuellung;              // 180  infill panel
};

struct FENSTERKOPFMAKRO {           // kinds 3 and 6: window macro, door mode for 6
    uint8_t* pMakro;                // 8    from Fenster32AllocRawData
    int32_t lMakroLaenge;           // 12
    double dOeffnungHoehe;          // 16
    double dOeffnungBreite;         // 24
};

struct FENSTERKOPFSCHACHT {         // kind 4: light well
    char* pszFenster;               // 8    ">" + catalogue key, from Fenster32AllocTCHARs
    int32_t lFensterLaenge;         // 12   with the terminating zero; 0 when none
    char* pszSchacht;               // 16
    int32_t lSchachtLaenge;         // 20
    double dVersatz;                // 32   cm, never unit-converted
};

// The window parameter record. Bytes 8-183 differ by kind; from byte 336 on every kind shares them.
struct FENSTERPARAM {
    int32_t lTyp;                   // 0    type word; 10 selects the bottom-rebate rule
    union {                         // 8
        FENSTERKOPF0 kopf0;
        FENSTERKOPF1 kopf1;
        FENSTERKOPF2 kopf2;
        FENSTERKOPFMAKRO makro;
        FENSTERKOPFSCHACHT schacht;
    };
    double dMindestHoehe;           // 184  reported after each apply
    double dBruestung;              // 336  sill height above the finished floor
    double dWert368;                // 368  handed on by the window-macro editor, not used here
    double dWert376;                // 376  likewise
    int32_t lTabletten;             // 424  sill boards; "no bottom rebate" for types other than 10
    int32_t lNurOeffnung;           // 428  opening only, no frame
    int32_t lGehrungLinks;          // 432
    int32_t lGehrungRechts;         // 436
    int32_t lFalzArt;               // 440  0 none, 1 inner, 2 outer
    int32_t l2DFlags;               // 444
    int32_t lOeffnung;              // 448  3 inward, 4 outward
    double dFalzTiefe;              // 456
    double dFalzLinks;              // 464
    double dFalzRechts;             // 472
    double dFalzOben;               // 480
    double dFalzUnten;              // 488
    double dRahmenDicke;            // 616
    double dRahmenBreite;           // 624
    double dFalzTiefe2;             // 664  the rebate dialog reads the depth here
    FENSTERFLUEGEL* pFluegel;       // 792
    double dFensterbankInnenDicke;  // 800
    double dFensterbankInnenUeberstand;  // 832
    double dFensterbankAussenDicke;  // 856
    double dFensterbankAussenUeberstand;  // 880
};

struct FENSTERZUSATZOBJEKT {        // 76 bytes in the catalogue's 32-bit model
    int32_t WindowRefPoint;         // 0    the window's point the object is placed from
    int32_t ObjectRefPoint;         // 4    the object's point placed there
    float dX, dY, dZ;               // 8    offset, metres
    float dPhi, dChi, dPsi;         // 20   rotation, degrees
    float SizeX, SizeY, SizeZ;      // 32   metres
    int32_t ScaleTypeX, ScaleTypeY, ScaleTypeZ;  // 44
    float ScalingX, ScalingY, ScalingZ;  // 56
    int32_t lReserviert;            // 68
    char* FileName;                 // 72   the object's model file, of the library's heap
};

struct FENSTERFEST {                // a window of the fixed-window catalogue
    int32_t bAussen;                // 0    opens outwards
    int32_t bInvertiert;            // 4    hinged right
    int32_t lTabletteInnen;         // 8
    int32_t lTabletteAussen;        // 12
    float fBreite;                  // 16   metres
    float fHoehe;                   // 20   metres
    float fBruestung;               // 24   metres above the finished floor
    char* pszDatei;                 // 32   model file
    int32_t lHatTabletteInnen;      // 36
    int32_t lHatTabletteAussen;     // 44
    int32_t lInnenVorObjekt;        // 52
    float fInnenZVersatz;           // 56
    int32_t lAnzahlZusatzObjekte;   // 60
    FENSTERZUSATZOBJEKT* pZusatzObjekte;  // 64
    int32_t lKatalogIndex;          // library's own: the catalogue entry it came from
};

struct DACHFENSTER {                // a roof window of the catalogue
    int32_t bGespiegelt;            // 4
    int32_t bOeffnungRechts;        // 8
    int32_t bObenAbsolut;           // 12
    int32_t bUntenAbsolut;          // 16
    float fWinkelOben;              // 20   degrees
    float fWinkelUnten;             // 24
    float fWinkelLinks;             // 28
    float fWinkelRechts;            // 32
    float fBreite;                  // 36   metres
    float fHoehe;                   // 40   metres
    float fBruestung;               // 44   metres
    char* pszDatei;                 // 52   model file
    int32_t lKatalogIndex;          // library's own
};

// An object of the renderer (HvRender); the window keeps the one made for its preview.
struct lmobjtyp;

struct FENSTERALLG {
    int32_t bKatalog;               // 0    from the fixed-window catalogue
    int32_t bDachfenster;           // 4
    int32_t lArt;                   // 8    parametric kind 0-6
    DACHFENSTER* pDachfenster;      // 36
    FENSTERFEST* pFest;             // 40
    FENSTERPARAM* pParam;           // 44
    lmobjtyp* pRenderObjekt;        // 48
    FENSTERERGEBNIS* pErgebnis;     // 52
};

struct TUERPARAM {
    int32_t bAussen;                // 0    opens outward
    int32_t bLinks;                 // 4    hinged left (inside)
    float fBreite;                  // 8    metres
    float fHoehe;                   // 12   metres
    char* pszDatei;                 // 20   model file
    int32_t lFluegelLinks;          // 24   > 0: a left leaf
    int32_t lFluegelRechts;         // 36   > 0: a right leaf
    int32_t lKatalogIndex;          // library's own
};

struct TUER {
    int32_t bKatalog;               // 0
    TUERPARAM* pParam;              // 16
    FENSTERERGEBNIS* pErgebnis;     // 28
};

// Copies are deep: parameter record, sash, buffers, strings, extra objects, catalogue blocks and
// the computed result. *target receives the copy.
HVFITOUT_API int32_t FensterKopiereHandle(const FENSTERALLG* source, FENSTERALLG** target);
// Frees the window and all it owns, the attached result included; *window becomes null.
HVFITOUT_API int32_t FensterLoesche(FENSTERALLG** window);
// Frees the entries of a result; the block stays and is emptied.
HVFITOUT_API int32_t FensterLoescheFensterErgebnis(FENSTERERGEBNIS* result);
HVFITOUT_API int32_t TuerKopiereHandle(const TUER* source, TUER** target);
HVFITOUT_API int32_t TuerLoesche(TUER** door);
HVFITOUT_API int32_t TuerLoescheTuerErgebnis(FENSTERERGEBNIS* result);
// Makes the preview of a parametric window of kind 0-3 or 6: a renderer object (a 1 m cube, kept
// at byte 48) and, in `result`, one placement per part (frame bars, transoms, glass) that scales
// and moves the cube into the window's box of width x frame thickness x height, in metres, x
// along the width, y into the wall, z up. The result is attached to the window (byte 52).
// `wallThickness` and `storeyHeight` (metres) bound nothing here; the last two are unused.
HVFITOUT_API int32_t FensterErzeugeV3(int32_t kind, FENSTERALLG** window, float wallThickness, float storeyHeight,
                                      int32_t reserved1, int32_t reserved2, FENSTERERGEBNIS* result);
// Nonzero with the window's minimum height (cm) in *height.
HVFITOUT_API int32_t dFensterMindestHoehe(const FENSTERALLG* window, double* height);

// Zero-filled blocks of the library's heap, for the buffers the records own.
HVFITOUT_API void* Fenster32AllocRawData(int32_t bytes);
HVFITOUT_API int32_t Fenster32FreeRawData(void* block);
// Frees *text when set, then allocates `count` zeroed characters there.
HVFITOUT_API int32_t Fenster32AllocTCHARs(char** text, int32_t count);
// Frees *text and sets it to null.
HVFITOUT_API int32_t Fenster32FreeTCHARs(char** text);

// ---- Life and the fixed-element catalogue ---------------------------------------------------------
// The catalogue is "<program folder>\Katalog\Katalog.ini" (format in FitoutCatalogue.h); catalogue
// indexes count from 0. A missing catalogue gives empty answers (0).
HVFITOUT_API int32_t FensterSetKonstruierbareTypen(int32_t first, int32_t second);
// Parametric window kinds the host may build: 5.
HVFITOUT_API int32_t FensterGetAnzahlKonstFenster();
// Drops the pictures and lists handed out so far.
HVFITOUT_API void FensterFreeAll();
// The catalogue's texture names of a constructible kind; the list stays valid until
// FensterKonstFreeTextures or FensterFreeAll. Nonzero when there are names.
HVFITOUT_API int32_t FensterKonstHoleTextures(int32_t kind, char*** names, int32_t* count);
HVFITOUT_API void FensterKonstFreeTextures();
// Nonzero when catalogue window `index` is an extra entry (it has no picture of its own).
HVFITOUT_API int32_t FensterFestIsIndexExtra(int32_t index);
// The picture of a catalogue window or roof window as a BMP file image in memory, kept until
// FensterFreeAll.
HVFITOUT_API int32_t FensterFestHoleBitmapData(int32_t index, void** image);
HVFITOUT_API int32_t DachFensterFestHoleBitmapData(int32_t index, void** image);
// The door's model file and the byte offset of the BMP embedded in it.
HVFITOUT_API int32_t TuerFestHoleBitmapData(int32_t index, const char** fileName, int32_t* offset);
// Nonzero with the catalogue handle (entry index + 1) when the window comes from the catalogue.
HVFITOUT_API int32_t FensterHoleDBHandle(const FENSTERALLG* window, int32_t* handle);
// Store the window's current values and the texture names as its catalogue entry's defaults.
HVFITOUT_API int32_t FensterFestDBSchreibeDefaults(const FENSTERALLG* window, const char* const* names, int32_t count);
HVFITOUT_API int32_t DachFensterFestDBSchreibeDefaults(const FENSTERALLG* window, const char* const* names,
                                                      int32_t count);
// Fits the extra objects of a catalogue window to its width and height.
HVFITOUT_API int32_t FensterFestObjUpdateSize(FENSTERALLG* window);

}  // extern "C"
