// HvRoof: the suite's roof and dormer library.
//
// It owns the roof record DACH_Struktur and the dormer record GAUBE: copies, grows and frees them on
// its own heap, keeps the general roof settings and the current roof textures, and answers the roof
// and dormer questions of the dialogs with simple documented rules (no real roof solver):
//
//  - a roof is a plan polygon (one face per plan edge, the edge running from the face's point to
//    the next face's point) with one or two slope levels per face; a level of 90 degrees is a gable;
//  - the "eaves height" of a face is its level-0 reference height (the dialogs show it with the
//    covering thickness added, and store what is typed less that thickness);
//  - the knee-wall height h and the level-0 reference height E are tied by
//    E = tCon / cos n + tCov + h - (a + overhang) * tan n  (tCon construction thickness, tCov
//    covering thickness, a knee-wall distance, n level-0 slope);
//  - a face's break (its level-1 reference height B) is measured on the same footing: the height
//    at the break is H = B - (E - h), so B = E - h + H, whatever the knee wall;
//  - two heights are equal when they differ by less than 0.006 cm.
//
// Lengths in cm, angles in degrees unless said otherwise. Results are 32-bit: nonzero is success or
// yes. Null records, face indexes outside the face array and level counts other than 1 or 2 give 0;
// every call is recorded (HvRoofTest.h). No call stores a non-finite value in a record.
#pragma once

#include <cstddef>
#include <cstdint>

#define HVROOF_API __attribute__((visibility("default")))

// ---- General roof settings: the first 720 bytes of a roof ------------------------------------
// Pointer-free, so that the roof dialogs and Dach32HoleGenerelles/Dach32SetzeGenerelles copy it
// whole. The gaps are bytes that no caller names; they are carried through copies unchanged.
struct DACH_GENERELLES {
    uint8_t abFrei0[16];
    double dStandardHoehe;             // 16  default height of a new face
    double dStandardNeigung;           // 24  default slope of a new face
    double dUeberstand;                // 32  default overhang
    uint8_t abFrei40[16];
    double dKonstruktionsdicke;        // 56  thickness of the construction, perpendicular to the roof
    double dDeckungsdicke;             // 64  thickness of the covering
    double dRinnendurchmesser;         // 72  gutter diameter
    uint8_t abFrei80[16];
    double dDrempelAbstand;            // 96  knee-wall distance from the outer face of the wall
    double dFusspfetteAbstand;         // 104 default wall-plate distance
    double dFusspfetteDickeSenkrecht;  // 112 default wall-plate thickness at the perpendicular
    uint8_t abFrei120[56];
    double dSparrenBreite;             // 176 rafter width
    double dSparrenDicke;              // 184 rafter thickness
    double dZwischenpfetteBreite;      // 192
    double dZwischenpfetteDicke;       // 200
    double dFusspfetteBreite;          // 208 wall-plate width
    double dFusspfetteDicke;           // 216 wall-plate thickness
    double dFirstpfetteBreite;         // 224 ridge purlin
    double dFirstpfetteDicke;          // 232
    double dGratsparrenBreite;         // 240 hip and valley rafters
    double dGratsparrenDicke;          // 248
    double dSparrenAbstandMax;         // 256 maximum rafter spacing
    double dSparrenAbstandGiebelMax;   // 264 maximum rafter spacing at the gable
    double dKehlbalkenBreite;          // 272 collar beams
    double dKehlbalkenDicke;           // 280
    double dFasenLaenge;               // 288 rafter-head chamfer
    double dFasenHoehe;                // 296
    double dOrtgangHoehe;              // 304 cornice-box verge height
    double dGesimsWinkel;              // 312 cornice-box angle, degrees
    double dUnterkanteHoehe;           // 320 lower edge height of the intermediate purlins
    double dUnterkanteHoehe2;          // 328 the same, second position
    uint8_t abFrei336[8];
    double dUeberstandMax;             // 344 maximum overhang
    double dSchnitthoehe;              // 352 horizontal cut height
    double dKehlbohleDicke;            // 360 valley board
    double dKehlbohleBreite;           // 368
    double dOberkanteHoehe;            // 376 upper edge height of the collar beams
    uint8_t abFrei384[124];
    int32_t bPfettenkoepfe;            // 508 purlin heads visible
    uint8_t abFrei512[32];
    int32_t bSparren;                  // 544
    int32_t bGratsparren;              // 548
    int32_t bFusspfetten;              // 552
    int32_t bZwischenpfetten;          // 556
    int32_t bFirstpfetten;             // 560
    int32_t bKehlbalken;               // 564
    int32_t bHorizontalschnitt;        // 568
    int32_t bTransparent;              // 572
    int32_t lPfettenkopfForm;          // 576 0, 1 or 2
    int32_t bKlassischerDialog;        // 580
    int32_t bHolzkonstruktion;         // 584 reduced roof; with type 13 a timber construction
    int32_t bAlleGebaeude;             // 588 cover all buildings automatically
    uint8_t abFrei592[24];
    int32_t bRinne;                    // 616 gutter
    int32_t lTraufeDetailliert;        // 620 2 on, 0 off
    int32_t lFirstziegel;              // 624 3 on, 0 off
    uint8_t abFrei628[12];
    int32_t lGesimsTyp;                // 640 201, 202, 203 or 0
    uint8_t abFrei644[4];
    int32_t lSparrenkopfTyp;           // 648 201 or 0
    uint8_t abFrei652[68];

