/*
 * Holds the data that sets nine roof variants apart: nearly all of it is tables indexed by
 * variant, side or field, and the few functions look up a row or put step lists together. A roof
 * type number is first turned into a variant, which then picks the rows for sketches, offered
 * fields, reading, storing, default keys and apply steps. Those rows speak of sides, and
 * KantenZuordnung turns a side into a plan edge. The tables have to agree with one another, so
 * offering one more field in a variant touches several of them. Row order is that of the enums and
 * cannot be changed on its own.
 */
#include "hvdlg/roof/DachVarianten.h"

#include "hvdlg/roof/DachVarianteResources.h"

namespace hvdlg::dachvariante {
namespace {

constexpr double kLaengeMax = 99999;  // cm

using G = Groesse;

}  // namespace

// Rows stand in the order of Feld, so kN2 is row 4; moving a row would pair one field's controls
// with another field's range. Slopes start at 0.05, just under the 0.051 shown for a flat roof.
// Side 2 goes up to 90 and sides 3 and 4 beyond it, so the 90 read for a shed's high side or a
// gable end is still in range. Heights may be negative, overhangs and wall thicknesses may not.
const FeldZeile kFeldTabelle[kFelder] = {
    {IDC_DV_UE1, IDC_DV_UE1_TEXT, IDC_DV_UE1_MARKE, IDC_DV_UE1_EINHEIT, G::Ueberstand, 0, 0, kLaengeMax},
    {IDC_DV_N1, IDC_DV_N1_TEXT, IDC_DV_N1_MARKE, IDC_DV_N1_EINHEIT, G::Neigung, 0, 0.05, 80},
    {IDC_DV_H1, IDC_DV_H1_TEXT, IDC_DV_H1_MARKE, IDC_DV_H1_EINHEIT, G::Hoehe, 0, -kLaengeMax, kLaengeMax},
    {IDC_DV_UE2, IDC_DV_UE2_TEXT, IDC_DV_UE2_MARKE, IDC_DV_UE2_EINHEIT, G::Ueberstand, 1, 0, kLaengeMax},
    {IDC_DV_N2, IDC_DV_N2_TEXT, IDC_DV_N2_MARKE, IDC_DV_N2_EINHEIT, G::Neigung, 1, 0.05, 90},
    {IDC_DV_H2, IDC_DV_H2_TEXT, IDC_DV_H2_MARKE, IDC_DV_H2_EINHEIT, G::Hoehe, 1, -kLaengeMax, kLaengeMax},
    {IDC_DV_D1, IDC_DV_D1_TEXT, IDC_DV_D1_MARKE, IDC_DV_D1_EINHEIT, G::Wanddicke, 0, 0, kLaengeMax},
    {IDC_DV_UE3, IDC_DV_UE3_TEXT, IDC_DV_UE3_MARKE, IDC_DV_UE3_EINHEIT, G::Ueberstand, 2, 0, kLaengeMax},
    {IDC_DV_N3, IDC_DV_N3_TEXT, IDC_DV_N3_MARKE, IDC_DV_N3_EINHEIT, G::Neigung, 2, 0.05, 150},
    {IDC_DV_H3, IDC_DV_H3_TEXT, IDC_DV_H3_MARKE, IDC_DV_H3_EINHEIT, G::Hoehe, 2, -kLaengeMax, kLaengeMax},
    {IDC_DV_UE4, IDC_DV_UE4_TEXT, IDC_DV_UE4_MARKE, IDC_DV_UE4_EINHEIT, G::Ueberstand, 3, 0, kLaengeMax},
    {IDC_DV_N4, IDC_DV_N4_TEXT, IDC_DV_N4_MARKE, IDC_DV_N4_EINHEIT, G::Neigung, 3, 0.05, 150},
    {IDC_DV_H4, IDC_DV_H4_TEXT, IDC_DV_H4_MARKE, IDC_DV_H4_EINHEIT, G::Hoehe, 3, -kLaengeMax, kLaengeMax},
    {IDC_DV_D2, IDC_DV_D2_TEXT, IDC_DV_D2_MARKE, IDC_DV_D2_EINHEIT, G::Wanddicke, 1, 0, kLaengeMax},
};

// Type numbers do not follow the variants: type 6 gives variant 0 and type 1 gives variant 8. An
// unlisted number ends in the default, so the variant returned is always a valid row index for the
// tables here. The name can be 0, which is no string id, so test it before loading the text.
TypZeile VarianteDesTyps(int32_t dachTyp)
{
    switch (dachTyp) {
    case 6: return {kPult, IDS_DV_PULTDACH};
    case 2: return {kSattel, IDS_DV_SATTELDACH};
    case 3: return {kWalm, IDS_DV_WALMDACH};
    case 5: return {kKrueppelwalm, IDS_DV_KRUEPPELWALMDACH};
    case 11: return {kMansard, IDS_DV_MANSARDDACH};
    case 7: return {kMansardWalm, IDS_DV_MANSARDWALMDACH};
    case 12: return {kTonne, IDS_DV_TONNENDACH};
    case 14: return {kAufschiebling, IDS_DV_AUFSCHIEBLINGSDACH};
    case 1: return {kFlach, IDS_DV_FLACHDACH};
    default: return {kSattel, 0};  // edited as a gable roof, without a name
    }
}

namespace {

// The gable roof's cross section, shared by the hipped and half-hipped roofs; the mansard's, shared
// by both mansards.
const std::vector<Marke> kSattelQuer = {{kUe1, 4, 34}, {kN1, 20, 44}, {kH1, 20, 20}, {kUe2, 54, 34},
                                        {kN2, 38, 44}, {kH2, 38, 20}, {kD1, 8, 4},   {kD1, 50, 4}};
// One field stands for both sides of this symmetric section, so its letter is placed twice: kN1
// sits at column 9 and again at column 49.
const std::vector<Marke> kMansardQuer = {{kUe1, 4, 32},  {kUe1, 54, 32}, {kN1, 9, 39},  {kN1, 49, 39},
                                         {kH1, 18, 21},  {kH1, 40, 21},  {kN2, 23, 46}, {kN2, 36, 46},
                                         {kH2, 26, 27},  {kH2, 33, 27},  {kD1, 8, 4},   {kD1, 50, 4}};
// Overhangs only: in the variants that use this list, the slope and height of sides 3 and 4 are
// fixed at 90 and 0 and cannot be typed.
const std::vector<Marke> kGiebelLaengs = {{kUe3, 5, 46}, {kUe4, 55, 46}};

}  // namespace

// The shared letter lists are copied in when the program starts. Objects of one source file are
// built from top to bottom, so those lists must stay defined above this table. Each letter placed
// here names a field that FeldAktiv offers in the same variant; keep to that when adding one.
const SkizzenZeile kSkizzen[kVarianten] = {
    {IDB_DV_PULT_QUER, IDB_DV_PULT_LAENGS,
     {{kUe1, 5, 34}, {kN1, 29, 40}, {kH1, 20, 20}, {kUe2, 52, 49}, {kH2, 56, 28}, {kD1, 8, 4}, {kD1, 48, 4}},
     {{kUe3, 5, 41}, {kUe4, 55, 41}}},
    {IDB_DV_GIEBEL_QUER, IDB_DV_GIEBEL_LAENGS, kSattelQuer, kGiebelLaengs},
    {IDB_DV_WALM_QUER, IDB_DV_WALM_LAENGS, kSattelQuer,
     {{kUe3, 5, 35}, {kN3, 12, 44}, {kH3, 20, 18}, {kUe4, 55, 35}, {kN4, 46, 44}, {kH4, 39, 18}, {kD2, 8, 1},
      {kD2, 50, 1}}},
    {IDB_DV_KRUEPPEL_QUER, IDB_DV_KRUEPPEL_LAENGS, kSattelQuer,
     {{kUe3, 5, 40}, {kN3, 12, 46}, {kH3, 20, 24}, {kUe4, 55, 40}, {kN4, 46, 46}, {kH4, 39, 24}, {kD2, 8, 1},
      {kD2, 50, 1}}},
    {IDB_DV_MANSARD_QUER, IDB_DV_MANSARD_LAENGS, kMansardQuer, kGiebelLaengs},
    {IDB_DV_MANSARDWALM_QUER, IDB_DV_MANSARDWALM_LAENGS, kMansardQuer,
     {{kUe3, 5, 2}, {kUe3, 55, 2}, {kN3, 6, 34}, {kN3, 54, 34}, {kN4, 18, 45}, {kN4, 40, 45}}},
    {IDB_DV_TONNE_QUER, IDB_DV_TONNE_LAENGS,
     {{kUe1, 5, 38}, {kH1, 17, 23}, {kH1, 42, 23}, {kUe1, 54, 38}, {kH2, 32, 30}, {kD1, 8, 4}, {kD1, 50, 4}},
     kGiebelLaengs},
    {IDB_DV_AUFSCHIEBLING_QUER, IDB_DV_AUFSCHIEBLING_LAENGS,
     {{kUe1, 4, 4},
      {kUe1, 55, 4},
      {kN1, 14, 39},
      {kN1, 46, 39},
      {kH1, 22, 21},
      {kH1, 38, 21},
      {kN2, 23, 46},
      {kN2, 36, 46},
      {kH2, 5, 32},
      {kH2, 54, 32},
      {kD1, 10, 4},
      {kD1, 49, 4}},
     kGiebelLaengs},
    {IDB_DV_FLACH_QUER, IDB_DV_FLACH_LAENGS,
     {{kUe1, 5, 49}, {kH1, 56, 28}, {kUe2, 52, 49}, {kD1, 8, 4}, {kD1, 48, 4}},
     {{kUe3, 5, 43}, {kUe4, 55, 43}}},
};

bool FeldAktiv(int32_t variante, Feld feld)
{
    // These four are offered in every variant, and even for a variant number out of range, so they
    // have no column in the table below.
    if (feld == kUe1 || feld == kH1 || feld == kD1 || feld == kUe3)
        return true;
    // Guards the row index into kAktiv.
    if (variante < 0 || variante >= kVarianten)
        return false;
    // By variant: n1 ü2 n2 h2 Ln1 Lh1 Lü2 Ln2 Lh2 Ld.
    static const Feld kSpalten[10] = {kN1, kUe2, kN2, kH2, kN3, kH3, kUe4, kN4, kH4, kD2};
    // Each string needs exactly ten characters, in the order of kSpalten. For the shed, kH2 is
    // column 3 and holds an E, so it is offered; kN2 is column 2 and holds a dash, because the
    // slope of the high side is fixed at 90.
    static const char* const kAktiv[kVarianten] = {
        "EE-E--E---",  // shed
        "EEEE--E---",  // gable
        "EEEEEEEEEE",  // hipped
        "EEEEEEEEEE",  // half-hipped
        "E-EE--E---",  // mansard with gables
        "E-EEE--E-E",  // mansard hipped
        "---E--E---",  // barrel
        "E-EE--E---",  // kicked eaves
        "-E----E---",  // flat
    };
    for (int i = 0; i < 10; ++i)
        if (kSpalten[i] == feld)
            return kAktiv[variante][i] == 'E';
    // Reached only by a value that is no field, such as kFelder: four fields are answered at the
    // top and the other ten by the loop.
    return false;
}

const KantenZeile& KantenZuordnung(bool vertikal, bool gespiegelt)
{
    // In every row sides 1 and 2 get edge numbers two apart, and so do sides 3 and 4. Mirroring
    // swaps the partners of both pairs: in the horizontal case side 1 moves from edge 0 to edge 2
    // and side 3 from edge 3 to edge 1.
    static const KantenZeile kZeilen[4] = {
        {{0, 2, 3, 1}},  // horizontal
        {{2, 0, 1, 3}},  // horizontal, mirrored
        {{3, 1, 2, 0}},  // vertical
        {{1, 3, 0, 2}},  // vertical, mirrored
    };
    // Alignment picks the pair of rows and mirroring the row within it: vertical and mirrored is 2
    // + 1 = 3. The rows are static, so the reference stays valid after the call.
    return kZeilen[(vertikal ? 2 : 0) + (gespiegelt ? 1 : 0)];
}

namespace {

using L = Lesen;
constexpr LeseQuelle kK{L::Kante};
constexpr LeseQuelle kG{L::Giebel};

}  // namespace

// Side 2 of a mansard is not read from its own edge but from the upper level of side 1's edge,
// because kN2 and kH2 mean the upper slope and the break there; kAnwenden uses them in the same
// sense. In the hipped mansard side 4 takes the upper level of side 3 in the same way.
const LeseQuelle kLesen[kVarianten][kSeiten] = {
    {kK, {L::PultOben}, kG, kG},
    {kK, kK, kG, kG},
    {kK, kK, kK, kK},
    {kK, kK, kK, kK},
    {kK, {L::Knick, 0}, kG, kG},
    {kK, {L::Knick, 0}, kK, {L::Knick, 2}},
    {{L::TonneKaempfer}, {L::TonneStich}, kG, kG},
    {kK, {L::KnickUeberTraufe, 0}, kG, kG},
    {{L::FlachKante}, {L::FlachGiebel}, kG, kG},
};

namespace {

// Members an entry does not use hold filler, a zero here and the field kUe1 in the two below, so
// look at the kind of entry before using either.
constexpr Ablage W(Feld feld) { return {Ablage::Wert, 0, feld}; }
constexpr Ablage Z(double zahl) { return {Ablage::Zahl, zahl, kUe1}; }
// Stands for the barrel's slopes, which that variant does not offer.
constexpr Ablage kNichts{Ablage::Nichts, 0, kUe1};

}  // namespace

// Where kUe2 is not offered, side 2 stores kUe1 again, so both sides of the section keep the same
// overhang. The flat roof stores kFlachNeigung, 0.0001, and not the 0.051 that was shown for it.
const AblageZeile kSchreiben[kVarianten] = {
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe2), Z(90), W(kH2)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe2), W(kN2), W(kH2)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe2), W(kN2), W(kH2)}, {W(kUe3), W(kN3), W(kH3)}, {W(kUe4), W(kN4), W(kH4)}}},
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe2), W(kN2), W(kH2)}, {W(kUe3), W(kN3), W(kH3)}, {W(kUe4), W(kN4), W(kH4)}}},
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe1), W(kN2), W(kH2)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
    // Side 4 repeats the upper values of side 2: the longitudinal break is stored as the cross one.
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe1), W(kN2), W(kH2)}, {W(kUe3), W(kN3), W(kH3)}, {W(kUe1), W(kN2), W(kH2)}}},
    {{{W(kUe1), kNichts, W(kH1)}, {W(kUe1), kNichts, W(kH2)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
    {{{W(kUe1), W(kN1), W(kH1)}, {W(kUe1), W(kN2), W(kH2)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
    {{{W(kUe1), Z(kFlachNeigung), W(kH1)}, {W(kUe2), Z(90), Z(0)}, {W(kUe3), Z(90), Z(0)}, {W(kUe4), Z(90), Z(0)}}},
};

namespace {

using S = Schluessel;
// The number counts sides from 1, unlike the side indices of the other tables. A 0 leaves it off
// the key, as for the barrel's height.
constexpr S Ue(int n, Feld f) { return {IDS_DV_KEY_UEBERSTAND, n, S::FeldWert, f}; }
constexpr S N(int n, Feld f) { return {IDS_DV_KEY_NEIGUNG, n, S::FeldWert, f}; }
constexpr S H(int n, Feld f) { return {IDS_DV_KEY_HOEHE, n, S::FeldWert, f}; }
// Here the number is the section and not the side: 1 for cross, 2 for longitudinal.
constexpr S D(int n, Feld f) { return {IDS_DV_KEY_WANDDICKE, n, S::FeldWert, f}; }

}  // namespace

// Variants whose two cross-section sides share kUe1 write no second overhang key. The kUe1 in the
// shed's Spiegel entry is filler, since that value comes from the mirroring and not from a field.
const std::vector<Schluessel> kStandard[kVarianten] = {
    {{IDS_DV_KEY_SPIEGEL, 0, S::Spiegel, kUe1}, Ue(1, kUe1), N(1, kN1), H(1, kH1), Ue(2, kUe2), Ue(3, kUe3),
     Ue(4, kUe4), D(1, kD1)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), Ue(2, kUe2), N(2, kN2), H(2, kH2), Ue(3, kUe3), Ue(4, kUe4), D(1, kD1)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), Ue(2, kUe2), N(2, kN2), H(2, kH2), Ue(3, kUe3), N(3, kN3), H(3, kH3),
     N(4, kN4), H(4, kH4), Ue(4, kUe4), D(1, kD1), D(2, kD2)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), Ue(2, kUe2), N(2, kN2), H(2, kH2), Ue(3, kUe3), N(3, kN3), H(3, kH3),
     N(4, kN4), H(4, kH4), Ue(4, kUe4), D(1, kD1), D(2, kD2)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), N(2, kN2), H(2, kH2), Ue(3, kUe3), Ue(4, kUe4), D(1, kD1)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), N(2, kN2), H(2, kH2), Ue(3, kUe3), N(3, kN3), N(4, kN4), D(1, kD1),
     D(2, kD2)},
    {Ue(1, kUe1), H(0, kH1), {IDS_DV_KEY_STICH, 0, S::FeldWert, kH2}, Ue(3, kUe3), Ue(4, kUe4), D(1, kD1),
     D(2, kD2)},
    {Ue(1, kUe1), N(1, kN1), H(1, kH1), N(2, kN2), H(2, kH2), Ue(3, kUe3), Ue(4, kUe4), D(1, kD1)},
    {Ue(1, kUe1), H(1, kH1), Ue(2, kUe2), Ue(3, kUe3), Ue(4, kUe4), D(1, kD1)},
};

