/*
 * Fills the descriptors of the two-quarter-turn stairs in wood and concrete, of the helical stair
 * and of the access ramp. The first two builders take the material flag, the last two have a
 * single form, and all of them return a finished record for the dialog frame. The records are
 * built once, on the first request for the list, and found by dialog id from then on. The ramp
 * departs furthest from the stairs: it brings its own controls and texture parts, switches off two
 * of the flags and adds rules that enable controls by the side boxes and by layer thickness.
 */
#include "hvdlg/stairs/TreppenBeschreibungenZweiViertel.h"

#include "HvFitout/HvFitout.h"
#include "hvdlg/stairs/TreppenBausteine.h"
#include "hvdlg/stairs/ZweiViertelWendelRampeResources.h"
#include "win/WinMessage.h"

namespace {

using namespace hvdlg::bausteine;

// Upper limit of the landing width in cm, paired with a lower limit of 0. As a length range it is
// scaled to the dialog unit before the check: 1000 cm would be 10 in metres.
constexpr float kPodestMax = 1000;
// Limits of the overall width in cm. In a dialog working in metres, the accepted range would be
// 0.6 to 10.
constexpr float kGesamtbreiteMin = 60, kGesamtbreiteMax = 1000;
constexpr float kKernMax = 200;  // core diameter, cm
constexpr float kVollkreis = 360;  // the helical stair's angles run from 0 (or 10) to a full turn
// Degrees, used with both signs: the ramp's angle may run from -60 to 60. Angles are never
// converted, so the number applies as it stands.
constexpr float kRampenWinkel = 60;
// A slab or render this thin (in the dialog unit) has no face worth a texture.
constexpr float kDuennsteSchicht = 0.01f;

// The template entries of the texture boxes: the wooden stairs start with an empty stringer
// entry and "<Aucun>" for steps and balusters, the concrete ones with empty entries.
std::vector<TreppenVorlagenEintrag> Vorlagen(bool beton)
{
    // Texture boxes not named here, such as the handrail's, get no entry from the template.
    if (beton)
        return {{IDC_TR_TEXTUR_STUFE, ""}, {IDC_TR_TEXTUR_STAEBE, ""}};
    return {{IDC_TR_TEXTUR_WANGE, ""}, {IDC_TR_TEXTUR_STUFE, "<Aucun>"}, {IDC_TR_TEXTUR_STAEBE, "<Aucun>"}};
}

// ---- Two quarter turns, two flights and a landing ----

TreppenBeschreibung ZweiViertelPodest(bool beton)
{
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_ZWEIVIERTEL_PODEST_BETON : IDD_TREPPE_ZWEIVIERTEL_PODEST_HOLZ;
    d.titel = beton ? "Paramètres d'escalier deux quarts tournants deux volées (béton)"
                    : "Paramètres d'escalier deux quarts tournants deux volées (bois)";
    // The odd number is the concrete form, the even one the wooden form; ZweiViertelGewendelt()
    // keeps to this with 11 and 10.
    d.treppenTyp = beton ? 5 : 4;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    d.standardAbschnitt = beton ? "Escalier deux quarts tournants deux volées (béton)"
                                : "Escalier deux quarts tournants deux volées (bois)";
    // The going takes the same limit as the winder stairs, kAuftrittGewendeltMax. The landing
    // width is the one field here that is spelled out, because its range and its control belong to
    // this dialog alone.
    d.austausch = {Auftritt(kAuftrittGewendeltMax), kSchrittmass, kStufen, kStufen2, kSteigung, kHoehe, kBreite,
                   kLinks, kRechts, kRund, Laenge(IDC_TR_PODESTBREITE, FELD(fPodestbreite), 0, kPodestMax),
                   kStartNiveau};
    // The riser height always comes from the library.
    d.schreibeInfo = {FELD(fLaufbreite),   FELD(fPodestbreite),  FELD(fGesamthoehe), FELD(lAnzahlStufen),
                      FELD(lAnzahlStufen2), FELD(fAuftritt),     FELD(fSchrittmass), FELD(fStartNiveau)};
    // The eight written fields and, in addition, the riser height. Without fSteigung here the
    // dialog would go on showing the riser height from before the recalculation.
    d.zuruecknehmen = {FELD(fLaufbreite), FELD(fPodestbreite), FELD(lAnzahlStufen), FELD(fGesamthoehe),
                       FELD(lAnzahlStufen2), FELD(fAuftritt),  FELD(fSchrittmass),  FELD(fStartNiveau),
                       FELD(fSteigung)};
    // Seven values, without the step measure and the riser height, so "Valeurs d´origine" does not
    // put those two back itself.
    d.ausgangswerte = {FELD(fLaufbreite), FELD(fPodestbreite), FELD(lAnzahlStufen), FELD(lAnzahlStufen2),
                       FELD(fAuftritt),   FELD(fStartNiveau),  FELD(fGesamthoehe)};
    // One label per length field. The two step counts have no unit, so there is none for them.
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT, IDC_TR_AUFTRITT_EINHEIT,     IDC_TR_PODESTBREITE_EINHEIT,
                       IDC_TR_HOEHE_EINHEIT,  IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_STEIGUNG_EINHEIT,
                       IDC_TR_SCHRITTMASS_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE,  IDC_TR_START_NIVEAU, IDC_TR_AUFTRITT,
                    IDC_TR_STUFEN2, IDC_TR_STUFEN, IDC_TR_PODESTBREITE};
    // The edits that recalculate plus IDC_TR_OPTIMAL, so under the lock none of those seven values
    // can be changed by hand.
    d.gesperrt = {IDC_TR_BREITE, IDC_TR_STUFEN,       IDC_TR_STUFEN2,      IDC_TR_AUFTRITT,
                  IDC_TR_START_NIVEAU, IDC_TR_HOEHE, IDC_TR_PODESTBREITE, IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_STUFEN, SEITE_STUFEN2, SEITE_AUFTRITT, IDC_TR_PODESTBREITE_TEXT,
               IDC_TR_PODESTBREITE, IDC_TR_PODESTBREITE_EINHEIT, SEITE_HOEHEN, SEITE_ENDE};
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    d.vorlagenEintraege = Vorlagen(beton);
    return d;
}

