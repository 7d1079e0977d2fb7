/*
 * Builds the eight constant descriptions from which the dormer dialogs are run: their edit fields,
 * check boxes, sketches, texture rows and control groups. Small makers at the top produce single
 * fields, list makers add the parts the kinds share, and one function per kind puts its
 * description together. Each of those fills the field list first, because the sketches copy their
 * unit label ids out of it. The seven dormers then pass through a finishing step that fills in
 * what their kind left empty, while the loggia sets everything itself. The results live in
 * function-local statics, built on the first call and handed out by pointer.
 */
#include <initializer_list>

#include "hvdlg/roof/GaubenBeschreibung.h"
#include "hvdlg/roof/GaubenResources.h"

namespace {

// ---- Fields ------------------------------------------------------------------------------------

GaubenFeld Laenge(int control, double GAUBE::*feld, int einheit, double GAUBE::*zweites = nullptr)
{
    // The first four members are set by position, so their order in GaubenFeld matters here.
    // Without a second record field `zweites` stays null and the field is bound to one value only.
    GaubenFeld f{control, GaubenWertArt::Laenge, feld, zweites};
    f.einheit = einheit;
    return f;
}

GaubenFeld Boden(int control, double GAUBE::*feld, int einheit, double GAUBE::*zweites = nullptr)
{
    // Builds on Laenge, so the value is still converted and accepts formulas; the flag only adds
    // the floor build-up to the exchange.
    GaubenFeld f = Laenge(control, feld, einheit, zweites);
    f.bodenbezogen = true;
    return f;
}

GaubenFeld Dicke(int control, double GAUBE::*feld, int einheit)
{
    // Takes no second record field: a thickness is bound to one value, and the flag limits it to 0
    // to 50 cm.
    GaubenFeld f = Laenge(control, feld, einheit);
    f.dicke = true;
    return f;
}

GaubenFeld Winkel(int control, double GAUBE::*feld, double GAUBE::*zweites = nullptr)
{
    // `einheit` stays 0 because a slope is not converted, so the sketch letters of slope fields
    // carry no unit label either.
    return GaubenFeld{control, GaubenWertArt::Zahl, feld, zweites};
}

// These constants and the lists further down are set up at program start in the order they stand
// here. One that is built from another has to follow it, and GaubenBeschreibungen() must not be
// called before they exist.
const GaubenFeld kAbstand = Laenge(IDC_GB_ABSTAND, &GAUBE::dAbstand, 1006);
const GaubenFeld kUeberstand = Laenge(IDC_GB_UEBERSTAND, &GAUBE::dUeberstand, 1207);
const GaubenFeld kWand = Dicke(IDC_GB_WANDSTAERKE, &GAUBE::dWandstaerke, 1208);
const GaubenFeld kOeffnung = Boden(IDC_GB_OEFFNUNGSHOEHE, &GAUBE::dOeffnungshoehe, 1015);
const GaubenFeld kBreite = Laenge(IDC_GB_BREITE, &GAUBE::dBreite, 1192);
const GaubenFeld kNeigung = Winkel(IDC_GB_NEIGUNG, &GAUBE::dNeigung);
const GaubenFeld kHoehe = Boden(IDC_GB_HOEHE, &GAUBE::dHoehe, 1193);
const GaubenFeld kBreiteOben = Laenge(IDC_GB_BREITE_OBEN, &GAUBE::dBreiteOben, 1258);
// One edit stands for both sides: the left value is shown and both are written. A record with 30
// on the left and 50 on the right shows 30, and has 30 on both sides once the field is written.
const GaubenFeld kFrontUeberstand =
    Laenge(IDC_GB_FRONT_UEBERSTAND, &GAUBE::dUeberstandLinks, 1268, &GAUBE::dUeberstandRechts);
const GaubenFeld kFrontTraufhoehe =
    Boden(IDC_GB_FRONT_TRAUFHOEHE, &GAUBE::dTraufhoeheLinks, 1271, &GAUBE::dTraufhoeheRechts);
const GaubenFeld kFrontNeigung = Winkel(IDC_GB_FRONT_NEIGUNG, &GAUBE::dNeigungLinks, &GAUBE::dNeigungRechts);
const GaubenFeld kFensterBreite = Laenge(IDC_GB_FENSTER_BREITE, &GAUBE::dFensterBreite, 1019);
const GaubenFeld kFensterHoehe = Laenge(IDC_GB_FENSTER_HOEHE, &GAUBE::dFensterHoehe, 1037);
const GaubenFeld kBruestung = Boden(IDC_GB_BRUESTUNG, &GAUBE::dBruestungshoehe, 1042);
const GaubenFeld kKonstruktion = Dicke(IDC_GB_KONSTRUKTION, &GAUBE::dKonstruktionsdicke, 1020);
const GaubenFeld kDeckung = Dicke(IDC_GB_DECKUNG, &GAUBE::dDeckungsdicke, 1027);

GaubenFeld FensterAnzahl()
{
    // The count is an int32_t and does not fit the double member pointers, so `feld` stays null
    // and `anzahl` carries the binding. Code that walks the fields has to look at `art` before it
    // uses `feld`.
    GaubenFeld f{IDC_GB_FENSTER_ANZAHL, GaubenWertArt::Anzahl};
    f.anzahl = &GAUBE::lFensterAnzahl;
    return f;
}

// The fields of the six dormers with a window count, before those of their kind.
std::vector<GaubenFeld> MitFenstern(std::initializer_list<GaubenFeld> eigene)
{
    // The order is the exchange order: five common fields, then those of the kind, then six for
    // windows and roof build-up. The shed dormer with four fields of its own therefore ends up
    // with 15.
    std::vector<GaubenFeld> felder{kAbstand, kUeberstand, kWand, kOeffnung, kBreite};
    felder.insert(felder.end(), eigene);
    for (const GaubenFeld& f : {FensterAnzahl(), kFensterBreite, kFensterHoehe, kBruestung, kKonstruktion, kDeckung})
        felder.push_back(f);
    return felder;
}

// ---- Check boxes -----------------------------------------------------------------------------------

std::vector<GaubenKontrollkaestchen> Kaestchen(int allgemein, GaubenKlickArt transparent,
                                               std::initializer_list<GaubenKontrollkaestchen> eigene)
{
    // Four boxes common to the dormers with a window count come first, then those of the kind.
    // Only the id of the general-values box and the click behaviour of the transparent box vary
    // between them.
    std::vector<GaubenKontrollkaestchen> k{
        {IDC_GB_AUFGESETZT, &GAUBE::bAufgesetzt, GaubenKlickArt::Anwenden},
        {allgemein, &GAUBE::bWerteWieHauptdach, GaubenKlickArt::Anwenden},
        {IDC_GB_RAUMDECKE, &GAUBE::bRaumdeckeVerbinden, GaubenKlickArt::Anwenden},
        {IDC_GB_TRANSPARENT, &GAUBE::bTransparent, transparent}};
    k.insert(k.end(), eigene);
    return k;
}

// ---- Sketch letters --------------------------------------------------------------------------------

int Beschriftung(int edit)
{
    // Label ids normally lie at a fixed offset from the edit's id; these four edits have labels
    // outside that scheme. A new edit needs a case here unless its label in the template follows
    // the offset.
    switch (edit) {
    case IDC_GB_FENSTER_BREITE: return 1553;
    case IDC_GB_BRUESTUNG: return 1554;
    case IDC_GB_FENSTER_HOEHE: return 1556;
    case IDC_GB_UEBERSTAND_UNTEN: return 1579;
    default: return IDC_GB_BESCHRIFTUNG_BASIS + edit;
    }
}

int Marke(int edit)
{
    // The same scheme for the letter itself, with one exception fewer: IDC_GB_UEBERSTAND_UNTEN has
    // a label of its own but a letter id at the regular offset.
    switch (edit) {
    case IDC_GB_FENSTER_BREITE: return 1040;
    case IDC_GB_BRUESTUNG: return 1041;
    case IDC_GB_FENSTER_HOEHE: return 1031;
    default: return IDC_GB_MARKE_BASIS + edit;
    }
}

bool IstFensterFeld(int edit)
{
    // Decides which group a letter on the sketch belongs to. The window count is not listed
    // because no sketch has a letter for it.
    return edit == IDC_GB_FENSTER_BREITE || edit == IDC_GB_FENSTER_HOEHE || edit == IDC_GB_BRUESTUNG;
}

// A letter's place before its ids are worked out. `gebunden` comes last so that ordinary entries
// can leave it out; only the loggia's plan passes false.
struct Pos {
    int edit, x, y;
    bool gebunden = true;
};

// Letters of one sketch; the unit label comes from the field, the group from the sketch (the
// window fields' letters belong to "Fenêtre").
GaubenSkizze Skizze(int platzhalter, int bitmap, int gruppe, const std::vector<GaubenFeld>& felder,
                    const std::vector<Pos>& positionen)
{
    // Turns each position into a full mark. On a front sketch, IDC_GB_FENSTER_BREITE gets label
    // 1553, letter 1040, unit 1019 and the window group instead of the sketch's own. An edit may
    // appear twice, as the front overhang does at x 11 and 33: that gives two marks with the same
    // ids, both leading to one field.
    GaubenSkizze s{platzhalter, bitmap, {}};
    for (const Pos& p : positionen) {
        // Stays 0 when the edit is not in `felder` or its field has no unit, so a sketch built
        // before the field list is filled would lose its unit labels without any error.
        int einheit = 0;
        for (const GaubenFeld& f : felder)
            if (f.control == p.edit)
                einheit = f.einheit;
        s.marken.push_back({p.edit, p.x, p.y, Beschriftung(p.edit), Marke(p.edit), einheit,
                            IstFensterFeld(p.edit) ? IDC_GB_GRUPPE_FENSTER : gruppe, p.gebunden});
    }
    return s;
}

GaubenSkizze Schnitt(int bitmap, const std::vector<GaubenFeld>& felder, const std::vector<Pos>& positionen)
{
    return Skizze(IDC_GB_SKIZZE_SCHNITT, bitmap, IDC_GB_GRUPPE_SCHNITT, felder, positionen);
}

GaubenSkizze Front(int bitmap, const std::vector<GaubenFeld>& felder, const std::vector<Pos>& positionen)
{
    return Skizze(IDC_GB_SKIZZE_FRONT, bitmap, IDC_GB_GRUPPE_FRONT, felder, positionen);
}

// ---- Window group and right column ---------------------------------------------------------------

const std::vector<int> kFensterGruppe{1552, 1555, 1028, 1553, 1040, 1035, 1019, 1556,
                                      1031, 1038, 1037, 1554, 1041, 1043, 1042};
// A subset of the group above. The group decides what is hidden and this list what is enabled, so
// a control added here belongs in the group as well.
const std::vector<int> kFensterFelder{1028, 1035, 1038, 1043};

std::vector<int> Rechts(int allgemein)
{
    // Only the general-values box differs between the dormers. 1020 and 1027 are the unit labels
    // of the construction and covering thickness, which puts those two fields in the right column.
    return {1568, 1242, 1106, 1317, 1029, 1020, 1318, 1032, 1027, allgemein, 1570, 1030, 1, 2, 1064, 57670};
}

const std::vector<GaubenTexturTeil> kEineTextur{{IDC_GB_TEXTUR, IDC_GB_TEXTUR_KNOPF}};

// ---- The dialogs -----------------------------------------------------------------------------------

// The section letters that the shed, trapezoid and curved-cheek dormers share.
const std::vector<Pos> kSchnittMitHoehe{{IDC_GB_ABSTAND, 13, 22},    {IDC_GB_NEIGUNG, 25, 39},
                                        {IDC_GB_HOEHE, 39, 15},      {IDC_GB_UEBERSTAND, 13, 39},
                                        {IDC_GB_WANDSTAERKE, 16, 7}, {IDC_GB_OEFFNUNGSHOEHE, 30, 10}};

GaubenBeschreibung Schlepp()
{
    // The five values are positional: dialog id, kind, name, general-values box and distance
    // label. The kind number follows the record's numbering, not the dialog order; the trapezoid
    // dormer comes second in the list but is kind 4.
    GaubenBeschreibung d{IDD_GAUBE_SCHLEPP, 1, IDS_GAUBE_SCHLEPP, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    // Left and right overhang are separate fields here, each with its own record value, unlike the
    // single front overhang of the gable, hipped and barrel dormers.
    d.felder = MitFenstern({kNeigung, kHoehe, Laenge(IDC_GB_UEBERSTAND_LINKS, &GAUBE::dUeberstandLinks, 1023),
                            Laenge(IDC_GB_UEBERSTAND_RECHTS, &GAUBE::dUeberstandRechts, 1025)});
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Pruefen,
                            {{IDC_GB_RINNE, &GAUBE::bRinne, GaubenKlickArt::Pruefen}});
    d.schnitt = Schnitt(IDB_GAUBE_SCHLEPP_SCHNITT, d.felder, kSchnittMitHoehe);
    d.front = Front(IDB_GAUBE_SCHLEPP_FRONT, d.felder,
                    {{IDC_GB_BREITE, 24, 40}, {IDC_GB_UEBERSTAND_LINKS, 8, 40}, {IDC_GB_UEBERSTAND_RECHTS, 39, 40},
                     {IDC_GB_FENSTER_BREITE, 14, 6}, {IDC_GB_FENSTER_HOEHE, 4, 14}, {IDC_GB_BRUESTUNG, 41, 6}});
    return d;
}

GaubenBeschreibung Trapez()
{
    GaubenBeschreibung d{IDD_GAUBE_TRAPEZ, 4, IDS_GAUBE_TRAPEZ, IDC_GB_WIE_HAUPTDACH_2, "Distance   :"};
    // The cheek slope is one edit for both sides: it writes dNeigungLinks and dNeigungRechts and
    // shows the left one.
    d.felder = MitFenstern(
        {kNeigung, kHoehe, kBreiteOben, Winkel(IDC_GB_WANGEN_NEIGUNG, &GAUBE::dNeigungLinks, &GAUBE::dNeigungRechts)});
    // Vertical cheeks are applied at once, but the library's check waits until the next field is
    // left, so the values that depend on them can be adjusted first.
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Pruefen,
                            {{IDC_GB_WANGEN_SENKRECHT, &GAUBE::bWangenSenkrecht, GaubenKlickArt::Vormerken}});
    d.schnitt = Schnitt(IDB_GAUBE_TRAPEZ_SCHNITT, d.felder, kSchnittMitHoehe);
    d.front = Front(IDB_GAUBE_TRAPEZ_FRONT, d.felder,
                    {{IDC_GB_BREITE, 28, 7}, {IDC_GB_BREITE_OBEN, 24, 40}, {IDC_GB_WANGEN_NEIGUNG, 43, 17},
                     {IDC_GB_FENSTER_BREITE, 19, 9}, {IDC_GB_FENSTER_HOEHE, 4, 17}, {IDC_GB_BRUESTUNG, 4, 8}});
    return d;
}