    // The dialogs of the second form name three of these bytes by what the roof reads from them;
    // each is the same storage as the field above.
    double& dDachDicke() { return dKonstruktionsdicke; }
    double dDachDicke() const { return dKonstruktionsdicke; }
    double& dBezugshoehe() { return dDeckungsdicke; }
    double dBezugshoehe() const { return dDeckungsdicke; }
    double& dSparrenhoehe() { return dSparrenDicke; }
    double dSparrenhoehe() const { return dSparrenDicke; }
};

// ---- Level record of a face (152 bytes, pointer-free) -----------------------------------------
// A face's levels lie in one heap block; level 1 is the upper segment of a face with a break. The
// block is grown with Dach32Realloc, whose growth reads as zero.
struct DACH_EBENE {
    uint8_t abFrei0[56];
    double dNeigung;                   // 56  slope, degrees (90: a gable)
    double dTraufhoehe;                // 64  reference height of the level
    double dWanddicke;                 // 72  wall under the face (level 0 only)
    double dFusspfetteDicke;           // 80
    double dFusspfetteBreite;          // 88  below 1e-6: the roof's defaults apply
    double dFusspfetteDickeSenkrecht;  // 96
    double dFusspfetteAbstand;         // 104
    uint8_t abFrei112[40];
};

// ---- Face (plan-edge) entry -------------------------------------------------------------------
struct DACH_TRAUFE {
    double dUeberstand;                // 8   horizontal overhang
    int32_t lAnzahlNeigungen;          // 16  number of levels, 1 or 2
    DACH_EBENE* pFlaeche;              // 20  the levels (heap block)
    double dPunktX;                    // 24  plan point where the face's edge starts
    double dPunktY;                    // 32
};

// ---- Edge-line list ---------------------------------------------------------------------------
enum { DACH_KANTE_TRAUFE = 1, DACH_KANTE_FIRST = 2, DACH_KANTE_KNICKTRAUFE = 3 };

struct DACH_KANTE {                    // 36 bytes in the stored layout
    int32_t lArt;                      // 0   1 eaves line, 2 ridge, 3 kick-eaves line
    int32_t lPunkt;                    // 4   index of a point of the line
};

struct DACH_PUNKT {                    // 24 bytes: z above the roof's base
    double dX, dY, dZ;
};

struct DACH_KANTENLISTE {
    int32_t lAnzahl;                   // number of entries: the block's first value (byte 12)
    DACH_KANTE* pKanten;               // 16
    int32_t lAnzahlPunkte;
    DACH_PUNKT* pPunkte;               // 28
};