namespace {

using Z2 = Setzer;
using F = Folge;

// The longitudinal section's own steps, after the cross section's in the shed, gable and
// half-hipped roofs.
const std::vector<Schritt> kLaengsSchritte = {
    {Z2::Ueberstand, 2, kUe3}, {Z2::Neigung, 2, kN3}, {Z2::Wanddicke, 2, kD2, F::Halt, 3}, {Z2::Kniestock, 2, kH3},
    {Z2::Ueberstand, 3, kUe4}, {Z2::Neigung, 3, kN4}, {Z2::Wanddicke, 3, kD2, F::Halt, 2}, {Z2::Kniestock, 3, kH4},
};

// Takes the list by value, so the caller's list is not changed. It already runs while the tables
// below are being built at program start, which is why kLaengsSchritte must stay defined above its
// first use.
std::vector<Schritt> MitLaengs(std::vector<Schritt> schritte)
{
    schritte.insert(schritte.end(), kLaengsSchritte.begin(), kLaengsSchritte.end());
    return schritte;
}

// Typing a new kUe2 shows the chain at work: the steps of side 1 carry values the roof already has
// and report nothing, then the overhang step of side 2 reports its change and the rest is skipped.
// With the longitudinal steps appended the list has sixteen entries.
const std::vector<Schritt> kSattelSchritte = MitLaengs({
    {Z2::Ueberstand, 0, kUe1}, {Z2::Neigung, 0, kN1}, {Z2::Wanddicke, 0, kD1, F::Halt, 1}, {Z2::Kniestock, 0, kH1},
    {Z2::Ueberstand, 1, kUe2}, {Z2::Neigung, 1, kN2}, {Z2::Wanddicke, 1, kD1, F::Halt, 0}, {Z2::Kniestock, 1, kH2},
});

// The mansard's cross section (both mansards) and the longitudinal overhangs and wall.
std::vector<Schritt> MansardSchritte(bool giebel)
{
    // Both sides of the cross section share one set of fields, so a step acts on side 1 and
    // AuchPartner repeats it on side 2. Without the repeat the two slopes would drift apart. Sides
    // 3 and 4 have an overhang field each and so a step each.
    std::vector<Schritt> s = {
        {Z2::Ueberstand, 0, kUe1, F::AuchPartner, 1}, {Z2::Neigung, 0, kN1, F::AuchPartner, 1},
        {Z2::Neigung2, 0, kN2, F::AuchPartner, 1},    {Z2::Wanddicke, 0, kD1, F::Halt, 1},
        {Z2::Ueberstand, 2, kUe3},                    {Z2::Ueberstand, 3, kUe4},
        {Z2::Neigung, 2, kN3, F::AuchPartner, 3},
    };
    // The gable ends take no upper slope. Giving them one would turn them into faces with a break
    // (which the change of alignment takes away again), and that change, reported as the step's
    // own, would stop the chain before the knee wall or break typed next: the typed value lost.
    if (!giebel)
        s.push_back({Z2::Neigung2, 2, kN4, F::AuchPartner, 3});
    s.push_back({Z2::Wanddicke, 2, kD2, F::Halt, 3});
    // The knee wall comes before the break. Its follow-up lifts the breaks when the wall passes
    // them, so raising kH1 needs no second change through kH2.
    s.push_back({Z2::Kniestock, 0, kH1, F::MansardKniestock});
    s.push_back({Z2::Knickhoehe, 0, kH2, F::MansardKnick});
    return s;
}

}  // namespace

