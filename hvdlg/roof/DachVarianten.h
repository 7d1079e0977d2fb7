// What sets the nine roof variants of the roof variant dialog apart, as tables: the roof type's
// variant and name, the sketches and their letters, the fields a variant offers, the plan edge of
// each side, where each value is read from and stored to, the keys of the defaults, and the order
// in which one changed value is applied (the first step that changes the roof wins).
//
// Sides: 1 and 2 are the left and right side of the cross section, 3 and 4 those of the
// longitudinal section. Each side has an overhang, a slope and a height; each section a wall
// thickness. Tables index sides from 0.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"

namespace hvdlg::dachvariante {

constexpr int kVarianten = 9;
constexpr int kSeiten = 4;

enum Variante : int32_t {
    kPult = 0,
    kSattel = 1,
    kWalm = 2,
    kKrueppelwalm = 3,
    kMansard = 4,
    kMansardWalm = 5,
    kTonne = 6,
    kAufschiebling = 7,
    kFlach = 8,
};

// The fourteen values, in the order of the value table.
enum Feld : int32_t {
    kUe1, kN1, kH1, kUe2, kN2, kH2, kD1,  // cross section
    kUe3, kN3, kH3, kUe4, kN4, kH4, kD2,  // longitudinal section
    kFelder
};

enum class Groesse { Ueberstand, Neigung, Hoehe, Wanddicke };

// One row of the value table: the field and what goes with it, the kind of value and its range
// (lengths in cm; the dialog scales them to its unit).
struct FeldZeile {
    int edit, beschriftung, marke, einheit;
    Groesse groesse;
    int32_t seite;  // 0-3; for a wall thickness the section (0 cross, 1 longitudinal)
    double minimum, maximum;
};
extern HVDLG_API const FeldZeile kFeldTabelle[kFelder];

// The roof type's variant and the string of its name (0: no name).
struct TypZeile {
    int32_t variante;
    unsigned name;
};
TypZeile VarianteDesTyps(int32_t dachTyp);

// A sketch letter: the field it names at a grid cell (columns from the left, rows from the bottom).
struct Marke {
    Feld feld;
    int x, y;
};
struct SkizzenZeile {
    unsigned querBild, laengsBild;
    std::vector<Marke> quer, laengs;
};
extern HVDLG_API const SkizzenZeile kSkizzen[kVarianten];
constexpr int kRasterX = 59, kRasterY = 54;

// Whether a variant offers a field (a field it does not offer keeps its value, disabled).
bool FeldAktiv(int32_t variante, Feld feld);

// The plan edges 0-3 of sides 1-4, by alignment and mirroring.
struct KantenZeile {
    int32_t kante[kSeiten];
};
const KantenZeile& KantenZuordnung(bool vertikal, bool gespiegelt);

// Where a side's values are read from.
enum class Lesen {
    Kante,           // overhang, slope and knee-wall height of the side's own edge
    Giebel,          // overhang of its edge; slope 90; height 0
    PultOben,        // overhang of its edge; slope 90; height of the shed's high side
    Knick,           // overhang of side `von`; upper slope and break height of the edge of side `von`
    KnickUeberTraufe,  // as Knick, the height counted from the eaves (kicked eaves)
    TonneKaempfer,   // overhang of its edge; the section parameter's springing height
    TonneStich,      // overhang of side 1; the section parameter's rise
    FlachKante,      // overhang and height of its edge; slope 0.051
    FlachGiebel,     // overhang of its edge; slope 0.051; height 0
};
struct LeseQuelle {
    Lesen art;
    int32_t von = 0;  // the side whose edge or values are meant, for Knick and KnickUeberTraufe
};
extern const LeseQuelle kLesen[kVarianten][kSeiten];

// What the section parameters of the record get on OK: a dialog value, a fixed number or nothing.
struct Ablage {
    enum Art { Wert, Zahl, Nichts } art;
    double zahl;  // Zahl
    Feld feld;    // Wert
};
struct AblageZeile {
    Ablage seite[kSeiten][3];  // overhang, slope, height of each side
};
extern const AblageZeile kSchreiben[kVarianten];

// The keys "Par défaut" writes, in order, between the alignment (first) and the auto-cover flag
// (last): a string of the key, the number after it (0: none) and the value.
struct Schluessel {
    unsigned text;
    int32_t nummer;
    enum Quelle { FeldWert, Spiegel } quelle;
    Feld feld;
};
extern const std::vector<Schluessel> kStandard[kVarianten];

// One step of applying a change: a setter on the edge of a side with a value, then what follows
// when the setter reports a change. The steps of a variant run in order until one reports a change.
enum class Setzer {
    Ueberstand,
    Neigung,
    Neigung2,
    Kniestock,
    Knickhoehe,
    Wanddicke,      // on the edges of `seite` and `partner`
    NeigungImmer,   // applied, its result not taken: the next step runs in any case
    PultUnten,      // the shed's high side moved: the low side follows (see the dialog)
};
enum class Folge {
    Halt,             // nothing more
    AuchPartner,      // the same setter with the same value on the edge of side `partner`
    PultOben,         // the high side of the shed follows the low side
    AlleTraufen,      // the new eaves height goes to all four edges (hipped roofs)
    MansardKniestock, // the mansard's knee wall, lifting the breaks when it passes them
    MansardKnick,     // the mansard's break, the longitudinal break following by the same amount
    AufschieblingKniestock,  // the kicked-eaves roof: the other side and both breaks follow
    SeitenUeberstand, // the overhang also goes into the section parameters (barrel)
};
struct Schritt {
    Setzer setzer;
    int32_t seite;    // 0-3
    Feld wert;        // ignored by NeigungImmer, which sets kFlachNeigung
    Folge folge = Folge::Halt;
    int32_t partner = -1;  // Wanddicke's second edge, AuchPartner's side
};
struct Anwendung {
    std::vector<Schritt> schritte;
    bool tonneVorab = false;        // the section parameters are stored before the steps
    bool tonneOhneAenderung = false;  // no step changed anything: the barrel is rebuilt
};
extern const Anwendung kAnwenden[kVarianten];

constexpr double kFlachNeigung = 0.0001;   // slope of a flat roof's face
constexpr double kFlachLeseNeigung = 0.051;  // slope shown for a flat roof (inside the field's range)
constexpr double kGiebelNeigung = 90.0;

}  // namespace hvdlg::dachvariante