// ---- Two quarter turns through winders ----

TreppenBeschreibung ZweiViertelGewendelt(bool beton)
{
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_ZWEIVIERTEL_GEWENDELT_BETON : IDD_TREPPE_ZWEIVIERTEL_GEWENDELT_HOLZ;
    d.titel = beton ? "Escalier deux quarts tournants balancé (béton)"
                    : "Escalier deux quarts tournants balancé (bois)";
    d.treppenTyp = beton ? 11 : 10;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    // The sections were always spelt in the plural, unlike the captions; stored standards use them.
    d.standardAbschnitt = beton ? "Escalier deux quarts tournants balancés (béton)"
                                : "Escalier deux quarts tournants balancés (bois)";
    // The overall width is exchanged first, ahead of the usual start with going and step measure.
    // Its lower limit of 60 cm is not zero, so an empty width of 0 lies outside the range.
    d.austausch = {Laenge(IDC_TR_GESAMTBREITE, FELD(fGesamtbreite), kGesamtbreiteMin, kGesamtbreiteMax),
                   Auftritt(kAuftrittGewendeltMax), kSchrittmass, kLauflaenge, kAustrittslaenge, kSteigung, kHoehe,
                   kBreite, kLinks, kRechts, kRund, kStufen, kStartNiveau};
    // Nine fields go to the library, among them three lengths beyond the flight width: the overall
    // width, fLauflaenge and fAustrittslaenge. The riser height is not among them.
    d.schreibeInfo = {FELD(fGesamthoehe),      FELD(fLaufbreite),   FELD(fGesamtbreite),
                      FELD(fAuftritt),         FELD(fLauflaenge),   FELD(fAustrittslaenge),
                      FELD(lAnzahlStufen),     FELD(fStartNiveau),  FELD(fSchrittmass)};
    // Ten fields come back for the nine written; the extra one is the riser height.
    d.zuruecknehmen = {FELD(fAuftritt),        FELD(fGesamtbreite), FELD(fLaufbreite), FELD(fLauflaenge),
                       FELD(lAnzahlStufen),    FELD(fAustrittslaenge), FELD(fStartNiveau), FELD(fSteigung),
                       FELD(fGesamthoehe),     FELD(fSchrittmass)};
    // Eight values, the same ones whose edits start a recalculation when they are left. A value
    // editable there but missing here would survive "Valeurs d´origine" unchanged.
    d.ausgangswerte = {FELD(fLaufbreite),  FELD(fGesamtbreite),    FELD(fAuftritt),    FELD(lAnzahlStufen),
                       FELD(fLauflaenge),  FELD(fAustrittslaenge), FELD(fGesamthoehe), FELD(fStartNiveau)};
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT,   IDC_TR_LAUFLAENGE_EINHEIT, IDC_TR_GESAMTBREITE_EINHEIT,
                       IDC_TR_AUSTRITTSLAENGE_EINHEIT, IDC_TR_AUFTRITT_EINHEIT, IDC_TR_HOEHE_EINHEIT,
                       IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_STEIGUNG_EINHEIT, IDC_TR_SCHRITTMASS_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE,      IDC_TR_START_NIVEAU,    IDC_TR_AUFTRITT,
                    IDC_TR_STUFEN, IDC_TR_LAUFLAENGE, IDC_TR_AUSTRITTSLAENGE, IDC_TR_GESAMTBREITE};
    // The eight recalculating edits and IDC_TR_OPTIMAL.
    d.gesperrt = {IDC_TR_BREITE,   IDC_TR_LAUFLAENGE, IDC_TR_AUSTRITTSLAENGE, IDC_TR_GESAMTBREITE, IDC_TR_AUFTRITT,
                  IDC_TR_STUFEN,   IDC_TR_START_NIVEAU, IDC_TR_HOEHE,         IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_LAUFLAENGE, IDC_TR_GESAMTBREITE_TEXT, IDC_TR_GESAMTBREITE,
               IDC_TR_GESAMTBREITE_EINHEIT, SEITE_AUSTRITTSLAENGE, SEITE_AUFTRITT, SEITE_STUFEN, SEITE_HOEHEN,
               SEITE_ENDE};
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    d.vorlagenEintraege = Vorlagen(beton);
    return d;
}

