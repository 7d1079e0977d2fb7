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
    int32_t lReserviert0;           // 0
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
    int32_t lModellNummer;          // 192  the catalogue model the dialog picked
    uint8_t reserviert196[20];      // 196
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

}  // extern "C"