struct GAUBE;

struct DACH_GAUBEN {
    int32_t lAnzahl;                   // the block's first value: number of dormers
    GAUBE** ppGauben;                  // owned by the roof
};

// ---- Roof record ------------------------------------------------------------------------------
// Owned by the library: made by Dach32CopyHandle (or the test factories), freed by
// Dach32FreeHandle. A record that the caller holds itself (Dach32ErzeugePultDach) is emptied with
// Dach32HeapFreeAll.
struct DACH_Struktur {
    DACH_GENERELLES generell;          // 0-719
    int32_t lDachTyp;                  // 720
    double dSeite1Ueberstand, dSeite1Neigung, dSeite1Hoehe;  // 744, 752, 760
    double dSeite2Ueberstand, dSeite2Neigung, dSeite2Hoehe;  // 768, 776, 784
    double dSeite3Ueberstand, dSeite3Neigung, dSeite3Hoehe;  // 792, 800, 808
    double dSeite4Ueberstand, dSeite4Neigung, dSeite4Hoehe;  // 816, 824, 832
    double dWanddickeQuer;             // 840
    double dWanddickeLaengs;           // 848
    int32_t bVertikal;                 // 856
    int32_t bGespiegelt;               // 860
    int32_t lAnzahlFlaechen;           // 1128 number of faces
    DACH_TRAUFE* pTraufen;             // 1132 faces (heap block; its size bounds every index too)
    DACH_KANTENLISTE* pKantenliste;    // 1148
    DACH_GAUBEN* pGauben;              // 1156
    int32_t lAktKante;                 // 1192 current face
    int32_t bBearbeitung;              // 1200
    int32_t bDetailliert;              // 1204
    int32_t bGeaendert;                // 1208
    int32_t bHolzrahmenbau;            // timber-frame wall-and-roof construction
};

// ---- Dormer record ----------------------------------------------------------------------------
struct GAUBE {
    int32_t lGaubenArt;                // 0   1-8
    double dAbstand;                   // 144
    double dNeigung;                   // 152
    double dHoehe;                     // 160
    double dTraufhoehe;                // 168
    double dUeberstand;                // 176
    double dOeffnungshoehe;            // 184
    double dWandstaerke;               // 192 0-50
    double dUeberstandUnten;           // 200
    double dTiefe;                     // 208
    double dBreite;                    // 296 width of the front
    double dBreiteOben;                // 304
    double dUeberstandLinks;           // 312
    double dUeberstandRechts;          // 320
    double dNeigungLinks;              // 328
    double dNeigungRechts;             // 336
    double dTraufhoeheLinks;           // 344
    double dTraufhoeheRechts;          // 352
    double dStich;                     // 368
    double dWangenbreite;              // 376
    double dKnickLinks;                // 384
    double dKnickRechts;               // 392
    int32_t lFensterAnzahl;            // 484
    int32_t bFensterMoeglich;          // 488
    double dFensterBreite;             // 512
    double dFensterHoehe;              // 520
    double dBruestungshoehe;           // 528
    int32_t bTransparent;              // 640
    double dDeckungsdicke;             // 664
    double dKonstruktionsdicke;        // 672
    DACH_Struktur* pDach;              // 720 the roof carrying the dormer; not owned
    double dDachneigung;               // 776
    int32_t bAufgesetzt;               // 824
    int32_t bWangenSenkrecht;          // 828
    int32_t bRaumdeckeVerbinden;       // 832
    int32_t bWerteWieHauptdach;        // 836
    int32_t bBogenverkleidung;         // 860
    int32_t bAufgesetztGesperrt;       // 864
    int32_t bRinne;                    // 868
    // Placement on the roof: the face it sits on, the distance of its centre from the start of that
    // face's plan edge, and the height of its base on the face.
    int32_t lFlaeche;
    double dLage;
    double dBasishoehe;