// ---- Helical stair ----

TreppenBeschreibung Wendeltreppe()
{
    TreppenBeschreibung d;
    d.dialogId = IDD_WENDELTREPPE;
    d.titel = "Paramètres d'escalier hélicoïdal (bois)";
    // Wood only, so there is no pair of type numbers; 13 is the ramp's.
    d.treppenTyp = 12;
    // A wooden stair that keeps its standard under the concrete stairs' keys.
    d.texturen = kBetonTexturen;
    // Names wood in the section although the keys below it are those of the concrete stairs.
    // Section and keys together locate a stored standard, so neither can change without losing it.
    d.standardAbschnitt = "Escalier hélicoïdal (bois)";
    // Fourteen entries. The arrival angle is kept in fStartWinkel, the record field that holds the
    // start angle of the straight stairs and the slope angle of the ramp, so what the field means
    // depends on the stair type. Arrival and opening angle may be 0, while the arc angle starts at
    // kBogenMin.
    d.austausch = {Auftritt(kAuftrittMax),
                   kSchrittmass,
                   kAussenradius,
                   Winkel(IDC_TR_BOGENWINKEL, FELD(fBogenwinkel), kBogenMin, kVollkreis),
                   kSteigung,
                   kHoehe,
                   kBreite,
                   Winkel(IDC_WT_ANKUNFTSWINKEL, FELD(fStartWinkel), 0, kVollkreis),
                   Laenge(IDC_WT_KERN, FELD(fSpindeldurchmesser), 0, kKernMax),
                   Winkel(IDC_WT_OEFFNUNG, FELD(fOeffnungswinkel), 0, kVollkreis),
                   kRund,
                   // One railing: it stands for the right side's bit, the left one is dropped.
                   {TreppenFeldArt::Rechts, IDC_WT_GELAENDER},
                   kStufen,
                   kStartNiveau};
    // Bit value 1 is the right side, so the single railing box shows and writes that bit alone. A
    // record with 3 (both sides) shows the box ticked by its bit 1; one with 2 (left only) shows
    // it clear.
    d.gelaenderBits = 1;
    d.schreibeInfo = {FELD(fGesamthoehe),  FELD(fLaufbreite),      FELD(fAuftritt),         FELD(fAussenradius),
                      FELD(fBogenwinkel),  FELD(lAnzahlStufen),    FELD(fStartWinkel),      FELD(fOeffnungswinkel),
                      FELD(fSpindeldurchmesser), FELD(fStartNiveau), FELD(fSchrittmass)};
    // Twelve fields for the eleven written, again with the riser height added.
    d.zuruecknehmen = {FELD(fLaufbreite),     FELD(fAuftritt),        FELD(fAussenradius), FELD(fStartWinkel),
                       FELD(fBogenwinkel),    FELD(lAnzahlStufen),    FELD(fGesamthoehe),  FELD(fOeffnungswinkel),
                       FELD(fSpindeldurchmesser), FELD(fSchrittmass), FELD(fStartNiveau),  FELD(fSteigung)};
    // These ten values match the ten edits whose change recalculates, including the arrival angle,
    // the opening angle and the core diameter.
    d.ausgangswerte = {FELD(fLaufbreite),  FELD(fAuftritt),    FELD(lAnzahlStufen),       FELD(fAussenradius),
                       FELD(fBogenwinkel), FELD(fStartWinkel), FELD(fOeffnungswinkel),    FELD(fSpindeldurchmesser),
                       FELD(fGesamthoehe), FELD(fStartNiveau)};
    // The core diameter is a length and needs its unit label here; the three angles are in degrees
    // and have none in the list.
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT,       IDC_TR_AUFTRITT_EINHEIT, IDC_TR_AUSSENRADIUS_EINHEIT,
                       IDC_TR_HOEHE_EINHEIT,        IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_STEIGUNG_EINHEIT,
                       IDC_TR_SCHRITTMASS_EINHEIT,  IDC_WT_KERN_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE,       IDC_TR_START_NIVEAU,   IDC_TR_AUFTRITT, IDC_TR_STUFEN,
                    IDC_TR_AUSSENRADIUS, IDC_TR_BOGENWINKEL, IDC_WT_ANKUNFTSWINKEL, IDC_WT_OEFFNUNG, IDC_WT_KERN};
    // The arrival angles and the core stay editable under the lock.
    d.gesperrt = {IDC_TR_BREITE,       IDC_TR_AUFTRITT,    IDC_TR_STUFEN, IDC_TR_AUSSENRADIUS,
                  IDC_TR_BOGENWINKEL,  IDC_TR_HOEHE,       IDC_TR_START_NIVEAU, IDC_TR_OPTIMAL};
    // The end of the page is spelled out instead of using SEITE_ENDE, because this dialog has a
    // group for the core and one railing box where the other stairs have a left and a right one.
    d.seite = {SEITE_KOPF, SEITE_AUFTRITT, SEITE_STUFEN, SEITE_AUSSENRADIUS, IDC_WT_ANKUNFTSWINKEL_TEXT,
               IDC_WT_ANKUNFTSWINKEL, IDC_WT_ANKUNFTSWINKEL_GRAD, IDC_TR_BOGENWINKEL_TEXT, IDC_TR_BOGENWINKEL,
               IDC_TR_BOGENWINKEL_GRAD, SEITE_HOEHEN, IDC_TR_AUSGANGSWERTE, IDC_TR_OPTIMAL, IDC_WT_GRUPPE_KERN,
               IDC_WT_KERN_TEXT, IDC_WT_KERN, IDC_WT_KERN_EINHEIT, IDC_TR_GRUPPE_GELAENDER, IDC_WT_GELAENDER,
               IDC_TR_RUNDSTAEBE};
    // The opening's angle sits in the right column and stays in view on every tab.
    d.rechts = {IDC_TR_GRUPPE_TEXTUREN, IDC_TR_HANDLAUF_TEXT, IDC_TR_TEXTUR_HANDLAUF, IDC_TR_SUCHE_HANDLAUF,
                IDC_TR_STUFE_TEXT, IDC_TR_TEXTUR_STUFE, IDC_TR_SUCHE_STUFE, IDC_TR_STAEBE_TEXT,
                IDC_TR_TEXTUR_STAEBE, IDC_TR_SUCHE_STAEBE, IDC_TR_BELAG_TEXT, IDC_TR_TEXTUR_BELAG,
                IDC_TR_SUCHE_BELAG, IDC_WT_GRUPPE_OEFFNUNG, IDC_WT_OEFFNUNG_TEXT, IDC_WT_OEFFNUNG,
                IDC_WT_OEFFNUNG_GRAD, IDC_TR_GRUPPE_2D, IDC_TR_2D, IDC_TR_PREVIEW, IDOK, IDCANCEL, IDC_TR_APERCU,
                IDC_TR_PAR_DEFAUT, IDC_TR_AIDE};
    // The same two empty entries that Vorlagen() gives a concrete stair, in line with the concrete
    // texture parts used above.
    d.vorlagenEintraege = {{IDC_TR_TEXTUR_STUFE, ""}, {IDC_TR_TEXTUR_STAEBE, ""}};
    return d;
}