// The order within a row matters, since the first step that reports a change ends the chain. The
// hipped roof puts its four knee walls last, and each carries its height to all eaves. The barrel
// has no step for kH1 or kH2: its section parameters are stored first, and the barrel is rebuilt
// when no step changed anything. The flat roof sets its slope with NeigungImmer, whose result is
// not taken, so that it cannot end the chain ahead of a wall thickness or knee wall typed next.
const Anwendung kAnwenden[kVarianten] = {
    {MitLaengs({
        {Z2::Ueberstand, 0, kUe1},
        {Z2::Neigung, 0, kN1, F::PultOben},
        {Z2::Wanddicke, 0, kD1, F::Halt, 1},
        {Z2::Kniestock, 0, kH1, F::PultOben},
        {Z2::Ueberstand, 1, kUe2},
        {Z2::Neigung, 1, kN2},
        {Z2::Wanddicke, 1, kD1, F::Halt, 0},
        {Z2::PultUnten, 0, kH1},
    })},
    {kSattelSchritte},
    {{
        {Z2::Ueberstand, 0, kUe1}, {Z2::Neigung, 0, kN1}, {Z2::Wanddicke, 0, kD1, F::Halt, 1},
        {Z2::Ueberstand, 1, kUe2}, {Z2::Neigung, 1, kN2}, {Z2::Wanddicke, 1, kD1, F::Halt, 0},
        {Z2::Ueberstand, 2, kUe3}, {Z2::Neigung, 2, kN3}, {Z2::Wanddicke, 2, kD2, F::Halt, 3},
        {Z2::Ueberstand, 3, kUe4}, {Z2::Neigung, 3, kN4}, {Z2::Wanddicke, 3, kD2, F::Halt, 2},
        {Z2::Kniestock, 0, kH1, F::AlleTraufen}, {Z2::Kniestock, 1, kH2, F::AlleTraufen},
        {Z2::Kniestock, 2, kH3, F::AlleTraufen}, {Z2::Kniestock, 3, kH4, F::AlleTraufen},
    }},
    {kSattelSchritte},
    {MansardSchritte(true)},
    {MansardSchritte(false)},
    {{
         {Z2::Ueberstand, 2, kUe3, F::SeitenUeberstand},
         {Z2::Ueberstand, 3, kUe4, F::SeitenUeberstand},
         {Z2::Wanddicke, 0, kD1, F::Halt, 1},
         {Z2::Wanddicke, 1, kD1, F::Halt, 0},
         {Z2::Wanddicke, 2, kD2, F::Halt, 3},
         {Z2::Wanddicke, 3, kD2, F::Halt, 2},
     },
     true, true},
    {{
        {Z2::Ueberstand, 0, kUe1, F::AuchPartner, 1},
        {Z2::Neigung, 0, kN1, F::AuchPartner, 1},
        {Z2::Neigung2, 0, kN2, F::AuchPartner, 1},
        {Z2::Wanddicke, 0, kD1, F::Halt, 1},
        {Z2::Ueberstand, 2, kUe3, F::AuchPartner, 3},
        // The second gable's own overhang: its field is offered, so what is typed there is applied.
        {Z2::Ueberstand, 3, kUe4},
        {Z2::Neigung, 2, kN3, F::AuchPartner, 3},
        // No upper slope for the gable ends, for the reason the mansard with gables has none.
        {Z2::Wanddicke, 2, kD2, F::Halt, 3},
        {Z2::Kniestock, 0, kH1, F::AufschieblingKniestock},
        {Z2::Knickhoehe, 0, kH2, F::AuchPartner, 1},
    }},
    {{
        {Z2::Ueberstand, 0, kUe1},
        {Z2::NeigungImmer, 0, kN1},
        {Z2::Wanddicke, 0, kD1, F::Halt, 1},
        {Z2::Kniestock, 0, kH1},
        {Z2::Ueberstand, 1, kUe2},
        {Z2::Ueberstand, 3, kUe4},
        {Z2::Ueberstand, 2, kUe3},
        {Z2::Wanddicke, 1, kD1, F::Halt, 0},
    }},
};

}  // namespace hvdlg::dachvariante