    bool operator==(const GAUBE&) const = default;
};

// ---- Quantities (176 bytes, pointer-free; metres and square metres) ---------------------------
struct DACHMASSEN_GRUPPE {
    double dTraufen;                   // 0  eaves
    double dUeberstaende;              // 8  overhang edges (verges)
    double dFirste;                    // 16 ridges
    double dFrei;                      // 24
    double dGrate;                     // 32 hips
    double dKehlen;                    // 40 valleys
    double dDeckung;                   // 48 covering area
};

struct DACHMASSEN {
    double dFrei;                      // 0
    DACHMASSEN_GRUPPE dach;            // 8   the roof
    DACHMASSEN_GRUPPE gauben;          // 64  its dormers
    DACHMASSEN_GRUPPE gesamt;          // 120 both
};

// ---- Timber list ------------------------------------------------------------------------------
struct HOLZSTUECK {                    // 148 bytes, pointer-free; metres
    int32_t lArt;                      // 0   piece kind (HOLZ_...)
    int32_t lAnzahl;                   // 4   pieces of this kind
    float fBreite;                     // 8
    float fDicke;                      // 12
    float fLaenge;                     // 16  length of one piece
    char szBezeichnung[128];           // 20
};

enum { HOLZ_SPARREN = 1, HOLZ_FUSSPFETTE = 2, HOLZ_FIRSTPFETTE = 3 };

struct HOLZLISTE {
    int32_t lModus;                    // 0  set by the caller (1)
    float fToleranz;                   // 4  set by the caller (0.05)
    int32_t lAnzahl;                   // 8  number of pieces
    HOLZSTUECK* pStuecke;              // 12
    int32_t* pReihenfolge;             // 16 display order, rearranged by sorting
};

struct HOLZGRUPPEN {
    int32_t lAnzahl;                   // 0  number of material groups
    char (*pNamen)[128];               // 4
    int32_t lFrei;                     // 8
    int32_t* pGruppe;                  // 12 group of each piece
};

// The three operations of the cancel box, in this order.
struct DACH_ABBRUCH_CALLBACKS {
    int32_t (*ZeigeAbbruchDialog)(const char* text);
    int32_t (*BeendeAbbruchDialog)();
    int32_t (*AbbruchDialogWurdeAbgebrochen)();
};

static_assert(sizeof(DACH_GENERELLES) == 720);
static_assert(offsetof(DACH_GENERELLES, dStandardHoehe) == 16 && offsetof(DACH_GENERELLES, dStandardNeigung) == 24);
static_assert(offsetof(DACH_GENERELLES, dUeberstand) == 32 && offsetof(DACH_GENERELLES, dKonstruktionsdicke) == 56);
static_assert(offsetof(DACH_GENERELLES, dDeckungsdicke) == 64 && offsetof(DACH_GENERELLES, dRinnendurchmesser) == 72);
static_assert(offsetof(DACH_GENERELLES, dDrempelAbstand) == 96 && offsetof(DACH_GENERELLES, dFusspfetteAbstand) == 104);
static_assert(offsetof(DACH_GENERELLES, dFusspfetteDickeSenkrecht) == 112);
static_assert(offsetof(DACH_GENERELLES, dSparrenBreite) == 176 && offsetof(DACH_GENERELLES, dSparrenDicke) == 184);
static_assert(offsetof(DACH_GENERELLES, dFusspfetteBreite) == 208 && offsetof(DACH_GENERELLES, dFusspfetteDicke) == 216);
static_assert(offsetof(DACH_GENERELLES, dSparrenAbstandMax) == 256 && offsetof(DACH_GENERELLES, dGesimsWinkel) == 312);
static_assert(offsetof(DACH_GENERELLES, dUeberstandMax) == 344 && offsetof(DACH_GENERELLES, dOberkanteHoehe) == 376);
static_assert(offsetof(DACH_GENERELLES, bPfettenkoepfe) == 508 && offsetof(DACH_GENERELLES, bSparren) == 544);
static_assert(offsetof(DACH_GENERELLES, lPfettenkopfForm) == 576 && offsetof(DACH_GENERELLES, bKlassischerDialog) == 580);
static_assert(offsetof(DACH_GENERELLES, bHolzkonstruktion) == 584 && offsetof(DACH_GENERELLES, bAlleGebaeude) == 588);
static_assert(offsetof(DACH_GENERELLES, bRinne) == 616 && offsetof(DACH_GENERELLES, lFirstziegel) == 624);
static_assert(offsetof(DACH_GENERELLES, lGesimsTyp) == 640 && offsetof(DACH_GENERELLES, lSparrenkopfTyp) == 648);
static_assert(sizeof(DACH_EBENE) == 152 && offsetof(DACH_EBENE, dNeigung) == 56 && offsetof(DACH_EBENE, dTraufhoehe) == 64);
static_assert(offsetof(DACH_EBENE, dWanddicke) == 72 && offsetof(DACH_EBENE, dFusspfetteAbstand) == 104);
static_assert(sizeof(DACHMASSEN) == 176 && offsetof(DACHMASSEN, gauben) == 64 && offsetof(DACHMASSEN, gesamt) == 120);
static_assert(sizeof(HOLZSTUECK) == 148 && offsetof(HOLZSTUECK, szBezeichnung) == 20);