// ---- Access ramp ----

TreppenBeschreibung Rampe()
{
    TreppenBeschreibung d;
    d.dialogId = IDD_RAMPE;
    d.titel = "Paramètres de rampe d'accès";
    d.treppenTyp = 13;
    // The host's dialog service knows the ramp under the straight concrete stair's number.
    d.ladeNummer = IDD_TREPPE_GERADE_BETON;
    // A ramp has no steps to optimise and no balusters. With these two flags off, SchreibeInfo
    // leaves bOptimal and bRundstaebe in the record alone, and "Par défaut" does not store
    // bRundstaebe.
    d.optimal = false;
    d.rundstaebe = false;
    // On the ramp the side boxes stand for walls and decide which wall fields are enabled.
    // Restoring the wall sizes without the boxes could leave restored values behind disabled
    // controls.
    d.seitenAusgangswerte = true;
    // Four parts of the ramp's own in place of the shared tables. The third member is the INI key,
    // so these texts, with their abbreviation and accents, are part of the stored format.
    d.texturen = {{IDC_RA_PLATTE_TEXTUR, IDC_RA_PLATTE_SUCHE, "Dalle"},
                  {IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG, "Revêt."},
                  {IDC_RA_LINKS_TEXTUR, IDC_RA_LINKS_SUCHE, "Mur gauche"},
                  {IDC_RA_RECHTS_TEXTUR, IDC_RA_RECHTS_SUCHE, "Mur droite"}};
    d.standardAbschnitt = "Paramètres de rampe d'accès";
    // Only the angle is bounded; lengths, even negative ones, go to the library as typed.
    d.austausch = {Winkel(IDC_RA_WINKEL, FELD(fStartWinkel), -kRampenWinkel, kRampenWinkel),
                   Laenge(IDC_RA_PUTZ, FELD(fPutzstaerke)),
                   Laenge(IDC_RA_BREITE, FELD(fLaufbreite)),
                   Laenge(IDC_RA_PLATTE, FELD(fPlattenstaerke)),
                   Laenge(IDC_RA_LAENGE, FELD(fLauflaenge)),
                   Laenge(IDC_RA_LINKS_STAERKE, FELD(fWandLinksStaerke)),
                   Laenge(IDC_RA_RECHTS_UEBERSTAND, FELD(fWandRechtsUeberstand)),
                   Laenge(IDC_RA_RECHTS_STAERKE, FELD(fWandRechtsStaerke)),
                   {TreppenFeldArt::Links, IDC_RA_LINKS},
                   {TreppenFeldArt::Rechts, IDC_RA_RECHTS},
                   Laenge(IDC_RA_HOEHE, FELD(fGesamthoehe)),
                   Laenge(IDC_RA_START, FELD(fStartNiveau)),
                   Laenge(IDC_RA_LINKS_UEBERSTAND, FELD(fWandLinksUeberstand)),
                   Laenge(IDC_RA_LINKS_HOEHE, FELD(fWandLinksHoehe)),
                   Laenge(IDC_RA_RECHTS_HOEHE, FELD(fWandRechtsHoehe)),
                   {TreppenFeldArt::Schalter, IDC_RA_LINKS_PARALLEL, FELD(bWandLinksParallel)},
                   {TreppenFeldArt::Schalter, IDC_RA_RECHTS_PARALLEL, FELD(bWandRechtsParallel)}};
    // Fifteen fields: twelve lengths, the angle and the two parallel switches. The switches fit
    // the list because they are int32 values and move as four bytes like the floats. The side
    // boxes are missing because SchreibeInfo writes lGelaenderSeiten in any case.
    d.schreibeInfo = {FELD(fLauflaenge),         FELD(fLaufbreite),          FELD(fPlattenstaerke),
                      FELD(fPutzstaerke),        FELD(fStartNiveau),         FELD(fGesamthoehe),
                      FELD(fStartWinkel),        FELD(fWandLinksStaerke),    FELD(fWandLinksUeberstand),
                      FELD(fWandLinksHoehe),     FELD(fWandRechtsStaerke),   FELD(fWandRechtsUeberstand),
                      FELD(fWandRechtsHoehe),    FELD(bWandLinksParallel),   FELD(bWandRechtsParallel)};
    // The four boxes stay as the person set them.
    d.zuruecknehmen = {FELD(fPlattenstaerke),      FELD(fLaufbreite),       FELD(fLauflaenge),
                       FELD(fPutzstaerke),         FELD(fGesamthoehe),      FELD(fStartNiveau),
                       FELD(fStartWinkel),         FELD(fWandLinksUeberstand), FELD(fWandLinksStaerke),
                       FELD(fWandLinksHoehe),      FELD(fWandRechtsUeberstand), FELD(fWandRechtsStaerke),
                       FELD(fWandRechtsHoehe)};
    // Has to come after zuruecknehmen is filled, since it copies the thirteen values as they are
    // at this point. The two parallel switches are added to the copy only: a restore brings them
    // back, a recalculation leaves them alone. The side boxes are covered by seitenAusgangswerte.
    d.ausgangswerte = d.zuruecknehmen;
    d.ausgangswerte.push_back(FELD(bWandLinksParallel));
    d.ausgangswerte.push_back(FELD(bWandRechtsParallel));
    // Twelve labels for the twelve lengths of the exchange. A label left out would still show the
    // old unit after the unit changed, next to a converted number.
    d.einheitLabels = {IDC_RA_LAENGE_EINHEIT,        IDC_RA_BREITE_EINHEIT,          IDC_RA_PLATTE_EINHEIT,
                       IDC_RA_PUTZ_EINHEIT,          IDC_RA_START_EINHEIT,           IDC_RA_HOEHE_EINHEIT,
                       IDC_RA_LINKS_STAERKE_EINHEIT, IDC_RA_LINKS_UEBERSTAND_EINHEIT, IDC_RA_LINKS_HOEHE_EINHEIT,
                       IDC_RA_RECHTS_STAERKE_EINHEIT, IDC_RA_RECHTS_UEBERSTAND_EINHEIT, IDC_RA_RECHTS_HOEHE_EINHEIT};
    // The twelve lengths and the angle. The four check boxes are not edits and have no place in
    // this list.
    d.bearbeitet = {IDC_RA_WINKEL,       IDC_RA_BREITE,         IDC_RA_LAENGE,        IDC_RA_LINKS_UEBERSTAND,
                    IDC_RA_LINKS_STAERKE, IDC_RA_RECHTS_UEBERSTAND, IDC_RA_RECHTS_STAERKE, IDC_RA_PLATTE,
                    IDC_RA_START,        IDC_RA_LINKS_HOEHE,    IDC_RA_RECHTS_HOEHE,  IDC_RA_PUTZ, IDC_RA_HOEHE};
    // The lock fixes the length and width of the ramp in plan and leaves heights, thicknesses,
    // angle and walls open. Neither control appears in an enable rule below, so no rule can switch
    // a locked edit back on.
    d.gesperrt = {IDC_RA_LAENGE, IDC_RA_BREITE};
    // There is no IDC_TR_OPTIMAL and no baluster box on this page, matching the two flags switched
    // off above; "Valeurs d´origine" closes the list.
    d.seite = {IDC_TR_GRUPPE_GEOMETRIE, IDC_RA_LAENGE_TEXT, IDC_RA_LAENGE, IDC_RA_LAENGE_EINHEIT,
               IDC_RA_BREITE_TEXT, IDC_RA_BREITE, IDC_RA_BREITE_EINHEIT, IDC_RA_PLATTE_TEXT, IDC_RA_PLATTE,
               IDC_RA_PLATTE_EINHEIT, IDC_RA_PUTZ_TEXT, IDC_RA_PUTZ, IDC_RA_PUTZ_EINHEIT, IDC_RA_START_TEXT,
               IDC_RA_START, IDC_RA_START_EINHEIT, IDC_RA_HOEHE_TEXT, IDC_RA_HOEHE, IDC_RA_HOEHE_EINHEIT,
               IDC_RA_WINKEL_TEXT, IDC_RA_WINKEL, IDC_RA_WINKEL_GRAD, IDC_RA_GRUPPE_MAUERN, IDC_RA_LINKS,
               IDC_RA_LINKS_PARALLEL, IDC_RA_LINKS_STAERKE_TEXT, IDC_RA_LINKS_STAERKE, IDC_RA_LINKS_STAERKE_EINHEIT,
               IDC_RA_LINKS_UEBERSTAND_TEXT, IDC_RA_LINKS_UEBERSTAND, IDC_RA_LINKS_UEBERSTAND_EINHEIT,
               IDC_RA_LINKS_HOEHE_TEXT, IDC_RA_LINKS_HOEHE, IDC_RA_LINKS_HOEHE_EINHEIT, IDC_RA_RECHTS,
               IDC_RA_RECHTS_PARALLEL, IDC_RA_RECHTS_STAERKE_TEXT, IDC_RA_RECHTS_STAERKE,
               IDC_RA_RECHTS_STAERKE_EINHEIT, IDC_RA_RECHTS_UEBERSTAND_TEXT, IDC_RA_RECHTS_UEBERSTAND,
               IDC_RA_RECHTS_UEBERSTAND_EINHEIT, IDC_RA_RECHTS_HOEHE_TEXT, IDC_RA_RECHTS_HOEHE,
               IDC_RA_RECHTS_HOEHE_EINHEIT, IDC_TR_AUSGANGSWERTE};
    // The four texture parts with caption, combo box and browse button, then the 2D group and the
    // common buttons. The enable rules below also reach into this column.
    d.rechts = {IDC_TR_GRUPPE_TEXTUREN, IDC_RA_PLATTE_TEXTUR_TEXT, IDC_RA_PLATTE_TEXTUR, IDC_RA_PLATTE_SUCHE,
                IDC_TR_BELAG_TEXT, IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG, IDC_RA_LINKS_TEXTUR_TEXT,
                IDC_RA_LINKS_TEXTUR, IDC_RA_LINKS_SUCHE, IDC_RA_RECHTS_TEXTUR_TEXT, IDC_RA_RECHTS_TEXTUR,
                IDC_RA_RECHTS_SUCHE, IDC_TR_GRUPPE_2D, IDC_TR_2D, IDC_TR_PREVIEW, IDOK, IDCANCEL, IDC_TR_APERCU,
                IDC_TR_PAR_DEFAUT, IDC_TR_AIDE};
    // Two of the four texture boxes start with an empty entry, the covering and the left wall; the
    // slab and the right wall get none from the template.
    d.vorlagenEintraege = {{IDC_TR_TEXTUR_BELAG, ""}, {IDC_RA_LINKS_TEXTUR, ""}};
    using Bedingung = TreppenBedingung;
    // No control appears in two rules, so their order does not matter; a control named twice would
    // be left in the state of whichever rule ran last. The side boxes themselves are not listed,
    // because a box disabled by its own rule could not be ticked again. The thickness rules
    // compare the value in the dialog unit without scaling: a slab of 0 disables its texture
    // controls, one of 15 enables them. Captions and unit labels are listed with their edits so
    // that they grey out together.
    d.freigaben = {
        {Bedingung::Links,
         {IDC_RA_LINKS_PARALLEL, IDC_RA_LINKS_STAERKE_TEXT, IDC_RA_LINKS_STAERKE, IDC_RA_LINKS_STAERKE_EINHEIT,
          IDC_RA_LINKS_UEBERSTAND_TEXT, IDC_RA_LINKS_UEBERSTAND, IDC_RA_LINKS_UEBERSTAND_EINHEIT,
          IDC_RA_LINKS_HOEHE_TEXT, IDC_RA_LINKS_HOEHE, IDC_RA_LINKS_HOEHE_EINHEIT}},
        {Bedingung::Rechts,
         {IDC_RA_RECHTS_PARALLEL, IDC_RA_RECHTS_STAERKE_TEXT, IDC_RA_RECHTS_STAERKE, IDC_RA_RECHTS_STAERKE_EINHEIT,
          IDC_RA_RECHTS_UEBERSTAND_TEXT, IDC_RA_RECHTS_UEBERSTAND, IDC_RA_RECHTS_UEBERSTAND_EINHEIT,
          IDC_RA_RECHTS_HOEHE_TEXT, IDC_RA_RECHTS_HOEHE, IDC_RA_RECHTS_HOEHE_EINHEIT}},
        {Bedingung::GroesserAls, {IDC_RA_PLATTE_TEXTUR_TEXT, IDC_RA_PLATTE_TEXTUR, IDC_RA_PLATTE_SUCHE},
         FELD(fPlattenstaerke), kDuennsteSchicht},
        {Bedingung::GroesserAls, {IDC_TR_BELAG_TEXT, IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG}, FELD(fPutzstaerke),
         kDuennsteSchicht},
        {Bedingung::Links, {IDC_RA_LINKS_TEXTUR_TEXT, IDC_RA_LINKS_TEXTUR, IDC_RA_LINKS_SUCHE}},
        {Bedingung::Rechts, {IDC_RA_RECHTS_TEXTUR_TEXT, IDC_RA_RECHTS_TEXTUR, IDC_RA_RECHTS_SUCHE}},
    };
    return d;
}

}  // namespace

namespace hvdlg {

// Same pattern as TreppenBeschreibungen(), with a separate list: an id from one list is not found
// through the lookup of the other.
const std::vector<const TreppenBeschreibung*>& ZweiViertelWendelRampeBeschreibungen()
{
    // Static storage keeps the six records at fixed addresses, so the pointers in the list and
    // those handed to callers stay valid to the end of the program. The array must come before the
    // list built from it. Both are initialised on the first call, once even if several threads
    // arrive together.
    static const TreppenBeschreibung alle[] = {ZweiViertelPodest(true),     ZweiViertelPodest(false),
                                               ZweiViertelGewendelt(true),  ZweiViertelGewendelt(false),
                                               Wendeltreppe(),              Rampe()};
    static const std::vector<const TreppenBeschreibung*> liste = bausteine::Zeiger(alle);
    return liste;
}

const TreppenBeschreibung* ZweiViertelWendelRampeBeschreibungVon(int32_t dialogId)
{
    // Uses the same search as TreppenBeschreibungVon() on this file's list, so an id that belongs
    // to another group of stairs gives null and the caller has to check for it.
    return bausteine::BeschreibungVon(ZweiViertelWendelRampeBeschreibungen(), dialogId);
}

}  // namespace hvdlg