// The front letters of the gable and hipped dormers: one overhang and one slope for both sides.
const std::vector<Pos> kFrontZweiSeiten{
    {IDC_GB_BREITE, 23, 39},           {IDC_GB_FRONT_UEBERSTAND, 11, 39}, {IDC_GB_FRONT_UEBERSTAND, 33, 39},
    {IDC_GB_FRONT_TRAUFHOEHE, 41, 13}, {IDC_GB_FRONT_NEIGUNG, 12, 28},    {IDC_GB_FRONT_NEIGUNG, 32, 28},
    {IDC_GB_FENSTER_BREITE, 18, 9},    {IDC_GB_FENSTER_HOEHE, 5, 16},     {IDC_GB_BRUESTUNG, 5, 9}};

GaubenBeschreibung Sattel()
{
    GaubenBeschreibung d{IDD_GAUBE_SATTEL, 2, IDS_GAUBE_SATTEL, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    // There is no general slope or height field: the shape comes from the front values, each of
    // which writes both sides. The section accordingly has only four letters.
    d.felder = MitFenstern({kFrontUeberstand, kFrontTraufhoehe, kFrontNeigung});
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Pruefen,
                            {{IDC_GB_RINNE, &GAUBE::bRinne, GaubenKlickArt::Pruefen}});
    d.schnitt = Schnitt(IDB_GAUBE_SATTEL_SCHNITT, d.felder,
                        {{IDC_GB_ABSTAND, 14, 21}, {IDC_GB_UEBERSTAND, 14, 40}, {IDC_GB_WANDSTAERKE, 17, 5},
                         {IDC_GB_OEFFNUNGSHOEHE, 31, 10}});
    d.front = Front(IDB_GAUBE_SATTEL_FRONT, d.felder, kFrontZweiSeiten);
    return d;
}