extern "C" {

// ---- Heap ---------------------------------------------------------------------------------------
// A full (deep) copy of the roof, its faces, levels, edge lines and dormers; 0 when source or
// target is null or the source's face array is shorter than its count.
HVROOF_API int32_t Dach32CopyHandle(const DACH_Struktur* source, DACH_Struktur** target);
// Frees the roof and everything it owns and sets *roof to null; a null is harmless (returns 0).
HVROOF_API int32_t Dach32FreeHandle(DACH_Struktur** roof);
// Resizes a heap block of a roof (null: a new block); the content is kept and any growth reads as
// zero. The block must come from a roof record; a mark before each block lets most foreign pointers
// be refused (0, left untouched), as is a size of 0 or less.
HVROOF_API int32_t Dach32Realloc(void** block, int32_t bytes);
// Frees what the library allocated for a roof that the caller holds and empties it.
HVROOF_API int32_t Dach32HeapFreeAll(DACH_Struktur* roof);
HVROOF_API int32_t GaubenCopyHandle(const GAUBE* source, GAUBE** target);
HVROOF_API int32_t GaubenFreeHandle(GAUBE* dormer);
// Frees every dormer made by GaubenCopyHandle and not yet freed (at library end); returns their number.
HVROOF_API int32_t GaubenFreeAll();

// ---- Settings -----------------------------------------------------------------------------------
HVROOF_API int32_t Dach32HoleGenerelles(DACH_GENERELLES* block);
// 0 (nothing stored) when the block holds a non-finite value.
HVROOF_API int32_t Dach32SetzeGenerelles(const DACH_GENERELLES* block);
// Back to the defaults (see README).
HVROOF_API int32_t Dach32InvalidiereGenerelles();
// names null: *count = number of current textures. Else fills count pointers with the library's own
// texts (valid until the next Dach32SetTexture).
HVROOF_API int32_t Dach32GetTexture(const char** names, int32_t* count);
// At most four names are kept; a null name is an empty one.
HVROOF_API int32_t Dach32SetTexture(const char* const* names, int32_t count);
HVROOF_API int32_t Dach32IsHolzrahmenbau(const DACH_Struktur* roof);
// Keeps the three operations (a null table forgets them).
HVROOF_API int32_t Dach32SetzeAbbruchCallBacks(const DACH_ABBRUCH_CALLBACKS* callbacks);

// ---- Queries ------------------------------------------------------------------------------------
// Direction of the current face's plan edge, radians.
HVROOF_API float Dach32HoleGrundrisskantenWinkel(const DACH_Struktur* roof);
// The current face's level-0 slope and eaves height; 0 for a gable or a missing face.
HVROOF_API int32_t bDach32TraufeUeberGrundrissSeite(const DACH_Struktur* roof, double* slope, double* height);
// The four functions that take an edge index give 0 for a roof of fewer than 4 plan edges.
HVROOF_API double dDach32GetKniestockhoehe(const DACH_Struktur* roof, int32_t face);
HVROOF_API double dDach32GetTraufhoehe(const DACH_Struktur* roof, int32_t face, double kneeWallHeight);
// The height at the face's break, H = B - (E - h) (0 with one level).
HVROOF_API double dDach32GetUnterdachHoeheKnick2(int32_t face, const DACH_Struktur* roof);
// The break's reference height B for the height at the break, B = E - h + height; the knee-wall
// height argument does not enter (E - h depends only on the slope, overhang and roof block).
HVROOF_API double dDach32KnickhoeheFuerHoehe2(const DACH_Struktur* roof, int32_t face, double kneeWallHeight,
                                              double height);

// ---- Checks ---------------------------------------------------------------------------------------
// Mode 0 checks; mode 1 also rebuilds the edge-line list.
HVROOF_API int32_t Dach32AusmittlungMansarddachVieleck(int32_t mode, DACH_Struktur* roof);
// 0 done, 1 a dormer lies outside its face, 2 failed.
HVROOF_API int32_t Dach32lVaterFlaechenAktualisieren(DACH_Struktur* roof);
HVROOF_API int32_t Dach32bTestGaubeAnpassen(const DACH_Struktur* roof);
HVROOF_API int32_t Dach32bGaubenEventuellAnpassen(DACH_Struktur* roof);
HVROOF_API int32_t bDach32TestNurDieseTraufe(const DACH_Struktur* roof, double height);
HVROOF_API int32_t bDach32TestTraufenDieserFlaeche(const DACH_Struktur* roof, double height);
HVROOF_API int32_t bDach32TestTraufenGleicherHoehe(const DACH_Struktur* roof, double height);

// ---- Changes --------------------------------------------------------------------------------------
// Returns the number of faces moved.
HVROOF_API int32_t Dach32TraufenGleicherHoeheVerschieben(DACH_Struktur* roof, double height, double amount);
HVROOF_API int32_t bDach32VerschiebeTraufenDieserFlaeche(DACH_Struktur* roof, int32_t face, double amount);
// Fills an empty record with a shed roof on the 10 m x 8 m plan.
HVROOF_API int32_t Dach32ErzeugePultDach(double slope, double height, double overhang, const DACH_GENERELLES* block,
                                         DACH_Struktur* roof);
HVROOF_API int32_t Dach32ErzeugeTonnendach(DACH_Struktur* roof);

// ---- Quantities and timber ------------------------------------------------------------------------
HVROOF_API void DachMassenInit(DACHMASSEN* quantities);
HVROOF_API int32_t DachMassenBerechnen(const DACH_Struktur* roof, DACHMASSEN* quantities);
HVROOF_API int32_t DachOcxErzeugeHolzlisteM(const DACH_Struktur* roof, HOLZLISTE* pieces, HOLZGRUPPEN* groups);
HVROOF_API int32_t DachOcxSortiereHolzliste(int32_t key, HOLZLISTE* pieces);
HVROOF_API int32_t DachOcxHolzlisteInDateiM(const char* fileName, const HOLZLISTE* pieces, const HOLZGRUPPEN* groups);
HVROOF_API int32_t DachOcxLoescheHolzlisteM(HOLZLISTE* pieces, HOLZGRUPPEN* groups);

// ---- Dormers ------------------------------------------------------------------------------------
HVROOF_API int32_t GaubenSchreibeStandard(const GAUBE* dormer, const char* const* textures, int32_t count, float value);
HVROOF_API int32_t bGaubenFehler(const GAUBE* dormer, int32_t nameId, char* caption, char* text);

}  // extern "C"