GaubenBeschreibung Walm()
{
    GaubenBeschreibung d{IDD_GAUBE_WALM, 5, IDS_GAUBE_WALM, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    // Two eaves heights and two slopes exist side by side: dTraufhoehe and dNeigung are lettered
    // on the section, the paired left and right values on the front.
    d.felder = MitFenstern(
        {Boden(IDC_GB_TRAUFHOEHE, &GAUBE::dTraufhoehe, 1274), kNeigung, kFrontUeberstand, kFrontTraufhoehe, kFrontNeigung});
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Pruefen, {});
    d.schnitt = Schnitt(IDB_GAUBE_WALM_SCHNITT, d.felder,
                        {{IDC_GB_ABSTAND, 14, 22}, {IDC_GB_UEBERSTAND, 14, 40}, {IDC_GB_TRAUFHOEHE, 3, 15},
                         {IDC_GB_NEIGUNG, 12, 32}, {IDC_GB_WANDSTAERKE, 17, 5}, {IDC_GB_OEFFNUNGSHOEHE, 32, 10}});
    d.front = Front(IDB_GAUBE_WALM_FRONT, d.felder, kFrontZweiSeiten);
    return d;
}

GaubenBeschreibung Dreieck()
{
    GaubenBeschreibung d{IDD_GAUBE_DREIECK, 3, IDS_GAUBE_DREIECK, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    // Written out instead of using MitFenstern, because this kind has neither a window count edit
    // nor a window height. The ridge height has no record field, so its `feld` is null and must
    // not be read or written through.
    d.felder = {kAbstand,
                kUeberstand,
                kNeigung,
                kWand,
                kOeffnung,
                kBreite,
                Boden(IDC_GB_FIRSTHOEHE, nullptr, 1279),
                kFrontNeigung,
                kFensterBreite,
                kBruestung,
                kKonstruktion,
                kDeckung};
    // The window count is bound to a check box here, so clicking it changes lFensterAnzahl itself.
    // The box for joining the room ceiling is left out.
    d.kaestchen = {{IDC_GB_AUFGESETZT, &GAUBE::bAufgesetzt, GaubenKlickArt::Anwenden},
                   {d.allgemeinId, &GAUBE::bWerteWieHauptdach, GaubenKlickArt::Anwenden},
                   {IDC_GB_MIT_FENSTER, &GAUBE::lFensterAnzahl, GaubenKlickArt::Anwenden},
                   {IDC_GB_TRANSPARENT, &GAUBE::bTransparent, GaubenKlickArt::Pruefen}};
    d.schnitt = Schnitt(IDB_GAUBE_DREIECK_SCHNITT, d.felder,
                        {{IDC_GB_ABSTAND, 8, 22}, {IDC_GB_UEBERSTAND, 13, 40}, {IDC_GB_NEIGUNG, 7, 30},
                         {IDC_GB_WANDSTAERKE, 16, 6}, {IDC_GB_OEFFNUNGSHOEHE, 30, 10}});
    d.front = Front(IDB_GAUBE_DREIECK_FRONT, d.felder,
                    {{IDC_GB_BREITE, 23, 38}, {IDC_GB_FIRSTHOEHE, 40, 19}, {IDC_GB_FRONT_NEIGUNG, 12, 25},
                     {IDC_GB_FRONT_NEIGUNG, 32, 25}, {IDC_GB_FENSTER_BREITE, 21, 9}, {IDC_GB_BRUESTUNG, 3, 9}});
    // Set here so that Dormer() does not put in the common lists. They leave out the window
    // height's controls (1556, 1031, 1038, 1037) and have 1276 in place of 1555 and 1028.
    d.fensterGruppe = {1552, 1276, 1553, 1040, 1035, 1019, 1554, 1041, 1043, 1042};
    d.fensterFelder = {1276, 1035, 1043};
    return d;
}

GaubenBeschreibung Tonne()
{
    GaubenBeschreibung d{IDD_GAUBE_TONNE, 6, IDS_GAUBE_TONNE, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    d.felder = MitFenstern({kFrontUeberstand, kFrontTraufhoehe, Laenge(IDC_GB_STICH, &GAUBE::dStich, 1283)});
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Pruefen,
                            {{IDC_GB_BOGENVERKLEIDUNG, &GAUBE::bBogenverkleidung, GaubenKlickArt::Anwenden}});
    d.schnitt = Schnitt(IDB_GAUBE_TONNE_SCHNITT, d.felder,
                        {{IDC_GB_ABSTAND, 14, 21}, {IDC_GB_UEBERSTAND, 14, 40}, {IDC_GB_WANDSTAERKE, 17, 5},
                         {IDC_GB_OEFFNUNGSHOEHE, 30, 10}});
    d.front = Front(IDB_GAUBE_TONNE_FRONT, d.felder,
                    {{IDC_GB_BREITE, 23, 37}, {IDC_GB_FRONT_UEBERSTAND, 11, 37}, {IDC_GB_FRONT_UEBERSTAND, 33, 37},
                     {IDC_GB_FRONT_TRAUFHOEHE, 41, 12}, {IDC_GB_STICH, 41, 26}, {IDC_GB_FENSTER_BREITE, 18, 9},
                     {IDC_GB_FENSTER_HOEHE, 5, 16}, {IDC_GB_BRUESTUNG, 5, 9}});
    // Two texture rows, for the part and for the arch, in part order. Because the list is not
    // empty, Dormer() keeps it instead of adding the single row.
    d.texturen = {{IDC_GB_TEXTUR, IDC_GB_TEXTUR_KNOPF}, {IDC_GB_TEXTUR_BOGEN, IDC_GB_TEXTUR_BOGEN_KNOPF}};
    return d;
}

GaubenBeschreibung Geschwungen()
{
    GaubenBeschreibung d{IDD_GAUBE_GESCHWUNGEN, 7, IDS_GAUBE_GESCHWUNGEN, IDC_GB_WIE_HAUPTDACH_2, "Distance   :"};
    // One cheek width serves both sides through a single record field; its letter stands twice on
    // the front, at x 11 and 38.
    d.felder = MitFenstern({kNeigung, kHoehe, kBreiteOben, Laenge(IDC_GB_WANGENBREITE, &GAUBE::dWangenbreite, 1288)});
    // The curved cheeks take a transparent covering without the library's check.
    d.kaestchen = Kaestchen(d.allgemeinId, GaubenKlickArt::Anwenden,
                            {{IDC_GB_WANGEN_SENKRECHT, &GAUBE::bWangenSenkrecht, GaubenKlickArt::Vormerken}});
    d.schnitt = Schnitt(IDB_GAUBE_GESCHWUNGEN_SCHNITT, d.felder, kSchnittMitHoehe);
    d.front = Front(IDB_GAUBE_GESCHWUNGEN_FRONT, d.felder,
                    {{IDC_GB_BREITE, 28, 6}, {IDC_GB_BREITE_OBEN, 24, 40}, {IDC_GB_WANGENBREITE, 11, 40},
                     {IDC_GB_WANGENBREITE, 38, 40}, {IDC_GB_FENSTER_BREITE, 21, 9}, {IDC_GB_FENSTER_HOEHE, 4, 17},
                     {IDC_GB_BRUESTUNG, 4, 8}});
    return d;
}

GaubenBeschreibung Loggia()
{
    GaubenBeschreibung d{IDD_DACH_LOGGIA, 8, IDS_DACH_LOGGIA, IDC_GB_WIE_HAUPTDACH, "Distance :"};
    // Unit label ids hold only within one dialog: 1019 and 1020 belong to the lower and left
    // overhang here, but to window width and construction thickness in the dormers. The upper
    // overhang uses the same dUeberstand as the dormers' overhang.
    d.felder = {kAbstand,
                Boden(IDC_GB_LOGGIA_TRAUFHOEHE, &GAUBE::dTraufhoehe, 1193),
                Laenge(IDC_GB_TIEFE, &GAUBE::dTiefe, 1010),
                kOeffnung,
                Laenge(IDC_GB_UEBERSTAND_OBEN, &GAUBE::dUeberstand, 1018),
                Laenge(IDC_GB_UEBERSTAND_UNTEN, &GAUBE::dUeberstandUnten, 1019),
                kBreite,
                Laenge(IDC_GB_KNICK_LINKS, &GAUBE::dKnickLinks, 1011),
                Laenge(IDC_GB_KNICK_RECHTS, &GAUBE::dKnickRechts, 1012),
                Laenge(IDC_GB_LOGGIA_LINKS, &GAUBE::dUeberstandLinks, 1020),
                Laenge(IDC_GB_LOGGIA_RECHTS, &GAUBE::dUeberstandRechts, 1021)};
    d.kaestchen = {{IDC_GB_WIE_HAUPTDACH, &GAUBE::bWerteWieHauptdach, GaubenKlickArt::Anwenden}};
    d.schnitt = Schnitt(IDB_LOGGIA_SCHNITT, d.felder,
                        {{IDC_GB_ABSTAND, 10, 40}, {IDC_GB_OEFFNUNGSHOEHE, 26, 10}, {IDC_GB_LOGGIA_TRAUFHOEHE, 39, 16},
                         {IDC_GB_TIEFE, 23, 40}, {IDC_GB_UEBERSTAND_OBEN, 29, 16}, {IDC_GB_UEBERSTAND_UNTEN, 16, 24}});
    // Depth and the two overhangs are only marked on the plan: they are edited from the section.
    d.front = Front(IDB_LOGGIA_GRUNDRISS, d.felder,
                    {{IDC_GB_BREITE, 25, 3},
                     {IDC_GB_TIEFE, 4, 20, false},
                     {IDC_GB_KNICK_LINKS, 15, 40},
                     {IDC_GB_KNICK_RECHTS, 36, 40},
                     {IDC_GB_UEBERSTAND_OBEN, 26, 27, false},
                     {IDC_GB_UEBERSTAND_UNTEN, 26, 14, false},
                     {IDC_GB_LOGGIA_LINKS, 12, 26},
                     {IDC_GB_LOGGIA_RECHTS, 40, 26}});
    // Set here because the loggia does not pass through Dormer(). Its window lists stay empty for
    // the same reason, so there is nothing to hide or enable for windows.
    d.texturen = kEineTextur;
    d.texturenAktiv = false;
    d.aufgesetztGesperrt = false;
    // Shorter than the dormers' column: without thickness fields their controls drop out. 1020 in
    // particular must stay off this list, since here it is the unit label of the left overhang on
    // the page.
    d.rechts = {1568, 1266, 1570, 1030, 1, 2, 1064, 57670};
    return d;
}

// The window group and the right column of the seven dormers.
GaubenBeschreibung Dormer(GaubenBeschreibung d)
{
    // Group and fields are replaced together, and only the group is tested. A kind that sets its
    // own group must also set its own field list, or no window field would be listed for enabling.
    if (d.fensterGruppe.empty()) {
        d.fensterGruppe = kFensterGruppe;
        d.fensterFelder = kFensterFelder;
    }
    if (d.texturen.empty())
        d.texturen = kEineTextur;
    // Overwrites whatever the kind has set, so a dormer with a different right column cannot
    // define it in its own function.
    d.rechts = Rechts(d.allgemeinId);
    return d;
}

}  // namespace

namespace hvdlg {

const std::vector<const GaubenBeschreibung*>& GaubenBeschreibungen()
{
    // Built once, on the first call, and kept until the program ends, so the pointers in the list
    // stay valid and may be compared or stored.
    static const GaubenBeschreibung schlepp = Dormer(Schlepp()), trapez = Dormer(Trapez()), sattel = Dormer(Sattel()),
                                    walm = Dormer(Walm()), dreieck = Dormer(Dreieck()), tonne = Dormer(Tonne()),
                                    geschwungen = Dormer(Geschwungen()), loggia = Loggia();
    static const std::vector<const GaubenBeschreibung*> alle{&schlepp, &trapez, &sattel,      &walm,
                                                             &dreieck, &tonne,  &geschwungen, &loggia};
    return alle;
}

const GaubenBeschreibung* GaubenBeschreibungVon(int32_t dialogId)
{
    // The kind number or a position in the list will not do as a key here; only the dialog id is
    // compared. Callers have to handle null for an id that is not one of the eight.
    for (const GaubenBeschreibung* d : GaubenBeschreibungen())
        if (d->dialogId == dialogId)
            return d;
    return nullptr;
}

}  // namespace hvdlg
